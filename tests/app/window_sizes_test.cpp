// Size events of the dialogs the main loop serves, on windows made in the
// test with their controls where the builders put them. Expected geometry is
// worked out by hand from the size rules and the builders' sizes.

#include "app/main_window_test_support.h"

#include "app/window_sizes.h"
#include "layout/layout_state.h"
#include "editor/grid_state.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"

#include <vector>

namespace {

using namespace qm;
using main_window_test::MainWindowTest;

// In an expected box this marks a field that Expect skips, so a case can name just the coordinates
// its rule decides.
constexpr int kL = tk::kLeaveUnchanged;

struct Made {
    int control, x, y, w, h;
};
struct WindowBox {
    int control, x, y, w, h;  // kL: not compared
};

struct Sizes : MainWindowTest {
    // Names of the grids found emptied by a rebuild, in the order noticed. Only the grid test
    // fills it.
    QStringList done;

    void SetUp() override {
        MainWindowTest::SetUp();
        // The grid state is global and outlives a test, so columns left by an earlier one are
        // cleared before the windows are made.
        gridState.reset();
    }
    void TearDown() override {
        MainWindowTest::TearDown();
    }

    // Window `window` built `w` by `h` with its controls, then sized to `newW` by `newH`.
    void Resize(int window, int w, int h, const std::vector<Made>& controls, int newW, int newH, int panel = 0) {
        // A failed ASSERT leaves only this helper, not the test that called it; the caller still
        // goes on to its Expect.
        ASSERT_TRUE(tk::OpenWindow(window, w, h, QStringLiteral("Quillmark"), tk::kWindowResizable));
        for (const Made& m : controls) {
            // With a panel given, the controls numbered above it are placed inside it: for panel
            // 830, 831 to 833 get holder 830, while 830 itself gets -1. With panel 0 every control
            // gets -1.
            const int holder = panel != 0 && m.control != panel && m.control > panel ? panel : -1;
            tk::AddContainer(m.control, tk::Place{window, m.x, m.y, m.w, m.h, holder});
        }
        // The new size has to be set first: the handler is given only the window's number. It is
        // called directly, so no main loop pass is needed.
        tk::SetInnerSize(window, newW, newH);
        HandleSizeEvent(window);
    }

