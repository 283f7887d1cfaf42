// The Preview window over the editor's window 7, offscreen, driven by posted
// events: its controls, the pages it composes from the page selection, page
// moves, Exit and Print, and the editor put back afterwards.

#include "editor/preview_window.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>
#include <vector>

#include "core/image_handle.h"
#include "core/messages.h"
#include "core/resource_pack.h"
#include "editor/page_drawing.h"
#include "editor/printing_state.h"
#include "editor/pupil_printing.h"
#include "editor_window_fixture.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "pdf/pdf_test_support.h"
#include "render/page_context.h"
#include "render/page_set.h"
#include "render/pagination.h"
#include "render/section_rendering_state.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "support/upward_stand_ins.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "toolkit/print.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/preview_state.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// One colour per report page, carried by the page's report text.
const QRgb kMarkers[] = {0xE02020, 0x20A020, 0x2020E0, 0xE020E0, 0x20C0C0, 0xE0A000};
// Scribble() paints this same value as a literal, so the two must change together. It is more than
// 24 away from every marker in each channel, so a scribble is not read as a page's marker.
constexpr QRgb kScribble = 0xFF00FF;

// Each channel may be off by up to 23, which leaves room for colours blended when a page is scaled
// to the canvas. Any two markers differ by at least 128 in some channel (0xE02020 and 0xE0A000 in
// green), so one pixel cannot match two of them. Alpha is ignored.
bool PreviewNear(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 && qAbs(qBlue(a) - qBlue(b)) < 24;
}

// The report pages whose markers a picture shows, in marker order.
std::vector<int> MarkersIn(const QImage& picture) {
    std::vector<int> pages;
    for (int page = 0; page < int(std::size(kMarkers)); ++page) {
        bool found = false;
        // Only the middle column is sampled, on every second row, so a marker band must cross the
        // middle and be two rows high to be sure of being met. A null picture has height 0 and
        // gives an empty list.
        for (int y = 0; y < picture.height() && !found; y += 2)
            found = PreviewNear(picture.pixel(picture.width() / 2, y), kMarkers[page]);
        if (found) pages.push_back(page);
    }
    return pages;
}

// Read from the header table, not from the window, so it can still be asked for after the preview
// is hidden.
QString PreviewTitle() { return windowHeaderTable.windowHeaders[size_t(kPreviewWindow)].title; }

// Fixture that replaces section drawing with flat colours, so a composed page can be recognised by
// its pixels. Tests build items with MakePupil, open the preview, feed it events through Dispatch
// or Click, then look at the canvas, the page pictures or the list of output drawings.
class PreviewWindow : public test::EditorWindowTest {
protected:
    // What the page context held when an item was drawn for output. The width tells a preview
    // drawing from a printer drawing.
    struct Drawn {
        int renderWidth = 0;
        int screenRendering = 1;
    };
    std::vector<Drawn> drawn;  // each item drawing for output
    qm_test::StandInDrawing drawing;

    void SetUp() override {
        EditorWindowTest::SetUp();
        // Tests here install choosePrinter callbacks that capture their own locals by reference
        // and change autoPageBreaks; neither may reach the next test.
        printingState.reset();
        // As the start-up wires it.
        drawing.previewPage = [] { ShowPreviewPage(tk::GetState(kPreviewPageScroll)); };
        drawing.Install();
        // Events left over from opening the editor would otherwise be served by the first
        // Dispatch().
        tk::ClearEvents();
        // Drawing stand-in: a report text's image is its page's marker colour,
        // every other item's white; both as wide as the output asks.
        sectionRendering.draw = [](PageItem& item) { item.drawn = 1; };  // the editor's canvases
        // Runs for preview pages and for print alike. The colour comes from the item's pageIndex,
        // so MarkersIn() on a finished page tells which report page was placed there, whatever its
        // position in the output.
        sectionRendering.drawForOutput = [this](const PageContext& page, PageItem& item) {
            item.drawn = 1;
            drawn.push_back({page.renderWidth, page.screenRendering});
            auto image = std::make_shared<QImage>(page.renderWidth, 8, QImage::Format_RGB32);
            image->fill(item.type == kReportTextSection ? kMarkers[item.pageIndex % 6] : 0xFFFFFF);
            item.image = image;
        };
    }
    // The preview is closed before the base class takes down the window that owns it. Page
    // pictures are cleared because a test may end without Exit, and a print job still started is
    // aborted so that it does not run into the next test.
    void TearDown() override {
        tk::CloseWindow(kPreviewWindow);
        previewImages.previewPageImages.clear();
        tk::AbortPrintJob();
        tk::ClearEvents();
        EditorWindowTest::TearDown();
    }

