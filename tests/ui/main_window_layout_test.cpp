// The main window's own layout, the preview window's, the bound callbacks and
// the window-state procedures, on windows made in the test with the controls
// where the window builders put them. Expected geometry is worked out from
// the layout rules by hand.

#include "ui_support.h"

#include "core/core_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "support/upward_stand_ins.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/status_bar.h"
#include "ui/bound_callbacks.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_state.h"
#include "ui/preview_layout.h"
#include "ui/preview_state.h"
#include "ui/progress_windows.h"
#include "ui/toolbar_state.h"
#include "ui/window_state.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QScrollBar>
#include <QStringList>

#include <array>

#include <vector>

namespace qm {
namespace {

constexpr int kL = tk::kLeaveUnchanged;

// One expected place. The position is relative to the control that holds it, so the first control
// inside a frame can be at 0, 0 wherever the frame stands.
struct Box {
    int control, x, y, w, h;
};

// Only the listed controls are checked, so a case may leave out those that add nothing new. Each
// failure is traced with its control number, and the rest are still compared.
void ExpectBoxes(const std::vector<Box>& boxes) {
    for (const Box& b : boxes) {
        SCOPED_TRACE(b.control);
        EXPECT_EQ(tk::ControlX(b.control), b.x);
        EXPECT_EQ(tk::ControlY(b.control), b.y);
        EXPECT_EQ(tk::ControlWidth(b.control), b.w);
        EXPECT_EQ(tk::ControlHeight(b.control), b.h);
    }
}

// MainShown once its window shows (the windows here mostly stay hidden).
bool MainShown(int control) {
    // A control that does not exist counts as not shown.
    QWidget* widget = tk::detail::ControlWidget(control);
    return widget && widget->isVisibleTo(widget->window());
}

// Builds a place in the main window. A holder of -1 is used for controls that stand directly in
// the window, and the sizes default to 0 for controls that the layout has to size itself.
tk::Place In(int holder, int x = 0, int y = 0, int w = 0, int h = 0) { return tk::Place{kMainWindow, x, y, w, h, holder}; }

class MainLayout : public uitest::UiTest {
protected:
    QStringList drawn;
    qm_test::StandInDrawing drawing;

    void SetUp() override {
        UiTest::SetUp();
        // These records are shared by the whole program, so each test starts them afresh. The
        // expected numbers rely on defaults such as the page size and the remembered headings.
        userSettings = UserSettings();
        workingValues.reset();
        mainWindowLayout.reset();
        dialogFlags.reset();
        previewImages.previewPageImages.clear();
        startupState.reset();
        tk::ClearEvents();
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 1020, 700, QStringLiteral("Main"), tk::kWindowResizable));
        drawing.statements = [this] { drawn << QStringLiteral("StatementList"); };
        drawing.pupilGrid = [this] { NoteToolbarDrawing(); };
        drawing.Install();
        // Puts back the same value as NoteToolbarDrawing does, so the first toolbar drawing noted
        // is one made by the test itself.
        toolbarState.studentDrawing = ToolbarLastDrawing();
    }
    void TearDown() override {
        // The help windows are opened with the main window as their owner, so they are closed
        // before it. A test need not have opened all of these.
        for (int window : {kClueWindow, kTutorialWindow, kPreviewWindow, kMainWindow, 49, 6}) tk::CloseWindow(window);
        tk::ClearEvents();
    }

    // The pupil toolbar is drawn by a direct call, seen by its last drawing
    // when the pupil grid, drawn last, is asked for.
    void NoteToolbarDrawing() {
        // A negative width means that nothing has been drawn since the last note. Putting the
        // blank value back afterwards makes each drawing count once.
        if (toolbarState.studentDrawing.width < 0) return;
        drawn << QStringLiteral("StudentToolbar");
        toolbarState.studentDrawing = ToolbarLastDrawing();
    }

