#pragma once

// The stand-in on loopback plus a private data folder and sinks that record
// every message and answer questions from a queue, for the sign-in, account,
// package and update tests.

#include "core/offline_verifier.h"
#include "core/core_state.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/known_accounts_state.h"
#include "net/package_catalogue_state.h"
#include "net/net_state.h"
#include "net/transport_test_support.h"
#include "net/update_check_state.h"
#include "support/recording_sinks.h"
#include "toolkit/files.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

namespace signin_test {

struct SignInFixture : transport_test::HubTest {
    QTemporaryDir data;
    QString dataFolder;  // ends with "/"
    qm::test::RecordingSinks recorded;  // questions not answered from its queue get Cancel
    QStringList openedPages;

    void SetUp() override {
        HubTest::SetUp();
        qm::offlineVerifierSettings.iterations = 1000;  // sign-ins stay quick; the cost is a benchmark's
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
        qm::knownAccounts.knownAccountList.clear();
        qm::packageCatalogue.packageList.clear();
        qm::versionLists.versionRevisions.clear();
        qm::versionLists.versionChanges.clear();
        qm::schoolRecords.reset();
        qm::loginDetails.reset();
        qm::signedIn.reset();
        qm::signInState.reset();
        qm::ForgetSignedInTeacher();
        qm::sessionFolders.reset();
        qm::knownAccountsState.reset();
        qm::schoolKeyBuffer.reset();
        qm::signInState.openStatusPage = [this](const QString& page) { openedPages.append(page); };
    }

    void TearDown() override {
        qm::ForgetSignedInTeacher();
        qm::knownAccounts.knownAccountList.clear();
        qm::packageCatalogue.packageList.clear();
        qm::versionLists.versionRevisions.clear();
        qm::versionLists.versionChanges.clear();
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