    // `count` pages of a header, a subject with `lines` lines of report text
    // and a footer.
    static void MakePupil(int count, int lines = 3) {
        // Replaces whatever page the last call built, so a test can call this in a loop. Each page
        // gets six items: MakePupil(3) leaves 18. No pageIndex is set here.
        ClearPageItems(0);
        QStringList text;
        for (int i = 0; i < lines; ++i) text.append(u"line %1"_s.arg(i + 1));
        for (int page = 0; page < count; ++page)
            for (const qint32 type : {kHeaderSection, kSubjectStartSection, kTitleSection, kReportTextSection,
                                      kSubjectEndSection, kFooterSection}) {
                PageItem& item = pageItemList.Add();
                item.type = type;
                if (type == kTitleSection) item.text = u"Maths"_s;
                if (type == kReportTextSection) item.text = text.join(u'\r');
            }
    }

    // Serves the queued events as the main window's dispatch would.
    static void Dispatch() {
        // Runs until the queue is empty, so events posted by the handlers themselves are served
        // too before this returns.
        while (tk::PendingEvents() > 0) {
            const tk::Event event = tk::PollEvent();
            // The menu handler is asked first; the control handler sees only what the menu handler
            // did not take.
            if (!HandlePreviewMenuEvent(event)) HandlePreviewControlEvent(event);
        }
    }
    // Puts the click straight into the queue, with no mouse position or focus involved, so it is
    // delivered even while the preview is hidden. All events queued earlier are served along with
    // it.
    static void Click(int control) {
        tk::Event event;
        event.kind = tk::kEventControl;
        event.window = kPreviewWindow;
        event.control = control;
        event.subtype = tk::kSubClick;
        tk::QueueEvent(event);
        Dispatch();
    }
    // A copy, so that later drawing cannot change a picture already taken. Without a back store it
    // is a null image, in which MarkersIn() finds nothing.
    static QImage Canvas() {
        const QImage* store = tk::CanvasBackStore(kPreviewPageCanvas);
        return store ? store->copy() : QImage();
    }
    // A mark on the canvas that only a redraw takes away.
    static void Scribble() {
        // A failed assertion here leaves only this helper, not the test that called it.
        ASSERT_TRUE(tk::StartDrawingCanvas(kPreviewPageCanvas));
        tk::FillBox(4, 4, 20, 20, 0xFF00FF);
        tk::StopDrawing();
    }
    // An exact comparison, unlike PreviewNear(): the box is painted at canvas scale and never
    // blended. pixel() reports full alpha, hence 0xFFFF00FF as the value looked for.
    static bool Scribbled() { return Canvas().pixel(10, 10) == (0xFF000000u | kScribble); }
};

