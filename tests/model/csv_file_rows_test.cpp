// The three CSV imports read straight from a file's bytes, a row at a time:
// the same rows, counts and refused values as the file read whole, the bad
// values past the shown ones only counted, and a reading its taker ends.

#include <gtest/gtest.h>

#include <QStringList>

#include <vector>

#include "core/csv_import.h"
#include "model/assessment_import_rows.h"
#include "model/attendance_import_rows.h"
#include "model/pupil_import.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "support/text_printers.h"

using namespace Qt::StringLiterals;

namespace qm {
namespace {

// Puts the low byte of each code unit first and writes no byte order mark, so the reader has to
// recognise the encoding from the bytes alone. "U" (0x0055) becomes 55 00.
QByteArray LittleEndianUtf16(const QString& text) {
    QByteArray bytes;
    for (const QChar c : text) bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}

// Puts the counts in one fixed order so that two sets compare in a single check: added, missing
// UPN, no forename, bad dates, unknown forms, no forename column, changed names. The literal lists
// in the tests depend on this order, so a count put in the middle shifts them.
QStringList CountsOf(const ImportCounts& c) {
    return {QString::number(c.added),        QString::number(c.missingUpn), QString::number(c.noForename),
            QString::number(c.badDates),     QString::number(c.unknownForms), QString::number(c.noForenameColumn),
            QString::number(c.changedNames)};
}

class CsvFileRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Names and forms are looked up in global state. The one form, "Year 5B", is there to be
        // found by the sample rows, while "6Z" has nothing to match.
        startupResources.firstNameGenders = {{u"tom"_s, 1}, {u"ann"_s, 2}};
        FormRecord form;
        form.id = 2;
        form.name = u"Year 5B"_s;
        form.year = 5;
        schoolRecords.formList = {form};
    }
    void TearDown() override {
        startupResources.firstNameGenders.clear();
        schoolRecords.reset();
    }
};

TEST_F(CsvFileRowsTest, ThePupilWizardsRowsReadFromTheBytesAreThoseOfTheWholeText) {
    // The header stands below a title line and a line of bare commas, so it has to be searched
    // for. The data lines then mix quoted values with commas inside, a missing UPN, a day that
    // doesn't exist (31 February), a line without a forename and a control character after a
    // surname.
    const QString school =
        u"Larkspur export\r\n,,,\r\nUPN,Legal Forename,Forename,Surname,Gender,Date of Birth,Reg Group,Email\r\n"
        "a1,MARY-JANE,,\"mcdonald\",Girl,4/3/2015,Year 5B,\"p1@x.org, p2@x.org\"\r\n"
        ",tom,,baker,,31/02/2014,6Z,\r\n"
        "a3,,,nobody,F,,,\r\n"
        "a4,Zo\u00EB,Zo,Smith\u0007,,2015-01-02,5b,\r\n"_s;
    // The first three cases carry the same text in different encodings. In the one-byte case "ë"
    // is the lone byte EB before a comma, which isn't valid UTF-8, so the decoder can't settle on
    // that encoding. The last case has a UPN header but no forename column, and still counts as a
    // readable file.
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"UTF-8", school.toUtf8()},
        {"UTF-16 without a mark", LittleEndianUtf16(school)},
        {"one byte a character", school.toLatin1()},
        {"no forename column", "UPN,Surname\r\na1,Jones\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ImportBatch whole = BuildCsvRows(ReadCsvTable(DecodeWizardCsv(c.bytes)));
        QStringList expected;
        for (const ImportRow& row : whole.rows) expected << ImportRowText(row);
        QStringList streamed;
        ImportCounts counts;
        // A leftover figure from an earlier reading: the call has to start its counts afresh, or
        // 99 would show up in the comparison below.
        counts.added = 99;
        EXPECT_TRUE(ReadCsvExportRows(c.bytes, [&streamed](const ImportRow& row) { streamed << ImportRowText(row); }, counts));
        EXPECT_EQ(streamed, expected);
        EXPECT_EQ(CountsOf(counts), CountsOf(whole.counts));
    }
    // The UTF-8 case, read whole, shows what is compared.
    const ImportBatch utf8 = BuildCsvRows(ReadCsvTable(DecodeWizardCsv(school.toUtf8())));
    // Stops the test here if the size is wrong, since the next lines index up to row 2. Four data
    // lines give three rows.
    ASSERT_EQ(utf8.rows.size(), 3u);
    EXPECT_EQ(utf8.rows[0].surname, u"McDonald"_s);
    EXPECT_EQ(utf8.rows[2].forename, u"Zo\u00EB"_s);
    // In the order of CountsOf: 3 added, 1 without UPN, 1 without forename, 1 bad date, 1 unknown
    // form, no missing forename column and 1 changed name.
    EXPECT_EQ(CountsOf(utf8.counts), (QStringList{u"3"_s, u"1"_s, u"1"_s, u"1"_s, u"1"_s, u"0"_s, u"1"_s}));
}

