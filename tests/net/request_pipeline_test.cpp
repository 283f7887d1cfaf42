// The one request pipeline against the stand-in: every outcome a request can
// have, as the callers see it, and the status reader they share.

#include "core/core_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "support/recording_sinks.h"
#include "transport_test_support.h"

using namespace qm;
using transport_test::HubTest;

namespace {

// The recorded sinks let a test prove that the pipeline showed no message of its own.
struct PipelineTest : HubTest {
    test::RecordingSinks recorded;
};

// Runs one request per row and checks how it ended, why, and how often it was sent.
TEST_F(PipelineTest, EachWayARequestEndsGivesItsOutcome) {
    const struct {
        const char* name;
        const char* mode;  // fault on getusers, every time; "down" = both hosts refuse
        std::string text;
        int delayMs;
        int stallMs;  // 0: the program's own limit
        bool pressCancel;  // the teacher presses Cancel as soon as it is offered
        RequestEnd result;
        RequestFailure failure;
        QString reason;  // for a reply that is not JSON, how the reason starts
        size_t received;
    } rows[] = {
        {"accepted", "", "", 0, 0, false, RequestEnd::kOk, RequestFailure::kNone, "", 1},
        {"refused with the service's text", "statustext", "Report Set Is Locked By ADMIN", 0, 0, false,
         RequestEnd::kRefused, RequestFailure::kNone, "Report Set Is Locked By ADMIN", 1},
        {"an HTML page instead of JSON", "html", "", 0, 0, false, RequestEnd::kFailed, RequestFailure::kNoReply,
         kNoServiceReply, 11},
        {"text that is not JSON", "text", "Gateway closed", 0, 0, false, RequestEnd::kFailed,
         RequestFailure::kNotJson, "Cannot open JSON data.\r\r", 11},
        {"a stall", "stall", "", transport_test::kPastTheStallMs, transport_test::kTestStallMs, false, RequestEnd::kFailed, RequestFailure::kTransport,
         "Request aborted.", 11},
        {"the connection lost half-way", "cut", "", 0, 0, false, RequestEnd::kFailed, RequestFailure::kTransport,
         "Request failed.", 11},
        {"the service out of reach", "down", "", 0, 0, false, RequestEnd::kFailed, RequestFailure::kTransport,
         "Request failed.", 0},
        {"cancelled", "html", "", 0, 0, true, RequestEnd::kCancelled, RequestFailure::kNoReply, kNoServiceReply,
         1},
    };
    connectionSettings.ServerConnection = 1;
    const QString body = BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, QString());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Faults are added here with no end to their count, and the log feeds the received count,
        // so both must be emptied or one row would spoil the next.
        hub->ClearFaults();
        hub->ClearLog();
        // Opens both hosts again in case a row has closed them; the row after the unreachable
        // service needs a working host.
        ASSERT_TRUE(hub->SetListener("primary", true));
        ASSERT_TRUE(hub->SetListener("secondary", true));
        // Each row starts from the same server choice, whatever the row before left there.
        connectionSettings.UsingServer = 0;
        // A zero takes the limit from a freshly made TransportSettings. Without this the short
        // test limit of the stall row would stay in force for the rows after it.
        transportSettings.stallMs = row.stallMs ? row.stallMs : TransportSettings().stallMs;
        const std::string mode = row.mode;
        // Refusing hosts are set up on the listeners, not as a fault on the command, because no
        // request gets far enough to meet a fault.
        if (mode == "down") BothHostsDown();
        else if (!mode.empty()) AddFault("getusers", mode, -1, row.text, 0, row.delayMs);
        // What the progress window's Cancel button does.
        sinks.requestStarted = [&row] {
            // Set from the callback, once the request has begun. The first attempt still finishes,
            // so one request is received instead of 11, and the outcome keeps that attempt's
            // failure and reason while its result says cancelled.
            if (row.pressCancel) progressState.transferCancelled.store(1);
        };

        const RequestOutcome outcome = RunServerRequest("getusers", body, 0);
        EXPECT_EQ(outcome.result, row.result);
        EXPECT_EQ(outcome.failure, row.failure);
        // The reason goes on to describe the parse error, so only its start is fixed; it must also
        // quote the reply that could not be read.
        if (row.failure == RequestFailure::kNotJson) {
            EXPECT_TRUE(outcome.reason.startsWith(row.reason)) << outcome.reason.toStdString();
            EXPECT_TRUE(outcome.reason.contains(QString::fromStdString(row.text))) << outcome.reason.toStdString();
        } else {
            EXPECT_EQ(outcome.reason, row.reason);
        }
        // A refusal counts as parsed too: the service answered in proper JSON and merely said no.
        // Callers can therefore read root and status after kOk and kRefused alike.
        EXPECT_EQ(outcome.Parsed(), row.failure == RequestFailure::kNone);
        if (outcome.Parsed()) {
            EXPECT_EQ(outcome.root.type, JsonValue::Object);
            EXPECT_TRUE(outcome.status.Seen());
        }
        EXPECT_EQ(Received("getusers").size(), row.received);
        // The pipeline reports nothing itself; its callers decide what to show.
        EXPECT_TRUE(recorded.messages.isEmpty());
    }
}