TEST_F(PreviewWindow, OpensWithEveryControlInPlaceAndTheOwnerDisabled) {
    MakePupil(3);
    OpenPreviewWindow(0, kMainWindow);
    ASSERT_TRUE(tk::WindowVisible(kPreviewWindow));
    EXPECT_EQ(PreviewTitle(), u"Preview 1/3"_s);
    EXPECT_FALSE(tk::WindowEnabled(kMainWindow));
    EXPECT_TRUE(tk::WindowEnabled(kPreviewWindow));
    // The size follows from the places below with a margin of 4: Exit ends at 323 + 90 = 413,
    // giving 417, and the button row ends at 617 + 25 = 642, giving 646.
    EXPECT_EQ(tk::InnerWidth(kPreviewWindow), 417);
    EXPECT_EQ(tk::InnerHeight(kPreviewWindow), 646);
    // Over the middle of the window it was opened from, not in the screen's corner.
    const int previewMiddle = tk::FrameX(kPreviewWindow) + tk::FrameWidth(kPreviewWindow) / 2;
    const int ownerMiddle = tk::FrameX(kMainWindow) + tk::FrameWidth(kMainWindow) / 2;
    // Halving odd widths rounds down, so exact equality would be too strict.
    EXPECT_LE(std::abs(previewMiddle - ownerMiddle), 2) << previewMiddle << " against " << ownerMiddle;
    const struct {
        int control, x, y, w, h;
    } places[] = {
        {kPreviewHelpButton, 4, 617, 90, 25},  {kPreviewPageScroll, 98, 617, 127, 25},
        {kPreviewPrintButton, 229, 617, 90, 25}, {kPreviewExitButton, 323, 617, 90, 25},
        {kPreviewScrollArea, 4, 60, 409, 553},
    };
    for (const auto& p : places) {
        SCOPED_TRACE(p.control);
        EXPECT_EQ(tk::ControlWindow(p.control), kPreviewWindow);
        EXPECT_EQ(tk::ControlWindowX(p.control), p.x);
        EXPECT_EQ(tk::ControlWindowY(p.control), p.y);
        EXPECT_EQ(tk::ControlWidth(p.control), p.w);
        EXPECT_EQ(tk::ControlHeight(p.control), p.h);
    }
    // The canvas is the scroll area's width less 30, so 409 - 30 = 379, and its height keeps the
    // A4 shape: 379 * 2970 / 2100 is 536 when rounded. That fits in the area's height of 553.
    EXPECT_EQ(tk::ControlWidth(kPreviewPageCanvas), 379);
    EXPECT_EQ(tk::ControlHeight(kPreviewPageCanvas), 536);
    EXPECT_EQ(MarkersIn(Canvas()), std::vector<int>{0});
}

TEST_F(PreviewWindow, ArrowsMoveOnePageAndDoNothingAtTheEnds) {
    MakePupil(3);
    OpenPreviewWindow(0, kMainWindow);
    // The steps build on each other, starting from the first page. Titles count pages from 1,
    // while the scroll's state and the markers count from 0.
    const struct {
        int menu;
        bool moves;
        const char* title;
        int shownPage;
    } steps[] = {
        {kPreviewPageBackMenu, false, "Preview 1/3", 0}, {kPreviewPageOnMenu, true, "Preview 2/3", 1},
        {kPreviewPageOnMenu, true, "Preview 3/3", 2},    {kPreviewPageOnMenu, false, "Preview 3/3", 2},
        {kPreviewPageBackMenu, true, "Preview 2/3", 1},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.title);
        // At either end the title and the scroll state stay the same whether or not the page is
        // drawn again; only a surviving mark shows that nothing was redrawn.
        Scribble();
        tk::PostEvent(kPreviewWindow, s.menu);
        Dispatch();
        EXPECT_EQ(PreviewTitle(), QString::fromLatin1(s.title));
        EXPECT_EQ(tk::GetState(kPreviewPageScroll), s.shownPage);
        EXPECT_EQ(Scribbled(), !s.moves) << "redrawn only when the page changed";
        if (s.moves) {
            EXPECT_EQ(MarkersIn(Canvas()), std::vector<int>{s.shownPage});
        }
    }
}

