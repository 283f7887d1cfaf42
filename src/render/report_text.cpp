#include "render/report_text.h"

#include <QRandomGenerator>
#include <QStringView>

#include <algorithm>

#include "core/markup_words.h"
#include "model/page_items.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "render/page_measure.h"
#include "render/report_text_hooks.h"
#include "render/text_output.h"
#include "text/field_merge.h"

namespace qm {

namespace {

constexpr quint32 kReportWhite = 0xFFFFFF;
constexpr quint32 kReportColourBits = 0xFFFFFF;
constexpr int kStrikeBit = 8;  // of styleBits

bool ReportOnScreen(const ReportTextRun& run) { return run.page.screenRendering == 1; }

bool IsRightToLeftPunctuation(QChar c) { return QStringView(u":!?.,\u060C").contains(c); }

// Measuring counts a word that holds an ASCII letter or digit.
bool CountsAsWord(const QString& word) {
    const QString lower = word.trimmed().toLower();
    return std::any_of(lower.cbegin(), lower.cend(), [](QChar c) {
        return (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9');
    });
}

// Each channel of the background, darkened by `by` (at least 0).
quint32 Darker(quint32 background, int by) {
    quint32 result = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const int channel = std::max(0, int((background >> shift) & 0xFF) - by);
        result |= quint32(channel) << shift;
    }
    return result;
}

// ---- start of a call ----

void StartRun(ReportTextRun& run, const QString& text, qsizetype from, int firstLine) {
    PageItem& item = run.item;
    run.text = text;
    run.from = run.pos = from;
    if ((item.type == kTitleSection || item.type == kSubHeadingSection) && from < text.size() && text[from] == u'!') {
        // The name of a hidden record. Taken off the copy only at the start,
        // where caret and word positions count without it.
        if (from == 0) {
            run.text.remove(0, 1);
            run.textOffset = 1;
        } else {
            run.pos = from + 1;
        }
    }
    if (item.active != 0) {
        // Commands elsewhere can shorten the text and leave these past its end.
        const qsizetype size = run.text.size();
        run.caretDrawn = false;
        run.caret = std::clamp<qsizetype>(item.caret, 0, size);
        run.selectionStart = std::clamp<qsizetype>(std::min(item.selectionStart, item.selectionEnd), 0, size);
        run.selectionEnd = std::clamp<qsizetype>(std::max(item.selectionStart, item.selectionEnd), 0, size);
    }
    run.x = run.leftLimit;
    run.styleBits = item.resumeFont;
    ApplyRunFont(run);
    run.lineHeight = run.out.TextHeight();
    item.lineHeight = run.lineHeight;
    if (firstLine == 1) run.y += run.lineHeight;
    if (item.readOnly != 0 && run.draw == 1) {
        // Another teacher's text: greyed, or for a censoring teacher drawn on
        // boxes of its own colour so that it cannot be read.
        const bool censor = signedIn.userCensor == 1;
        run.textColour = Darker(run.background, censor ? 50 : 100);
        if (censor) run.background = run.textColour;
    }
    run.colour = run.colourInForce = run.textColour;
    run.nameCount = item.namesBefore;
}

// ---- placing ----

// Moves y down a line, or starts the overflow when the new line's bottom
// would pass availableHeight. False when the call ends.
bool NextLine(ReportTextRun& run, qsizetype overflowAt) {
    const qint32 limit = run.item.availableHeight;
    if (limit != 0 && run.y + run.lineHeight > limit) {
        OverflowFrom(run, overflowAt);
        return false;
    }
    run.y += run.lineHeight;
    return true;
}

qsizetype OverflowStart(const ReportTextRun& run) {
    return run.tagRunStart >= 0 ? std::min(run.tagRunStart, run.placeFrom) : run.placeFrom;
}

int WordWidth(ReportTextRun& run) {
    if (run.word.isEmpty()) return std::max(run.tabWidth, 0);
    return RoundHalfEven(run.out.TextWidth(run.word));
}

// False when the call ends before the word.
bool PlaceLeftToRight(ReportTextRun& run, int& width) {
    width = WordWidth(run);
    if (run.x + width <= run.rightLimit) return true;
    if (run.singleLine == 1) {
        run.ended = true;
        return false;
    }
    if (run.draw == 1 && ReportOnScreen(run) && run.caretSteps) run.caretSteps->closeSelectionRun(run, run.x, false);
    if (run.word.startsWith(u' ') && run.consumes > 0) {
        // The space fills the rest of the line; the word starts the next one.
        // A tag's word (it consumes nothing more) is never split.
        run.word = QStringLiteral(" ");
        run.consumes = 1;
        width = run.rightLimit - run.x + 1;
        run.newLinePending = true;
        return true;
    }
    if (run.record == 1) RecordLineEndPosition(run);
    run.x = run.leftLimit;
    return NextLine(run, OverflowStart(run));
}

// Trailing punctuation goes in front of a word read right to left; the
// loop is bounded so that a word of punctuation alone ends.
void MovePunctuationToFront(QString& word) {
    if (word.size() < 2) return;
    for (qsizetype tried = 0; tried < word.size() && IsRightToLeftPunctuation(word.back()); ++tried) {
        const QChar last = word.back();
        word.chop(1);
        word.prepend(last);
    }
}

bool PlaceRightToLeft(ReportTextRun& run, int& width) {
    const bool spaced = run.word.startsWith(u' ');
    if (spaced) run.word.remove(0, 1);
    MovePunctuationToFront(run.word);
    if (spaced) run.word.append(u' ');
    width = WordWidth(run);
    if (run.x - width >= run.leftLimit) {
        run.x -= width;
        return true;
    }
    if (run.singleLine == 1) {
        run.ended = true;
        return false;
    }
    if (run.draw == 1 && ReportOnScreen(run) && run.caretSteps) run.caretSteps->closeSelectionRun(run, run.x, false);
    if (run.word.startsWith(u' ')) {
        // A lone space: it fills the line's left end, and the next line
        // starts at the right limit.
        width = run.x - run.leftLimit + 1;
        run.x -= width;
        run.newLinePending = true;
        return true;
    }
    if (run.record == 1) RecordLineEndPosition(run);
    run.x = run.rightLimit - width + 1;
    return NextLine(run, OverflowStart(run));
}

// The fonts carry no strike-through, so the line is drawn over the word
// itself (a blank that only fills a line's end gets none), near the middle
// of the small letters, on every output alike.
void DrawStrikeThrough(ReportTextRun& run, double top) {
    if (run.newLinePending) return;
    const double height = run.out.TextHeight();
    const double thickness = std::max(1.0, height / 16);
    run.out.FillBox(run.x, top + height * 0.58 - thickness / 2, run.out.TextWidth(run.word), thickness,
                    run.colour & kReportColourBits, 255);
}

// The word in three pieces, the marked one in its colour, each where it
// stands in the whole word.
void DrawMarkedWord(ReportTextRun& run, double top) {
    const quint32 ink = run.colour & kReportColourBits;
    const QString pieces[] = {run.word.left(run.markFrom), run.word.mid(run.markFrom, run.markLength),
                              run.word.mid(run.markFrom + run.markLength)};
    const quint32 colours[] = {ink, run.markColour, ink};
    double x = run.x;
    for (int i = 0; i < 3; ++i) {
        if (pieces[i].isEmpty()) continue;
        run.out.DrawText(x, top, pieces[i], colours[i]);
        x += run.out.TextWidth(pieces[i]);
    }
}

void DrawWord(ReportTextRun& run, int width) {
    if (workingValues.showRenderSpeed != 0 && run.item.readOnly == 0)
        run.wordBackground = QRandomGenerator::global()->bounded(0x1000000u);
    const double top = run.y - run.lineHeight + run.baselineShift;
    if ((run.wordBackground & kReportColourBits) != kReportWhite)
        run.out.FillBox(run.x, top, width, run.lineHeight, run.wordBackground & kReportColourBits, 255);
    if (run.markLength > 0) DrawMarkedWord(run, top);
    else run.out.DrawText(run.x, top, run.word, run.colour & kReportColourBits);
    if ((run.styleBits & kStrikeBit) != 0) DrawStrikeThrough(run, top);
    if (run.caretSteps) {
        run.caretSteps->inWord(run, width);
        run.caretSteps->selectionInWord(run, width);
    }
}

void AfterWord(ReportTextRun& run, int width) {
    if (width != 0) {
        ApplyRunFont(run);
        run.colour = run.colourInForce;
        if (!run.rightToLeft) run.x += width;
    }
    run.pos += run.consumes;
    run.tagRunStart = -1;
    if (run.newLinePending) {
        run.x = run.rightToLeft ? run.rightLimit : run.leftLimit;
        NextLine(run, run.pos);
    }
}

}  // namespace

void PlaceOutputWord(ReportTextRun& run) {
    int width = 0;
    const bool placed = run.rightToLeft ? PlaceRightToLeft(run, width) : PlaceLeftToRight(run, width);
    if (!placed) return;
    if (width != 0) {
        if (run.draw == 1) DrawWord(run, width);
        else if (CountsAsWord(run.word)) ++run.wordCount;
        if (run.record == 1) RecordWordPositions(run, width);
    }
    AfterWord(run, width);
}

namespace {

// ---- tokens ----

// The tag at run.pos: cut off the text, then shown as text or given its
// meaning. True when it gives a word to place.
bool TakeTag(ReportTextRun& run, qsizetype length) {
    const QString tag = run.text.mid(run.pos, length);
    run.pos += length;
    const bool showTags = userSettings.RenderCommands != 0 && ReportOnScreen(run);
    const TagStep step = showTags ? TagStep::PlaceWord : InterpretReportTag(run, tag);
    if (run.styleBits != 0 && run.baseSlot >= kFirstSingleFontSlot) {
        run.styleBits = 0;
        ApplyRunFont(run);
    }
    if (showTags) {
        // The tag's own text in the command font, its bottom on the line's.
        ApplyVectorFont(run.applied, kCommandFontSlot, run.item.scaler);
        run.colour = quint32(schoolDetails.fonts[kCommandFont].colour);
        run.baselineShift = RoundHalfEven(run.lineHeight - run.out.TextHeight());
        run.word = tag;
        run.consumes = 0;
    }
    if (step == TagStep::EndCall) run.ended = true;
    if (step != TagStep::PlaceWord && run.tagRunStart < 0) run.tagRunStart = run.tokenStart;
    return step == TagStep::PlaceWord;
}

void TakeTab(ReportTextRun& run) {
    const int tabStop = run.leftLimit + kTabStep * ((run.x - run.leftLimit) / kTabStep + 1);
    if (run.record == 1) RecordTabPosition(run, tabStop);
    run.tabWidth = tabStop - run.x;
    run.consumes = 1;
}

// False when the line feed ends a single-line call.
bool TakeLineFeed(ReportTextRun& run) {
    run.nameCount = 0;
    if (run.singleLine == 1) {
        run.ended = true;
        return false;
    }
    if (run.draw == 1 && ReportOnScreen(run) && !run.caretDrawn && run.caretSteps) run.caretSteps->atLineFeed(run);
    if (run.record == 1) RecordLineFeedPosition(run);
    ++run.pos;
    run.placeFrom = run.pos;  // a new page needs no blank line first
    run.x = run.rightToLeft ? run.leftLimit - 1 : run.rightLimit + 1;
    return true;
}

// A figure field that prints nothing, with its "%" and brackets, is passed
// over as a tag that leaves no trace; tags shown as written are shown whole.
bool SkipUnprintedFigure(ReportTextRun& run, QStringView rest) {
    if (userSettings.RenderCommands != 0 && ReportOnScreen(run)) return false;
    const qsizetype gone = UnprintedFigureLength(run.page.pupil, rest);
    if (gone == 0) return false;
    run.pos += gone;
    if (run.tagRunStart < 0) run.tagRunStart = run.tokenStart;
    return true;
}

void TakeNextToken(ReportTextRun& run) {
    const QStringView rest = QStringView(run.text).mid(run.pos);
    const QStringView token = ReadNextWord(rest);
    run.tokenStart = run.placeFrom = run.pos;
    if ((token.front() == u'[' || token.endsWith(u'(')) && SkipUnprintedFigure(run, rest)) return;
    run.word.clear();
    run.consumes = 0;
    run.tabWidth = -1;
    run.baselineShift = 0;
    run.wordBackground = run.background;
    run.newLinePending = false;
    run.markLength = 0;
    const QChar first = token.front();
    if (first == u'[') {
        if (const qsizetype length = ReportTagLength(rest); length > 0) {
            if (TakeTag(run, length)) PlaceOutputWord(run);
            return;
        }
    }
    if (first == u'\t') {
        TakeTab(run);
    } else if (first == u'\r') {
        ++run.pos;
        run.nameCount = 0;
        return;
    } else if (first == u'\n') {
        if (!TakeLineFeed(run)) return;
    } else {
        run.word = token.toString();
        run.consumes = token.size();
        HighlightTypedWord(run);
    }
    PlaceOutputWord(run);
}

// ---- end of a call ----

int FinishRun(ReportTextRun& run, bool laidOut) {
    PageItem& item = run.item;
    if (laidOut) {
        const bool drawingOnScreen = run.draw == 1 && ReportOnScreen(run) && run.caretSteps != nullptr;
        if (drawingOnScreen && item.active != 0 && !run.caretDrawn && run.caret < run.text.size() + 1)
            run.caretSteps->atTextEnd(run);
        if (run.record == 1) RecordTextEndPosition(run);
        if (drawingOnScreen) run.caretSteps->closeSelectionRun(run, run.x, true);
        if (!run.overflowed) item.stopChar = item.resumeChar + qint32(run.textOffset + run.text.size() - run.from);
    }
    item.stopFont = run.styleBits;
    item.namesAfter = run.nameCount;
    if (run.draw == 0 && run.singleLine == 0) item.words = item.unknownText != 0 ? 0 : run.wordCount;
    return run.singleLine == 1 ? run.x : RoundHalfEven(run.y);
}

}  // namespace

qsizetype ReportTagLength(QStringView text) {
    if (text.isEmpty() || text.front() != u'[') return 0;
    bool lineFeedInside = false;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'[') return 0;
        if (c == u'\n') lineFeedInside = true;
        if (c == u']') {
            if (lineFeedInside && text.indexOf(u'[', i + 1) < 0) return 0;
            return i + 1;
        }
    }
    return 0;
}

