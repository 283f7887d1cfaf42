// The rows of the layout lists as values: each case a small section list or
// record over a handful of subjects, compared with the row the list shows.

#include "layout/layout_rows.h"

#include <gtest/gtest.h>

#include "model/records_state.h"
#include "model/school_records.h"
#include "model/statement_bank_records.h"
#include "model/vocabulary_tables.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Red sits in the lowest byte of these values: kRed is 0x0000A0, while kBlue has its largest byte,
// 0x70, on top. A colour copied from the usual red-green-blue hex notation needs its outer two
// bytes swapped first.
constexpr quint32 kBlue = 0x703020, kGreen = 0x307020, kRed = 0x0000A0;
// The row functions must give these when their last argument is true, in place of kBlue, kGreen
// and kRed.
constexpr quint32 kDarkBlue = 0xFF8040, kDarkGreen = 0x40A040, kDarkRed = 0x3030FF;
// In the subject tree a built-in subject takes one of these two, depending on whether its name has
// a ">"; the school's own subjects are green there.
constexpr quint32 kTitleColour = 0xBD5818, kSubHeadingColour = 0xBD8518;

// Fields not set here keep SubjectRecord's defaults. A test that needs more, such as a language
// and country, sets them on the returned copy.
SubjectRecord Subject(qint32 id, const QString& name, const QString& bank = {}) {
    SubjectRecord s;
    s.id = id;
    s.name = name;
    s.bank = bank;
    return s;
}

// The row functions look subjects up in global state, not in an argument. SetUp runs before each
// test and assigns the whole list, so no test depends on what an earlier one left behind.
struct LayoutRows : ::testing::Test {
    void SetUp() override {
        FillVocabularyTables();
        // Negative ids stand for built-in subjects, positive ones for the school's own. Adding a
        // subject changes the counts below: of these eight, -90 (a grid name) and 14 (hidden by
        // its "!") are not offered in the tree, which gives the 6 expected for an empty list.
        schoolRecords.subjectList = {
            Subject(-17, u"English"_s, u"English"_s),
            Subject(-20, u"Mathematics"_s, u"Maths KS2"_s),
            Subject(-90, u"Grid Reading"_s),
            Subject(12, u"Forest School"_s),
            Subject(13, u"Forest School>Den Building"_s, u"Outdoor"_s),
            Subject(14, u"!Old Latin"_s),
            Subject(-31, u"Science>Forces"_s),
            Subject(15, u"Chess"_s),
        };
    }
};

// Section, Height, Words, display type, colour, green column, ticked.
struct SectionCase {
    const char* what;
    QString record;
    // An empty {} is still a column: a row with two entries would not equal one with three. A null
    // and an empty QString do compare equal, so {} matches either.
    QStringList columns;
    // The numbers are those the advanced records start with, so a normal grid has type 12 like the
    // advanced "12,..." record, and an unknown kind gets 4, the number of Blank Line.
    qint32 type;
    quint32 colour;
    // Index of the column shown in green, or -1 for none. It goes by the id and not by a found
    // subject: "S,77" names no subject in the list and still expects 0, while -17 expects -1. Pre
    // text for subject 12 also expects -1, so a school subject alone is not enough.
    int greenColumn;
    bool ticked;
};

// Counting from 0, fields 5 and 6 of a subject record are the height limits and 7 and 8 the word
// limits: "*S,13,,,,-4,300,40,100" gives "-4/300" and "40/100". The pair 0,0 reads as no limit and
// shows dashes, but 0,100 shows "0/100", so a zero in the first place does not by itself mean
// there is no limit.
TEST_F(LayoutRows, NormalRecordsShowAsTheSummaryRows) {
    const SectionCase cases[] = {
        {"front page", u"F,,2500,1"_s, {u"Frontpage"_s, u"2500"_s, {}}, 11, 0x00468C, -1, true},
        {"school subject, no limits", u"S,12,,,,0,0,0,0"_s, {u"Forest School"_s, u"- - -"_s, u"- - -"_s}, 0,
         kTitleColour, 0, true},
        {"switched-off sub-subject with limits", u"*S,13,,,,-4,300,40,100"_s,
         {u"Forest School>Den Building"_s, u"-4/300"_s, u"40/100"_s}, 5, kSubHeadingColour, 0, false},
        {"built-in subject, empty limits", u"S,-17"_s, {u"English"_s, u"- - -"_s, u"- - -"_s}, 0, kTitleColour, -1,
         true},
        {"lower-case kind, spaces", u" s ,-20,,,,0,100"_s, {u"Mathematics"_s, u"0/100"_s, u"- - -"_s}, 0,
         kTitleColour, -1, true},
        {"pre text of a school subject", u"<,12,abc"_s, {u"* Forest School"_s, {}, {}}, 9, 0xAB425A, -1, true},
        {"post text without a subject", u">,0,abc"_s, {u"- - -"_s, {}, {}}, 10, 0xAB425A, -1, true},
        {"grid", u"G,15,,400,x"_s, {u"Grid: * Chess"_s, {}, {}}, 12, 0x46008C, 0, true},
        {"break", u"B"_s, {u"Break"_s, {}, {}}, 8, 0x2E00E2, -1, true},
        {"unknown kind", u"Q,12"_s, {u"- - -"_s, {}, {}}, 4, 0xE7AA09, -1, true},
        {"unknown subject", u"S,77"_s, {u"- - -"_s, u"- - -"_s, u"- - -"_s}, 0, kTitleColour, 0, true},
    };
    for (const SectionCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<SectionRow> rows = NormalSectionRows(c.record);
        // ASSERT and not EXPECT, because rows[0] below must not be read from an empty list. A
        // failure ends the whole test, so the cases after it are not run.
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].columns, c.columns);
        EXPECT_EQ(rows[0].type, c.type);
        EXPECT_EQ(rows[0].colour, c.colour);
        EXPECT_EQ(rows[0].greenColumn, c.greenColumn);
        EXPECT_EQ(rows[0].ticked, c.ticked);
    }
}

