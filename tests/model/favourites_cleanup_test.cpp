// Tidying the favourites before they are sent: a heading holding only the
// default sub-headings goes, wherever it stands and in whatever letter case.

#include "model/favourites_cleanup.h"

#include <gtest/gtest.h>

namespace qm {
namespace {

// Rows use "|" for CR and "~" for the six default sub-heading lines.
QString Expand(const char* text) {
    QString out = QString::fromLatin1(text);
    out.replace(QLatin1Char('~'), QStringLiteral("L\tGeneral|L\tExcellent|L\tGood|L\tSatisfactory|L\tParagraphs|L\tTargets|"));
    out.replace(QLatin1Char('|'), QLatin1Char('\r'));
    return out;
}

TEST(FavouritesCleanup, HeadingsWithOnlyTheDefaultBlockGo) {
    const QString block = Expand("~");
    const struct {
        const char* what;
        const char* before;
        const char* after;
    } cases[] = {
        {"the first heading", "T\tEmpty|~T\tMaths|L\tGood work|", "T\tMaths|L\tGood work|"},
        {"one further down keeps the CR before it", "T\tMaths|L\tGood work|T\tEmpty|~T\tArt|L\tColour|",
         "T\tMaths|L\tGood work|T\tArt|L\tColour|"},
        {"two in a row", "T\tA|~T\tB|~T\tMaths|L\tx|", "T\tMaths|L\tx|"},
        {"the last heading", "T\tMaths|L\tGood work|T\tEmpty|~", "T\tMaths|L\tGood work|"},
        {"another letter case", "T\tMaths|L\tx|t\tEmpty|l\tgeneral|l\texcellent|l\tgood|l\tsatisfactory|"
                                "l\tparagraphs|l\ttargets|t\tArt|L\ty|",
         "T\tMaths|L\tx|t\tArt|L\ty|"},
        {"a heading with its own line stays", "T\tMaths|~L\tMine|T\tArt|L\ty|", "T\tMaths|~L\tMine|T\tArt|L\ty|"},
        {"nothing to tidy", "T\tMaths|L\tGood work|", "T\tMaths|L\tGood work|"},
        {"only the block, no heading", "~", "~"},
        {"empty", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RemoveEmptyFavouriteHeadings(Expand(c.before), block), Expand(c.after));
    }
}

}  // namespace
}  // namespace qm