    // The pupil side as the builder makes it, `w` by `h`.
    void PupilSide(int w, int h) {
        // The controls are nested: the side holds the toolbar and the choices, the choices hold
        // the combo box row and the grid's frame, and the frame holds the grid and its scroll bar.
        // Freeing the side at the end of a case clears the way for the next one.
        tk::AddContainer(kPupilSide, In(-1, 0, 0, w, h));
        tk::AddCanvas(kPupilToolbarCanvas, In(kPupilSide, 0, 0, 0, 33));
        tk::AddContainer(kPupilChoices, In(kPupilSide), tk::kBordered);
        // The starting places are those of the widest layout: the caption at 286, the combo box
        // from 355 to 564 and the button from 568 to 752.
        tk::AddLabel(kFormCaption, In(kPupilChoices, 286, 8, 65, 25), QStringLiteral("Form"));
        tk::AddDropDown(kFormCombo, In(kPupilChoices, 355, 4, 209, 25));
        tk::AddButton(kAttendanceToggle, In(kPupilChoices, 568, 4, 184, 25), QStringLiteral("Edit Attendance"),
                      tk::kButtonToggle);
        tk::AddContainer(kPupilGridFrame, In(kPupilChoices), tk::kBordered);
        tk::AddCanvas(kPupilGrid, In(kPupilGridFrame, 0, 0, 175, 200));
        tk::AddTextField(kGridCellField, In(kPupilGrid, 100, 100, 60, 27), QStringLiteral("Test"));
        // The cell field starts hidden, and the layout must leave it so while no cell is being
        // edited.
        tk::ShowControl(kGridCellField, false);
        tk::AddScrollBar(kPupilGridScroll, In(kPupilGridFrame, 175, 0, 25, 200));
    }

    void BankArea(int w, int h) {
        tk::AddContainer(kBankArea, In(-1, 0, 0, w, h), tk::kBordered);
        tk::AddDropDown(kBankCombo, In(kBankArea, 4, 4, 0, 25));
        // All three buttons start on the same spot, so their later places can come only from the
        // layout.
        for (int button : {kFavouritesToggle, kCurriculumToggle, kGeneralToggle})
            tk::AddButton(button, In(kBankArea, 4, 33, 184, 25), QString(), tk::kButtonToggle);
        tk::AddTextField(kStatementSearchField, In(kBankArea, 4, 62, 0, 25), QString());
        tk::AddButton(kStatementSearchButton, In(kBankArea, 192, 62, 90, 25), QStringLiteral("Search"));
        tk::AddList(kSearchHistoryList, In(kBankArea, 4, 91, 0, 0));
    }

    // The tab strip starts without tabs, which is the case where the headings are hidden. A test
    // that wants headings adds a tab and chooses it first.
    void StatementArea(int w, int h) {
        tk::AddContainer(kStatementArea, In(-1, 0, 0, w, h), tk::kBordered);
        tk::AddTabStrip(kHeadingTabs, In(kStatementArea));
        tk::AddContainer(kHeadingOptionsFrame, In(kStatementArea), tk::kBordered);
        // The heading buttons have consecutive numbers, so slot i belongs to button
        // kFirstHeadingOption + i.
        for (int i = 0; i < kHeadingOptions; ++i) tk::AddRadio(kFirstHeadingOption + i, In(kHeadingOptionsFrame), QString());
        tk::AddCanvas(kStatementCanvas, In(kStatementArea));
        tk::AddScrollBar(kStatementScroll, In(kStatementArea, 0, 0, 18, 100));
        // The heading choice depends on this button, which normally stands in the bank area. It is
        // made directly in the window here because the tests of this area do not build the other
        // one.
        tk::AddButton(kFavouritesToggle, In(-1, 0, 0, 10, 10), QString(), tk::kButtonToggle);
    }

    // A heading group served for every tab.
    void ServeGroup(const HeadingGroup& group) {
        // The group is captured by value, so it outlives the caller's local variable. The tab
        // number is ignored.
        drawing.headingGroup = [group](int, HeadingGroup& out) {
            out = group;
            return true;
        };
    }
};

// ---- ArrangeStudentArea ----

