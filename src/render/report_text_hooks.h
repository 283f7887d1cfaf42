#pragma once

// The steps of the report text loop that give tags their meaning and serve
// the editor on screen. The loop (report_text.cpp) calls each at its fixed
// point with the run's layout state; each may read and change the run.
// Tags: report_markup.cpp; highlights: typed_word_highlights.cpp; caret and
// selection: caret_selection.cpp; word positions: word_positions.cpp.

#include <QString>

namespace qm {

struct ReportTextRun;

// ---- tags ----
enum class TagStep {
    NextToken,  // the tag changed the layout state only
    PlaceWord,  // run.word is placed and drawn like a word
    EndCall,    // the call ends (OverflowFrom, or a single-line stop)
};
// The tag just cut off the text (run.pos is past it; run.tokenStart is its
// index). The loop applies the rule for single-font slots after it.
TagStep InterpretReportTag(ReportTextRun& run, const QString& tag);

// ---- highlights of typed words (on screen) ----
// For a plain word token: may mark its letters (after a leading space and
// one punctuation mark) in a colour, leaving the word itself as it is, so
// that the screen breaks lines where paper does.
void HighlightTypedWord(ReportTextRun& run);

// ---- caret and selection of the item being edited (drawing calls) ----
// After a word of `width` was drawn at run.x.
void DrawCaretInWord(ReportTextRun& run, int width);
void MarkSelectionInWord(ReportTextRun& run, int width);
// At a LF, before it is recorded.
void DrawCaretAtLineFeed(ReportTextRun& run);
// At the end of the text, when the caret is due there and was not drawn.
void DrawCaretAtTextEnd(ReportTextRun& run);
// Where a line ends: at a word that does not fit (runEndX its x) or at the
// end of the text.
void CloseSelectionRun(ReportTextRun& run, int runEndX, bool textEnded);

// ---- word positions (recording calls) ----
void RecordWordPositions(ReportTextRun& run, int width);
void RecordTabPosition(ReportTextRun& run, int tabStop);
void RecordLineFeedPosition(ReportTextRun& run);
// On the old line, before a word that does not fit starts a new one.
void RecordLineEndPosition(ReportTextRun& run);
void RecordTextEndPosition(ReportTextRun& run);

}  // namespace qm
