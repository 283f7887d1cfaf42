// The main window as a teacher meets it on a real screen: at the first start
// a size that fits the screen with the pupil list whole, at later starts the
// place and maximised state the teacher left it in, and the list's state
// icon following the report while it is typed.

#include "app/session_window_fixture.h"
#include "app/wiring.h"

#include "app/main_window_start.h"
#include "editor/leave_main_window.h"
#include "editor/page_drawing.h"
#include "editor/pupil_overview_state.h"
#include "handlers/dispatch_tables.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/settings_colours.h"
#include "model/user_settings.h"
#include "render/page_item_widgets.h"
#include "support/upward_stand_ins.h"
#include "support/widget_clicks.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_place.h"
#include "ui/toolbars.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QSplitter>
#include <QKeyEvent>

#include <algorithm>

namespace main_window_place {

using namespace qm;
using session_test::SessionWindow;

void PrintTo(const tk::Area& a, std::ostream* out) { *out << a.x << "," << a.y << " " << a.width << "x" << a.height; }

TEST(MainWindowPlace, TheFirstStartFitsTheScreen) {
    const struct {
        const char* what;
        tk::Area screen, expected;
    } cases[] = {
        {"a common screen: nine tenths, centred", {0, 0, 1600, 1000}, {80, 50, 1440, 900}},
        {"a laptop under a panel: the least height", {0, 27, 1366, 741}, {68, 47, 1229, 700}},
        {"a second screen to the right", {1920, 0, 2560, 1400}, {2048, 70, 2304, 1260}},
        {"smaller than the least size: at its corner", {0, 0, 800, 600}, {0, 0, 1020, 700}},
        {"no screen", {}, {0, 0, 1020, 700}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(FirstMainWindowArea(c.screen), c.expected);
    }
}

TEST(MainWindowPlace, AKeptPlaceCountsWhileItsTopLiesOnTheScreen) {
    const tk::Area screen{0, 0, 1600, 1000};
    const tk::Area first = FirstMainWindowArea(screen);
    const struct {
        const char* what;
        tk::Area kept, expected;
    } cases[] = {
        {"kept", {100, 80, 1200, 800}, {100, 80, 1200, 800}},
        {"none kept yet", {}, first},
        {"on a screen that is gone", {3000, 80, 1200, 800}, first},
        {"its title bar below the screen's foot", {100, 950, 1200, 800}, first},
        {"larger than the screen: shrunk to it", {0, 0, 2000, 1300}, {0, 0, 1600, 960}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        UserSettings settings;
        settings.WindowLeft = c.kept.x;
        settings.WindowTop = c.kept.y;
        settings.WindowWidth = c.kept.width;
        settings.WindowHeight = c.kept.height;
        EXPECT_EQ(MainWindowArea(settings, screen), c.expected);
    }
}

struct MainWindowOnScreen : SessionWindow {
    void SetUp() override {
        SessionWindow::SetUp();
        WireProgram();
        Settle();
    }
    void TearDown() override {
        ResetDispatchTables();
        SessionWindow::TearDown();
    }

    // Whether the widget's text is drawn whole: its own wish for width met.
    static bool TextWhole(int control) {
        QWidget* widget = Widget(control);
        return widget != nullptr && widget->isVisibleTo(widget->window()) &&
               widget->sizeHint().width() <= widget->width();
    }
};

// At the first size on a 1600 by 1000 screen the pupil list shows every
// column, "Edit Attendance" and the report set and form names are whole.
TEST_F(MainWindowOnScreen, AtTheFirstSizeThePupilListAndItsChoicesAreWhole) {
    const tk::Area first = FirstMainWindowArea({0, 0, 1600, 1000});
    tk::PlaceWindow(kMainWindow, first);
    SetFirstSplitterPositions();
    ShowMainWindowNow();
    Settle();
    DrawStudentOverviewGrid();
    Settle();
    EXPECT_EQ(tk::InnerWidth(kMainWindow), 1440);
    constexpr int kAllColumnsEnd = 180 + 10 * 60;  // the name, then ten columns of 60
    EXPECT_GE(tk::ControlWidth(kPupilGrid), kAllColumnsEnd) << "the attendance columns are hidden";
    EXPECT_TRUE(TextWhole(kAttendanceToggle)) << "\"Edit Attendance\" is cut or hidden";
    for (int combo : {kReportSetCombo, kFormCombo}) {
        SCOPED_TRACE(combo);
        auto* box = qobject_cast<QComboBox*>(Widget(combo));
        ASSERT_NE(box, nullptr);
        const int text = box->fontMetrics().horizontalAdvance(box->currentText());
        EXPECT_LE(text + 30, box->width()) << box->currentText().toStdString();  // 30: the arrow and margins
    }
    // Every control of the pupil side inside the window.
    const QRect window(0, 0, tk::InnerWidth(kMainWindow), tk::InnerHeight(kMainWindow));
    for (int control : {kAttendanceToggle, kReportSetCombo, kFormCombo, kPupilGrid}) {
        QWidget* widget = Widget(control);
        const QRect at(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(window.contains(at)) << control;
    }
    GrabWindow(kMainWindow, QStringLiteral("main_window_first_size.png"));
}

// The darkest grey of a control's face as drawn on screen.
int DarkestInk(int control) {
    const QImage face = tk::detail::ControlWidget(control)->grab().toImage();
    int darkest = 255;
    for (int y = 0; y < face.height(); ++y)
        for (int x = 0; x < face.width(); ++x) darkest = std::min(darkest, qGray(face.pixel(x, y)));
    return darkest;
}

// A button that can be pressed shows its caption in dark ink, far from the
// faded look of a greyed one, released toggles included.
TEST_F(MainWindowOnScreen, ButtonsThatWorkDoNotLookGreyed) {
    tk::PlaceWindow(kMainWindow, FirstMainWindowArea({0, 0, 1600, 1000}));
    ShowMainWindowNow();
    Settle();
    for (int control : {kAttendanceToggle, kStatementSearchButton, kCurriculumToggle}) {
        SCOPED_TRACE(control);
        QWidget* button = Widget(control);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->isEnabled());
        const int enabled = DarkestInk(control);
        button->setEnabled(false);
        const int greyed = DarkestInk(control);
        button->setEnabled(true);
        EXPECT_LT(enabled, 80) << "the caption is pale";
        EXPECT_GT(greyed - enabled, 60) << "working and greyed look alike";
    }
    Widget(kAttendanceToggle)->grab().save(qm_test::BinaryPath(u"/edit_attendance.png"));
}

// Left somewhere and maximised: the settings keep the restored place and the
// state, and the next start opens there, maximised again.
TEST_F(MainWindowOnScreen, TheWindowOpensWhereAndAsTheTeacherLeftIt) {
    const tk::Area left{40, 30, 700, 500};  // on the test platform's 800 by 600 screen
    tk::PlaceWindow(kMainWindow, left);
    Settle();
    StoreMainWindowPlace();
    userSettings = UserSettings();
    LoadSettings();
    EXPECT_EQ(MainWindowArea(userSettings, tk::ScreenArea()), left);
    EXPECT_EQ(userSettings.WindowMaximised, 0);

    tk::MaximiseWindow(kMainWindow);
    Settle();
    ASSERT_TRUE(tk::WindowMaximised(kMainWindow));
    StoreMainWindowPlace();
    userSettings = UserSettings();
    LoadSettings();
    EXPECT_EQ(userSettings.WindowMaximised, 1);
    EXPECT_EQ(MainWindowArea(userSettings, tk::ScreenArea()), left) << "the place it is restored to";

    // The next start: placed, shown, maximised.
    tk::RestoreWindow(kMainWindow);
    tk::PlaceWindow(kMainWindow, {0, 0, 1020, 700});
    Settle();
    PlaceMainWindow();
    EXPECT_EQ(tk::RestoredArea(kMainWindow), left);
    MaximiseMainWindowAsLeft();
    Settle();
    EXPECT_TRUE(tk::WindowMaximised(kMainWindow));
}

// At 1300 pixels the first divider leaves the page its room and cuts the
// pupil list; dragged towards every column it stops where the page keeps its
// readable width. The teacher drags it the other way for a larger page, and
// the next start puts it back there, inside the window whatever width the
// window has then.
TEST_F(MainWindowOnScreen, TheDividerBesideThePupilListIsKept) {
    tk::PlaceWindow(kMainWindow, {0, 0, 1300, 700});
    SetFirstSplitterPositions();
    ShowMainWindowNow();
    Settle();
    const int first = tk::GetState(kSideSplitter);
    constexpr int kAllColumnsEnd = 180 + 10 * 60;
    ASSERT_LT(tk::ControlWidth(kPupilGrid), kAllColumnsEnd) << "the first width already shows every column";

    auto* splitter = qobject_cast<QSplitter*>(Widget(kSideSplitter));
    ASSERT_NE(splitter, nullptr);
    QWidget* handle = splitter->handle(1);
    const QPoint grip(handle->width() / 2, handle->height() / 2);
    test::DragWithin(handle, grip, grip + QPoint(830 - first, 0));
    Settle();
    EXPECT_EQ(tk::ControlWidth(kEditorSide), kLeastPageSideWidth) << "the page gave way to the list";
    const int widest = tk::GetState(kSideSplitter);
    test::DragWithin(handle, grip, grip + QPoint(450 - widest, 0));
    Settle();
    const int dragged = tk::GetState(kSideSplitter);
    ASSERT_LT(dragged, first - 100) << "the drag did not move the divider";
    StoreMainWindowDividers();

    struct Case {
        const char* what;
        int windowWidth;
        int expected;
    };
    const Case cases[] = {
        {"the same width", 1300, dragged},
        {"a narrower window", 900, -1},  // as far as the page side's least lets it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        userSettings = UserSettings();
        LoadSettings();
        EXPECT_EQ(userSettings.PupilListWidth, dragged);
        tk::PlaceWindow(kMainWindow, {0, 0, c.windowWidth, 700});
        Settle();
        tk::SetState(kSideSplitter, 300);
        SetFirstSplitterPositions();
        Settle();
        const int room = splitter->width() - splitter->handleWidth() - splitter->widget(1)->minimumWidth();
        EXPECT_EQ(tk::GetState(kSideSplitter), c.expected >= 0 ? c.expected : std::min(c.windowWidth - 200, room));
    }
    tk::PlaceWindow(kMainWindow, {0, 0, 1300, 700});
    Settle();
    SetFirstSplitterPositions();
    ShowMainWindowNow();  // as a start does
    Settle();
    DrawStudentOverviewGrid();
    Settle();
    EXPECT_EQ(tk::GetState(kSideSplitter), dragged);
    EXPECT_TRUE(TextWhole(kAttendanceToggle));
    GrabWindow(kMainWindow, QStringLiteral("main_window_1300_kept_divider.png"));
}

// A pupil whose report holds no text yet: the first words typed turn the
// pupil's row to Started, at once and without a save.
TEST_F(MainWindowOnScreen, ThePupilsRowFollowsTheReportAsItIsTyped) {
    tk::MoveControl(kPupilGrid, tk::kLeaveUnchanged, tk::kLeaveUnchanged, 800, 600);
    for (PageItem& item : pageItemList) {
        if (item.type != kReportTextSection) continue;
        item.text.clear();
        item.state = 1;
        item.drawn = 0;
    }
    const qint32 open = reportPage.currentStudentId;
    StudentRecord* row = nullptr;
    for (qint64 i = 0; i < schoolRecords.studentRowCount; ++i)
        if (schoolRecords.studentRows[size_t(i)].id == open) row = &schoolRecords.studentRows[size_t(i)];
    ASSERT_NE(row, nullptr);
    Settle();
    DrawPageItems();
    EXPECT_EQ(row->documentState, 1) << "no text: the state of an empty document";
    DrawWhatWaitsAfterTheText();  // the redraw timer's tick
    int drawn = 0;
    qm_test::StandInDrawing drawing;
    drawing.pupilGrid = [&drawn] { ++drawn; };
    drawing.Install();

    // A click on the first title puts the caret in its text; then keys.
    for (PageItem& item : pageItemList)
        if (item.type == kTitleSection && WidgetOf(item).gadget != 0) {
            ClickAt(WidgetOf(item).gadget, 10);
            break;
        }
    for (const QChar c : QStringLiteral("Reads")) {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr);
        QKeyEvent press(QEvent::KeyPress, Qt::Key(Qt::Key_A + (c.toLower().unicode() - u'a')), Qt::NoModifier,
                        QString(c));
        QApplication::sendEvent(target, &press);
    }
    Settle();
    DrawPageItems();
    // The row follows at the redraw timer's tick, which a slow machine may
    // not have reached yet.
    DrawWhatWaitsAfterTheText();
    EXPECT_EQ(row->documentState, 3) << "started";
    EXPECT_EQ(drawn, 1) << "the list is drawn again once, when the row turned, not at each key";
}

}  // namespace main_window_place
