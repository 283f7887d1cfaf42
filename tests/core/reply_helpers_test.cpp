/*
 * Checks the helpers that turn server replies into text: the description of a JSON error with the
 * lines around it, the text of JSON values, and the decoding of stored fields. Some errors come
 * from ParseJson itself; others are built by hand with ErrorAt, so that line and position can be
 * chosen freely.
 */
#include <gtest/gtest.h>

#include "core/json.h"
#include "core/reply_helpers.h"

namespace qm {
namespace {

// Lets a test point at any line, even in a reply whose real fault lies elsewhere, because
// DescribeJsonError goes by the line number it is given and does not parse again.
JsonError ErrorAt(int line, int position)
{
    JsonError error;
    error.message = QStringLiteral("Bad token");
    error.line = line;
    error.position = position;
    return error;
}

TEST(DescribeJsonErrorTest, OneLineReplyFromTheParser)
{
    const QString reply = QStringLiteral("{\"status\":\"ok\",}");
    JsonDocument value;
    JsonError error;
    ASSERT_FALSE(ParseJson(reply, value, error));
    ASSERT_EQ(error.line, 1);
    EXPECT_EQ(DescribeJsonError(error, reply),
              error.message + QStringLiteral(" at line 1, position ") + QString::number(error.position)
                  + QStringLiteral(".\r\r1:{\"status\":\"ok\",}\r2:"));
}

TEST(DescribeJsonErrorTest, LinesAroundTheError)
{
    // The error line is cut by its length with the number: "2:" and 58 characters make 60 and stay
    // whole, while 59 make 61 and are cut to 60 with dots added. The lines beside it are cut at 60
    // characters of their own text, without dots.
    const QString x58(58, QLatin1Char('x'));
    const QString x59(59, QLatin1Char('x'));
    const QString y70(70, QLatin1Char('y'));
    const struct {
        const char* name;
        QString reply;
        int line;
        QString shown;  // after the headline and its two CRs
    } cases[] = {
        {"middle line", QStringLiteral("{\ra\rb\rc\r}"), 3, QStringLiteral("2:a\r3:b\r4:c")},
        {"LF and CR LF end lines too", QStringLiteral("{\na\r\nb\nc\r}"), 3, QStringLiteral("2:a\r3:b\r4:c")},
        {"last line has no next", QStringLiteral("{\r}"), 2, QStringLiteral("1:{\r2:}\r3:")},
        {"a piece of exactly 60 is whole", QStringLiteral("{\r") + x58, 2, QStringLiteral("1:{\r2:") + x58 + QStringLiteral("\r3:")},
        {"a piece of 61 is cut", QStringLiteral("{\r") + x59, 2,
         QStringLiteral("1:{\r2:") + x58 + QStringLiteral("...\r3:")},
        {"neighbours cut at 60 of their own text", y70 + QStringLiteral("\r!\r") + y70, 2,
         QStringLiteral("1:") + y70.left(60) + QStringLiteral("\r2:!\r3:") + y70.left(60)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescribeJsonError(ErrorAt(c.line, 4), c.reply),
                  QStringLiteral("Bad token at line ") + QString::number(c.line) + QStringLiteral(", position 4.\r\r") + c.shown);
    }
}

TEST(DescribeJsonErrorTest, SecretsAreMasked)
{
    const QString reply = QStringLiteral(
        "{\r"
        "\"openaikey\":\"sk-VERYSECRET123\",\r"
        "\"Password\" : \"hunter2\" \"oops\",\r"
        "\"newpassword\":\"unterminated-secret\r"
        "}");
    const QString shown = DescribeJsonError(ErrorAt(3, 20), reply);
    EXPECT_FALSE(shown.contains(QStringLiteral("VERYSECRET")));
    EXPECT_FALSE(shown.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(shown.contains(QStringLiteral("unterminated-secret")));
    EXPECT_TRUE(shown.contains(QStringLiteral("2:\"openaikey\":\"***\",\r")));
    EXPECT_TRUE(shown.contains(QStringLiteral("3:\"Password\" : \"***\" \"oops\",\r")));
    // With no closing quote the mask runs to the end of the line, and a quote is put after it.
    EXPECT_TRUE(shown.contains(QStringLiteral("4:\"newpassword\":\"***\"")));
}

// Numbers lose trailing zeros and exponents, and keep ten digits after the point at most here. The
// twenty-digit integer comes back digit for digit, which it could not do by way of a double.
// Arrays and objects give only the name of their kind, without their content.
TEST(JsonValueTextTest, ByType)
{
    const struct {
        const char* json;
        const char* text;
    } cases[] = {
        {"42", "42"},
        {"2.50", "2.5"},
        {"-0.125", "-0.125"},
        {"1e3", "1000"},
        {"2.0", "2"},
        {"0.12345678912", "0.1234567891"},
        {"-0", "0"},
        {"12345678901234567890", "12345678901234567890"},
        {"true", "1"},
        {"false", "0"},
        {"null", ""},
        {"\"text\"", "text"},
        {"[1,2]", "array"},
        {"{\"a\":{}}", "object"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        JsonDocument value;
        JsonError error;
        ASSERT_TRUE(ParseJson(QByteArray(c.json), value, error)) << error.message.toStdString();
        EXPECT_EQ(JsonValueText(value), QString::fromLatin1(c.text));
    }
}

// Members with the same name are both kept, in their order, so the second id does not replace the
// first.
TEST(JsonValueTextTest, MemberText)
{
    JsonDocument value;
    JsonError error;
    ASSERT_TRUE(ParseJson(QByteArray("{\"id\":7,\"id\":\"x\"}"), value, error));
    ASSERT_EQ(value.Members().size(), 2u);
    EXPECT_EQ(GetJsonMemberText(value.Members()[0]), QStringLiteral("7"));
    EXPECT_EQ(GetJsonMemberText(value.Members()[1]), QStringLiteral("x"));
}

// "null", "~" and plain blanks all stand for an empty field. The last value is Base64 without its
// closing "=" sign, and it must decode all the same.
TEST(DecodeStoredFieldTest, PlainForms)
{
    EXPECT_EQ(DecodeStoredField(QStringLiteral("null")), QString());
    EXPECT_EQ(DecodeStoredField(QStringLiteral("~")), QString());
    EXPECT_EQ(DecodeStoredField(QStringLiteral("  ")), QString());
    EXPECT_EQ(DecodeStoredField(QStringLiteral("SGVsbG8")), QStringLiteral("Hello"));
}

}  // namespace
}  // namespace qm
