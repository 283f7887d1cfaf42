// The CSV imports' reading on any file: read a piece at a time, with pieces
// of a size the input's first byte picks, the text is the whole file's
// decoded at once, and the header, rows, counts and refused values of the
// pupil, attendance and assessment files are those of the whole text.

#include "fuzz_support.h"

#include "core/csv_import.h"
#include "model/assessment_import_rows.h"
#include "model/attendance_import_rows.h"
#include "model/pupil_import.h"

#include <vector>

using namespace qm;

namespace {

// One data row with its line number in the file. The defaulted comparison covers both members, so
// a row with the right text but the wrong line number still counts as different.
struct FuzzRow {
    QString text;
    int fileLine;
    bool operator==(const FuzzRow&) const = default;
};

class FuzzRowsKept final : public CsvRowSink {
public:
    void Header(const CsvTable&) override {}
    // The view owns no characters, so the text is copied here; the rows are compared only after
    // the read has returned.
    bool Row(QStringView text, int fileLine) override {
        rows.push_back({text.toString(), fileLine});
        return true;
    }
    std::vector<FuzzRow> rows;
};

}  // namespace

QM_FUZZ_START_LOGIC_LAYERS

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // The first byte is spent on the piece size, so an empty input has nothing to read it from.
    if (size == 0) return 0;
    // From 1 to 40, never 0: a byte of 39 gives 40 and a byte of 40 gives 1 again. Sizes this
    // small let a cut fall inside a multi-byte character or between CR and LF.
    const qsizetype pieceBytes = 1 + data[0] % 40;
    // An input of one byte leaves an empty file, which is tested like the others.
    const QByteArray bytes = fuzz::Bytes(data + 1, size - 1);
    // Both readings of the same bytes are tried, and the whole and the piecewise decoding always
    // get the same flag.
    for (const bool unmarkedUtf16 : {false, true}) {
        const QString whole = DecodeImportText(bytes, unmarkedUtf16);
        ImportTextPieces pieces(bytes, unmarkedUtf16, pieceBytes);
        QString joined, piece;
        while (pieces.Next(piece)) joined += piece;
        fuzz::FuzzCheck(joined == whole, "the pieces join to the whole text");

        const CsvTable table = ReadCsvTable(whole);
        FuzzRowsKept kept;
        const CsvTable streamed = ReadCsvRows(bytes, unmarkedUtf16, kept, pieceBytes);
        fuzz::FuzzCheck(streamed.found == table.found && streamed.header.text == table.header.text &&
                            streamed.header.fileLine == table.header.fileLine && streamed.columns == table.columns,
                        "the header read in pieces is the whole text's");
        // Put in the sink's row type, so that one vector comparison checks number, order, text and
        // line numbers together.
        std::vector<FuzzRow> rows;
        for (const ImportLine& line : table.rows) rows.push_back({line.text, line.fileLine});
        fuzz::FuzzCheck(kept.rows == rows, "the rows read in pieces are the whole text's");
    }

    const CsvTable table = ReadCsvTable(DecodeImportText(bytes));
    const AttendanceFile attendance = ReadAttendanceRows(table);
    int attendanceRows = 0;
    // The callback counts rows and returns true each time, as the count is at least 1 after the
    // increment. With 25 refusals, a full list of 20 must come with a moreBad of 5.
    const AttendancePass attendancePass =
        ReadAttendanceFile(bytes, [&attendanceRows](const AttendanceRow&) { return ++attendanceRows > 0; }, 20);
    fuzz::FuzzCheck(attendanceRows == int(attendance.rows.size()) && attendancePass.lines == int(table.rows.size()) &&
                        int(attendancePass.bad.size()) + attendancePass.moreBad == int(attendance.bad.size()) &&
                        attendancePass.bad.size() <= 20,
                    "an attendance file read from its bytes gives the whole text's rows and refusals");

    const AssessmentFile assessment = ReadAssessmentRows(table);
    const AssessmentPass assessmentPass = ReadAssessmentFile(bytes, [](const AssessmentRow&) { return true; }, 20);
    fuzz::FuzzCheck(assessmentPass.withUpn == int(assessment.rows.size()) &&
                        int(assessmentPass.bad.size()) + assessmentPass.moreBad == int(assessment.bad.size()),
                    "an assessment file read from its bytes gives the whole text's rows and refusals");

    // The pupil export has a decoder of its own, so the table above can't serve as the reference
    // here.
    const ImportBatch batch = BuildCsvRows(ReadCsvTable(DecodeWizardCsv(bytes)));
    int pupils = 0;
    ImportCounts counts;
    ReadCsvExportRows(bytes, [&pupils](const ImportRow&) { ++pupils; }, counts);
    fuzz::FuzzCheck(pupils == int(batch.rows.size()) && counts.added == batch.counts.added &&
                        counts.noForename == batch.counts.noForename,
                    "a pupil export read from its bytes gives the whole text's rows");
    return 0;
}
