/*
 * Checks how a grid is read from text: a comma-separated settings line, a body split by line
 * breaks and tabs, and the prefixes at the front of a cell. ReadGridSettings and IsHeaderCell are
 * tested with plain tables and no pupil. SplitGridCells and ReadGridCell also merge field tags, so
 * their tests use GridCellTest, which first opens a pupil.
 */
#include "text/grid_definition.h"

#include "core/server_text.h"
#include "model/school_records.h"
#include "text/field_merge.h"
#include "text_engine_fixture.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// After the settings text, the members follow the order of the ten settings fields. The table rows
// fill them by position, so a new field must go in at the same place in both.
struct SettingsCase {
    const char* settings;
    int type, columns, rows, outerGap, innerGap, lineWidth;
    quint32 lineColour, headerColour, cellColour;
    int imageScale;
};

// Numbers out of range are clamped: 45 columns become 30, and 0 or -2 rows become 1. Trailing
// letters are tolerated in the columns, so 3y counts as 3. A missing line width gives 3, but one
// that cannot be read gives 0.
TEST(GridSettingsTest, ReadsFieldsWithDefaultsAndLimits)
{
    // Header and cell colour when their fields are missing; the line colour is then 0. A field
    // that is present but unreadable, like zz, gives 0 instead.
    const quint32 grey = 0xEEEEEE, white = 0xFFFFFF;
    const SettingsCase cases[] = {
        {"1,3,2", 1, 3, 2, 0, 0, 3, 0, grey, white, 0},
        {"", 0, 1, 1, 0, 0, 3, 0, grey, white, 0},
        {"0,0,0", 0, 1, 1, 0, 0, 3, 0, grey, white, 0},
        {"0,45,45", 0, 30, 30, 0, 0, 3, 0, grey, white, 0},
        {"0, 2 , 4 ", 0, 2, 4, 0, 0, 3, 0, grey, white, 0},
        {"x,3y,-2", 0, 3, 1, 0, 0, 3, 0, grey, white, 0},
        {"2,1,1, 10 , 5 ,0", 2, 1, 1, 10, 5, 0, 0, grey, white, 0},
        // Fields 6 to 10 are read as they stand: a leading blank is no number.
        {"0,1,1,0,0, 4", 0, 1, 1, 0, 0, 0, 0, grey, white, 0},
        {"0,1,1,0,0,2,0000ff,ABCDEF,zz,1", 0, 1, 1, 0, 0, 2, 0x0000FF, 0xABCDEF, 0, 1},
        {"4,1,1,10", 4, 1, 1, 10, 0, 3, 0, grey, white, 0},
        // Runaway gaps cannot overflow into negative heights.
        {"0,1,1,99999999999,99999999999,99999999999", 0, 1, 1, 30000, 30000, 30000, 0, grey, white, 0},
    };
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.settings);
        const GridSettings grid = ReadGridSettings(QString::fromUtf8(c.settings));
        EXPECT_EQ(grid.type, c.type);
        EXPECT_EQ(grid.columns, c.columns);
        EXPECT_EQ(grid.rows, c.rows);
        EXPECT_EQ(grid.outerGap, c.outerGap);
        EXPECT_EQ(grid.innerGap, c.innerGap);
        EXPECT_EQ(grid.lineWidth, c.lineWidth);
        EXPECT_EQ(grid.lineColour, c.lineColour);
        EXPECT_EQ(grid.headerColour, c.headerColour);
        EXPECT_EQ(grid.cellColour, c.cellColour);
        EXPECT_EQ(grid.imageScale, c.imageScale);
    }
}

