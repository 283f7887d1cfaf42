// Printing report pages: the quarter turns pixel by pixel, and pages printed
// onto plain images with no window and no printer. Whole jobs on the printer
// are tested with the editor (tests/editor/printed_jobs_test.cpp).

#include "render/print_pages.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRandomGenerator>

#include <memory>
#include <string>
#include <vector>

#include "core/sinks.h"
#include "model/page_items_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "page_fixture.h"
#include "render/page_composition.h"
#include "render/page_target.h"
#include "toolkit/draw.h"
#include "toolkit/image.h"

namespace qm {
namespace {

// ---------------------------------------------------------------- turns

TEST(QuarterTurns, MoveEveryPixelOfASmallPageWhereEachDirectionPutsIt) {
    // a b c
    // d e f
    const QString rows[] = {QStringLiteral("abc"), QStringLiteral("def")};
    // Multiplying spreads the letter's code over three channels: 'a' (0x61) becomes 0xFF61C323.
    // Letters up to 'f' do not carry into the alpha byte, and each gets its own colour.
    const auto colourOf = [](QChar letter) { return quint32(0xFF000000u | (letter.unicode() * 0x010203u)); };
    const int source = tk::CreateImage(tk::kNewImage, 3, 2, 32);
    ASSERT_NE(source, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) tk::SetImagePixel(source, x, y, colourOf(rows[y].at(x)));

    // Only whether the counter is odd or even matters: 2 must repeat 0, and 3 must repeat 1.
    // Counter-clockwise, the right column "cf" becomes the top row.
    const struct {
        int counter;
        std::vector<QString> expected;  // rows of the turned image
    } cases[] = {
        {0, {QStringLiteral("cf"), QStringLiteral("be"), QStringLiteral("ad")}},  // counter-clockwise
        {1, {QStringLiteral("da"), QStringLiteral("eb"), QStringLiteral("fc")}},  // clockwise
        {2, {QStringLiteral("cf"), QStringLiteral("be"), QStringLiteral("ad")}},
        {3, {QStringLiteral("da"), QStringLiteral("eb"), QStringLiteral("fc")}},
    };
    int target = tk::kNewImage;  // made by the first turn, then written over
    for (const auto& c : cases) {
        SCOPED_TRACE(c.counter);
        // From the second case on, target names an existing image of the right size, which must be
        // reused and fully overwritten; pixels left from the opposite turn would show up in the
        // comparison.
        const int turned = TurnReportPage(source, c.counter, target);
        ASSERT_NE(turned, 0);
        if (target != tk::kNewImage) {
            EXPECT_EQ(turned, target);
        }
        target = turned;
        ASSERT_EQ(tk::ImageWidth(turned), 2);
        ASSERT_EQ(tk::ImageHeight(turned), 3);
        for (int v = 0; v < 3; ++v)
            for (int u = 0; u < 2; ++u)
                EXPECT_EQ(tk::ImagePixel(turned, u, v), colourOf(c.expected[size_t(v)].at(u))) << u << "," << v;
    }
    tk::FreeImage(target);
    tk::FreeImage(source);
}

TEST(QuarterTurns, GiveBackAWholePageAfterFourTurnsTheSameWay) {
    QImage page(2100, 2970, QImage::Format_ARGB32_Premultiplied);
    // The fixed seed gives the same page on every run, so a failure can be repeated.
    QRandomGenerator random(40);
    for (int y = 0; y < page.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(page.scanLine(y));
        // In a premultiplied format no channel may exceed alpha; full alpha makes any random
        // colour valid.
        for (int x = 0; x < page.width(); ++x) line[x] = random.generate() | 0xFF000000u;
    }
    const int original = tk::StoreImage(page);
    for (const int counter : {0, 1}) {
        SCOPED_TRACE(counter);
        // The loop frees its current image after each turn, so it works on a copy and the original
        // survives for the comparison and the second direction.
        int current = tk::CopyImage(original);
        for (int turn = 0; turn < 4; ++turn) {
            // Without a target the turn makes a new image, so the previous one is freed only after
            // it has been read. The sides go from 2100 by 2970 to 2970 by 2100 and back.
            const int next = TurnReportPage(current, counter);
            ASSERT_NE(next, 0);
            tk::FreeImage(current);
            current = next;
        }
        EXPECT_TRUE(tk::ImageCopy(current) == tk::ImageCopy(original));
        tk::FreeImage(current);
    }
    tk::FreeImage(original);
}

// ---------------------------------------------------------------- pages on images

// Sheet sides of 210 by 297 dots, white until drawn on; every side shows
// its progress.
class ImagePages : public PageTarget {
public:
    // One side exists from the start, so StartDrawing has something to draw on and a job of three
    // sides needs just two NewPage calls.
    ImagePages() { NewPage(); }
    double PageWidth() override { return 210; }
    double PageHeight() override { return 297; }
    // The address is valid only until NewPage grows the vector, which may move the images, so
    // drawing has to be started again for each new side.
    bool StartDrawing() override { return tk::StartDrawingImageObject(&sides.back()); }
    void NewPage() override {
        sides.emplace_back(210, 297, QImage::Format_RGB32);
        sides.back().fill(Qt::white);
    }
    bool ShowProgress(int percent) override {
        // Kept in call order, so a test can compare the whole sequence of percentages.
        shown.push_back(percent);
        return true;
    }
    std::vector<QImage> sides;
    std::vector<int> shown;
};

// Indexed by page number. Any two inks differ by at least 128 in some channel, far beyond
// InkNear's tolerance, so pages cannot be mistaken for each other.
constexpr QRgb kPageInk[] = {0xC02020, 0x20A020, 0x2020C0};

// A pupil of three report pages, each with its own colour across its top
// quarter.
void ThreeColouredPages(bool landscape) {
    // Clears the items of the previous case, which had another page size.
    pageItemList.TakeAll();
    startupState.pageWidth = landscape ? 2970 : 2100;
    startupState.pageHeight = landscape ? 2100 : 2970;
    for (int page = 0; page < 3; ++page) {
        PageItem& item = pageItemList.Add();
        item.type = kReportTextSection;
        item.pageIndex = page;
        // Page units are ten to a dot: 2970 / 4 = 742 units cover about 74 of the 297 dots, so an
        // upright probe at y = 30 hits ink and one at y = 200 hits white.
        item.height = startupState.pageHeight / 4;
        item.image = std::make_shared<QImage>(64, 16, QImage::Format_RGB32);
        item.image->fill(kPageInk[page]);
    }
}

bool InkNear(QRgb a, QRgb b) {
    return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 && qAbs(qBlue(a) - qBlue(b)) < 24;
}

class PagesOnImages : public test::PageTest {};

TEST_F(PagesOnImages, EachSideShowsItsPageWhereTheModePutsItAndItsProgress) {
    struct Probe {
        int x, y;
        int page;  // its ink expected there; -1 white
    };
    // A landscape page's ink is 2100 / 4 = 525 units deep, about 52 dots. Turned counter-clockwise
    // it lies along the left edge, where x = 20 finds it; turned clockwise it lies along the right
    // edge, at x = 190. The booklet stacks two turned pages on a side, and the first side's lower
    // half stays white.
    const struct {
        const char* what;
        bool landscape;
        int booklet;
        const char* list;
        std::vector<std::vector<Probe>> sides;  // probes of each side
        std::vector<int> shown;
    } cases[] = {
        {"upright pages in the list's order", false, 0, "2,0,1,",
         {{{105, 30, 2}, {105, 200, -1}}, {{105, 30, 0}, {105, 200, -1}}, {{105, 30, 1}, {105, 200, -1}}},
         {0, 15, 30}},
        {"landscape pages turned one way, then the other", true, 0, "0,1,",
         {{{20, 150, 0}, {190, 150, -1}}, {{190, 150, 1}, {20, 150, -1}}},
         {0, 15}},
        {"a booklet of three pages on two sides", false, 1, "0,1,2,",
         {{{20, 70, 0}, {105, 220, -1}}, {{190, 70, 1}, {190, 220, 2}}},
         {0, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ThreeColouredPages(c.landscape);
        workingValues.bookletPrinting = c.booklet;
        ImagePages pages;
        EXPECT_EQ(PrintReportPagesOn(pages, QString::fromLatin1(c.list)), 0);
        // Must stop the test on a mismatch, because the loop below indexes both lists by the
        // expected number of sides.
        ASSERT_EQ(pages.sides.size(), c.sides.size());
        for (size_t side = 0; side < c.sides.size(); ++side) {
            for (const Probe& probe : c.sides[side]) {
                // White has no alpha here, which does no harm since InkNear compares only red,
                // green and blue.
                const QRgb want = probe.page < 0 ? QRgb(0xFFFFFF) : kPageInk[probe.page];
                EXPECT_TRUE(InkNear(pages.sides[side].pixel(probe.x, probe.y), want))
                    << "side " << side << " at " << probe.x << "," << probe.y;
            }
        }
        EXPECT_EQ(pages.shown, c.shown);
    }
}

}  // namespace
}  // namespace qm