// The report choice, the form choice and "Edit Attendance" (184 wide) stand
// in one row while they fit; what does not fit goes to the row below, the
// button under the combo boxes, so none is left past the side's edge.
TEST_F(MainLayout, PupilSideWrapsItsChoicesIntoRows) {
    struct Case {
        int w, h;
        std::vector<Box> boxes;
    };
    // The widths lie on both sides of each limit. At 752 the button just fits, as 568 + 184 = 752,
    // and at 751 it goes to the second row. At 564 the combo box just fits, as 355 + 209 = 564,
    // and at 563 it moves down too. At 470 the button still fits beside it, as 286 + 184 = 470,
    // and at 469 it takes a third row. Each added row lowers the grid by 29.
    const Case cases[] = {
        {752, 300, {{8, 0, 0, 752, 33}, {9, 0, 33, 752, 267}, {11, 286, 8, 65, 25}, {12, 355, 4, 209, 25},
                    {13, 568, 4, 184, 25}, {14, 0, 33, 752, 234}, {15, 0, 0, 727, 234}, {17, 727, 0, 25, 234}}},
        {751, 300, {{11, 286, 8, 65, 25}, {12, 355, 4, 209, 25}, {13, 73, 33, 184, 25}, {14, 0, 62, 751, 205},
                    {15, 0, 0, 726, 205}, {17, 726, 0, 25, 205}}},
        {564, 300, {{8, 0, 0, 564, 33}, {9, 0, 33, 564, 267}, {11, 286, 8, 65, 25}, {12, 355, 4, 209, 25},
                    {13, 73, 33, 184, 25}, {14, 0, 62, 564, 205}, {15, 0, 0, 539, 205}, {17, 539, 0, 25, 205}}},
        {563, 300, {{8, 0, 0, 563, 33}, {9, 0, 33, 563, 267}, {11, 4, 37, 65, 25}, {12, 73, 33, 209, 25},
                    {13, 286, 33, 184, 25}, {14, 0, 62, 563, 205}, {15, 0, 0, 538, 205}, {17, 538, 0, 25, 205}}},
        {470, 300, {{11, 4, 37, 65, 25}, {12, 73, 33, 209, 25}, {13, 286, 33, 184, 25}, {14, 0, 62, 470, 205}}},
        {469, 300, {{11, 4, 37, 65, 25}, {12, 73, 33, 209, 25}, {13, 73, 62, 184, 25}, {14, 0, 91, 469, 176},
                    {15, 0, 0, 444, 176}, {17, 444, 0, 25, 176}}},
        // As narrow as the side gets beside the page, 410 high.
        {286, 410, {{8, 0, 0, 286, 33}, {9, 0, 33, 286, 377}, {13, 73, 62, 184, 25}, {14, 0, 91, 286, 286},
                    {15, 0, 0, 261, 286}, {17, 261, 0, 25, 286}}},
        // Before its splitter gives it a size: nothing below 0.
        {0, 0, {{8, 0, 0, 0, 33}, {9, 0, 33, 0, 0}, {14, 0, 91, 0, 0}, {15, 0, 0, 0, 0}, {17, -25, 0, 25, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        PupilSide(c.w, c.h);
        // Only drawings made by the layout call count, not any caused by building the side.
        drawn.clear();
        ArrangeStudentArea();
        ExpectBoxes(c.boxes);
        // A toolbar of no width has nothing to show and is not drawn into.
        EXPECT_EQ(drawn, c.w > 0 ? QStringList{QStringLiteral("StudentToolbar")} : QStringList{});
        EXPECT_FALSE(MainShown(kGridCellField)) << "no grid cell is being edited";
        // Frees the whole side, so that the next case can make the same control numbers again at
        // another size.
        tk::FreeControl(kPupilSide);
    }
}

TEST_F(MainLayout, PupilGridDrawerIsCalledAfterTheToolbar) {
    PupilSide(300, 300);
    // The toolbar is noted first, from inside the grid's drawer. If the grid were asked for before
    // the toolbar was drawn, there would be nothing to note and the first name would be missing
    // from the list.
    drawing.pupilGrid = [this] {
        NoteToolbarDrawing();
        drawn << QStringLiteral("OverviewGrid");
    };
    ArrangeStudentArea();
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("StudentToolbar"), QStringLiteral("OverviewGrid")}));
    drawn.clear();
    // Without the side the layout must return before it draws anything.
    tk::FreeControl(kPupilSide);
    ArrangeStudentArea();
    EXPECT_TRUE(drawn.isEmpty()) << "nothing to arrange before the pupil side exists";
}

// ---- ArrangeBankArea ----

