// The keyboard, the wheel and the focus on the page-item canvases: typing
// into a subject text with its placeholders and hidden markup, the editing
// keys and the undo steps they make, the arrow, word, line and page keys
// (with Shift they select, as a drag does), and the word correction when a
// text loses the focus.

#include <QChar>
#include <QString>

#include <algorithm>

#include "core/markup_words.h"
#include "core/messages.h"
#include "editor/canvas_input.h"
#include "editor/canvas_mouse_state.h"
#include "editor/caret_moves.h"
#include "editor/editor_area.h"
#include "editor/editor_state.h"
#include "editor/page_drawing.h"
#include "editor/page_item_heights.h"
#include "editor/text_insertion.h"
#include "editor/undo_redo.h"
#include "model/page_items.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_colours.h"
#include "model/user_settings.h"
#include "render/page_item_widgets.h"
#include "render/section_render.h"
#include "render/word_positions_state.h"
#include "text/generalise.h"
#include "text/placeholders.h"
#include "text/text_state.h"
#include "toolkit/clipboard.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "ui/main_menus.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"

namespace qm {

namespace {

constexpr int kRefusedPitch = 2000;
constexpr int kRefusedLength = 100;
constexpr int kShowCommandsItem = 4;
constexpr int kWheelStep = 50;  // screen points per notch
// The target point of Up and Down lies this far beyond the caret's line.
constexpr qint32 kLineProbe = 10;

bool ShowingCommands() { return userSettings.RenderCommands != 0; }

// Only the active text takes edits: InsertTextAtCaret changes that one, so a
// key on another canvas must not move its own selection and type elsewhere.
bool TakesEdits(const PageItem& item) { return MayEditText(item) && ActiveTextItem() == &item; }

bool AtForcedLimit(const PageItem& item) {
    return schoolDetails.forcedlimits != 0 && item.maxHeight != 0 && item.overflow == 1;
}

qint32 Length(const PageItem& item) { return qint32(item.text.size()); }

// A caret or selection left beyond the text by another command never reads
// outside it.
void ClampPositions(PageItem& item) {
    const qint32 length = Length(item);
    item.caret = std::clamp(item.caret, 0, length);
    item.selectionStart = std::clamp(item.selectionStart, 0, length);
    item.selectionEnd = std::clamp(item.selectionEnd, 0, length);
}

bool IsWordEnd(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case u'.':
    case u'!':
    case u',':
    case u';':
    case u':':
    case u'?':
    case u'"': return true;
    default: return false;
    }
}

// What the page shows for the tag from index `open` to index `close`: a
// choice tag gives the name while no choice tag stands before it.
QString TagExpansion(const QString& text, qint32 open, qint32 close) {
    return ExpandPlaceholders(text.mid(open, close - open + 1), HasNoSlashTokens(text.left(open)));
}

const WordPosition* BoxAt(qint32 position) {
    for (const WordPosition& box : wordPositions.wordPositionList)
        if (box.charIndex == position) return &box;
    return nullptr;
}

void RecordBoxes(PageItem& item) {
    wordPositions.wordPositionList.clear();
    RenderSection(item, {.draw = false, .recordWords = true});
}

void DrawStatementList() {
    mainWindowDrawing->DrawStatements();
}

// The view option "Show commands", as menu command 4 switches it.
void SetShowCommands(qint64 on) {
    userSettings.RenderCommands = on;
    tk::CheckMenuItem(kViewPopup, kShowCommandsItem, on != 0);
    ArrangeEditorArea(1);
    DrawStatementList();
    WriteStringSetting(QStringLiteral("RenderCommands"), QString::number(on));
}

void RefuseAtLimit() { tk::Beep(kRefusedPitch, kRefusedLength); }

// Corrects the word the caret leaves. A replacement keeps the caret it left
// after the new word; otherwise the selection is put back as it was.
void CorrectWordBeforeKey(PageItem& item) {
    if (!TakesEdits(item)) return;
    const qint32 start = item.selectionStart;
    const qint32 end = item.selectionEnd;
    if (AutoCorrectWordAtCaret() != 0) return;
    item.selectionStart = start;
    item.selectionEnd = end;
}

// The statement list shows the pupil's name while the caret stands at the
// text's start: redrawn only when that changes.
void FollowCaretAtStart(const PageItem& item) {
    const qint32 atStart = item.caret == 0 ? 1 : 0;
    if (openDocument.caretAtTextStart == atStart) return;
    openDocument.caretAtTextStart = atStart;
    DrawAfterTheText(AfterTheText::StatementList);
}

void PressReturn(PageItem& item) {
    if (AtForcedLimit(item)) {
        RefuseAtLimit();
        return;
    }
    if (!TakesEdits(item)) return;
    const QString& text = item.text;
    QString bullet;
    const qint32 lineFeed = qint32(text.lastIndexOf(u'\n', item.caret - 1));
    if (item.caret > 0 && lineFeed >= 0) {
        const QString head = text.mid(lineFeed + 1, 8).toLower();
        if (head == u"[bullet]" || head == u"[bullet,") {
            const qint32 close = qint32(text.indexOf(u']', lineFeed + 2));
            if (close >= 0) bullet = text.mid(lineFeed + 1, close - lineFeed);
        }
    }
    StartTypingStep(item);
    InsertTextAtCaret(u'\n' + bullet, {.markEdited = true});
    FitPageItemHeight(&item);
    ContinueTypingRun(item);
}

void PressTab(PageItem& item) {
    if (AtForcedLimit(item)) {
        RefuseAtLimit();
        return;
    }
    if (!TakesEdits(item)) return;
    StartTypingStep(item);
    CorrectWordBeforeKey(item);
    InsertTextAtCaret(QStringLiteral("\t"), {.markEdited = true});
    ContinueTypingRun(item);
}

// Replaces the tag from `open` to `close` by what the page shows for it,
// without an undo entry, then selects the one character at `at`.
void OpenTagAndSelect(PageItem& item, qint32 open, qint32 close, qint32 at) {
    item.selectionStart = open;
    item.selectionEnd = close + 1;
    InsertTextAtCaret(TagExpansion(item.text, open, close), {.allowEmpty = true, .markEdited = true});
    const qint32 length = Length(item);
    item.selectionStart = std::min(at, length);
    item.selectionEnd = std::min(at + 1, length);
}

void PressBackspace(PageItem& item) {
    if (!TakesEdits(item)) return;
    StartTypingStep(item);
    QString replacement;
    if (item.selectionStart == item.selectionEnd) {
        item.selectionStart = std::max(item.selectionStart - 1, 0);
        const QString& text = item.text;
        const qint32 at = item.selectionStart;
        if (at > 0 && !ShowingCommands()) {
            if (text[at] == u']') {
                // After a tag: the word the page showed for it, less its last letter.
                const qint32 open = OpeningBefore(text, at);
                if (open >= 0) {
                    replacement = TagExpansion(text, open, at);
                    replacement.chop(1);
                    item.selectionStart = open;
                }
            } else {
                const qint32 open = OpeningBefore(text, at + 1);
                const qint32 close = open >= 0 ? ClosingFrom(text, item.selectionEnd) : -1;
                if (close >= 0) OpenTagAndSelect(item, open, close, at);
            }
        }
    }
    InsertTextAtCaret(replacement, {.allowEmpty = true, .markEdited = true});
    ContinueTypingRun(item);
}

void PressDelete(PageItem& item) {
    if (!TakesEdits(item)) return;
    StartTypingStep(item);
    QString replacement;
    qint32 restore = -1;
    if (item.selectionStart != item.selectionEnd) {
        restore = std::min(item.selectionStart, item.selectionEnd);
    } else {
        const QString& text = item.text;
        const qint32 length = Length(item);
        item.selectionEnd = std::min(item.selectionEnd + 1, length);
        const qint32 end = item.selectionEnd;
        if (end < length && !ShowingCommands()) {
            const qint32 at = end - 1;
            if (text[at] == u'[') {
                // Before a tag: the word the page showed for it, less its first letter.
                const qint32 close = ClosingFrom(text, at + 2);
                if (close >= 0) {
                    replacement = TagExpansion(text, at, close).mid(1);
                    item.selectionEnd = close + 1;
                    restore = item.selectionStart;
                }
            } else {
                const qint32 open = OpeningBefore(text, at + 1);
                const qint32 close = open >= 0 ? ClosingFrom(text, end) : -1;
                if (close >= 0) OpenTagAndSelect(item, open, close, item.selectionStart);
            }
        }
    }
    InsertTextAtCaret(replacement, {.allowEmpty = true, .markEdited = true});
    if (restore >= 0) {
        item.selectionStart = item.selectionEnd = item.caret = std::min(restore, Length(item));
        if (item.editCount != 0) item.scrollToCaret = 1;
    }
    ContinueTypingRun(item);
}

void PressUpOrDown(PageItem& item, bool up, bool shift) {
    CorrectWordBeforeKey(item);
    ClampPositions(item);
    const QString& text = item.text;
    if (const WordPosition* from = BoxAt(item.caret)) {
        const qint64 x = from->left;
        const qint64 y = up ? from->top - kLineProbe : from->bottom + kLineProbe;
        canvasInput.canvasMouseX = x;
        canvasInput.canvasMouseY = y;
        bool passed = false;
        for (const WordPosition& box : wordPositions.wordPositionList) {
            if (box.top >= y || (x < box.left && y < box.bottom)) break;
            item.caret = std::clamp(box.charIndex, 0, Length(item));
            passed = true;
        }
        if (passed && item.caret > 0 && !ShowingCommands()) {
            if (up) {
                const qint32 open = OpeningBefore(text, item.caret);
                if (open >= 0) item.caret = open;
            } else {
                const qint32 close = ClosingFrom(text, item.caret + 1);
                if (close >= 0) item.caret = close + 1;
            }
        }
    } else {
        item.caret = up ? 0 : Length(item);
    }
    if (up) {
        item.selectionStart = item.caret;
        if (!shift) item.selectionEnd = item.caret;
    } else {
        item.selectionEnd = item.caret;
        if (!shift) item.selectionStart = item.caret;
    }
    item.scrollToCaret = 1;
    item.drawn = 0;
}

void PressLeftOrRight(PageItem& item, bool left, bool shift) {
    CorrectWordBeforeKey(item);
    ClampPositions(item);
    const QString& text = item.text;
    const qint32 length = Length(item);
    if (left) {
        item.caret = std::max(item.caret - 1, 0);
        if (item.caret > 0 && !ShowingCommands() && text[item.caret] == u']') {
            const qint32 open = OpeningBefore(text, item.caret);
            if (open >= 0) item.caret = open;
        }
        item.selectionStart = item.caret;
        if (!shift) item.selectionEnd = item.caret;
    } else {
        item.caret = std::min(item.caret + 1, length);
        if (item.caret < length && !ShowingCommands() && text[item.caret - 1] == u'[') {
            const qint32 close = ClosingFrom(text, item.caret + 1);
            if (close >= 0) item.caret = close + 1;
        }
        if (!shift) item.selectionStart = item.caret;
        item.selectionEnd = item.caret;
    }
    item.scrollToCaret = 1;
    item.drawn = 0;
}

// Ctrl+Backspace and Ctrl+Delete: the selection, or else the caret's way
// to where Ctrl+Left or Ctrl+Right would take it; each an undo step of its
// own, as a word typed is.
void DeleteWord(PageItem& item, bool back) {
    if (!TakesEdits(item)) return;
    if (item.selectionStart == item.selectionEnd) {
        const bool hidden = !ShowingCommands();
        const qint32 to = back ? PreviousWordStart(item.text, item.caret, hidden)
                               : NextWordStart(item.text, item.caret, hidden);
        if (to == item.caret) return;
        item.selectionStart = std::min(to, item.caret);
        item.selectionEnd = std::max(to, item.caret);
    }
    item.scrollToCaret = 1;
    InsertTextAtCaret(QString(), {.allowEmpty = true, .markEdited = true, .pushUndo = true});
}

// The caret goes to `to`; with Shift the selection runs from the end of the
// old selection that the caret did not stand at.
void MoveCaretTo(PageItem& item, qint32 to, bool shift) {
    const qint32 anchor = item.caret == item.selectionStart ? item.selectionEnd : item.selectionStart;
    item.caret = to;
    item.selectionStart = shift ? std::min(anchor, to) : to;
    item.selectionEnd = shift ? std::max(anchor, to) : to;
    item.scrollToCaret = 1;
    item.drawn = 0;
}

// The height of the visible page in the item's units.
qint32 PageStep(const PageItem& item) {
    const double height = tk::ControlExists(kReportPageArea) ? tk::ControlHeight(kReportPageArea) : 0;
    return qint32(height / (item.zoom > 0 ? item.zoom : 1.0));
}

// Home, End, Page Up, Page Down and the word steps; Ctrl takes Home and End
// to the text's ends.
void PressJumpKey(PageItem& item, int key, bool word, bool shift) {
    CorrectWordBeforeKey(item);
    ClampPositions(item);
    const QString& text = item.text;
    const QList<WordPosition>& boxes = wordPositions.wordPositionList;
    const bool hidden = !ShowingCommands();
    qint32 to = item.caret;
    switch (key) {
    case tk::kKeyHome: to = word ? 0 : LineStart(boxes, text, item.caret); break;
    case tk::kKeyEnd: to = word ? Length(item) : LineEnd(boxes, text, item.caret); break;
    case tk::kKeyLeft: to = PreviousWordStart(text, item.caret, hidden); break;
    case tk::kKeyRight: to = NextWordStart(text, item.caret, hidden); break;
    case tk::kKeyPageUp: to = PositionAPageAway(boxes, text, item.caret, -PageStep(item)); break;
    case tk::kKeyPageDown: to = PositionAPageAway(boxes, text, item.caret, PageStep(item)); break;
    default: break;
    }
    MoveCaretTo(item, to, shift);
}

bool MovesCaret(int keyCode) {
    switch (keyCode) {
    case tk::kKeyUp:
    case tk::kKeyDown:
    case tk::kKeyLeft:
    case tk::kKeyRight:
    case tk::kKeyHome:
    case tk::kKeyEnd:
    case tk::kKeyPageUp:
    case tk::kKeyPageDown: return true;
    default: return false;
    }
}

void KeyDown(PageItem& item, const tk::Event& event) {
    ClampPositions(item);
    const bool shift = (event.modifiers & tk::kModShift) != 0;
    const bool word = (event.modifiers & tk::kModCommand) != 0;
    // Typing after a caret move is a step of its own, even back at the same place.
    if (MovesCaret(event.keyCode)) EndTypingRun();
    switch (event.keyCode) {
    case tk::kKeyReturn: PressReturn(item); break;
    case tk::kKeyTab: PressTab(item); break;
    case tk::kKeyBackspace: word ? DeleteWord(item, true) : PressBackspace(item); break;
    case tk::kKeyDelete: word ? DeleteWord(item, false) : PressDelete(item); break;
    case tk::kKeyUp: PressUpOrDown(item, true, shift); break;
    case tk::kKeyDown: PressUpOrDown(item, false, shift); break;
    case tk::kKeyLeft:
    case tk::kKeyRight:
        if (word) PressJumpKey(item, event.keyCode, word, shift);
        else PressLeftOrRight(item, event.keyCode == tk::kKeyLeft, shift);
        break;
    case tk::kKeyHome:
    case tk::kKeyEnd:
    case tk::kKeyPageUp:
    case tk::kKeyPageDown: PressJumpKey(item, event.keyCode, word, shift); break;
    default: break;
    }
    FollowCaretAtStart(item);
}

// A caret inside a hidden tag: the tag becomes the words the page showed,
// and the caret keeps its place on the page when the boxes can tell it.
void OpenTagAtCaret(PageItem& item) {
    const QString& text = item.text;
    if (item.selectionStart != item.selectionEnd || item.caret >= Length(item)) return;
    const qint32 open = OpeningBefore(text, item.caret);
    if (open < 0) return;
    const qint32 close = ClosingFrom(text, item.caret + 1);
    if (close < 0) return;
    const WordPosition* box = BoxAt(item.caret);
    if (box != nullptr) {
        canvasInput.canvasMouseX = box->left;
        canvasInput.canvasMouseY = box->bottom;
    }
    item.selectionStart = open;
    item.selectionEnd = close + 1;
    InsertTextAtCaret(TagExpansion(text, open, close), {.allowEmpty = true, .forceArrange = true});
    if (box == nullptr) return;
    const qint64 x = canvasInput.canvasMouseX;
    const qint64 y = canvasInput.canvasMouseY;
    for (const WordPosition& after : wordPositions.wordPositionList)
        if (after.left < x && x <= after.right && after.top <= y && y <= after.bottom) {
            item.caret = std::clamp(after.charIndex + 1, 0, Length(item));
            item.selectionStart = item.selectionEnd = item.caret;
            return;
        }
}

// `stepStarted`: the key's text before it was pushed already.
void TypeHidden(PageItem& item, QChar typed, bool stepStarted) {
    OpenTagAtCaret(item);
    QString insert = typed;
    const bool wordEnd = IsWordEnd(typed);
    if (wordEnd) {
        qint32 start = item.caret;
        while (start > 0 && IsWordLetter(item.text[start - 1])) --start;
        item.selectionStart = start;
        item.selectionEnd = item.caret;
        const QString word = item.text.mid(start, item.caret - start);
        insert = TemplatiseWord(word, QString(typed), openPupil.currentStudentGender, start) + typed;
    }
    item.scrollToCaret = 1;
    if (wordEnd && !stepStarted) PushUndoEntry(reportPage.currentStudentId, item.subjectId, item.text, item.caret, 1);
    InsertTextAtCaret(insert);
    item.selectionStart = item.selectionEnd = item.caret;
    ++item.editCount;
}

void TypeShown(PageItem& item, QChar typed, bool stepStarted) {
    item.scrollToCaret = 1;
    if (IsWordEnd(typed) && !stepStarted)
        PushUndoEntry(reportPage.currentStudentId, item.subjectId, item.text, item.caret, 1);
    InsertTextAtCaret(QString(typed));
    item.selectionStart = item.selectionEnd = item.caret;
    if (typed == u']' && userSettings.RenderAutoShow == 1) SetShowCommands(0);
}

void TypeCharacter(PageItem& item, QChar typed) {
    if (AtForcedLimit(item)) {
        RefuseAtLimit();
        return;
    }
    if (!TakesEdits(item)) return;
    ClampPositions(item);
    const bool hidden = !ShowingCommands();
    // A bracket typed while markup is hidden and not shown on demand types nothing.
    if (hidden && (typed == u']' || (typed == u'[' && userSettings.RenderAutoShow != 1))) return;
    const bool stepStarted = StartTypingStep(item) == 1;
    if (!hidden) {
        TypeShown(item, typed, stepStarted);
    } else if (typed == u'[') {
        SetShowCommands(1);
        TypeShown(item, typed, stepStarted);
    } else {
        TypeHidden(item, typed, stepStarted);
    }
    ContinueTypingRun(item);
    FollowCaretAtStart(item);
}

// Leaving a text corrects its last word; the selection is put back unless
// the word was replaced, which leaves the caret after the new word. A
// replacement gives the text's canvas the focus again: it goes back to the
// control the teacher moved it to, or the next keys would miss the text
// clicked into.
void LoseFocus(PageItem& item) {
    if (!MayEditText(item) || item.active != 1 || ActiveTextItem() != &item) return;
    const int window = tk::ControlWindow(WidgetOf(item).gadget);
    const int focused = tk::FocusedControl(window);
    CorrectWordBeforeKey(item);
    const qint32 canvas = WidgetOf(item).gadget;
    if (focused >= 0 && focused != canvas && tk::FocusedControl(window) != focused) tk::SetFocus(focused);
}

// Why a text with the caret takes no typing, as the teacher is told.
QString WhyNotKept(const PageItem& item) {
    if (item.unknownText != 0)
        return QStringLiteral("Its stored text could not be loaded from the service. Open the pupil again to try "
                              "once more.");
    if (schoolRecords.currentReportId != schoolDetails.report)
        return QStringLiteral("A past report set is shown: only the current one can be changed.");
    return QStringLiteral("This text is locked.");
}

// A text that shows the caret but cannot be changed (its stored text could
// not be fetched, it is locked, a past report set) keeps nothing typed into
// it: the teacher is told what was lost, once for the whole run of keys
// already queued for it (those typed while the page was fetched among them).
void TellTypingNotKept(const PageItem& item, const tk::Event& first) {
    QString typed(QChar(first.character));
    tk::Event next;
    while (tk::TakeKeyAtHead(next)) {
        if (next.control != first.control) {
            tk::PutBackAtHead({next});
            break;
        }
        if (next.subtype == tk::kSubTextInput && next.character >= 32) typed += QChar(next.character);
    }
    ShowWarningMessage(Headlined(QStringLiteral("Not kept"),
                                 QStringLiteral("This text cannot be changed now, so what you typed was not kept:\r\r") +
                                     QChar(0x201C) + typed + QChar(0x201D) + QStringLiteral("\r\r") + WhyNotKept(item)));
}

// The caret comes and goes with the keys: drawn again when they arrive or leave.
void ShowCaretWithKeys(PageItem& item) {
    if (item.active != 0) item.drawn = 0;
}

void TurnWheel(int delta) {
    tk::SetState(kReportPageArea, tk::GetState(kReportPageArea) - kWheelStep * delta);
}

}  // namespace

