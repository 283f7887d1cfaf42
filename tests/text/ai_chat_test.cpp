// Reading the AI service's replies where the wire ladder (tests/sync) does not
// reach: members of the wrong kind, duplicates, counts written as text, and
// where a parse fault is placed in a reply of several lines.

#include <gtest/gtest.h>

#include "text/ai_chat_text.h"

namespace qm {
namespace {

using Kind = AiChatReading::Kind;

// Expected when the content was read but a count is not a number. The loop compares whole texts,
// so the two spaces after "ok." matter.
const char* const kCostUnknown = "Action completed ok.  Cost unknown due to JSON usage not normal.";

// Each row is one reply and the whole reading expected of it. The rows also fix which fault is
// reported first: an "error" member, even a null one, outranks the choices. Kind::Error does not
// mean there is no content: with "usage":[1,2,3] the reading is an error, yet its content is still
// "a". A top level that is not an object gives Kind::Nothing with an empty text.
TEST(AiChatReply, MembersOfTheWrongKindAndTheirTexts) {
    const struct {
        const char* what;
        const char* reply;
        Kind kind;
        const char* text;
        const char* content;  // nullptr: no content
    } cases[] = {
        {"top level an array", "[1,2]", Kind::Nothing, "", nullptr},
        {"top level a string", "\"hello\"", Kind::Nothing, "", nullptr},
        {"error null", R"({"error":null,"choices":[]})", Kind::Error, "JSON error structure not normal.", nullptr},
        {"error message a number", R"({"error":{"message":5}})", Kind::Error,
         "JSON error message not present or is not a string!", nullptr},
        {"error wins over a good choice",
         R"({"choices":[{"message":{"content":"x"}}],"error":{"message":"Rate limit reached."}})", Kind::Error,
         "Rate limit reached.", nullptr},
        {"choices an object", R"({"choices":{"0":{}}})", Kind::Error, "JSON choices not present or not normal.",
         nullptr},
        {"message a string", R"({"choices":[{"message":"hi"}]})", Kind::Error,
         "JSON message not present or not normal.", nullptr},
        {"only the first choice counts", R"({"choices":[{"message":{}},{"message":{"content":"second"}}]})",
         Kind::Error, "JSON content not present or not normal.", nullptr},
        {"the first of two content members", R"({"choices":[{"message":{"content":"one","content":"two"}}]})",
         Kind::Error, "JSON usage not present or not normal.", "one"},
        {"usage an array", R"({"choices":[{"message":{"content":"a"}}],"usage":[1,2,3]})", Kind::Error,
         "JSON usage not present or not normal.", "a"},
        {"a count written as text",
         R"({"choices":[{"message":{"content":"a"}}],"usage":{"prompt_tokens":"10","completion_tokens":5,"total_tokens":15}})",
         Kind::Error, kCostUnknown, "a"},
        {"escapes in the content",
         R"({"choices":[{"message":{"content":"line\none \"q\" \u00e9"}}],"usage":{"prompt_tokens":1,"completion_tokens":2,"total_tokens":3}})",
         Kind::Cost, "Action completed ok.  Cost in AI tokens: original text (1) + completion (2) = 3",
         "line\none \"q\" \u00e9"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const AiChatReading r = ReadAiChatReply(QString::fromUtf8(c.reply));
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.text, QString::fromUtf8(c.text));
        // Checked apart from the content itself, because a null QString equals an empty one and
        // the next check could not tell absent content from "".
        EXPECT_EQ(r.hasContent, c.content != nullptr);
        EXPECT_EQ(r.content, c.content ? QString::fromUtf8(c.content) : QString());
    }
}

TEST(AiChatReply, CountsAreReadOnlyWhenAllThreeAreNumbers) {
    AiChatReading r = ReadAiChatReply(QStringLiteral(
        R"({"choices":[{"message":{"content":"a"}}],"usage":{"prompt_tokens":120,"completion_tokens":380,"total_tokens":500}})"));
    EXPECT_TRUE(r.tokensRead);
    EXPECT_EQ(r.promptTokens, 120);
    EXPECT_EQ(r.completionTokens, 380);
    EXPECT_EQ(r.totalTokens, 500);

    // The assignment replaces the whole reading, so the 500 read above cannot linger into the
    // checks below.
    r = ReadAiChatReply(QStringLiteral(
        R"({"choices":[{"message":{"content":"a"}}],"usage":{"prompt_tokens":120,"total_tokens":500}})"));
    // One missing count, here completion_tokens, is enough to drop the two that are present.
    EXPECT_FALSE(r.tokensRead);
    EXPECT_EQ(r.totalTokens, 0) << "a total without its parts is not reported";
}

// The transport hands replies on with CR line ends; the fault's line counts them.
TEST(AiChatReply, AFaultIsPlacedByLineAndPosition) {
    const AiChatReading r = ReadAiChatReply(QStringLiteral("{\r\"choices\":\r  [oops]\r}"));
    EXPECT_EQ(r.kind, Kind::Error);
    // Only the prefix is compared, so the test does not depend on the parser's wording.
    EXPECT_TRUE(r.text.startsWith(QStringLiteral("JSON Error at 3,4: "))) << r.text.toStdString();
    EXPECT_GT(r.text.size(), QStringLiteral("JSON Error at 3,4: ").size()) << "the parser's own words follow";
}

TEST(AiChatBody, TemperatureIsTheSinglePrecisionSevenTenths) {
    // The float nearest 0.7 is about 0.69999998808, which gives this text at ten decimals; a
    // double would give 0.7000000000.
    EXPECT_EQ(AiChatTemperatureText(), QStringLiteral("0.6999999881"));
}

}  // namespace
}  // namespace qm
