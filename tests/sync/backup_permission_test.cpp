// The full-download permission and the backup date through the stand-in on
// loopback: the stand-in's own 90-day rule on its clock, every kind of reply
// the service may give, offline, and the date sent with its leading zeros.

#include "download_test_support.h"

#include "core/clock.h"
#include "core/date_masks.h"
#include "net/request_pipeline.h"
#include "sync/backup_permission.h"

using namespace qm;
using download_test::DownloadFixture;
using download_test::kPassword;

namespace {

const QString kAdmin = QStringLiteral("larkspur");
// Compared in full with the reason the caller gets, so the service's wording must pass through
// unchanged.
const char* const kNinetyDays = "Full backup allowed once every 90 days.";

struct BackupPermission : DownloadFixture {
    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_EQ(download_test::SignInAs(kAdmin).validated, 1);
        // Leaves only the test's own questions in the log, which the count of requests relies on.
        hub->ClearLog();
    }
};

// The demo school's last backup is 2024-11-04 16:00:00.
TEST_F(BackupPermission, TheStandInGrantsOnceMoreThan89DaysHavePassed) {
    struct Case {
        const char* clock;
        int allowed;
        const char* error;
    };
    // From 4 November 16:00:00 there are 26 days to the end of the month, 31 in December, 31 in
    // January and 1 in February: 89 days on 1 February at 16:00:00. The limit itself is still
    // refused and the next second is granted.
    const Case cases[] = {
        {"2024-11-05 09:00:00", 0, kNinetyDays},
        {"2025-02-01 16:00:00", 0, kNinetyDays},  // exactly 89 days
        {"2025-02-01 16:00:01", 1, ""},           // one second more
        {"2025-03-10 10:00:00", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.clock);
        hub->PinClock(c.clock);
        const RequestResult asked = AskBackupAllowed(qm::Credentials{kAdmin, kPassword}, 0);
        EXPECT_EQ(asked.ok, c.allowed);
        EXPECT_EQ(asked.reason, QString::fromUtf8(c.error));
    }
    // One request for each case, the refused ones included: the program must not answer from a
    // date of its own.
    EXPECT_EQ(Received("allowbackup").size(), std::size(cases));
}

TEST_F(BackupPermission, EveryReplyGivesItsResultAndError) {
    struct Case {
        const char* what;
        std::string reply;  // "" = the stand-in's own answer
        bool invisible;
        int allowed;
        QString error;
    };
    // The grant and the reason are read separately, so an error status with allow 1 is granted and
    // still gives its reason. Only 1, true and the text "1" grant; 2 does not. An invisible
    // sign-in turns a plain no into a yes, but only while the status is ok: with "Server is busy."
    // it stays refused.
    const Case cases[] = {
        {"ok, not allowed", R"({"status":"ok","allow":0})", false, 0, ""},
        {"ok, not allowed, invisible", R"({"status":"ok","allow":0})", true, 1, ""},
        {"allowed, no status", R"({"allow":1})", false, 1, ""},
        {"allowed as true", R"({"status":"ok","allow":true})", false, 1, ""},
        {"OK in capitals", R"({"status":"OK","allow":1})", false, 1, ""},
        {"an error status", R"({"status":"Server is busy.","allow":0})", false, 0, "Server is busy."},
        {"an error status that allows", R"({"status":"Server is busy.","allow":1})", false, 1, "Server is busy."},
        {"an error status, invisible", R"({"status":"Server is busy."})", true, 0, "Server is busy."},
        {"allow 2", R"({"status":"ok","allow":2})", false, 0, ""},
        {"allowed as a text", R"({"status":"ok","allow":"1"})", false, 1, ""},
        {"no reply", "<empty>", false, 0, kNoServiceReply},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written for every case, so that an invisible one does not carry over into the next.
        loginDetails.invisibleSignIn = c.invisible ? 1 : 0;
        // The reply of the case before must go first, or two faults would stand for the same
        // request.
        hub->ClearFaults();
        if (c.reply == "<empty>")
            AddFault("allowbackup", "empty", -1);
        else
            AddFault("allowbackup", "body", -1, c.reply);
        const RequestResult asked = AskBackupAllowed(qm::Credentials{kAdmin, kPassword}, 0);
        EXPECT_EQ(asked.ok, c.allowed);
        EXPECT_EQ(asked.reason, c.error);
    }
}

TEST_F(BackupPermission, OnlyTheAdministratorAndOnlyOnlineIsGranted) {
    // A time at which the administrator would be granted, so the teacher's refusal comes from the
    // account and not from the 90 days.
    hub->PinClock("2025-03-10 10:00:00");
    const RequestResult teacher = AskBackupAllowed(qm::Credentials{QStringLiteral("jpatel"), kPassword}, 0);
    EXPECT_FALSE(teacher.ok);
    EXPECT_EQ(teacher.reason, QStringLiteral("You do not have permission to do that."));

    // Signed in offline it is still asked; with no service there is no grant.
    signInState.connectionFailed = 1;
    // From here on no request can succeed, so this must be the last part of the test that needs
    // the service.
    BothHostsDown();
    const RequestResult down = AskBackupAllowed(qm::Credentials{kAdmin, kPassword}, 0);
    EXPECT_FALSE(down.ok);
    EXPECT_FALSE(down.reason.isEmpty());
    // Asking must not change the offline mark, whatever comes of it.
    EXPECT_EQ(signInState.connectionFailed, 1);
}

// The date moves to now before the request and stays there when it fails;
// the service keeps it, so the next question is refused.
TEST_F(BackupPermission, TheBackupDateIsNowWrittenWithLeadingZeros) {
    hub->PinClock("2025-03-10 10:00:00");
    // Month, hour, minute and second are all below ten, so each would show a missing zero. The
    // text is read as UTC and must come back in the body with the same figures, so the date is
    // sent in UTC whatever the machine's time zone.
    const qint64 now = ParseDateTrimmed(QStringLiteral("%yyyy-%mm-%dd %hh:%ii:%ss"),
                                        QStringLiteral("2025-03-10 09:05:07"), DateZone::Utc);
    // Captured by value, since the clock function may be called after this local has gone.
    programClock.secondsNow = [now] { return now; };
    EXPECT_EQ(SendGdprBackupDate(qm::Credentials{kAdmin, kPassword}, 0).ok, 1);
    EXPECT_EQ(signInState.gdprBackupDate, now);
    const auto sent = Received("updatedetails");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].body.find(R"("gdprbackup":"2025-03-10 09:05:07")"), std::string::npos) << sent[0].body;
    // The service now holds 09:05:07 as the last backup, less than an hour before its own
    // 10:00:00, so the 90-day rule applies.
    const RequestResult again = AskBackupAllowed(qm::Credentials{kAdmin, kPassword}, 0);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(again.reason, QString::fromUtf8(kNinetyDays));

    // Cleared so that the last check proves the failed call set the date again, rather than
    // finding it left over from the first.
    signInState.gdprBackupDate = 0;
    AddFault("updatedetails", "statustext", -1, "Database locked.");
    EXPECT_EQ(SendGdprBackupDate(qm::Credentials{kAdmin, kPassword}, 0).ok, 0);
    EXPECT_EQ(signInState.gdprBackupDate, now);
}

}  // namespace
