// The newsletter request against the stand-in: the body it sends (no
// password, the user name as given with its digest, the edition's product
// name, an apostrophe that survives the quote swap) and what it makes of the
// service's replies.

#include "core/json.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/transport_test_support.h"
#include "support/recording_sinks.h"
#include "sync/newsletter.h"

#include <gtest/gtest.h>

namespace {

using namespace qm;
using transport_test::HubTest;

struct Newsletter : HubTest {
    test::RecordingSinks messages;

    void SetUp() override {
        HubTest::SetUp();
        programIdentity.mainEditionFlag = 1;
    }

    // The members of the last "subscribe" body the stand-in received, in order.
    std::vector<std::pair<QString, QString>> SentMembers() {
        const auto received = Received("subscribe");
        // With nothing received, back() on the empty list would be undefined; an empty result
        // makes the caller's comparison fail instead.
        if (received.empty()) return {};
        JsonDocument body;
        JsonError error;
        // A body that does not parse comes back as one made-up pair, so the failed comparison
        // prints the parser's message.
        if (!ParseJson(QByteArray::fromStdString(received.back().body), body, error))
            return {{"<not JSON>", error.message}};
        std::vector<std::pair<QString, QString>> members;
        // A vector of pairs, not a map, so that the order of the members and any duplicate count
        // in the comparison.
        for (const JsonMember& m : body.Root().Members()) members.emplace_back(m.first.toString(), m.second.Text());
        return members;
    }
};

TEST_F(Newsletter, BodyCarriesNoPasswordAndTheUserNameAsGiven) {
    const NewsletterReply reply = SubscribeNewsletter(QStringLiteral("Siobhán O'Neill"),
                                                      QStringLiteral("s.oneill@example.org"),
                                                      QStringLiteral("larkspur"), QStringLiteral("JPatel"), 0);
    EXPECT_EQ(reply.text, QStringLiteral("Thank you, you are now subscribed."));
    EXPECT_TRUE(reply.result.ok);
    EXPECT_EQ(reply.result.reason, QString());
    // The whole list is compared, so an extra member such as a password fails the test, as does a
    // changed order.
    const std::vector<std::pair<QString, QString>> expected = {
        {"fullname", QStringLiteral("Siobhán O'Neill")},
        {"email", QStringLiteral("s.oneill@example.org")},
        {"appname", QStringLiteral("Quillmark")},
        {"licence", QStringLiteral("larkspur")},
        {"username", QStringLiteral("JPatel")},
        {"check", ComputeCheckHash(QStringLiteral("JPatel"))},
    };
    EXPECT_EQ(SentMembers(), expected);
    // The digest depends on case, so a user name put into lower case before hashing would not
    // match the "check" member expected above.
    EXPECT_NE(ComputeCheckHash(QStringLiteral("JPatel")), ComputeCheckHash(QStringLiteral("jpatel")));
    EXPECT_TRUE(messages.messages.isEmpty());
}

TEST_F(Newsletter, SecondEditionNamesItsOwnProduct) {
    programIdentity.mainEditionFlag = 0;
    programIdentity.secondEditionFlag = 1;
    SubscribeNewsletter(QStringLiteral("A B"), QStringLiteral("a@b.org"), QStringLiteral("larkspur"),
                        QStringLiteral("jpatel"), 0);
    const auto members = SentMembers();
    // Stops the test here if members are missing, because the next line indexes the third one,
    // "appname".
    ASSERT_EQ(members.size(), 6u);
    EXPECT_EQ(members[2].second, QStringLiteral("Tandaro"));
}

TEST_F(Newsletter, RepliesGiveTheirTextAndANonOkStatusAsTheError) {
    struct Case {
        const char* what;
        std::string body;
        const char* reply;
        const char* error;  // a prefix of the result's reason
    };
    // The third row mixes the case of keys and status, and must still count as a success with its
    // text found.
    const Case cases[] = {
        {"ok without a reply", R"({"status":"ok"})", "", ""},
        {"error with a reply", R"({"status":"error","reply":"You are already subscribed."})",
         "You are already subscribed.", "error"},
        {"keys in capitals", R"({"STATUS":"Ok","RePlY":"Thanks!"})", "Thanks!", ""},
        {"a reply that is no JSON", "{not json", "", "Cannot open JSON data.\r\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AddFault("subscribe", "body", 1, c.body);
        const NewsletterReply reply = SubscribeNewsletter(QStringLiteral("A B"), QStringLiteral("a@b.org"),
                                                          QStringLiteral("larkspur"), QStringLiteral("jpatel"), 0);
        EXPECT_EQ(reply.text, QString::fromUtf8(c.reply));
        const QString error = reply.result.reason;
        // An empty prefix in the table means success: its first character is then the terminating
        // zero, so ok must be true. For "error" it is 'e', and ok must be false.
        EXPECT_EQ(reply.result.ok, *c.error == 0);
        if (*c.error == 0) {
            // startsWith would accept any reason for an empty prefix, so a success is compared
            // exactly.
            EXPECT_EQ(error, QString());
        } else {
            EXPECT_TRUE(error.startsWith(QString::fromUtf8(c.error))) << error.toStdString();
        }
    }
}

}  // namespace
