// Requests on their worker threads against the stand-in: the settings a
// request runs with are the ones it started with, and running out of memory
// on a worker fails the request instead of ending the program.

#include "net/http_transport.h"
#include "net/request_envelope.h"
#include "toolkit/threads.h"
#include "transport_test_support.h"

#include <functional>
#include <future>
#include <new>

using namespace qm;
using transport_test::HubTest;

namespace {

// Adds to the hub fixture a way to run one request on its own worker thread, a filled-in text
// request, and the address of either listener. The live settings are the program's globals, which
// a test may alter before or while the worker runs.
struct TransportThreadTest : HubTest {
    // Starts the request as the program does and waits for its worker to end.
    void RunOnWorker(RequestProcedure procedure, RequestRecord& record) {
        const RequestThread thread = StartRequestThread(procedure, record);
        ASSERT_NE(thread, 0u);
        // The worker writes into `record`, a local of the calling test, so it must have ended
        // before that test reads the reply or returns.
        ASSERT_TRUE(tk::JoinThread(thread, -1));
        ASSERT_EQ(record.done.load(std::memory_order_acquire), 1);
    }

    static void Ask(RequestRecord& record, const QString& command) {
        record.command = command;
        record.body = BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, QString());
    }

    QString HostAddress(bool secondary) const {
        return "127.0.0.1:" + QString::number(secondary ? hub->SecondaryPort() : hub->PrimaryPort());
    }
};

// The first attempt gets an error page, so the worker makes a second one; the
// live settings change in between. The second attempt goes out as the first
// did, to the host the failover walk names in the settings it started with.
TEST_F(TransportThreadTest, SettingsChangedWhileARequestRunsDoNotReachIt) {
    // The address names the secondary listener, so an AI row expects "secondary" for both
    // attempts, while a plain command goes to the primary first and then to the secondary.
    const QString aiUrl = "http://" + HostAddress(true) + "/live/getusers";
    // Each change would show in the second attempt if it got through. The first row, for instance,
    // points the secondary host at the primary listener, so a leak would log the retry under
    // "primary" rather than "secondary".
    const struct {
        const char* name;
        bool ai;  // the request goes to the AI host
        std::function<void()> change;
    } rows[] = {
        {"the secondary host", false, [&] { serverHosts.mainSecondary = HostAddress(false); }},
        {"the connection choice", false, [] { connectionSettings.ServerConnection = 2; }},
        {"compression", false, [] { connectionSettings.Compression = 1; }},
        {"the proxy", false, [] {
             connectionSettings.UseProxy = 1;
             connectionSettings.Proxy = "127.0.0.1";
             connectionSettings.Port = 1;
             connectionSettings.Username = "proxyuser";
             connectionSettings.Password = "proxypass";
         }},
        {"the SSL switch", false, [] { connectionSettings.ServerSSL = 1; }},
        {"the AI host", true, [] { serverHosts.aiHost = "ai.example.org"; }},
        {"the AI key and organisation", true, [] {
             aiServiceAccess.key = "sk-changed";
             aiServiceAccess.organisation = "org-changed";
         }},
    };
    connectionSettings.ServerConnection = 1;
    serverHosts.aiHost = "ai.example.org";
    aiServiceAccess.key = "sk-start";
    aiServiceAccess.organisation = "org-start";
    // Each row starts from these copies, so that what one row changed does not reach the next.
    const ConnectionSettings startConnection = connectionSettings;
    const ServerHosts startHosts = serverHosts;
    const AiServiceAccess startAi = aiServiceAccess;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        connectionSettings = startConnection;
        serverHosts = startHosts;
        if (row.ai) serverHosts.aiHost = HostAddress(true);
        aiServiceAccess = startAi;
        hub->ClearLog();
        hub->ClearFaults();
        ClearAttempts();
        // The fault serves one request, so the first attempt gets the html page and the second a
        // normal reply.
        AddFault("getusers", "html", 1);
        // A promise can be fulfilled once, so each row makes its own pair: one tells the test that
        // the worker has reached its first attempt, the other lets the worker go on.
        std::promise<void> firstAttemptSeen;
        std::promise<void> settingsChanged;
        // std::function needs a copyable callable, and a plain future cannot be copied; a shared
        // one can.
        std::shared_future<void> changed = settingsChanged.get_future().share();
        transportSettings.attemptObserver = [&, changed](const TransportAttempt& a) {
            {
                // The inner block frees the mutex before the wait below, so the worker does not
                // sleep while holding it.
                std::lock_guard<std::mutex> lock(attemptsMutex);
                attempts.push_back(a);
            }
            // Attempts count from 0. Without this condition the second attempt would call
            // set_value again, which throws.
            if (a.attempt == 0) {
                firstAttemptSeen.set_value();
                changed.wait();
            }
        };
        RequestRecord record;
        Ask(record, row.ai ? aiUrl : "getusers");
        const RequestThread thread = StartRequestThread(&ServerRequestThread, record);
        ASSERT_NE(thread, 0u);
        // The worker is now held inside the observer, so the change falls between the two attempts
        // and does not race with the worker's own reads.
        firstAttemptSeen.get_future().wait();
        row.change();
        settingsChanged.set_value();
        ASSERT_TRUE(tk::JoinThread(thread, -1));

        EXPECT_TRUE(record.reply.startsWith("{\"status\":\"ok\"")) << record.error.toStdString();
        const auto seen = Attempts();
        EXPECT_EQ(seen.size(), 2u);
        if (!seen.empty()) {
            // The failover index is shared, not copied: the next request starts here.
            EXPECT_EQ(connectionSettings.UsingServer.load(), seen.back().index);
        }
        const auto got = Received("getusers");
        EXPECT_EQ(got.size(), 2u);
        if (got.size() == 2u) {
            EXPECT_EQ(got[0].host, row.ai ? "secondary" : "primary");
            EXPECT_EQ(got[1].host, "secondary");
            EXPECT_EQ(got[1].userAgent, got[0].userAgent);
            for (const char* header : {"Accept-Encoding", "Authorization", "OpenAI-Organization", "Content-Type"})
                EXPECT_EQ(Header(got[1], header), Header(got[0], header)) << header;
            // Equal headers alone would not show which value was sent; this pins the starting one.
            EXPECT_EQ(Header(got[1], "OpenAI-Organization"), row.ai ? "org-start" : "<none>");
        }
    }
}

