#include "text/generalise.h"

#include <algorithm>
#include <iterator>

#include "model/school_details.h"
#include "text/text_state.h"
#include "text/text_replace.h"

namespace qm {

namespace {

bool NotSmart() { return schoolDetails.dumb != 0; }

// Every run of spaces becomes one space, in one pass.
void CollapseSpaces(QString& text)
{
    if (!text.contains(QLatin1String("  "))) return;
    QString out;
    out.reserve(text.size());
    for (const QChar c : std::as_const(text))
        if (c != u' ' || out.isEmpty() || out.back() != u' ') out.append(c);
    text = std::move(out);
}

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

bool StartsWithReplace(QString& text, const char* from, const char* to)
{
    if (!text.startsWith(QLatin1String(from))) return false;
    text.replace(0, qsizetype(qstrlen(from)), QLatin1String(to));
    return true;
}

const char* const kMarks[] = {".", ",", "?", "!", ":", ";"};
const char* const kSentenceEnds[] = {".", ":", "?", "!"};

void PadPunctuation(QString& text)
{
    ReplaceWithCase(text, QStringLiteral("]"), QStringLiteral("] "));
    for (const char* mark : kMarks)
        ReplaceWithCase(text, QLatin1String(mark), u' ' + QLatin1String(mark) + u' ');
}

void CapitaliseSentenceStarts(QString& text)
{
    if (!StartsWithReplace(text, "she ", "She ")) StartsWithReplace(text, "he ", "He ");
    if (!StartsWithReplace(text, "her ", "Her ")) StartsWithReplace(text, "his ", "His ");
    const char* const pairs[][2] = {{"she", "She"}, {"he", "He"}, {"her", "Her"}, {"his", "His"}};
    for (int group = 0; group < 2; ++group)
        for (const char* mark : kSentenceEnds)
            for (int word = group * 2; word < group * 2 + 2; ++word) {
                const QString prefix = QLatin1String(mark) + u' ';
                ReplaceWithCase(text, prefix + QLatin1String(pairs[word][0]) + u' ',
                                prefix + QLatin1String(pairs[word][1]) + u' ');
            }
}

void ReplaceName(QString& text, const QString& name, const QString& tag)
{
    if (name.isEmpty()) return;
    ReplaceWithoutCase(text, u' ' + FoldCase(name) + u' ', u' ' + tag + u' ');
}

struct WordRule {
    const char* finds[2];  // second may be null
    const char* tag;
    bool withCase;
};

// Choices written out, then single pronouns; the order decides which reading
// of an ambiguous word wins.
constexpr WordRule kChoiceRules[] = {
    {{" himself/herself ", " herself/himself "}, " [himself/herself] ", false},
    {{" His/Her ", " Her/His "}, " [His/Her] ", true},
    {{" He/She ", " She/He "}, " [He/She] ", true},
    {{" his/her ", " her/his "}, " [his/her] ", false},
    {{" hers/his ", nullptr}, " [his/hers] ", false},
    {{" him/her ", " her/him "}, " [him/her] ", false},
    {{" he/she ", " she/he "}, " [he/she] ", false},
    {{" boy/girl ", " girl/boy "}, " [boy/girl] ", false},
    {{" himself ", " herself "}, " [himself/herself] ", false},
    {{" His ", " Her "}, " [His/Her] ", true},
    {{" He ", " She "}, " [He/She] ", true},
};

constexpr WordRule kPronounRules[] = {
    {{" his ", nullptr}, " [his/her] ", false},
    {{" hers ", nullptr}, " [his/hers] ", false},
    {{" him ", nullptr}, " [him/her] ", false},
};

constexpr WordRule kLastRules[] = {
    {{" her ", nullptr}, " [his/her] ", false},
    {{" he ", " she "}, " [he/she] ", false},
    {{" boy ", " girl "}, " [boy/girl] ", false},
    {{" forename ", nullptr}, " [forename] ", false},
    {{" shortname ", " knownas "}, " [*He/She] ", false},
    {{" surname ", nullptr}, " [surname] ", false},
};

void Apply(QString& text, const WordRule& rule)
{
    for (const char* find : rule.finds) {
        if (!find) continue;
        if (rule.withCase) ReplaceWithCase(text, QLatin1String(find), QLatin1String(rule.tag));
        else ReplaceWithoutCase(text, QLatin1String(find), QLatin1String(rule.tag));
    }
}

// " his ." is the possessive pronoun, " her ." the object: a word before a
// mark ends its phrase.
void ApplyBeforeMarks(QString& text, const char* word, const char* tag)
{
    for (const char* mark : kMarks)
        ReplaceWithoutCase(text, QLatin1String(word) + QLatin1String(mark), QLatin1String(tag) + QLatin1String(mark));
}

void ReplacePronouns(QString& text)
{
    for (const WordRule& rule : kChoiceRules) Apply(text, rule);
    ApplyBeforeMarks(text, " his ", " [his/hers] ");
    Apply(text, kPronounRules[0]);
    Apply(text, kPronounRules[1]);
    Apply(text, kPronounRules[2]);
    ApplyBeforeMarks(text, " her ", " [him/her] ");
    for (const WordRule& rule : kLastRules) Apply(text, rule);
}

void Tidy(QString& text)
{
    CollapseSpaces(text);
    for (const char* mark : kMarks) ReplaceWithCase(text, u' ' + QLatin1String(mark), QLatin1String(mark));
    ReplaceWithCase(text, QStringLiteral(". "), QStringLiteral(".  "));
    TrimEnds(text);
}

}  // namespace

QString GeneraliseText(const QString& text, bool nameAsPronoun)
{
    if (text.isEmpty() || NotSmart()) return text;
    QString t = text;
    PadPunctuation(t);
    CollapseSpaces(t);
    TrimEnds(t);
    // Padded like the other marks, so the last word is found as a whole word
    // too; the tidying takes the space away again.
    if (t.isEmpty() || !QStringView(u".?!:").contains(t.back())) t.append(QLatin1String(" ."));
    CapitaliseSentenceStarts(t);

    t.prepend(u' ');
    const OpenPupilValues& pupil = openPupil;
    const QString nameTag = nameAsPronoun ? QStringLiteral("[He/She]") : QStringLiteral("[*He/She]");
    ReplaceName(t, pupil.currentStudentForename, nameTag);
    ReplaceName(t, pupil.currentStudentKnownAs, nameTag);
    ReplaceName(t, pupil.currentStudentSurname, QStringLiteral("[surname]"));
    ReplacePronouns(t);

    Tidy(t);
    if (t == QLatin1String(".")) return QString();
    if (!t.isEmpty()) t[0] = t[0].toUpper();
    return t + QStringLiteral("  ");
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