TEST_F(MainLayout, BankAreaSplitsItsViewButtonsInThirds) {
    struct Case {
        int w, h;
        std::vector<Box> boxes;
    };
    // Here a is (w - 16) / 3, b is a - 20, and the first button takes the rest. For 316 that is
    // 300 / 3 = 100, then 80, then 300 - 100 - 80 = 120. With gaps of 4 the buttons start at 4,
    // 128 and 232. For 17 the rest is 1 - 0 + 20 = 21, and b is given as width 0. The search
    // button stays 94 from the right edge, so it goes to -77.
    const Case cases[] = {
        // a = 100, b = 80.
        {316, 300, {{43, 4, 4, 308, 25}, {44, 4, 33, 120, 25}, {45, 128, 33, 100, 25}, {46, 232, 33, 80, 25},
                    {47, 4, 62, 214, 25}, {48, 222, 62, 90, 25}, {49, 4, 91, 308, 205}}},
        // a = 90, b = 70, as it first shows.
        {286, 216, {{43, 4, 4, 278, 25}, {44, 4, 33, 110, 25}, {45, 118, 33, 90, 25}, {46, 212, 33, 70, 25},
                    {47, 4, 62, 184, 25}, {48, 192, 62, 90, 25}, {49, 4, 91, 278, 121}}},
        // a = (17 - 16) / 3 = 0, b = -20.
        {17, 50, {{43, 4, 4, 9, 25}, {44, 4, 33, 21, 25}, {45, 29, 33, 0, 25}, {46, 33, 33, 0, 25},
                  {47, 4, 62, 0, 25}, {48, -77, 62, 90, 25}, {49, 4, 91, 9, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        BankArea(c.w, c.h);
        ArrangeBankArea();
        ExpectBoxes(c.boxes);
        tk::FreeControl(kBankArea);
    }
}

// ---- ArrangeStatementArea and ArrangeHeadingButtons ----

TEST_F(MainLayout, StatementAreaWithoutTabsHidesThemAndStartsAtTheTop) {
    StatementArea(730, 216);
    ArrangeStatementArea();
    EXPECT_FALSE(MainShown(kHeadingTabs));
    // The canvas leaves 18 for the scroll bar, 730 - 18 = 712, and the heading frame keeps its
    // width but has no height, so the statements start at 0.
    ExpectBoxes({{52, 0, 0, 730, 0}, {74, 0, 0, 712, 216}, {75, 710, 0, 18, 216}});
    EXPECT_EQ(drawn, QStringList{QStringLiteral("StatementList")});
}

// The test fills four of the first five slots, lays out the area, and then repeats the flow rule
// with the sizes that the buttons ask for. This keeps it independent of the font and style in use.
TEST_F(MainLayout, HeadingButtonsFlowInRowsAndPressTheRememberedOne) {
    StatementArea(300, 400);
    tk::AddItem(kHeadingTabs, QStringLiteral("Levels"));
    tk::SetState(kHeadingTabs, 0);
    HeadingGroup group;
    // The part before the bar is the button's caption, and the part after it becomes the tooltip.
    group.slots[0] = QStringLiteral("Excellent|Work well above the expected level");
    group.slots[1] = QStringLiteral("Good");
    group.slots[3] = QStringLiteral("Satisfactory");  // slot 2 empty
    group.slots[4] = QStringLiteral("Needs support");
    // Each slot gets its own count, so the scroll bar's maximum tells which slot was taken as
    // chosen: 13 can only be slot 3.
    for (int i = 0; i < kHeadingOptions; ++i) group.statementCounts[size_t(i)] = 10 + i;
    ServeGroup(group);
    // Written in capitals on purpose, to show that the remembered heading is compared without
    // regard to case.
    userSettings.LastLevel = QStringLiteral("SATISFACTORY");
    ArrangeStatementArea();

    // The height of the tab strip depends on the style, so it is measured and not written as a
    // number.
    const int tabs = tk::ControlHeight(kHeadingTabs);
    EXPECT_TRUE(MainShown(kHeadingTabs));
    EXPECT_EQ(tk::ControlWidth(kHeadingTabs), 300);
    EXPECT_EQ(tk::GetText(53), QStringLiteral("Excellent"));
    EXPECT_EQ(tk::detail::ControlWidget(53)->toolTip(), QStringLiteral("Work well above the expected level"));
    EXPECT_EQ(tk::ControlWidth(55), 0) << "an empty slot gets no size";
    // Walk the rows as the rule places them.
    int x = 4, y = 0, lastHeight = 0;
    // Button 55 is left out because its slot is empty; the next heading takes its place without a
    // gap.
    for (int button : {53, 54, 56, 57}) {
        SCOPED_TRACE(button);
        const int w = tk::RequiredWidth(button);
        const int h = tk::RequiredHeight(button);
        // A button that would pass the right edge starts a new row at x 4. Buttons in one row
        // stand 6 apart, and a new row begins directly under the last.
        if (x + w > 300) {
            y += h;
            x = 4;
        }
        EXPECT_EQ(tk::ControlX(button), x);
        EXPECT_EQ(tk::ControlY(button), y);
        EXPECT_EQ(tk::ControlWidth(button), w);
        x += w + 6;
        lastHeight = h;
    }
    EXPECT_GT(y, 0) << "300 wide holds no four headings in one row";
    // The last row's height is added because y is only the top of that row. The canvas then starts
    // under the tabs and these rows.
    const int rows = y + lastHeight;
    ExpectBoxes({{52, 0, tabs, 300, rows}, {74, 0, tabs + rows, 282, 400 - tabs - rows}});
    // Bit 0 of the state means pressed, so the other bits are masked off.
    EXPECT_EQ(tk::GetState(56) & 1, 1) << "the remembered heading, matched in any case";
    EXPECT_EQ(tk::GetState(53) & 1, 0);
    auto* scroll = static_cast<QScrollBar*>(tk::detail::ControlWidget(kStatementScroll));
    EXPECT_EQ(scroll->maximum(), 13) << "the statements of slot 3";
}

TEST_F(MainLayout, HeadingChoiceFallsBackToTheFirstSlot) {
    StatementArea(700, 300);
    tk::AddItem(kHeadingTabs, QStringLiteral("Favourites"));
    tk::SetState(kHeadingTabs, 0);
    struct Case {
        const char* what;
        std::array<QString, 3> slots;
        bool favourites;
        int pressed, rowsHigh;
    };
    // The remembered level is "2b", which no slot holds, so the first button is pressed. With
    // favourites on, "General" is looked for instead and found in slot 1, which is button 54. With
    // all slots empty the first button is still pressed, but the rows take no height.
    const Case cases[] = {
        {"no slot matches", {QStringLiteral("General"), QStringLiteral("Targets"), QString()}, false, 53, 1},
        {"favourites remember their own heading", {QStringLiteral("Good"), QStringLiteral("General")}, true, 54, 1},
        {"all slots empty", {}, false, 53, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        HeadingGroup group;
        for (int i = 0; i < 3; ++i) group.slots[size_t(i)] = c.slots[size_t(i)];
        ServeGroup(group);
        tk::SetState(kFavouritesToggle, c.favourites ? 1 : 0);  // LastFavourite "General", LastLevel "2b"
        // Releases the buttons first, so that a pressed one was pressed by this call and not by an
        // earlier case.
        for (int i = 0; i < kHeadingOptions; ++i) tk::SetState(kFirstHeadingOption + i, 0);
        const int height = ArrangeHeadingButtons(40, 700);
        EXPECT_EQ(tk::GetState(c.pressed) & 1, 1);
        // The exact row height depends on the font, so only whether there is any height is
        // compared.
        EXPECT_EQ(height > 0 ? 1 : 0, c.rowsHigh);
        EXPECT_EQ(tk::ControlY(kHeadingOptionsFrame), 40);
        EXPECT_EQ(tk::ControlHeight(kHeadingOptionsFrame), height);
    }
}

// The strip has no tab, so there is no group to show. The frame must shrink to 0, or it would
// leave an empty band above the statements.
TEST_F(MainLayout, NoHeadingTabChosenGivesNoRows) {
    StatementArea(700, 300);
    EXPECT_EQ(ArrangeHeadingButtons(0, 700), 0);
    EXPECT_EQ(tk::ControlHeight(kHeadingOptionsFrame), 0);
}

// ---- ArrangeMainWindow and PlaceHelpWindows ----

TEST_F(MainLayout, MainWindowSplitterFollowsTheInnerSizeOncePerSize) {
    // The splitter is arranged first without a status bar, when it takes the full 700, and then
    // with one, when 24 is taken off the height.
    tk::AddContainer(kToolbarFrame, In(-1));
    tk::AddContainer(kStatementSplitter, In(-1));
    tk::AddSplitter(kToolbarSplitter, In(-1), tk::kVertical);
    tk::ShowWindow(kMainWindow);
    userSettings.ToolbarHeight = 80;
    ArrangeMainWindow();
    ExpectBoxes({{kToolbarSplitter, 0, 0, 1020, 700}});
    tk::AddStatusBar(kMainStatusBar, kMainWindow, {130, 100});
    tk::SetInnerSize(kMainWindow, 1400, 900);
    ArrangeMainWindow();
    ExpectBoxes({{kToolbarSplitter, 0, 0, 1400, 900 - 24}});

    // At the same size again the splitter is left alone, the help windows not.
    tk::MoveControl(kToolbarSplitter, kL, kL, 500, 500);
    ASSERT_TRUE(tk::OpenWindow(kTutorialWindow, 200, 120, QString(), tk::kWindowBorderless | tk::kWindowInsideOwner,
                               kMainWindow));
    // The tutorial window is 200 wide, so at the inner width of 1400 its left edge must come to
    // 1200, with its top at 2.
    tk::ShowWindow(kTutorialWindow);
    ArrangeMainWindow();
    ExpectBoxes({{kToolbarSplitter, 0, 0, 500, 500}});
    EXPECT_EQ(tk::FrameX(kTutorialWindow), 1200);
    EXPECT_EQ(tk::FrameY(kTutorialWindow), 2);
}

// Both windows are first put at a known place. The clue then goes to its stored offset, and the
// tutorial goes to the top right corner, at 1020 - 240 = 780.
TEST_F(MainLayout, HelpWindowsSitInsideTheMainWindowOnlyWhenShown) {
    tk::ShowWindow(kMainWindow);
    for (int window : {kClueWindow, kTutorialWindow})
        ASSERT_TRUE(tk::OpenWindow(window, 240, 100, QString(), tk::kWindowBorderless | tk::kWindowInsideOwner,
                                   kMainWindow));
    mainWindowLayout.clueOffsetX = 312;
    mainWindowLayout.clueOffsetY = 140;
    tk::MoveWindow(kClueWindow, 5, 5);
    tk::MoveWindow(kTutorialWindow, 5, 5);
    PlaceHelpWindows();
    // The first call runs while both windows are hidden, so the place set by hand must still hold.
    EXPECT_EQ(tk::FrameX(kClueWindow), 5) << "hidden windows stay where they are";
    tk::ShowWindow(kClueWindow);
    tk::ShowWindow(kTutorialWindow);
    PlaceHelpWindows();
    EXPECT_EQ(tk::FrameX(kClueWindow), 312);
    EXPECT_EQ(tk::FrameY(kClueWindow), 140);
    EXPECT_EQ(tk::FrameX(kTutorialWindow), 1020 - 240);
    EXPECT_EQ(tk::FrameY(kTutorialWindow), 2);
    EXPECT_EQ(tk::FrameWidth(kTutorialWindow), 240) << "sizes are kept";
}

// ---- the preview window ----

class PreviewLayout : public MainLayout {
protected:
    // One entry for each time the page is drawn, so a test can tell a single drawing from a
    // repeated one.
    QStringList shown;
    void SetUp() override {
        MainLayout::SetUp();
        ASSERT_TRUE(tk::OpenWindow(kPreviewWindow, 700, 600, QStringLiteral("Preview"), tk::kWindowResizable));
        const auto at = [](int x, int y, int w, int h) { return tk::Place{kPreviewWindow, x, y, w, h}; };
        tk::AddButton(kPreviewHelpButton, at(4, 4, 90, 25), QStringLiteral("Help"));
        // The scroll bar starts with a maximum of 0, so a larger one has to come from the number
        // of pages.
        tk::AddScrollBar(kPreviewPageScroll, at(98, 4, 90, 25), 0);
        tk::AddButton(kPreviewPrintButton, at(192, 4, 90, 25), QStringLiteral("Print"));
        tk::AddButton(kPreviewExitButton, at(286, 4, 90, 25), QStringLiteral("Exit"));
        tk::AddScrollArea(kPreviewScrollArea, at(4, 60, 600, 400));
        tk::AddCanvas(kPreviewPageCanvas, tk::Place{kPreviewWindow, 0, 0, 10, 10, kPreviewScrollArea});
        drawing.previewPage = [this] { shown << QStringLiteral("page"); };
    }
    static int Maximum() {
        return static_cast<QScrollBar*>(tk::detail::ControlWidget(kPreviewPageScroll))->maximum();
    }
};

TEST_F(PreviewLayout, ControlsFollowTheWindowAndThePageItsWidth) {
    previewImages.previewPageImages = {nullptr, nullptr, nullptr};
    ResizePreviewWindow();
    // Page 662 wide, 662 / 2100 x 2970 = 936.3 high.
    ExpectBoxes({{kPreviewScrollArea, 4, 60, 692, 507}, {kPreviewPrintButton, 512, 4, 90, 25},
                 {kPreviewExitButton, 606, 4, 90, 25}, {kPreviewPageScroll, 98, 4, 410, 25},
                 {kPreviewPageCanvas, 0, 0, 662, 936}});
    EXPECT_EQ(tk::ScrollInnerWidth(kPreviewScrollArea), 662);
    EXPECT_EQ(tk::ScrollInnerHeight(kPreviewScrollArea), 936);
    EXPECT_EQ(Maximum(), 2);
    EXPECT_EQ(shown.size(), 1);
}

// At 30 wide the area is 22 across, and less than nothing would be left for the page after its
// margin of 30. The width is held at 1, and the height, 1 / 2970 x 2100 = 0.7, comes out as 1, so
// the page has a size in both directions.
TEST_F(PreviewLayout, NarrowAreaAndNoPagesStillGiveAPage) {
    startupState.pageWidth = 2970;  // landscape
    startupState.pageHeight = 2100;
    tk::SetInnerSize(kPreviewWindow, 30, 200);
    ResizePreviewWindow();
    EXPECT_EQ(tk::ControlWidth(kPreviewPageCanvas), 1) << "an area narrower than 31 gives a page 1 wide";
    EXPECT_EQ(tk::ControlHeight(kPreviewPageCanvas), 1);
    EXPECT_EQ(Maximum(), 0) << "without pages";
    // With the window closed, fitting must return 0 without asking for the page to be drawn.
    tk::CloseWindow(kPreviewWindow);
    shown.clear();
    EXPECT_EQ(FitPreviewPage(), 0);
    EXPECT_TRUE(shown.isEmpty()) << "nothing while the window is closed";
}

// ---- bound callbacks ----

TEST_F(MainLayout, EachBoundCallbackRedrawsItsOwnView) {
    // Six callbacks run but five names are expected: the attendance scroll asks none of these five
    // drawers for anything. The order of the names ties each of the others to its own view.
    QStringList ran;
    drawing.pupilGrid = [&] { ran << QStringLiteral("overview"); };
    drawing.statements = [&] { ran << QStringLiteral("statements"); };
    drawing.statusGrid = [&] { ran << QStringLiteral("status"); };
    drawing.assessmentGrid = [&] { ran << QStringLiteral("assessment"); };
    drawing.previewPage = [&] { ran << QStringLiteral("preview"); };
    for (int (*callback)() : {OnOverviewScroll, OnStatementScroll, OnStatusGridScroll, OnAssessmentGridScroll,
                              OnAttendanceScroll, OnPreviewPageChange})
        EXPECT_EQ(callback(), 0);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("overview"), QStringLiteral("statements"), QStringLiteral("status"),
                                QStringLiteral("assessment"), QStringLiteral("preview")}));
}

TEST_F(MainLayout, MainWindowMovesPlaceTheHelpWindows) {
    tk::ShowWindow(kMainWindow);
    ASSERT_TRUE(tk::OpenWindow(kClueWindow, 100, 50, QString(), tk::kWindowBorderless | tk::kWindowInsideOwner,
                               kMainWindow));
    tk::ShowWindow(kClueWindow);
    mainWindowLayout.clueOffsetX = 40;
    // Binding is what makes the difference here: nothing in the test calls PlaceHelpWindows
    // directly after the main window moves.
    BindToWindowMove(kMainWindow, PlaceHelpWindows);
    tk::MoveWindow(kMainWindow, 60, 70);
    // The move may be reported through Qt's event queue, so the queue is emptied before the clue's
    // place is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(tk::FrameX(kClueWindow), 40);
    // The binding is taken off again, so that it does not act on a main window of a later test.
    tk::BindWindowMove(kMainWindow, nullptr);
}

// The button is clicked directly and the results are read at once, before any event is taken from
// the queue. A cancel must work this way because a print run may not be reading events.
TEST_F(MainLayout, PrintCancelActsOutsideThePump) {
    programIdentity.programTitle = QStringLiteral("Quillmark");
    // The progress windows are not closed by this fixture, so they may exist already and are made
    // only when missing.
    if (!tk::WindowExists(kPrintingProgressWindow)) CreateProgressWindows();
    ShowPrintProgress(QStringLiteral("Printing"), 3, 1);
    qobject_cast<QAbstractButton*>(tk::detail::ControlWidget(kPrintCancelButton))->click();
    EXPECT_EQ(progressState.printCancelled.load(), 1);
    EXPECT_EQ(tk::GetText(kPrintStatusLine), QStringLiteral("Cancelling, please wait..."));
    // A disabled button also keeps the user from cancelling a second time.
    EXPECT_FALSE(tk::detail::ControlWidget(kPrintCancelButton)->isEnabled());
    // The bound click is never queued; the windows' own events may be.
    for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
        EXPECT_NE(e.control, kPrintCancelButton);
    // The click is unbound at the end, because the button outlives this test.
    tk::BindControl(kPrintCancelButton, nullptr);
}

// ---- SetWindowDisabled, HideDialogWindow, SetParentWindow ----

class WindowState : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        dialogFlags.reset();
        // Differs from the title that the windows are opened with, so a test can tell whether the
        // main window's title came from here or from the window itself.
        windowDisableState.mainWindowTitle = QStringLiteral("Quillmark x64 - Logged in as jpatel");
        for (int window : {kMainWindow, kTutorialWindow, 22, 51, 56, 57, 58})
            ASSERT_TRUE(tk::OpenWindow(window, 200, 100, QStringLiteral("Quillmark"), tk::kWindowCloseBox));
    }
    void TearDown() override {
        for (int window : {kMainWindow, kTutorialWindow, 22, 51, 56, 57, 58}) tk::CloseWindow(window);
    }
};

