// The mouse on the page-item canvases: Title clicks, caret and selection in a
// subject text, the controls in the page margins and the grid's cells.

#include <QChar>
#include <QImage>
#include <QString>

#include <algorithm>

#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "editor/ai_windows.h"
#include "editor/canvas_input.h"
#include "editor/caret_selection.h"
#include "editor/canvas_mouse_state.h"
#include "editor/context_menus.h"
#include "editor/editor_area.h"
#include "editor/editor_marks.h"
#include "editor/editor_state.h"
#include "render/item_buttons.h"
#include "editor/page_drawing.h"
#include "editor/page_item_heights.h"
#include "editor/statement_list.h"
#include "editor/status_grids.h"
#include "editor/text_insertion.h"
#include "model/content_state.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "toolkit/requesters.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "render/page_item_widgets.h"
#include "render/page_measure.h"
#include "render/section_render.h"
#include "render/section_render_hooks.h"
#include "render/section_rendering_state.h"
#include "render/word_positions_state.h"
#include "sync/sync_state.h"
#include "text/placeholders.h"
#include "toolkit/clipboard.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "ui/grid_cell_question.h"
#include "ui/window_state.h"

namespace qm {

namespace {

// Turns a mouse event on a page-item canvas into an edit, a caret move or a menu, according to the
// item's type. HandleCanvasMouseEvent first records the item and the pointer in canvasInput and
// exactPointer; the handlers read the position from there, so they rely on running after it. In a
// subject text, press, move and release drive the caret and selection, while the click event works
// the margin controls or brings up the statement bank of that subject. Margin controls of texts
// and grids end in UpdateStatusRecord, which carries the item's values into the status list.
constexpr int kScalerLimit = 100;

// The pointer in page units unrounded, so that a click finds a margin
// button exactly where it is drawn at any zoom.
struct ExactPointer {
    double x = 0;
    double y = 0;
};
// Holds the position of the latest mouse event that came with a usable zoom. The rounded pair in
// canvasInput serves the margin and character tests, and this one only the buttons.
ExactPointer exactPointer;

ItemButton ButtonUnderPointer(const PageItem& item) {
    return ItemButtonAt(item, startupState.pageWidth, exactPointer.x, exactPointer.y);
}

bool IsMouseKind(int subtype) {
    switch (subtype) {
    case tk::kSubLeftDown:
    case tk::kSubMouseMove:
    case tk::kSubLeftUp:
    case tk::kSubClick:
    case tk::kSubRightClick: return true;
    default: return false;
    }
}

// The text's size itself is allowed, since the caret may stand after the last character. The boxes
// may have been recorded for a longer text, so a hit is clamped before it indexes anything.
qint32 CanvasClamped(qint32 position, const QString& text) { return std::clamp(position, 0, qint32(text.size())); }

// The id is taken even when no subject record matches; lastSubject then keeps its earlier name.
void TakeSubject(qint32 subjectId) {
    editorChoices.currentSubjectId = subjectId;
    for (const SubjectRecord& subject : schoolRecords.subjectList)
        if (subject.id == subjectId) {
            editorChoices.lastSubject = subject.name;
            return;
        }
}

// Clearing drawn only marks an item to be drawn again, so the caret it showed goes at its next
// drawing, not here.
void DeactivateOthers(const PageItem& keep) {
    for (PageItem& item : pageItemList)
        if (&item != &keep && item.active == 1) {
            item.active = 0;
            item.drawn = 0;
        }
}

// The statement list is listed again only when bank or sub-heading changed.
void ShowBankFor(const PageItem& item) {
    // The key joins both parts, so bank "A" with sub-heading "B" gives "A.B", and a change of
    // either lists the statements again. The sub-heading must therefore be set before this is
    // called.
    const QString key = item.bank + u'.' + canvasInput.statementSubHeading;
    if (key == canvasInput.statementListKey) return;
    canvasInput.statementLanguage = item.language;
    canvasInput.statementCountry = item.country;
    canvasInput.statementListKey = key;
    ShowBankStatements(item.bank, 0, canvasInput.statementSubHeading, 1);
}

// The sub-heading and Title above a clicked text, then its bank.
void FollowClickedSubject(const PageItem& item) {
    canvasInput.statementSubHeading.clear();
    const PageItemList& list = pageItemList;
    bool subHeadingMet = false;
    // Walks up the page. An end-of-subject item belongs to the subject before, so nothing beyond
    // it may lend its sub-heading or Title; a Title is taken and ends the walk as well.
    for (qsizetype i = list.IndexOf(&item) - 1; i >= 0; --i) {
        const PageItem& above = *list.At(i);
        if (above.type == kSubjectEndSection) break;
        if (above.type == kTitleSection) {
            editorChoices.lastSubject = above.text;
            break;
        }
        // Going upward, the first sub-heading met is the nearest and wins. The flag is needed
        // because that sub-heading may be empty, which a test of the stored text could not tell
        // from none met.
        if (above.type == kSubHeadingSection && !subHeadingMet) {
            canvasInput.statementSubHeading = above.text;
            subHeadingMet = true;
        }
    }
    ShowBankFor(item);
}

// ---- Title ----

// The caret goes to the end of the subject's text, which becomes the active item.
void ActivateSubjectText(PageItem& text) {
    // The subject is taken even if the text has no canvas yet; the focus, the caret and the active
    // mark then stay as they were.
    TakeSubject(text.subjectId);
    if (WidgetOf(text).gadget == 0 || !tk::ControlExists(WidgetOf(text).gadget)) return;
    tk::SetFocus(WidgetOf(text).gadget);
    canvasInput.currentPageItem = &text;
    canvasInput.currentItemText = text.text;
    DeactivateOthers(text);
    text.caret = qint32(text.text.size());
    text.selectionStart = text.selectionEnd = text.caret;
    // The caret was just put at the end, so this is 1 only for an empty text.
    openDocument.caretAtTextStart = text.caret == 0 ? 1 : 0;
    text.active = 1;
    text.scrollToCaret = kCaretLineIntoView;
    DrawPageItem(text);
    canvasInput.selectionDragging = 0;
}

void ClickTitle(PageItem& title, int subtype) {
    if (subtype != tk::kSubClick && subtype != tk::kSubRightClick) return;
    editorChoices.lastSubject = title.text;
    canvasInput.statementSubHeading.clear();
    const PageItemList& list = pageItemList;
    // Ends up as the last item the walk reached: the subject's text if there is one, else the
    // end-of-subject item or the last item of the page, or the Title itself when nothing follows.
    // The grade menu is opened for that item.
    PageItem* stop = &title;
    for (qsizetype i = list.IndexOf(&title) + 1; i < list.Count(); ++i) {
        PageItem& next = *list.At(i);
        stop = &next;
        // Going downward, each later sub-heading overwrites the one before, so the one nearest the
        // text remains, as in FollowClickedSubject.
        if (next.type == kSubHeadingSection) canvasInput.statementSubHeading = next.text;
        if (next.type == kSubjectEndSection) break;
        if (next.type == kReportTextSection) {
            ShowBankFor(next);
            ActivateSubjectText(next);
            break;
        }
    }
    // A grade chosen here is uploaded: only where the subject's text may change.
    if (subtype == tk::kSubRightClick && MayEditText(*stop)) ShowGradeMenu(*stop);
}

// ---- margin controls ----

void UpdateStatusRecord(PageItem& item) {
    const qint32 student = reportPage.currentStudentId;
    const qint32 report = schoolRecords.currentReportId;
    QList<StatusRecord>& statuses = reportContent.reportStatusList;
    const auto found = std::find_if(statuses.begin(), statuses.end(), [&](const StatusRecord& status) {
        return status.student_id == student && status.subject_id == item.subjectId && status.report_id == report;
    });
    StatusRecord* status = found != statuses.end() ? &*found : nullptr;
    const bool appended = status == nullptr;
    if (appended) {
        StatusRecord fresh;
        fresh.id = item.paragraphId;
        fresh.report_id = report;
        fresh.subject_id = item.subjectId;
        fresh.student_id = student;
        statuses.append(fresh);
        // The pointer is taken after the append, which may move the list's elements.
        status = &statuses.last();
    }
    ValuesOf(*status) = ValuesOf(item);
    // A new record waits for the grids' next rebuild.
    if (!appended) {
        BuildStatusGrid(-1);
        BuildAssessmentGrid(-1);
    }
    item.drawn = 0;
}

// Switches between 3 and the state the text itself gives. With text of its own an item goes 2, 3,
// 2; empty or still holding its default fill it goes 1, 3, 1. The callers store the result through
// UpdateStatusRecord.
void ClickStateMarker(PageItem& item) {
    if (item.state != 3)
        item.state = 3;
    else
        item.state = item.text.isEmpty() || item.text == item.defaultFill ? 1 : 2;
}

void RunAiAction(PageItem& item) {
    if (!AiKeyOrOffer()) return;
    // The menu tells ability words from rewriting actions by the text itself.
    ShowAiActionMenu(item);
}

// Only the clipboard gets the expanded words; the item keeps its placeholders.
void CopyExpandedText(const PageItem& item) {
    tk::SetClipboardText(ExpandPlaceholders(item.text, true));
    tk::Beep();
}

// The status column, box and word-limit bar, is one target for the state.
bool InStatusColumn(qint64 x) { return double(x) < PageStatusColumn().right; }

// The right edge is exclusive: with a page width of 800 and a right margin of 60, x = 740 still
// counts as text and 741 as margin.
bool InMargin(qint64 x, qint64 pageWidth) { return InStatusColumn(x) || x > pageWidth - schoolDetails.right; }

// The status column comes first. With assessment switched on, any other click that lands here
// steps the assessment 0, 1, 2, 3 and back to 0, and the buttons are not asked; otherwise the
// button under the pointer decides.
void ClickTextMargin(PageItem& item, int modifiers) {
    if (InStatusColumn(canvasInput.canvasMouseX)) {
        ClickStateMarker(item);
    } else if (schoolDetails.assessment != 0) {
        item.assessment = (item.assessment + 1) % 4;
    } else {
        switch (ButtonUnderPointer(item)) {
        case ItemButton::Ai: RunAiAction(item); break;
        case ItemButton::Copy: CopyExpandedText(item); break;
        case ItemButton::Larger: StepTextSize(item, modifiers, true); break;
        case ItemButton::Smaller: StepTextSize(item, modifiers, false); break;
        case ItemButton::None: break;
        }
    }
    UpdateStatusRecord(item);
}

// ---- caret and selection ----

// The first character box holding the pointer, strictly inside; -1 when none.
// The keyboard half records the boxes of a text when the pointer enters it.
// Cost: linear in the boxes.
qint32 HitCharacter(qint64 x, qint64 y) {
    // The edges do not count: with boxes from 10 to 20 and from 20 to 30, x = 20 hits neither. On
    // a miss MoveCaretToPointer leaves the caret and selection as they were.
    for (const WordPosition& box : wordPositions.wordPositionList)
        if (box.left < x && x < box.right && box.top < y && y < box.bottom) return box.charIndex;
    return -1;
}

// A selection end inside a markup command moves out to the command's bracket.
void WidenToCommands(const QString& text, qint32& lo, qint32& hi) {
    for (qint32 i = lo - 1; i >= 0; --i) {
        if (text[i] == u']') break;
        if (text[i] == u'[') {
            lo = i;
            break;
        }
    }
    for (qint32 i = hi; i < text.size(); ++i) {
        if (text[i] == u'[') break;
        if (text[i] == u']') {
            hi = i + 1;
            break;
        }
    }
}

void MoveCaretToPointer(PageItem& item, int subtype) {
    const qint32 hit = HitCharacter(canvasInput.canvasMouseX, canvasInput.canvasMouseY);
    if (hit < 0) return;
    const QString& text = item.text;
    const qint32 position = CanvasClamped(hit, text);
    item.caret = position;
    openDocument.caretAtTextStart = position == 0 ? 1 : 0;
    // A left press sets both ends, a drag or release only the end, so the start stays as the
    // anchor. A right click moves neither here, so that a selection under the pointer survives for
    // the context menu.
    if (subtype != tk::kSubRightClick) item.selectionEnd = position;
    if (subtype == tk::kSubLeftDown) item.selectionStart = position;
    const qint32 anchor = CanvasClamped(item.selectionStart, text);
    const qint32 end = CanvasClamped(item.selectionEnd, text);
    // Remembers a backward drag. From 12 back to 5 the range is worked out as 5 to 12 but stored
    // as start 12, end 5; stored in order, the next move would take 5 for the anchor.
    const bool swapped = anchor > end;
    qint32 lo = std::min(anchor, end);
    qint32 hi = std::max(anchor, end);
    // A right click outside the selection drops it and leaves just the caret; one on either
    // boundary counts as inside.
    if (subtype == tk::kSubRightClick && (item.caret < lo || item.caret > hi)) lo = hi = item.caret;
    // Only the selection ends are widened. item.caret keeps its place inside the command, which
    // MouseInText needs on release.
    if (userSettings.RenderCommands != 1) WidenToCommands(text, lo, hi);
    editorChoices.selectedText = lo == hi ? QString() : text.mid(lo, hi - lo);
    item.selectionStart = swapped ? hi : lo;
    item.selectionEnd = swapped ? lo : hi;
}

// Serves presses, drags and the closing release alike. Only a press takes the active mark from the
// other texts and asks for the caret's line to be brought into view.
void PressOrDragInText(PageItem& item, int subtype) {
    const bool press = subtype == tk::kSubLeftDown || subtype == tk::kSubRightClick;
    if (press) DeactivateOthers(item);
    canvasInput.selectionDragging = 1;
    MoveCaretToPointer(item, subtype);
    if (press) item.scrollToCaret = kCaretLineIntoView;
    item.active = 1;
    DrawPageItem(item);
}

// The word correction works at the present caret, so it has to run before PressOrDragInText moves
// the caret to the pointer.
void MouseInText(PageItem& item, int subtype) {
    // The word the caret is about to leave.
    if (subtype == tk::kSubLeftDown && MayEditText(item) && item.active == 1) AutoCorrectWordAtCaret();
    if (!CaretEditable(item)) return;
    // A release during a drag passes through here too, so its own position still sets the
    // selection's end before the drag is closed below.
    if (canvasInput.selectionDragging == 1 || subtype == tk::kSubLeftDown || subtype == tk::kSubRightClick)
        PressOrDragInText(item, subtype);
    if (subtype == tk::kSubLeftUp) {
        canvasInput.selectionDragging = 0;
        const QString& selected = editorChoices.selectedText;
        // A command selected by a press inside it leaves only the caret.
        if (selected.startsWith(u'[') && selected.endsWith(u']')) {
            // An empty selection with the caret inside the command is what OpenTagAtCaret looks
            // for when the next character is typed with markup hidden.
            item.selectionStart = item.selectionEnd = CanvasClamped(item.caret, item.text);
            DrawPageItem(item);
        }
    }
    if (subtype == tk::kSubRightClick) {
        // PressOrDragInText has just switched dragging on for the right click. Left on, the next
        // mouse move would be taken as a drag and change the selection.
        canvasInput.selectionDragging = 0;
        ShowTextContextMenu(item);
    }
}

void MouseOnReportText(PageItem& item, const tk::Event& event) {
    if (event.subtype == tk::kSubClick) {
        TakeSubject(item.subjectId);
        // A button shrunk no further may reach past a narrow margin.
        const bool onControl =
            InMargin(canvasInput.canvasMouseX, startupState.pageWidth) || ButtonUnderPointer(item) != ItemButton::None;
        if (MayEditText(item) && onControl) {
            ClickTextMargin(item, event.modifiers);
            return;
        }
        // A margin click on a text that may not be edited also comes here, and acts as a click in
        // the text.
        if (CaretEditable(item)) FollowClickedSubject(item);
        return;
    }
    MouseInText(item, event.subtype);
}

// ---- grid ----

// The grid at half size on the clipboard as a picture.
void CopyGridPicture(const PageItem& item) {
    const qint64 w = startupState.pageWidth;
    // The content width without margins and the box parts on both sides: 800 wide with margins of
    // 60 and 40, boxw 10 and boxm 5 leaves 800 - 60 - 40 - 20 - 10 = 670, so the copied picture is
    // 335 wide.
    const int width = int(w - schoolDetails.right - schoolDetails.left - 2 * schoolDetails.boxw - 2 * schoolDetails.boxm);
    const int height = item.height;
    if (width <= 0 || height <= 0) return;
    QImage picture(width, height, QImage::Format_RGB32);
    if (picture.isNull()) return;
    // A new QImage holds undefined pixels, so the background has to be filled before drawing.
    picture.fill(Qt::white);
    if (!tk::StartDrawingImageObject(&picture)) return;
    DrawGridSection(0, width, height, item.gridDefinition, item.text, -1, -1);
    tk::StopDrawing();
    tk::SetClipboardImage(picture.scaled(width / 2, height / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    tk::Beep();
}

// Finds the cell by drawing the grid on a scratch surface with the pointer passed in, then reading
// gridHit. The hit test thus follows the same layout code as the drawing.
void ClickGridCell(PageItem& item) {
    const qint64 w = startupState.pageWidth;
    if (!tk::StartDrawingScratch()) return;
    // Without the reset, a click that meets no cell could act on the cell of an earlier click.
    gridHit.reset();
    // The cells of a boxed grid sit inside the box, as drawn.
    int left = 0, right = 0;
    SectionContentEdges(item, int(w), left, right);
    DrawGridSection(left, right, item.height, item.gridDefinition, item.text, int(canvasInput.canvasMouseX),
                    int(canvasInput.canvasMouseY));
    tk::StopDrawing();
    if (gridHit.gridHitColumn <= 0) return;
    item.text = ClickedGridCellText(item.text, gridHit.gridHitColumn, gridHit.gridHitRow);
    item.drawn = 0;
}

// Unlike a text's margin, this one has no assessment step. The status record is brought up to date
// whichever part was clicked, even when the grid was only copied.
void ClickGridMargin(PageItem& item) {
    if (InStatusColumn(canvasInput.canvasMouseX))
        ClickStateMarker(item);
    else if (ButtonUnderPointer(item) == ItemButton::Copy)
        CopyGridPicture(item);
    UpdateStatusRecord(item);
}

void MouseOnGrid(PageItem& item, const tk::Event& event) {
    if (!MayEditText(item)) return;
    if (event.subtype == tk::kSubClick) {
        editorChoices.currentSubjectId = item.subjectId;
        if (InMargin(canvasInput.canvasMouseX, startupState.pageWidth) || ButtonUnderPointer(item) != ItemButton::None)
            ClickGridMargin(item);
        else
            ClickGridCell(item);
    } else if (event.subtype == tk::kSubRightClick) {
        ShowGridContextMenu(item);
    }
}

void MouseOnOtherKind(PageItem& item, const tk::Event& event) {
    const bool graded =
        item.type == kSubHeadingSection || item.type == kPreTextSection || item.type == kPostTextSection;
    // The remaining kinds answer to nothing but a right click, and only these three to that.
    if (graded && event.subtype == tk::kSubRightClick && MayEditText(item)) ShowGradeMenu(item);
}

}  // namespace

void StepTextSize(PageItem& item, int modifiers, bool larger) {
    const bool shift = (modifiers & tk::kModShift) != 0;
    const bool command = (modifiers & tk::kModCommand) != 0;
    if (shift && command) {
        item.scaler = 0;
        tk::Beep();
    } else {
        const qint32 step = shift ? 50 : command ? 1 : 10;
        const qint32 wanted = item.scaler + (larger ? step : -step);
        // From 80, a larger step with Shift wants 130 and gets 100; the difference between the two
        // is what sounds the extra beep.
        item.scaler = std::clamp(wanted, -kScalerLimit, kScalerLimit);
        if (item.scaler != wanted) tk::Beep();
    }
    // The new size changes the room the text needs, so the height is fitted after the clamp. When
    // a margin button was used, ClickTextMargin goes on to UpdateStatusRecord, which marks the
    // item for drawing.
    FitPageItemHeight(&item);
    tk::Beep();
}

// Returns 0 when the event is not a mouse event on a page item's canvas, and 1 once an item is
// found, even if the click changes nothing.
int HandleCanvasMouseEvent(const tk::Event& event) {
    if (event.kind != tk::kEventControl || !IsMouseKind(event.subtype)) return 0;
    PageItem* found = PageItemOfCanvas(event.control);
    if (found == nullptr) return 0;
    PageItem& item = *found;
    canvasInput.currentPageItem = &item;
    canvasInput.currentItemText = item.text;
    // Written as a negation so that a NaN zoom is turned away along with zero and negative ones,
    // before the divisions below.
    if (!(item.zoom > 0)) return 1;
    // Screen points become page units: at zoom 1.5 an event at x = 100 gives 66.67 here and 67 in
    // canvasMouseX.
    exactPointer = {double(event.x) / item.zoom, double(event.y) / item.zoom};
    canvasInput.canvasMouseX = RoundHalfEven(exactPointer.x);
    canvasInput.canvasMouseY = RoundHalfEven(exactPointer.y);
    canvasInput.canvasHeightMm = RoundHalfEven(double(tk::ControlHeight(WidgetOf(item).gadget)) / item.zoom);
    switch (item.type) {
    case kTitleSection: ClickTitle(item, event.subtype); break;
    case kReportTextSection: MouseOnReportText(item, event); break;
    case kGridSection: MouseOnGrid(item, event); break;
    default: MouseOnOtherKind(item, event); break;
    }
    return 1;
}

}  // namespace qm
