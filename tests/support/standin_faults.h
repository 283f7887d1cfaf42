#pragma once

// Faults of the stand-in asked for through its control port, as a person
// trying the program against it would: the next `count` requests to the
// endpoint fail in the given way (-1: every one until cleared).

#include <gtest/gtest.h>

#include <httplib.h>

#include <string>

namespace qm::test {

inline void InjectStandInFault(int controlPort, const std::string& endpoint, const std::string& mode, int count = 1,
                               int status = 503, int delayMs = 0) {
    httplib::Client client("127.0.0.1", controlPort);
    client.set_connection_timeout(2);
    const std::string body = "{\"endpoint\":\"" + endpoint + "\",\"mode\":\"" + mode +
                             "\",\"count\":" + std::to_string(count) + ",\"status\":" + std::to_string(status) +
                             ",\"delay_ms\":" + std::to_string(delayMs) + "}";
    const auto result = client.Post("/__standin/fault", body, "application/json");
    ASSERT_TRUE(result) << "the stand-in's control port did not answer";
    ASSERT_EQ(result->status, 200) << result->body;
}

inline void ClearStandInFaults(int controlPort) {
    httplib::Client client("127.0.0.1", controlPort);
    client.set_connection_timeout(2);
    const auto result = client.Post("/__standin/faults/clear", "{}", "application/json");
    ASSERT_TRUE(result) << "the stand-in's control port did not answer";
}

}  // namespace qm::test
