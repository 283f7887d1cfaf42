/*
 * Leaves the layout run untouched at its hooks, except that a tag is placed as a word showing its
 * own text.
 */
#include "render/report_text_hooks.h"

#include "render/report_text.h"

namespace qm {

TagStep InterpretReportTag(ReportTextRun& run, const QString& tag) {
    run.word = tag;
    // Placing the word adds this to run.pos; 3 for "[b]" would skip the next three characters.
    run.consumes = 0;  // already cut off the text
    return TagStep::PlaceWord;
}

void HighlightTypedWord(ReportTextRun&) {}

void DrawCaretInWord(ReportTextRun&, int) {}
void MarkSelectionInWord(ReportTextRun&, int) {}
void DrawCaretAtLineFeed(ReportTextRun&) {}
void DrawCaretAtTextEnd(ReportTextRun&) {}
void CloseSelectionRun(ReportTextRun&, int, bool) {}

// A recording pass still lays the text out but stores nothing here.
void RecordWordPositions(ReportTextRun&, int) {}
void RecordTabPosition(ReportTextRun&, int) {}
void RecordLineFeedPosition(ReportTextRun&) {}
void RecordLineEndPosition(ReportTextRun&) {}
void RecordTextEndPosition(ReportTextRun&) {}

}  // namespace qm
