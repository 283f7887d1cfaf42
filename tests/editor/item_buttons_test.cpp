// The margin buttons' boxes: one size on screen at every zoom, inside the page
// and the item, two abreast at most, shrunk only for an item lower than two
// buttons, and a point
// finds the button whose box holds it.

#include "render/item_buttons.h"

#include <gtest/gtest.h>

#include <QString>

#include <set>
#include <string>
#include <vector>

#include "model/page_items.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "render/page_fixture.h"

namespace qm {
namespace {

// Checks where the buttons beside a page item lie and which one a point hits, by calling
// ItemButtonBoxes and ItemButtonAt on items built in memory. An item carries its type, height and
// zoom, while the edition, the right margin and the assessment setting reach the code through the
// globals programIdentity and schoolDetails, so they must be set before boxes are asked for. Boxes
// come back in page units, and a width times the zoom gives screen pixels. The tables hold the
// expected results for a page 2100 units wide.
constexpr int kPage = 2100;

// Starts each test with the edition flag at 1, the value for which the AI button is expected first
// in the column; the row with flag 0 expects the list without it.
class ItemButtons : public test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // The flag is a global that the size test overwrites row by row, so the value found here
        // is kept for TearDown to put back.
        edition_ = programIdentity.mainEditionFlag;
        programIdentity.mainEditionFlag = 1;
    }
    void TearDown() override {
        programIdentity.mainEditionFlag = edition_;
        PageTest::TearDown();
    }
    // Zoom is screen pixels for one page unit: a height of 400 at zoom 0.25 is 100 px on screen.
    static PageItem Item(qint32 type, qint32 height, double zoom) {
        PageItem item;
        item.type = type;
        item.height = height;
        item.zoom = zoom;
        return item;
    }

private:
    int edition_ = 0;
};

// Joins the names in the order of the boxes, so comparing the string checks which buttons there
// are and their order at once. A space follows each name, the last too, and no boxes give an empty
// string.
std::string Names(const std::vector<ItemButtonBox>& boxes) {
    std::string names;
    for (const ItemButtonBox& box : boxes) {
        switch (box.button) {
        case ItemButton::Ai: names += "ai "; break;
        case ItemButton::Copy: names += "copy "; break;
        case ItemButton::Larger: names += "larger "; break;
        case ItemButton::Smaller: names += "smaller "; break;
        case ItemButton::None: names += "none "; break;
        }
    }
    return names;
}

