/*
 * Tests the three ways to find a slot in the report's image table: by id, by the picture's address
 * and by name. Each gives the lowest matching slot, or -1 if there is none. The fixture fills the
 * shared table before each test and resets it afterwards.
 */
#include "model/image_lookup.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <memory>

#include "model/content_state.h"

namespace qm {
namespace {

// Slots 0 and 1 filled, 2 and 3 empty, 4 holding id 7 again, the last slot
// holding id 30.
class ImageLookup : public ::testing::Test {
protected:
    void SetUp() override {
        auto& table = reportContent.imageTable;
        const std::pair<size_t, qint32> filled[] = {{0, 5}, {1, 7}, {4, 7}, {kImageSlots - 1, 30}};
        for (const auto& [slot, id] : filled) {
            table[slot].id = id;
            table[slot].image = std::make_shared<QImage>(2, 2, QImage::Format_RGB32);
        }
    }
    void TearDown() override { reportContent.reset(); }
};

// The search has to run to the end of the table, since gaps such as slots 2 and 3 do not end it.
// Id 0 finds nothing.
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

// Pictures are compared by address, so another image of the same size and format is not found.
// Null gives -1 although some slots hold no picture.
TEST_F(ImageLookup, FindsTheSlotHoldingAPicture) {
    const auto& table = reportContent.imageTable;
    EXPECT_EQ(FindImageByHandle(table[4].image.get()), 4);
    EXPECT_EQ(FindImageByHandle(table[kImageSlots - 1].image.get()), kImageSlots - 1);
    const QImage elsewhere(2, 2, QImage::Format_RGB32);
    EXPECT_EQ(FindImageByHandle(&elsewhere), -1);
    EXPECT_EQ(FindImageByHandle(nullptr), -1);
}

// Only the outer spaces are ignored: two spaces inside the name, or none, make it a different
// name. A blank name finds nothing, though slot 0 was given no name.
TEST_F(ImageLookup, FindsANameWithoutCaseOrSurroundingSpaces) {
    auto& table = reportContent.imageTable;
    table[1].name = QStringLiteral("School Crest");
    table[4].name = QStringLiteral(" school crest ");  // the same name again, in a higher slot
    table[kImageSlots - 1].name = QStringLiteral("Head Signature");
    table[3].name = QStringLiteral("Crest");  // an empty slot's name is a name like any other
    const struct {
        const char* name;
        int slot;
    } cases[] = {
        {"school crest", 1},   {"  SCHOOL CREST  ", 1}, {"head signature", kImageSlots - 1},
        {"crest", 3},          {"school", -1},          {"", -1},
        {"   ", -1},           {"school  crest", -1},   {"schoolcrest", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FindImageByName(QString::fromLatin1(c.name)), c.slot);
    }
}

}  // namespace
}  // namespace qm
