#include "model/image_lookup.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

#include "model/content_state.h"

namespace qm {
namespace {

// Slots 0 and 1 filled, 2 and 3 empty, 4 holding id 7 again, the last slot
// holding id 30.
class ImageLookup : public ::testing::Test {
protected:
    void SetUp() override {
        reportContent.reset();
        auto& table = reportContent.imageTable;
        const std::pair<size_t, qint32> filled[] = {{0, 5}, {1, 7}, {4, 7}, {kImageSlots - 1, 30}};
        for (const auto& [slot, id] : filled) {
            table[slot].id = id;
            table[slot].image = std::make_shared<QImage>(2, 2, QImage::Format_RGB32);
        }
    }
    void TearDown() override { reportContent.reset(); }
};

TEST_F(ImageLookup, FindsTheLowestSlotOfAnIdPastEmptySlots) {
    const struct {
        qint32 id;
        int slot;
    } cases[] = {{5, 0}, {7, 1}, {30, kImageSlots - 1}, {0, -1}, {8, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(FindImageById(c.id), c.slot);
    }
}

TEST_F(ImageLookup, FindsTheSlotHoldingAPicture) {
    const auto& table = reportContent.imageTable;
    EXPECT_EQ(FindImageByHandle(table[4].image.get()), 4);
    EXPECT_EQ(FindImageByHandle(table[kImageSlots - 1].image.get()), kImageSlots - 1);
    const QImage elsewhere(2, 2, QImage::Format_RGB32);
    EXPECT_EQ(FindImageByHandle(&elsewhere), -1);
    EXPECT_EQ(FindImageByHandle(nullptr), -1);
}

}  // namespace
}  // namespace qm
