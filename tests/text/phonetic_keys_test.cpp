#include <gtest/gtest.h>

#include <QString>

#include "text/phonetic_keys.h"

namespace qm {
namespace {

struct KeyRow {
    const char16_t* word;
    const char16_t* metaphone;
    const char16_t* soundex;
};

// Every rule of the Metaphone variant and of the Soundex-style key shows up
// in at least one row.
const KeyRow kKeyTable[] = {
    {u"knight", u"nt", u"k52300000000000"},
    {u"edge", u"ej", u"e32000000000000"},
    {u"judge", u"jj", u"j32000000000000"},
    {u"science", u"sns", u"s25200000000000"},
    {u"school", u"skl", u"s24000000000000"},
    {u"Schmidt", u"skmtt", u"S25330000000000"},
    {u"theme", u"0m", u"t50000000000000"},
    {u"Thumb", u"0m", u"T51000000000000"},
    {u"three", u"tr", u"t60000000000000"},
    {u"accident", u"aktnt", u"a23530000000000"},
    {u"Christmas", u"krstm", u"C62352000000000"},
    {u"character", u"xrktr", u"c62360000000000"},
    {u"laugh", u"lk", u"l20000000000000"},
    {u"ghost", u"kst", u"g23000000000000"},
    {u"wholesome", u"wlsm", u"w42500000000000"},
    {u"wrist", u"rst", u"w62300000000000"},
    {u"xylophone", u"slfn", u"x41500000000000"},
    {u"box", u"bks", u"b20000000000000"},
    {u"catch", u"kx", u"c32000000000000"},
    {u"which", u"wx", u"w20000000000000"},
    {u"lamb", u"lm", u"l51000000000000"},
    {u"signed", u"snt", u"s25300000000000"},
    {u"mockery", u"mkr", u"m22600000000000"},
    {u"Asian", u"axn", u"A25000000000000"},
    {u"mission", u"msn", u"m25000000000000"},
    {u"Aaron", u"arn", u"A65000000000000"},
    {u"aaron", u"arn", u"a65000000000000"},
    {u"Aaron's", u"arn", u"A65200000000000"},
    {u"Lloyd", u"lt", u"L43000000000000"},
    {u"lloyd", u"lt", u"l30000000000000"},
    {u"Jackson", u"jksn", u"J22250000000000"},
    {u"Abbey", u"ab", u"A10000000000000"},
    {u"a", u"a", u"a00000000000000"},
    {u"s", u"", u"s00000000000000"},
    {u"", u"", u"000000000000000"},
};

TEST(PhoneticKeysTest, KeyTableRowForRow) {
    for (const KeyRow& row : kKeyTable) {
        const QString word = QString::fromUtf16(row.word);
        SCOPED_TRACE(word.toStdString());
        EXPECT_EQ(MetaphoneKey(word, 15), QString::fromUtf16(row.metaphone));
        EXPECT_EQ(SoundexKey(word, 15), QString::fromUtf16(row.soundex));
    }
}

TEST(PhoneticKeysTest, MetaphoneTrimsAndIgnoresBlanksOnly) {
    EXPECT_EQ(MetaphoneKey(u"   ", 15), QString());
    EXPECT_EQ(MetaphoneKey(u"  knight ", 15), QStringLiteral("nt"));
}

TEST(PhoneticKeysTest, MetaphoneRulesBeyondTheTable) {
    const struct {
        const char16_t* word;
        const char16_t* key;
    } rows[] = {
        {u"pneumonia", u"nmn"},    // silent p
        {u"aerial", u"erl"},       // ae keeps the e, which is first now
        {u"gnome", u"nm"},         // silent g
        {u"ration", u"rxn"},       // t before "io"
        {u"nation", u"nxn"},
        {u"musician", u"msxn"},     // "cia"
        {u"thistle", u"0stl"},     // th before a vowel
        {u"thwack", u"twk"},       // initial th before a consonant
        {u"bath", u"b0"},          // th after the start
        {u"egg", u"ekk"},          // a repeated g is kept
        {u"giggle", u"jkkl"},      // g before a front vowel is j
        {u"bigger", u"bkkr"},      // ... but not after another g
        {u"sign", u"sn"},          // g before a final n
        {u"photo", u"ft"},         // ph
        {u"queen", u"kn"},
        {u"vivid", u"fft"},
        {u"yellow", u"yl"},        // y before a vowel
        {u"zebra", u"sbr"},
        {u"café", u"kf"},          // accented letters add nothing
        {u"don't", u"tnt"},        // the apostrophe adds nothing
        {u"ahead", u"aht"},       // h between vowels is kept
        {u"oh", u"o"},             // h after a vowel and before no vowel is not
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(QString::fromUtf16(row.word).toStdString());
        EXPECT_EQ(MetaphoneKey(QString::fromUtf16(row.word), 15), QString::fromUtf16(row.key));
    }
}

TEST(PhoneticKeysTest, MetaphoneStopsAtTheLimitAndMayOvershootByX) {
    EXPECT_EQ(MetaphoneKey(u"Christmas", 2), QStringLiteral("kr"));
    // The x that reaches the limit adds both of its letters.
    EXPECT_EQ(MetaphoneKey(u"taxi", 2), QStringLiteral("tks"));
    EXPECT_EQ(MetaphoneKey(u"lmnrflmnrflmnrflmnrf", 15), QStringLiteral("lmnrflmnrflmnrf"));
}

TEST(PhoneticKeysTest, SoundexLengthsAndCase) {
    EXPECT_EQ(SoundexKey(u"Robert", 4), QStringLiteral("R163"));
    EXPECT_EQ(SoundexKey(u"A", 3), QStringLiteral("a00"));  // one character: lower-cased
    EXPECT_EQ(SoundexKey(u"aa", 3), QStringLiteral("a00"));  // collapses to one
    EXPECT_EQ(SoundexKey(u"Bb", 3), QStringLiteral("B10"));
    EXPECT_EQ(SoundexKey(u"Tymczak", 15), QStringLiteral("T52220000000000"));  // digits are not merged
    // A capitalised word and the same word in small letters differ only in the first character.
    EXPECT_EQ(SoundexKey(u"Paris", 15).mid(1), SoundexKey(u"paris", 15).mid(1));
    EXPECT_NE(SoundexKey(u"Paris", 15), SoundexKey(u"paris", 15));
}

TEST(PhoneticKeysTest, LowerWordKeepsTheLength) {
    EXPECT_EQ(LowerWord(u"ÉCOLE Lloyd's"), QStringLiteral("école lloyd's"));
    const QString dotted = QStringLiteral("\u0130stanbul");  // a capital I with a dot
    EXPECT_EQ(LowerWord(dotted).size(), dotted.size());
}

}  // namespace
}  // namespace qm
