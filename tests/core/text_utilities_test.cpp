/*
 * Pins the exact output of small text helpers: trimming, joining, character filters, display
 * formats and separated lists. Most tests walk a local table of inputs and expected texts, turn
 * the literals into strings with U, and compare with EXPECT_EQ, so a failing row is reported and
 * the later rows still run. The tests hold nothing but local data, so they can run in any order.
 * Comparisons are exact, so a blank or separator at the end of an expected text is part of the
 * rule being checked.
 */
#include <gtest/gtest.h>

#include "core/text_utilities.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

// ---- trimming ----

TEST(Trimming, BlanksAndOptionallyTabsFromBothEnds) {
    // Trimming stops at the first character it may not remove. In the second row the outer tabs
    // shield the blanks from TrimSpaces, so that text comes back unchanged, while
    // TrimSpacesAndTabs removes the mixed run down to "a".
    const struct {
        const char* text;
        const char* spaces;
        const char* spacesAndTabs;
    } cases[] = {
        {"  a b  ", "a b", "a b"},
        {"\t a \t", "\t a \t", "a"},
        {" \r\nline\n ", "\r\nline\n", "\r\nline\n"},  // line ends stay
        {"\u00a0x\u00a0", "\u00a0x\u00a0", "\u00a0x\u00a0"},  // only the plain blank
        {"   ", "", ""},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TrimSpaces(U(c.text)), U(c.spaces));
        EXPECT_EQ(TrimSpacesAndTabs(U(c.text)), U(c.spacesAndTabs));
    }
}

// The group text added after a pupil's own: one blank at the join, the
// teacher's own blanks and line ends kept and never doubled.
TEST(Trimming, AnAddedSentenceJoinsWithOneBlank) {
    // A blank is added only when neither side brings white space to the join. After a blank or tab
    // the added text loses its leading blanks, so two blanks meeting two blanks leave two, not
    // four. After a line end those blanks stay as an indent, and an empty side leaves the other
    // untouched.
    const struct {
        const char* text;
        const char* added;
        const char* joined;
    } cases[] = {
        {"with expression.", "[*He/She] has worked hard.", "with expression. [*He/She] has worked hard."},
        {"Does well!", "Kind.", "Does well! Kind."},
        {"Tries hard", "Kind.", "Tries hard Kind."},
        {"Reads well. ", "Kind.", "Reads well. Kind."},
        {"Reads well.  ", "  Kind.", "Reads well.  Kind."},
        {"Reads well.\t", " Kind.", "Reads well.\tKind."},
        {"Reads well.", " Kind.", "Reads well. Kind."},
        {"Reads well.", "\rKind.", "Reads well.\rKind."},
        {"Reads well.\r", "Kind.", "Reads well.\rKind."},
        {"Reads well.\n", " Kind.", "Reads well.\n Kind."},
        {"Reads well. ", "\nKind.", "Reads well. \nKind."},
        {"", "Kind.", "Kind."},
        {"", " Kind.", " Kind."},
        {"Reads well.", "", "Reads well."},
        {"Reads well.", "Kind.\n", "Reads well. Kind.\n"},
    };
    for (const auto& c : cases) {
        // Both halves go into the trace because several rows start from the same text. The
        // std::string in the middle is needed, since two char pointers cannot be added.
        SCOPED_TRACE(c.text + std::string(" + ") + c.added);
        EXPECT_EQ(JoinSentence(U(c.text), U(c.added)), U(c.joined));
    }
}

// ---- character filters ----

