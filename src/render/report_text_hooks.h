#pragma once

// The steps of the report text loop that give tags their meaning and serve
// the editor on screen. The loop (report_text.cpp) calls each at its fixed
// point with the run's layout state; each may read and change the run.
// Tags: report_markup.cpp; highlights: typed_word_highlights.cpp; word
// positions: word_positions.cpp. The caret and the selection are the
// editor's, handed over with a drawing (CaretSteps, report_text.h).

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
// Whether tags named `name` (trimmed, lower-cased) have a meaning of the
// markup's own: styles, colours, fonts, alignment, pictures and signatures.
// Fields and pronoun lists are looked up after these.
bool IsReportMarkupTag(const QString& name);

// ---- highlights of typed words (on screen) ----
// For a plain word token: may mark its letters (after a leading space and
// one punctuation mark) in a colour, leaving the word itself as it is, so
// that the screen breaks lines where paper does.
void HighlightTypedWord(ReportTextRun& run);

// ---- word positions (recording calls) ----
void RecordWordPositions(ReportTextRun& run, int width);
void RecordTabPosition(ReportTextRun& run, int tabStop);
void RecordLineFeedPosition(ReportTextRun& run);
// On the old line, before a word that does not fit starts a new one.
void RecordLineEndPosition(ReportTextRun& run);
void RecordTextEndPosition(ReportTextRun& run);

}  // namespace qm