// Four 18 px buttons with 2 px gaps need 78 px in one column, so a 44 px item gets two abreast.
// The shrunk sides fit 18 * (height in px - 2) / 38, where 38 is two buttons and a gap: 18 * (20 -
// 2) / 38 = 8.53.
TEST_F(ItemButtons, KeepTheirSizeOnScreenInsideThePageAndTheItem) {
    const struct {
        const char* what;
        qint32 type;
        int edition;
        double zoom;
        qint32 height, rightMargin;
        double side;  // on screen, pixels
        int columns;
        bool withinMargin;
        const char* names;
    } cases[] = {
        {"fitted to a wide window", kReportTextSection, 1, 825.0 / kPage, 300, 100, 18, 1, true,
         "ai copy larger smaller "},
        {"fitted to a narrow window", kReportTextSection, 1, 0.25, 400, 100, 18, 1, true, "ai copy larger smaller "},
        {"one pixel a unit", kReportTextSection, 1, 1.0, 300, 100, 18, 1, true, "ai copy larger smaller "},
        {"twice the size", kReportTextSection, 1, 2.0, 300, 100, 18, 1, true, "ai copy larger smaller "},
        {"the second edition", kReportTextSection, 0, 0.25, 400, 100, 18, 1, true, "copy larger smaller "},
        {"a grid", kGridSection, 1, 0.25, 200, 100, 18, 1, true, "copy "},
        // Too low for two rows of full size: two abreast, shrunk to its height.
        {"a low item", kReportTextSection, 1, 1.0, 20, 100, 8.53, 2, true, "ai copy larger smaller "},
        // 42 px high: two rows of two, reaching over the text beside a 25 px margin.
        {"a one-line item beside a narrow margin", kReportTextSection, 1, 0.25, 176, 100, 18, 2, false,
         "ai copy larger smaller "},
        {"a low item at the fitted zoom", kReportTextSection, 1, 825.0 / kPage, 60, 100, 10.22, 2, true,
         "ai copy larger smaller "},
        // 13 px of room: two rows as high as that.
        {"an item lower than a button", kReportTextSection, 1, 0.25, 60, 100, 6.16, 2, true,
         "ai copy larger smaller "},
        {"a narrow margin keeps their size", kReportTextSection, 1, 0.25, 400, 40, 18, 1, false,
         "ai copy larger smaller "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        programIdentity.mainEditionFlag = c.edition;
        schoolDetails.right = c.rightMargin;
        const PageItem item = Item(c.type, c.height, c.zoom);
        const std::vector<ItemButtonBox> boxes = ItemButtonBoxes(item, kPage);
        EXPECT_EQ(Names(boxes), c.names);
        // Boxes of one column must share exactly the same x, as the set compares doubles without a
        // tolerance; its size is then the number of columns.
        std::set<double> columns;
        for (const ItemButtonBox& box : boxes) {
            EXPECT_NEAR(box.width * c.zoom, c.side, 0.05);
            EXPECT_EQ(box.width, box.height);
            // Clear of the page's outline, 2 units wide along its edge.
            EXPECT_LE(box.x + box.width, kPage - 2);
            EXPECT_GE(box.y, 0);
            EXPECT_LE(box.y + box.height, c.height);
            columns.insert(box.x);
        }
        EXPECT_EQ(int(columns.size()), c.columns);
        ASSERT_FALSE(columns.empty());
        // The set is sorted, so its first entry is the leftmost edge; if that lies in the margin,
        // the other columns do too.
        EXPECT_EQ(*columns.begin() >= kPage - c.rightMargin, c.withinMargin) << "all in the right margin";
        for (size_t i = 0; i < boxes.size(); ++i)
            for (size_t j = i + 1; j < boxes.size(); ++j) {
                const ItemButtonBox& a = boxes[i];
                const ItemButtonBox& b = boxes[j];
                // The comparisons are strict, so two boxes that merely touch count as overlapping.
                const bool apart = a.x + a.width < b.x || b.x + b.width < a.x || a.y + a.height < b.y ||
                                   b.y + b.height < a.y;
                EXPECT_TRUE(apart) << i << " and " << j << " overlap";
            }
    }
}

TEST_F(ItemButtons, ShownOnlyBesideTextsAndGridsWithoutAssessments) {
    const struct {
        const char* what;
        qint32 type;
        qint32 assessment;
        qint32 inserted;
        bool shown;
    } cases[] = {
        {"a report text", kReportTextSection, 0, 0, true},
        {"a grid", kGridSection, 0, 0, true},
        {"a school that records assessments", kReportTextSection, 1, 0, false},
        {"a grid of such a school", kGridSection, 2, 0, false},
        {"a text inserted at a page break", kReportTextSection, 0, 1, false},
        {"a title", kTitleSection, 0, 0, false},
        {"a sub-heading", kSubHeadingSection, 0, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        schoolDetails.assessment = c.assessment;
        // 300 units at zoom 0.5 are 150 px, room for the whole column, so a missing box comes from
        // the type or the setting and not from lack of height.
        PageItem item = Item(c.type, 300, 0.5);
        item.paginationAdded = c.inserted;
        EXPECT_EQ(!ItemButtonBoxes(item, kPage).empty(), c.shown);
    }
}

// One pixel a unit, a column of 18-unit squares 2 apart, 3 from the edge:
// x 2079..2097; in a 300 high item the AI button spans y 111..129.
TEST_F(ItemButtons, APointFindsTheButtonWhoseBoxHoldsIt) {
    // The column is 4 * 18 + 3 * 2 = 78 units high and centred, so it starts at (300 - 78) / 2 =
    // 111 and the next button begins 20 lower, at 131. Edges belong to the box, while y 130 falls
    // in the gap and finds nothing.
    const PageItem item = Item(kReportTextSection, 300, 1.0);
    const struct {
        double x, y;
        ItemButton found;
    } cases[] = {
        {2088, 120, ItemButton::Ai},          {2079, 111, ItemButton::Ai},
        {2097, 129, ItemButton::Ai},          {2078.9, 120, ItemButton::None},
        {2097.1, 120, ItemButton::None},      {2088, 110.9, ItemButton::None},
        {2088, 130, ItemButton::None},        {2088, 131, ItemButton::Copy},
        {2088, 160, ItemButton::Larger},      {2088, 180, ItemButton::Smaller},
        {2088, 189.5, ItemButton::None},      {1000, 150, ItemButton::None},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ItemButtonAt(item, kPage, c.x, c.y), c.found) << c.x << "," << c.y;
}

}  // namespace
}  // namespace qm