// The counterpart of the test above: a change made after the record is filled but before its
// thread starts does apply.
TEST_F(TransportThreadTest, SettingsAreTakenWhenTheRequestStarts) {
    RequestRecord record;  // made before the settings change
    Ask(record, "getusers");
    connectionSettings.ServerConnection = 2;
    connectionSettings.Compression = 1;
    // Both primaries now point at the secondary listener, so a single request logged as
    // "secondary" shows that the new address was used, not a failover.
    serverHosts.mainPrimary = serverHosts.secondPrimary = HostAddress(true);
    RunOnWorker(&ServerRequestThread, record);
    EXPECT_TRUE(record.reply.startsWith("{\"status\":\"ok\"")) << record.error.toStdString();
    const auto got = Received("getusers");
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].host, "secondary");
    EXPECT_EQ(got[0].userAgent, "Quillmark");
    EXPECT_EQ(Header(got[0], "Accept-Encoding"), "gzip");
}

TEST_F(TransportThreadTest, RunningOutOfMemoryFailsTheRequest) {
    hub->AddDownload("photo.bin", std::string(5000, 'p'));
    const QString photoUrl = "http://" + HostAddress(false) + "/files/photo.bin";
    enum Via { kCommonLane, kReservedLane, kDirect };
    const struct {
        const char* name;
        Via via;
        int choice;
        bool binary;
    } rows[] = {
        {"text on the common lane, first transport", kCommonLane, 1, false},
        {"text on the common lane, second transport", kCommonLane, 2, false},
        {"text on the reserved lane, second transport", kReservedLane, 2, false},
        {"binary on the common lane, first transport", kCommonLane, 1, true},
        {"binary on the reserved lane, second transport", kReservedLane, 2, true},
        {"the transport called directly", kDirect, 2, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ClearAttempts();
        connectionSettings.ServerConnection = row.choice;
        transportSettings.attemptObserver = [this](const TransportAttempt& a) {
            {
                std::lock_guard<std::mutex> lock(attemptsMutex);
                attempts.push_back(a);
            }
            // Acts as an allocation that fails during the attempt; an exception that left a
            // worker's thread function would end the whole program.
            throw std::bad_alloc();
        };
        RequestRecord record;
        if (row.binary) {
            record.command = photoUrl;
            record.data = QByteArray();
        } else {
            Ask(record, "getusers");
        }
        if (row.via == kDirect) {
            // No worker is involved here, so HttpRequest itself has to turn the exception into an
            // error text.
            record.reply = HttpRequest(record.command, record.body, record, TakeTransportSnapshot());
        } else {
            if (row.via == kReservedLane) record.lane = RequestLane::kReserved;
            RunOnWorker(&ServerRequestThread, record);
        }
        EXPECT_EQ(record.reply, QString());
        EXPECT_TRUE(record.error.contains("memory", Qt::CaseInsensitive)) << record.error.toStdString();
        EXPECT_EQ(Attempts().size(), 1u) << "no attempt after the failure";
        if (row.binary) {
            EXPECT_EQ(record.received.load(), 0);
        }
        // These buffers are shared globals, so anything left by the failed request would still be
        // there for the next one.
        EXPECT_TRUE(transportBuffers.requestText.isEmpty() && transportBuffers.requestBinary.isEmpty() &&
                    transportBuffers.saveText.isEmpty() && transportBuffers.saveBinary.isEmpty());
    }
}

}  // namespace
