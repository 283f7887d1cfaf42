// Several requests in flight at once against the stand-in, over each
// transport: every reply comes back to the request that asked for it, and a
// fault on one leaves the others whole.

#include "core/json.h"
#include "net/request_envelope.h"
#include "net/request_flight.h"
#include "support/recording_sinks.h"
#include "transport_test_support.h"

#include <map>

using namespace qm;
using transport_test::HubTest;

namespace {

struct RequestFlightTest : HubTest {
    test::RecordingSinks recorded;
};

// The list member each command's reply carries.
const std::map<std::string, const char*> kListOf = {
    {"getusers", "users"},       {"getforms", "forms"},       {"getprofiles", "profiles"},
    {"getstudents", "students"}, {"getsubjects", "subjects"}, {"getreports", "reports"}};

bool HasArray(const JsonDocument& root, const char* name) {
    const JsonValue* list = root.Root().Member(QLatin1String(name));
    return list != nullptr && list->type == JsonValue::Array;
}

TEST_F(RequestFlightTest, EachReplyReachesItsOwnRequestOverEitherTransport) {
    const struct {
        const char* name;
        int connection;  // 1 the toolkit's transfers, 2 libcurl's easy interface
    } transports[] = {{"first transport", 1}, {"second transport", 2}};
    const QString body = BuildRequestEnvelope(qm::Credentials{"larkspur", "Bluebell2024"}, QString());
    std::vector<std::string> commands;
    for (const auto& [command, list] : kListOf) commands.push_back(command);
    for (const auto& transport : transports) {
        SCOPED_TRACE(transport.name);
        connectionSettings.ServerConnection = transport.connection;
        connectionSettings.UsingServer = 0;
        hub->ClearFaults();
        // Every reply held back a little, so that all of them are on their way together;
        // the teachers' list is cut off after its first byte.
        for (const std::string& command : commands)
            AddFault(command, command == "getusers" ? "cut" : "delay", -1, std::string(), 0, 150);

        RequestFlight flight(int(commands.size()));
        for (size_t i = 0; i < commands.size(); ++i) {
            ASSERT_TRUE(flight.HasRoom());
            ASSERT_TRUE(flight.Start(qint64(i), QString::fromStdString(commands[i]), body,
                                     RequestResend::kWhileNothingReached));
        }
        EXPECT_FALSE(flight.HasRoom());
        std::map<qint64, RequestOutcome> landed;
        while (flight.InFlight() > 0)
            for (FlightLanded& one : flight.WaitForAny(0)) landed.emplace(one.tag, std::move(one.outcome));
        ASSERT_EQ(landed.size(), commands.size());
        for (size_t i = 0; i < commands.size(); ++i) {
            SCOPED_TRACE(commands[i]);
            const RequestOutcome& outcome = landed.at(qint64(i));
            if (commands[i] == "getusers") {
                EXPECT_EQ(outcome.result, RequestEnd::kFailed);
                continue;
            }
            ASSERT_EQ(outcome.result, RequestEnd::kOk) << outcome.reason.toStdString();
            EXPECT_TRUE(HasArray(outcome.root, kListOf.at(commands[i])));
            for (const auto& [other, list] : kListOf) {
                if (other == commands[i]) continue;
                EXPECT_FALSE(HasArray(outcome.root, list)) << list;
            }
        }
    }
}

TEST_F(RequestFlightTest, NothingInFlightLandsNothing) {
    RequestFlight flight(3);
    EXPECT_TRUE(flight.WaitForAny(0).empty());
    EXPECT_EQ(flight.InFlight(), 0);
}

}  // namespace
