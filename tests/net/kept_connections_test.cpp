// Requests keep their connection to the stand-in open for the next one: on
// both transports, across a connection the service ended, after a stall, and
// without a write being sent twice when its connection breaks.

#include "net/http_transport.h"
#include "net/request_envelope.h"
#include "transport_test_support.h"

using namespace qm;
using transport_test::HubTest;

namespace {

QString Envelope() { return BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, QString()); }

struct KeptConnectionsTest : HubTest {
    QString Send(const QString& command) {
        RequestRecord record;
        const QString reply = HttpRequest(command, Envelope(), record, TakeTransportSnapshot());
        lastError = record.error;
        return reply;
    }

    void UseTransport(int choice) {
        hub->ClearFaults();
        hub->ClearLog();
        ClearAttempts();
        connectionSettings.ServerConnection = choice;
        connectionSettings.UsingServer = 0;
        transportSettings.stallMs = TransportSettings().stallMs;
    }

    QString lastError;
};

const struct {
    const char* name;
    int choice;
} kTransports[] = {{"first transport", 1}, {"second transport", 2}};

TEST_F(KeptConnectionsTest, ManyRequestsGoOverOneConnection) {
    for (const auto& transport : kTransports) {
        SCOPED_TRACE(transport.name);
        UseTransport(transport.choice);
        // Whatever an earlier row left open, the listener ends it.
        ASSERT_TRUE(hub->SetListener("primary", false));
        ASSERT_TRUE(hub->SetListener("primary", true));
        const int before = hub->ConnectionsAccepted();
        // Reads and writes alike.
        for (int i = 0; i < 30; ++i)
            EXPECT_TRUE(Send(i % 3 == 0 ? "uploadsubject" : "getusers").startsWith("{")) << i << lastError.toStdString();
        EXPECT_EQ(Received("getusers").size() + Received("uploadsubject").size(), 30u);
        EXPECT_EQ(hub->ConnectionsAccepted() - before, 1);
    }
}

TEST_F(KeptConnectionsTest, AConnectionTheServiceEndedIsReplacedUnseen) {
    for (const auto& transport : kTransports) {
        for (const char* command : {"getusers", "uploadsubject"}) {
            SCOPED_TRACE(std::string(transport.name) + ", " + command);
            UseTransport(transport.choice);
            ASSERT_TRUE(Send("getusers").startsWith("{"));
            const int before = hub->ConnectionsAccepted();
            // The service ends the idle connection between two requests.
            ASSERT_TRUE(hub->SetListener("primary", false));
            ASSERT_TRUE(hub->SetListener("primary", true));
            hub->ClearLog();
            ClearAttempts();
            EXPECT_TRUE(Send(command).startsWith("{")) << lastError.toStdString();
            EXPECT_EQ(lastError, "");
            EXPECT_EQ(Received(command).size(), 1u);
            ASSERT_EQ(Attempts().size(), 1u);  // no failover to the other host
            EXPECT_EQ(Attempts()[0].index & 1, 0);
            EXPECT_EQ(hub->ConnectionsAccepted() - before, 1);
        }
    }
}

// A connection that broke under a request is not used again, and a write
// whose connection broke once it was sent reaches the service once.
TEST_F(KeptConnectionsTest, ABrokenConnectionEndsItsRequestAsBeforeAndTheNextGoesOnANewOne) {
    const struct {
        const char* mode;
        const char* command;
        size_t received;  // of the command, the failed attempt included
    } rows[] = {
        {"stall", "getusers", 2},         // aborted, then answered by the other host
        {"lost", "uploadsubject", 1},     // handled, the reply lost: not sent again
        {"cut", "uploadsubject", 1},      // one byte of the reply, then closed
        {"lost", "getusers", 2},          // a read goes again
    };
    for (const auto& transport : kTransports) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(transport.name) + ", " + row.mode + " " + row.command);
            UseTransport(transport.choice);
            ASSERT_TRUE(Send("getusers").startsWith("{"));  // the connection to keep
            hub->ClearLog();
            const bool stall = std::string(row.mode) == "stall";
            if (stall) transportSettings.stallMs = transport_test::kTestStallMs;
            AddFault(row.command, row.mode, 1, "", 0, transport_test::kPastTheStallMs, "primary");
            Send(row.command);
            EXPECT_EQ(Received(row.command).size(), row.received);
            transportSettings.stallMs = TransportSettings().stallMs;
            // The next request finds a working connection at once.
            connectionSettings.UsingServer = 0;
            ClearAttempts();
            EXPECT_TRUE(Send("getusers").startsWith("{")) << lastError.toStdString();
            EXPECT_EQ(Attempts().size(), 1u);
        }
    }
}

}  // namespace
