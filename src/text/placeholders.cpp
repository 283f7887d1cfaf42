/*
 * Turns the bracketed tags of a text into words for the open pupil. ExpandPlaceholders has
 * MergeReportFields run first, then walks the merged text once, copying the stretches between tags
 * and swapping each tag for its replacement. A body holding a "/" goes to ChoiceWords, which gives
 * a form of the name or a pronoun. The name flag passes between the two by reference, so one tag
 * can decide how later ones read.
 */
#include "text/placeholders.h"

#include <QStringList>

#include "core/text_utilities.h"
#include "text/field_merge.h"
#include "text/pronouns.h"
#include "text/text_state.h"

namespace qm {

namespace {

QString PlaceholdersNameForm(const QString& body, const QString& name)
{
    const QString lower = body.toLower();
    if (lower == QLatin1String("his/hers")) return name + u's';
    if (lower == QLatin1String("his/her")) {
        const bool endsInS = name.endsWith(u's') || name.endsWith(u'S');
        return name + (endsInS ? QStringLiteral("'") : QStringLiteral("'s"));
    }
    return name;
}

// Code 1 of "his/her" gives "her". Code 2 lies past its two entries and falls back to the neutral
// "their", while "his/hers/theirs" supplies its own third entry.
QString PronounForm(const QString& body, int code)
{
    const QStringList alternatives = body.split(u'/');
    const QString chosen = code >= 0 && code < alternatives.size() ? alternatives[code] : QString();
    return chosen.isEmpty() ? GetNeutralPronoun(body, code) : chosen;
}

}  // namespace

// An empty first alternative returns before the flag is touched, so a pending name waits for the
// next choice.
QString ChoiceWords(QStringView body, bool& nameMode, const QString& knownAs, int gender)
{
    // an empty first alternative ("[/b]") vanishes for every pupil
    if (body.isEmpty() || body.front() == u'/') return QString();
    if (!nameMode) return PronounForm(body.toString(), gender);
    nameMode = false;
    return PlaceholdersNameForm(body.toString(), knownAs);
}

QString ExpandPlaceholders(const QString& text, bool nameFirst)
{
    const QString merged = MergeReportFields(text, false);
    const OpenPupilValues& pupil = openPupil;
    bool nameMode = nameFirst;
    // Each tag's replacement goes to `out` and is never scanned again, so the
    // scan goes on in the merged text just after the tag: one pass.
    QString out;
    qsizetype copied = 0;
    qsizetype scan = 0;
    for (;;) {
        const qsizetype open = merged.indexOf(u'[', scan);
        if (open < 0) break;
        const qsizetype close = merged.indexOf(u']', open + 1);
        // An unclosed "[" ends the scan, and the tail after the last tag is copied as written.
        if (close < 0) break;
        QStringView body = QStringView(merged).mid(open + 1, close - open - 1);
        bool marked = false;
        if (!body.isEmpty()) {
            const QChar modifier = body.front();
            if (modifier == u'?' || modifier == u'=' || modifier == u'*') {
                marked = true;
                body = body.mid(1);
                // Clearing the flag outlasts this tag: after "[=him/her]" later unmarked choices
                // are pronouns too, until a "*" sets it again.
                if (modifier == u'=') nameMode = false;
                if (modifier == u'*') nameMode = true;
            }
        }
        QString replacement;
        if (body.contains(u'/')) {
            replacement = ChoiceWords(body, nameMode, pupil.currentStudentKnownAs, pupil.currentStudentGender);
        } else if (marked) {
            replacement = body.toString();
        }
        if (out.isEmpty()) out.reserve(merged.size());
        out.append(QStringView(merged).mid(copied, open - copied)).append(replacement);
        copied = close + 1;
        scan = close + 1;
    }
    // A handled tag leaves this at 2 or more, so 0 means that no complete tag was found.
    if (copied == 0) return merged;
    out.append(QStringView(merged).mid(copied));
    return out;
}

bool HasNoSlashTokens(const QString& text)
{
    qsizetype scan = 0;
    for (;;) {
        const qsizetype open = text.indexOf(u'[', scan);
        if (open < 0) return true;
        const qsizetype close = text.indexOf(u']', open + 1);
        if (close < 0) return true;
        if (QStringView(text).mid(open + 1, close - open - 1).contains(u'/')) return false;
        scan = close + 1;
    }
}

QString FindEqualsEntry(const QString& text)
{
    if (text.contains(u'/')) {
        // For "a/ =b /c" the second entry trims to "=b" and gives "b"; entries after it are not
        // looked at.
        for (QStringView entry : QStringView(text).split(u'/')) {
            const QString trimmed = TrimSpaces(entry);
            if (trimmed.startsWith(u'=')) return TrimSpaces(QStringView(trimmed).mid(1));
        }
        return QString();
    }
    if (text.startsWith(u'=')) return text.mid(1);
    if (text.startsWith(u'~')) return QString();
    return text;
}

}  // namespace qm
