// The generic sender on the user-interface thread: worker thread, event
// pumping while it waits, and each outcome with its exact text.

#include "core/json.h"
#include "core/reply_helpers.h"
#include "core/sinks.h"
#include "net/request_envelope.h"
#include "net/server_request.h"
#include "transport_test_support.h"

using namespace qm;
using transport_test::HubTest;

namespace {

// Spelt out in full so that a change to the wording the user sees fails a test.
const QString kServerNoReply =
    QStringLiteral("No reply from Quillhub, please try again later or check your Internet connection.");

struct SenderTest : HubTest {
    // The text the sender shows for a reply that does not parse.
    static QString JsonErrorText(const QString& reply) {
        // Parses the same reply again to get the same error, then builds the expected text from
        // it. The check fails if the sample turns out to be valid JSON, as there would be no error
        // to describe.
        JsonDocument root;
        JsonError error;
        EXPECT_FALSE(ParseJson(reply, root, error));
        return "Cannot open JSON data.\r\r" + DescribeJsonError(error, reply);
    }

    QString GetUsersReply() {
        return QString::fromStdString(hub->HandleCommand(
            "getusers", SwapRequestQuotes(BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, QString())).toStdString()));
    }
};

// Walks the sender through its outcomes and checks the success flag, the exact reason and whether
// the work may have been done.
TEST_F(SenderTest, EachOutcomeGivesItsReason) {
    const QString full = GetUsersReply();
    // The description of the error depends on the text, so this half has to match what the
    // truncated fault sends.
    const QString truncated = full.left(full.size() / 2);
    const struct {
        const char* name;
        const char* mode;  // fault on getusers; "down" = both hosts refuse
        // How many requests the fault hits, with -1 for all of them. The truncated row uses 1 and
        // still fails, so broken JSON is not asked for again; plain text, empty and HTML replies
        // need -1 because a further attempt would succeed.
        int count;
        std::string text;
        const char* password;
        bool ok;
        QString reason;
        bool unclear;  // unknown whether the service did the work
    } rows[] = {
        {"wrong password: the status text", "", 0, "", "bluebell2024", false, "Incorrect username or password.", false},
        {"success carries no reason", "", 0, "", "Bluebell2024", true, "", false},
        {"status in capitals is success", "upperok", 1, "", "Bluebell2024", true, "", false},
        {"status text shown unchanged", "statustext", 1, "Report Set Is Locked By ADMIN", "Bluebell2024", false,
         "Report Set Is Locked By ADMIN", false},
        {"no status member", "nostatus", 1, "", "Bluebell2024", false, kNoStatusText, true},
        {"root is not an object", "array", -1, "", "Bluebell2024", false, kNoStatusText, true},
        {"invalid JSON", "truncated", 1, "", "Bluebell2024", false, JsonErrorText(truncated), true},
        {"text that is not JSON, every time", "text", -1, "Gateway closed", "Bluebell2024", false,
         JsonErrorText("Gateway closed"), true},
        {"empty replies", "empty", -1, "", "Bluebell2024", false, kServerNoReply, true},
        {"HTML pages", "html", -1, "", "Bluebell2024", false, kServerNoReply, true},
        {"the connection cut after the first byte", "cut", -1, "", "Bluebell2024", false, "Request failed.", true},
        {"both hosts refuse", "down", 0, "", "Bluebell2024", false, "Request failed.", true},
    };
    connectionSettings.ServerConnection = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hub->ClearFaults();
        const std::string mode = row.mode;
        // This row stands last because the loop does not open the hosts again.
        if (mode == "down") BothHostsDown();
        else if (!mode.empty()) AddFault("getusers", mode, row.count, row.text);
        // The name and the command are given in mixed case on purpose; the checks after the loop
        // look for both in lower case.
        const RequestResult result = SendServerRequest(qm::Credentials{"JPatel", row.password}, "GetUsers", QString(), 0);
        EXPECT_EQ(result.ok, row.ok);
        EXPECT_EQ(bool(result), row.ok);
        EXPECT_EQ(result.reason, row.reason);
        EXPECT_EQ(result.unclear, row.unclear);
    }
    // The command went out in lower case, in the standard envelope.
    const auto got = Received("getusers");
    // Guards the indexing below, which would be undefined on an empty list.
    ASSERT_FALSE(got.empty());
    EXPECT_NE(got[0].body.find("\"username\":\"jpatel\""), std::string::npos);
    EXPECT_NE(got[0].body.find("\"password\":\"***\""), std::string::npos);
}