// Checks only that a key press is turned into a menu event. The event is polled and not
// dispatched, so the preview is still on its first page when Left is pressed, and Left must post
// its event even there.
TEST_F(PreviewWindow, TheArrowKeysPostThePageMoves) {
    MakePupil(2);
    OpenPreviewWindow(0, kMainWindow);
    QWidget* window = tk::detail::WindowWidget(kPreviewWindow);
    ASSERT_NE(window, nullptr);
    for (const auto& [key, menu] : {std::pair{Qt::Key_Right, kPreviewPageOnMenu}, std::pair{Qt::Key_Left, kPreviewPageBackMenu}}) {
        // Makes sure that the event polled below comes from this key, not from opening the window
        // or from the key before.
        tk::ClearEvents();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &press);
        QCoreApplication::processEvents();
        ASSERT_GT(tk::PendingEvents(), 0);
        const tk::Event event = tk::PollEvent();
        EXPECT_EQ(event.kind, tk::kEventMenu);
        EXPECT_EQ(event.menu, menu);
    }
}

TEST_F(PreviewWindow, ThePageSelectionChoosesAndOrdersThePages) {
    // Page numbers in a selection match the markers, with the first report page as 0: "odd" of six
    // pages gives 1, 3 and 5. A falling range such as 5-3 is shown in falling order, "blank" adds
    // a page without a marker, and an empty selection takes every page.
    const struct {
        const char* selection;
        std::vector<std::vector<int>> pages;  // report pages each preview page shows
        const char* title;
    } cases[] = {
        {"odd", {{1}, {3}, {5}}, "Preview 1/3"},
        {"5-3,blank", {{5}, {4}, {3}, {}}, "Preview 1/4"},
        {"", {{0}, {1}, {2}, {3}, {4}, {5}}, "Preview 1/6"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.selection);
        MakePupil(6);
        workingValues.printPageRange = QString::fromLatin1(c.selection);
        OpenPreviewWindow(0, kMainWindow);
        EXPECT_EQ(PreviewTitle(), QString::fromLatin1(c.title));
        std::vector<std::vector<int>> shown;
        // The page pictures are examined rather than the canvas, which shows one page at a time.
        for (const ImageHandle& page : previewImages.previewPageImages) {
            // Half the page's 2100 by 2970 units in each direction.
            EXPECT_EQ(page->size(), QSize(1050, 1485));
            EXPECT_FALSE(page->hasAlphaChannel());
            shown.push_back(MarkersIn(*page));
        }
        EXPECT_EQ(shown, c.pages);
        Click(kPreviewExitButton);
    }
}

// The page size has to be swapped before the preview opens, since the pictures and the canvas take
// their shape from it then.
TEST_F(PreviewWindow, ALandscapeReportGetsLandscapePagesAndCanvas) {
    startupState.pageWidth = 2970;
    startupState.pageHeight = 2100;
    MakePupil(2);
    OpenPreviewWindow(0, kMainWindow);
    ASSERT_EQ(previewImages.previewPageImages.size(), 2);
    EXPECT_EQ(previewImages.previewPageImages.at(0)->size(), QSize(1485, 1050));
    const int width = tk::ControlWidth(kPreviewPageCanvas);
    EXPECT_EQ(width, tk::ControlWidth(kPreviewScrollArea) - 30);
    // With a scroll area 409 wide the canvas is 379 wide and 379 * 2100 / 2970, rounded to 268,
    // high.
    EXPECT_EQ(tk::ControlHeight(kPreviewPageCanvas), qRound(width * 2100.0 / 2970));
    EXPECT_EQ(drawn.front().renderWidth, 1485);
}

// Page 8 does not exist in a report of two pages, so nothing is composed and the total in the
// title is 0. The first opening is there to give the test a canvas to scribble on; the mark is
// made after Exit so that only the second opening could remove it.
TEST_F(PreviewWindow, ASelectionOfNoPageLeavesTheCanvasAsItWas) {
    MakePupil(2);
    OpenPreviewWindow(0, kMainWindow);
    Click(kPreviewExitButton);
    Scribble();
    workingValues.printPageRange = u"8"_s;
    OpenPreviewWindow(0, kMainWindow);
    EXPECT_TRUE(previewImages.previewPageImages.isEmpty());
    EXPECT_EQ(PreviewTitle(), u"Preview 1/0"_s);
    EXPECT_TRUE(Scribbled());
}

