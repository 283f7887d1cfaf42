// The older products' reports files on any bytes: the reader stops within
// the file with its records and an error number, and every report text it
// gives, like the raw input read as text, lays out in the character grid
// and copies back from any selection.

#include "fuzz_support.h"

#include "model/legacy_grid.h"
#include "model/legacy_reports_file.h"

using namespace qm;

QM_FUZZ_START_LOGIC_LAYERS

namespace {

LegacyGrid& Grid() {
    static LegacyGrid grid;
    return grid;
}

// Lays the text out at a width and selects a run picked from the input.
void LayOutAndCopy(const QString& text, std::uint8_t pick) {
    const int width = 60 + pick % 101;
    LegacyGrid& grid = Grid();
    const int rows = LayOutLegacyText(grid, text, width);
    fuzz::FuzzCheck(rows >= 1, "a text lays out in one row at least");
    fuzz::FuzzCheck(LegacySelectionText(grid, width).isEmpty(), "a fresh layout has nothing selected");
    const qint64 from = qint64(pick) * 7 - 40;
    SelectLegacyRun(grid, width, qint64(rows) * width - from, from);
    const QString copied = LegacySelectionText(grid, width);
    fuzz::FuzzCheck(!copied.startsWith(QLatin1Char('\n')) && !copied.endsWith(QLatin1Char('\n')),
                    "a copy has no line breaks at its ends");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::Bytes(data, size);
    const LegacyReportsRead read = ReadLegacyReports(bytes);
    fuzz::FuzzCheck(read.error >= 0 && read.error <= 6, "errors are numbered 0 to 6");
    fuzz::FuzzCheck(read.error == 0 || read.error == 5 || read.records.isEmpty(),
                    "only a record error keeps the records read before it");
    fuzz::FuzzCheck(read.forms.size() <= read.records.size(), "each form comes from a record");
    const std::uint8_t pick = size > 0 ? data[size - 1] : 0;
    int laidOut = 0;
    for (const LegacyReportRecord& record : read.records) {
        fuzz::FuzzCheck(record.subjectCount >= 0 && record.subjectCount <= kLegacyMaxSubjects,
                        "at most 71 subjects enter a report");
        fuzz::FuzzCheck(record.form == record.form.trimmed(), "forms are trimmed");
        if (laidOut++ < 3) LayOutAndCopy(record.text, pick);
    }
    LayOutAndCopy(fuzz::Utf8Text(bytes), pick);
    return 0;
}
