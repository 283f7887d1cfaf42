/*
 * Looks up fixed English words for a pronoun code: the neutral replacement of a choice body, tried
 * as written and then lower-cased, and the noun for the pupil.
 */
#include "text/pronouns.h"

namespace qm {

namespace {

struct NeutralWord {
    const char* body;
    const char* word;
};

// Matched with case first, so a body written as in the bank keeps its capital.
constexpr NeutralWord kExactWords[] = {
    {"He/She", "They"},
    {"His/Her", "Their"},
    {"His/Hers", "Theirs"},
    {"Him/Her", "Them"},
    {"Himself/Herself", "Themself"},
};

// Catches the other mixes of case: "HIS/HER" misses the first table and gives "their". "Boy/Girl"
// also ends here, as "boy".
constexpr NeutralWord kLowerWords[] = {
    {"he/she", "they"},
    {"his/her", "their"},
    {"his/hers", "theirs"},
    {"him/her", "them"},
    {"himself/herself", "themself"},
    {"boy/girl", "boy"},
};

template <size_t N>
const char* Find(const NeutralWord (&table)[N], const QString& body)
{
    for (const NeutralWord& entry : table)
        if (body == QLatin1String(entry.body)) return entry.word;
    return nullptr;
}

}  // namespace

QString GetNeutralPronoun(const QString& body, int pronounCode)
{
    // PronounForm and Pronoun ask here only after the body's own entry gave nothing, so an empty
    // entry for code 0 or 1 stays empty.
    if (pronounCode != 2) return QString();
    if (const char* word = Find(kExactWords, body)) return QLatin1String(word);
    if (const char* word = Find(kLowerWords, body.toLower())) return QLatin1String(word);
    return QStringLiteral("????????");
}

QString GetGenderNoun(int pronounCode)
{
    switch (pronounCode) {
    case 1: return QStringLiteral("girl");
    case 2: return QStringLiteral("non-binary student");
    default: return QStringLiteral("boy");
    }
}

}  // namespace qm
