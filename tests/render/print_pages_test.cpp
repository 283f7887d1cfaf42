// Printing report pages: the quarter turns pixel by pixel. Whole jobs on the
// printer are tested with the editor (tests/editor/printed_jobs_test.cpp).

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
#include "toolkit/image.h"

namespace qm {
namespace {

// ---------------------------------------------------------------- turns

TEST(QuarterTurns, MoveEveryPixelOfASmallPageWhereEachDirectionPutsIt) {
    // a b c
    // d e f
    const QString rows[] = {QStringLiteral("abc"), QStringLiteral("def")};
    const auto colourOf = [](QChar letter) { return quint32(0xFF000000u | (letter.unicode() * 0x010203u)); };
    const int source = tk::CreateImage(tk::kNewImage, 3, 2, 32);
    ASSERT_NE(source, 0);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) tk::SetImagePixel(source, x, y, colourOf(rows[y].at(x)));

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
    QRandomGenerator random(40);
    for (int y = 0; y < page.height(); ++y) {
        auto* line = reinterpret_cast<quint32*>(page.scanLine(y));
        for (int x = 0; x < page.width(); ++x) line[x] = random.generate() | 0xFF000000u;
    }
    const int original = tk::StoreImage(page);
    for (const int counter : {0, 1}) {
        SCOPED_TRACE(counter);
        int current = tk::CopyImage(original);
        for (int turn = 0; turn < 4; ++turn) {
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

}  // namespace
}  // namespace qm
