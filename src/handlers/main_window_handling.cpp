#include "handlers/main_window_handling.h"

#include "admin/email_documents_window.h"
#include "editor/canvas_input.h"
#include "editor/edit_queue.h"
#include "editor/editor_area.h"
#include "editor/editor_panes.h"
#include "editor/editor_state.h"
#include "editor/open_report.h"
#include "editor/pupil_list.h"
#include "editor/text_insertion.h"
#include "handlers/session_commands_state.h"
#include "handlers/statement_list_canvas.h"
#include "handlers/toolbar_commands.h"
#include "model/editor_choices_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/section_list.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "render/page_item_widgets.h"
#include "sync/document_downloads.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/main_menus.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"
#include "ui/window_state.h"

#include <QList>

namespace qm {

namespace {

// The main and pupil toolbars open their pop-ups this far left of the item.
constexpr int kPopupInset = 4;

// Scroll bars of the Pupil Manager and Pupil Assessment windows, back to the
// top when the form changes.
constexpr int kOverviewScrollBars[] = {832, 833, 838, 839};

struct ToolbarCanvas {
    QList<ToolbarItem>& items;
    ToolbarKind kind;
    int (*draw)(int hover, int force);
};

ToolbarCanvas ToolbarOf(int control) {
    switch (control) {
    case kMainToolbarCanvas: return {toolbarItems.mainToolbarItems, ToolbarKind::Main, DrawMainToolbar};
    case kEditorToolbarCanvas: return {toolbarItems.editorToolbarItems, ToolbarKind::Editor, DrawEditorToolbar};
    default: return {toolbarItems.studentToolbarItems, ToolbarKind::Student, DrawStudentToolbar};
    }
}

// Screen x of the toolbar's left edge. The editor toolbar is taken where the
// side splitter puts it, which the layout may not have applied yet.
int ToolbarScreenLeft(int canvas) {
    if (canvas == kEditorToolbarCanvas)
        return tk::ContentX(kMainWindow) + tk::ControlWindowX(kStatementSplitter) + tk::GetState(kSideSplitter);
    return tk::ContentX(kMainWindow) + tk::ControlWindowX(canvas);
}

void ClickToolbarItem(int canvas, const ToolbarCanvas& bar, int hovered, int modifiers) {
    if (hovered < 1 || hovered > bar.items.size()) return;
    const ToolbarItem& item = bar.items.at(hovered - 1);
    if (item.disabled != 0 || item.commandId < 0) return;
    int x = ToolbarScreenLeft(canvas) + item.xStart;
    if (bar.kind != ToolbarKind::Editor) x -= kPopupInset;
    const int y = tk::ContentY(kMainWindow) + tk::ControlWindowY(canvas) + tk::ControlHeight(canvas);
    PostToolbarCommand(item.commandId, bar.kind, modifiers, x, y);
}

// The page's canvas whose text shows the caret; 0 when no caret shows.
int CaretCanvas() {
    const PageItem* text = ActiveTextItem();
    const qint32 canvas = text != nullptr ? WidgetOf(*text).gadget : 0;
    return canvas != 0 && tk::ControlExists(canvas) ? canvas : 0;
}

// A toolbar is pointed at and clicked, never typed into: while a text shows
// its caret, the keys go on into that text.
void KeepKeysInText() {
    const int canvas = CaretCanvas();
    if (canvas != 0 && tk::FocusedControl(tk::ControlWindow(canvas)) != canvas) tk::SetFocus(canvas);
}

// The first text of the page that takes typing, its caret shown.
void GoToFirstText() {
    for (PageItem& item : pageItemList) {
        if (item.type != kReportTextSection || item.readOnly != 0 || item.suppressed != 0) continue;
        if (!tk::ControlExists(WidgetOf(item).gadget)) continue;
        ActivateText(item);
        return;
    }
}

// The keys go back to the page: to the text with the caret, else to the
// last subject's or the first text.
void BackToText() {
    if (CaretCanvas() != 0) {
        KeepKeysInText();
        return;
    }
    GoToSubjectText(editorChoices.lastSubject);
    if (CaretCanvas() == 0) GoToFirstText();
}

// The toolbar button after `from` in `step`'s direction that can be pressed,
// wrapping round; `from` itself when none.
int NextPressableItem(const QList<ToolbarItem>& items, int from, int step) {
    const int count = int(items.size());
    for (int i = 1; i <= count; ++i) {
        const int at = ((from - 1 + step * i) % count + count) % count;
        const ToolbarItem& item = items.at(at);
        if (item.visible != 0 && item.disabled == 0 && item.commandId >= 0 && item.xStart >= 0 &&
            item.xEnd > item.xStart)
            return at + 1;
    }
    return from;
}

// The toolbar is pointed at again: it takes no keys and shows no ring.
void LeaveToolbarKeys(const ToolbarCanvas& bar) {
    toolbarState.keyboardItem = 0;
    bar.draw(0, 0);
    tk::SetCanvasKeys(kMainToolbarCanvas, 0);
}

// A key on the main toolbar after F10; false when the toolbar is not being
// walked with the keys.
bool ToolbarKey(const tk::Event& event, const ToolbarCanvas& bar) {
    int& chosen = toolbarState.keyboardItem;
    if (event.control != kMainToolbarCanvas || chosen == 0) return false;
    if (event.subtype != tk::kSubKeyDown) return true;
    switch (event.keyCode) {
    case tk::kKeyLeft: chosen = NextPressableItem(bar.items, chosen, -1); break;
    case tk::kKeyRight: chosen = NextPressableItem(bar.items, chosen, 1); break;
    case tk::kKeyReturn:
    case tk::kKeyDown:
    case ' ': {
        const int pressed = chosen;
        LeaveToolbarKeys(bar);
        KeepKeysInText();
        ClickToolbarItem(event.control, bar, pressed, 0);
        return true;
    }
    case tk::kKeyEscape:
        LeaveToolbarKeys(bar);
        BackToText();
        return true;
    default: return true;
    }
    bar.draw(chosen, 0);
    return true;
}

void ToolbarEvent(const tk::Event& event) {
    const ToolbarCanvas bar = ToolbarOf(event.control);
    if (event.subtype == tk::kSubKeyDown || event.subtype == tk::kSubKeyUp || event.subtype == tk::kSubTextInput) {
        if (ToolbarKey(event, bar)) return;
    } else if ((event.subtype == tk::kSubLeftDown || event.subtype == tk::kSubClick) &&
               event.control == kMainToolbarCanvas && toolbarState.keyboardItem != 0) {
        BackToText();  // the pointer takes over
        LeaveToolbarKeys(bar);
    }
    switch (event.subtype) {
    case tk::kSubLeftDown: KeepKeysInText(); break;
    case tk::kSubMouseMove:
    case tk::kSubClick: {
        const int hovered = ToolbarItemAt(bar.items, event.x);
        bar.draw(hovered, 0);
        if (event.subtype == tk::kSubClick) {
            KeepKeysInText();
            ClickToolbarItem(event.control, bar, hovered, event.modifiers);
        }
        break;
    }
    case tk::kSubMouseLeave: bar.draw(0, 0); break;
    case tk::kSubKeyDown:
    case tk::kSubKeyUp:
    case tk::kSubTextInput:
        // Keys that reach a toolbar (the focus moved while a window or a wait
        // was up) belong to the text whose caret shows.
        if (const int canvas = CaretCanvas(); canvas != 0) {
            KeepKeysInText();
            tk::Event aimed = event;
            aimed.control = canvas;
            aimed.window = tk::ControlWindow(canvas);
            HandleCanvasKeyboardEvent(aimed);
        }
        break;
    default: break;
    }
}

// The main toolbar follows its frame; it is drawn again in full only when
// the frame grows beyond any size drawn before.
void FitMainToolbar() {
    const int width = tk::ControlWidth(kToolbarFrame);
    const int height = tk::ControlHeight(kToolbarFrame);
    tk::MoveControl(kMainToolbarCanvas, tk::kLeaveUnchanged, tk::kLeaveUnchanged, width, height);
    SessionCommandState& s = sessionCommands;
    if (width > s.largestToolbarWidth || height > s.largestToolbarHeight) {
        DrawMainToolbar(-1, 1);
        s.largestToolbarWidth = qMax(width, s.largestToolbarWidth);
        s.largestToolbarHeight = qMax(height, s.largestToolbarHeight);
    }
}

// Only the school's current report set can be edited: what would change a
// past one is disabled while it is shown.
void EnableForReportSet(bool current) {
    const int disabled = current ? 0 : 1;
    for (const char* label : {"batchscribe", "manager", "assessment", "admin", "save", "spellchecker"})
        UpdateMainToolbarButton(QString::fromLatin1(label), -1, disabled);
    tk::EnableMenuItem(kBackupsPopup, 123, current);
    tk::EnableMenuItem(kBackupsPopup, 181, current);
    for (const char* label : {"pasteai", "cut", "paste from pages/word", "paste from word", "undo", "AI", "more"})
        UpdateEditorToolbarButton(QString::fromLatin1(label), -1, disabled);
    for (const char* label : {"add", "edit"}) UpdateStudentToolbarButton(QString::fromLatin1(label), -1, disabled);
    tk::EnableControl(kAttendanceToggle, current);
}

void SwitchReportSet() {
    QueueChangedParagraphs();
    const int chosen = tk::GetState(kReportSetCombo);
    if (chosen >= 0) schoolRecords.currentReportId = qint32(tk::ItemData(kReportSetCombo, chosen));
    const bool current = schoolRecords.currentReportId == schoolDetails.report;
    EnableForReportSet(current);
    const FormAccess access = SignedInFormAccess();
    FillFormCombo(kFormCombo, current ? access.userFormId : 0, kFormCombo, access);

    DownloadDocuments(signedIn.accountCode, signedIn.credentials, schoolRecords.currentReportId);
    FillFormCombos(-1, -1, access);
    RefreshStudentList(signedIn.credentials);
    FillEmailRecipientList();
    OpenStudentDocument(signedIn.credentials, 1);
}

void FormComboEvent() {
    QueueChangedParagraphs();
    for (const int scrollBar : kOverviewScrollBars)
        if (tk::ControlExists(scrollBar)) tk::SetState(scrollBar, 0);
    RefreshStudentList(signedIn.credentials);
    FillEmailRecipientList();
}

}  // namespace

void MoveKeyArea(int step) {
    // The page counts as one area, whichever of its texts has the caret.
    const int page = CaretCanvas();
    const int areas[] = {kPupilGrid, page, kStatementCanvas};
    const int focused = tk::FocusedControl(kMainWindow);
    int at = 1;  // from anywhere else, as from the page
    for (int i = 0; i < 3; ++i)
        if (areas[i] != 0 && areas[i] == focused) at = i;
    const int next = (at + step + 3) % 3;
    if (next != 1) tk::SetFocus(areas[next]);
    else BackToText();
}

void FollowMainWindowKeys() {
    if (PageItem* text = ActiveTextItem()) text->drawn = 0;
    if (tk::FocusedControl(kMainWindow) == kStatementCanvas) DrawStatementListAt(0, 0);
}

void TakeToolbarKeys() {
    const ToolbarCanvas bar = ToolbarOf(kMainToolbarCanvas);
    toolbarState.keyboardItem = NextPressableItem(bar.items, 0, 1);
    if (toolbarState.keyboardItem == 0) return;
    tk::SetCanvasKeys(kMainToolbarCanvas, tk::kTakesKeys);
    tk::SetFocus(kMainToolbarCanvas);
    bar.draw(toolbarState.keyboardItem, 0);
}

void ArrangeSplitterPanes(int splitter) {
    switch (splitter) {
    case kToolbarSplitter: FitMainToolbar(); break;
    case kSideSplitter:
        ArrangeStudentArea();
        ArrangeEditorArea(0);
        GoToSubjectText(editorChoices.lastSubject);
        break;
    case kBankSplitter:
        ArrangeBankArea();
        ArrangeStatementArea();
        break;
    default: break;
    }
}

void HandleMainWindowControl(const tk::Event& event) {
    switch (event.control) {
    case kToolbarSplitter:
    case kSideSplitter:
    case kBankSplitter: ArrangeSplitterPanes(event.control); break;
    case kMainToolbarCanvas:
    case kPupilToolbarCanvas:
    case kEditorToolbarCanvas: ToolbarEvent(event); break;
    case kReportSetCombo:
        SwitchReportSet();
        break;
    case kFormCombo: FormComboEvent(); break;
    default: break;
    }
}

}  // namespace qm