TEST(CharacterFilters, KeepCharsComparesWithoutCaseAndKeepsWholeCharacters) {
    const QString lettersDigits = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    // Small letters only: the capital accented letters in the row that uses this set survive
    // because the comparison ignores case beyond ASCII too.
    const QString sortKeySet = QStringLiteral("abcdefghijklmnopqrstuvwxyz\u00e0\u00e8\u00ec\u00f2\u00f9\u00e1\u00e9\u00ed\u00f3\u00fa\u00fd"
                                              "\u00e2\u00ea\u00ee\u00f4\u00fb\u00e4\u00eb\u00ef\u00f6\u00fc\u00ff\u00e5\u00e6\u00e3\u00f1\u00f5\u00e7\u00f0\u00fe");
    // An empty set keeps nothing. In the last row U+1F600 and U+1F601 share their first UTF-16
    // unit, D83D, so a filter working unit by unit would leave half of the second one behind.
    const struct {
        QString text;
        QString set;
        QString kept;
    } cases[] = {
        {QStringLiteral("Year 6 - Blue!"), lettersDigits, QStringLiteral("Year6Blue")},
        {QStringLiteral("Year 6 - Blue!"), QString(), QString()},
        {QString(), lettersDigits, QString()},
        {QStringLiteral("\u00c9lodie O'Brien-Sm\u00cfth"), sortKeySet, QStringLiteral("\u00c9lodieOBrienSm\u00cfth")},
        {QStringLiteral("report_v2-final.txt"), QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789_-"), QStringLiteral("report_v2-finaltxt")},
        // a set written in capitals admits lower-case letters too
        {QStringLiteral("abcABC"), QStringLiteral("B"), QStringLiteral("bB")},
        // characters outside the BMP are whole characters, never halves
        {QStringLiteral("a\U0001F600b\U0001F601"), QStringLiteral("\U0001F600ab"), QStringLiteral("a\U0001F600b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(KeepChars(c.text, c.set), c.kept);
        // The overload taking a prepared set must give the same result as the one taking the set
        // as text.
        EXPECT_EQ(KeepChars(c.text, MakeKeepCharSet(c.set)), c.kept) << "a set made once";
    }
}

TEST(CharacterFilters, KeepTheirSetWithoutRegardToCase) {
    // KeepIdentifierChars depends on position: blanks and hyphens are dropped at the start but
    // kept once a letter has been taken, so "--- " ends up empty. KeepFileNameChars keeps slashes
    // and brackets but drops the dot, and KeepLayoutNameChars drops the brackets as well.
    const struct {
        QString (*filter)(const QString&);
        const char* text;
        const char* expected;
    } cases[] = {
        {KeepNameChars, "Mr O'Neil-Smith_2", "MrONeil-Smith_2"},
        {KeepNameChars, "Zoë Ånd", "Zond"},  // accented letters are not in the set
        {KeepAlphanumeric, "Year 6-Blue_2!", "Year6Blue2"},
        {KeepFileNameChars, "Term 1/Report (draft)*?.pdf", "Term 1/Report (draft)pdf"},
        {KeepLayoutNameChars, "Term 1/Report (draft)", "Term 1/Report draft"},
        {KeepIdentifierChars, "  --Year 6, Blue", "Year 6, Blue"},
        {KeepIdentifierChars, "!!x(y)_z-,", "xy_z-,"},
        {KeepIdentifierChars, "--- ", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.filter(U(c.text)), U(c.expected)) << c.text;
}

TEST(CharacterFilters, CountLettersAndDigits) {
    EXPECT_EQ(CountLetters(U("abc123")), 3);
    EXPECT_EQ(CountDigits(U("abc123")), 3);
    EXPECT_EQ(CountLetters(U("ÉéAZ")), 2);  // accented letters count as neither
    EXPECT_EQ(CountDigits(U("٣٤5")), 1);     // only 0 to 9
    EXPECT_EQ(CountLetters(QString()), 0);
}

TEST(CharacterFilters, FirstSymbolInExactCase) {
    // The result is the earliest symbol as a text of its own, so the pound sign wins over the
    // later dollar sign; an empty result means none was found.
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"plain words", ""},
        {"don't", ""},  // the apostrophe is allowed
        {"say \"hi\"", "\""},
        {"cost £5 or $6", "£"},
        {"a€b", "€"},
        {"back\\slash/", "\\"},
        {"x§y±", "§"},
        {"e-mail_x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(FindFirstSymbol(U(c.text)), U(c.expected)) << c.text;
}

// ---- display texts ----

TEST(DisplayTexts, ThousandsGroupedByCommas) {
    // The minus sign does not count as a digit, so -100000 gets no comma straight after the sign.
    // The counts are 64-bit because rows from 12345678901 on do not fit in 32 bits.
    const struct {
        qint64 count;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {12345678901, "12,345,678,901"},
        {999999999999, "999,999,999,999"},
        // at most three separators: from the thirteenth digit on, no grouping
        {1234567890123, "1234,567,890,123"},
        {-1000, "-1,000"},
        {-100000, "-100,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(FormatThousands(c.count), QString::fromLatin1(c.text));
    }
}

TEST(DisplayTexts, Durations) {
    const QString zero = QStringLiteral("none");
    // Zero and negative times give the caller's own text. Minutes are the largest unit, so 3600
    // seconds stay 60 minutes, and 125 splits into 2 minutes and 5 seconds. Whole minutes keep the
    // blank that follows the word.
    const struct {
        qint64 seconds;
        int longWords;
        const char* expected;
    } cases[] = {
        {0, 1, "none"},       {-5, 0, "none"},
        {1, 1, "1 second"},   {59, 0, "59 secs"},
        {60, 1, "1 minute "}, {61, 0, "1 min 1 sec"},
        {125, 1, "2 minutes 5 seconds"}, {125, 0, "2 mins 5 secs"},
        {3600, 0, "60 mins "},
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDuration(c.seconds, zero, c.longWords), U(c.expected)) << c.seconds;
}

TEST(DisplayTexts, ByteSizes) {
    // Units step by 1024. Small values show one decimal, dropped when it is zero, and halves round
    // up: 3.25 GB gives 3.3. 10188 bytes are 9.949 KB and show as 9.9.
    const struct {
        double size;
        const char* expected;
    } cases[] = {
        {0, "0 bytes"},
        {-3, "0 bytes"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {1023, "1023 bytes"},
        {1024, "1 KB"},
        {1536, "1.5 KB"},
        {1025, "1 KB"},                  // as people read sizes: no thousandths
        {136617, "133 KB"},              // 133.415 KB
        {10188, "9.9 KB"},
        {10230, "10 KB"},                // 9.99 KB rounds to whole units
        {1048575, "1 MB"},               // 1023.999 KB rounds up to the next unit
        {1048576, "1 MB"},
        {1572864, "1.5 MB"},
        {1073741824.0 * 3.25, "3.3 GB"},
        {1099511627776.0, "1 TB"},
        {1099511627776.0 * 2048, "2048 TB"},  // stays in TB
    };
    for (const auto& c : cases) EXPECT_EQ(FormatByteSize(c.size), U(c.expected)) << c.size;
}

TEST(DisplayTexts, PickTextAndByteStrings) {
    EXPECT_EQ(PickText(1, U("pupil"), U("pupils")), U("pupil"));
    EXPECT_EQ(PickText(0, U("pupil"), U("pupils")), U("pupils"));
    EXPECT_EQ(PickText(-1, U("pupil"), U("pupils")), U("pupils"));
    // Counting stops at the first zero byte, although the literal goes on; a null pointer counts
    // as empty instead of being read.
    EXPECT_EQ(GetByteStringLength("abc\0def"), 3);
    EXPECT_EQ(GetByteStringLength(""), 0);
    EXPECT_EQ(GetByteStringLength(nullptr), 0);
}

// The first four characters are the year, the one after them is dropped whether it is a dot or a
// letter, and the rest is the release.
TEST(DisplayTexts, ReleaseTextNamesTheYearAndTheRelease) {
    EXPECT_EQ(FormatReleaseText(U("2025.1.3")), U("2025 (release 1.3)"));
    EXPECT_EQ(FormatReleaseText(U("2024r2.10")), U("2024 (release 2.10)"));
}

TEST(Paths, TrailingSlash) {
    EXPECT_EQ(AddTrailingSlash(QString()), U("/"));
    EXPECT_EQ(AddTrailingSlash(U("/data")), U("/data/"));
    EXPECT_EQ(AddTrailingSlash(U("/data/")), U("/data/"));
}

// ---- separated lists ----

TEST(SeparatedLists, SectionListFields) {
    // Fields count from 0. An index out of range and a field that is empty give equal results, so
    // a caller cannot tell them apart.
    EXPECT_EQ(GetSectionListField(U("a:b:c"), 0), U("a"));
    EXPECT_EQ(GetSectionListField(U("a:b:c"), 2), U("c"));
    EXPECT_EQ(GetSectionListField(U("a:b:c"), 3), QString());
    EXPECT_EQ(GetSectionListField(U("a:b:c"), -1), QString());
    EXPECT_EQ(GetSectionListField(U("a::c"), 1), QString());
}

TEST(SeparatedLists, ReplaceListField) {
    // The index counts from 0. An empty value removes the field, a nonzero insert puts the value
    // in front of it, and an index past the end appends. Inserting an empty value changes nothing.
    const struct {
        const char* list;
        qint64 index;
        const char* value;
        int insert;
        const char* expected;
    } cases[] = {
        {"a:b:c", 1, "x", 0, "a:x:c"},
        {"a:b:c", 1, "", 0, "a:c"},
        {"a:b:c", 1, "x", 1, "a:x:b:c"},
        {"a:b:c", 5, "x", 0, "a:b:c:x"},
        {"a:b:c", 5, "", 0, "a:b:c"},
        {"a:b:c", 2, "", 0, "a:b"},
        {"a:b::", 0, "z", 0, "z:b"},  // trailing empty fields disappear
        {"", 0, "x", 0, "x"},
        {"a", 0, "", 1, "a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceListField(U(c.list), c.index, U(c.value), c.insert), U(c.expected))
            << c.list << " " << c.index << " " << c.value << " " << c.insert;
}

TEST(SeparatedLists, ReplaceSeparatedField) {
    // A value made of this one character asks for the field to be removed.
    const QString esc(QChar(27));
    // Fields count from 1 here, unlike in ReplaceListField, and a number outside the list leaves
    // it unchanged instead of appending. An empty list still has a field 1 to fill.
    const struct {
        const char* list;
        qint64 field;
        QString value;
        const char* separator;
        const char* expected;
    } cases[] = {
        {"a,b,c", 2, esc, ",", "a,c"},
        {"a,b,c", 1, esc, ",", "b,c"},
        {"a,b,c", 3, esc, ",", "a,b,"},  // the separator before a dropped last field stays
        {"a,b,c", 2, U("x"), ",", "a,x,c"},
        {"a,b,c", 0, U("x"), ",", "a,b,c"},
        {"a,b,c", 4, U("x"), ",", "a,b,c"},
        {"one\rtwo", 2, U("2"), "\r", "one\r2"},
        {"", 1, U("x"), "\n", "x"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplaceSeparatedField(U(c.list), c.field, c.value, U(c.separator)), U(c.expected))
            << c.list << " " << c.field;
}

}  // namespace
}  // namespace qm
