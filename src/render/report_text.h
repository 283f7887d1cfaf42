#pragma once

// The rich text renderer: one page item's report markup laid out in lines
// between a left and a right limit, drawn into the output its caller opened
// or only measured. Markup tags, the caret, the selection, word highlights
// and word positions are steps of its loop that report_text_hooks.h holds.

#include <QString>
#include <QtGlobal>

#include "render/page_context.h"
#include "render/render_utilities.h"

namespace qm {

struct CaretSteps;
struct PageItem;
class TextOutput;

inline constexpr int kTabStep = 128;           // tab stops from the left limit
inline constexpr int kFirstSingleFontSlot = 81;  // slots from here hold one font each, no style runs
inline constexpr int kCommandFontSlot = 81;

// The layout state of one RenderReportText call, started afresh by every
// call. Positions are page units in the item's own coordinates; y is the
// bottom of the current line.
struct ReportTextRun {
    ReportTextRun(const PageContext& page, PageItem& item, TextOutput& out) : page(page), item(item), out(out) {}
    // On the open page.
    ReportTextRun(PageItem& item, TextOutput& out) : ReportTextRun(EditorPage(), item, out) {}

    const PageContext page;  // whose pupil, pictures and page size the text is laid out with
    PageItem& item;
    TextOutput& out;

    // The call's arguments.
    int draw = 0;
    int leftLimit = 0;
    int rightLimit = 0;
    int baseSlot = 0;
    quint32 textColour = 0;
    quint32 background = 0xFFFFFF;
    int singleLine = 0;
    int record = 0;

    // The call's own copy of the text (a Title's "!" taken off) and the next
    // unread character: the remaining text is text.mid(pos).
    QString text;
    qsizetype pos = 0;
    qsizetype from = 0;        // where the call began in `text`
    qsizetype textOffset = 0;  // characters of the item's text before `text` begins

    int styleBits = 0;  // 1 bold, 2 italic, 4 underline, 8 strike-through
    AppliedFont applied;
    double lineHeight = 0;
    double y = 0;
    int x = 0;
    quint32 colour = 0;         // of the next word drawn
    quint32 colourInForce = 0;  // what `colour` returns to after each word
    bool rightToLeft = false;
    int nameCount = 0;
    int wordCount = 0;

    // The token being placed.
    qsizetype tokenStart = 0;   // its index in `text`
    qsizetype placeFrom = 0;    // where overflow text starts when it does not fit
    qsizetype tagRunStart = -1;  // tags cut off just before it, put back on overflow; -1 none
    QString word;               // what is drawn
    qsizetype consumes = 0;     // characters of the text it uses up
    int tabWidth = -1;          // a TAB's width; -1 for any other token
    int baselineShift = 0;
    quint32 wordBackground = 0xFFFFFF;
    bool newLinePending = false;
    // The part of the word the editor marks in another colour; the word is
    // placed whole, so that a mark never moves a line's end.
    qsizetype markFrom = 0;
    qsizetype markLength = 0;  // 0: no mark
    quint32 markColour = 0;

    // Caret and selection of the item being edited.
    bool caretDrawn = true;
    qsizetype caret = 0;  // within the text, as are the selection's ends
    qsizetype selectionStart = 0;
    qsizetype selectionEnd = 0;
    int selectionX = 0;     // 0: no run open on this line
    int selectionEndX = 0;  // 0: end not found yet

    const CaretSteps* caretSteps = nullptr;

    bool ended = false;  // the text did not fit, or a single line ended
    bool overflowed = false;  // the text did not fit
};

// The caret and the selection of the item being edited, drawn by the editor's
// own steps (editor/caret_selection.h) as the loop places the words: handed
// over with each drawing on its canvases; paper never gets them.
struct CaretSteps {
    // After a word of `width` was drawn at run.x.
    void (*inWord)(ReportTextRun& run, int width);
    void (*selectionInWord)(ReportTextRun& run, int width);
    // At a LF, before it is recorded.
    void (*atLineFeed)(ReportTextRun& run);
    // At the end of the text, when the caret is due there and was not drawn.
    void (*atTextEnd)(ReportTextRun& run);
    // Where a line ends: at a word that does not fit (runEndX its x) or at
    // the end of the text.
    void (*closeSelectionRun)(ReportTextRun& run, int runEndX, bool textEnded);
};

// What a RenderReportText call does besides laying the text out; the
// defaults draw a text that starts a section.
struct ReportTextPass {
    bool draw = true;         // false measures and counts the words
    bool firstLine = true;    // the first line's bottom is one line height below y
    bool singleLine = false;  // stop where the first line ends
    bool record = false;      // record the words' positions
    const CaretSteps* caret = nullptr;  // on screen: the editor's caret and selection
    // Lay the text out from this index on, as if the text began there; only
    // a call from 0 writes remainingText (a copy of the rest), the others
    // give stopChar counted from here.
    qsizetype from = 0;
};

// Lays out `text` of the item from start y `y` between leftLimit and
// rightLimit, starting with font slot baseSlot and textColour. Returns
// nearest(y) below the last line, or with singleLine the x where the first
// line ends. Writes the item's lineHeight, stopFont, namesAfter,
// remainingText and stopChar (remainingText empty when everything fit above
// availableHeight), and, when measuring, words. Cost: linear in the text, one
// width per word.
int RenderReportText(PageItem& item, const QString& text, double y, int leftLimit, int rightLimit, int baseSlot,
                     quint32 textColour, quint32 background, ReportTextPass pass = {});
// The same on `page` rather than the open page.
int RenderReportText(const PageContext& page, PageItem& item, const QString& text, double y, int leftLimit,
                     int rightLimit, int baseSlot, quint32 textColour, quint32 background, ReportTextPass pass = {});

// Length of the tag at the start of `text`, 0 when the "[" there is no tag:
// a tag needs a "]" with no "[" before it, and when no second "[" follows at
// all, no LF before the "]".
qsizetype ReportTagLength(QStringView text);

// Applies base slot + style bits with the item's scaler.
void ApplyRunFont(ReportTextRun& run);
// Places run.word at run.x as the loop places a word (left to right, or
// right to left with its trailing punctuation in front), starting a new line
// or the overflow when it does not fit; draws it or counts it; then moves on
// by run.consumes characters of the text.
void PlaceOutputWord(ReportTextRun& run);
// Width from x to the end of the current line of the text not yet read,
// measured by a nested single-line call (for centring and right alignment);
// the caller's font and lineHeight are in force again afterwards.
int RestOfLineWidth(ReportTextRun& run);
// Ends the call: the item's remaining text is the text from `at` on.
void OverflowFrom(ReportTextRun& run, qsizetype at);

}  // namespace qm
