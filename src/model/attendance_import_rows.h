#pragma once

// The rows of an attendance file as a school's records system exports it:
// the pupil's UPN and up to four figures per row, each figure checked before
// anything is sent, and the pupils and documents the rows reach.

#include <QByteArrayView>
#include <QHash>
#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <vector>

namespace qm {

struct CsvTable;
struct DocumentRecord;

// The accepted header names of each column, tried in this order.
extern const QString kImportUpnColumns;
extern const QString kAttendedColumns;
extern const QString kLateColumns;
extern const QString kUnauthorisedColumns;
extern const QString kTotalColumns;

// One value that is not what its column holds, for the message that names it.
struct BadImportValue {
    int fileLine = 0;
    QString column;  // the header's own text
    QString value;
};

// An empty cell keeps the document's figure.
struct AttendanceRow {
    QString upn;  // trimmed, upper-cased; never empty
    int fileLine = 0;
    std::optional<qint32> attended, late, unauthorised, total;
};

struct AttendanceFile {
    std::vector<AttendanceRow> rows;  // rows with a UPN, in file order
    std::vector<BadImportValue> bad;
};

// Reads every data row; a row without a UPN (or without any value) is left
// out. A figure must be a whole number from 0 to 99999; any other is listed
// in `bad`. Cost: linear in the file.
AttendanceFile ReadAttendanceRows(const CsvTable& table);

// An attendance file read straight from its bytes (decoded as
// DecodeImportText) in one pass, keeping neither its text nor its rows: the
// rows ReadAttendanceRows gives are handed to `take` one at a time, in file
// order (false from it ends the reading), and the first `keptBad` bad values
// kept, the rest counted.
struct AttendancePass {
    bool found = false;  // a header line was found
    int lines = 0;       // data lines read, empty ones not counted
    std::vector<BadImportValue> bad;
    int moreBad = 0;
};
AttendancePass ReadAttendanceFile(QByteArrayView bytes, const std::function<bool(const AttendanceRow&)>& take,
                                  int keptBad);

// The lines of the warning, one per bad value ("Line 7, Late: '1,5'"), the
// first `shown` of them, then how many more, `more` left out of `bad`
// already counted with them.
QString ListBadImportValues(const std::vector<BadImportValue>& bad, int shown = 20, int more = 0);

// Whether a document's four figures can all be true: the sessions attended
// and missed without leave within the total, and so the late marks (a mark
// after registers close counts as missed, so not within those attended).
bool AttendanceFiguresFit(qint32 attended, qint32 late, qint32 unauthorised, qint32 total);

// For each UPN (trimmed, upper-cased) the id of the first pupil of
// studentList that has it. Cost: one pass over the pupils.
QHash<QString, qint32> StudentIdsByUpn();

// The pupil's document in report set `reportId`, or null.
DocumentRecord* FindStudentDocument(qint32 reportId, qint32 studentId);

}  // namespace qm
