/*
 * Chooses the pupil's name or a pronoun for one list, with the running name count passed in by the
 * caller so that nothing is remembered between calls.
 */
#include "text/pronoun_lists.h"

#include <QStringList>

#include "text/pronouns.h"

namespace qm {

namespace {

QString PronounNameForm(const QString& lowerBody, const QString& knownAs) {
    if (lowerBody == QLatin1String("his/hers")) return knownAs + u's';
    if (lowerBody == QLatin1String("his/her")) {
        const bool endsInS = knownAs.endsWith(u's', Qt::CaseInsensitive);
        return knownAs + (endsInS ? QStringLiteral("'") : QStringLiteral("'s"));
    }
    return knownAs;
}

QString Pronoun(const QString& body, int gender) {
    const QStringList entries = body.split(u'/');
    // For "He/She", code 1 gives "She" and code 2, past the last entry, gets the neutral "They".
    if (gender >= 0 && gender < entries.size() && !entries[gender].isEmpty()) return entries[gender];
    return GetNeutralPronoun(body, gender);
}

}  // namespace

// Counting alone decides, so a closing tag name such as "/b" passes too.
bool IsPronounList(const QString& name) { return name.count(u'/') == 1; }

QString PronounListWord(const QString& list, int gender, const QString& knownAs, int nameCount) {
    const QString lower = list.toLower();
    if (lower.startsWith(u'*')) return PronounNameForm(lower.mid(1), knownAs);
    // Taken from `list`, not `lower`, so that "=He/She" keeps its capital.
    if (lower.startsWith(u'=')) return Pronoun(list.mid(1), gender);
    const bool alwaysPronoun = lower == QLatin1String("him/her") || lower == QLatin1String("himself/herself");
    if (alwaysPronoun || nameCount != 0) return Pronoun(list, gender);
    return PronounNameForm(lower, knownAs);
}

}  // namespace qm