// Type 1 marks the cells whose first argument is 1, type 2 those whose second is 1, and type 3
// both sets, which leaves (2,2) plain.
TEST(GridSettingsTest, HeaderCellsFollowTheType)
{
    // Cells probed: (1,1), (1,2), (2,1), (2,2).
    const struct {
        int type;
        bool h11, h12, h21, h22;
    } cases[] = {
        {0, false, false, false, false}, {1, true, true, false, false}, {2, true, false, true, false},
        {3, true, true, true, false},    {4, false, false, false, false}, {7, true, true, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        GridSettings grid;
        grid.type = c.type;
        EXPECT_EQ(grid.IsHeaderCell(1, 1), c.h11);
        EXPECT_EQ(grid.IsHeaderCell(1, 2), c.h12);
        EXPECT_EQ(grid.IsHeaderCell(2, 1), c.h21);
        EXPECT_EQ(grid.IsHeaderCell(2, 2), c.h22);
    }
}

class GridCellTest : public test::TextEngineTest {
protected:
    void SetUp() override
    {
        test::TextEngineTest::SetUp();
        StudentRecord pupil;
        pupil.id = 12;
        pupil.forename = QStringLiteral("Maisie");
        pupil.surname = QStringLiteral("Holt");
        SetOpenPupilValues(pupil, test::LocalNoon(2024, 3, 4));
    }
};

TEST_F(GridCellTest, SplitsRowsAndCellsPaddingAndDropping)
{
    // Two rows of three cells are asked for. The x is a fourth cell and is dropped. A lone
    // carriage return ends a row too, so "lost" falls into a third row and is dropped.
    const auto cells = SplitGridCells(QStringLiteral("a\tb\tc\tx\r\nd\rlost"), 2, 3);
    // Must be fatal, because the next lines index both rows.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0], QStringList({"a", "b", "c"}));
    EXPECT_EQ(cells[1], QStringList({"d", "", ""}));
    EXPECT_EQ(SplitGridCells(QStringLiteral("[forename]"), 1, 1)[0].at(0), QStringLiteral("Maisie"));
}

// The flags are kept apart from their values because 0 is a valid width and also the value of a
// black background.
struct CellCase {
    QString raw;
    QString text;
    bool hasWidth;
    int width, minHeight;
    GridAlign align;
    bool hasBackground;
    quint32 background;
    int symbol;
    bool hidden;
};

// Prefixes come off one after another and the rest is the text: the row starting #40# yields width
// 40, right alignment and a background before the text |a|b|. A malformed prefix stays in the
// text. From a slash-separated list only the entry marked "=" is used; with none marked the text
// is empty.
TEST_F(GridCellTest, ReadsThePrefixChain)
{
    const GridAlign mid = GridAlign::Centre;
    const CellCase cases[] = {
        {"#100#", "", true, 100, 0, mid, false, 0, 0, false},
        {"#0#", "", true, 0, 0, mid, false, 0, 0, false},
        {"#,60#text", "text", false, 0, 60, mid, false, 0, 0, false},
        {"#550,20#Subject", "Subject", true, 550, 20, mid, false, 0, 0, false},
        {"#,99999999999#", "", false, 0, 30000, mid, false, 0, 0, false},
        {"#no end", "#no end", false, 0, 0, mid, false, 0, 0, false},
        {"^f00Red", "Red", false, 0, 0, mid, true, 0x0F0FFF, 0, false},
        {"^000x", "x", false, 0, 0, mid, true, 0x000000, 0, false},
        {"^xyzA", "^xyzA", false, 0, 0, mid, false, 0, 0, false},
        {"!0", "", false, 0, 0, mid, false, 0, 0, true},
        {"!14", "", false, 0, 0, mid, false, 0, 0, true},
        {"^f00!14", "", false, 0, 0, mid, true, 0x0F0FFF, 0, true},
        {"! 3", "", false, 0, 0, mid, false, 0, 3, false},
        {"!1/!2/=!3/!4/!5", "", false, 0, 0, mid, false, 0, 3, false},
        {"a/b/c", "", false, 0, 0, mid, false, 0, 0, false},
        {"=b", "b", false, 0, 0, mid, false, 0, 0, false},
        {"~b", "", false, 0, 0, mid, false, 0, 0, false},
        {"b", "b", false, 0, 0, mid, false, 0, 0, false},
        {"Excellent/Above/=Average/Below/Poor", "Average", false, 0, 0, mid, false, 0, 0, false},
        {"<x", "x", false, 0, 0, GridAlign::Left, false, 0, 0, false},
        {">x", "x", false, 0, 0, GridAlign::Right, false, 0, 0, false},
        {"#40#>^0f0|a|b|", "|a|b|", true, 40, 0, GridAlign::Right, true, 0x0FFF0F, 0, false},
        {"$" + EncodeServerText(QStringLiteral("[forename]'s target")), "Maisie's target", false, 0, 0, mid, false,
         0, 0, false},
    };
    for (const CellCase& c : cases) {
        SCOPED_TRACE(c.raw.toStdString());
        const GridCell cell = ReadGridCell(c.raw);
        EXPECT_EQ(cell.text, c.text);
        EXPECT_EQ(cell.hasWidth, c.hasWidth);
        EXPECT_EQ(cell.width, c.width);
        EXPECT_EQ(cell.minHeight, c.minHeight);
        EXPECT_EQ(cell.align, c.align);
        EXPECT_EQ(cell.hasBackground, c.hasBackground);
        // The first of the three digits lands in the lowest byte: f00 gives 0x0F0FFF, where f
        // becomes FF and 0 becomes 0F, yet 000 gives plain 0.
        EXPECT_EQ(cell.background, c.background);
        EXPECT_EQ(cell.symbol, c.symbol);
        EXPECT_EQ(cell.hidden, c.hidden);
    }
}

}  // namespace
}  // namespace qm
