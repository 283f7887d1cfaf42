// The rows of attendance files as schools' records systems export them: which
// column each header name fills, which figures are taken, kept or refused,
// and the warning lines that name the refused ones.

#include "model/attendance_import_rows.h"

#include <gtest/gtest.h>

#include <QStringList>

#include "core/csv_import.h"
#include "support/text_printers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// A row as "UPN@line attended/late/unauthorised/total", "-" for a cell left
// empty.
QString Described(const AttendanceRow& row) {
    const auto figure = [](const std::optional<qint32>& f) { return f ? QString::number(*f) : u"-"_s; };
    return u"%1@%2 %3/%4/%5/%6"_s.arg(row.upn)
        .arg(row.fileLine)
        .arg(figure(row.attended), figure(row.late), figure(row.unauthorised), figure(row.total));
}

QStringList RowsOf(const QString& text) {
    QStringList rows;
    for (const AttendanceRow& row : ReadAttendanceRows(ReadCsvTable(text)).rows) rows << Described(row);
    return rows;
}

// Exports of different systems: each header names the figures its own way.
TEST(AttendanceRows, EachColumnIsFoundByTheNamesSchoolsSystemsUse) {
    const struct {
        const char* text;
        QStringList rows;
    } cases[] = {
        {"UPN, Sessions Attended To Date, Possible Sessions To Date\nA1, 150, 160\n", {u"A1@2 150/-/-/160"_s}},
        // "attended" is tried before "present", whichever column comes first.
        {"UPN,Present,Attended\nA1,7,8\n", {u"A1@2 8/-/-/-"_s}},
        {"UPN,Attended,Present\nA1,8,7\n", {u"A1@2 8/-/-/-"_s}},
        // "presentaea" before both.
        {"Pupil UPN,Attended,Present (AEA),Lates,UA,Total Sessions\nb2,1,2,3,4,5\n", {u"B2@2 2/3/4/5"_s}},
        // A header line is one that names a name (or a UPN, gender, pronouns).
        {"Ref,Name,Current Attendance Details: Sessions Attended,Late (before reg),Unauthorised Absences,All\n"
         "c3,Cara,10,1,2,12\n",
         {u"C3@2 10/1/2/12"_s}},
        {"UPN (National Unique Pupil Number),Sessions present,Late after reg,Unauth Absent (RC) Students,Possible\n"
         "d4,9,,1,10\n",
         {u"D4@2 9/-/1/10"_s}},
        // The header under a title, empty lines dropped, rows by their line in the file.
        {"Attendance report\r\n\r\nUPN,Attended\r\n\r\nE5,4\r\nE6,5\r\n", {u"E5@5 4/-/-/-"_s, u"E6@6 5/-/-/-"_s}},
        // Rows without a UPN, or empty, are left out; UPNs are trimmed and upper-cased.
        {"UPN,Attended\n,5\n\" f7 \",6\n,,\n", {u"F7@3 6/-/-/-"_s}},
        // No UPN column, or one under another name: no rows.
        {"Surname,Attended\nBennett,50\n", {}},
        {"UPN - Unique Pupil Number,Attended\nA1,50\n", {}},
        {"Ref,Attended\nA1,50\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(RowsOf(QString::fromUtf8(c.text)), c.rows);
    }
}

// A figure is a whole number of sessions; anything else is named, with its
// line and its column as the file heads it, and the row keeps the rest.
TEST(AttendanceRows, OnlyWholeNumbersOfSessionsAreTaken) {
    const struct {
        const char* value;
        int taken;  // -1: refused
    } cases[] = {
        {"0", 0},     {"99999", 99999}, {" 42 ", 42},  {"007", 7},   {"100000", -1},
        {"-1", -1},   {"+5", -1},       {"12.0", -1},  {"1,5", -1},  {"1 5", -1},
        {"five", -1}, {"١٢", -1},       {"0x10", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        const QString text = u"UPN,Late sessions to date\nA1,\"%1\"\n"_s.arg(QString::fromUtf8(c.value));
        const AttendanceFile file = ReadAttendanceRows(ReadCsvTable(text));
        ASSERT_EQ(file.rows.size(), 1u);
        if (c.taken >= 0) {
            EXPECT_TRUE(file.bad.empty());
            EXPECT_EQ(file.rows[0].late, c.taken);
        } else {
            ASSERT_EQ(file.bad.size(), 1u);
            EXPECT_EQ(file.bad[0].fileLine, 2);
            EXPECT_EQ(file.bad[0].column, u"Late sessions to date"_s);
            EXPECT_EQ(file.bad[0].value, QString::fromUtf8(c.value).trimmed());
        }
    }
}

TEST(AttendanceRows, TheWarningNamesTheFirstTwentyBadValuesAndCountsTheRest) {
    std::vector<BadImportValue> bad;
    for (int line = 2; line < 25; ++line) bad.push_back({line, u"Late"_s, u"x%1"_s.arg(line)});
    const QStringList lines = ListBadImportValues(bad).split(u'\r');
    ASSERT_EQ(lines.size(), 21);
    EXPECT_EQ(lines.first(), u"Line 2, Late: 'x2'"_s);
    EXPECT_EQ(lines[19], u"Line 21, Late: 'x21'"_s);
    EXPECT_EQ(lines.last(), u"... and 3 more."_s);
    bad.resize(20);
    EXPECT_EQ(ListBadImportValues(bad).split(u'\r').size(), 20) << "no count when none is left out";
}

}  // namespace
}  // namespace qm