// Records are separated by colons, and an empty one between two colons keeps its row. A list that
// is empty or all spaces therefore needs a rule of its own, or it could come out as one empty
// record with a row.
TEST_F(LayoutRows, ASummaryHasARowPerRecordAndNoneForABlankList) {
    EXPECT_TRUE(NormalSectionRows(QString()).isEmpty());
    EXPECT_TRUE(NormalSectionRows(u"  "_s).isEmpty());
    const QList<SectionRow> rows = NormalSectionRows(u"F,,2500,1:S,12::B"_s);
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[2].type, 4);  // the empty record keeps its row
    EXPECT_EQ(rows[3].columns[0], u"Break"_s);
}

TEST_F(LayoutRows, TheSubjectTreeOffersWhatNoSubjectOrGridRecordUses) {
    // Hidden and "grid " subjects never; used ones (switched-off records
    // count) not; the rest in the map's order backwards, a bank that differs
    // from the name after it.
    const QList<PlainRow> rows = AvailableSubjectRows(u"*S,12,,,,0,0,0,0:G,-20,,0,x:<,15"_s, false);
    QStringList texts;
    QList<qint64> ids;
    QList<quint32> colours;
    for (const PlainRow& row : rows) {
        // value(0) gives an empty string for a row without columns, so such a row shows up as a
        // mismatch in the comparison below instead of an index out of range.
        texts << row.columns.value(0);
        ids << row.data;
        colours << row.colour;
    }
    // Subject 12 is used by the switched-off "*S" record and -20 by the grid, while "<,15" is a
    // text record and leaves Chess on offer. Den Building shows its bank because "Outdoor" differs
    // from its name; English has a bank of the same name and Forces has none, so neither gets
    // brackets.
    EXPECT_EQ(texts, (QStringList{u"Chess"_s, u"Forest School>Den Building (Outdoor)"_s, u"Science>Forces"_s,
                                  u"English"_s}));
    // This order fits ids compared as text and then reversed: "15", "13", "-31", "-17". Sorted as
    // numbers, -17 would come before -31.
    EXPECT_EQ(ids, (QList<qint64>{15, 13, -31, -17}));
    EXPECT_EQ(colours, (QList<quint32>{kGreen, kGreen, kSubHeadingColour, kTitleColour}));
    // The five S records and the G record between them use up all six subjects that can be
    // offered.
    EXPECT_EQ(AvailableSubjectRows(u"S,15:S,13:S,-31:S,-17:S,-20:G,12"_s, true).size(), 0);
    EXPECT_EQ(AvailableSubjectRows(QString(), true).size(), 6);
    // The first row is Chess again, a school subject, so the flag must turn its green into the
    // dark set's green.
    EXPECT_EQ(AvailableSubjectRows(QString(), true).at(0).colour, kDarkGreen);
}

// There is no type field here: the type's name in the first column identifies it, and the colour
// is looked up from the row's own type.
struct AdvancedCase {
    const char* what;
    QString record;
    QStringList columns;  // Section Type, Details, Box, Height, Words
    // The first column holds the section type, so a school subject's green falls on column 1,
    // Details, and not on column 0 as in the normal rows.
    int greenColumn;
    bool ticked;
};