// Cost: a key or character lays the item's text out once (and may arrange
// the page); the tag searches are linear scans from the caret.
int HandleCanvasKeyboardEvent(const tk::Event& event) {
    if (event.kind != tk::kEventControl) return 0;
    PageItem* found = PageItemOfCanvas(event.control);
    if (found == nullptr) return 0;
    PageItem& item = *found;
    canvasInput.currentPageItem = &item;
    canvasInput.currentItemText = item.text;
    const bool text = item.type == kReportTextSection;
    switch (event.subtype) {
    case tk::kSubKeyDown:
        if (!text) break;
        KeyDown(item, event);
        if (item.active == 1) FollowSelection(item);
        break;
    case tk::kSubTextInput:
        if (!text || event.character < 32) break;
        if (!MayEditText(item) && !AtForcedLimit(item) &&
            (ActiveTextItem() == nullptr || ActiveTextItem() == &item)) {
            TellTypingNotKept(item, event);
            break;
        }
        TypeCharacter(item, QChar(event.character));
        if (item.active == 1) FollowSelection(item);
        break;
    case tk::kSubWheel: TurnWheel(event.wheel); break;
    case tk::kSubMouseEnter:
        if (text) RecordBoxes(item);
        break;
    case tk::kSubGotFocus:
        if (text) RecordBoxes(item);
        ShowCaretWithKeys(item);
        break;
    case tk::kSubLostFocus:
        if (text) LoseFocus(item);
        ShowCaretWithKeys(item);
        break;
    default: break;
    }
    return 1;
}

}  // namespace qm
