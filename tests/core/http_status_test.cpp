/*
 * Checks how an HTTP error string becomes text for the user. HttpStatusBody turns a known error
 * code into a sentence and gives other input back as received. HttpStatusMessage puts a headline
 * before that body, and DescribeHttpStatus shows the result as a warning, which a recording sink
 * captures for the test to inspect.
 */
#include <gtest/gtest.h>

#include <QSet>

#include "core/http_status.h"
#include "core/sinks.h"
#include "support/recording_sinks.h"

namespace qm {
namespace {

// The client and server error codes of the HTTP status code registry; the
// others of 400-599 are unassigned.
bool RegisteredErrorCode(int code)
{
    // Gaps matter as much as the ranges: 419, 420, 427, 430 and 509 are left out, so the first
    // test expects their bare number back.
    return (code >= 400 && code <= 418) || (code >= 421 && code <= 426) || code == 428 || code == 429
        || code == 431 || code == 451 || (code >= 500 && code <= 508) || code == 510 || code == 511;
}

TEST(HttpStatusTest, RegisteredErrorCodesAreExplainedInTheirOwnWords)
{
    QSet<QString> seen;
    for (int code = 400; code <= 599; ++code) {
        SCOPED_TRACE(code);
        const QString error = QString::number(code);
        const QString body = HttpStatusBody(error);
        if (!RegisteredErrorCode(code)) {
            EXPECT_EQ(body, error);
            continue;
        }
        // The length check rules out a bare number or a terse phrase. As an ASSERT it ends the
        // whole test at the first code without a sentence.
        ASSERT_GT(body.size(), 20);
        EXPECT_FALSE(body.contains(error)) << "a sentence, not the number";
        EXPECT_TRUE(body.endsWith(QLatin1Char('.')) || body.endsWith(QLatin1Char('!')) || body.endsWith(QLatin1Char('?')));
        // Unregistered codes have already left through the continue, so only sentences are
        // compared for duplicates.
        EXPECT_FALSE(seen.contains(body)) << "two codes share a text";
        seen.insert(body);
    }
}

TEST(HttpStatusTest, TextsTheTeacherMostOftenSees)
{
    // The comparison is exact, double spaces included, as in "resource.  You" and "server  is".
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {401, "You must authenticate yourself to get the requested response. eg: Incorrect password or secret key."},
        {404, "The server cannot find the requested resource.  You may be out of date?"},
        {408, "Connection took too long, server timed out!"},
        {503, "The server is not ready to handle the request. Common causes are the server  is down for maintenance or is overloaded."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(HttpStatusBody(QString::number(c.code)), QString::fromLatin1(c.text));
    }
}

TEST(HttpStatusTest, ErrorTextsAreParsedForTheirCode)
{
    const QString notFound = QStringLiteral("The server cannot find the requested resource.  You may be out of date?");
    // White space may stand before and between the digits, so "4 0 4" still reads as 404. The
    // digits count as one whole number: "4040" is not 404 with a digit to spare, and the 14-digit
    // value must neither wrap nor match on its last three digits.
    const struct {
        QString error;
        QString body;
    } cases[] = {
        {QStringLiteral("404\r\nNot Found"), notFound},
        {QStringLiteral(" 404"), notFound},
        {QStringLiteral("\t4 0 4 Not Found"), notFound},
        {QStringLiteral("418"), QStringLiteral("The server refuses the attempt to brew coffee with a teapot!")},
        // Unknown codes and transport sentences are shown as received.
        {QStringLiteral("509 Bandwidth Limit Exceeded"), QStringLiteral("509 Bandwidth Limit Exceeded")},
        {QStringLiteral("200"), QStringLiteral("200")},
        {QStringLiteral("419\r\n"), QStringLiteral("419\r\n")},
        {QStringLiteral("4040"), QStringLiteral("4040")},
        {QStringLiteral("99999999999404"), QStringLiteral("99999999999404")},
        {QStringLiteral("Request failed."), QStringLiteral("Request failed.")},
        {QString(), QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error.toStdString());
        EXPECT_EQ(HttpStatusBody(c.error), c.body);
    }
    // Text without a code gives 0, which no HTTP status uses.
    EXPECT_EQ(HttpStatusCode(QStringLiteral("Request aborted.")), 0);
}

TEST(HttpStatusTest, MessageIsShownAsAWarningUnderItsHeadline)
{
    const struct {
        const char* error;
        QString body;
    } cases[] = {
        {"Request aborted.", QStringLiteral("Request aborted.")},
        {"402", QStringLiteral("There is an error due to a payment request.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        const QString expected = QStringLiteral("Network system message:\x1b") + c.body;
        EXPECT_EQ(HttpStatusMessage(QString::fromLatin1(c.error)), expected);

        // The recorder must exist before the call it captures. Made afresh for each case, it
        // starts empty, so exactly one message is expected. It is given kAnswerYes while the call
        // must return kAnswerOk, which keeps the two apart.
        test::RecordingSinks recorded(kAnswerYes);
        EXPECT_EQ(DescribeHttpStatus(QString::fromLatin1(c.error)), kAnswerOk);
        ASSERT_EQ(recorded.messages.size(), 1);
        EXPECT_EQ(recorded.messages[0].kind, test::Recorded::Shown);
        EXPECT_EQ(recorded.messages[0].notice.style, kMessageWarning);
        EXPECT_EQ(recorded.messages[0].notice.text, expected);
    }
}

}  // namespace
}  // namespace qm
