// The editor toolbar keeps every button in view however the divider beside
// the pupil list is dragged or was kept, its icons smaller beside a wide
// list: the main window built offscreen, the divider's handle dragged with
// real mouse events.

#include <QApplication>
#include <QMouseEvent>
#include <QSplitter>
#include <QSplitterHandle>

#include "app/end_of_startup.h"
#include "app/main_window_start.h"
#include "app/main_window_test_support.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "support/recording_sinks.h"
#include "toolkit/controls.h"
#include "toolkit/menus.h"
#include "toolkit/window_places.h"
#include "ui/main_menus.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"

#include <algorithm>
#include <memory>
#include <ostream>

namespace {

using namespace qm;
using namespace Qt::StringLiterals;
using main_window_test::MainWindowTest;

struct EditorToolbarRoom : MainWindowTest {
    std::unique_ptr<test::RecordingSinks> messages;

    void SetUp() override {
        MainWindowTest::SetUp();
        messages = std::make_unique<test::RecordingSinks>();
        FillVocabularyTables();
        userSettings.SeenTerms = 1;
        userSettings.SeenNewsletter = 1;
        BuildMainWindow();
        BuildMainMenusAndStatusBar(0);
    }
    void TearDown() override {
        for (int popup = 0; popup <= 20; ++popup) tk::FreePopup(popup);
        messages.reset();
        MainWindowTest::TearDown();
    }
    void Open(int width) {
        tk::PlaceWindow(kMainWindow, tk::Area{0, 0, width, 800});
        PlaceRequesterOverMainWindow();
        ASSERT_TRUE(FinishStartup());
        Settle();
    }
    // Press on the divider's handle, move to window x `to`, release.
    static void DragDivider(int to) {
        auto* splitter = qobject_cast<QSplitter*>(tk::detail::ControlWidget(kSideSplitter));
        ASSERT_NE(splitter, nullptr);
        QSplitterHandle* handle = splitter->handle(1);
        ASSERT_NE(handle, nullptr);
        const QPoint grip(handle->width() / 2, handle->height() / 2);
        const QPoint from = handle->mapToGlobal(grip);
        const QPoint target(splitter->mapToGlobal(QPoint(to, 0)).x() + grip.x(), from.y());
        const auto send = [handle](QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent event(type, QPointF(handle->mapFromGlobal(global)), QPointF(global), button, held,
                              Qt::NoModifier);
            QApplication::sendEvent(handle, &event);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        send(QEvent::MouseMove, target, Qt::NoButton, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, target, Qt::LeftButton, Qt::NoButton);
        Settle();
    }
    // The buttons drawn past the toolbar's canvas or smaller than easy to
    // hit, by label.
    static QStringList CutOffOrTiny() {
        DrawEditorToolbar(-1, 1);
        const int width = tk::ControlWidth(kEditorToolbarCanvas);
        QStringList cut;
        for (const ToolbarItem& item : toolbarItems.editorToolbarItems)
            if (item.visible != 0 && (item.xEnd > width || item.iconSize < 18)) cut << item.label;
        return cut;
    }
    static int IconSide() {
        for (const ToolbarItem& item : toolbarItems.editorToolbarItems)
            if (item.visible != 0 && item.commandId != kSeparatorCommand) return item.iconSize;
        return 0;
    }
};

struct DividerCase {
    const char* what;
    int windowWidth;
    qint64 kept;     // the divider of the last run, 0 for none
    int dragTo;      // 0: not dragged
    bool listWhole;  // the divider stands where it was put
    bool smaller;    // the toolbar's icons below their full size
};

// The list shows every column from 812 on; the page side keeps its least
// width (620, where the icons are still whole) beside a pupil side of 286
// before the toolbar's icons have to shrink.
const DividerCase kDividerCases[] = {
    {"every column asked for in a 1300 window: the page keeps its width", 1300, 0, 812, false, false},
    {"kept where every column showed, in a 1300 window", 1300, 812, 0, false, false},
    {"every column shown in a 1440 window", 1440, 0, 812, true, false},
    {"kept in a 1440 window", 1440, 812, 0, true, false},
    {"every column shown in a 1600 window", 1600, 0, 812, true, false},
    {"kept in a 1600 window", 1600, 812, 0, true, false},
    {"the divider dragged almost to the right", 1300, 0, 1250, false, false},
    {"kept in a 900 window", 900, 812, 0, false, false},
    {"kept in a 760 window: the page side narrower than its least", 760, 812, 0, false, true},
};

void PrintTo(const DividerCase& c, std::ostream* os) { *os << c.what; }

struct DividerRoom : EditorToolbarRoom, ::testing::WithParamInterface<DividerCase> {};

TEST_P(DividerRoom, TheDividerStopsBeforeTheToolbarLosesAButton) {
    const DividerCase& c = GetParam();
    userSettings.PupilListWidth = c.kept;
    Open(c.windowWidth);
    if (c.dragTo != 0) DragDivider(c.dragTo);
    const int wanted = c.dragTo != 0 ? c.dragTo : int(c.kept);
    EXPECT_EQ(tk::GetState(kSideSplitter) == wanted, c.listWhole) << tk::GetState(kSideSplitter);
    EXPECT_GE(tk::ControlWidth(kEditorSide), EditorToolbarLeastWidth());
    const int room = c.windowWidth - tk::SplitterHandleWidth(kSideSplitter);
    EXPECT_GE(tk::ControlWidth(kEditorSide), std::min(kLeastPageSideWidth, room - kLeastPupilSideWidth))
        << "the pupil side kept more than its least while the page was squeezed";
    EXPECT_EQ(CutOffOrTiny(), QStringList());
    EXPECT_EQ(IconSide() < 25, c.smaller) << IconSide();
    if (c.windowWidth == 1300 && c.dragTo == 812)
        main_window_test::Grab(kMainWindow).save(main_window_test::BuildFolder() + u"/editor_toolbar_1300.png"_s);
}

INSTANTIATE_TEST_SUITE_P(Dividers, DividerRoom, ::testing::ValuesIn(kDividerCases));

// The least width is where the icons stop shrinking: there the last button
// ends just inside the margin the first one keeps; narrower still, the icons
// stay that size.
TEST_F(EditorToolbarRoom, AtTheLeastWidthTheLastButtonJustFits) {
    Open(1600);
    const struct {
        const char* what;
        int width;
        int side;
    } cases[] = {
        {"room for full-size icons", 900, 25},
        {"the least width", EditorToolbarLeastWidth(), 18},
        {"a pixel less", EditorToolbarLeastWidth() - 1, 18},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tk::MoveControl(kEditorToolbarCanvas, tk::kLeaveUnchanged, tk::kLeaveUnchanged, c.width,
                        tk::kLeaveUnchanged);
        DrawEditorToolbar(-1, 1);
        EXPECT_EQ(IconSide(), c.side);
        int last = 0;
        for (const ToolbarItem& item : toolbarItems.editorToolbarItems)
            if (item.visible != 0) last = std::max(last, item.xEnd);
        if (c.side == 18) {
            EXPECT_EQ(last + 5, EditorToolbarLeastWidth());
        }
    }
}

}  // namespace
