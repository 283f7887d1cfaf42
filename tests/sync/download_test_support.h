#pragma once

// The demo school on a stand-in over loopback, a private data folder and
// sinks that record every message, for the download tests. SignIn runs
// the sign-in's download sequence in its documented order.

#include "core/credentials.h"
#include "core/offline_verifier.h"
#include "json_util.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/vocabulary_tables.h"
#include "net/net_state.h"
#include "net/sign_in_validation.h"
#include "net/transport_test_support.h"
#include "support/recording_sinks.h"
#include "support/upward_stand_ins.h"
#include "sync/document_downloads.h"
#include "sync/image_download_state.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "sync/sync_state.h"
#include "text/text_state.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace download_test {

inline const QString kAccount = QStringLiteral("larkspur");
inline const QString kPassword = QStringLiteral("Bluebell2024");

// What each downloader of one sign-in returned.
struct SignInCounts {
    int validated = 0;
    QString refusal;  // why the sign-in was refused
    int details = 0;
    int users = 0;
    int forms = 0;
    int profiles = 0;
    int students = 0;
    int subjects = 0;
    int reports = 0;
    qint64 documents = 0;
    int images = 0;
};

// Clears the school model, as a new run of the program starts it.
inline void ResetModel() {
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::schoolDetails.reset();
    qm::listStamps.reset();
    qm::vocabularyState.reset();
    qm::teacherGroups.reset();
    qm::ForgetSignedInTeacher();
    qm::teacherLists.reset();
    qm::imageDownloadState.reset();
    qm::imageDownloadFailures.failedImageIds.clear();
    qm::spellingState.reset();
    qm::spellingFlags.reset();
}

// A one-colour PNG file of the given size.
inline QByteArray PngBytes(int width, int height, QRgb colour) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// The sign-in's downloads in order: details, teachers, forms, layouts,
// pupils, subjects, report sets, the shown set's documents, images.
inline SignInCounts SignInAs(const QString& login, int loginMode = 0) {
    SignInCounts c;
    qm::startupState.loginMode = loginMode;
    const qm::RequestResult signIn = qm::ValidateLogin(kAccount, qm::Credentials{login, kPassword}, 0);
    c.validated = signIn.ok;
    c.refusal = signIn.reason;
    if (!c.validated) return c;
    c.details = qm::DownloadDetails(kAccount, qm::Credentials{login, kPassword}, 8, 0);
    c.users = qm::DownloadUsers(kAccount, qm::Credentials{login, kPassword}, 8, 0);
    qm::schoolRecords.currentReportId = qm::schoolDetails.report;
    c.forms = qm::DownloadForms(kAccount, qm::Credentials{login, kPassword}, 8, 0);
    c.profiles = qm::DownloadProfiles(kAccount, qm::Credentials{login, kPassword}, 8, 0);
    c.students = qm::DownloadStudents(kAccount, qm::Credentials{login, kPassword}, 8, 0);
    c.subjects = qm::DownloadSubjects(kAccount, qm::Credentials{login, kPassword}, 8, 0);
    c.reports = qm::DownloadReports(kAccount, qm::Credentials{login, kPassword}, 8, 0);
    c.documents =
        qm::DownloadDocuments(kAccount, qm::Credentials{login, kPassword}, qm::schoolRecords.currentReportId, {.statusBar = 8});
    c.images = qm::DownloadImages(kAccount, qm::Credentials{login, kPassword}, 8, 0);
    return c;
}

struct DownloadFixture : transport_test::HubTest {
    QTemporaryDir data;
    QString dataFolder;  // ends with "/"
    qm::test::RecordingSinks recorded;

    void SetUp() override {
        HubTest::SetUp();
        qm::offlineVerifierSettings.iterations = 1000;  // sign-ins stay quick; the cost is a benchmark's
        ASSERT_TRUE(data.isValid());
        dataFolder = QDir(data.path()).canonicalPath() + QLatin1Char('/');
        qm::dataFolders.reset();
        qm::dataFolders.programDataFolder = dataFolder;
        qm::dataFolders.cacheFolder = dataFolder;
        qm::startupState.reset();
        qm::signInState.reset();
        qm::ForgetSignedInTeacher();
        qm::signInState.openStatusPage = [](const QString&) {};
        ResetModel();
        qm::FillVocabularyTables();  // the built-in subjects come from the catalogue
    }

    void TearDown() override {
        qm::ForgetSignedInTeacher();
        ResetModel();
        HubTest::TearDown();
    }

    SignInCounts SignIn(const QString& login = QStringLiteral("jpatel"), int loginMode = 0) {
        return SignInAs(login, loginMode);
    }

    // A new run of the program on the same computer: the model starts empty,
    // the files stay.
    void Restart() {
        ResetModel();
        qm::signInState.reset();
        qm::ForgetSignedInTeacher();
        qm::signInState.openStatusPage = [](const QString&) {};
        hub->ClearLog();
        recorded.messages.clear();
    }

    // What each message said below its headline (all of it when it has none), in order.
    QStringList Messages() const {
        QStringList bodies;
        for (const QString& text : recorded.Texts())
            bodies.append(text.contains(QChar(qm::kHeadlineSeparator))
                              ? text.section(QChar(qm::kHeadlineSeparator), 1)
                              : text);
        return bodies;
    }

    // Commands the stand-in received, in order.
    std::vector<std::string> Commands() {
        std::vector<std::string> out;
        for (const auto& entry : hub->Log()) out.push_back(entry.command);
        return out;
    }

    // The settings block of the last "updatedetails" the stand-in took.
    QString LastDetailsVars() {
        const auto log = hub->Log();
        for (auto it = log.rbegin(); it != log.rend(); ++it) {
            if (it->command != "updatedetails") continue;
            localhub::Json doc;
            if (!localhub::ParseObject(it->body, doc)) return {};
            return QString::fromStdString(localhub::MemberText(doc, "vars"));
        }
        return {};
    }
    // A key's value in such a block; "<absent>" when it has none.
    static QString VarsValue(const QString& vars, const QString& key) {
        for (const QString& line : vars.split(QLatin1Char('\r')))
            if (line.section(QLatin1Char('='), 0, 0) == key) return line.section(QLatin1Char('='), 1);
        return QStringLiteral("<absent>");
    }

    size_t CountOf(const std::string& command) {
        size_t n = 0;
        for (const auto& entry : hub->Log()) n += entry.command == command ? 1 : 0;
        return n;
    }

    void Mutate(const std::string& kind, int id, const std::string& member, const std::string& value,
                bool number = false) {
        std::string error;
        ASSERT_TRUE(hub->MutateRecord("larkspur", kind, id, member, value, number, error)) << error;
    }

    QString CachePath(const QString& endpoint) const {
        return qm::AccountCacheFolder(kAccount) + endpoint + QStringLiteral(".json");
    }
};

}  // namespace download_test
