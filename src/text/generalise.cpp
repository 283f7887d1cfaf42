#include "text/generalise.h"

#include <algorithm>
#include <iterator>

#include "model/school_details.h"
#include "text/text_state.h"
#include "text/text_replace.h"

namespace qm {

namespace {

bool NotSmart() { return schoolDetails.dumb != 0; }

// LF, CR and spaces off both ends.
void TrimEnds(QString& text)
{
    const auto trimmed = [](QChar c) { return c == u'\n' || c == u'\r' || c == u' '; };
    const QStringView view(text);
    qsizetype first = 0;
    qsizetype end = view.size();
    while (first < end && trimmed(view[first])) ++first;
    while (end > first && trimmed(view[end - 1])) --end;
    if (first > 0 || end < text.size()) text = text.mid(first, end - first);
}

bool IsMark(QChar c) { return QStringView(u".,?!:;").contains(c); }
bool EndsSentence(QChar c) { return QStringView(u".?!:").contains(c); }
// Letters, digits and what joins them into one word: "he/she", "Ava's", "Mary-Jo".
bool InWord(QChar c) { return c.isLetterOrNumber() || c.isMark() || c == u'/' || c == u'\'' || c == u'\u2019' || c == u'-'; }

// The tag for one word of the text, or an empty text for a word that stays.
// `start`: the word begins a sentence, so the tag is capitalised where it
// has a capital form. `beforeMark`: punctuation follows, which makes "his"
// the possessive pronoun and "her" the object.
QString WordTag(const QString& word, bool start, bool beforeMark, bool nameAsPronoun)
{
    const QString w = FoldCase(word);
    const OpenPupilValues& pupil = openPupil;
    const auto is = [&w](std::initializer_list<const char*> forms) {
        for (const char* form : forms)
            if (w == QLatin1String(form)) return true;
        return false;
    };
    const auto cased = [start](const char* capital, const char* lower) {
        return QString::fromLatin1(start ? capital : lower);
    };
    for (const QString& name : {pupil.currentStudentForename, pupil.currentStudentKnownAs})
        if (!name.isEmpty() && w == FoldCase(name))
            return nameAsPronoun ? cased("[He/She]", "[he/she]") : cased("[*He/She]", "[*he/she]");
    if (!pupil.currentStudentSurname.isEmpty() && w == FoldCase(pupil.currentStudentSurname))
        return QStringLiteral("[surname]");

    if (is({"himself/herself", "herself/himself", "himself", "herself"})) return QStringLiteral("[himself/herself]");
    if (is({"his/her", "her/his"})) return cased("[His/Her]", "[his/her]");
    if (is({"he/she", "she/he", "he", "she"})) return cased("[He/She]", "[he/she]");
    if (is({"hers/his", "hers"})) return QStringLiteral("[his/hers]");
    if (is({"him/her", "her/him", "him"})) return QStringLiteral("[him/her]");
    if (is({"boy/girl", "girl/boy", "boy", "girl"})) return QStringLiteral("[boy/girl]");
    if (is({"his"})) return beforeMark ? QStringLiteral("[his/hers]") : cased("[His/Her]", "[his/her]");
    // At a sentence's start "Her" is the possessive, as in "Her work".
    if (is({"her"})) return beforeMark && !start ? QStringLiteral("[him/her]") : cased("[His/Her]", "[his/her]");
    if (is({"forename"})) return QStringLiteral("[forename]");
    if (is({"shortname", "knownas"})) return cased("[*He/She]", "[*he/she]");
    if (is({"surname"})) return QStringLiteral("[surname]");
    return QString();
}

// The gap the text leaves after its sentences, for the one it ends with:
// its own first such gap, else the school's rule.
QString SentenceGap(const QString& text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (!QStringView(u".?!").contains(text[i]) || text[i + 1] != u' ') continue;
        qsizetype end = i + 1;
        while (end < text.size() && text[end] == u' ') ++end;
        if (end < text.size()) return QString(end - i - 1, u' ');
    }
    return schoolDetails.twospaces != 0 ? QStringLiteral("  ") : QStringLiteral(" ");
}

}  // namespace

QString GeneraliseText(const QString& text, bool nameAsPronoun)
{
    if (text.isEmpty() || NotSmart()) return text;
    QString t = text;
    TrimEnds(t);
    if (t.isEmpty() || t == QLatin1String(".")) return QString();
    if (!EndsSentence(t.back())) t.append(u'.');

    // One walk over the words; everything between them, the teacher's
    // spacing and line breaks included, is copied as it stands.
    QString out;
    out.reserve(t.size() + t.size() / 4);
    bool start = true;
    for (qsizetype i = 0; i < t.size();) {
        const QChar c = t[i];
        if (c == u'[') {
            // A tag already there is left alone; a format tag such as
            // "[b]" does not end a sentence's start.
            const qsizetype close = t.indexOf(u']', i);
            const qsizetype end = close < 0 ? t.size() : close + 1;
            out.append(QStringView(t).mid(i, end - i));
            i = end;
            continue;
        }
        if (c.isLetterOrNumber()) {
            qsizetype end = i;
            while (end < t.size() && InWord(t[end])) ++end;
            const QString word = t.mid(i, end - i);
            qsizetype next = end;
            while (next < t.size() && t[next] == u' ') ++next;
            const bool beforeMark = next < t.size() && IsMark(t[next]);
            const QString tag = WordTag(word, start, beforeMark, nameAsPronoun);
            out.append(tag.isEmpty() ? word : tag);
            i = end;
            start = false;
            continue;
        }
        out.append(c);
        if (EndsSentence(c) || c == u'\n' || c == u'\r') start = true;
        else if (c != u' ' && c != u'\t' && c != u'"' && c != u'\u201C' && c != u'(') start = false;
        ++i;
    }
    out[0] = out[0].toUpper();
    return out + SentenceGap(out);
}

