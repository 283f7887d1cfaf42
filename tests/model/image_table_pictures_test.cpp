/*
 * Tests how decoded pictures are kept in the image table under a limit counted in pixels.
 * KeepTablePicture stores a picture and drops the least recently used ones beyond the limit, and
 * UseTablePicture returns a picture and marks it as recent. Both work on shared globals, the table
 * and the order of use, so the fixture resets the two together.
 */
#include "model/image_table_pictures.h"

#include <QImage>

#include <gtest/gtest.h>

#include "model/content_state.h"
#include "model/picture_state.h"
#include "model_fixture.h"

namespace qm {
namespace {

class TablePictureTest : public ::testing::Test {
protected:
    void SetUp() override {
        tablePictures.keptPixelLimit = 3 * 100;  // three 10 x 10 pictures
        for (int slot = 0; slot < 6; ++slot) reportContent.imageTable[size_t(slot)].id = 50 + slot;
    }
    void TearDown() override {
        reportContent.reset();
        tablePictures.reset();
    }
    static ImageHandle Picture(int side = 10) { return std::make_shared<QImage>(side, side, QImage::Format_RGB32); }
    static bool Kept(int slot) { return bool(reportContent.imageTable[size_t(slot)].image); }
};

// Using slot 0 leaves slot 1 as the oldest. The fourth picture makes 400 pixels against a limit of
// 300, so one has to go.
TEST_F(TablePictureTest, TheLeastRecentlyUsedGoBeyondTheLimit) {
    for (int slot = 0; slot < 3; ++slot) KeepTablePicture(slot, Picture(), 100);
    ASSERT_TRUE(UseTablePicture(0));  // 0 is now the most recent
    KeepTablePicture(3, Picture(), 100);
    EXPECT_TRUE(Kept(0));
    EXPECT_FALSE(Kept(1));  // the least recently used
    EXPECT_TRUE(Kept(2));
    EXPECT_TRUE(Kept(3));
    EXPECT_FALSE(UseTablePicture(1));  // decoded again when next drawn
    EXPECT_EQ(reportContent.imageTable[1].id, 51);  // the slot itself stays
}

TEST_F(TablePictureTest, APictureHeldElsewhereStaysWithItsSlot) {
    KeepTablePicture(0, Picture(), 100);
    // This second handle must live until the checks below, as it is what keeps slot 0 from being
    // dropped. The held picture still counts: slots 0, 3 and 4 make up the 300 pixels.
    const ImageHandle drawn = UseTablePicture(0);
    for (int slot = 1; slot < 5; ++slot) KeepTablePicture(slot, Picture(), 100);
    EXPECT_EQ(reportContent.imageTable[0].image, drawn);
    EXPECT_FALSE(Kept(1));
    EXPECT_FALSE(Kept(2));
    EXPECT_TRUE(Kept(3));
    EXPECT_TRUE(Kept(4));
}

TEST_F(TablePictureTest, ThePictureUsedLastStaysHoweverLarge) {
    KeepTablePicture(0, Picture(), 100);
    // At 1600 pixels this picture alone is over the limit.
    KeepTablePicture(1, Picture(40), 1600);
    EXPECT_FALSE(Kept(0));
    EXPECT_TRUE(Kept(1));
    // A null picture empties the slot.
    KeepTablePicture(1, nullptr, 0);
    EXPECT_FALSE(UseTablePicture(1));
    KeepTablePicture(-1, Picture(), 100);  // no such slot: nothing happens
    KeepTablePicture(kImageSlots, Picture(), 100);
}

TEST_F(TablePictureTest, ARefilledTableStartsWithNoPictures) {
    KeepTablePicture(0, Picture(), 100);
    ASSERT_TRUE(FillImageTable(test::ParseJsonForTest(QStringLiteral(R"({"images":[{"id":"50","name":"Logo"}]})"))));
    // The new entry has the same id 50 as before, yet the old picture must not be shown for it.
    EXPECT_FALSE(Kept(0));
    EXPECT_TRUE(tablePictures.byUse.isEmpty());
}

}  // namespace
}  // namespace qm
