#pragma once

// A stand-in service on loopback and the client pointed at it with short
// waits, shared by the transport, sender and cache tests.

#include "core/core_state.h"
#include "hub.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/request_threads.h"
#include "support/text_printers.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace transport_test {

// A test that means a transfer to stall sets this limit and holds the reply
// far past it; every other test keeps the program's own limit, so that a busy
// machine is never taken for a silent service.
inline constexpr int kTestStallMs = 1000;
inline constexpr int kPastTheStallMs = 8000;

// The client talks plain http to a stand-in's two listeners, with short waits.
inline void PointClientAt(int primaryPort, int secondaryPort) {
    qm::connectionSettings.reset();
    qm::connectionSettings.ServerSSL = 0;  // loopback speaks plain http
    qm::connectionSettings.UseProxy = 0;
    const QString primary = "127.0.0.1:" + QString::number(primaryPort);
    const QString secondary = "127.0.0.1:" + QString::number(secondaryPort);
    qm::serverHosts.mainPrimary = qm::serverHosts.secondPrimary = primary;
    qm::serverHosts.mainSecondary = qm::serverHosts.secondSecondary = secondary;
    qm::programIdentity.reset();
    qm::programIdentity.programTitle = "Quillmark";
    qm::programIdentity.mainEditionFlag = 1;
    qm::transportSettings.reset();
    qm::transportSettings.pollMs = 5;
    qm::transportSettings.retryPauseMs = 1;
    qm::transportSettings.errorPageWaitMs = 1;
    qm::transportSettings.curlStartDelayMs = 0;
}

struct HubTest : ::testing::Test {
    QTemporaryDir dir;
    std::unique_ptr<localhub::Hub> hub;
    std::mutex attemptsMutex;
    std::vector<qm::TransportAttempt> attempts;
    // Set before SetUp: the stand-in's AI fake on TLS too, its certificate
    // trusted and the client's AI host pointed at it.
    bool aiListener = false;

    void SetUp() override {
        localhub::Options options;
        options.database = (dir.path() + "/hub.sqlite").toStdString();
        options.fixture = localhub::DemoFixturePath();
        if (aiListener) options.tlsDir = dir.path().toStdString();
        hub = std::make_unique<localhub::Hub>(options);
        std::string error;
        ASSERT_TRUE(hub->Start(error)) << error;
        if (aiListener) {
            qm::serverHosts.aiHost = "127.0.0.1:" + QString::number(hub->AiPort());
            setenv("QUILLMARK_CA_FILE", hub->AiCaFile().c_str(), 1);
        }

        PointClientAt(hub->PrimaryPort(), hub->SecondaryPort());
        qm::transportSettings.attemptObserver = [this](const qm::TransportAttempt& a) {
            std::lock_guard<std::mutex> lock(attemptsMutex);
            attempts.push_back(a);
        };
        qm::progressState.reset();
        qm::aiServiceAccess.reset();
        qm::transportBuffers.reset();
    }

    void TearDown() override {
        hub->Stop();
        if (aiListener) {
            unsetenv("QUILLMARK_CA_FILE");
            qm::serverHosts.reset();
        }
    }

    std::vector<qm::TransportAttempt> Attempts() {
        std::lock_guard<std::mutex> lock(attemptsMutex);
        return attempts;
    }

    void ClearAttempts() {
        std::lock_guard<std::mutex> lock(attemptsMutex);
        attempts.clear();
    }

    void AddFault(const std::string& endpoint, const std::string& mode, int count = 1,
                  const std::string& text = std::string(), int status = 0, int delayMs = 0,
                  const std::string& host = "*") {
        localhub::Fault fault;
        fault.endpoint = endpoint;
        fault.mode = mode;
        fault.count = count;
        fault.text = text;
        fault.status = status;
        fault.delayMs = delayMs;
        fault.host = host;
        hub->AddFault(fault);
    }

    // Requests the stand-in received for `command`.
    std::vector<localhub::LogEntry> Received(const std::string& command) {
        std::vector<localhub::LogEntry> out;
        for (const auto& e : hub->Log())
            if (e.command == command) out.push_back(e);
        return out;
    }

    static std::string Header(const localhub::LogEntry& entry, const std::string& name) {
        for (const auto& [key, value] : entry.headers)
            if (QString::fromStdString(key).compare(QString::fromStdString(name), Qt::CaseInsensitive) == 0)
                return value;
        return "<none>";
    }

    void BothHostsDown() {
        ASSERT_TRUE(hub->SetListener("primary", false));
        ASSERT_TRUE(hub->SetListener("secondary", false));
    }
};

}  // namespace transport_test