TEST_F(PreviewWindow, ExitHidesFreesAndGivesTheOwnerBackOnlyWhenNothingElseHoldsIt) {
    for (const bool heldElsewhere : {false, true}) {
        SCOPED_TRACE(heldElsewhere);
        MakePupil(2);
        // Disabling is counted: this hold stands for another window that also keeps the owner
        // disabled, and Exit may give back only the preview's own.
        if (heldElsewhere) tk::DisableWindowCounted(kMainWindow);
        OpenPreviewWindow(0, kMainWindow);
        // A second opening must not add a second hold. If it did, the single Exit below would
        // leave the owner disabled in the case where nothing else holds it.
        OpenPreviewWindow(0, kMainWindow);  // again while shown
        ASSERT_FALSE(tk::WindowEnabled(kMainWindow));
        Click(kPreviewExitButton);
        EXPECT_FALSE(tk::WindowVisible(kPreviewWindow));
        EXPECT_TRUE(previewImages.previewPageImages.isEmpty());
        EXPECT_EQ(tk::WindowEnabled(kMainWindow), !heldElsewhere);
        // Once the test's own hold is released the owner must be enabled, which shows that Exit
        // gave back the preview's hold.
        if (heldElsewhere) tk::EnableWindowCounted(kMainWindow);
        EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
    }
}

TEST_F(PreviewWindow, PrintClosesThePreviewThenPrintsThePupilAtThePrintersWidth) {
    QTemporaryDir dir;
    const QString pdf = dir.filePath(u"preview.pdf"_s);
    // Takes the place of the print dialog and sends the job to a PDF file.
    printingState.choosePrinter = [&pdf] { return tk::UsePdfPrinter(pdf); };
    MakePupil(3);
    workingValues.printPageRange = u"2,0"_s;
    // Set so that the check for 0 further down proves that Print switched booklet printing off.
    workingValues.bookletPrinting = 1;
    OpenPreviewWindow(0, kMainWindow);
    // Forgets the drawings made for the preview's own pages, so that front() is the first drawing
    // made for the printer.
    drawn.clear();
    Click(kPreviewPrintButton);
    EXPECT_FALSE(tk::WindowVisible(kPreviewWindow));
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
    EXPECT_TRUE(previewImages.previewPageImages.isEmpty());
    EXPECT_EQ(workingValues.bookletPrinting, 0) << "plain printing";
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.front().renderWidth, tk::PrinterPageWidth());
    // 210 mm is 595.28 points, and four times that is about 2381.
    EXPECT_NEAR(drawn.front().renderWidth, 2381, 2) << "A4 in quarter points";
    // The page count is read from the file by an outside tool; the selection "2,0" names two
    // pages.
    const test::ToolResult info = test::RunTool(u"pdfinfo"_s, {pdf});
    EXPECT_EQ(test::ToolFields(info.output).value(u"Pages"_s), u"2"_s) << info.output.constData();
    EXPECT_EQ(reportPage.screenRendering, 1);
}