// Each caller holds its own request's reason: neither a later success nor a
// later refusal changes what an earlier request said.
TEST_F(SenderTest, RequestsInARowKeepTheirOwnReasons) {
    // All four requests run before any result is checked. If reasons lived in shared storage, the
    // last success would have wiped the earlier texts by then.
    const RequestResult refused = SendServerRequest(qm::Credentials{"jpatel", "wrong"}, "getusers", QString(), 0);
    const RequestResult accepted = SendServerRequest(qm::Credentials{"jpatel", "Bluebell2024"}, "getusers", QString(), 0);
    // Hits one request, so the third is unclear and the fourth succeeds again.
    AddFault("getusers", "nostatus", 1);
    const RequestResult unclear = SendServerRequest(qm::Credentials{"jpatel", "Bluebell2024"}, "getusers", QString(), 0);
    const RequestResult again = SendServerRequest(qm::Credentials{"jpatel", "Bluebell2024"}, "getusers", QString(), 0);

    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.reason, "Incorrect username or password.");
    EXPECT_FALSE(refused.unclear);
    EXPECT_TRUE(accepted.ok);
    EXPECT_EQ(accepted.reason, QString());
    EXPECT_FALSE(unclear.ok);
    EXPECT_EQ(unclear.reason, kNoStatusText);
    EXPECT_TRUE(unclear.unclear);
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.reason, QString());
    EXPECT_FALSE(again.unclear);
}

// Replaces the real event pump and progress sinks with counters for the length of one request.
TEST_F(SenderTest, WaitingPumpsEventsAndTicksTheBarEvenForAQuickReply) {
    int started = 0;
    int pumps = 0;
    QList<int> bars;
    sinks.requestStarted = [&started] { ++started; };
    // Counts the calls and handles no events, so the test does not depend on what happens to be
    // queued.
    struct CountingPump final : EventPump {
        int* pumps = nullptr;
        void Pump(int, const std::atomic<int>*) override { ++*pumps; }
    } counting;
    counting.pumps = &pumps;
    // The pump lives on this stack frame, so it must be uninstalled before the test returns.
    eventPump.install(&counting);
    sinks.requestTick = [&bars](int bar, int) { bars.append(bar); };
    EXPECT_TRUE(SendServerRequest(qm::Credentials{"jpatel", "Bluebell2024"}, "getusers", QString(), 12345).ok);
    // Both resets come before the checks, because the ASSERT below leaves the function at once and
    // would otherwise leave pointers to dead locals behind.
    sinks.reset();
    eventPump.reset();
    EXPECT_EQ(started, 1);
    EXPECT_GE(pumps, 1);
    ASSERT_FALSE(bars.isEmpty());
    // However many ticks there were, each must carry the bar number given to the request, so the
    // list is compared with one of equal length filled with 12345.
    EXPECT_EQ(bars, QList<int>(bars.size(), 12345));
}

TEST_F(SenderTest, RequestAfterACancelledOneRunsNormally) {
    progressState.transferCancelled = 1;
    AddFault("getusers", "html", 1);  // needs a second attempt, which a stale cancel would stop
    EXPECT_TRUE(SendServerRequest(qm::Credentials{"jpatel", "Bluebell2024"}, "getusers", QString(), 0).ok);
    // The sender itself cleared the old flag. The count of 2 shows that the retry really took
    // place.
    EXPECT_EQ(progressState.transferCancelled.load(), 0);
    EXPECT_EQ(Received("getusers").size(), 2u);
}

// Cancels from inside the first attempt, when both hosts refuse and more attempts would follow.
TEST_F(SenderTest, CancelStopsFurtherAttemptsButTheSenderStillWaits) {
    BothHostsDown();
    connectionSettings.ServerConnection = 1;
    // The observer notes the attempt under the mutex, because requests run on a worker thread
    // while the test reads the list from its own, and then raises the cancel flag.
    transportSettings.attemptObserver = [this](const TransportAttempt& a) {
        std::lock_guard<std::mutex> lock(attemptsMutex);
        attempts.push_back(a);
        progressState.transferCancelled = 1;
    };
    const RequestResult cancelled = SendServerRequest(qm::Credentials{"jpatel", "Bluebell2024"}, "getusers", QString(), 0);
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(Attempts().size(), 1u);
    // The reason is that of the attempt which ran; cancelling adds no text of its own.
    EXPECT_EQ(cancelled.reason, "Request failed.");
}

// The caller's fields are added after the check, still in their single-quoted form when passed in.
TEST_F(SenderTest, FieldsFollowTheCredentials) {
    EXPECT_TRUE(SendServerRequest(qm::Credentials{"jpatel", "Bluebell2024"}, "getdocuments", "'report':'41'", 0).ok);
    const auto got = Received("getdocuments");
    ASSERT_EQ(got.size(), 1u);
    // The searched text ends with the closing brace, which proves that nothing follows the
    // caller's field.
    EXPECT_NE(got[0].body.find("\"check\":\"" + ComputeCheckHash("jpatel").toStdString() + "\",\"report\":\"41\"}"),
              std::string::npos)
        << got[0].body;
}

}  // namespace
