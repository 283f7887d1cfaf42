// The pupil wizard's rows without its window: pasted names, names
// capitalised, dates, pronouns, year groups, forms matched, a CSV export and
// school data transfer files of a made-up school, and what Ok reads back.

#include "model/pupil_import.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringConverter>
#include <QStringEncoder>
#include <QStringList>

#include <string>
#include <vector>

#include "core/csv_import.h"
#include "core/sinks.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "support/test_paths.h"
#include "support/text_printers.h"

using namespace Qt::StringLiterals;

namespace qm {
namespace {

// Checks the three roads by which pupils enter a school's records, pasted names or a names file, a
// CSV export and a data transfer file, and what becomes of their rows. Each road ends in ImportRow
// values, which RowCells flattens to strings so that whole rows can be compared; "- - -" in a cell
// means no value. Rows are then checked for twins, and Ok turns cells into an ImportedStudent,
// which may be matched by UPN, filled from the stored pupil and given its known-as name, in that
// order. The parsers read forms, pupils and first names from globals, which the fixture fills and
// clears.
QString HeadlineEsc() { return QString(QChar(kHeadlineSeparator)); }

// The order matters to the tests: mid(1, 3) picks forename, known-as name and surname, and
// ReadImportedStudent takes its cells in this same order.
QStringList RowCells(const ImportRow& r) { return {r.upn, r.forename, r.knownas, r.surname, r.dob, r.pronoun, r.form, r.email}; }

std::vector<QStringList> AllRowCells(const std::vector<ImportRow>& rows) {
    std::vector<QStringList> cells;
    for (const ImportRow& r : rows) cells.push_back(RowCells(r));
    return cells;
}

FormRecord WizardForm(qint32 id, const QString& name, qint32 year = 0, const QString& matched = QString()) {
    FormRecord form;
    form.id = id;
    form.name = name;
    form.year = year;
    form.matched = matched;
    return form;
}

// EXPECT is used because ASSERT cannot stand in a function that returns a value. If the file does
// not open, the caller gets empty bytes and its own checks fail too.
QByteArray ImportFixture(const char* name) {
    QFile file(qm_test::DataPath(u"/fixtures/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

class PupilImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The keys are lower case, yet "John" and "ANN" are found below, so the lookup ignores
        // case. 1 leads to Male or He, 2 to Female or She.
        startupResources.firstNameGenders = {{u"john"_s, 1}, {u"tom"_s, 1}, {u"ann"_s, 2}};
    }
    void TearDown() override {
        // Both globals outlive the test, so what is left in them would change the pronouns, forms
        // and twins of the tests that follow.
        startupResources.firstNameGenders.clear();
        schoolRecords.reset();
    }
    // The forms the CSV cases match against, in list order.
    static void UseCsvForms() {
        // The four forms cover one way of matching each: a name starting with "!" is hidden, "Year
        // 5B" matches by name, Oak through its list of matched entries, and "Smith (5)" by name
        // and year together.
        schoolRecords.formList = {WizardForm(1, u"!Old 5B"_s), WizardForm(2, u"Year 5B"_s, 5), WizardForm(3, u"Oak"_s, 5, u"5, Y5"_s),
                                  WizardForm(4, u"Smith (5)"_s, 5)};
    }
    // One form to a year group, so a guess from the year alone has a single answer.
    static void UseCtfForms() { schoolRecords.formList = {WizardForm(1, u"3 Oak"_s, 3), WizardForm(2, u"5B"_s, 5)}; }
};

TEST_F(PupilImportTest, PastedNamesInBothOrdersAndAloneBecomeRows) {
    // A comma puts the surname first. Without one the last word is the surname, so "Mary Ann
    // Jones" splits into Mary Ann and Jones, and a single word is a forename. Blank lines give no
    // row, and the form passed in goes to each row.
    const auto rows = ParsePastedStudents(u"Smith, John\nMary Ann Jones\r\n\r\nCher"_s, u"5B"_s);
    const std::vector<QStringList> expected = {
        {u"- - -"_s, u"John"_s, u"John"_s, u"Smith"_s, u"- - -"_s, u"Male"_s, u"5B"_s, QString()},
        {u"- - -"_s, u"Mary Ann"_s, u"Mary Ann"_s, u"Jones"_s, u"- - -"_s, u"- - -"_s, u"5B"_s, QString()},
        {u"- - -"_s, u"Cher"_s, u"Cher"_s, QString(), u"- - -"_s, u"- - -"_s, u"5B"_s, QString()},
    };
    EXPECT_EQ(AllRowCells(rows), expected);
}

// Pasted names are capitalised as the CSV's and the transfer file's are.
TEST_F(PupilImportTest, PastedNamesTakeNoBreakSpacesAsSpacesAndAreCapitalised) {
    // A lone CR ends a line here, and a no-break space separates words as a blank does. What
    // follows a second comma is dropped, so "extra" appears nowhere.
    const auto rows = ParsePastedStudents(u"  ann\u00A0okafor  \rOKAFOR ,  ann , extra"_s, u"- - -"_s);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(RowCells(rows[0]).mid(1, 3), (QStringList{u"Ann"_s, u"Ann"_s, u"Okafor"_s}));
    EXPECT_EQ(rows[0].pronoun, u"Female"_s);
    EXPECT_EQ(RowCells(rows[1]).mid(1, 3), (QStringList{u"Ann"_s, u"Ann"_s, u"Okafor"_s}));
    EXPECT_TRUE(ParsePastedStudents(u"\r\n \u00A0\n"_s, QString()).empty());
}

// Pasted names lose their control characters (counted) and are stored with
// accents composed; a tab between two cells is a blank.
TEST_F(PupilImportTest, PastedNamesLeaveOutControlCharactersAndComposeAccents) {
    // Starts at -1 so that a call which leaves the count untouched is noticed.
    int changed = -1;
    // The _s literal carries its own length, so the NUL before "Tom" reaches the parser instead of
    // ending the text.
    const auto rows = ParsePastedStudents(u"Ann\u0001 Lee\r\nZoe\u0308\tBronte\u0308\n\u0000Tom\u007F, Day\u009B\n"_s, u"3P"_s, &changed);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(RowCells(rows[0]).mid(1, 3), (QStringList{u"Ann"_s, u"Ann"_s, u"Lee"_s}));
    EXPECT_EQ(RowCells(rows[1]).mid(1, 3), (QStringList{u"Zo\u00EB"_s, u"Zo\u00EB"_s, u"Bront\u00EB"_s}));
    EXPECT_EQ(RowCells(rows[2]).mid(1, 3), (QStringList{u"Day"_s, u"Day"_s, u"Tom"_s}));
    // Names are counted, not characters: four control characters go, but from two lines, which
    // gives 2. Composing the accents of the second line and reading its tab as a blank do not
    // count as a change.
    EXPECT_EQ(changed, 2);
}

// Every road's rows store a name with its accents composed and no blanks around.
TEST_F(PupilImportTest, ImportedNamesAreStoredComposed) {
    CsvTable csv = ReadCsvTable(u"UPN,Forename,Surname\nA1, Zoe\u0308 ,bronte\u0308 \n"_s);
    const ImportBatch batch = BuildCsvRows(csv);
    ASSERT_EQ(batch.rows.size(), 1u);
    EXPECT_EQ(RowCells(batch.rows[0]).mid(1, 3), (QStringList{u"Zo\u00EB"_s, u"Zo\u00EB"_s, u"Bront\u00EB"_s}));
    // CC 88 is the UTF-8 form of the combining diaeresis U+0308, so the same decomposed name
    // arrives here as bytes.
    const CtfOutcome ctf = ReadCtfRows(QByteArray("<CTfile><CTFpupilData><Pupil><Forename> Zoe\xCC\x88</Forename>"
                                                  "<Surname>Bronte\xCC\x88 </Surname></Pupil></CTFpupilData></CTfile>"));
    ASSERT_EQ(ctf.batch.rows.size(), 1u);
    EXPECT_EQ(RowCells(ctf.batch.rows[0]).mid(1, 3), (QStringList{u"Zo\u00EB"_s, u"Zo\u00EB"_s, u"Bront\u00EB"_s}));
    // Reading cells trims and composes but does not capitalise: " smyth " comes back as "smyth".
    // The forename is decomposed and the known-as name composed, and still they count as equal.
    const ImportedStudent typed = ReadImportedStudent({u"- - -"_s, u"Zoe\u0308"_s, u"Zo\u00EB"_s, u" smyth "_s});
    EXPECT_EQ(typed.forename, u"Zo\u00EB"_s);
    EXPECT_EQ(typed.surname, u"smyth"_s);
    EXPECT_FALSE(typed.knownAsStored) << "the known-as name is the forename, composed or not";
}

// A pupil of the school whose names carry accents, with a UPN and a birth date.
StudentRecord ZoeOfTheSchool() {
    StudentRecord zoe;
    zoe.forename = u"Zo\u00EB"_s;
    zoe.surname = u"Bront\u00EB"_s;
    zoe.upn = u"A1"_s;
    // Made by the parser the rows go through, so both sides of a comparison hold the same value
    // for the same day.
    zoe.dob = ParseImportDate(u"01/09/2016");
    return zoe;
}

// Rows that name a pupil of the school or a row before them: one name key
// (case, blanks, composed accents) and the date of birth where both have
// one; the UPN of the pupil matched makes a row that pupil's update.
TEST_F(PupilImportTest, TwinsAreFoundByOneNameKeyWhateverTheRoad) {
    const StudentRecord zoe = ZoeOfTheSchool();
    StudentRecord aoife;
    aoife.forename = u"Aoife"_s;
    aoife.surname = u"Kelly"_s;
    schoolRecords.studentList = {zoe, aoife};
    // Only the UPN, the names and the date are varied; the other cells stay empty because these
    // cases do not turn on them.
    const auto row = [](const char16_t* upn, const char16_t* forename, const char16_t* surname, const char16_t* dob) {
        return ImportRow{QString::fromUtf16(upn), QString::fromUtf16(forename), QString(), QString::fromUtf16(surname),
                         QString::fromUtf16(dob), QString(), QString(), QString()};
    };
    // The order is part of the test, as the last row is a twin only because "Mary smyth" came
    // before it. UPN B7 belongs to nobody in the school, so that row is judged by its name and
    // date and is a twin, while "a1" matches A1 in any case and is an update.
    const struct {
        ImportRow row;
        bool twin;
    } cases[] = {
        {row(u"a1", u"Zo\u00EB", u"Bront\u00EB", u"01/09/2016"), false},  // the same pupil by UPN
        {row(u"", u"Zo\u00EB", u"Bront\u00EB", u"02/09/2016"), false},    // born another day
        {row(u"- - -", u"ZO\u00CB", u"BRONT\u00CB", u"- - -"), true},
        {row(u"", u"Zoe\u0308", u"Bronte\u0308", u"01/09/2016"), true},
        {row(u"B7", u" Zo\u00EB ", u" Bront\u00EB ", u"01/09/2016"), true},
        {row(u"", u"AOIFE", u"KELLY", u"- - -"), true},
        {row(u"", u"Mary", u"smyth ", u"- - -"), false},
        {row(u"", u"mary", u"Smyth", u"- - -"), true},  // the row before it
    };
    // A single checker sees all the rows, because Check also remembers the row it was given.
    ImportTwins twins;
    for (const auto& c : cases) EXPECT_EQ(twins.Check(c.row), c.twin) << c.row.forename.toStdString();
    EXPECT_EQ(twins.Count(), 5);
    // Names are listed as surname, forename in the spelling of the row, trimmed but neither
    // recased nor composed, with a CR between two entries.
    EXPECT_EQ(twins.Listed(), u"BRONT\u00CB, ZO\u00CB\rBronte\u0308, Zoe\u0308\rBront\u00EB, Zo\u00EB\rKELLY, AOIFE\rSmyth, mary"_s);
}

// The wizard's check over a whole list, from a hash of each row's name,
// finds what ImportTwins finds row by row, wherever the noted rows end:
// names in every spelling, dates of birth and UPNs mixed, the school first.
TEST_F(PupilImportTest, TwinsFoundOverAListAreThoseFoundRowByRow) {
    const StudentRecord zoe = ZoeOfTheSchool();
    schoolRecords.studentList = {zoe};
    const QString names[][2] = {{u"Zo\u00EB"_s, u"Bront\u00EB"_s}, {u"ZOE\u0308"_s, u"bronte\u0308 "_s},
                                {u"Aoife"_s, u"Kelly"_s},          {u"AOIFE"_s, u"KELLY"_s},
                                {u"Tom"_s, u"- - -"_s},            {u"Tom"_s, QString()},
                                {u"Ann"_s, u"Lee"_s}};
    const QString dobs[] = {u"- - -"_s, u"01/09/2016"_s, u"02/09/2016"_s};
    const QString upns[] = {QString(), u"- - -"_s, u"a1"_s, u"B7"_s};
    std::vector<ImportRow> rows;
    quint32 seed = 7;
    // A fixed seed gives the same 300 rows on each run. The unsigned product wraps at 32 bits, and
    // dividing by 65536 uses the upper half, since the low bits of such a generator repeat
    // quickly. From seed 7 the first state is 3429651764, the upper half 52332, and modulo 7 that
    // is 0: the first name in the list.
    const auto next = [&seed](quint32 n) { return (seed = seed * 1103515245u + 12345u) / 65536u % n; };
    for (int i = 0; i < 300; ++i) {
        const auto& name = names[next(7)];
        // Braces evaluate their elements from left to right, so the UPN is drawn before the date
        // with any compiler. As function arguments the two draws could change places.
        rows.push_back({upns[next(4)], name[0], QString(), name[1], dobs[next(3)], QString(), QString(), QString()});
    }
    // The first rows up to this index are only noted and the rest are checked. 0 notes none, 300
    // leaves nothing to check, and 1 and 299 sit next to those ends.
    for (const int first : {0, 1, 41, 299, 300}) {
        SCOPED_TRACE(first);
        ImportTwins oneByOne;
        std::vector<int> expected;
        for (int i = 0; i < int(rows.size()); ++i) {
            // Note remembers a row without judging it, so a twin among the noted rows is not
            // reported, but a later row can still be a twin of one.
            if (i < first) oneByOne.Note(rows[size_t(i)]);
            else if (oneByOne.Check(rows[size_t(i)])) expected.push_back(i);
        }
        const FoundTwins found = FindImportTwins(int(rows.size()), first, [&rows](int i) { return rows[size_t(i)]; });
        EXPECT_EQ(found.rows, expected);
        EXPECT_EQ(found.listed, oneByOne.Listed());
        // Starting at 299 or 300 leaves one row or none, too few for this check. For the other
        // starts it makes sure that the two lists compared above are not both nearly empty.
        if (first < 250) {
            EXPECT_GT(expected.size(), 20u) << "enough twins to list some and count the rest";
        }
    }
    // Same forename, different surname, no date and no UPN: the surname alone has to keep these
    // two apart.
    const FoundTwins none = FindImportTwins(2, 0, [](int i) {
        return ImportRow{QString(), u"Ann"_s, QString(), i == 0 ? u"Lee"_s : u"Leigh"_s, QString(), QString(), QString(), QString()};
    });
    EXPECT_TRUE(none.rows.empty());
    EXPECT_EQ(none.listed, QString());
}

// A names file read a piece at a time gives the rows its whole text gives,
// lines cut by the pieces included: UTF-8, UTF-16 with lone CRs and
// control characters, one byte a character, and a line longer than a piece.
TEST_F(PupilImportTest, ANamesFileReadInPiecesGivesTheRowsOfItsWholeText) {
    QString lines;
    // arg replaces both %1 at once, so forename and surname carry the same number and a line
    // joined wrongly at a cut shows in the cells. The text comes to 153,780 characters.
    for (int i = 0; i < 6000; ++i) lines += u"Forename%1 Surname%1\r\n"_s.arg(i);
    QString crs;
    for (int i = 0; i < 4000; ++i) crs += (i % 97 == 0 ? u"Surname%1,\tZo\u00EB\u0001%1\r"_s : u"Zo\u00EB%1 O\u2019Brien\r"_s).arg(i);
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringEncoder::Flag::WriteBom);
    const QByteArray crsBytes = utf16.encode(crs);
    // In the third case the byte E9, which is not UTF-8 where it stands, comes after 20,000 bytes
    // that read the same in either encoding. A choice made from the start of the file alone could
    // not see it.
    const struct {
        const char* what;
        QByteArray bytes;
        int rows;
    } cases[] = {
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + lines.toUtf8(), 6000},
        {"UTF-16 with lone CRs", crsBytes, 4000},
        {"one byte a character", QByteArray(20000, 'x') + "\xE9 Lee\n\nAnn Lee", 2},
        {"a line longer than a piece", "Surname, " + QByteArray(70000, 'a') + "\nAnn Lee", 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<ImportRow> whole;
        const int wholeChanged =
            ReadPastedStudents(DecodeImportText(c.bytes), u"3P"_s, [&whole](const ImportRow& row) { whole.push_back(row); });
        std::vector<ImportRow> pieces;
        const int piecesChanged =
            ReadNamesFile(c.bytes, u"3P"_s, [&pieces](const ImportRow& row) { pieces.push_back(row); });
        // Compared with a fixed number as well, since two readers that both lost rows would still
        // agree with each other.
        EXPECT_EQ(int(pieces.size()), c.rows);
        EXPECT_EQ(AllRowCells(pieces), AllRowCells(whole));
        EXPECT_EQ(piecesChanged, wholeChanged);
    }
}

TEST_F(PupilImportTest, CapitalisedNames) {
    // surnameRules turns on the capital after Mc: "mcdonald" becomes McDonald with it and Mcdonald
    // without. Runs of blanks or hyphens shrink to one, a blank after an apostrophe goes, and "mc"
    // with nothing after it stays Mc.
    const struct {
        const char16_t* name;
        bool surnameRules;
        const char16_t* expected;
    } cases[] = {
        {u"MCDONALD", true, u"McDonald"},
        {u"mcdonald", false, u"Mcdonald"},
        {u"o'neil-smith", true, u"O'Neil-Smith"},
        {u"van der berg", true, u"Van Der Berg"},
        {u"anne--marie", false, u"Anne-Marie"},
        {u"jo  ann", false, u"Jo Ann"},
        {u"  ", true, u""},
        {u"", false, u""},
        {u"  mc  ", true, u"Mc"},
        {u"d' arcy", true, u"D'Arcy"},
        {u"ZO\u00CB", false, u"Zo\u00EB"},
        // Curly apostrophes as word processors type them.
        {u"O\u2019BRIEN", true, u"O\u2019Brien"},
        {u"d\u2018arcy", true, u"D\u2018Arcy"},
        {u"o\u02BCneil", true, u"O\u02BCNeil"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CapitaliseName(QStringView(c.name), c.surnameRules), QStringView(c.expected))
            << QString::fromUtf16(c.name).toStdString();
}

TEST_F(PupilImportTest, DatesOfBirthAsExportsWriteThem) {
    // Numbers are read day first unless the year leads, so 4/3 is 4 March and 4/13/2012 is no
    // date; day and month are not swapped to rescue it. A two-digit year up to 60 falls in this
    // century in these cases and 61 in the last: 60 gives 2060, 61 gives 1961. A date without a
    // year is none.
    const struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"2012-03-04", u"04/03/2012"}, {u"04/03/2012", u"04/03/2012"}, {u"4.3.12", u"04/03/2012"},
        {u"4 Mar 2012", u"04/03/2012"}, {u"4-Mar-2012", u"04/03/2012"}, {u"4 march 2012", u"04/03/2012"},
        {u"4/3/61", u"04/03/1961"},     {u"4/3/60", u"04/03/2060"},     {u"29/02/2016", u"29/02/2016"},
        // No calendar day: no date rather than one the row would invent.
        {u"31/02/2012", u"- - -"},      {u"29/02/2015", u"- - -"},      {u"4/13/2012", u"- - -"},
        {u"2012-02-30", u"- - -"},      {u"", u"- - -"},                {u"soon", u"- - -"},
        {u"4/3", u"- - -"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportDateText(QStringView(c.text)), QStringView(c.expected)) << QString::fromUtf16(c.text).toStdString();
    // The number form says "no date" with -1, where the text form says "- - -".
    EXPECT_EQ(ParseImportDate(u"31/02/2012"), -1);
}

TEST_F(PupilImportTest, PronounsFromTheGenderTextElseTheForename) {
    // A gender text that is understood beats the forename, so "Boy" with Ann gives He. One that is
    // not, such as "X", falls back to the forename, and John gives He. With neither known there is
    // no pronoun.
    const struct {
        const char16_t* text;
        const char16_t* forename;
        const char16_t* expected;
    } cases[] = {
        {u"Boy", u"Ann", u"He"},   {u"Male", u"", u"He"},      {u"h", u"", u"He"},
        {u"Girl", u"Tom", u"She"}, {u"F", u"", u"She"},        {u"she/her", u"", u"She"},
        {u"they", u"Tom", u"They"}, {u"T", u"", u"They"},
        {u"", u"Tom", u"He"},      {u"", u"ANN", u"She"},      {u"X", u"John", u"He"},
        {u"", u"Cher", u"- - -"},  {u"unknown", u"", u"- - -"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportPronounWord(QStringView(c.text), QStringView(c.forename)), QStringView(c.expected))
            << QString::fromUtf16(c.text).toStdString() << " / " << QString::fromUtf16(c.forename).toStdString();
}

TEST_F(PupilImportTest, YearTexts) {
    // The word for year is dropped with or without a blank, and the early years become letters:
    // Nursery is N, while Reception, F2 and "Year R" all become R. MatchImportForm expects its
    // year in this short form.
    const struct {
        const char16_t* text;
        const char16_t* expected;
    } cases[] = {
        {u"Year 5", u"5"},    {u"YEAR5", u"5"},  {u"Y5", u"5"},       {u"y 6", u"6"},   {u"Nursery", u"N"},
        {u"Reception", u"R"}, {u"F2", u"R"},     {u"Year R", u"R"},   {u"5", u"5"},     {u"", u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ImportYearText(QStringView(c.text)), QStringView(c.expected)) << QString::fromUtf16(c.text).toStdString();
}

TEST_F(PupilImportTest, FormsMatchedByNameThenByTheirMatchedEntries) {
    UseCsvForms();
    // "5B" and "year 5 b" both reach "Year 5B", so case, blanks and the word for year do not
    // count. "Class 5" reaches Oak through the entry 5 in its matched list. "Smith" needs the year
    // column: with 5 it becomes "Smith (5)".
    const struct {
        const char16_t* form;
        const char16_t* year;
        const char16_t* expected;
    } cases[] = {
        {u"5B", u"", u"Year 5B"},
        {u"year 5 b", u"", u"Year 5B"},
        {u"Year 5", u"", u"Oak"},  // an empty form takes the year text as it stands
        {u"Y5", u"", u"Oak"},
        {u"Class 5", u"", u"Oak"},
        {u"Smith", u"5", u"Smith (5)"},
        {u"Old 5B", u"", u"- - -"},  // hidden forms are not matched
        {u"", u"", u"- - -"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MatchImportForm(QStringView(c.form), ImportYearText(QStringView(c.year))), QStringView(c.expected))
            << QString::fromUtf16(c.form).toStdString();
    // A year group that is a letter matches the form named with it in any case.
    schoolRecords.formList.append(WizardForm(5, u"Wren (R)"_s));
    // Reception is shortened to R first, and "Wren" with R then finds "Wren (R)".
    EXPECT_EQ(MatchImportForm(u"Wren", ImportYearText(u"Reception")), u"Wren (R)"_s);
}

// Rows of a CSV text as the wizard builds them.
ImportBatch RowsOfCsv(const QString& text) { return BuildCsvRows(ReadCsvTable(text)); }

TEST_F(PupilImportTest, TheSchoolExportGivesItsRowAndSummary) {
    UseCsvForms();
    // The full road of a CSV file: bytes to text, text to table, table to rows. The table step
    // works on decoded text, so the encoding is settled before any cell is split.
    const ImportBatch batch = BuildCsvRows(ReadCsvTable(DecodeImportText(ImportFixture("pupils_export.csv"))));
    const std::vector<QStringList> expected = {{u"A123"_s, u"Mary-Jane"_s, u"Mary-Jane"_s, u"McDonald"_s, u"04/03/2015"_s,
                                                u"She"_s, u"Year 5B"_s, u"p1@x.org, p2@x.org"_s}};
    EXPECT_EQ(AllRowCells(batch.rows), expected);
    EXPECT_EQ(CsvImportSummary(batch.counts), u"CSV import:"_s + HeadlineEsc() + u"Completed!\r\rAdded 1 [student]."_s);
}

TEST_F(PupilImportTest, AForenameReadsTheSameInEveryEncodingOfTheExport) {
    const QString text = u"Forename,Surname\r\nZo\u00EB,Smith\r\n"_s;
    const auto encoded = [&text](QStringConverter::Encoding encoding, bool mark) {
        QStringEncoder encoder(encoding, mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
        // The encoder returns a lazy result that still refers to it, so it is turned into bytes
        // here, while the local encoder exists.
        return QByteArray(encoder(text));
    };
    // The accent tells the encodings apart: U+00EB is C3 AB in UTF-8 but the single byte EB in
    // Latin-1, where the comma after it makes the sequence invalid as UTF-8. The UTF-16 and UTF-32
    // cases carry a byte order mark.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", encoded(QStringConverter::Utf8, false)},
        {"UTF-8 with mark", encoded(QStringConverter::Utf8, true)},
        {"UTF-16 LE", encoded(QStringConverter::Utf16LE, true)},
        {"UTF-16 BE", encoded(QStringConverter::Utf16BE, true)},
        {"UTF-32 LE", encoded(QStringConverter::Utf32LE, true)},
        {"Latin-1", encoded(QStringConverter::Latin1, false)},
    };
    for (const auto& c : cases) {
        const ImportBatch batch = BuildCsvRows(ReadCsvTable(DecodeImportText(c.bytes)));
        ASSERT_EQ(batch.rows.size(), 1u) << c.what;
        EXPECT_EQ(batch.rows[0].forename, u"Zo\u00EB"_s) << c.what;
    }
}

TEST_F(PupilImportTest, CsvNameColumns) {
    // A full name without a comma is split after its first word here, so "mary van der berg" gives
    // Mary and Van Der Berg, unlike pasted names, where the last word alone is the surname. A
    // legal forename column takes the forename cell and moves the everyday name to known as. Once
    // there is a surname column, "Name" is not split at all.
    const struct {
        const char* what;
        const char16_t* csv;
        QStringList expected;  // forename, known as, surname
    } cases[] = {
        {"a legal forename beside the everyday one", u"Legal Forename,Forename,Surname\nJONATHAN,jon,smith",
         {u"Jonathan"_s, u"Jon"_s, u"Smith"_s}},
        {"the second known-as list prefers the known-as column", u"Legal First Name,First Name,Known As,Last Name\nann,annie,nan,o'neil",
         {u"Ann"_s, u"Nan"_s, u"O'Neil"_s}},
        {"known as beside an ordinary forename", u"Forename,Nickname,Surname\nthomas,tom,baker",
         {u"Thomas"_s, u"Tom"_s, u"Baker"_s}},
        {"a full name with a comma", u"UPN,Full Name\nX1,\"mcdonald, mary jane\"",
         {u"Mary Jane"_s, u"Mary Jane"_s, u"McDonald"_s}},
        {"a full name without a comma", u"UPN,Name\nX1,mary van der berg",
         {u"Mary"_s, u"Mary"_s, u"Van Der Berg"_s}},
        {"a full name column unused beside a surname", u"Surname,Name\nJones,Tom Smith",
         {QString(), QString(), QString()}},
    };
    for (const auto& c : cases) {
        const ImportBatch batch = RowsOfCsv(QString::fromUtf16(c.csv));
        // An empty forename in the table stands for "no row expected", because a row without one
        // is skipped.
        if (c.expected.at(0).isEmpty()) {
            EXPECT_TRUE(batch.rows.empty()) << c.what;  // no forename: skipped
            continue;
        }
        ASSERT_EQ(batch.rows.size(), 1u) << c.what;
        EXPECT_EQ(RowCells(batch.rows[0]).mid(1, 3), c.expected) << c.what;
    }
}

// A school's export with an address or a note in quotes over several lines
// gives one pupil a row, each with all of its cells.
TEST_F(PupilImportTest, AQuotedLineBreakStaysInsideItsRow) {
    UseCsvForms();
    // Five lines of text hold a header and two pupils. The doubled quotes inside the second note
    // are one quote character each and must not end the cell, or Year would shift and the form
    // would be lost.
    const ImportBatch batch = RowsOfCsv(u"UPN,Forename,Surname,Address,Year\r\n"
                                        u"A1,tom,baker,\"2 Mill Lane\r\nOxford\",Year 5\r\n"
                                        u"A2,ann,\"jones\",\"Note:\n\"\"quiet\"\"\",Year 5\r\n"_s);
    ASSERT_EQ(batch.rows.size(), 2u);
    EXPECT_EQ(RowCells(batch.rows[0]).mid(0, 4), (QStringList{u"A1"_s, u"Tom"_s, u"Tom"_s, u"Baker"_s}));
    // The export has no form column, so "Year 5" is matched in its place and finds Oak by its
    // matched entries.
    EXPECT_EQ(batch.rows[0].form, u"Oak"_s);
    EXPECT_EQ(RowCells(batch.rows[1]).mid(0, 4), (QStringList{u"A2"_s, u"Ann"_s, u"Ann"_s, u"Jones"_s}));
    EXPECT_EQ(batch.rows[1].form, u"Oak"_s);
    EXPECT_EQ(batch.counts.added, 2);
}

TEST_F(PupilImportTest, CsvRowsWithoutAForenameAreSkippedAndMissingUpnsCounted) {
    UseCsvForms();
    // The line above the header is passed over, so the header need not come first. The second
    // pupil has a UPN but no forename and is skipped; the other two have no UPN and are kept,
    // which gives 2 added, 1 skipped and 2 missing.
    const ImportBatch batch = RowsOfCsv(
        u"Export of 12/07/2024\nUPN,Forename,Surname,Gender,Year\n,tom,baker,,Year 5\nA2,,nobody,F,5\n,ann,\"jones\",,\n"_s);
    ASSERT_EQ(batch.rows.size(), 2u);
    EXPECT_EQ(batch.rows[0].form, u"Oak"_s);  // no form column: the year text stands in
    // The gender cell is empty, so the pronoun comes from the forename Tom.
    EXPECT_EQ(batch.rows[0].pronoun, u"He"_s);
    EXPECT_EQ(batch.rows[1].dob, u"- - -"_s);
    EXPECT_EQ(batch.counts.added, 2);
    EXPECT_EQ(batch.counts.missingUpn, 2);
    EXPECT_EQ(CsvImportSummary(batch.counts),
              u"CSV import:"_s + HeadlineEsc() +
                  u"Completed!\r\rAdded 2 [student]s.\r\rSkipped 1 row without a forename.\r\rMissing UPN 2 "
                  u"[student]s.\r\r[Student]s have a missing/blank UPN."_s);
    EXPECT_TRUE(RowsOfCsv(u"Pupils\nA1,Tom,Baker\n"_s).rows.empty());  // no header line
}

// ---- school data transfer files

CtfOutcome ReadCtfFixture(const char* name) { return ReadCtfRows(ImportFixture((std::string("ctf/") + name).c_str())); }

TEST_F(PupilImportTest, DataTransferFileGivesItsPupilsAndTheSummary) {
    UseCtfForms();
    const CtfOutcome outcome = ReadCtfFixture("three_pupils.xml");
    ASSERT_EQ(outcome.read, CtfRead::Read) << outcome.error.toStdString();
    // Two rows from three pupils, the one without a forename being left out. A missing UPN is an
    // empty cell on this road, not the "- - -" that pasted rows get.
    const std::vector<QStringList> expected = {
        // Capitalised as the CSV's names are.
        {u"L123456789012"_s, u"Tom"_s, u"Tom"_s, u"Baker"_s, u"01/09/2016"_s, u"He"_s, u"3 Oak"_s, QString()},
        {QString(), u"Ann"_s, u"Ann"_s, u"Okafor"_s, u"12/05/2014"_s, u"She"_s, u"5B"_s, QString()},
    };
    EXPECT_EQ(AllRowCells(outcome.batch.rows), expected);
    // The wording follows the counts: one missing UPN gives "[Student] has", where the CSV case
    // above with two gives "[Student]s have". The closing warning appears because a form was
    // guessed from the year group.
    EXPECT_EQ(CtfImportSummary(outcome.batch.counts),
              u"CTF import:"_s + HeadlineEsc() +
                  u"Completed!\r\rAdded 2 [student]s.\r\rSkipped 1 [student] without a forename.\r\rMissing UPN 1 "
                  u"[student].\r\r[Student] has a missing/blank UPN.\r\rIMPORTANT: The 'RegGroup' ([form]) was not included in the import data, the [form] was 'guessed' "
                  u"based upon the school [form] settings.  You should check that the imported [form] for each "
                  u"[student] is correct before proceeding."_s);
}

// Rows handed on as they are read are the rows the batch would keep, each
// with the counts up to it, and the batch keeps none of them.
TEST_F(PupilImportTest, DataTransferRowsHandedOnAreThoseTheBatchKeeps) {
    UseCtfForms();
    for (const char* name : {"three_pupils.xml", "mixed_case.xml", "broken.xml"}) {
        SCOPED_TRACE(name);
        const QByteArray bytes = ImportFixture((std::string("ctf/") + name).c_str());
        const CtfOutcome kept = ReadCtfRows(bytes);
        std::vector<ImportRow> handed;
        std::vector<int> added;
        // With a callback each row goes to the caller, and the outcome brings back only the result
        // and the counts.
        const CtfOutcome streamed = ReadCtfRows(bytes, [&](const ImportRow& row, const ImportCounts& counts) {
            handed.push_back(row);
            added.push_back(counts.added);
        });
        EXPECT_EQ(streamed.read, kept.read);
        EXPECT_TRUE(streamed.batch.rows.empty());
        // A file with an error keeps no rows in its batch, so there is nothing to hold the handed
        // rows against; for broken.xml only the result is compared.
        if (kept.read != CtfRead::Read) continue;
        EXPECT_FALSE(handed.empty());
        EXPECT_EQ(AllRowCells(handed), AllRowCells(kept.batch.rows));
        // The counts already include the row they come with: the first row sees 1, not 0.
        for (size_t i = 0; i < added.size(); ++i) EXPECT_EQ(added[i], int(i) + 1);
        EXPECT_EQ(CtfImportSummary(streamed.batch.counts), CtfImportSummary(kept.batch.counts));
    }
}

TEST_F(PupilImportTest, DataTransferElementNamesInAnyCaseAndLaterValuesWin) {
    UseCtfForms();
    const CtfOutcome outcome = ReadCtfFixture("mixed_case.xml");
    ASSERT_EQ(outcome.read, CtfRead::Read) << outcome.error.toStdString();
    const std::vector<QStringList> expected = {{u"L555"_s, u"Zakir"_s, u"Zac"_s, u"Patel"_s, u"- - -"_s, u"They"_s,
                                                u"3 Oak"_s, u"home@patel.example.org"_s}};
    EXPECT_EQ(AllRowCells(outcome.batch.rows), expected);
    // The row has a form although no guess is counted, so the form was taken from the file's own
    // value.
    EXPECT_EQ(outcome.batch.counts.guessedForms, 0);
}

TEST_F(PupilImportTest, DataTransferFilesThatAddNothing) {
    UseCtfForms();
    const struct {
        const char* file;
        CtfRead read;
        const char16_t* error;
        qint64 line;
    } cases[] = {
        {"no_pupil_data.xml", CtfRead::Read, u"", 0},
        {"wrong_root.xml", CtfRead::NotCtfFile, u"", 0},
        {"broken.xml", CtfRead::Error, u"mismatched tag", 4},
        // Refused at the first declaration, before anything is expanded or fetched.
        {"entity_expansion.xml", CtfRead::Error, u"Entity declarations are not allowed.", 3},
        {"external_entity.xml", CtfRead::Error, u"Entity declarations are not allowed.", 3},
    };
    for (const auto& c : cases) {
        const CtfOutcome outcome = ReadCtfFixture(c.file);
        EXPECT_EQ(outcome.read, c.read) << c.file;
        EXPECT_EQ(outcome.error, QStringView(c.error)) << c.file;
        EXPECT_EQ(outcome.line, c.line) << c.file;
        EXPECT_TRUE(outcome.batch.rows.empty()) << c.file;
        EXPECT_EQ(outcome.batch.counts.added, 0) << c.file;
    }
    const CtfOutcome broken = ReadCtfFixture("broken.xml");
    EXPECT_EQ(CtfErrorMessage(broken).toStdString(), (u"Error in CTF file."_s + HeadlineEsc() + u"mismatched tag\r\rLine 4, position 27."_s).toStdString());
    EXPECT_EQ(CtfImportSummary(ReadCtfFixture("no_pupil_data.xml").batch.counts),
              u"CTF import:"_s + HeadlineEsc() + u"Completed!\r\rAdded 0 [student]s."_s);
}

TEST_F(PupilImportTest, DataTransferYearGroupsGuessOnlyTheirOwnForms) {
    // Nursery years are stored below zero: N1 is -2, N2 is -1, and Reception is 0. That makes 0 a
    // real year with a form of its own, so a year text that cannot be read must not turn into 0,
    // or "X" and an empty year would land in Robins.
    schoolRecords.formList = {WizardForm(1, u"Ducklings"_s, -2), WizardForm(2, u"Owlets"_s, -1), WizardForm(3, u"Robins"_s, 0),
                              WizardForm(4, u"3 Oak"_s, 3)};
    const struct {
        const char* year;
        const char16_t* form;
    } cases[] = {
        {"N1", u"Ducklings"}, {"n2", u"Owlets"}, {"R", u"Robins"}, {"3", u"3 Oak"},
        // Outside the curriculum's years, or no year at all: no form is guessed.
        {"X", u"- - -"}, {"Y", u"- - -"}, {"", u"- - -"}, {"12", u"- - -"},
    };
    for (const auto& c : cases) {
        const QByteArray xml = QByteArray("<CTfile><CTFpupilData><Pupil><Forename>Ann</Forename><BasicDetails>"
                                          "<NCyearActual>") + c.year + "</NCyearActual></BasicDetails></Pupil></CTFpupilData></CTfile>";
        const CtfOutcome outcome = ReadCtfRows(xml);
        ASSERT_EQ(outcome.batch.rows.size(), 1u) << c.year;
        EXPECT_EQ(outcome.batch.rows[0].form, QStringView(c.form)) << c.year;
        // A pupil without a form is still added, but counted as unplaced.
        EXPECT_EQ(outcome.batch.counts.unplaced, QStringView(c.form) == u"- - -" ? 1 : 0) << c.year;
    }
}

// A tag of a million attributes would cost expat many times the file: a
// tag longer than 64 KB is refused before it is read, with where it starts.
TEST_F(PupilImportTest, ADataTransferFileWithAnOverlongTagIsRefused) {
    QByteArray xml = "<CTfile>\n<CTFpupilData>\n  <Pupil";
    // The attributes are numbered because XML forbids the same name twice in a tag, which would be
    // a different error. The loop stops at 71,680 bytes, past the limit of 65,536.
    for (int i = 0; xml.size() < 70 * 1024; ++i) xml += " a" + QByteArray::number(i) + "=\"1\"";
    xml += "><Forename>Ann</Forename></Pupil></CTFpupilData></CTfile>";
    const CtfOutcome outcome = ReadCtfRows(xml);
    EXPECT_EQ(outcome.read, CtfRead::Error);
    EXPECT_EQ(outcome.error, u"A tag is longer than 65536 bytes."_s);
    EXPECT_EQ(outcome.line, 3);
    EXPECT_EQ(outcome.position, 3);
    EXPECT_TRUE(outcome.batch.rows.empty());
    // The same pupil with a tag of ordinary length is read.
    const CtfOutcome plain = ReadCtfRows("<CTfile><CTFpupilData><Pupil a=\"1\"><Forename>Ann</Forename></Pupil>"
                                         "</CTFpupilData></CTfile>");
    ASSERT_EQ(plain.read, CtfRead::Read);
    EXPECT_EQ(plain.batch.rows.size(), 1u);
}

TEST_F(PupilImportTest, AnOutsideDtdIsNeverLoaded) {
    UseCtfForms();
    const CtfOutcome outcome = ReadCtfFixture("outside_dtd.xml");
    // Naming an outside DTD is no error in itself, unlike declaring an entity: the file is read
    // and its pupil arrives.
    ASSERT_EQ(outcome.read, CtfRead::Read) << outcome.error.toStdString();
    ASSERT_EQ(outcome.batch.rows.size(), 1u);
    EXPECT_EQ(outcome.batch.rows[0].forename, u"Ann"_s);
}

// ---- what Ok reads back from a row

TEST_F(PupilImportTest, RowValuesAsOkSendsThem) {
    UseCtfForms();
    const ImportedStudent s = ReadImportedStudent(
        {u" l123 "_s, u"Tom"_s, u"- - -"_s, u"Baker"_s, u"01/09/2016"_s, u"Male"_s, u"5b"_s, u"- - -"_s});
    // The UPN is trimmed and put in capitals, so later comparisons start from one spelling.
    EXPECT_EQ(s.upn, u"L123"_s);
    EXPECT_EQ(s.knownas, QString());
    // Midnight UTC on 1 September 2016, in seconds since 1970: 17,045 days of 86,400 seconds.
    EXPECT_EQ(s.dob, 1472688000);
    EXPECT_EQ(s.pronoun, 0);  // "Male" from pasted names is no pronoun
    // "5b" finds the form "5B" in any case and gives its id, not its place in the list, though
    // both forms' ids happen to follow the order here.
    EXPECT_EQ(s.formId, 2);
    EXPECT_EQ(s.email, QString());
    const struct {
        const char16_t* word;
        int pronoun;
    } pronouns[] = {{u"He", 1}, {u"She", 2}, {u"They", 3}, {u"Female", 0}, {u"- - -", 0}};
    // Only six cells are passed: a row may be short, and the cells it lacks are read as empty.
    for (const auto& p : pronouns)
        EXPECT_EQ(ReadImportedStudent({u"X"_s, u"A"_s, u"A"_s, u"B"_s, u"- - -"_s, QString::fromUtf16(p.word)}).pronoun,
                  p.pronoun);
}

TEST_F(PupilImportTest, AMatchedPupilFillsTheEmptyValuesAndKeepsItsOwnKnownAsName) {
    StudentRecord stored;
    stored.id = 40;
    // Lower case with a blank at the end, yet "A123" finds it below, so the stored UPN is evened
    // out for the comparison too.
    stored.upn = u"a123 "_s;
    stored.forename = u"Mary"_s;
    stored.knownas = u"Mary Ann"_s;
    stored.surname = u"Jones"_s;
    stored.dob = 1425427200;
    stored.gender = 1;
    stored.form_id = 7;
    stored.image_id = 12;
    stored.copies = 2;
    stored.email = u"home@jones.example.org"_s;
    schoolRecords.studentList = {stored};
    // All cells but the UPN are empty, so whatever the pupil has after the fill came from the
    // stored record.
    ImportedStudent s = ReadImportedStudent({u"A123"_s, u"- - -"_s, u"- - -"_s, u"- - -"_s, u"- - -"_s, u"- - -"_s,
                                             u"- - -"_s, u"- - -"_s});
    StudentRecord* found = FindStudentByUpn(s.upn);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->id, 40);
    // Filling has to come before settling. Settling takes an empty known-as name from the forename
    // and cuts it to one word; here both are empty until the stored values are in, and a stored
    // known-as name is kept whole.
    FillFromStoredStudent(s, *found);
    SettleKnownAs(s);
    EXPECT_EQ(s.knownas, u"Mary Ann"_s);
    EXPECT_EQ((QStringList{s.forename, s.surname, s.email}),
              (QStringList{u"Mary"_s, u"Jones"_s, u"home@jones.example.org"_s}));
    EXPECT_EQ(s.dob, 1425427200);
    // The record's gender and the pronoun are numbered differently: gender 1 becomes pronoun 2,
    // which is She.
    EXPECT_EQ(s.pronoun, 2);
    EXPECT_EQ(s.formId, 7);
    // The picture and the number of copies have no cell in a row, so the stored pupil is their
    // source.
    EXPECT_EQ(s.imageId, 12);
    EXPECT_EQ(s.copies, 2);
    // A known-as name from the row or the forename is cut to its first word.
    ImportedStudent typed = ReadImportedStudent({u"A9"_s, u"Mary Ann"_s, u"- - -"_s, u"Jones"_s});
    SettleKnownAs(typed);
    EXPECT_EQ(typed.knownas, u"Mary"_s);
    EXPECT_EQ(FindStudentByUpn(u"a9"_s), nullptr);
    // An empty UPN matches nobody, so a row without one is not taken for an update of a stored
    // pupil.
    EXPECT_EQ(FindStudentByUpn(QString()), nullptr);
}

}  // namespace
}  // namespace qm