// A request that must not be done twice says so itself, whatever its
// command: it goes again only when nothing reached the server.
TEST_F(PipelineTest, ARequestToldNotToRepeatGoesAgainOnlyWhenNothingReachedTheServer) {
    // The first two rows differ only in the resend rule. With the reply lost once, the read is
    // sent again and succeeds on its second arrival, while the guarded request stops at one and
    // reports a transport failure.
    const struct {
        const char* name;
        RequestResend resend;
        const char* mode;  // "lost": handled, no reply; "primary down": refused before it was sent
        RequestFailure failure;
        size_t received;
    } rows[] = {
        {"a read, its reply lost", RequestResend::kByCommand, "lost", RequestFailure::kNone, 2},
        {"told not to repeat, its reply lost", RequestResend::kWhileNothingReached, "lost",
         RequestFailure::kTransport, 1},
        {"told not to repeat, the first host refusing", RequestResend::kWhileNothingReached, "primary down",
         RequestFailure::kNone, 1},
    };
    connectionSettings.ServerConnection = 1;
    const QString body = BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, QString());
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hub->ClearFaults();
        hub->ClearLog();
        ASSERT_TRUE(hub->SetListener("primary", true));
        connectionSettings.UsingServer = 0;
        const std::string mode = row.mode;
        // The closed listener turns the connection away before anything is sent, so even the
        // guarded request may go on to the other host. It arrives there once and succeeds.
        if (mode == "primary down") ASSERT_TRUE(hub->SetListener("primary", false));
        else AddFault("getusers", mode, 1);
        RequestOptions options;
        options.resend = row.resend;

        const RequestOutcome outcome = RunServerRequest("getusers", body, options);

        EXPECT_EQ(outcome.failure, row.failure) << outcome.reason.toStdString();
        EXPECT_EQ(Received("getusers").size(), row.received);
    }
}

// Covers how the status is picked out of a reply and how it decides the result.
TEST_F(PipelineTest, AParsedReplyComesWithItsStatus) {
    const struct {
        const char* reply;
        RequestEnd result;
        // The status texts in the order they stand in the reply. The member name matches in any
        // case, the text keeps its own case, and the number 7 is kept as text.
        QStringList statuses;
    } rows[] = {
        {R"({"status":"OK","users":[]})", RequestEnd::kOk, {"OK"}},
        {R"({"users":[]})", RequestEnd::kOk, {}},
        {R"({"Status":"Account suspended."})", RequestEnd::kRefused, {"Account suspended."}},
        // Every status member is kept for the callers that count each; the last one decides here.
        {R"({"status":"ok","STATUS":"Locked"})", RequestEnd::kRefused, {"ok", "Locked"}},
        {R"({"status":"Locked","status":"ok"})", RequestEnd::kOk, {"Locked", "ok"}},
        {R"({"status":7})", RequestEnd::kRefused, {"7"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.reply);
        // The fault answers one request and is then used up, so the rows need no clearing between
        // them.
        AddFault("getusers", "body", 1, row.reply);
        const RequestOutcome outcome = RunServerRequest("getusers", "{}", 0);
        EXPECT_EQ(outcome.result, row.result);
        EXPECT_EQ(outcome.status.texts, row.statuses);
        // A refusal's reason is the last status text, the same one that decided the result;
        // success leaves the reason empty.
        EXPECT_EQ(outcome.reason, row.result == RequestEnd::kRefused ? row.statuses.last() : QString());
    }
}

// An array holding the right words, a bare string and a null have no members, so no status is
// seen. LastIsOk is false then, although the pipeline accepts an object without a status; callers
// who care must ask Seen as well.
TEST(ReplyStatus, OnlyAnObjectHasOne) {
    for (const char* json : {R"(["status","ok"])", R"("ok")", "null"}) {
        JsonDocument root;
        JsonError error;
        // The text must parse, so that the missing status comes from the kind of root and not from
        // a failed read.
        ASSERT_TRUE(ParseJson(QByteArray(json), root, error)) << json;
        const ReplyStatus status = ReadReplyStatus(root);
        EXPECT_FALSE(status.Seen()) << json;
        EXPECT_FALSE(status.LastIsOk()) << json;
    }
}

}  // namespace
