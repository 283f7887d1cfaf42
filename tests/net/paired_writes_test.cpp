// The saved sign-in ("last.json") and the digests in "local.txt" that unlock
// it offline are one commit. Whichever of their writes fails, offline
// sign-in never hands a teacher another teacher's record, and the next good
// online sign-in makes offline use possible again.

#include "core/file_writer.h"
#include "model/signed_in.h"
#include "net/sign_in_validation.h"
#include "net/signin_test_support.h"
#include "support/test_names.h"
#include "toolkit/files.h"

#include <ostream>

namespace {

using signin_test::SignInFixture;

const QString kPairedAccount = QStringLiteral("larkspur");
const QString kPairedPassword = QStringLiteral("Bluebell2024");

// The demo school's teachers and their user ids.
const char* const kFirst = "jpatel";
constexpr qint32 kFirstId = 2;
const char* const kSecond = "rmorgan";
constexpr qint32 kSecondId = 3;

// Stands for the size "local.txt" has when the second teacher signs in: the
// rewrite that drops the old digests fits, the one that adds the new ones not.
constexpr qint64 kLocalFileSize = -2;

struct FaultRow {
    const char* what;
    const char* pathPart;  // the write that fails; "" = none
    qint64 budget;
    bool replyKept;        // "last.json" still holds the first teacher's reply
    qint32 firstOffline;   // the record each teacher gets offline afterwards; 0 = refused
    qint32 secondOffline;
};

void PrintTo(const FaultRow& row, std::ostream* out) { *out << row.what; }

struct PairedWrites : SignInFixture, ::testing::WithParamInterface<FaultRow> {
    void TearDown() override {
        SignInFixture::TearDown();
    }

    QString CacheFile(const char* name) const { return dataFolder + QStringLiteral("larkspur/") + QLatin1String(name); }

    static qm::RequestResult OnlineSignIn(const char* login) {
        qm::startupState.loginMode = 0;
        return qm::ValidateLogin(kPairedAccount, qm::Credentials{QLatin1String(login), kPairedPassword}, 0);
    }

    // The user id of the record an offline sign-in loaded; 0 when refused.
    static qint32 OfflineRecord(const char* login) {
        qm::startupState.loginMode = 1;
        qm::signedIn.currentUserId = 0;
        if (qm::ValidateLogin(kPairedAccount, qm::Credentials{QLatin1String(login), kPairedPassword}, 0).ok != 1) return 0;
        return qm::signedIn.currentUserId;
    }

    void SetHosts(bool up) {
        ASSERT_TRUE(hub->SetListener("primary", up));
        ASSERT_TRUE(hub->SetListener("secondary", up));
    }
};

TEST_P(PairedWrites, OfflineSignInNeverLoadsAnotherTeachersRecord) {
    const FaultRow& row = GetParam();
    const qm::RequestResult first = OnlineSignIn(kFirst);
    ASSERT_TRUE(first.ok) << first.reason.toStdString();
    const QByteArray firstReply = ReadBytes(CacheFile("last.json"));

    qm::fileWriterFault.pathPart = QLatin1String(row.pathPart);
    qm::fileWriterFault.failAfterBytes =
        row.budget == kLocalFileSize ? tk::FileSize(CacheFile("local.txt")) : row.budget;
    // The sign-in itself does not depend on what could be saved.
    EXPECT_TRUE(OnlineSignIn(kSecond).ok);
    EXPECT_EQ(qm::signedIn.currentUserId, kSecondId);
    qm::fileWriterFault.reset();
    EXPECT_EQ(ReadBytes(CacheFile("last.json")) == firstReply, row.replyKept);

    SetHosts(false);
    EXPECT_EQ(OfflineRecord(kFirst), row.firstOffline);
    EXPECT_EQ(OfflineRecord(kSecond), row.secondOffline);

    // The next good online sign-in pairs the reply and the digests again.
    SetHosts(true);
    ASSERT_TRUE(OnlineSignIn(kSecond).ok);
    SetHosts(false);
    EXPECT_EQ(OfflineRecord(kSecond), kSecondId);
    EXPECT_EQ(OfflineRecord(kFirst), 0);
}

INSTANTIATE_TEST_SUITE_P(
    FailedWrites, PairedWrites,
    ::testing::Values(FaultRow{"every write succeeds", "", -1, false, 0, kSecondId},
                      FaultRow{"the reply cannot be saved", "last.json", 0, true, 0, 0},
                      FaultRow{"the reply stops part-way", "last.json", 64, true, 0, 0},
                      FaultRow{"the old digests cannot be removed", "local.txt", 0, true, kFirstId, 0},
                      FaultRow{"the new digests cannot be stored", "local.txt", kLocalFileSize, false, 0, 0}),
    [](const ::testing::TestParamInfo<FaultRow>& info) { return qm::test::CaseName(info.param.what); });

}  // namespace