// The wizard's list splits a row at its tabs: a tab inside a value is a blank.
TEST(CsvFileRows, ARowsListTextHasItsEightColumnsAndTheTwoUnusedOnes) {
    const struct {
        ImportRow row;
        QString text;
    } cases[] = {
        {{u"A1"_s, u"Ann"_s, u"Annie"_s, u"Jones"_s, u"04/03/2015"_s, u"She"_s, u"5B"_s, u"a@x.org"_s},
         u"A1\tAnn\tAnnie\tJones\t04/03/2015\tShe\t5B\ta@x.org\t\t"_s},
        {{QString(), u"Mary\tJane"_s, u"\t"_s, u"O'Neil"_s, u"- - -"_s, u"- - -"_s, QString(), QString()},
         u"\tMary Jane\t \tO'Neil\t- - -\t- - -\t\t\t\t"_s},
    };
    for (const auto& c : cases) {
        const QString text = ImportRowText(c.row);
        EXPECT_EQ(text, c.text);
        // Eight values and two empty columns need nine tabs. Were the two tabs inside the second
        // row's values left in, the split would give 12 parts and shift the later columns.
        EXPECT_EQ(text.split(u'\t').size(), 10);
    }
}

// "Ref,First" names no column that marks a pupil header, so the result is false and the data line
// below it is never handed on. This differs from a file with a UPN column and no forenames, which
// is read.
TEST_F(CsvFileRowsTest, APupilFileWithoutAHeaderHandsOnNothing) {
    int handed = 0;
    ImportCounts counts;
    EXPECT_FALSE(ReadCsvExportRows("Ref,First\r\nA1,Tom\r\n", [&handed](const ImportRow&) { ++handed; }, counts));
    EXPECT_EQ(handed, 0);
    EXPECT_EQ(counts.added, 0);
}

// Writes a row as UPN@line and its four figures, with "-" for a figure that is absent. An empty or
// refused cell therefore can't pass for a real 0.
QString AttendanceText(const AttendanceRow& row) {
    const auto figure = [](const std::optional<qint32>& f) { return f ? QString::number(*f) : u"-"_s; };
    return u"%1@%2 %3/%4/%5/%6"_s.arg(row.upn)
        .arg(row.fileLine)
        .arg(figure(row.attended), figure(row.late), figure(row.unauthorised), figure(row.total));
}

QStringList BadTexts(const std::vector<BadImportValue>& bad) {
    QStringList texts;
    // The line number goes in first, then column and value in one call. Qt fills both places in a
    // single pass, so a "%3" inside a column name would not be taken for a placeholder.
    for (const BadImportValue& b : bad) texts << u"%1 %2 %3"_s.arg(b.fileLine).arg(b.column, b.value);
    return texts;
}

TEST(CsvFileRows, AnAttendanceFileReadFromItsBytesGivesTheRowsAndRefusalsOfTheWholeText) {
    const QByteArray bytes = "Attendance report\r\n\r\nUPN,Attended,Late,Unauthorised,Possible\r\n"
                             "a1,150,2,,160\r\n,5,,,\r\n,,,\r\nb2,x,1,1.5,160\r\nc3,,,,\r\n";
    const AttendanceFile whole = ReadAttendanceRows(ReadCsvTable(DecodeImportText(bytes)));
    QStringList expected;
    for (const AttendanceRow& row : whole.rows) expected << AttendanceText(row);
    // UPNs come out in capitals. B2 is kept although two of its figures were refused: those two
    // read "-" and the others stand. C3 is kept with no figures at all.
    ASSERT_EQ(expected, (QStringList{u"A1@4 150/2/-/160"_s, u"B2@7 -/1/-/160"_s, u"C3@8 -/-/-/-"_s}));

    QStringList streamed;
    const AttendancePass pass = ReadAttendanceFile(
        bytes, [&streamed](const AttendanceRow& row) { return streamed << AttendanceText(row), true; }, 20);
    EXPECT_TRUE(pass.found);
    EXPECT_EQ(streamed, expected);
    EXPECT_EQ(pass.lines, 4) << "every data line that holds anything, with a UPN or not";
    EXPECT_EQ(BadTexts(pass.bad), BadTexts(whole.bad));
    EXPECT_EQ(BadTexts(pass.bad), (QStringList{u"7 Attended x"_s, u"7 Unauthorised 1.5"_s}));
    EXPECT_EQ(pass.moreBad, 0);

    const AttendancePass none = ReadAttendanceFile("Ref,Attended\r\nA1,3\r\n", [](const AttendanceRow&) { return true; }, 20);
    EXPECT_FALSE(none.found);
}

