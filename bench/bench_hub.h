#pragma once

// A stand-in service on loopback serving a generated school, and the client
// pointed at it; shared by the benchmarks that download from it.

#include "hub.h"
#include "model/session_state.h"
#include "net/net_state.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <string>

namespace bench {

struct BenchHub {
    QTemporaryDir dir;  // the fixture; the benchmarks keep their data folders here too
    std::unique_ptr<localhub::Hub> hub;
    std::string error;

    // Seeds an in-memory stand-in from `fixtureText` (the demo school's JSON
    // form) and points both hosts of the client at it over plain http. False,
    // with `error`, when a step failed.
    bool StartHub(const std::string& fixtureText) {
        const QString fixture = dir.path() + QStringLiteral("/fixture.json");
        QFile file(fixture);
        if (!file.open(QIODevice::WriteOnly)) {
            error = "cannot write the fixture";
            return false;
        }
        file.write(QByteArray::fromStdString(fixtureText));
        file.close();
        localhub::Options options;
        options.database = ":memory:";
        options.fixture = fixture.toStdString();
        hub = std::make_unique<localhub::Hub>(options);
        if (!hub->Start(error)) return false;

        qm::connectionSettings.ServerSSL = 0;
        qm::connectionSettings.UseProxy = 0;
        qm::serverHosts.mainPrimary = qm::serverHosts.secondPrimary =
            QStringLiteral("127.0.0.1:") + QString::number(hub->PrimaryPort());
        qm::serverHosts.mainSecondary = qm::serverHosts.secondSecondary =
            QStringLiteral("127.0.0.1:") + QString::number(hub->SecondaryPort());
        qm::programIdentity.programTitle = QStringLiteral("Quillmark");
        qm::programIdentity.mainEditionFlag = 1;
        return true;
    }
};

}  // namespace bench
