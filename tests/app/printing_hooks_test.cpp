// Printing and the preview wired into the main window: the arrow menus the
// preview's shortcuts post, its buttons and its scroll bar reach it through
// the main window's event routes.


#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <memory>

#include "app/wiring.h"
#include "editor/editor_window_fixture.h"
#include "editor/preview_window.h"
#include "editor/printing_state.h"
#include "handlers/dispatch_tables.h"
#include "handlers/event_dispatch.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "render/page_context.h"
#include "render/section_rendering_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/preview_state.h"
#include "ui/window_headers_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Gives each test a preview of three pages without real rendering. The tests share the global page
// list, the dispatch tables and the preview images, so SetUp builds them afresh and TearDown takes
// them down in a fixed order.
class PrintingRoutes : public test::EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        printingState.reset();
        // The tables are emptied before WireProgram fills them; the other way round would throw
        // away the very routes the tests post through.
        ResetDispatchTables();
        WireProgram();
        sectionRendering.draw = [](PageItem& item) { item.drawn = 1; };  // the editor's canvases
        // Stands in for the renderer: every item gets a grey image as wide as the page asks for
        // and 8 pixels high, enough for the preview to have something to show.
        sectionRendering.drawForOutput = [](const PageContext& page, PageItem& item) {
            item.drawn = 1;
            auto image = std::make_shared<QImage>(page.renderWidth, 8, QImage::Format_RGB32);
            image->fill(0x808080);
            item.image = image;
        };
        // Three pages of header, text and footer, nine items in page order; the three pages are
        // what the "/3" in the titles counts.
        for (int page = 0; page < 3; ++page)
            for (const qint32 type : {kHeaderSection, kReportTextSection, kFooterSection})
                pageItemList.Add().type = type;
    }
    void TearDown() override {
        // The preview is closed while its images and the routes still exist, and only then are
        // those cleared.
        tk::CloseWindow(kPreviewWindow);
        previewImages.previewPageImages.clear();
        ResetDispatchTables();
        EditorWindowTest::TearDown();
    }
    // A menu event leaves control at 0 and a control event passes 0 as its menu, so one builder
    // serves both; the click subtype is set for either kind.
    static tk::Event Event(int kind, int menu, int control = 0) {
        tk::Event event;
        event.kind = kind;
        event.window = kPreviewWindow;
        event.menu = menu;
        event.control = control;
        event.subtype = tk::kSubClick;
        return event;
    }
    // Read from the header table, the program's own record of the title, so no widget has to be
    // asked.
    static QString Title() { return windowHeaderTable.windowHeaders[size_t(kPreviewWindow)].title; }
};

TEST_F(PrintingRoutes, TheArrowMenusTheScrollBarAndExitReachThePreview) {
    // Pages are numbered from 0 here but from 1 in the title, so page 0 shows as 1/3.
    OpenPreviewWindow(0, kMainWindow);
    ASSERT_EQ(Title(), u"Preview 1/3"_s);
    const struct {
        int menu;
        const char* title;
    } moves[] = {{kPreviewPageOnMenu, "Preview 2/3"}, {kPreviewPageOnMenu, "Preview 3/3"},
                 {kPreviewPageBackMenu, "Preview 2/3"}};
    // The moves build on each other: from page 1 on to 2, on to 3, then back to 2. Changing one
    // row shifts the titles expected after it.
    for (const auto& m : moves) {
        HandleMenuEvent(Event(tk::kEventMenu, m.menu));
        EXPECT_EQ(Title(), QString::fromLatin1(m.title));
    }
    // The scroll bar's own callback shows the page it was moved to.
    tk::SetState(kPreviewPageScroll, 0);
    // The preview stands on page 2 at this point, so the title can only become 1/3 if the callback
    // really reads the scroll position just set.
    mainWindowDrawing->ShowChosenPreviewPage();
    EXPECT_EQ(Title(), u"Preview 1/3"_s);

    // Leaving has three effects that belong together: the window goes, the main window takes input
    // again and the page images are released.
    HandleControlEvent(Event(tk::kEventControl, 0, kPreviewExitButton));
    EXPECT_FALSE(tk::WindowVisible(kPreviewWindow));
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
    EXPECT_TRUE(previewImages.previewPageImages.isEmpty());
}

}  // namespace
}  // namespace qm
