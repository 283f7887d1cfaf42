// The demo school's pupil with the grid layout, opened from the stand-in in
// window 7: its front page is the "Boxed" template with a portrait, its grid
// item is exactly as high as the grid draws, and a click on a cell of the
// grid's canvas finds the cell whose background was painted there.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QRect>
#include <QString>
#include <QWidget>

#include <tuple>
#include <utility>

#include "core/resource_pack.h"
#include "editor/canvas_input.h"
#include "editor/canvas_mouse_state.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor_window_fixture.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/vocabulary_tables.h"
#include "render/page_item_widgets.h"
#include "render/section_render_hooks.h"
#include "render/section_rendering_state.h"
#include "stand_in_pupils.h"
#include "sync/download_test_support.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "ui/font_specs.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

const QString kGridTeacher = u"jpatel"_s;  // form 3P, the demo pupil's
constexpr qint32 kDemoPupil = 6;       // Zoë Clarke
constexpr int kFirstSymbol = 82;       // smile1 .. cross4, as start-up loads them

class GridDemo : public download_test::DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        test::ResetOpenedPupil();
        canvasInput.reset();
        gridHit.reset();
        test::OpenEditorWithEveryForm(900, 700);
        ASSERT_EQ(SignIn(kGridTeacher).validated, 1);
        LoadFonts();
        LoadSymbols();
        test::ListPupilsWithoutOpening();
    }
    void TearDown() override {
        test::CloseEditorWindow();
        tk::ClearEvents();
        for (int n = 0; n < 13; ++n) tk::FreeImage(kFirstSymbol + n);
        tk::FreeAllFonts();
        test::ResetOpenedPupil();
        DownloadFixture::TearDown();
    }

    // The school's own specs, as the program loads them after sign-in.
    static void LoadFonts() {
        for (const auto& [first, font, last] : {std::tuple{1, kReportFont, kAllVariants},
                                                std::tuple{17, kHeaderFont, kAllVariants},
                                                std::tuple{33, kFooterFont, kAllVariants},
                                                std::tuple{83, kGridHeaderFont, kPlainVariant},
                                                std::tuple{84, kGridTextFont, kPlainVariant},
                                                std::tuple{97, kTitleFont, kPlainVariant}})
            LoadFontSpec(first, schoolDetails.fonts[font].spec, last, 1);
    }
    static void LoadSymbols() {
        const char* const names[] = {"smile1", "smile2", "smile3", "smile4", "smile5", "tick1", "tick2",
                                     "tick3",  "tick4",  "cross1", "cross2", "cross3", "cross4"};
        int number = kFirstSymbol;
        for (const char* name : names) {
            const QString entry = u"icons/"_s + QString::fromLatin1(name) + u".png"_s;
            ASSERT_EQ(tk::DecodeImage(LoadPackEntry(ProgramPack(), entry), number), number) << name;
            ++number;
        }
    }

    static PageItem* FirstItemOf(qint32 type) {
        for (PageItem& item : pageItemList)
            if (item.type == type) return &item;
        return nullptr;
    }

    // A left click as Qt delivers it to the canvas, then the main loop's part:
    // the queued control events to the page's mouse handler.
    static void Click(const PageItem& item, QPoint at) {
        QWidget* widget = tk::detail::ControlWidget(WidgetOf(item).gadget);
        ASSERT_NE(widget, nullptr);
        for (const auto& [type, held] : {std::pair{QEvent::MouseButtonPress, Qt::MouseButtons(Qt::LeftButton)},
                                         std::pair{QEvent::MouseButtonRelease, Qt::MouseButtons(Qt::NoButton)}}) {
            QMouseEvent event(type, QPointF(at), QPointF(widget->mapToGlobal(at)), Qt::LeftButton, held,
                              Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
        for (tk::Event event = tk::PollEvent(); event.kind != tk::kEventNone; event = tk::PollEvent())
            if (event.kind == tk::kEventControl) HandleCanvasMouseEvent(event);
    }
};

// 0xBBGGRR of the "^rgb" cell prefix.
quint32 CellBackground(int r, int g, int b) {
    const auto part = [](int digit) { return quint32(digit * 16 + 15); };
    return part(r) | part(g) << 8 | part(b) << 16;
}

// The box around every pixel of the colour, empty when there is none.
QRect PixelsOf(const QImage& image, quint32 colour) {
    const QRgb wanted = qRgb(int(colour & 0xFF), int(colour >> 8 & 0xFF), int(colour >> 16 & 0xFF));
    QRect found;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (wanted & 0xFFFFFF)) found |= QRect(x, y, 1, 1);
    return found;
}

