// AI requests against the stand-in's AI fake over TLS with verification on:
// the body as the fake received it, the headers, no request without a key,
// every reply the fake can be made to give and the token report after it.
// The school's key is checked inside the fake; tests print only verdicts.

#include "sync/ai_chat_requests.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>

#include <string>
#include <vector>

#include "core/json.h"
#include "core/server_text.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "sync/download_test_support.h"
#include "text/ai_chat_text.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// The key in clear. The school details hold it encoded, so tests that store it run it through
// EncodeServerText first.
const QString kFixtureKey = u"sk-standin-0001"_s;

// The whole expected body, for comparison byte by byte, so the member order and the number formats
// count too. The prompt must come in already escaped, since it is pasted in as it stands. It
// travels as the system message, and the user message is empty. The temperature is 0.7 held as a
// float: 0.69999998807..., written with ten decimals, gives 0.6999999881.
std::string BodyWith(const std::string& escapedPrompt) {
    return R"({"model":"gpt-4","messages":[{"role":"system","content":")" + escapedPrompt +
           R"("},{"role":"user","content":""}],"max_tokens":500,"temperature":0.6999999881,"top_p":1,"frequency_penalty":0,"presence_penalty":0})";
}

struct AiChat : download_test::DownloadFixture {
    void SetUp() override {
        // Raised before the base SetUp, so that it is already set when that runs.
        aiListener = true;
        DownloadFixture::SetUp();
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        // The calls under test take no credentials, so the account that just signed in is put into
        // signedIn here.
        signedIn.credentials.user = u"larkspur"_s;
        signedIn.credentials.password = download_test::kPassword;
        // The sign-in's own requests are dropped, so the tests count only what they cause
        // themselves.
        hub->ClearLog();
    }

    std::vector<localhub::LogEntry> AiRequests() { return Received("chat/completions"); }

    // Whether `text` appears anywhere in the stand-in's log.
    bool LogHolds(const QString& text) {
        // Bodies and header values are searched, but not header names. The result is a plain bool,
        // so a failed check prints no key.
        const std::string needle = text.toStdString();
        for (const auto& e : hub->Log()) {
            if (e.body.find(needle) != std::string::npos) return true;
            for (const auto& [k, v] : e.headers)
                if (v.find(needle) != std::string::npos) return true;
        }
        return false;
    }

    // Added with a count of 1: call it before each request that is to get the reply.
    void FakeReply(const std::string& body) { AddFault("chat/completions", "body", 1, body); }
};

TEST_F(AiChat, SignInHandsTheTransportTheSchoolsAccess) {
    // EXPECT_TRUE on a comparison instead of EXPECT_EQ, which would print both keys when they
    // differ.
    EXPECT_TRUE(aiServiceAccess.key == kFixtureKey) << "the key decoded from the school details: no match";
    EXPECT_EQ(aiServiceAccess.organisation, u"org-larkspur-test"_s);
}

TEST_F(AiChat, PromptsArriveAsTypedInAValidBody) {
    const struct {
        const char* what;
        QString prompt;
        std::string escaped;  // as the body carries it on the wire
        QString received;     // the system message the fake parsed
    } cases[] = {
        {"CR LF and LF line breaks", u"rewrite the text below\r\nfirst\nsecond"_s,
         R"(rewrite the text below\nfirst\nsecond)", u"rewrite the text below\nfirst\nsecond"_s},
        {"a lone CR", u"a\rb"_s, R"(a\nb)", u"a\nb"_s},
        {"an apostrophe", u"Zo\u00eb's work"_s, "Zo\xc3\xab's work", u"Zo\u00eb's work"_s},
        {"a double quote", u"say \"well done\""_s, R"(say \"well done\")", u"say \"well done\""_s},
        {"backslash, backquote and TAB", u"a\\n `b`\tc"_s, R"(a\\n \u0060b\u0060\u0009c)", u"a\\n `b`\tc"_s},
        {"another control character", u"x\u0001y"_s, R"(x\u0001y)", u"x\u0001y"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Without this the requests of the earlier cases would still be in the log and the count
        // of one would fail.
        hub->ClearLog();
        const QString reply = SendAiChatRequest(c.prompt, nullptr);
        const auto sent = AiRequests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].body, BodyWith(c.escaped));
        JsonDocument body;
        JsonError error;
        // Parsing the body is a check of its own: equal bytes show that the escapes are the
        // expected ones, and this shows that they read back as the intended text.
        ASSERT_TRUE(ParseJson(QByteArray::fromStdString(sent[0].body), body, error)) << error.message.toStdString();
        const JsonValue* messages = body.Root().Member(u"messages"_s);
        ASSERT_TRUE(messages && messages->Items().size() == 2);
        // Item 0 is the system message, which carries the prompt; item 1 is the empty user
        // message.
        EXPECT_EQ(messages->Items()[0].Member(u"content"_s)->Text(), c.received);
        // The fake took the key and the body: a completion came back.
        const AiChatReading read = ReadAiChatReply(reply);
        EXPECT_TRUE(read.hasContent) << read.text.toStdString();
    }
}

