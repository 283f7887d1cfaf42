/*
 * Checks how section lists, the texts that describe a profile's layout, are taken apart and shown.
 * A list holds records separated by ":", and each record holds fields separated by ",". The tests
 * go from table lookups through records, numbers and fields to decoded texts, and end with whole
 * profiles read from JSON, where the advanced value decides whether the list is expanded.
 */
#include "model/section_list.h"

#include <gtest/gtest.h>

#include <QString>

#include "core/json.h"
#include "core/server_text.h"
#include "model/school_records.h"
#include "model/vocabulary_tables.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

TEST(SectionTypes, LookupsStayInsideTheirTables) {
    // The lookups below read tables that this call fills, so it has to come first.
    FillVocabularyTables();
    // Code 13 is in the table but has an empty name, so an empty name alone does not mean that the
    // code is unknown.
    const struct { qint32 code; bool inTable; const char* name; } types[] = {
        {0, true, "Title"}, {12, true, "Grid"}, {13, true, ""}, {14, false, ""}, {99, false, ""}, {-1, false, ""},
    };
    for (const auto& c : types) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(FindSectionType(c.code) != nullptr, c.inTable);
        EXPECT_EQ(SectionTypeName(c.code), QString::fromUtf8(c.name));
    }
    const struct { qint32 border; const char* name; } borders[] = {
        {0, "None"}, {1, "Square"}, {2, "Round"}, {3, "- - -"}, {4, "- - -"}, {-1, "- - -"},
    };
    for (const auto& c : borders) EXPECT_EQ(BorderStyleName(c.border), QString::fromUtf8(c.name)) << c.border;
}

TEST(SectionRecords, SwitchedOffAndEmptyRecordsProduceNothing) {
    // Blanks around records and around the "*" are ignored, and empty records vanish. In the fifth
    // case "1" and "0,1,12" remain, since the record between the colons is empty and "* 3,1" is
    // switched off.
    const struct { const char* list; QStringList used; } cases[] = {
        {"", {}},
        {"*1:*6,1,12,0,0,,0,0", {}},
        {"1:*6,1,12,0,0,,0,0:2", {u"1"_s, u"2"_s}},
        {"1:6,1,12,0,0,,0,0:2", {u"1"_s, u"6,1,12,0,0,,0,0"_s, u"2"_s}},  // the "*" removed: on again
        {" 1 ::  * 3,1 : 0,1,12", {u"1"_s, u"0,1,12"_s}},
        {"0,1,*12", {u"0,1,*12"_s}},  // only a "*" before the first field switches off
    };
    for (const auto& c : cases) EXPECT_EQ(UsedSectionRecords(QString::fromUtf8(c.list)), c.used) << c.list;
    EXPECT_TRUE(IsSwitchedOff(u" *6,1,12"_s));
    EXPECT_FALSE(IsSwitchedOff(u"6,*1,12"_s));
}

TEST(SectionRecords, NumbersAreReadLeniently) {
    // Leading blanks and zeros are accepted and reading stops at the first other character, so
    // "6abc" gives 6 but "x6" gives 0.
    const struct { const char* field; qint32 value; } cases[] = {
        {"", 0}, {"Title", 0}, {"x6", 0}, {" 12", 12}, {"007", 7}, {"-3", -3}, {"6abc", 6},
    };
    for (const auto& c : cases) EXPECT_EQ(SectionNumber(QString::fromUtf8(c.field)), c.value) << c.field;
}

TEST(SectionRecords, NthFieldCountsFromOne) {
    // A position outside the text gives an empty field, and an empty separator leaves the text
    // whole. Separators may be longer than one character.
    const struct { const char* text; qsizetype n; const char* separator; const char* field; } cases[] = {
        {"text 10,20,30,40:Hello", 2, ",", "20"},
        {"text 10,20,30,40:Hello", 4, ",", "40:Hello"},
        {"text 10,20,30,40:Hello", 5, ",", ""},
        {"text 10,20,30,40:Hello", 0, ",", ""},
        {"a::b::c", 3, "::", "c"},
        {"a,,c", 2, ",", ""},
        {"", 1, ",", ""},
        {"whole", 1, "", "whole"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetNthField(QString::fromUtf8(c.text), c.n, QString::fromUtf8(c.separator)),
                  QString::fromUtf8(c.field))
            << c.text << " field " << c.n;
}

TEST(SectionRecords, DecodedTextsShowLineEndsOnOneLine) {
    // A carriage return becomes "§" and a line feed "±", each on its own, so a pair of them shows
    // as both signs.
    const struct { QString text; QString shown; } cases[] = {
        {u"First line\r\nSecond line"_s, u"First line§±Second line"_s},
        {u"a\rb\nc"_s, u"a§b±c"_s},
        {u"plain"_s, u"plain"_s},
    };
    for (const auto& c : cases) EXPECT_EQ(DecodeSectionText(EncodeServerText(c.text)), c.shown);
    EXPECT_EQ(DecodeSectionText(QString()), QString());
    // The word "null" counts as no text.
    EXPECT_EQ(DecodeSectionText(u"null"_s), QString());
}

// The profile reader decides the form of a profile whose form the service did
// not know; every reader of sections then expands only the normal ones.
TEST(SectionRecords, DownloadedProfilesAreReadInTheirForm) {
    // The last list begins with the same "1F" as the first, but its value 5 is kept and not worked
    // out, so it is not expanded.
    const struct { const char* json; qint32 advanced; bool expanded; } cases[] = {
        {R"({"advanced":99,"sectionlist":"1F,,2500,1"})", 0, true},
        {R"({"advanced":99,"sectionlist":"1:3,1:0,1,12:7,1:2"})", 1, false},
        {R"({"advanced":5,"sectionlist":"1F,,2500,1"})", 5, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        JsonDocument value;
        JsonError error;
        ASSERT_TRUE(ParseJson(QString::fromUtf8(c.json), value, error));
        const ProfileRecord profile = ReadProfileRecord(value);
        EXPECT_EQ(profile.advanced, c.advanced);
        // Expansion is recognised by a result that differs from the stored list.
        EXPECT_EQ(AdvancedSectionList(profile) != profile.sectionlist, c.expanded);
    }
}

}  // namespace
}  // namespace qm
