// The main window on a smaller screen, signed in to the stand-in: the report
// page keeps a width at which its text reads easily, the pupil side gives
// way first, and "Edit Attendance" stays in view on the pupil side whatever
// width that side is left with.

#include "app/teacher_clicks.h"
#include "app/wiring.h"

#include "app/main_window_start.h"
#include "editor/pupil_overview_state.h"
#include "handlers/dispatch_tables.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/user_settings.h"
#include "render/page_item_widgets.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/font_specs.h"
#include "ui/toolbars.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>

#include <algorithm>
#include <ostream>
#include <set>
#include <vector>

// A named namespace: the test files of a folder are compiled together.
namespace narrow_window {

using namespace qm;
using session_test::TeacherWindow;

constexpr qint32 kBennett = 1;  // his English paragraph runs over two lines
constexpr qint32 kNovak = 3;

// Where a control lies in its window.
QRect InWindow(int control) {
    QWidget* widget = tk::detail::ControlWidget(control);
    if (widget == nullptr) return QRect();
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// The lines of text in the middle of a canvas as drawn, top to bottom, each
// as the rows its ink covers from the tallest letter to the lowest tail.
// The canvas's frame and margin marks lie outside the middle, and a row that
// is inked all across is a frame line, not text.
struct InkedLine {
    int top = 0;
    int height = 0;
};

std::vector<InkedLine> InkedLines(const QImage& canvas) {
    const int from = canvas.width() / 5;
    const int to = canvas.width() * 4 / 5;
    const auto inked = [&](int y) {
        int dark = 0;
        for (int x = from; x < to; ++x) dark += qGray(canvas.pixel(x, y)) < 200 ? 1 : 0;
        return dark > 0 && dark < (to - from) * 9 / 10;
    };
    std::vector<InkedLine> lines;
    int gap = 2;  // rows since the last inked one
    for (int y = 1; y < canvas.height() - 1; ++y) {
        if (!inked(y)) {
            ++gap;
            continue;
        }
        // A single faint row does not split a line.
        if (gap > 1 || lines.empty()) lines.push_back({y, 0});
        lines.back().height = y - lines.back().top + 1;
        gap = 0;
    }
    return lines;
}

struct NarrowWindow : TeacherWindow {
    void SetUp() override {
        TeacherWindow::SetUp();
        WireProgram();
        // The page's text in the school's own fonts, as the start-up loads them.
        for (int slot = 0; slot < kSchoolFontSlots; ++slot) LoadSchoolFont(slot);
        Settle();
    }
    void TearDown() override {
        ResetDispatchTables();
        TeacherWindow::TearDown();
    }

    // The attendance columns whose field comes up as the pointer crosses the
    // cells of a row, each field wholly inside the list.
    static std::set<int> AttendanceColumnsUnderThePointer() {
        std::set<int> columns;
        const QRect list(QPoint(0, 0), tk::detail::ControlWidget(kPupilGrid)->size());
        for (int x = kPupilGridNamesWidth + kPupilGridColumnWidth / 2; x < list.width(); x += kPupilGridColumnWidth) {
            SendMouse(kPupilGrid, QEvent::MouseMove, QPoint(x, 115), Qt::NoModifier);
            Settle();
            QWidget* field = tk::detail::ControlWidget(kGridCellField);
            if (pupilOverview.editedColumn < 0 || field == nullptr || !field->isVisible()) continue;
            EXPECT_TRUE(list.contains(field->geometry())) << "column " << pupilOverview.editedColumn << " at " << x;
            columns.insert(pupilOverview.editedColumn);
        }
        return columns;
    }

    static PageItem* ReportTextOf(const QString& words) {
        for (PageItem& item : pageItemList)
            if (item.type == kReportTextSection && item.textFrom == 0 && item.text.contains(words) &&
                WidgetOf(item).gadget != 0)
                return &item;
        return nullptr;
    }
};

struct NarrowCase {
    const char* what;
    int firstWidth, firstHeight;  // the window as it opens
    qint64 keptDivider;           // where the last run left the divider, 0: none
    int width, height;            // the window then, 0: as it opened
    const char* png;
};

void PrintTo(const NarrowCase& c, std::ostream* os) { *os << c.what; }

const NarrowCase kNarrowCases[] = {
    {"a 1300 window with the divider kept where every column showed", 1300, 1000, 812, 0, 0, "narrow_1300_kept.png"},
    {"a wide window narrowed to 1300", 1600, 1000, 812, 1300, 1000, "narrow_1600_to_1300.png"},
    {"a 1024 by 700 screen at the first start", 1024, 700, 0, 0, 0, "narrow_1024x700_first.png"},
    {"a 1024 by 700 screen with the divider kept", 1024, 700, 812, 0, 0, "narrow_1024x700_kept.png"},
    {"a 1300 window narrowed to 1024 by 700", 1300, 1000, 0, 1024, 700, "narrow_1300_to_1024x700.png"},
};

struct NarrowedWindow : NarrowWindow, ::testing::WithParamInterface<NarrowCase> {};

TEST_P(NarrowedWindow, ThePageStaysReadableAndEditAttendanceInView) {
    const NarrowCase& c = GetParam();
    userSettings.PupilListWidth = c.keptDivider;
    tk::PlaceWindow(kMainWindow, {0, 0, c.firstWidth, c.firstHeight});
    SetFirstSplitterPositions();
    ShowMainWindowNow();
    Settle();
    ClickPupil(kNovak);
    ClickPupil(kBennett);
    ASSERT_EQ(reportPage.currentStudentId, kBennett);
    if (c.width != 0) {
        tk::SetInnerSize(kMainWindow, c.width, c.height);
        Settle();
    }
    const int width = c.width != 0 ? c.width : c.firstWidth;
    ASSERT_EQ(tk::InnerWidth(kMainWindow), width);
    const QImage shot = GrabWindow(kMainWindow, QString::fromLatin1(c.png));

    // The page: its text lines drawn at least 12 px high, the whole width
    // of the page in view without scrolling sideways.
    const PageItem* english = ReportTextOf(QStringLiteral("excellent progress"));
    ASSERT_NE(english, nullptr);
    const QRect canvas = InWindow(WidgetOf(*english).gadget);
    const std::vector<InkedLine> lines = InkedLines(shot.copy(canvas));
    ASSERT_GE(lines.size(), 2u) << "the paragraph runs over two lines";
    const InkedLine& first = lines[0];  // "Oliver has made ... progress ... fluently"
    EXPECT_GE(first.height, 12) << "page " << canvas.width() << " px wide, pupil side " << tk::ControlWidth(kPupilSide);
    auto* area = qobject_cast<QScrollArea*>(tk::detail::ControlWidget(kReportPageArea));
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << "the page is cut on the right";
    EXPECT_TRUE(InWindow(kReportPageArea).contains(canvas.topLeft() + QPoint(0, 1)));
    EXPECT_LE(canvas.right(), InWindow(kReportPageArea).right() - area->verticalScrollBar()->width());

    // The pupil side: the button whole, on the side, over nothing and under nothing.
    const QRect side = InWindow(kPupilSide);
    const QRect button = InWindow(kAttendanceToggle);
    QWidget* attendance = tk::detail::ControlWidget(kAttendanceToggle);
    EXPECT_TRUE(attendance->isVisible());
    EXPECT_LE(attendance->sizeHint().width(), attendance->width()) << "its caption is cut";
    EXPECT_TRUE(side.contains(button)) << "side " << side.width() << ", button at " << button.x();
    for (int other : {kReportSetCombo, kFormCombo, kPupilGridFrame})
        EXPECT_FALSE(button.intersects(InWindow(other))) << other;
    QWidget* window = attendance->window();
    EXPECT_EQ(window->childAt(button.center()), attendance) << "something covers it";
    EXPECT_GT(tk::ControlHeight(kPupilGrid), 0);

    // The pupil list: columns that do not fit scroll sideways under a bar
    // inside the list's frame; Edit Attendance brings the first figure's
    // column into view, the bar the others, each cell's field wholly inside.
    auto* sideways = qobject_cast<QScrollBar*>(tk::detail::ControlWidget(kPupilGridSideScroll));
    ASSERT_NE(sideways, nullptr);
    const bool allFit = tk::ControlWidth(kPupilGrid) >= kPupilGridNamesWidth + kPupilGridColumns * kPupilGridColumnWidth;
    EXPECT_EQ(sideways->isVisible(), !allFit) << "list " << tk::ControlWidth(kPupilGrid) << " px wide";
    if (sideways->isVisible()) {
        EXPECT_TRUE(InWindow(kPupilGridFrame).contains(InWindow(kPupilGridSideScroll)));
    }
    ClickAt(kAttendanceToggle, tk::ControlWidth(kAttendanceToggle) / 2);
    ASSERT_EQ(pupilOverview.attendanceEditing, 1);
    std::set<int> reached = AttendanceColumnsUnderThePointer();
    EXPECT_TRUE(reached.count(kPupilGridFirstAttendanceColumn)) << "Edit Attendance left its columns out of view";
    for (int first = sideways->minimum(); first <= sideways->maximum(); ++first) {
        sideways->setValue(first);
        Settle();
        reached.merge(AttendanceColumnsUnderThePointer());
    }
    EXPECT_EQ(reached, (std::set<int>{5, 6, 7, 8, 9}));
    ClickAt(kAttendanceToggle, tk::ControlWidth(kAttendanceToggle) / 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, NarrowedWindow, ::testing::ValuesIn(kNarrowCases));

// A window too narrow for both sides' least widths: the page side gives way
// while the pupil side keeps its least, down to the editor toolbar's least,
// and the page keeps its readable size and scrolls sideways; neither side
// reaches past the window.
TEST_F(NarrowWindow, BelowBothLeastsThePageSideGivesWayAndScrollsSideways) {
    tk::PlaceWindow(kMainWindow, {0, 0, 1300, 800});
    SetFirstSplitterPositions();
    ShowMainWindowNow();
    Settle();
    ClickPupil(kNovak);
    ClickPupil(kBennett);
    const struct {
        int width;
        bool pupilSideAtLeast;  // the pupil side keeps its least width
    } cases[] = {{900, true}, {800, true}, {640, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        tk::SetInnerSize(kMainWindow, c.width, 700);
        Settle();
        GrabWindow(kMainWindow, QStringLiteral("narrow_%1.png").arg(c.width));
        EXPECT_LE(InWindow(kEditorSide).right(), c.width - 1) << "the page side reaches past the window";
        EXPECT_GE(tk::ControlWidth(kEditorSide), EditorToolbarLeastWidth());
        EXPECT_LT(tk::ControlWidth(kEditorSide), kLeastPageSideWidth);
        EXPECT_EQ(tk::ControlWidth(kPupilSide) == kLeastPupilSideWidth, c.pupilSideAtLeast)
            << tk::ControlWidth(kPupilSide);
        EXPECT_GT(tk::ControlWidth(kPupilSide), 0);
        const PageItem* english = ReportTextOf(QStringLiteral("excellent progress"));
        ASSERT_NE(english, nullptr);
        // The canvas whole, also the part scrolled out of view.
        const QImage canvas = tk::detail::ControlWidget(WidgetOf(*english).gadget)->grab().toImage();
        const std::vector<InkedLine> lines = InkedLines(canvas.convertToFormat(QImage::Format_RGB32));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_GE(lines[0].height, 12) << "the page shrank instead of scrolling";
        auto* area = qobject_cast<QScrollArea*>(tk::detail::ControlWidget(kReportPageArea));
        ASSERT_NE(area, nullptr);
        EXPECT_TRUE(area->horizontalScrollBar()->isVisible());
        if (c.pupilSideAtLeast) {
            EXPECT_TRUE(InWindow(kPupilSide).contains(InWindow(kAttendanceToggle)));
        }
    }
}

}  // namespace narrow_window