TEST_F(AiChat, HeadersCarryTheKeyAndATrimmedOrganisationOnlyWhenSet) {
    const struct {
        const char* organisation;
        const char* header;
    } cases[] = {{"", "<none>"}, {"   ", "<none>"}, {"  org-larkspur  ", "org-larkspur"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.organisation);
        hub->ClearLog();
        // There is no new sign-in between the cases, so the header has to follow what the school
        // details hold when the request is sent. Three spaces count as not set, and "
        // org-larkspur  " must lose its outer spaces.
        schoolDetails.openaiorg = QString::fromLatin1(c.organisation);
        SendAiChatRequest(u"rewrite the text below\rx"_s, nullptr);
        const auto sent = AiRequests();
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(Header(sent[0], "OpenAI-Organization"), c.header);
        // The log shows the key masked, so this proves only that a Bearer header came; whether the
        // key was right shows in the fake's reply.
        EXPECT_EQ(Header(sent[0], "Authorization"), "Bearer ***");
        EXPECT_EQ(Header(sent[0], "Content-Type"), "application/json; charset=UTF-8");
    }
}

TEST_F(AiChat, NoKeyOrOneDecodingToNothingSendsNothing) {
    // In turn: nothing stored, bare spaces, spaces properly encoded, and a text that gives no key.
    // The third would pass a check made on the stored text alone, so the decoded key has to be
    // looked at.
    for (const QString& stored : {QString(), u"   "_s, EncodeServerText(u"   "_s), u"!!!"_s}) {
        SCOPED_TRACE(stored.toStdString());
        schoolDetails.openaikey = stored;
        // QString() equals any empty string here, so callers can rely on empty, not on null.
        EXPECT_EQ(SendAiChatRequest(u"rewrite the text below\rx"_s, nullptr), QString());
        EXPECT_TRUE(AiRequests().empty());
    }
}

