#include "model/attendance_import_rows.h"

#include <QStringList>

#include <algorithm>

#include "core/csv_import.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/school_records.h"

namespace qm {

const QString kImportUpnColumns =
    QStringLiteral("ref|upn|upnnationaluniquepupilnumber|uniquepupilnumber|upnnumber|reference|pupilupn");
const QString kAttendedColumns = QStringLiteral(
    "presentaea|attended|present|currentattendancedetailssessionsattended|sessionsattendedtodate|sessionspresent|"
    "presentrcmarks|presentaeaorattended");
const QString kLateColumns =
    QStringLiteral("late|lates|lateboth|lateafterreg|latesessionstodate|latebeforereg|latesbeforereg");
const QString kUnauthorisedColumns = QStringLiteral(
    "unauthorised|unauthorisedabsences|unauthorisedabsence|unauthorisedabsencestodate|ua|unauthabsentrcstudents|"
    "unauthorisedabsencescount");
const QString kTotalColumns = QStringLiteral(
    "total|all|sessions|totalsessions|sessionsavailable|currentattendancedetailspossiblesessions|possible|"
    "possiblesessionstodate|possiblesessions");

namespace {

constexpr int kMostDigits = 5;  // up to 99999 sessions

bool IsWholeFigure(const QString& text) {
    if (text.isEmpty() || text.size() > kMostDigits) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

struct FigureColumn {
    int column;
    std::optional<qint32> AttendanceRow::*figure;
};

}  // namespace

AttendanceFile ReadAttendanceRows(const CsvTable& table) {
    AttendanceFile file;
    const int upnColumn = FindCsvColumn(table, kImportUpnColumns);
    if (upnColumn < 0) return file;
    const FigureColumn figures[] = {{FindCsvColumn(table, kAttendedColumns), &AttendanceRow::attended},
                                    {FindCsvColumn(table, kLateColumns), &AttendanceRow::late},
                                    {FindCsvColumn(table, kUnauthorisedColumns), &AttendanceRow::unauthorised},
                                    {FindCsvColumn(table, kTotalColumns), &AttendanceRow::total}};
    file.rows.reserve(table.rows.size());
    for (const ImportLine& line : table.rows) {
        if (CsvLineContent(line.text).isEmpty()) continue;
        AttendanceRow row;
        row.upn = CsvField(line.text, upnColumn).toUpper();
        if (row.upn.isEmpty()) continue;
        row.fileLine = line.fileLine;
        for (const FigureColumn& f : figures) {
            if (f.column < 0) continue;
            const QString value = CsvField(line.text, f.column);
            if (value.isEmpty()) continue;
            if (IsWholeFigure(value)) row.*f.figure = value.toInt();
            else file.bad.push_back({line.fileLine, CsvField(table.header.text, f.column), value});
        }
        file.rows.push_back(std::move(row));
    }
    return file;
}

QString ListBadImportValues(const std::vector<BadImportValue>& bad, int shown) {
    QStringList lines;
    const int listed = std::min(int(bad.size()), shown);
    for (int i = 0; i < listed; ++i) {
        const BadImportValue& b = bad[size_t(i)];
        lines << QStringLiteral("Line %1, %2: '%3'").arg(b.fileLine).arg(b.column, b.value);
    }
    if (int(bad.size()) > listed) lines << QStringLiteral("... and %1 more.").arg(int(bad.size()) - listed);
    return lines.join(QLatin1Char('\r'));
}

QHash<QString, qint32> StudentIdsByUpn() {
    QHash<QString, qint32> ids;
    ids.reserve(schoolRecords.studentList.size());
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList)) {
        const QString upn = pupil.upn.trimmed().toUpper();
        if (!upn.isEmpty() && !ids.contains(upn)) ids.insert(upn, pupil.id);
    }
    return ids;
}

DocumentRecord* FindStudentDocument(qint32 reportId, qint32 studentId) {
    const auto found = reportContent.documentMap.find(DocumentKey(reportId, studentId));
    return found == reportContent.documentMap.end() ? nullptr : &found.value();
}

}  // namespace qm