    static void Expect(const std::vector<WindowBox>& boxes) {
        for (const WindowBox& b : boxes) {
            SCOPED_TRACE(b.control);
            const int got[] = {tk::ControlX(b.control), tk::ControlY(b.control), tk::ControlWidth(b.control),
                               tk::ControlHeight(b.control)};
            const int want[] = {b.x, b.y, b.w, b.h};
            for (int i = 0; i < 4; ++i) {
                if (want[i] != kL) {
                    // The labels stand three characters apart in the string, so i = 2 picks index
                    // 6, the "w".
                    EXPECT_EQ(got[i], want[i]) << "x, y, w, h"[i * 3];
                }
            }
        }
    }
};

TEST_F(Sizes, ListWindowsFillTheSpaceBetweenHeaderAndButtonBar) {
    struct Case {
        int window, control, builtW, builtH, newW, newH;
        WindowBox expected;
    };
    // The list's height is the window's less 89, 56 above it and 33 below: 650 gives 561. With the
    // 62-high bar it is 600 - 56 - 62 = 482. For a height of 50 the sum would be -39, and 0 is
    // expected.
    const Case cases[] = {
        {21, 489, 800, 400, 800, 400, {489, 0, 56, 800, 311}},   // at its built size it keeps the list
        {21, 489, 800, 400, 1000, 650, {489, 0, 56, 1000, 561}},
        {19, 374, 850, 553, 900, 900, {374, 0, 56, 850, 811}},   // its width is fixed: left alone
        {23, 514, 850, 400, 900, 500, {514, 0, 56, 900, 411}},
        {26, 543, 900, 450, 700, 450, {543, 0, 56, 700, 361}},
        {28, 582, 850, 450, 850, 600, {582, 0, 56, 850, 482}},   // a 62-high bar
        {37, 748, 950, 400, 950, 600, {748, 0, 56, 950, 511}},
        {41, 796, 850, 400, 900, 400, {796, 0, 56, 900, 311}},
        {43, 811, 600, 400, 600, 420, {811, 0, 56, 600, 331}},
        {46, 824, 800, 400, 820, 400, {824, 0, 56, 820, 311}},
        {47, 742, 900, 300, 900, 320, {742, 0, 56, 900, 231}},
        {48, 745, 350, 600, 350, 700, {745, 0, 56, 350, 611}},
        {21, 489, 800, 400, 100, 50, {489, 0, 56, 100, 0}},      // smaller than its fixed parts: 0, not less
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        // Every list is built 89 lower than its window, window 28's too. Its 361 plus the 150 the
        // window grows would be 511, so the expected 482 can only come from the new size itself,
        // not from adding the growth.
        Resize(c.window, c.builtW, c.builtH, {{c.control, 0, 56, c.builtW, c.builtH - 89}}, c.newW, c.newH);
        Expect({c.expected});
        // Window 21 comes twice in the table and has to be closed before it can be built again.
        tk::CloseWindow(c.window);
    }
}

TEST_F(Sizes, OkAndCancelStayAtTheRightEnd) {
    struct Case {
        const char* what;
        int window, builtW, builtH, newW, newH;
        std::vector<Made> made;
        std::vector<WindowBox> expected;
    };
    // The last button starts 94 before the right edge and its neighbour 188 before it: a width of
    // 900 gives 806 and 712. The wizard's pair is built 94 further left than that, at 756 and 662,
    // so it moves to 944 and 850 although the window keeps its size.
    const Case cases[] = {
        {"statement banks at their built size", 59, 944, 553, 944, 553,
         {{565, 4, 60, 936, 460}, {573, 756, 4, 90, 25}, {574, 850, 4, 90, 25}},
         {{565, 4, 60, 936, 460}, {574, 850, kL, kL, kL}, {573, 756, kL, kL, kL}}},
        {"pupil wizard: its first size event moves the pair", 39, 1038, 582, 1038, 582,
         {{758, 0, 56, 1038, 435}, {768, 662, 62, 90, 25}, {769, 756, 62, 90, 25}},
         {{758, 0, 56, 1038, 435}, {769, 944, 62, kL, kL}, {768, 850, 62, kL, kL}}},
        {"image editor", 22, 756, 611, 900, 700,
         {{498, 0, 89, 756, 431}, {512, 568, 62, 90, 25}, {513, 662, 62, 90, 25}},
         {{498, 0, 89, 900, 520}, {513, 806, kL, kL, kL}, {512, 712, kL, kL, kL}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Resize(c.window, c.builtW, c.builtH, c.made, c.newW, c.newH);
        Expect(c.expected);
        tk::CloseWindow(c.window);
    }
}

TEST_F(Sizes, LayoutEditorsFollowOnlyTheHeight) {
    for (int window : {29, 30}) {
        SCOPED_TRACE(window);
        const int first = window == 29 ? 602 : 626;
        const int second = window == 29 ? 603 : 624;
        // The window grows by 160, from 640 to 800, and both controls grow with it from 489 to
        // 649, keeping their place and width.
        Resize(window, 944, 640, {{first, 4, 89, 560, 489}, {second, 568, 89, 372, 489}}, 944, 800);
        Expect({{first, 4, 89, 560, 649}, {second, 568, 89, 372, 649}});
        tk::CloseWindow(window);
    }
}

TEST_F(Sizes, GridWindowsFitPanelCanvasAndScrollBarsThenRebuild) {
    // Both grids shown, each with a column left from an earlier build: a
    // rebuild without listed pupils has none.
    dialogFlags.statusGridShown = 1;
    dialogFlags.assessmentGridShown = 1;
    const GridColumn stale{QStringLiteral("English"), 12};
    // A rebuild shows as an empty column list. The stale column is put back afterwards, so that
    // the next window's rebuild can be told from this one.
    const auto noteRebuilt = [&](GridView& view, const char* grid) {
        if (view.columns.isEmpty()) done << QString::fromLatin1(grid);
        view.columns = {stale};
    };
    gridState.status.columns = {stale};
    gridState.assessment.columns = {stale};
    for (int window : {56, 57}) {
        SCOPED_TRACE(window);
        const int panel = window == 56 ? 830 : 836;
        // The inner controls start at token sizes, so the handler must place them even though the
        // window keeps its size. The scroll bars take 25 each from the 850 by 511 panel, which
        // leaves the canvas 825 by 486.
        Resize(window, 850, 600,
               {{panel, 0, 56, 850, 511}, {panel + 1, 0, 0, 10, 10}, {panel + 2, 0, 0, 25, 10},
                {panel + 3, 0, 0, 10, 25}},
               850, 600, panel);
        Expect({{panel, 0, 56, 850, 511}, {panel + 1, 0, 0, 825, 486}, {panel + 2, 825, 0, 25, 486},
                {panel + 3, 0, 486, 850, 25}});
        // Both grids are looked at after each window. A window that rebuilt the other's grid, or
        // both, would add a name too many or out of order to the list.
        noteRebuilt(gridState.status, "status");
        noteRebuilt(gridState.assessment, "assessment");
        tk::CloseWindow(window);
    }
    EXPECT_EQ(done, (QStringList{QStringLiteral("status"), QStringLiteral("assessment")}))
        << "each window rebuilds its own grid";
}

TEST_F(Sizes, SchoolDetailsAlertReachesTo65AboveTheBottom) {
    struct Case {
        int h, editorHeight, lineY;
    };
    // The editor starts at 350 and ends 65 above the bottom: 466 - 65 - 350 = 51, and 984 - 65 -
    // 350 = 569. The line below it starts 3 further down, at 404 and 922. At 466 the window has
    // its built height, yet the editor goes from 54 to 51.
    for (const Case c : {Case{466, 51, 404}, Case{984, 569, 922}}) {
        SCOPED_TRACE(c.h);
        Resize(12, 1038, 466, {{295, 98, 350, 936, 54}, {296, 4, 354, 1030, 25}}, 1038, c.h);
        Expect({{295, 98, 350, 936, c.editorHeight}, {296, 4, c.lineY, 1030, 25}});
        tk::CloseWindow(12);
    }
}

TEST_F(Sizes, LegacyReportsSplitTheComboRowInThirds) {
    struct Case {
        int w;
        std::vector<WindowBox> expected;
    };
    // t is a third of the width less 16, and u is half of t less 4, both with the remainder
    // dropped: 1000 gives 984 / 3 = 328 and 324 / 2 = 162. Control 213 ends 4 before the right
    // edge, as 834 + 162 = 996 shows.
    const Case cases[] = {
        // t = 309, u = 152 at the built width.
        {944, {{219, 380, kL, 560, kL}, {211, 4, kL, 309, kL}, {212, 317, kL, 309, kL}, {213, 788, kL, 152, kL},
               {214, 631, kL, 152, kL}, {209, 4, 89, 911, 489}, {210, 915, 89, kL, 489}}},
        // 929 / 3 with the remainder dropped.
        {945, {{211, 4, kL, 309, kL}, {212, 317, kL, 309, kL}}},
        // t = 328, u = 162.
        {1000, {{219, 380, kL, 616, kL}, {212, 336, kL, 328, kL}, {214, 668, kL, 162, kL}, {213, 834, kL, 162, kL}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.w);
        Resize(55, 944, 611,
               {{219, 380, 4, 560, 25}, {211, 4, 60, 309, 25}, {212, 317, 60, 309, 25}, {214, 631, 60, 152, 25},
                {213, 788, 60, 152, 25}, {209, 4, 89, 911, 478}, {210, 915, 89, 25, 478}},
               c.w, 611);
        Expect(c.expected);
        tk::CloseWindow(55);
    }
}

TEST_F(Sizes, ProcedureWindowsAreLaidOutByTheirOwnProcedures) {
    for (int window : {32, 33}) ASSERT_TRUE(tk::OpenWindow(window, 850, 640, QString(), tk::kWindowResizable));
    // These windows get no controls here; what the events leave behind is the window's inner size,
    // read back from the shared sizes below.
    HandleSizeEvent(32);
    HandleSizeEvent(33);
    EXPECT_EQ(sectionEditorSizes.surfaceWidth, 850);
    EXPECT_EQ(sectionEditorSizes.surfaceHeight, 640);
    EXPECT_EQ(sectionEditorSizes.gridWidth, 850);
    EXPECT_EQ(sectionEditorSizes.gridHeight, 640);
    for (int window : {32, 33}) tk::CloseWindow(window);
}

TEST_F(Sizes, HeaderStripIsRefreshedForWindowsThatHaveOne) {
    // Window 54 has no rule of its own: only its header and button bar follow.
    ASSERT_TRUE(tk::OpenWindow(54, 600, 400, QStringLiteral("Quillmark"), tk::kWindowResizable));
    tk::AddContainer(900, tk::Place{54, 0, 367, 600, 33});
    // A reference into the global table, so that the icon set further down is seen by the second
    // size event.
    WindowHeader& header = windowHeaderTable.windowHeaders[54];
    header.title = QStringLiteral("Teacher set-up");
    header.buttonBar = 900;
    tk::SetInnerSize(54, 700, 500);
    HandleSizeEvent(54);
    EXPECT_EQ(tk::ControlY(900), 367) << "no header strip without an icon";
    header.icon = 64;
    HandleSizeEvent(54);
    // The bar keeps its height of 33 and sits on the bottom edge: 500 - 33 = 467, as 400 - 33 =
    // 367 before.
    EXPECT_EQ(tk::ControlY(900), 467);
    EXPECT_EQ(tk::ControlWidth(900), 700);
}

}  // namespace