// The second field is the border: 0 None, 1 Square, 2 Round. Types 1, 2, 3, 4 and 8 show dashes
// whatever it holds. For report text, fields 3 and 4 are the height and 6 and 7 the words, so
// "6,0,13,-4,300,,," gives "-4/300" and dashes. A type that is no number counts as 0, which is
// Title.
TEST_F(LayoutRows, AdvancedRecordsShowAsTheSectionListRows) {
    const AdvancedCase cases[] = {
        {"title of a sub-subject: the part after >", u"0,1,13"_s,
         {u"Title"_s, u"Den Building"_s, u"Square"_s, {}, {}}, 1, true},
        {"header", u"1"_s, {u"Header"_s, {}, u"- - -"_s, {}, {}}, -1, true},
        {"footer with a border still shows none", u"2,1"_s, {u"Footer"_s, {}, u"- - -"_s, {}, {}}, -1, true},
        {"subject start, border -1", u"3,-1"_s, {u"Subject Start"_s, {}, u"- - -"_s, {}, {}}, -1, true},
        {"blank line, border 3", u"4,3"_s, {u"Blank Line"_s, {}, u"- - -"_s, {}, {}}, -1, true},
        {"sub-heading of a built-in", u"5,2,-31"_s, {u"Sub-Heading"_s, u"Forces"_s, u"Round"_s, {}, {}}, -1, true},
        {"report text: the whole name, empty words", u"6,0,13,-4,300,,,"_s,
         {u"Report Text"_s, u"Forest School>Den Building"_s, u"None"_s, u"-4/300"_s, u"- - -"_s}, 1, true},
        {"report text without limits", u"6,1,12,0,0,,0,0"_s,
         {u"Report Text"_s, u"Forest School"_s, u"Square"_s, u"- - -"_s, u"- - -"_s}, 1, true},
        {"switched-off subject end", u"*7,2"_s, {u"Subject End"_s, {}, u"Round"_s, {}, {}}, -1, false},
        {"page gap", u"8"_s, {u"Page Gap"_s, {}, u"- - -"_s, {}, {}}, -1, true},
        {"pre text", u"9,1,abc,12"_s, {u"Pre Text"_s, {}, u"Square"_s, {}, {}}, -1, true},
        {"post text", u"10,1,abc,12"_s, {u"Post Text"_s, {}, u"Square"_s, {}, {}}, -1, true},
        {"custom surface", u"11,0, 2500 ,x"_s, {u"Custom Surface"_s, {}, u"None"_s, u"2500"_s, {}}, -1, true},
        {"grid", u"12,1,-17,400,g,t"_s, {u"Grid"_s, u"English"_s, u"Square"_s, u"400"_s, {}}, -1, true},
        {"a type that is no number reads as Title", u"x,1,0"_s, {u"Title"_s, u"- - -"_s, u"Square"_s, {}, {}}, -1,
         true},
    };
    for (const AdvancedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const QList<SectionRow> rows = AdvancedSectionRows(c.record);
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].columns, c.columns);
        EXPECT_EQ(rows[0].greenColumn, c.greenColumn);
        EXPECT_EQ(rows[0].ticked, c.ticked);
        // The expected colour is read from the table, so a changed table entry does not break this
        // test. The index must lie inside the table: a negative type would turn into a huge
        // size_t.
        EXPECT_EQ(rows[0].colour, quint32(sectionTypes[size_t(rows[0].type)].colour));
    }
}

// Types 0 to 12 have rows; 13, -1 and a switched-off 14 are dropped. Row 1 of this result is the
// fourth record, so row and record numbers part ways once a record is dropped. The normal list
// differs: there an unknown kind keeps its row.
TEST_F(LayoutRows, AdvancedTypesOutsideTheTableGiveNoRow) {
    const QList<SectionRow> rows = AdvancedSectionRows(u"1:13,1:-1,0:*14:12,1,0,0,,:2"_s);
    QList<qint32> types;
    for (const SectionRow& row : rows) types << row.type;
    EXPECT_EQ(types, (QList<qint32>{1, 12, 2}));
    EXPECT_TRUE(AdvancedSectionRows(u" "_s).isEmpty());
}

