/*
 * Builds the main window's tree of controls from the inside out. The pupil side comes first and is
 * filled at once, then the editor side, the bank area and the statement area; splitters join them
 * in pairs, and the outermost one sets the toolbar frame above all the rest. Many controls are
 * created with a zero width or height and get their real size from the layout calls or from the
 * splitter that holds them. The toolbar heights in workingValues, the records and the signed-in
 * user must therefore be ready before the build starts.
 */
#include "app/main_window.h"

#include "app/toolbar_buttons.h"
#include "core/icon_numbers.h"
#include "editor/pupil_list.h"
#include "model/edit_file_readers.h"
#include "model/editor_choices_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "toolkit/control_tree.h"
#include "toolkit/controls.h"
#include "toolkit/shortcuts.h"
#include "toolkit/windows.h"
#include "ui/bound_callbacks.h"
#include "ui/combo_fillers.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_place.h"
#include "ui/terminology.h"
#include "ui/ui_state.h"
#include "ui/window_state.h"

#include <QStringList>

namespace qm {

namespace {

// The "Report" caption has no number of its own: one outside the program's blocks.
constexpr int kReportCaption = 300000;

// A button 90 wide and a gap of 4. Group button i starts at 286 + 94 * i, so the third one (i = 2)
// is at 474.
constexpr int kMainButtonPitch = 94;

tk::Place In(int holder, int x, int y, int w, int h) { return tk::Place{kMainWindow, x, y, w, h, holder}; }
// Holder -1 puts the control directly on the window. The empty size does no harm, because each
// control made with it becomes a pane of a splitter or is the outermost splitter itself.
tk::Place OnWindow() { return tk::Place{kMainWindow, 0, 0, 0, 0, -1}; }

void OpenShell() {
    tk::OpenWindow(kMainWindow, kMainWindowWidth, kMainWindowHeight, windowDisableState.mainWindowTitle,
                   tk::kWindowCloseBox | tk::kWindowResizable);
    // The window must be open before it can be placed.
    PlaceMainWindow();
    tk::SetFullScreenKey(kMainWindow, true);
}

// The row of choices keeps gaps of 4 pixels: the report list ends at 73 + 209 = 282, so the next
// caption starts at 286, the form list at 355 and the attendance button at 568. Widening one
// control means moving all those to its right.
void BuildPupilSide() {
    tk::AddContainer(kPupilSide, OnWindow());
    // The toolbars are pointed at; only the main one takes keys, while F10 walks it.
    tk::AddCanvas(kPupilToolbarCanvas, In(kPupilSide, 0, 0, 0, workingValues.studentToolbarHeight));
    tk::AddContainer(kPupilChoices, In(kPupilSide, 0, 0, 0, 0), tk::kBordered);
    tk::AddLabel(kReportCaption, In(kPupilChoices, 4, 8, 65, 25), QStringLiteral("Report"), tk::kAlignRight);
    tk::AddDropDown(kReportSetCombo, In(kPupilChoices, 73, 4, 209, 25));
    tk::AddLabel(kFormCaption, In(kPupilChoices, 286, 8, 65, 25), ApplyTerminology(QStringLiteral("[Form]")),
                 tk::kAlignRight);
    tk::AddDropDown(kFormCombo, In(kPupilChoices, 355, 4, 209, 25));
    CreateIconButton(kAttendanceToggle, In(kPupilChoices, 568, 4, 184, 25), QStringLiteral("Edit Attendance"),
                     {.flags = tk::kButtonToggle,
                      .icon = kAttendanceIcon,
                      .pressedIcon = kAttendanceIcon,
                      .pressedCaption = QStringLiteral("Finish editing")});
    tk::AddContainer(kPupilGridFrame, In(kPupilChoices, 0, 0, 0, 0), tk::kBordered);
    tk::AddCanvas(kPupilGrid, In(kPupilGridFrame, 0, 0, 175, 200), tk::kTakesKeys);
    // Held by the grid's canvas, not by the frame, so its position counts from the grid's own
    // corner.
    tk::AddTextField(kGridCellField, In(kPupilGrid, 100, 100, 60, 27), QStringLiteral("Test"));
    // Shown by the pupil grid's drawing only while a cell is edited.
    tk::ShowControl(kGridCellField, false);
    tk::AddScrollBar(kPupilGridScroll, In(kPupilGridFrame, 175, 0, 25, 200), tk::kVertical);
    tk::SetRange(kPupilGridScroll, 0, 100);
    tk::SetPageStep(kPupilGridScroll, 1);
    BindToControl(kPupilGridScroll, OnOverviewScroll);
    tk::AddScrollBar(kPupilGridSideScroll, In(kPupilGridFrame, 0, 200, 175, kPupilGridSideScrollHeight), 0);
    // An empty range, and hidden below: there is nothing to scroll sideways until the layout finds
    // columns that do not fit.
    tk::SetRange(kPupilGridSideScroll, 0, 0);
    tk::SetPageStep(kPupilGridSideScroll, 1);
    tk::ShowControl(kPupilGridSideScroll, false);
    BindToControl(kPupilGridSideScroll, OnOverviewScroll);
}

// The pupil side is complete: its lists are filled and the first pupil's
// report opened, while the editor side does not exist yet.
void FillPupilSide() {
    LoadIstackFile();
    FillReportCombos(schoolRecords.currentReportId, int(kReportSetCombo));
    FillFormCombos(editorChoices.currentFormId, int(kFormCombo), SignedInFormAccess());
    // The pupil side was created largely without sizes, so it is laid out before the list is
    // filled and drawn.
    ArrangeStudentArea();
    RefreshStudentList(signedIn.credentials);
}

void BuildGroupBar() {
    tk::AddContainer(kGroupBar, In(kEditorSide, 0, 0, 0, 33), tk::kBordered);
    CreateIconButton(kAddGroupButton, In(kGroupBar, 4, 4, 90, 25), QStringLiteral("Add"), {.icon = kPlusIcon});
    CreateIconButton(kDeleteGroupButton, In(kGroupBar, 98, 4, 90, 25), QStringLiteral("Delete"), {.icon = kRemoveIcon});
    CreateIconButton(kSelectAllButton, In(kGroupBar, 192, 4, 90, 25), QStringLiteral("Select All"));
    // Every group button is created however few groups there are; one without a group has an empty
    // caption. Their numbers run on from kFirstGroupButton, so a button's index is its number less
    // that constant.
    for (int i = 0; i < kGroupButtons; ++i)
        tk::AddButton(kFirstGroupButton + i, In(kGroupBar, 286 + kMainButtonPitch * i, 4, 90, 25),
                      GroupButtonCaption(teacherGroups.groupNames, i), tk::kButtonToggle);
}

void BuildBatchscribeBar() {
    tk::AddContainer(kBatchscribeBar, In(kEditorSide, 0, 0, 0, 33), tk::kBordered);
    CreateIconButton(kBatchscribeHelpButton, In(kBatchscribeBar, 4, 4, 90, 25), QStringLiteral("Help"),
                     {.icon = kHelpIcon});
    // Without the main edition flag this button does not exist at all, so code that shows, moves
    // or reads it has to allow for that.
    if (programIdentity.mainEditionFlag != 0)
        CreateIconButton(kAddUsingAiButton, In(kBatchscribeBar, 4, 4, 184, 25), QStringLiteral("Add using AI"),
                         {.icon = kAiIcon});
    CreateIconButton(kAddGroupTextButton, In(kBatchscribeBar, 192, 4, 90, 25), QStringLiteral("Add"),
                     {.icon = kPlusIcon});
    CreateIconButton(kExitBatchscribeButton, In(kBatchscribeBar, 286, 4, 184, 25), QStringLiteral("Exit Batchscribe"),
                     {.icon = kCancelIcon});
}

void BuildEditorSide() {
    tk::AddContainer(kEditorSide, OnWindow());
    // The height is read once here, so workingValues must hold it before the window is built.
    tk::AddCanvas(kEditorToolbarCanvas, In(kEditorSide, 0, 0, 0, workingValues.editorToolbarHeight));
    BuildGroupBar();
    tk::AddScrollArea(kReportPageArea, In(kEditorSide, 0, 0, 0, 0));
    tk::SetScrollStep(kReportPageArea, 20);
    BuildBatchscribeBar();
}

void BuildBankArea() {
    tk::AddContainer(kBankArea, OnWindow(), tk::kBordered);
    tk::AddDropDown(kBankCombo, In(kBankArea, 4, 4, 0, 25));
    // The three view toggles are created at the same spot, 4, 33, and cover one another until
    // ArrangeBankArea, called later by BuildMainWindow, lays the area out.
    CreateIconButton(kFavouritesToggle, In(kBankArea, 4, 33, 184, 25), QStringLiteral("Favourites"),
                     {.flags = tk::kButtonToggle, .icon = programIdentity.favouritesIcon});
    CreateIconButton(kCurriculumToggle, In(kBankArea, 4, 33, 184, 25), QStringLiteral("Curriculum"),
                     {.flags = tk::kButtonToggle});
    CreateIconButton(kGeneralToggle, In(kBankArea, 4, 33, 184, 25), QStringLiteral("General"),
                     {.flags = tk::kButtonToggle});
    tk::AddTextField(kStatementSearchField, In(kBankArea, 4, 62, 0, 25), QString());
    CreateIconButton(kStatementSearchButton, In(kBankArea, 192, 62, 90, 25), QStringLiteral("Search"),
                     {.flags = tk::kButtonToggle, .icon = kSearchFilesIcon});
    tk::AddList(kSearchHistoryList, In(kBankArea, 4, 91, 0, 0));
    // The window starts in the Favourites view. The toggles do not release each other by
    // themselves: code that changes the view sets each of them, as SearchByReturnKey does.
    tk::SetState(kFavouritesToggle, 1);
    tk::SetTooltip(kBankCombo, QStringLiteral("Change the current statement bank."));
    tk::SetTooltip(kStatementSearchField, QStringLiteral("Enter a word you want to search all statements for."));
    tk::SetTooltip(kStatementSearchButton, QStringLiteral("Click to start the search."));
    tk::SetTooltip(kSearchHistoryList, QStringLiteral("Easy access to past searches."));
}

void BuildStatementArea() {
    tk::AddContainer(kStatementArea, OnWindow(), tk::kBordered);
    tk::AddTabStrip(kHeadingTabs, In(kStatementArea, 0, 0, 0, 0));
    tk::AddContainer(kHeadingOptionsFrame, In(kStatementArea, 0, 0, 0, 0), tk::kBordered);
    // The options are numbered in one run from kFirstHeadingOption and start without caption or
    // size.
    for (int i = 0; i < kHeadingOptions; ++i)
        tk::AddRadio(kFirstHeadingOption + i, In(kHeadingOptionsFrame, 0, 0, 0, 0), QString());
    tk::AddCanvas(kStatementCanvas, In(kStatementArea, 0, 0, 0, 0), tk::kTakesKeys);
    tk::AddScrollBar(kStatementScroll, In(kStatementArea, 0, 0, 18, 100), tk::kVertical);
    tk::SetRange(kStatementScroll, 0, 5);
    tk::SetPageStep(kStatementScroll, 1);
}

// The splitters' rules: the pane that keeps its size when the splitter's own
// size changes, and each splitter's smallest pane. The pupil side above the
// statements keeps a least height too: squeezed to nothing it left the
// list's canvas no pixels to draw on.
void SetSplitterRules() {
    struct Rule {
        int splitter, keptPane, minimumPane, minimum;
    };
    // Pane 0 is the first one given to AddSplitterOf, pane 1 the second. When the window grows,
    // the toolbar frame, the pupil side and the bank area keep their size. The statement splitter
    // keeps pane 1, the bank and statements below, so the extra height goes to the pupil and
    // editor sides above.
    constexpr Rule kRules[] = {
        {kToolbarSplitter, 0, 0, 20},
        {kStatementSplitter, 1, 1, 5},
        {kSideSplitter, 0, 0, kLeastPupilSideWidth},
        {kBankSplitter, 0, 0, 5},
    };
    for (const Rule& rule : kRules) {
        tk::SetPaneMinimum(rule.splitter, rule.minimumPane, rule.minimum);
        tk::SetPaneKeepsSize(rule.splitter, rule.keptPane);
        // A splitter resized with the window reports it, as a moved one does.
        tk::ReportSplitterResizes(rule.splitter, true);
    }
    // A rule holds one minimum per splitter, so the second minimum of this one is set apart from
    // the table.
    tk::SetPaneMinimum(kStatementSplitter, 0, kLeastPupilSideHeight);
}

}  // namespace

// For "Boys,1,2|Girls,3" index 1 takes the entry "Girls,3" and returns "Girls". An empty text
// splits into one empty entry, so index 0 then gives an empty caption without reaching the range
// test.
QString GroupButtonCaption(const QString& groupNames, int index) {
    const QStringList entries = groupNames.split(QLatin1Char('|'));
    if (index < 0 || index >= entries.size()) return QString();
    return entries[index].section(QLatin1Char(','), 0, 0);
}

void BuildMainWindow() {
    OpenShell();
    BuildPupilSide();
    FillPupilSide();
    BuildEditorSide();
    tk::SetTooltip(kReportSetCombo, QStringLiteral("Change the current reporting period / view a past report."));
    tk::SetTooltip(kFormCombo, ApplyTerminology(QStringLiteral("Change the current [form].")));
    // A splitter takes two controls that already exist, so each pair is built before the splitter
    // that joins it. This one sets the pupil side beside the editor side.
    tk::AddSplitterOf(kSideSplitter, OnWindow(), kPupilSide, kEditorSide);
    BuildBankArea();
    BuildStatementArea();
    tk::AddSplitterOf(kBankSplitter, OnWindow(), kBankArea, kStatementArea);
    ArrangeBankArea();
    ArrangeStatementArea();
    // Joins two splitters: pupils and editor above, bank and statements below.
    tk::AddSplitterOf(kStatementSplitter, OnWindow(), kSideSplitter, kBankSplitter, tk::kVertical);
    tk::AddContainer(kToolbarFrame, OnWindow(), tk::kBordered);
    tk::AddCanvas(kMainToolbarCanvas, In(kToolbarFrame, 0, 0, 0, 0));
    tk::AddSplitterOf(kToolbarSplitter, OnWindow(), kToolbarFrame, kStatementSplitter, tk::kVertical);
    // Needs all four splitters, so it cannot run before the toolbar splitter is added.
    SetSplitterRules();
    // Bound after ArrangeStatementArea has run, so the first layout of the scroll bar does not
    // call OnStatementScroll.
    BindToControl(kStatementScroll, OnStatementScroll);
    // The toolbars come last, when the canvases for all three of them exist.
    BuildMainToolbar();
    BuildEditorToolbar();
    BuildStudentToolbar();
}

}  // namespace qm
