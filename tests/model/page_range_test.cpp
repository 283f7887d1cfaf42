// The teacher's page selection turned into the pages to produce.

#include <gtest/gtest.h>

#include <QStringList>

#include <limits>

#include "model/page_range.h"
#include "model/settings_state.h"

namespace qm {
namespace {

// The selection is read from the global workingValues, so it is reset on both sides of each test.
struct PageRangeTest : ::testing::Test {
    void SetUp() override { workingValues.reset(); }
    void TearDown() override { workingValues.reset(); }

    static QString Pages(const char* selection, qint64 lastPage) {
        // ParsePageRange takes only the last page as an argument; the selection has to be stored
        // here before the call.
        workingValues.printPageRange = QString::fromUtf8(selection);
        return ParsePageRange(lastPage);
    }
};

TEST_F(PageRangeTest, TheWorkedExamplesForASixPageReport) {
    // Pages count from 0, so a last page of 5 means six pages. "5--3" runs from 5 down to -3: it
    // lists 5 to 0, leaves out -1 and -3 as negative odd pages, and keeps -2. In "even,0-10,1" the
    // range stops at 5 and gives 0,2,4, while the single page 1 is taken in spite of the flag.
    const struct {
        const char* selection;
        const char* pages;
    } rows[] = {
        {"", "0,1,2,3,4,5,"},
        {"odd", "1,3,5,"},
        {"5-0", "5,4,3,2,1,0,"},
        {"0,blank,1-2", "0,-1,1,2,"},
        {"even,0-10,1", "0,2,4,1,"},
        {"8", ""},
        {"1-100", "1,2,3,4,5,"},
        {"5--3", "5,4,3,2,1,0,-2,"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.selection);
        EXPECT_EQ(Pages(row.selection, 5), QString::fromLatin1(row.pages));
    }
}

TEST_F(PageRangeTest, KeywordsFieldsAndRangesAtTheirEdges) {
    // Fields are handled from left to right, and a keyword changes the flags for the ranges after
    // it: "odd,1-4,all,1-2" gives 1,3 and then 1,2. Clipping differs by direction: "9-3" starts at
    // 5, but "7-9" has nothing at or below 5 and gives no pages.
    const struct {
        const char* why;
        const char* selection;
        const char* pages;
    } rows[] = {
        {"keywords in capitals", "ALL", "0,1,2,3,4,5,"},
        {"keywords in mixed case", "Odd", "1,3,5,"},
        {"even as the whole text", "EVEN", "0,2,4,"},
        {"a blank in capitals", "1,BLANK,2", "1,-1,2,"},
        {"a trailing comma is not the whole keyword", "odd,", ""},
        {"a one-page range runs down once", "3-3", "3,"},
        {"even pages only leave page 3 out", "even,3-3", ""},
        {"an ascending range above the last page", "7-9", ""},
        {"a descending range starts at the last page", "9-3", "5,4,3,"},
        {"a lone minus sign", "-", "-1,"},
        {"spare", "spare", "-1,"},
        {"minus one is a range from 0", "-1", "0,1,"},
        {"a field without digits is taken as typed", "abc", "abc,"},
        {"a single number keeps its typing", "05,2x", "05,2x,"},
        {"repeated fields repeat pages", "1,1", "1,1,"},
        {"empty fields are passed over", "0,,1,", "0,1,"},
        {"the flags hold for later ranges only", "odd,1-4,all,1-2", "1,3,1,2,"},
        {"single pages ignore the flags", "odd,2", "2,"},
        {"negative odd pages are left out", "even,2--5", "2,0,-2,-4,"},
        {"a number beyond 64 bits is above the last page", "99999999999999999999999", ""},
        {"an end beyond 64 bits still stops at the last page", "4-99999999999999999999999", "4,5,"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(Pages(row.selection, 5), QString::fromLatin1(row.pages));
    }
    // The same text gave nothing for a last page of 5. With the largest 64-bit value as last page
    // it is no longer above the limit, and it is kept with its typed digits.
    EXPECT_EQ(Pages("99999999999999999999999", std::numeric_limits<qint64>::max()), QStringLiteral("99999999999999999999999,"));
}

TEST_F(PageRangeTest, ASelectionLeavesTheStoredTextAlone) {
    // Keywords match in any case, but that must not be done by changing the stored selection to
    // small letters.
    workingValues.printPageRange = QStringLiteral("ODD,1-3");
    EXPECT_EQ(ParsePageRange(5), QStringLiteral("1,3,"));
    EXPECT_EQ(workingValues.printPageRange, QStringLiteral("ODD,1-3"));
}

// A range that runs far below page 0 or past any report stops at the cap;
// one that can take nothing more stops at once, whatever its far end.
TEST_F(PageRangeTest, RunawayRangesStopAtTheCap) {
    const QStringList down = Pages("5--99999999", 5).split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_EQ(down.size(), kMaxPageListEntries);
    EXPECT_EQ(down.mid(0, 8), QStringList({"5", "4", "3", "2", "1", "0", "-2", "-4"}));
    // The first six entries are 5 to 0, and from then on the n-th is -2n. With a cap of 10 there
    // would be four of these and the last would be -8.
    EXPECT_EQ(down.last(), QString::number(-2 * (kMaxPageListEntries - 6)));

    const QStringList saturated = Pages("0--99999999999999999999999", 5).split(QLatin1Char(','), Qt::SkipEmptyParts);
    EXPECT_EQ(saturated.size(), kMaxPageListEntries);

    const qint64 huge = std::numeric_limits<qint64>::max();
    // An empty selection means the whole report from page 0, so the last entry is one less than
    // the cap.
    const QStringList up = Pages("", huge).split(QLatin1Char(','), Qt::SkipEmptyParts);
    ASSERT_EQ(up.size(), kMaxPageListEntries);
    EXPECT_EQ(up.last(), QString::number(kMaxPageListEntries - 1));
    // Below page 1 no odd page can be listed, so the range must end there instead of counting down
    // to its far end.
    EXPECT_EQ(Pages("odd,5--99999999999999999999999", 5), QStringLiteral("5,3,1,"));
    // Each number has 19 digits and a comma, so 40 characters hold exactly the first two entries.
    // The start is the largest 64-bit value, so stepping must go down from it without overflowing.
    EXPECT_EQ(Pages("odd,9223372036854775807-0", huge).left(40),
              QStringLiteral("9223372036854775807,9223372036854775805,"));

    // Fields after a full list add nothing.
    const QStringList full = Pages("5--99999999,blank,1", 5).split(QLatin1Char(','), Qt::SkipEmptyParts);
    EXPECT_EQ(full.size(), kMaxPageListEntries);
    // The range ends on a negative page, so a last entry of "1" could only come from the field
    // after the full list.
    EXPECT_NE(full.last(), QStringLiteral("1"));
}

}  // namespace
}  // namespace qm
