/*
 * Prints a pupil's report pages to a PDF and checks where each page lands. MakePrintedPupil gives
 * each page a coloured strip, PrintReportPages puts the pages on the open job, and PrintedSides
 * ends that job, turns the PDF into images and has DescribeSide name the place of each colour it
 * finds. The expected values are therefore short texts, one per printed side. The page items,
 * working values and user settings are shared state, so each test sets what it needs before
 * printing.
 */
#include "editor/pupil_printing.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

#include "core/sinks.h"
#include "model/page_items_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "pdf/pdf_test_support.h"
#include "render/page_fixture.h"
#include "toolkit/controls.h"
#include "toolkit/print.h"
#include "toolkit/windows.h"

// The open pupil's pages on a print job: the printer's pages and the
// printing window's progress bar around the composition of the pages.

namespace qm {
namespace {

// ---------------------------------------------------------------- printed jobs

// One colour per report page, and one for the items an output leaves out.
const QRgb kPageMarkers[] = {0xE02020, 0x20A020, 0x2020E0, 0xE020E0, 0x20C0C0, 0xE0A000, 0x8000A0, 0x804000};
// It must stay 40 or more away from each page marker in at least one channel. The nearest,
// 0x804000, differs by only 32 in red and green, but by 96 in blue.
constexpr QRgb kLeftOutMarker = 0x606060;

// The colours carry no alpha byte, which Format_RGB32 ignores.
std::shared_ptr<QImage> SolidImage(QRgb colour) {
    auto image = std::make_shared<QImage>(64, 16, QImage::Format_RGB32);
    image->fill(colour);
    return image;
}

// A pupil of `pages` report pages: on each, the page's marker across the
// top quarter, and in the third quarter a subject left out of output whose
// image an earlier output made.
void MakePrintedPupil(int pages, bool landscape) {
    // The table test calls this once per case, so the items of the case before have to go first.
    pageItemList.TakeAll();
    startupState.pageWidth = landscape ? 2970 : 2100;
    startupState.pageHeight = landscape ? 2100 : 2970;
    // Whole-number division: 742 for a portrait page and 525 for a landscape one. The rounding is
    // far below what Region tolerates.
    const int quarter = startupState.pageHeight / 4;
    // Each page takes its colour from kPageMarkers without a bounds check, so `pages` may be at
    // most 8.
    for (int page = 0; page < pages; ++page) {
        // The marker is filled in completely before the second Add, so this reference is not used
        // once the list has grown again.
        PageItem& marker = pageItemList.Add();
        marker.type = kReportTextSection;
        marker.pageIndex = page;
        marker.pageY = 0;
        marker.height = quarter;
        marker.image = SolidImage(kPageMarkers[page]);
        PageItem& leftOut = pageItemList.Add();
        leftOut.type = kReportTextSection;
        leftOut.pageIndex = page;
        leftOut.pageY = 2 * quarter;
        leftOut.height = quarter;
        // The item still carries an image, so if printing ignored this flag the grey would show up
        // as "left out" in the side's text.
        leftOut.suppressed = 1;
        leftOut.image = SolidImage(kLeftOutMarker);
    }
}

// Compares channel by channel with some slack, because scaling and rasterising can shift a colour
// slightly. New markers must differ from the others, and from white paper, by at least 40 in some
// channel.
bool PrintNear(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) < 40 && qAbs(qGreen(a) - qGreen(b)) < 40 && qAbs(qBlue(a) - qBlue(b)) < 40;
}

// Where on the side the colour lies, by name: "top" (a portrait page's top
// quarter), "left"/"right" (a page turned onto the whole side), "upper-" or
// "lower-" with "left"/"right" (a booklet half); otherwise the box itself.
std::string Region(const QImage& side, QRgb colour) {
    // The box starts inside out, so the first matching pixel sets all four edges, and x1 stays -1
    // if none matches.
    int x0 = side.width(), y0 = side.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < side.height(); ++y)
        for (int x = 0; x < side.width(); ++x)
            if (PrintNear(side.pixel(x, y), colour)) {
                // The right and bottom edges lie one past the last matching pixel, so a colour
                // that fills the side measures exactly its full width and height.
                x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x + 1), y1 = std::max(y1, y + 1);
            }
    if (x1 < 0) return std::string();
    // Fractions of the side make the names independent of the image's resolution.
    const QRectF box(double(x0) / side.width(), double(y0) / side.height(), double(x1 - x0) / side.width(),
                     double(y1 - y0) / side.height());
    const struct {
        const char* name;
        QRectF area;
    } named[] = {
        {"top", {0, 0, 1, 0.25}},           {"left", {0, 0, 0.25, 1}},          {"right", {0.75, 0, 0.25, 1}},
        {"upper-left", {0, 0, 0.25, 0.5}},  {"upper-right", {0.75, 0, 0.25, 0.5}},
        {"lower-left", {0, 0.5, 0.25, 0.5}}, {"lower-right", {0.75, 0.5, 0.25, 0.5}},
    };
    // Any two named areas differ by at least 0.25 on some edge, so with this tolerance no box fits
    // two names and the order of the table does not matter.
    const auto close = [](double a, double b) { return qAbs(a - b) < 0.04; };
    for (const auto& n : named)
        if (close(box.left(), n.area.left()) && close(box.top(), n.area.top()) &&
            close(box.right(), n.area.right()) && close(box.bottom(), n.area.bottom()))
            return n.name;
    // An unexpected place is given as left,top-right,bottom. A left-out item showing on a portrait
    // page would read "0.00,0.50-1.00,0.75".
    return QStringLiteral("%1,%2-%3,%4")
        .arg(box.left(), 0, 'f', 2).arg(box.top(), 0, 'f', 2).arg(box.right(), 0, 'f', 2).arg(box.bottom(), 0, 'f', 2)
        .toStdString();
}