// The main window gets its title back from the stored text, while window 22 gets the one it had
// before it was disabled. The tutorial window ignores the request and keeps both its title and its
// input.
TEST_F(WindowState, DisablingBlanksTheTitleAndEnablingGivesTheWindowsOwnBack) {
    SetWindowDisabled(kMainWindow, 1);
    SetWindowDisabled(22, 1);
    EXPECT_TRUE(tk::WindowTitle(kMainWindow).isEmpty());
    EXPECT_FALSE(tk::WindowEnabled(kMainWindow));
    SetWindowDisabled(kMainWindow, 0);
    SetWindowDisabled(22, 0);
    EXPECT_EQ(tk::WindowTitle(kMainWindow), windowDisableState.mainWindowTitle);
    EXPECT_EQ(tk::WindowTitle(22), QStringLiteral("Quillmark"));
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
    tk::SetWindowTitle(kTutorialWindow, QStringLiteral("Tutorial"));
    SetWindowDisabled(kTutorialWindow, 1);
    EXPECT_EQ(tk::WindowTitle(kTutorialWindow), QStringLiteral("Tutorial")) << "the tutorial's windows stay usable";
    EXPECT_TRUE(tk::WindowEnabled(kTutorialWindow));
}

TEST_F(WindowState, ClosingADialogGivesBackExactlyWhatItHeld) {
    // The spellchecker over 7 disables 56, 57 and 58 without blanking them;
    // 58 has a dialog of its own open too.
    SetWindowDisabled(kMainWindow, 1);
    // The dialog's window data holds the number of the window it was opened over. HideDialogWindow
    // uses it to know which one to enable again.
    tk::SetWindowData(51, kMainWindow);
    // Window 58 is disabled once for its own dialog and then held for 51 as well. Releasing one of
    // the two must not enable it.
    SetWindowDisabled(58, 1);
    // Window 67 is not opened in this fixture, so the hold also has to cope with a number that has
    // no window.
    for (int window : {56, 57, 58, 67}) HoldWindowForDialog(51, window);
    EXPECT_FALSE(tk::WindowEnabled(56));
    EXPECT_EQ(tk::WindowTitle(56), QStringLiteral("Quillmark"));
    HideDialogWindow(51);
    EXPECT_FALSE(tk::WindowVisible(51));
    EXPECT_TRUE(tk::WindowEnabled(56));
    EXPECT_TRUE(tk::WindowEnabled(57));
    EXPECT_FALSE(tk::WindowEnabled(58)) << "its own dialog still holds it";
    EXPECT_TRUE(tk::WindowTitle(58).isEmpty());
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
    EXPECT_EQ(tk::WindowTitle(kMainWindow), windowDisableState.mainWindowTitle);
    // The link to the main window is cleared after use, so that closing 51 again would not enable
    // a window it no longer holds.
    EXPECT_EQ(tk::WindowData(51), 0) << "can be opened again at once";
}

// The calls build on each other: after the first, 22 is a child of the main window, and the next
// two must leave it so. Window 66 does not exist here, whereas 0 is the number that asks for no
// parent.
TEST_F(WindowState, ParentsAttachDetachAndStay) {
    SetParentWindow(22, kMainWindow);
    QWidget* child = tk::detail::WindowWidget(22);
    EXPECT_EQ(child->parentWidget(), tk::detail::WindowWidget(kMainWindow));
    SetParentWindow(22, kMainWindow);
    EXPECT_EQ(child->parentWidget(), tk::detail::WindowWidget(kMainWindow)) << "the same parent again";
    SetParentWindow(22, 66);
    EXPECT_EQ(child->parentWidget(), tk::detail::WindowWidget(kMainWindow)) << "a missing parent changes nothing";
    SetParentWindow(22, 0);
    EXPECT_EQ(child->parentWidget(), nullptr);
}

}  // namespace
}  // namespace qm