// No default printer for separate jobs: nothing is printed, the preview is
// closed all the same and the editor keeps its screen rendering.
TEST_F(PreviewWindow, PrintToTheDefaultPrinterWithoutOneSaysSo) {
    // The case under test cannot arise on a machine that has a default printer.
    if (tk::UseDefaultPrinter()) GTEST_SKIP() << "this machine has a default printer";
    test::RecordingSinks recorded;
    int dialogs = 0;
    // Would accept the printer if asked, so a dialog opened by mistake shows up both in the count
    // and in drawings made.
    printingState.choosePrinter = [&dialogs] { return ++dialogs > 0; };
    userSettings.SeparateJobs = 1;
    MakePupil(2);
    workingValues.bookletPrinting = 1;
    OpenPreviewWindow(0, kMainWindow);
    drawn.clear();
    Click(kPreviewPrintButton);
    EXPECT_FALSE(tk::WindowVisible(kPreviewWindow));
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
    EXPECT_EQ(dialogs, 0) << "no print dialog";
    EXPECT_TRUE(drawn.empty()) << "nothing printed";
    EXPECT_EQ(workingValues.bookletPrinting, 0);
    EXPECT_EQ(reportPage.screenRendering, 1);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].notice.text,
              Headlined(u"No default printer!"_s, u"You need to set the 'default printer' on your computer.\r\r"
                                                  u"The default printer also needs to be ready and available to print."_s));
    // The user settings are shared by the whole program, so the value is put back for later tests.
    userSettings.SeparateJobs = 0;
}

// The preview and its Print draw copies of the page: the editor's items,
// their images, places and drawing state are as they were, whether the
// editor shows page breaks (continuations in its page) or not.
TEST_F(PreviewWindow, OutputsLeaveTheEditorsPageAsItWas) {
    // Items and images are compared by address, so an image replaced by an equal one still counts
    // as a change to the editor's page.
    struct Shown {
        const PageItem* item;
        const QImage* image;
        qint32 drawn, pageIndex, pageY, height;
        bool operator==(const Shown&) const = default;
    };
    const auto shown = [] {
        std::vector<Shown> items;
        for (const PageItem& item : pageItemList)
            items.push_back({&item, item.image.get(), item.drawn, item.pageIndex, item.pageY, item.height});
        return items;
    };
    for (const qint32 autoPageBreaks : {0, 1}) {
        SCOPED_TRACE(autoPageBreaks != 0 ? "page breaks shown" : "page breaks not shown");
        for (const bool preview : {true, false}) {
            SCOPED_TRACE(preview ? "preview" : "print");
            MakePupil(1, 120);  // a report text too long for one page
            printingState.autoPageBreaks = autoPageBreaks;
            // Pagination may add continuation items and move others, so it has to come before the
            // snapshot is taken.
            if (autoPageBreaks != 0) PaginatePageItems();
            // Marks every item as drawn, so that an output which reset the flag would be noticed.
            for (PageItem& item : pageItemList) item.drawn = 1;  // as the editor leaves them
            const std::vector<Shown> before = shown();
            if (preview) {
                OpenPreviewWindow(0, kMainWindow);
                EXPECT_GE(previewImages.previewPageImages.size(), 2);
            } else {
                QTemporaryDir dir;
                ASSERT_TRUE(tk::UsePdfPrinter(dir.filePath(u"pupil.pdf"_s)));
                ASSERT_TRUE(tk::StartPrintJob(u"Pupil"_s));
                // The callback gives the width at which each page is rendered; here every page
                // gets the printer's width.
                PrintPupilPages(ComposeOpenPageSet([](int) { return int(tk::PrinterPageWidth()); }), 0);
                tk::EndPrintJob();
            }
            EXPECT_EQ(reportPage.screenRendering, 1);
            EXPECT_TRUE(shown() == before);
            // Comes after the comparison, so what Exit does is not part of what is compared. In
            // the print case the preview is already hidden and the click changes nothing the test
            // relies on.
            Click(kPreviewExitButton);
        }
    }
}