// "p0 upper-left p7 lower-left": each report page's marker found on the
// side, and "left out" wherever an item left out of output shows.
std::string DescribeSide(const QImage& side) {
    // Pages are tried in index order, not by position on the side, so the text for a given side is
    // predictable. An empty side gives an empty text.
    std::string text;
    const auto add = [&](const std::string& what, const std::string& where) {
        if (where.empty()) return;
        text += (text.empty() ? "" : " ") + what + " " + where;
    };
    for (size_t page = 0; page < std::size(kPageMarkers); ++page) add("p" + std::to_string(page), Region(side, kPageMarkers[page]));
    add("left out", Region(side, kLeftOutMarker));
    return text;
}

// Each test starts with a job open on a PDF file in a temporary folder. PrintedSides ends the job,
// so a test that wants another must start it itself.
class PrintedJobs : public test::PageTest {
protected:
    QTemporaryDir dir;
    QString pdf;

    void SetUp() override {
        PageTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath(QStringLiteral("job.pdf"));
        ASSERT_TRUE(tk::UsePdfPrinter(pdf));
        ASSERT_TRUE(tk::StartPrintJob(QStringLiteral("Autumn report")));
    }
    void TearDown() override {
        // Needed for tests that never call PrintedSides, such as the progress bar test, which
        // leaves its job open.
        tk::AbortPrintJob();
        PageTest::TearDown();
    }

    // Ends the job and describes each side of the printed PDF.
    std::vector<std::string> PrintedSides() {
        // The job has to end before the PDF is read.
        tk::EndPrintJob();
        QDir folder(dir.path());
        // Cases share the folder. Without this, the two sides of the landscape booklet would be
        // followed by sides three and four of the eight-page booklet before it.
        for (const QString& old : folder.entryList({QStringLiteral("side-*.png")}, QDir::Files)) folder.remove(old);
        // 16 dots per inch is coarse but enough, as only quarters and halves of a side are told
        // apart.
        const test::ToolResult result = test::RunTool(
            QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QStringLiteral("16"), QStringLiteral("-png"), pdf,
                                         dir.filePath(QStringLiteral("side"))});
        EXPECT_EQ(result.exitCode, 0) << result.output.constData();
        std::vector<std::string> sides;
        // Sorting by name puts the images in the order of the PDF's pages.
        for (const QString& name : folder.entryList({QStringLiteral("side-*.png")}, QDir::Files, QDir::Name))
            sides.push_back(DescribeSide(QImage(dir.filePath(name))));
        return sides;
    }
};

