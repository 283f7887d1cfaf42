/*
 * Checks three helpers of the renderer: numbers written as Roman numerals, colours averaged to
 * grey, and vector fonts set on the text output when they differ from the one applied. The first
 * two run through plain tables. The font tests share a fixture that fills two entries of the
 * global size table and puts a recording output in place, then zeroes the table so that later
 * tests start without sizes.
 */
#include "render/render_utilities.h"

#include <gtest/gtest.h>

#include <QString>

#include "fixed_width_output.h"
#include "model/font_sizes_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

TEST(RomanNumerals, WriteEachDigitFromItsTable) {
    // Of the thousands just the last digit counts, and a 4 there writes nothing: 12003 gives MM
    // and III, 4021 gives XXI.
    const struct {
        int number;
        QString roman;
    } cases[] = {
        {1, u"I"_s},        {4, u"IV"_s},          {9, u"IX"_s},           {40, u"XL"_s},
        {90, u"XC"_s},      {400, u"CD"_s},        {1994, u"MCMXCIV"_s},   {3999, u"MMMCMXCIX"_s},
        {4021, u"XXI"_s},   {12003, u"MMIII"_s},   {0, QString()},         {-5, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(ToRomanNumerals(c.number), c.roman);
    }
}

TEST(GreyColourTest, AveragesTheThreeChannels) {
    const struct {
        quint32 colour, grey;
    } cases[] = {
        {0x0000FF, 0x555555},    // red 255: 85
        {0xFFFFFF, 0xFFFFFF},    {0x000000, 0x000000},
        {0x010203, 0x020202},    // 6 / 3
        {0x000001, 0x000000},    // 1 / 3 truncated
        {0xFF0000FF, 0x555555},  // bits above the colour dropped
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.colour);
        EXPECT_EQ(GreyColour(c.colour), c.grey);
    }
}

class VectorFonts : public ::testing::Test {
protected:
    void SetUp() override {
        fontSizeTable.fontSizes[17] = 48;
        fontSizeTable.fontSizes[18] = 40;
        out.emptySlots.insert(99);
    }
    void TearDown() override { fontSizeTable.fontSizes.assign(fontSizeTable.fontSizes.size(), 0); }
    // Declared before inPlace, which takes it, so it is built first and destroyed last.
    test::FixedWidthOutput out;
    ScopedTextOutput inPlace{out};
};

// The size is 1.333 times the table's plus a fiftieth of the scaler: 48 with 25 gives 64.484, 40
// with -50 gives 52.32.
TEST_F(VectorFonts, AreSetOnlyWhenSlotOrScalerChange) {
    AppliedFont applied;
    ApplyVectorFont(applied, 17, 25);
    ApplyVectorFont(applied, 17, 25);
    ApplyVectorFont(applied, 18, 25);
    ApplyVectorFont(applied, 18, -50);
    ASSERT_EQ(out.selected.size(), 3u);
    EXPECT_EQ(out.selected[0].first, 17);
    EXPECT_DOUBLE_EQ(out.selected[0].second, 1.333 * 48 + 0.5);
    EXPECT_DOUBLE_EQ(out.selected[1].second, 1.333 * 40 + 0.5);
    EXPECT_DOUBLE_EQ(out.selected[2].second, 1.333 * 40 - 1);
}

TEST_F(VectorFonts, AnEmptySlotCountsAsApplied) {
    AppliedFont applied;
    ApplyVectorFont(applied, 17, 0);
    // Slot 99 is empty, so the output selects nothing, yet applied moves on to it.
    ApplyVectorFont(applied, 99, 0);
    EXPECT_EQ(applied.slot, 99);
    EXPECT_EQ(out.slot, 17);  // the font in use stays
    ApplyVectorFont(applied, 99, 0);
    EXPECT_EQ(ApplyVectorFont(17, 0, 17, 0), 17);
    EXPECT_EQ(out.selected.size(), 1u);
}

}  // namespace
}  // namespace qm
