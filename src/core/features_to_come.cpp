/*
 * Keeps one process-wide list of notes, each a feature's name and, after a blank, what it was
 * given. ReachFeatureToCome appends to it, and ReachesOf splits the notes apart again by that
 * name.
 */
#include "core/features_to_come.h"

#include <array>

namespace qm {

namespace {

// Indexed by the enum's value, so names must stand in the enum's order.
constexpr std::array<const char*, int(FeatureToCome::Count)> kNames = {
};

constexpr qsizetype kKeptReaches = 1000;

QStringList& Reached() {
    static QStringList reached;
    return reached;
}

}  // namespace

QString FeatureToComeName(FeatureToCome feature) {
    const int index = int(feature);
    if (index < 0 || index >= int(kNames.size())) return QString();
    return QString::fromLatin1(kNames[size_t(index)]);
}

void ReachFeatureToCome(FeatureToCome feature, const QString& given) {
    QString note = FeatureToComeName(feature);
    if (!given.isEmpty()) note += QLatin1Char(' ') + given;
    // A program left running keeps only the latest notes; tests read a few.
    QStringList& reached = Reached();
    if (reached.size() >= kKeptReaches) reached.removeFirst();
    reached.append(note);
}

const QStringList& ReachedFeaturesToCome() { return Reached(); }
QStringList ReachesOf(FeatureToCome feature) {
    const QString name = FeatureToComeName(feature);
    QStringList given;
    for (const QString& note : Reached()) {
        // The blank must follow the name, so a longer name with the same beginning does not match;
        // "Slate 1 20" gives "1 20".
        if (note == name) given.append(QString());
        else if (note.startsWith(name + QLatin1Char(' '))) given.append(note.mid(name.size() + 1));
    }
    return given;
}

void ResetReachedFeaturesToCome() { Reached().clear(); }

}  // namespace qm
