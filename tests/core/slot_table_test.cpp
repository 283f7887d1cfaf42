/*
 * Tests a table that takes memory for its records in blocks: a slot read through a const table
 * gives a default record without taking any, while writing through a non-const table takes the
 * whole block around the slot. That is why the tests look at untouched slots through a const
 * reference or std::as_const. They also cover resizing, emptying, copying and iterators that cross
 * from one block to the next.
 */
#include "core/slot_table.h"

#include <gtest/gtest.h>

#include <QString>

#include <algorithm>
#include <utility>

namespace qm {
namespace {

struct Row {
    int id = 0;
    QString name;
};

using Rows = SlotTable<Row>;
constexpr size_t kBlock = Rows::kBlockSlots;

TEST(SlotTable, ReadingTakesNoMemoryAndWritingTakesOneBlock) {
    Rows rows(10 * kBlock + 3);
    const Rows& read = rows;
    EXPECT_EQ(rows.size(), 10 * kBlock + 3);
    EXPECT_EQ(read[5 * kBlock].id, 0);
    EXPECT_TRUE(read[rows.size() - 1].name.isNull());
    for (const Row& row : read) EXPECT_EQ(row.id, 0);
    EXPECT_EQ(rows.TakenSlots(), 0u) << "reading through a const table";

    rows[kBlock + 1].id = 7;
    EXPECT_EQ(rows.TakenSlots(), kBlock);
    EXPECT_EQ(read[kBlock + 1].id, 7);
    EXPECT_EQ(read[kBlock].id, 0) << "the rest of the block is made by default";
    EXPECT_EQ(read[kBlock + 2].id, 0);
}

TEST(SlotTable, ARecordKeepsItsAddressWhileOtherBlocksAreTaken) {
    Rows rows(8 * kBlock);
    Row& first = rows[0];
    first.name = QStringLiteral("Ada");
    // Touches one slot in each of the eight blocks; the first pass also sets slot 0, hence the id
    // 1 below.
    for (size_t i = 0; i < rows.size(); i += kBlock) rows[i].id = int(i) + 1;
    EXPECT_EQ(&rows[0], &first);
    EXPECT_EQ(first.name, QStringLiteral("Ada"));
    EXPECT_EQ(first.id, 1);
}

TEST(SlotTable, ShrinkingForgetsTheSlotsBeyondAndGrowingShowsThemNew) {
    struct Case {
        const char* name;
        size_t from;
        size_t to;
    };
    // The first case cuts at kBlock + 1, so one slot of the second block stays and its neighbours
    // must still be forgotten.
    for (const Case& c : {Case{"inside a block", 2 * kBlock, kBlock + 1}, Case{"on a block edge", 3 * kBlock, kBlock},
                          Case{"to nothing", 2 * kBlock, 0}}) {
        SCOPED_TRACE(c.name);
        Rows rows(c.from);
        // Slot i holds i + 1, so the last slot kept must hold c.to, and a leftover beyond it
        // cannot read as 0.
        for (size_t i = 0; i < rows.size(); ++i) rows[i].id = int(i) + 1;
        rows.resize(c.to);
        EXPECT_EQ(rows.size(), c.to);
        if (c.to > 0) {
            EXPECT_EQ(std::as_const(rows)[c.to - 1].id, int(c.to));
        }
        rows.resize(c.from);
        for (size_t i = c.to; i < rows.size(); ++i) ASSERT_EQ(std::as_const(rows)[i].id, 0) << "slot " << i;
    }
}

TEST(SlotTable, EmptyingKeepsTheBlocksButNotTheirRecords) {
    Rows rows(4 * kBlock);
    rows[2].name = QStringLiteral("Kept?");
    rows[3 * kBlock].id = 9;
    rows.Empty(4 * kBlock);
    // Two blocks were written, the first and the fourth, and both remain taken after their records
    // return to defaults.
    EXPECT_EQ(rows.TakenSlots(), 2 * kBlock);
    EXPECT_TRUE(std::as_const(rows)[2].name.isNull());
    EXPECT_EQ(std::as_const(rows)[3 * kBlock].id, 0);
}

TEST(SlotTable, StandardAlgorithmsWorkAcrossBlocks) {
    Rows rows(3 * kBlock);
    const size_t used = kBlock + kBlock / 2;  // spans two blocks
    for (size_t i = 0; i < used; ++i) {
        // Ids fall as i rises while the names repeat 0, 1, 2, so among equal names a stable sort
        // must keep the ids falling.
        rows[i].id = int(used - i);
        rows[i].name = QString::number(i % 3);
    }
    std::stable_sort(rows.begin(), rows.begin() + std::ptrdiff_t(used),
                     [](const Row& a, const Row& b) { return a.name < b.name; });
    for (size_t i = 1; i < used; ++i) {
        ASSERT_LE(rows[i - 1].name, rows[i].name);
        if (rows[i - 1].name == rows[i].name) {
            ASSERT_GT(rows[i - 1].id, rows[i].id) << "stable";
        }
    }
    // Taking one slot out, as the image table does.
    const int second = rows[2].id;
    // Moving down by one is allowed on overlapping ranges because the destination starts before
    // the source.
    std::move(rows.begin() + 2, rows.begin() + std::ptrdiff_t(used), rows.begin() + 1);
    EXPECT_EQ(rows[1].id, second);
}

TEST(SlotTable, ACopyIsItsOwnAndTheFirstSlotsAreARange) {
    Rows rows(2 * kBlock);
    rows[kBlock].id = 4;
    Rows copy = rows;
    copy[kBlock].id = 5;
    EXPECT_EQ(rows[kBlock].id, 4);
    EXPECT_EQ(copy.TakenSlots(), kBlock);

    for (size_t i = 0; i < 3; ++i) rows[i].id = int(i) + 10;
    int sum = 0;
    for (Row& row : rows.First(3)) sum += row.id;
    EXPECT_EQ(sum, 33);
    EXPECT_EQ(rows.First(3 * kBlock).size(), rows.size()) << "never past the table";
    EXPECT_TRUE(rows.First(0).empty());
}

}  // namespace
}  // namespace qm