TEST_F(PreviewWindow, OpeningOverAnotherOwnerMovesTheSameWindowThere) {
    constexpr int kOtherOwner = 60;
    ASSERT_TRUE(tk::OpenWindow(kOtherOwner, 600, 500, u"Layout"_s, 0));
    tk::ShowWindow(kOtherOwner);
    MakePupil(1);
    OpenPreviewWindow(0, kMainWindow);
    // Kept to show that the second opening gives the same widget a new parent instead of creating
    // another window.
    QWidget* window = tk::detail::WindowWidget(kPreviewWindow);
    Click(kPreviewExitButton);
    OpenPreviewWindow(0, kOtherOwner);
    EXPECT_EQ(tk::detail::WindowWidget(kPreviewWindow), window);
    EXPECT_EQ(window->parentWidget(), tk::detail::WindowWidget(kOtherOwner));
    EXPECT_EQ(tk::WindowData(kPreviewWindow), kOtherOwner);
    EXPECT_FALSE(tk::WindowEnabled(kOtherOwner));
    // The main window was given back by the first Exit, and opening over another owner must not
    // disable it again.
    EXPECT_TRUE(tk::WindowEnabled(kMainWindow));
    EXPECT_TRUE(tk::WindowEnabled(kPreviewWindow));
    Click(kPreviewExitButton);
    OpenPreviewWindow(0, 0);  // the owner of last time
    EXPECT_FALSE(tk::WindowEnabled(kOtherOwner));
    Click(kPreviewExitButton);
    EXPECT_TRUE(tk::WindowEnabled(kOtherOwner));
    // The preview is now a child widget of the other owner, and Qt destroys children with their
    // parent, so it is closed first.
    tk::CloseWindow(kPreviewWindow);
    tk::CloseWindow(kOtherOwner);
}

// A pupil's page drawn by the real renderer, as a teacher would see it.
TEST_F(PreviewWindow, ShowsADemoPupilsPage) {
    sectionRendering.reset();
    schoolDetails.report = 7;
    schoolRecords.currentReportId = 7;
    LoadFontSpec(1, u"Arial,12"_s, kAllVariants, 1);
    LoadFontSpec(17, u"Arial,14,b"_s, kAllVariants, 1);
    LoadFontSpec(33, u"Arial,9"_s, kAllVariants, 1);
    LoadFontSpec(97, u"Arial,13,b"_s, 0, 1);
    LoadInterfaceFonts();
    for (const auto& [number, entry] : {std::pair{54, "icons\\cancel.png"}, std::pair{64, "icons\\help.png"},
                                        std::pair{139, "icons\\print.png"}})
        ASSERT_EQ(tk::DecodeImage(LoadPackEntry(ProgramPack(), QString::fromLatin1(entry)), number), number) << entry;
    ClearPageItems(0);
    const struct {
        qint32 type;
        QString text;
    } items[] = {
        {kHeaderSection, u"Summer report: Amelia Hart, 3P"_s},
        {kSubjectStartSection, QString()},
        {kTitleSection, u"English"_s},
        {kReportTextSection,
         u"Amelia has worked hard this term and her reading is excellent. She writes with care and "
         u"has begun to plan her stories before she starts, which shows in their shape. Next term she "
         u"should read more widely, including non-fiction."_s},
        {kSubjectEndSection, QString()},
        {kSubjectStartSection, QString()},
        {kTitleSection, u"Mathematics"_s},
        {kReportTextSection,
         u"Amelia is confident with number and explains her methods clearly. She is learning to check "
         u"her answers by estimating first."_s},
        {kSubjectEndSection, QString()},
        {kFooterSection, u"Page 1"_s},
    };
    for (const auto& i : items) {
        PageItem& item = pageItemList.Add();
        item.type = i.type;
        item.text = i.text;
        item.border = i.type == kHeaderSection || i.type == kFooterSection ? 0 : 1;
    }
    OpenPreviewWindow(0, kMainWindow);
    ASSERT_EQ(previewImages.previewPageImages.size(), 1);
    const QImage grab = tk::detail::WindowWidget(kPreviewWindow)->grab().toImage();
    // Saved for looking at by eye; no pixel of it is compared, and the test itself checks only the
    // page count and the title.
    grab.save(qm_test::BinaryPath(u"/preview_window.png"));
    EXPECT_EQ(PreviewTitle(), u"Preview 1/1"_s);
    tk::FreeAllFonts();
}

}  // namespace
}  // namespace qm
