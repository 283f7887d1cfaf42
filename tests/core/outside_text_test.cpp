// Line ends and control characters of outside text: every mix of CR LF, CR
// and LF, at the edges and in runs, as the readers of replies, scripts and
// AI replies take them.

#include "core/outside_text.h"

#include <gtest/gtest.h>

#include "core/json.h"
#include "core/reply_helpers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

TEST(OutsideText, EachLineEndEndsOneLine) {
    const struct {
        QString text;
        QStringList lines;
    } cases[] = {
        {u""_s, {u""_s}},
        {u"one"_s, {u"one"_s}},
        {u"a\r\nb"_s, {u"a"_s, u"b"_s}},
        {u"a\rb\nc"_s, {u"a"_s, u"b"_s, u"c"_s}},
        {u"a\n\rb"_s, {u"a"_s, u""_s, u"b"_s}},         // LF then a lone CR: two ends
        {u"a\r\r\nb"_s, {u"a"_s, u""_s, u"b"_s}},       // a lone CR then CR LF
        {u"a\r\n\r\n"_s, {u"a"_s, u""_s, u""_s}},       // a final end leaves an empty last line
        {u"\r\n"_s, {u""_s, u""_s}},
        {u"\r"_s, {u""_s, u""_s}},
        {u"x\u2028y\u0085z"_s, {u"x\u2028y\u0085z"_s}},  // only CR and LF end lines
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitOutsideLines(c.text), c.lines) << c.text.toStdString();
        EXPECT_EQ(NormaliseLineEnds(c.text, u"\n"), c.lines.join(u'\n')) << c.text.toStdString();
        EXPECT_EQ(NormaliseLineEnds(c.text, u"\r\n"), c.lines.join(u"\r\n"_s)) << c.text.toStdString();
    }
}

TEST(OutsideText, ControlCharactersAreLeftOutAndReported) {
    const struct {
        QString text;
        QString kept;
    } cases[] = {
        {u"Plain name"_s, u"Plain name"_s},
        {u"\tTabbed\r\n"_s, u"Tabbed"_s},
        {u"A\u0000B\u001FC\u007FD\u0080E\u009FF"_s, u"ABCDEF"_s},
        {u"\u00A0No-break \u00E9 \U0001F600 \u200B"_s, u"\u00A0No-break \u00E9 \U0001F600 \u200B"_s},
        {u"\u0001\u0002"_s, u""_s},
        // Bidirectional controls: the marks, embeddings, overrides and isolates.
        {u"\u202EAnn\u202C \u200ELee\u200F\u061C"_s, u"Ann Lee"_s},
        {u"\u202A\u202B\u202D\u2066\u2067\u2068\u2069x"_s, u"x"_s},
        {u"\u05D3\u05E0\u05D4 \u0639\u0644\u064A"_s, u"\u05D3\u05E0\u05D4 \u0639\u0644\u064A"_s},
    };
    for (const auto& c : cases) {
        bool changed = false;
        EXPECT_EQ(WithoutControlCharacters(c.text, &changed), c.kept);
        EXPECT_EQ(changed, c.kept != c.text);
        // Nothing changed leaves an earlier report alone.
        changed = true;
        WithoutControlCharacters(u"x"_s, &changed);
        EXPECT_TRUE(changed);
    }
    EXPECT_EQ(ChangedNamesText(0), QString());
    EXPECT_EQ(ChangedNamesText(1),
              u"\r\r1 [student]'s name held control characters (such as tabs or line breaks), which were left out."_s);
    EXPECT_TRUE(ChangedNamesText(3).startsWith(u"\r\r3 [students]' names held"_s));
}

// The message for a reply that is not JSON quotes the lines around the
// fault as the parser numbers them, whatever the reply's line ends.
TEST(OutsideText, AReplyThatIsNotJsonIsQuotedByItsLines) {
    for (const QString& end : {u"\r\n"_s, u"\r"_s, u"\n"_s}) {
        const QString reply = u"{"_s + end + u"\"a\": 1,"_s + end + u"\"b\": oops"_s + end + u"}"_s;
        JsonDocument document;
        JsonError error;
        ASSERT_FALSE(ParseJson(reply, document, error));
        ASSERT_EQ(error.line, 3) << end.size();
        const QString message = DescribeJsonError(error, reply);
        EXPECT_TRUE(message.contains(u"\r2:\"a\": 1,\r"_s)) << message.toStdString();
        EXPECT_TRUE(message.contains(u"\r3:\"b\": oops"_s)) << message.toStdString();
    }
}

}  // namespace
}  // namespace qm
