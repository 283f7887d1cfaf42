#pragma once

// The stand-in on loopback plus a private data folder and a requester that
// records every message and answers from a queue, for the sign-in, account,
// package and update tests.

#include "core/state.h"
#include "model/containers_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "net/state.h"
#include "ui/state.h"
#include "net/transport_test_support.h"
#include "toolkit/files.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <vector>

namespace signin_test {

struct ShownMessage {
    QString title;
    QString text;
    int style = 0;
};

struct SignInFixture : transport_test::HubTest {
    QTemporaryDir data;
    QString dataFolder;  // ends with "/"
    std::vector<ShownMessage> shown;
    std::deque<int> answers;  // answers for the next messages; 0 (Ok) when empty
    QStringList openedPages;

    void SetUp() override {
        HubTest::SetUp();
        ASSERT_TRUE(data.isValid());
        dataFolder = QDir(data.path()).canonicalPath() + QLatin1Char('/');
        qm::dataFolders.reset();
        qm::dataFolders.programDataFolder = dataFolder;
        qm::dataFolders.cacheFolder = dataFolder;
        qm::dataFolders.packagesFolder = dataFolder + QStringLiteral("packages/");
        qm::startupState.reset();
        qm::startupResources.reset();
        qm::startupResources.programVersion = QStringLiteral("2025r1.2.03");
        qm::workingValues.reset();
        qm::globalContainers.knownAccountList.clear();
        qm::globalContainers.packageList.clear();
        qm::globalContainers.versionRevisions.clear();
        qm::globalContainers.versionChanges.clear();
        qm::schoolRecords.reset();
        qm::loginDetails.reset();
        qm::signInState.reset();
        qm::sessionFolders.reset();
        qm::knownAccountsState.reset();
        qm::schoolKeyBuffer.reset();
        qm::requesterState.reset();
        qm::requesterState.systemBox = [this](const QString& title, const QString& text, int style) {
            shown.push_back({title, text, style});
            if (answers.empty()) return 0;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        qm::signInState.openStatusPage = [this](const QString& page) { openedPages.append(page); };
    }

    void TearDown() override {
        qm::requesterState.reset();
        qm::signInState.reset();
        qm::sessionFolders.reset();
        qm::knownAccountsState.reset();
        qm::schoolKeyBuffer.reset();
        qm::dataFolders.reset();
        qm::startupState.reset();
        qm::startupResources.reset();
        qm::globalContainers.knownAccountList.clear();
        qm::globalContainers.packageList.clear();
        qm::globalContainers.versionRevisions.clear();
        qm::globalContainers.versionChanges.clear();
        HubTest::TearDown();
    }

    // The next request of `command` gets `json` as its whole reply.
    void ReplyOnce(const std::string& command, const std::string& json) { AddFault(command, "body", 1, json); }

    static QByteArray ReadBytes(const QString& path) {
        QByteArray bytes;
        tk::ReadWholeFile(path, bytes);
        return bytes;
    }

    // True when `path` exists and lies inside the data folder once links and
    // ".." are resolved.
    bool InsideDataFolder(const QString& path) const {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        return !canonical.isEmpty() && canonical.startsWith(dataFolder) && canonical.size() > dataFolder.size();
    }
};

}  // namespace signin_test
