/*
 * Two tables fix what KeepChars and FormatThousands return. KeepChars drops each character its set
 * does not admit and leaves the others in their order and own case; the match ignores case, and an
 * empty set keeps nothing. FormatThousands puts commas between groups of three digits, counted
 * from the right, up to a limit.
 */
#include <gtest/gtest.h>

#include "core/text_utilities.h"

namespace qm {
namespace {

TEST(KeepCharsTest, Table)
{
    const QString lettersDigits = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
    // Only small letters are listed, yet the table expects the capital accented letters of its
    // name to stay, so ignoring case must work beyond a-z.
    const QString sortKeySet = QStringLiteral("abcdefghijklmnopqrstuvwxyz\u00e0\u00e8\u00ec\u00f2\u00f9\u00e1\u00e9\u00ed\u00f3\u00fa\u00fd"
                                              "\u00e2\u00ea\u00ee\u00f4\u00fb\u00e4\u00eb\u00ef\u00f6\u00fc\u00ff\u00e5\u00e6\u00e3\u00f1\u00f5\u00e7\u00f0\u00fe");
    const struct {
        QString text;
        QString set;
        QString kept;
    } cases[] = {
        {QStringLiteral("Year 6 - Blue!"), lettersDigits, QStringLiteral("Year6Blue")},
        {QStringLiteral("Year 6 - Blue!"), QString(), QString()},
        {QString(), lettersDigits, QString()},
        {QStringLiteral("\u00c9lodie O'Brien-Sm\u00cfth"), sortKeySet, QStringLiteral("\u00c9lodieOBrienSm\u00cfth")},
        {QStringLiteral("report_v2-final.txt"), QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789_-"), QStringLiteral("report_v2-finaltxt")},
        // a set written in capitals admits lower-case letters too
        {QStringLiteral("abcABC"), QStringLiteral("B"), QStringLiteral("bB")},
        // characters outside the BMP are whole characters, never halves
        {QStringLiteral("a\U0001F600b\U0001F601"), QStringLiteral("\U0001F600ab"), QStringLiteral("a\U0001F600b")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        EXPECT_EQ(KeepChars(c.text, c.set), c.kept);
    }
}

TEST(FormatThousandsTest, Table)
{
    // The sign is no digit: -100000 gives "-100,000" with no comma after the minus. With thirteen
    // digits the three commas are used up by 123, 890 and 567, which leaves 1234 in front.
    const struct {
        qint64 count;
        const char* text;
    } cases[] = {
        {0, "0"},
        {7, "7"},
        {999, "999"},
        {1000, "1,000"},
        {12345, "12,345"},
        {100000, "100,000"},
        {1234567, "1,234,567"},
        {12345678901, "12,345,678,901"},
        {999999999999, "999,999,999,999"},
        // at most three separators: from the thirteenth digit on, no grouping
        {1234567890123, "1234,567,890,123"},
        {-1000, "-1,000"},
        {-100000, "-100,000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(FormatThousands(c.count), QString::fromLatin1(c.text));
    }
}

}  // namespace
}  // namespace qm