// In a booklet the page count is filled up to a multiple of four and two pages share a side, their
// numbers adding up to one less than that count. Five pages fill up to eight: page 3 shares its
// side with page 4, while pages 0 to 2 would pair with 7, 6 and 5, which do not exist, and stand
// alone.
TEST_F(PrintedJobs, PutEachPageOnItsSideTurnedAndPairedAsTheModeAsks) {
    using Sides = std::vector<std::string>;
    const struct {
        const char* name;
        int pages;
        bool landscape;
        int booklet;
        // Adds an empty side after an odd number of pages: three pages give four sides, two stay
        // two.
        int spareBlank;
        int rotateLandscape;
        // Page indexes, each followed by a comma; -1 stands for a blank side.
        const char* list;
        Sides expected;
    } cases[] = {
        {"portrait, in the list's order", 3, false, 0, 0, 1, "2,0,1,", {"p2 top", "p0 top", "p1 top"}},
        {"a blank entry gives an empty side", 2, false, 0, 0, 1, "0,-1,1,", {"p0 top", "", "p1 top"}},
        {"a spare blank after three pages", 3, false, 0, 1, 1, "0,1,2,", {"p0 top", "p1 top", "p2 top", ""}},
        {"no spare blank after two pages", 2, false, 0, 1, 1, "0,1,", {"p0 top", "p1 top"}},
        {"landscape turned one way then the other", 3, true, 0, 0, 1, "0,1,2,", {"p0 left", "p1 right", "p2 left"}},
        {"landscape stretched when not turned", 2, true, 0, 0, 0, "0,1,", {"p0 top", "p1 top"}},
        {"a one-page booklet", 1, false, 1, 0, 1, "0,", {"p0 upper-left", ""}},
        {"a booklet takes no spare blank", 1, false, 1, 1, 1, "0,", {"p0 upper-left", ""}},
        {"a five-page booklet",
         5,
         false,
         1,
         0,
         1,
         "0,1,2,3,4,",
         {"p0 upper-left", "p1 upper-right", "p2 upper-left", "p3 upper-right p4 lower-right"}},
        {"an eight-page booklet",
         8,
         false,
         1,
         0,
         1,
         "0,1,2,3,4,5,6,7,",
         {"p0 upper-left p7 lower-left", "p1 upper-right p6 lower-right", "p2 upper-left p5 lower-left",
          "p3 upper-right p4 lower-right"}},
        {"a landscape booklet", 2, true, 1, 0, 1, "0,1,", {"p0 upper-left", "p1 upper-right"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // PrintedSides ended the job of the case before, so the printer is chosen and a job
        // started anew.
        ASSERT_TRUE(tk::UsePdfPrinter(pdf));
        ASSERT_TRUE(tk::StartPrintJob(QString::fromLatin1(c.name)));
        MakePrintedPupil(c.pages, c.landscape);
        workingValues.bookletPrinting = c.booklet;
        userSettings.SpareBlank = c.spareBlank;
        userSettings.RotateLandscape = c.rotateLandscape;
        EXPECT_EQ(PrintReportPages(QString::fromLatin1(c.list), 0), 0);
        EXPECT_EQ(PrintedSides(), c.expected);
    }
}

TEST_F(PrintedJobs, BeginNoPageForAListThatNamesNone) {
    MakePrintedPupil(2, false);
    // One real page goes first, so the job has exactly one side and any page begun for the empty
    // lists would show as a second.
    PrintReportPages(QStringLiteral("1,"), 0);
    for (const char* empty : {"", ",", ",,,"}) PrintReportPages(QString::fromLatin1(empty), 0);
    EXPECT_EQ(PrintedSides(), std::vector<std::string>{"p1 top"});
}

// Three pages make three sides, hence three looks at the bar. As a booklet they fill up to four
// pages on two sides, hence two.
TEST_F(PrintedJobs, MoveTheProgressBarAndProcessEventsAfterEachSide) {
    ASSERT_TRUE(tk::OpenWindow(49, 700, 118, QStringLiteral("Printing"), 0));
    ASSERT_TRUE(tk::AddProgressBar(199, tk::Place{49, 4, 89, 692, 25}));
    tk::SetRange(199, 0, 100);
    std::vector<int> seen;  // the bar's value whenever events are processed
    struct BarWatch final : EventPump {
        std::vector<int>* seen = nullptr;
        void Pump(int, const std::atomic<int>*) override { seen->push_back(tk::GetState(199)); }
    } watch;
    watch.seen = &seen;
    // The watch is a local object, so the pump found here must be put back before the test
    // returns.
    EventPump* const pump = eventPump.installed();
    eventPump.install(&watch);
    MakePrintedPupil(3, false);
    const struct {
        int booklet;
        std::vector<int> expected;
    } cases[] = {{0, {0, 15, 30}}, {1, {0, 10}}};
    for (const auto& c : cases) {
        seen.clear();
        workingValues.bookletPrinting = c.booklet;
        // The job is not ended between the cases; all the pages go onto the one from SetUp. The
        // bar must begin at 0 again in the second case although it was last seen at 30.
        PrintReportPages(QStringLiteral("0,1,2,"), 199);
        EXPECT_EQ(seen, c.expected) << "booklet " << c.booklet;
    }
    seen.clear();
    // With control number 0 there is no bar to move, and no events are processed either, even
    // though bar 199 still exists.
    PrintReportPages(QStringLiteral("0,"), 0);
    EXPECT_TRUE(seen.empty());
    eventPump.install(pump);
    tk::CloseWindow(49);
}

}  // namespace
}  // namespace qm
