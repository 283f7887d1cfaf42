/*
 * Reads attendance CSV rows into a UPN and up to four optional figures, and helps an importer
 * bring them to documents. The columns are found once from the header, then each line is read by
 * position, whether it comes from a parsed table or straight from bytes through a sink. The
 * helpers at the end list the refused values, test a document's figures against each other, and
 * find a pupil's id by UPN and a document by that id.
 */
#include "model/attendance_import_rows.h"

#include <QStringList>

#include <algorithm>
#include <array>
#include <optional>

#include "core/csv_import.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/school_records.h"

namespace qm {

// The assessment reader searches with this list too, so a name added here is accepted in both
// kinds of file.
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

// Takes the digits 0 to 9 only, so "-3", "1,5" and "12.0" fail. The length limit also keeps the
// later toInt from overflowing; leading zeros count towards it, so "000012" fails.
bool IsWholeFigure(const QString& text) {
    if (text.isEmpty() || text.size() > kMostDigits) return false;
    for (const QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

// The member pointer says which figure the column fills, which lets one loop read all four.
struct FigureColumn {
    int column;
    std::optional<qint32> AttendanceRow::*figure;
};

// The columns of a file, found once from its header.
struct AttendanceColumns {
    explicit AttendanceColumns(const CsvTable& table)
        : header(table.header.text),
          upn(FindCsvColumn(table, kImportUpnColumns)),
          figures{{{FindCsvColumn(table, kAttendedColumns), &AttendanceRow::attended},
                   {FindCsvColumn(table, kLateColumns), &AttendanceRow::late},
                   {FindCsvColumn(table, kUnauthorisedColumns), &AttendanceRow::unauthorised},
                   {FindCsvColumn(table, kTotalColumns), &AttendanceRow::total}}} {}
    QString header;
    int upn;
    std::array<FigureColumn, 4> figures;
};

// One data line's row; none for a line that holds nothing or has no UPN.
std::optional<AttendanceRow> ReadAttendanceRow(const AttendanceColumns& c, QStringView line, int fileLine,
                                               std::vector<BadImportValue>& bad) {
    if (c.upn < 0 || CsvLineContent(line).isEmpty()) return std::nullopt;
    AttendanceRow row;
    row.upn = CsvField(line, c.upn).toUpper();
    if (row.upn.isEmpty()) return std::nullopt;
    row.fileLine = fileLine;
    for (const FigureColumn& f : c.figures) {
        if (f.column < 0) continue;
        const QString value = CsvField(line, f.column);
        if (value.isEmpty()) continue;
        // A refused value leaves its figure unset, as an empty cell does, but the row is still
        // returned with the others.
        if (IsWholeFigure(value)) row.*f.figure = value.toInt();
        else bad.push_back({fileLine, CsvField(c.header, f.column), value});
    }
    return row;
}

// Each row handed on as its line is read; bad values past the first
// `keptBad` only counted.
class AttendanceSink final : public CsvRowSink {
public:
    AttendanceSink(const std::function<bool(const AttendanceRow&)>& take, AttendancePass& pass, int keptBad)
        : take_(take), pass_(pass), keptBad_(keptBad) {}
    void Header(const CsvTable& table) override { columns_.emplace(table); }
    bool Row(QStringView text, int fileLine) override {
        ++pass_.lines;
        const std::optional<AttendanceRow> row = ReadAttendanceRow(*columns_, text, fileLine, pass_.bad);
        // Dropping from the back keeps the earliest values, and doing it per line keeps the list
        // short however many bad values the file has.
        for (; int(pass_.bad.size()) > keptBad_; pass_.bad.pop_back()) ++pass_.moreBad;
        return !row || take_(*row);
    }

private:
    const std::function<bool(const AttendanceRow&)>& take_;
    AttendancePass& pass_;
    int keptBad_;
    std::optional<AttendanceColumns> columns_;
};

}  // namespace

AttendanceFile ReadAttendanceRows(const CsvTable& table) {
    AttendanceFile file;
    const AttendanceColumns c(table);
    if (c.upn < 0) return file;
    file.rows.reserve(table.rows.size());
    for (const ImportLine& line : table.rows)
        if (std::optional<AttendanceRow> row = ReadAttendanceRow(c, line.text, line.fileLine, file.bad))
            file.rows.push_back(std::move(*row));
    return file;
}

AttendancePass ReadAttendanceFile(QByteArrayView bytes, const std::function<bool(const AttendanceRow&)>& take,
                                  int keptBad) {
    AttendancePass pass;
    AttendanceSink sink(take, pass, keptBad);
    pass.found = ReadCsvRows(bytes, false, sink).found;
    return pass;
}

QString ListBadImportValues(const std::vector<BadImportValue>& bad, int shown, int more) {
    QStringList lines;
    const int listed = std::min(int(bad.size()), shown);
    for (int i = 0; i < listed; ++i) {
        const BadImportValue& b = bad[size_t(i)];
        // Column and value go in with one call, so a "%3" inside the column's text is not taken
        // for a place to fill.
        lines << QStringLiteral("Line %1, %2: '%3'").arg(b.fileLine).arg(b.column, b.value);
    }
    // With 23 values held, 20 shown and 4 already left out, this gives 7 more.
    more += int(bad.size()) - listed;
    if (more > 0) lines << QStringLiteral("... and %1 more.").arg(more);
    return lines.join(QLatin1Char('\r'));
}

bool AttendanceFiguresFit(qint32 attended, qint32 late, qint32 unauthorised, qint32 total) {
    // The sum is made in 64 bits, as two large 32-bit figures could overflow. A negative total
    // needs no test of its own, being below a sum that is at least 0. 180 attended and 10
    // unauthorised fit a total of 190 but not 189.
    return attended >= 0 && late >= 0 && unauthorised >= 0 && qint64(attended) + unauthorised <= total && late <= total;
}

QHash<QString, qint32> StudentIdsByUpn() {
    QHash<QString, qint32> ids;
    ids.reserve(schoolRecords.studentList.size());
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList)) {
        const QString upn = pupil.upn.trimmed().toUpper();
        // The first pupil keeps a UPN that occurs twice; pupils without one are left out, so an
        // empty UPN finds nobody.
        if (!upn.isEmpty() && !ids.contains(upn)) ids.insert(upn, pupil.id);
    }
    return ids;
}

DocumentRecord* FindStudentDocument(qint32 reportId, qint32 studentId) {
    // The pointer leads into documentMap, which keeps the record: do not hold it past a change
    // that removes the entry.
    const auto found = reportContent.documentMap.find(DocumentKey(reportId, studentId));
    return found == reportContent.documentMap.end() ? nullptr : &found.value();
}

}  // namespace qm