void ApplyRunFont(ReportTextRun& run) {
    ApplyVectorFont(run.applied, run.baseSlot + run.styleBits, run.item.scaler);
}

int RestOfLineWidth(ReportTextRun& run) {
    const double lineHeight = run.item.lineHeight;
    // Records nothing: its boxes would stand before the alignment, counted
    // from the rest of the text, ahead of the aligned ones in the list.
    // From run.pos in the shared text: a copy of the rest for every tag
    // would make a text of such tags cost the square of its length.
    const int end = RenderReportText(run.page, run.item, run.text, run.y, run.x, run.rightLimit, run.baseSlot, run.textColour,
                                     run.background,
                                     {.draw = false, .firstLine = false, .singleLine = true, .from = run.pos});
    run.item.lineHeight = lineHeight;
    run.applied = AppliedFont();  // the nested call left its own font set
    ApplyRunFont(run);
    return end - run.x;
}

void OverflowFrom(ReportTextRun& run, qsizetype at) {
    if (run.from == 0) run.item.remainingText = run.text.mid(at);
    run.item.stopChar = run.item.resumeChar + qint32(run.textOffset + at - run.from);
    run.overflowed = true;
    run.ended = true;
}

int RenderReportText(PageItem& item, const QString& text, double y, int leftLimit, int rightLimit, int baseSlot,
                     quint32 textColour, quint32 background, ReportTextPass pass) {
    return RenderReportText(EditorPage(), item, text, y, leftLimit, rightLimit, baseSlot, textColour, background, pass);
}

int RenderReportText(const PageContext& page, PageItem& item, const QString& text, double y, int leftLimit,
                     int rightLimit, int baseSlot, quint32 textColour, quint32 background, ReportTextPass pass) {
    ReportTextRun run(page, item, CurrentTextOutput());
    run.draw = pass.draw ? 1 : 0;
    run.leftLimit = leftLimit;
    run.rightLimit = rightLimit;
    run.baseSlot = baseSlot;
    run.textColour = textColour;
    run.background = background;
    run.singleLine = pass.singleLine ? 1 : 0;
    run.record = pass.record ? 1 : 0;
    run.caretSteps = pass.caret;
    run.y = y;
    if (item.suppressed != 0) return FinishRun(run, false);
    item.remainingText.clear();
    StartRun(run, text, std::clamp<qsizetype>(pass.from, 0, text.size()), pass.firstLine ? 1 : 0);
    while (!run.ended && run.pos < run.text.size()) TakeNextToken(run);
    return FinishRun(run, true);
}

}  // namespace qm