TEST_F(GridDemo, ThePupilsBookletHasTheBoxedFrontPageAndAGridAsHighAsItDraws) {
    reportPage.currentStudentId = kDemoPupil;
    ASSERT_EQ(OpenStudentDocument(qm::Credentials{kGridTeacher, kPassword}, 0), kDemoPupil);
    ASSERT_EQ(DrawAllPageItems(), 0);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('\n').toStdString();

    const PageItem* front = FirstItemOf(kCustomSurfaceSection);
    ASSERT_NE(front, nullptr);
    QString boxed;
    for (const FrontPageTemplate& page : frontPageTemplates)
        if (page.name == u"Boxed"_s) boxed = page.script;
    ASSERT_FALSE(boxed.isEmpty());
    EXPECT_TRUE(front->text.startsWith(boxed + u'\r')) << front->text.toStdString();
    EXPECT_TRUE(front->text.mid(boxed.size() + 1).startsWith(u"portrait "_s));

    PageItem* grid = FirstItemOf(kGridSection);
    ASSERT_NE(grid, nullptr);
    ASSERT_NE(WidgetOf(*grid).gadget, 0);
    EXPECT_EQ(grid->readOnly, 0) << "the teacher's own form";

    // Drawn on an image of the item's height, as printing draws it.
    const int left = schoolDetails.left;
    const int right = startupState.pageWidth - schoolDetails.right;
    QImage page(startupState.pageWidth, grid->height, QImage::Format_RGB32);
    page.fill(Qt::white);
    ASSERT_TRUE(tk::StartDrawingImageObject(&page));
    const int drawn = DrawGridSection(left, right, grid->height, grid->gridDefinition, grid->text, -1, -1);
    tk::StopDrawing();
    EXPECT_EQ(grid->height, drawn);
    EXPECT_GT(drawn, 300) << "six rows of text and symbols";

    test::GrabControl(kReportPageArea, u"grid_demo_page.png"_s);
    const QImage shot = test::GrabControl(WidgetOf(*grid).gadget, u"grid_demo_grid.png"_s);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.height(), qRound(grid->height * grid->zoom));
}

TEST_F(GridDemo, AClickOnACellOfTheCanvasFindsThatCell) {
    reportPage.currentStudentId = kDemoPupil;
    ASSERT_EQ(OpenStudentDocument(qm::Credentials{kGridTeacher, kPassword}, 0), kDemoPupil);
    ASSERT_EQ(DrawAllPageItems(), 0);
    PageItem* grid = FirstItemOf(kGridSection);
    ASSERT_NE(grid, nullptr);
    const QString cells = grid->text;

    const QImage shot = test::GrabControl(WidgetOf(*grid).gadget);
    ASSERT_FALSE(shot.isNull());
    // Cells found by the background the demo gives them.
    const struct {
        const char* what;
        quint32 background;
        int row, column;
    } cases[] = {
        {"the chosen face with a yellow background", CellBackground(0xf, 0xf, 0xc), 3, 3},
        {"the tick on green", CellBackground(0xd, 0xf, 0xd), 4, 4},
        {"the right-aligned text on orange", CellBackground(0xf, 0xe, 0xc), 5, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect cell = PixelsOf(shot, c.background);
        ASSERT_FALSE(cell.isEmpty());
        gridHit.gridHitRow = gridHit.gridHitColumn = 0;
        Click(*grid, cell.center());
        EXPECT_EQ(gridHit.gridHitRow, c.row);
        EXPECT_EQ(gridHit.gridHitColumn, c.column);
    }
    // Only the choice moved on: a ticked cell and a plain text stay.
    QString expected = cells;
    expected.replace(u"!1/=^ffc!2/!3/"_s, u"!1/^ffc!2/=!3/"_s);
    ASSERT_NE(expected, cells);
    EXPECT_EQ(grid->text, expected);
}

}  // namespace
}  // namespace qm