TEST(CsvFileRows, BadValuesPastTheShownOnesAreCountedNotKept) {
    // One file serves both readers, each looking at its own columns: every row has one bad
    // attendance figure (x0 to x29) and one bad judgement (y).
    QByteArray bytes = "UPN,Attended,ResultMaths,Maths_Judgement\r\n";
    for (int i = 0; i < 30; ++i) bytes += "a" + QByteArray::number(i) + ",x" + QByteArray::number(i) + ",4b,y\r\n";

    // The last argument caps the bad values kept. Of 30, the first 20 stay in file order, up to
    // x19, and the other 10 survive as a number.
    const AttendancePass attendance = ReadAttendanceFile(bytes, [](const AttendanceRow&) { return true; }, 20);
    ASSERT_EQ(attendance.bad.size(), 20u);
    EXPECT_EQ(attendance.moreBad, 10);
    EXPECT_EQ(attendance.bad.back().value, u"x19"_s);
    const QStringList lines = ListBadImportValues(attendance.bad, 20, attendance.moreBad).split(u'\r');
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.first(), u"Line 2, Attended: 'x0'"_s);
    EXPECT_EQ(lines.last(), u"... and 10 more."_s);
    // Read whole, the same file lists the same lines.
    EXPECT_EQ(ListBadImportValues(ReadAttendanceRows(ReadCsvTable(DecodeImportText(bytes))).bad).split(u'\r'), lines);

    const AssessmentPass assessment = ReadAssessmentFile(bytes, [](const AssessmentRow&) { return true; }, 3);
    EXPECT_EQ(assessment.bad.size(), 3u);
    EXPECT_EQ(assessment.moreBad, 27);
    // The closing line counts what the reading had already dropped. Three values are kept, well
    // under the list's own limit of 20, and 27 are still announced.
    EXPECT_EQ(ListBadImportValues(assessment.bad, 20, assessment.moreBad).split(u'\r').last(), u"... and 27 more."_s);
}

TEST(CsvFileRows, AnAssessmentFileReadFromItsBytesGivesTheRowsAndCountsOfTheWholeText) {
    const QByteArray bytes = "Assessment export\n\nUPN,Surname,ResultMaths,Maths_Judgement,Science_Judgement\n"
                             "a1,One,4b, at,above\n"
                             ",Nobody,4c,wrong,\n"
                             ",,,\n"
                             "A2,Two, 5c ,NULL,Expected\n";
    const AssessmentFile whole = ReadAssessmentRows(ReadCsvTable(DecodeImportText(bytes)));
    const auto described = [](const AssessmentRow& row) {
        // Values are stored under the column name in small letters. A column without an accepted
        // value yields an empty string here, which shows as nothing between the bars.
        return u"%1@%2 %3|%4|%5"_s.arg(row.upn)
            .arg(row.fileLine)
            .arg(row.values.value(u"resultmaths"_s), row.values.value(u"maths_judgement"_s),
                 row.values.value(u"science_judgement"_s));
    };
    QStringList expected;
    for (const AssessmentRow& row : whole.rows) expected << described(row);
    // " at" with its leading blank and "Expected" come out empty, while " 5c " keeps its blanks
    // and NULL passes through as written.
    ASSERT_EQ(expected, (QStringList{u"A1@4 4b||above"_s, u"A2@7  5c |NULL|"_s}));

    QStringList streamed;
    const AssessmentPass pass =
        ReadAssessmentFile(bytes, [&](const AssessmentRow& row) { return streamed << described(row), true; }, 20);
    EXPECT_TRUE(pass.found);
    EXPECT_EQ(streamed, expected);
    EXPECT_EQ(pass.read, 3) << "the line of commas holds nothing";
    // The line for "Nobody" is among the three read but has no UPN, so it isn't handed on.
    EXPECT_EQ(pass.withUpn, 2);
    EXPECT_EQ(BadTexts(pass.bad), BadTexts(whole.bad));
    EXPECT_EQ(pass.bad.size(), 2u);

    // Without a UPN column every line is read and none handed on.
    const AssessmentPass noUpn = ReadAssessmentFile("Name,ResultMaths\nAnn,4b\nBo,5c\n",
                                                    [](const AssessmentRow&) {
                                                        // Reached only if a row is handed on without a UPN
                                                        // to tie it to a pupil.
                                                        ADD_FAILURE();
                                                        return true;
                                                    }, 20);
    // An assessment header is recognised without a UPN column, unlike an attendance header, so a
    // caller can tell "no header" from "no pupils named" by the two counts.
    EXPECT_TRUE(noUpn.found);
    EXPECT_EQ(noUpn.read, 2);
    EXPECT_EQ(noUpn.withUpn, 0);
}

// The taker's answer is looked at after it has had the row: B2 is taken and then ends the reading,
// so C3 never arrives. A false on the first row leaves one row taken.
TEST(CsvFileRows, ATakerThatSaysNoEndsTheReadingAtThatRow) {
    const QByteArray bytes = "UPN,Attended,ResultMaths\r\na1,1,4b\r\nb2,2,4c\r\nc3,3,4a\r\n";
    QStringList taken;
    // The comma operator appends the UPN first and then returns the comparison, so the row that
    // says stop is recorded too.
    ReadAttendanceFile(bytes, [&taken](const AttendanceRow& row) { return taken << row.upn, row.upn != u"B2"_s; }, 20);
    EXPECT_EQ(taken, (QStringList{u"A1"_s, u"B2"_s}));
    taken.clear();
    ReadAssessmentFile(bytes, [&taken](const AssessmentRow& row) { return taken << row.upn, false; }, 20);
    EXPECT_EQ(taken, QStringList{u"A1"_s});
}

}  // namespace
}  // namespace qm