QString TemplatiseWord(const QString& word, const QString& following, int pronounCode, int correctionWordStart)
{
    if (NotSmart()) return word;
    static const QStringList kWordEnds = {
        QStringLiteral(" "), QStringLiteral("."), QStringLiteral("!"), QStringLiteral(","),
        QStringLiteral(";"), QStringLiteral(":"), QStringLiteral("?"), QStringLiteral("\""),
        QStringLiteral("\n"), QStringLiteral("\t"), QString()};
    if (!kWordEnds.contains(following)) return word;

    const bool atStart = correctionWordStart == 0;
    const auto startTag = [atStart](const char* capital, const char* lower) {
        return QLatin1String(atStart ? capital : lower);
    };
    const QString lowerWord = FoldCase(word);
    const QString knownAs = FoldCase(openPupil.currentStudentKnownAs);
    const QString forename = FoldCase(openPupil.currentStudentForename);
    // An empty name would turn a lone "s" or "'" into the pupil's name.
    for (const QString& name : {knownAs, forename})
        if (!name.isEmpty() && (lowerWord == name + QStringLiteral("'s") || lowerWord == name + u'\''))
            return startTag("[*His/Her]", "[*his/her]");
    for (const QString& name : {knownAs, forename})
        if (!name.isEmpty() && lowerWord == name + u's') return QStringLiteral("[*his/hers]");
    if (!knownAs.isEmpty() && lowerWord == knownAs) return startTag("[*He/She]", "[*he/she]");
    if (!forename.isEmpty() && forename != knownAs && lowerWord == forename) return QStringLiteral("[forename]");

    const bool beforeSpace = following == QLatin1String(" ");
    const auto is = [&word](const char* w) { return word == QLatin1String(w); };
    if (pronounCode == 1) {
        if (is("she")) return startTag("[=He/She]", "[=he/she]");
        if (is("She")) return QStringLiteral("[=He/She]");
        if (is("herself")) return QStringLiteral("[=himself/herself]");
        if (is("girl")) return QStringLiteral("[=boy/girl]");
        if (is("her")) return beforeSpace ? startTag("[=His/Her]", "[=his/her]") : QLatin1String("[=him/her]");
        if (is("hers")) return QStringLiteral("[=his/hers]");
        if (is("Her")) return QStringLiteral("[=His/Her]");
    } else if (pronounCode == 2) {
        if (is("they")) return startTag("[=He/She]", "[=he/she]");
        if (is("They")) return QStringLiteral("[=He/She]");
        if (is("themself")) return QStringLiteral("[=himself/herself]");
        if (is("boy") || is("girl")) return QStringLiteral("[=boy/girl]");
        if (is("them")) return QStringLiteral("[=him/her]");
        // "theirs" is always the possessive pronoun, "their" always the determiner.
        if (is("theirs")) return QStringLiteral("[=his/hers]");
        if (is("their")) return startTag("[=His/Her]", "[=his/her]");
        if (is("Their")) return QStringLiteral("[=His/Her]");
    } else {
        if (is("he")) return startTag("[=He/She]", "[=he/she]");
        if (is("He")) return QStringLiteral("[=He/She]");
        if (is("himself")) return QStringLiteral("[=himself/herself]");
        if (is("boy")) return QStringLiteral("[=boy/girl]");
        if (is("his")) return beforeSpace ? startTag("[=His/Her]", "[=his/her]") : QLatin1String("[=his/hers]");
        if (is("him")) return QStringLiteral("[=him/her]");
        if (is("His")) return QStringLiteral("[=His/Her]");
    }
    return word;
}

QString ConvertPlaceholderCodesToTags(const QString& text)
{
    static const struct {
        char letter;
        const char* tag;
    } kCodes[] = {
        {'M', "[title]"},      {'A', "[forename]"},        {'B', "[forenames]"}, {'C', "[shortname]"},
        {'D', "[shortnames]"}, {'N', "[surname]"},         {'F', "[himself/herself]"},
        {'T', "[He/She]"},     {'U', "[His/Her]"},         {'G', "[he/she]"},    {'H', "[his/hers]"},
        {'I', "[his/her]"},    {'J', "[boy/girl]"},        {'K', "[him/her]"},   {'E', "[subject]"},
        {'L', "[country]"},    {'O', "[age]"},             {'P', "[year]"},      {'Q', "[form]"},
        {'V', "[stage]"},
    };
    const QChar esc(0x1B);
    const qsizetype first = text.indexOf(esc);
    if (first < 0) return text;
    // One pass: no tag holds an ESC, so each code is replaced as if one after
    // another. Linear in the text (a bank import converts thousands).
    QString out;
    out.reserve(text.size() + 16);
    out.append(QStringView(text).left(first));
    for (qsizetype i = first; i < text.size(); ++i) {
        if (text[i] == esc && i + 1 < text.size()) {
            const char16_t letter = text[i + 1].unicode();
            const auto* code = std::find_if(std::begin(kCodes), std::end(kCodes),
                                            [letter](const auto& c) { return char16_t(c.letter) == letter; });
            if (code != std::end(kCodes)) {
                out.append(QLatin1String(code->tag));
                ++i;
                continue;
            }
        }
        out.append(text[i]);
    }
    return out;
}

}  // namespace qm