TEST_F(AiChat, EveryReplyGivesItsTextAndOnlyAPositiveTotalIsReported) {
    // Left without its outer braces, so that a case can close the object at once or add a usage
    // member first.
    const std::string content = R"("choices":[{"message":{"role":"assistant","content":"Done."}}])";
    // The table goes down the reply level by level, each case breaking one step more deeply:
    // error, choices, message, content, usage. Once the content is there, a missing or damaged
    // usage costs only the token figures; the text is still handed over. Usage must have all three
    // counts: with prompt_tokens 10 and total_tokens 15 but no completion_tokens, the cost is
    // unknown and nothing is reported.
    const struct {
        const char* what;
        std::string reply;
        const char* text;
        bool content;
        const char* increment;  // the token report's body member; nullptr: none sent
    } cases[] = {
        {"error object", R"({"error":{"message":"You exceeded your current quota."}})",
         "You exceeded your current quota.", false, nullptr},
        {"error as a string", R"({"error":"quota"})", "JSON error structure not normal.", false, nullptr},
        {"message not a string", R"({"error":{"message":["a"]}})",
         "JSON error message not present or is not a string!", false, nullptr},
        {"no choices", R"({"usage":{}})", "JSON choices not present or not normal.", false, nullptr},
        {"empty choices", R"({"choices":[]})", "JSON no choices present.", false, nullptr},
        {"choice not an object", R"({"choices":["Done."]})", "JSON choice not present or not normal.", false,
         nullptr},
        {"no message", R"({"choices":[{"text":"Done."}]})", "JSON message not present or not normal.", false,
         nullptr},
        {"no content", R"({"choices":[{"message":{"role":"assistant"}}]})",
         "JSON content not present or not normal.", false, nullptr},
        {"no usage", "{" + content + "}", "JSON usage not present or not normal.", true, nullptr},
        {"a usage count missing", "{" + content + R"(,"usage":{"prompt_tokens":10,"total_tokens":15}})",
         "Action completed ok.  Cost unknown due to JSON usage not normal.", true, nullptr},
        {"10, 5 and 15", "{" + content + R"(,"usage":{"prompt_tokens":10,"completion_tokens":5,"total_tokens":15}})",
         "Action completed ok.  Cost in AI tokens: original text (10) + completion (5) = 15", true,
         R"("increment":15)"},
        {"total 0", "{" + content + R"(,"usage":{"prompt_tokens":0,"completion_tokens":0,"total_tokens":0}})",
         "Action completed ok.  Cost in AI tokens: original text (0) + completion (0) = 0", true, nullptr},
        {"not JSON", "{\"choices\":\n[Done]}", "JSON Error at 2,2: ", false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hub->ClearLog();
        FakeReply(c.reply);
        const AiChatReading read = ReadAiChatReply(SendAiChatRequest(u"rewrite the text below\rx"_s, nullptr));
        // Called for failed readings too, as it is the report itself that must send nothing when
        // there is no positive total.
        ReportAiTokens(read);
        // The parser's own words follow the place of the fault.
        const QString text = QString::fromLatin1(c.text);
        // An expected text ending in ": " is compared only as far as it goes. For the reply that
        // is not JSON, the fault is the D on the second line, after the bracket in column 1, hence
        // 2,2; the first 19 characters must match and the rest is free.
        EXPECT_EQ(text.endsWith(u": "_s) ? read.text.left(text.size()) : read.text, text);
        EXPECT_EQ(read.hasContent, c.content);
        if (c.content) {
            EXPECT_EQ(read.content, u"Done."_s);
        }
        const auto reports = Received("updatetokens");
        // No report may go out for the total of 0 either, although that reading is otherwise
        // complete.
        ASSERT_EQ(reports.size(), c.increment ? 1u : 0u);
        if (c.increment) {
            EXPECT_NE(reports[0].body.find(c.increment), std::string::npos) << reports[0].body;
        }
    }
    // Checked after the loop, over all cases together: only the one with 10, 5 and 15 may have
    // added to the count.
    EXPECT_EQ(hub->AccountTokens("larkspur"), 15) << "the school's count";
}

TEST_F(AiChat, AWrongKeyIsRefusedByTheFakeAndNoReplyGivesNothing) {
    // Encoded as a real key would be, so that it decodes properly and the request does go out; the
    // refusal then comes from the fake.
    schoolDetails.openaikey = EncodeServerText(u"sk-not-the-schools"_s);
    // The refusal is an error object in the reply, so its message comes out through the same
    // reader as any other.
    EXPECT_EQ(ReadAiChatReply(SendAiChatRequest(u"rewrite the text below\rx"_s, nullptr)).text,
              u"Incorrect API key provided."_s);

    // The right key is put back first; otherwise the empty results below could not be put down to
    // the faults.
    schoolDetails.openaikey = EncodeServerText(kFixtureKey);
    for (const char* mode : {"empty", "http"}) {
        SCOPED_TRACE(mode);
        AddFault("chat/completions", mode, 3, std::string(), 401);
        // Unlike the refusal above, these failures leave no text to read: the caller gets an empty
        // string and no reason.
        EXPECT_EQ(SendAiChatRequest(u"rewrite the text below\rx"_s, nullptr), QString());
    }
}

// At namespace scope because the callback is a plain function pointer and can carry no state; a
// test that uses it must reset it first.
int progressCalls = 0;
void CountProgress(int) { ++progressCalls; }

TEST_F(AiChat, AWaitShowsItsCountAndTheKeyStaysOutOfTheLog) {
    progressCalls = 0;
    AddFault("chat/completions", "delay", 1, std::string(), 0, 400);
    const QString reply = SendAiChatRequest(u"rewrite the text below\rkeep it short"_s, &CountProgress);
    EXPECT_TRUE(ReadAiChatReply(reply).hasContent);
    // More than one call is asked for, so that a single call at the start of the wait is not
    // enough.
    EXPECT_GT(progressCalls, 1);
    EXPECT_FALSE(LogHolds(kFixtureKey)) << "the school's key is in the stand-in's log";
    // The encoded form is looked for as well, since a request could give the key away in the form
    // in which it is stored.
    EXPECT_FALSE(LogHolds(EncodeServerText(kFixtureKey))) << "the school's key is in the stand-in's log";
}

}  // namespace
}  // namespace qm
