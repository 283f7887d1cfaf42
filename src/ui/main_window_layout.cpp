/*
 * Fits the main window's controls to whatever size they are given, from the outside in.
 * ArrangeMainWindow sizes the outermost splitter; the pupil, bank and statement procedures each
 * read back the size of their own container and place its children by it, every height found
 * deciding where the next control starts. The size last laid out is kept in mainWindowLayout,
 * while the grid's sideways position lives only in its scroll bar. Contents are redrawn through
 * mainWindowDrawing after the controls have moved, so that has to be wired before an area is
 * arranged.
 */
#include "ui/main_window_layout.h"

#include "model/settings_state.h"
#include "model/user_settings.h"
#include "toolkit/controls.h"
#include "toolkit/status_bar.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/toolbars.h"
#include "ui/window_headers.h"
#include "ui/window_state.h"

#include <algorithm>

namespace qm {

namespace {

// Stands for a coordinate or size that a MoveControl call is to keep.
constexpr int kMainL = tk::kLeaveUnchanged;
// The pupil side's choices: a caption right-aligned before its combo box,
// rows 29 apart, "Edit Attendance" after them.
constexpr int kChoiceRowPitch = 29;
// Serves as the top margin too: RowTop starts row 0 at this value.
constexpr int kChoiceLeft = 4;
constexpr int kCaptionToCombo = 69;
constexpr int kChoiceWidth = kCaptionToCombo + 209;  // caption and combo box
constexpr int kAttendanceWidth = 184;
constexpr int kChoiceGap = 4;
// The pupil side's floor in KeepSidePaneLeasts once the page side's least has used up nearly all
// the room.
constexpr int kLeastSplitterPane = 5;
constexpr int kHeadingButtonGap = 6;
constexpr int kTutorialTop = 2;

// A computed size below 0 is no size.
int Size(int value) { return std::max(0, value); }

// Existence is tested first, so visibility is asked only of a window that exists.
bool Shown(int window) { return tk::WindowExists(window) && tk::WindowVisible(window); }

// Rows 0, 1, 2 and 3 start at 4, 33, 62 and 91.
int RowTop(int row) { return kChoiceLeft + row * kChoiceRowPitch; }

// Places the form choice and "Edit Attendance" after the report choice,
// wrapping what does not fit into `w`; returns the rows' bottom. A button
// left past the side's edge lay hidden under the page.
int ArrangePupilChoices(int w) {
    // With a choice 278 wide, the form choice would start at 286 and needs w of at least 564 to
    // stay on the first row. All three fit on one row from 752.
    int formRow = 0;
    int formX = kChoiceLeft + kChoiceWidth + kChoiceGap;
    if (formX + kChoiceWidth > w) {
        formRow = 1;
        formX = kChoiceLeft;
    }
    tk::MoveControl(kFormCaption, formX, RowTop(formRow) + 4, kMainL, kMainL);
    tk::MoveControl(kFormCombo, formX + kCaptionToCombo, RowTop(formRow), kMainL, kMainL);
    int attendanceRow = formRow;
    int attendanceX = formX + kChoiceWidth + kChoiceGap;
    // From 564 to 751 the button drops below both choices. From 470 to 563 it shares row 1 with
    // the form choice, and under 470 it takes row 2, so the bottom returned is 33, 62 or 91.
    if (attendanceX + kAttendanceWidth > w) {
        // Under the combo boxes, clear of their captions.
        attendanceRow = formRow + 1;
        attendanceX = kChoiceLeft + kCaptionToCombo;
    }
    tk::MoveControl(kAttendanceToggle, attendanceX, RowTop(attendanceRow), kMainL, kMainL);
    return RowTop(attendanceRow + 1);
}

}  // namespace

// With a toolbar least of 500, a room of 1000 gives the page 620 and the pupil side 286; a room of
// 800 gives 514 and 286. At 700 the page stops at the toolbar's 500 and the pupil side falls to
// 200. The page minimum is worked out first because the pupil side gets only what it leaves,
// capped at 286.
void KeepSidePaneLeasts(int width) {
    if (!tk::ControlExists(kSideSplitter)) return;
    const int room = width - tk::SplitterHandleWidth(kSideSplitter);
    const int toolbar = EditorToolbarLeastWidth();
    const int page = std::max(toolbar, std::min(kLeastPageSideWidth, room - kLeastPupilSideWidth));
    const int pupils = std::clamp(room - page, kLeastSplitterPane, kLeastPupilSideWidth);
    tk::SetPaneMinimum(kSideSplitter, 0, pupils);
    tk::SetPaneMinimum(kSideSplitter, 1, page);
}

int ArrangeMainWindow() {
    const int w = tk::InnerWidth(kMainWindow);
    const int h = tk::InnerHeight(kMainWindow);
    const int statusBar = tk::StatusBarExists(kMainStatusBar) ? kStatusBarHeight : 0;
    MainWindowLayout& layout = mainWindowLayout;
    // Only a changed inner size gets past this test, so a call at the same size leaves a divider
    // the user has dragged alone. A status bar that comes or goes at an unchanged size does not
    // count as a change; resetting mainWindowLayout forces a new layout.
    if (w != layout.arrangedWidth || h != layout.arrangedHeight) {
        // Before the splitters take the new size, so that they share it by these.
        KeepSidePaneLeasts(w);
        tk::MoveControl(kToolbarSplitter, kMainL, kMainL, Size(w), Size(h - statusBar));
        // Puts the divider back at the stored height, so that a taller or shorter window changes
        // the part below the toolbar and not the toolbar.
        tk::SetState(kToolbarSplitter, int(userSettings.ToolbarHeight));
        layout.arrangedWidth = w;
        layout.arrangedHeight = h;
    }
    // Runs on every call, even at an unchanged size, so help windows opened or resized since then
    // are placed as well.
    PlaceHelpWindows();
    return 0;
}

int PlaceHelpWindows() {
    if (Shown(kClueWindow)) tk::MoveWindow(kClueWindow, mainWindowLayout.clueOffsetX, mainWindowLayout.clueOffsetY);
    if (Shown(kTutorialWindow))
        tk::MoveWindow(kTutorialWindow, tk::InnerWidth(kMainWindow) - tk::FrameWidth(kTutorialWindow), kTutorialTop);
    return 0;
}

int ArrangeStudentArea() {
    if (!tk::ControlExists(kPupilSide)) return 0;
    const int w = tk::ControlWidth(kPupilSide);
    const int h = tk::ControlHeight(kPupilSide);
    const int toolbar = workingValues.studentToolbarHeight;
    tk::MoveControl(kPupilToolbarCanvas, kMainL, kMainL, w, toolbar);
    DrawStudentToolbar(-1, 0);
    const int choicesHeight = h - toolbar;
    tk::MoveControl(kPupilChoices, kMainL, toolbar, w, Size(choicesHeight));
    // The rows and the grid frame are placed relative to the choices container, which begins below
    // the toolbar; hence the toolbar's height is already out of choicesHeight and gridTop.
    const int gridTop = ArrangePupilChoices(w);
    tk::MoveControl(kPupilGridFrame, kMainL, gridTop, w, Size(choicesHeight - gridTop));
    const int frameWidth = tk::ControlWidth(kPupilGridFrame);
    const int frameHeight = tk::ControlHeight(kPupilGridFrame);
    // The 25 kept free on the right hold the vertical scroll bar, which is placed at gridWidth
    // below.
    const int gridWidth = frameWidth - 25;
    // Columns that do not fit scroll sideways under a bar of their own.
    const int hidden =
        tk::ControlExists(kPupilGridSideScroll) ? kPupilGridColumns - PupilGridColumnsFitting(gridWidth) : 0;
    // The sideways bar takes its height from the grid only when a column is hidden. A grid 421
    // wide fits (421 - 180) / 60 = 4 columns, leaving 6 hidden.
    const int gridHeight = hidden > 0 ? frameHeight - kPupilGridSideScrollHeight : frameHeight;
    tk::MoveControl(kPupilGrid, kMainL, kMainL, Size(gridWidth), Size(gridHeight));
    tk::MoveControl(kPupilGridScroll, gridWidth, kMainL, kMainL, Size(gridHeight));
    if (tk::ControlExists(kPupilGridSideScroll)) {
        // The number of hidden columns is also the furthest position: with 6 hidden, first column
        // 6 brings 6 to 9 into view. With none hidden the range shrinks to 0 to 0.
        tk::SetRange(kPupilGridSideScroll, 0, std::max(hidden, 0));
        if (hidden > 0)
            tk::MoveControl(kPupilGridSideScroll, 0, gridHeight, Size(gridWidth), kPupilGridSideScrollHeight);
        tk::ShowControl(kPupilGridSideScroll, hidden > 0);
    }
    return DrawStudentOverviewGrid();
}

int PupilGridColumnsFitting(int gridWidth) {
    // The division drops a partly visible column. All ten fit from a width of 780, and a grid
    // narrower than the names still counts one.
    return std::clamp((gridWidth - kPupilGridNamesWidth) / kPupilGridColumnWidth, 1, kPupilGridColumns);
}

int FirstPupilGridColumn() {
    if (!tk::ControlExists(kPupilGridSideScroll)) return 0;
    return std::clamp(tk::GetState(kPupilGridSideScroll), 0, kPupilGridColumns - 1);
}

// With 4 columns fitting and column 0 first, asking for column 5 alone scrolls to 2, which shows 2
// to 5. The grid is redrawn only if the position changes.
void ShowPupilGridColumns(int first, int last) {
    if (!tk::ControlExists(kPupilGridSideScroll)) return;
    const int fitting = PupilGridColumnsFitting(tk::ControlWidth(kPupilGrid));
    const int shown = FirstPupilGridColumn();
    int wanted = shown;
    if (last >= shown + fitting) wanted = last - fitting + 1;
    // Tested after `last` so that `first` wins when the span is too wide: for 5 to 9 with 4
    // fitting, the line above gives 6 and this one brings it back to 5.
    if (first < wanted) wanted = first;
    wanted = std::clamp(wanted, 0, kPupilGridColumns - fitting);
    if (wanted == shown) return;
    tk::SetState(kPupilGridSideScroll, wanted);
    DrawStudentOverviewGrid();
}

int DrawStudentOverviewGrid() {
    mainWindowDrawing->DrawPupilGrid();
    return 0;
}

int ArrangeBankArea() {
    if (!tk::ControlExists(kBankArea)) return 0;
    const int w = tk::ControlWidth(kBankArea);
    const int h = tk::ControlHeight(kBankArea);
    // For w = 316, a is 100 and b is 80: the first toggle is 120 wide, the second runs from 128 to
    // 228 and the third from 232 to 312. Pixels left over by the division go to the first toggle.
    const int a = (w - 16) / 3;
    const int b = a - 20;
    tk::MoveControl(kBankCombo, kMainL, kMainL, Size(w - 8), kMainL);
    tk::MoveControl(kFavouritesToggle, kMainL, kMainL, Size(w - 2 * a + 4), kMainL);
    tk::MoveControl(kCurriculumToggle, w - 2 * a + 12, kMainL, Size(a), kMainL);
    tk::MoveControl(kGeneralToggle, w - a + 16, kMainL, Size(b), kMainL);
    tk::MoveControl(kStatementSearchField, kMainL, kMainL, Size(w - 102), kMainL);
    tk::MoveControl(kStatementSearchButton, w - 94, kMainL, kMainL, kMainL);
    tk::MoveControl(kSearchHistoryList, kMainL, kMainL, Size(w - 8), Size(h - 95));
    return 0;
}

int ArrangeStatementArea() {
    if (!tk::ControlExists(kStatementArea)) return 0;
    const int w = tk::ControlWidth(kStatementArea);
    const int h = tk::ControlHeight(kStatementArea);
    const int scrollWidth = tk::ControlWidth(kStatementScroll);
    int tabsHeight = 0;
    if (tk::ItemCount(kHeadingTabs) > 0) {
        tk::MoveControl(kHeadingTabs, kMainL, kMainL, w, tk::TabStripHeight(kHeadingTabs));
        tk::ShowControl(kHeadingTabs, true);
        tabsHeight = tk::ControlHeight(kHeadingTabs);
    } else {
        tk::ShowControl(kHeadingTabs, false);
    }
    // Has to come before the list is placed, since the rows' height sets the list's top; it also
    // gives the scroll bar its range before the statements are drawn.
    const int rowsHeight = ArrangeHeadingButtons(tabsHeight, w);
    const int top = tabsHeight + rowsHeight;
    const int listHeight = Size(h - top);
    tk::MoveControl(kStatementCanvas, kMainL, top, Size(w - scrollWidth), listHeight);
    // The scroll bar overlaps the list by 2.
    tk::MoveControl(kStatementScroll, w - scrollWidth - 2, top, kMainL, listHeight);
    mainWindowDrawing->DrawStatements();
    return 0;
}

// A negative tab skips the buttons and leaves the frame with height 0. Otherwise they flow left to
// right: in a width of 300, buttons of 100 by 24 start at 4 and 110, the third wraps to y = 24,
// and the height returned is 48.
int ArrangeHeadingButtons(int top, int width) {
    const int tab = tk::GetState(kHeadingTabs);
    int y = 0;
    if (tab >= 0) {
        const QString remembered =
            ((tk::GetState(kFavouritesToggle) & 1) ? userSettings.LastFavourite : userSettings.LastLevel).toLower();
        HeadingGroup group;
        mainWindowDrawing->FillHeadingGroup(tab, group);
        int x = 4;
        int selected = 0;
        int lastHeight = 0;
        for (int i = 0; i < kHeadingOptions; ++i) {
            const int button = kFirstHeadingOption + i;
            const QString& slot = group.slots[size_t(i)];
            if (slot.isEmpty()) {
                // An unused button is emptied and shrunk to nothing, and takes no place in the
                // row.
                tk::SetText(button, QString());
                tk::SetTooltip(button, QString());
                tk::MoveControl(button, 0, 0, 0, 0);
                continue;
            }
            const qsizetype bar = slot.indexOf(QLatin1Char('|'));
            // The text is set before the button is measured, because the required width depends on
            // it.
            tk::SetText(button, bar < 0 ? slot : slot.left(bar));
            const QString tooltip = bar < 0 ? QString() : slot.mid(bar + 1);
            if (!tooltip.isEmpty()) tk::SetTooltip(button, tooltip);
            const int w = tk::RequiredWidth(button);
            const int h = tk::RequiredHeight(button);
            if (x + w > width) {
                y += h;
                x = 4;
            }
            tk::MoveControl(button, x, y, w, h);
            x += w + kHeadingButtonGap;
            lastHeight = h;
            // Compares the whole slot, tooltip part included, ignoring case. Without a match index
            // 0 stays selected; of several matches the last one counts.
            if (slot.toLower() == remembered) selected = i;
        }
        tk::SetRange(kStatementScroll, 0, group.statementCounts[size_t(selected)]);
        tk::SetState(kFirstHeadingOption + selected, 1);
        // Wrapping adds a height only when a new row begins, so the last row's height is added
        // here.
        y += lastHeight;
    }
    tk::MoveControl(kHeadingOptionsFrame, kMainL, top, Size(width), y);
    return y;
}

}  // namespace qm
