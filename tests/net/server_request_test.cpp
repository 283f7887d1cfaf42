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

const QString kServerNoReply =
    QStringLiteral("No reply from Quillhub, please try again later or check your Internet connection.");

struct SenderTest : HubTest {
    // The text the sender shows for a reply that does not parse.
    static QString JsonErrorText(const QString& reply) {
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

TEST_F(SenderTest, EachOutcomeLeavesItsText) {
    const QString full = GetUsersReply();
    const QString truncated = full.left(full.size() / 2);
    const struct {
        const char* name;
        const char* mode;  // fault on getusers; "down" = both hosts refuse
        int count;
        std::string text;
        const char* password;
        int result;
        QString error;
    } rows[] = {
        {"wrong password: the status text", "", 0, "", "bluebell2024", 0, "Incorrect username or password."},
        {"success clears the last error", "", 0, "", "Bluebell2024", 1, ""},
        {"status in capitals is success", "upperok", 1, "", "Bluebell2024", 1, ""},
        {"status text shown unchanged", "statustext", 1, "Report Set Is Locked By ADMIN", "Bluebell2024", 0,
         "Report Set Is Locked By ADMIN"},
        {"no status member", "nostatus", 1, "", "Bluebell2024", 0, kNoStatusText},
        {"root is not an object", "array", -1, "", "Bluebell2024", 0, kNoStatusText},
        {"invalid JSON", "truncated", 1, "", "Bluebell2024", 0, JsonErrorText(truncated)},
        {"text that is not JSON, every time", "text", -1, "Gateway closed", "Bluebell2024", 0,
         JsonErrorText("Gateway closed")},
        {"empty replies", "empty", -1, "", "Bluebell2024", 0, kServerNoReply},
        {"HTML pages", "html", -1, "", "Bluebell2024", 0, kServerNoReply},
        {"both hosts refuse", "down", 0, "", "Bluebell2024", 0, "Request failed."},
    };
    connectionSettings.ServerConnection = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hub->ClearFaults();
        const std::string mode = row.mode;
        if (mode == "down") BothHostsDown();
        else if (!mode.empty()) AddFault("getusers", mode, row.count, row.text);
        EXPECT_EQ(SendServerRequest(qm::Credentials{"JPatel", row.password}, "GetUsers", QString(), 0), row.result);
        EXPECT_EQ(serverRequestState.lastRequestError, row.error);
    }
    // The command went out in lower case, in the standard envelope.
    const auto got = Received("getusers");
    ASSERT_FALSE(got.empty());
    EXPECT_NE(got[0].body.find("\"username\":\"jpatel\""), std::string::npos);
    EXPECT_NE(got[0].body.find("\"password\":\"***\""), std::string::npos);
}

TEST_F(SenderTest, WaitingPumpsEventsAndTicksTheBarEvenForAQuickReply) {
    int started = 0;
    int pumps = 0;
    QList<int> bars;
    sinks.requestStarted = [&started] { ++started; };
    struct CountingPump final : EventPump {
        int* pumps = nullptr;
        void Pump(int, const std::atomic<int>*) override { ++*pumps; }
    } counting;
    counting.pumps = &pumps;
    eventPump.install(&counting);
    sinks.requestTick = [&bars](int bar, int) { bars.append(bar); };
    EXPECT_EQ(SendServerRequest(qm::Credentials{"jpatel", "Bluebell2024"}, "getusers", QString(), 12345), 1);
    sinks.reset();
    eventPump.reset();
    EXPECT_EQ(started, 1);
    EXPECT_GE(pumps, 1);
    ASSERT_FALSE(bars.isEmpty());
    EXPECT_EQ(bars, QList<int>(bars.size(), 12345));
}

TEST_F(SenderTest, RequestAfterACancelledOneRunsNormally) {
    progressState.transferCancelled = 1;
    AddFault("getusers", "html", 1);  // needs a second attempt, which a stale cancel would stop
    EXPECT_EQ(SendServerRequest(qm::Credentials{"jpatel", "Bluebell2024"}, "getusers", QString(), 0), 1);
    EXPECT_EQ(progressState.transferCancelled.load(), 0);
    EXPECT_EQ(Received("getusers").size(), 2u);
}

TEST_F(SenderTest, CancelStopsFurtherAttemptsButTheSenderStillWaits) {
    BothHostsDown();
    connectionSettings.ServerConnection = 1;
    transportSettings.attemptObserver = [this](const TransportAttempt& a) {
        std::lock_guard<std::mutex> lock(attemptsMutex);
        attempts.push_back(a);
        progressState.transferCancelled = 1;
    };
    EXPECT_EQ(SendServerRequest(qm::Credentials{"jpatel", "Bluebell2024"}, "getusers", QString(), 0), 0);
    EXPECT_EQ(Attempts().size(), 1u);
    EXPECT_EQ(serverRequestState.lastRequestError, "Request failed.");
}

TEST_F(SenderTest, FieldsFollowTheCredentials) {
    EXPECT_EQ(SendServerRequest(qm::Credentials{"jpatel", "Bluebell2024"}, "getdocuments", "'report':'41'", 0), 1);
    const auto got = Received("getdocuments");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_NE(got[0].body.find("\"check\":\"" + ComputeCheckHash("jpatel").toStdString() + "\",\"report\":\"41\"}"),
              std::string::npos)
        << got[0].body;
}

}  // namespace