// A normal list starts with a border digit joined to its first record, so "1S,-17:B:S,12" counts 3
// sections and " 1 " counts none, shown as dashes. An advanced list has no such digit: its "1" is
// one whole record and counts 1.
TEST_F(LayoutRows, LayoutsRowsByModeOrientationAndHiding) {
    struct Case {
        const char* what;
        // Filled by position: id, name, orientation, sections, and after one more field the mode.
        // Several members take plain numbers, so reordering ProfileRecord could still compile and
        // give these cases another meaning.
        ProfileRecord profile;
        QStringList firstFour;
        // Mode 0 is blue and modes 1 and 2 are green, even though mode 2 has no name to show. The
        // hidden normal layout is red, so hiding wins over the blue of its mode.
        quint32 colour, darkColour;
    } cases[] = {
        {"normal", {20, u"KS2"_s, 0, u"1S,-17:B:S,12"_s, {}, 0, 0, {}}, {u"KS2"_s, u"3"_s, u"Normal"_s, u"Portrait"_s},
         kBlue, kDarkBlue},
        {"advanced landscape", {21, u"Wide"_s, 1, u"1:2"_s, {}, 1, 0, {}},
         {u"Wide"_s, u"2"_s, u"Advanced"_s, u"Landscape"_s}, kGreen, kDarkGreen},
        {"advanced 2, orientation 5", {22, u"Odd"_s, 5, u"1"_s, {}, 2, 0, {}},
         {u"Odd"_s, u"1"_s, u"- - -"_s, u"- - -"_s}, kGreen, kDarkGreen},
        {"hidden normal with only its border digit", {23, u"!Old"_s, 0, u" 1 "_s, {}, 0, 0, {}},
         {u"Old"_s, u"- - -"_s, u"Normal"_s, u"Portrait"_s}, kRed, kDarkRed},
        {"advanced and empty", {24, u"Blank"_s, 0, u""_s, {}, 1, 0, {}},
         {u"Blank"_s, u"- - -"_s, u"Advanced"_s, u"Portrait"_s}, kGreen, kDarkGreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PlainRow row = LayoutsListRow(c.profile, false);
        // The text of the last two columns is not compared; the size check below covers just their
        // presence.
        EXPECT_EQ(row.columns.mid(0, 4), c.firstFour);
        EXPECT_EQ(row.columns.size(), 6);
        EXPECT_EQ(row.data, c.profile.id);
        EXPECT_EQ(row.colour, c.colour);
        EXPECT_EQ(LayoutsListRow(c.profile, true).colour, c.darkColour);
    }
}

TEST_F(LayoutRows, SubjectsRowsAndWhichAreListed) {
    // The leading "!" hides the subject and the part before ">" is its parent. Neither appears in
    // the list, so the first column expected is plain "French".
    SubjectRecord french = Subject(16, u"!Languages>French"_s, u"Languages"_s);
    french.language = u"French"_s;
    french.country = u"France"_s;
    struct Case {
        SubjectRecord subject;
        QStringList columns;
        quint32 colour;
        // The two results of SubjectListed, with its flag false and then true. The flag brings
        // back the hidden French but not Grid Reading. Grid club is listed both times, so a name
        // that starts with "Grid" is not enough to keep a subject out.
        bool listed, listedUnhidden;
    } cases[] = {
        {Subject(-17, u"English"_s, u"English"_s), {u"English"_s, u"English"_s, u"- - -"_s, u"- - -"_s}, kBlue, true,
         true},
        {Subject(13, u"Forest School>Den Building"_s, u"Outdoor"_s),
         {u"Den Building"_s, u"Outdoor"_s, u"- - -"_s, u"- - -"_s}, kGreen, true, true},
        {french, {u"French"_s, u"Languages"_s, u"French"_s, u"France"_s}, kRed, false, true},
        {Subject(-90, u"Grid Reading"_s), {u"Grid Reading"_s, {}, u"- - -"_s, u"- - -"_s}, kBlue, false, false},
        {Subject(30, u"Grid club"_s), {u"Grid club"_s, {}, u"- - -"_s, u"- - -"_s}, kGreen, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subject.name.toStdString());
        const PlainRow row = SubjectsListRow(c.subject, false);
        EXPECT_EQ(row.columns, c.columns);
        EXPECT_EQ(row.colour, c.colour);
        EXPECT_EQ(row.data, c.subject.id);
        EXPECT_EQ(SubjectListed(c.subject, false), c.listed);
        EXPECT_EQ(SubjectListed(c.subject, true), c.listedUnhidden);
    }
}

// The third member of a link picks the colour: 0 blue, 1 green, 2 red. Columns are compared as
// whole lists, so a link without a partner must give one column and not a second, empty one.
TEST_F(LayoutRows, BankLinksByState) {
    const struct {
        SubjectBankLink link;
        QStringList columns;
        quint32 colour, darkColour;
    } cases[] = {
        {{u"Science"_s, {}, 0}, {u"Science"_s}, kBlue, kDarkBlue},
        {{u"Maths"_s, u"Numeracy"_s, 1}, {u"Maths"_s, u"Numeracy"_s}, kGreen, kDarkGreen},
        {{u"Outdoor"_s, {}, 2}, {u"Outdoor"_s}, kRed, kDarkRed},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BankLinkRow(c.link, false).columns, c.columns);
        EXPECT_EQ(BankLinkRow(c.link, false).colour, c.colour);
        EXPECT_EQ(BankLinkRow(c.link, true).colour, c.darkColour);
    }
}

}  // namespace
}  // namespace qm
