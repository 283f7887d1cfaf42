// The attendance figures a typed value changes, by the column typed into, and
// how typed text and changes are counted. The editing itself, on the main
// window against the stand-in, is tested in tests/app.

#include <gtest/gtest.h>

#include <QString>

#include "handlers/attendance_editing.h"
#include "model/school_records.h"

namespace qm::test {
namespace {

struct Figures {
    qint32 attended, late, unauthorised, total;
    bool operator==(const Figures&) const = default;
};
// The test framework finds this by its name and argument type and uses it to print readable
// figures when a comparison fails.
void PrintTo(const Figures& f, std::ostream* out) {
    *out << "{attended " << f.attended << ", late " << f.late << ", unauthorised " << f.unauthorised << ", total "
         << f.total << '}';
}

StudentRecord RowWith(const Figures& f) {
    StudentRecord row;
    row.attended = f.attended;
    row.late = f.late;
    row.unauthorised = f.unauthorised;
    row.total = f.total;
    return row;
}
Figures FiguresOf(const StudentRecord& row) { return {row.attended, row.late, row.unauthorised, row.total}; }

TEST(AttendanceFigures, EachColumnChangesItsOwnFigure) {
    const Figures start{90, 2, 3, 100};  // 7 authorised absences
    // Typing authorised absences sets the unauthorised ones to total less attended less typed: 100
    // - 90 - 5 = 5. With 12 typed the result is 100 - 90 - 12 = -2, which is kept negative and not
    // raised to zero. Late does not enter this sum. Column numbers outside 5 to 9 leave the record
    // as it was.
    const struct {
        const char* column;
        int number;
        qint32 typed;
        Figures after;
    } rows[] = {
        {"attended", 5, 95, {95, 2, 3, 100}},
        // Authorised absences are what the total leaves: the unauthorised ones take the rest.
        {"authorised", 6, 5, {90, 2, 5, 100}},
        {"authorised, more than the total leaves", 6, 12, {90, 2, -2, 100}},
        {"unauthorised", 7, 0, {90, 2, 0, 100}},
        {"late", 8, 11, {90, 11, 3, 100}},
        {"total", 9, 120, {90, 2, 3, 120}},
        {"age, not an attendance column", 4, 50, start},
        {"no column", -1, 50, start},
        {"past the last column", 10, 50, start},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.column);
        // A new record for each row, so one column's change does not carry into the next.
        StudentRecord pupil = RowWith(start);
        ApplyAttendanceFigure(pupil, row.number, row.typed);
        EXPECT_EQ(FiguresOf(pupil), row.after);
    }
}

TEST(AttendanceFigures, TypedTextCountsByItsLeadingWholeNumber) {
    // Reading stops at the first character that does not belong to the number, so "12.9" gives 12,
    // and text with no leading number gives 0. A number too large for 32 bits becomes the largest
    // one that fits.
    const struct {
        const char* typed;
        qint32 figure;
    } rows[] = {
        {"42", 42}, {"  42 ", 42}, {"7 days", 7}, {"-3", -3}, {"", 0}, {"abc", 0}, {"x12", 0}, {"12.9", 12},
        {"99999999999", 2147483647},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        EXPECT_EQ(AttendanceFigureOf(QString::fromLatin1(row.typed)), row.figure);
    }
}

TEST(AttendanceFigures, EveryFigureThatDiffersFromItsSavedCopyCounts) {
    // The count is of figures that differ, not of how far they moved: late going from 2 to 0 and
    // total from 100 to 101 make two.
    const struct {
        const char* what;
        Figures now;
        int changes;
    } rows[] = {
        {"unchanged", {90, 2, 3, 100}, 0},
        {"attended", {91, 2, 3, 100}, 1},
        {"late and total", {90, 0, 3, 101}, 2},
        {"all four", {0, 0, 0, 0}, 4},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        StudentRecord pupil = RowWith(row.now);
        // The saved copies are the same in each row, so only the current figures decide the count.
        pupil.savedAttended = 90;
        pupil.savedLate = 2;
        pupil.savedUnauthorised = 3;
        pupil.savedTotal = 100;
        EXPECT_EQ(ChangedAttendanceFigures(pupil), row.changes);
    }
}

}  // namespace
}  // namespace qm::test
