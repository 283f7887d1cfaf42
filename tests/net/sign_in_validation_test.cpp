/*
 * Runs whole sign-ins through ValidateLogin against the loopback service, then feeds hand-written
 * replies straight to ReadValidateReply. Where a test needs offline evidence, it first signs in
 * online, which leaves last.json and the digests in the "Last" preference group; it then stops the
 * hosts or sets loginMode to 1 and signs in again. Outcomes are read from the returned result, the
 * files and the process-wide qm::signInState and qm::signedIn. The SignIn fixture resets that
 * state before a test, while the plain ValidateReply tests have no fixture and must reset it
 * themselves.
 */
#include "core/date_masks.h"
#include "core/json.h"
#include "core/offline_verifier.h"
#include "core/preference_file.h"
#include "model/signed_in.h"
#include "net/request_envelope.h"
#include "net/server_request.h"
#include "net/sign_in_validation.h"
#include "net/signin_test_support.h"
#include "net/sync_stamps.h"
#include "net/update_check.h"
#include "toolkit/system.h"

#include <QFile>

namespace {

using signin_test::SignInFixture;

// The account code also names the account's folder. LastJson() spells that folder out as a
// literal, so the two must change together.
const QString kSignAccount = QStringLiteral("larkspur");
const QString kTeacher = QStringLiteral("jpatel");
const QString kSignPassword = QStringLiteral("Bluebell2024");

// The two fields are not compared the same way. The user field equals LastHash of the typed name,
// while the password field holds a salted verifier that has to go through MatchOfflineVerifier.
struct LastDigests {
    QString user;
    QString password;
};

// Reads the path that a sign-in leaves in signInState.localFilePath, so call it after Validate. If
// the file cannot be opened, both fields come back empty.
LastDigests ReadLastDigests() {
    qm::PreferenceFile file;
    LastDigests d;
    if (!qm::OpenPreferences(file, qm::signInState.localFilePath)) return d;
    // Both reads below look in the group chosen here, so it has to be set first.
    qm::PreferenceGroup(file, QStringLiteral("Last"));
    d.user = qm::ReadPreferenceString(file, QStringLiteral("Username"));
    d.password = qm::ReadPreferenceString(file, QStringLiteral("Password"));
    return d;
}

// The text must follow the mask exactly, down to the seconds. Reading it as UTC keeps the expected
// numbers the same in whatever time zone the tests run.
qint32 UtcDate(const char* text) {
    return qm::ParseDateMask(QStringLiteral("%yyyy-%mm-%dd %hh:%ii:%ss"), QLatin1String(text), qm::DateZone::Utc);
}

struct SignIn : SignInFixture {
    // Fits only sign-ins made with the code typed as "larkspur", because the folder keeps the
    // letter case that was typed.
    QString LastJson() const { return dataFolder + QStringLiteral("larkspur/last.json"); }
    // Signs in and keeps how it ended in `last`.
    qm::RequestResult Validate(const QString& account, const qm::Credentials& credentials) {
        // Each call overwrites the result of the one before, so check last.reason before signing
        // in again.
        last = qm::ValidateLogin(account, credentials, 0);
        return last;
    }
    qm::RequestResult last;
};

TEST_F(SignIn, RightPasswordStoresTheReplyMembersAndTheOfflineEvidence) {
    // A marker value: the later check of newestVersion can pass only if the reply really replaced
    // it.
    qm::signInState.newestVersion = QStringLiteral("kept?");
    // The sign-in runs before the streamed text is built, so a failure prints the reason of this
    // very call.
    ASSERT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, kSignPassword}).ok, 1) << last.reason.toStdString();

    const qm::SignInState& s = qm::signInState;
    EXPECT_EQ(qm::signedIn.currentUserId, 2);
    EXPECT_EQ(qm::signedIn.customerId, 1001);
    EXPECT_EQ(s.betaAvailable, 0);
    EXPECT_EQ(s.newestVersion, QStringLiteral("2025r1.2.03"));
    EXPECT_EQ(s.updateRequested, 0);
    EXPECT_FALSE(s.schoolUpdateStamp.isEmpty());
    // The three dates are compared as UTC, which would show up a reply time read in local time by
    // mistake.
    EXPECT_EQ(s.serverDate, UtcDate("2025-03-10 10:00:00"));
    EXPECT_EQ(s.gdprBackupDate, UtcDate("2024-11-04 16:00:00"));
    EXPECT_EQ(s.gdprAcceptedDate, UtcDate("2018-05-21 10:15:00"));
    EXPECT_EQ(s.connectionFailed, 0);
    EXPECT_TRUE(last.reason.isEmpty());

    EXPECT_EQ(qm::dataFolders.cacheFolder, dataFolder + QStringLiteral("larkspur/"));
    EXPECT_EQ(s.localFilePath, dataFolder + QStringLiteral("larkspur/local.txt"));
    // The mask 0777 drops the file type bits and leaves the permissions. The folder must be open
    // to its owner alone (0700), and so must the saved reply (0600), since it holds account data.
    EXPECT_EQ(tk::FileMode(qm::dataFolders.cacheFolder) & 0777, 0700);
    EXPECT_EQ(tk::FileMode(LastJson()) & 0777, 0600);
    EXPECT_EQ(qm::IsJsonFileValid(LastJson()), 1);

    // The very first online sign-in already leaves what offline sign-in needs.
    const LastDigests digests = ReadLastDigests();
    // The name digest is repeatable, so plain equality will do. The password record is salted and
    // differs on each writing, so only the matcher can tell whether it fits.
    EXPECT_EQ(digests.user, qm::LastHash(kTeacher));
    EXPECT_EQ(qm::MatchOfflineVerifier(digests.password, qm::LastHash(kSignPassword)), qm::VerifierMatch::kYes);
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(SignIn, RequestBodyCarriesTheComputerFactsInOrder) {
    // Both flags are set before the sign-in because the request body is built from them; they are
    // expected back as the text "1".
    qm::loginDetails.invisibleSignIn = 1;
    qm::connectionSettings.GetBetas = 1;
    // Mixed case in both the account and the user name shows which values are lowered on the way:
    // the request carries "larkspur" and "jpatel".
    ASSERT_EQ(Validate(QStringLiteral("LarkSpur"), qm::Credentials{QStringLiteral("JPatel"), kSignPassword}).ok, 1);

    const auto received = Received("validate");
    // One sign-in sends one request. The fatal check also guards the received[0] below.
    ASSERT_EQ(received.size(), 1u);
    qm::JsonDocument body;
    qm::JsonError error;
    ASSERT_TRUE(qm::ParseJson(QByteArray::fromStdString(received[0].body), body, error));
    QStringList keys;
    for (const auto& member : body.Members()) keys.append(member.first);
    // Members are listed in the order they stand in the body, so this fails on a moved member as
    // well as on a missing or extra one.
    EXPECT_EQ(keys, (QStringList{"invisible", "beta", "username", "password", "licence", "check", "version", "sysuser",
                                 "sysname", "sysdesk", "sysos"}));
    auto text = [&](const char* key) { return body.Member(QLatin1String(key))->Text(); };
    EXPECT_EQ(text("invisible"), QStringLiteral("1"));
    EXPECT_EQ(text("beta"), QStringLiteral("1"));
    EXPECT_EQ(text("username"), QStringLiteral("jpatel"));
    EXPECT_EQ(text("licence"), QStringLiteral("larkspur"));
    // The check is computed over the name as sent, "jpatel", not as typed, "JPatel". Hashing
    // before lowering the case would give another value.
    EXPECT_EQ(text("check"), qm::ComputeCheckHash(QStringLiteral("jpatel")));
    EXPECT_EQ(text("version"), QStringLiteral("2025r1.2.03"));
    // The blanks on both sides of x64 are part of the value, the last one included.
    EXPECT_EQ(text("sysuser"), tk::LoginName() + QStringLiteral(" x64 "));
    EXPECT_EQ(text("sysname"), tk::HostName());
    EXPECT_EQ(text("sysos"), qm::GetOsVersionName());
    EXPECT_EQ(text("sysdesk"), qm::DisplayList());
    // The folder keeps the code as typed.
    EXPECT_EQ(qm::dataFolders.cacheFolder, dataFolder + QStringLiteral("LarkSpur/"));
}

TEST_F(SignIn, WrongPasswordFailsWithTheServiceTextAndKeepsTheLastGoodSignIn) {
    ASSERT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, kSignPassword}).ok, 1);
    // Taken before the refused attempt so that the saved files can be compared with their earlier
    // contents.
    const QByteArray savedReply = ReadBytes(LastJson());
    const LastDigests before = ReadLastDigests();

    // Another user name is used as well as a wrong password, so that saving a refused sign-in
    // would change both digests. With jpatel again, the user digest would look untouched either
    // way.
    EXPECT_EQ(Validate(kSignAccount, qm::Credentials{QStringLiteral("rmorgan"), QStringLiteral("wrong")}).ok, 0);
    EXPECT_EQ(last.reason, QStringLiteral("Incorrect username or password."));
    // Comparing bytes also catches a refusal saved over the good reply, which would still be valid
    // JSON.
    EXPECT_EQ(ReadBytes(LastJson()), savedReply);
    const LastDigests after = ReadLastDigests();
    EXPECT_EQ(after.user, before.user);
    EXPECT_EQ(after.password, before.password);
    EXPECT_TRUE(recorded.messages.isEmpty());  // a refusal is not a reason to offer offline use

    // The teacher who signed in last can still work offline.
    BothHostsDown();
    // In mode 1 the saved evidence decides without a question, so no answer has to be queued.
    qm::startupState.loginMode = 1;
    EXPECT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, kSignPassword}).ok, 1);
    EXPECT_EQ(qm::signedIn.currentUserId, 2);
}

TEST_F(SignIn, UnknownAccountIsRefusedWithoutFolderOrSavedReply) {
    EXPECT_EQ(Validate(QStringLiteral("hawthorn"), qm::Credentials{kTeacher, kSignPassword}).ok, 0);
    // The reason is the service's own text, passed on unchanged.
    EXPECT_EQ(last.reason, QStringLiteral("Unable to find licence code."));
    EXPECT_FALSE(QFileInfo::exists(dataFolder + QStringLiteral("hawthorn/last.json")));
}

// The sign-in's messages that come from here; the failure message itself
// is the app's, which quotes the reason through ShowErrorTextMessage.
TEST_F(SignIn, RefusedSignInLeavesTheServiceTextForTheFailureMessage) {
    // The refusal travels in the returned result only. Nothing is shown until the caller hands
    // that result to ShowErrorTextMessage, which is why the recorder is checked before and after.
    EXPECT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, QStringLiteral("wrong")}).ok, 0);
    EXPECT_TRUE(recorded.messages.isEmpty());
    qm::ShowErrorTextMessage(QStringLiteral("Sign-in failed."), last);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].kind, qm::test::Recorded::Shown);
    EXPECT_EQ(recorded.messages[0].notice.text,
              QStringLiteral("Sign-in failed.\r\rThere is an error message that might help discover what the problem "
                             "is:\r\rIncorrect username or password."));
}

TEST_F(SignIn, ServiceStoppedOffersOfflineUseWithItsExactQuestion) {
    // The rows differ only in the answer given. Closing the question counts as yes, so both yes
    // and cancel sign in and keep the reason, while no fails with an empty reason.
    const struct {
        const char* name;
        int answer;
        int result;
        bool reasonKept;
    } rows[] = {
        {"accepted", qm::kAnswerYes, 1, true},
        {"declined: no reason to show", qm::kAnswerNo, 0, false},
        {"closed: taken as accepted", qm::kAnswerCancel, 1, true},
    };
    // Offline use can be offered only because this sign-in left a saved reply and matching
    // digests.
    ASSERT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, kSignPassword}).ok, 1);
    BothHostsDown();
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // All rows share one fixture, so what the last row left is cleared here. Zeroing
        // currentUserId matters most: a 2 afterwards must come from this row's reading of the
        // saved reply.
        recorded.messages.clear();
        openedPages.clear();
        qm::signInState.connectionFailed = 0;
        qm::signedIn.currentUserId = 0;
        // One answer for the one question expected.
        recorded.answers = {row.answer};
        // The question quotes the transport's reason; a kept one is the result's.
        QString reason;
        const auto ask = qm::sinks.ask;
        qm::sinks.ask = [&reason, ask](const qm::Notice& notice) {
            const QString lead = QStringLiteral("Unable to validate online: ");
            // The reason is whatever stands between the fixed lead and this tail. The lead has 27
            // characters, so with a 15-character reason the tail starts at 42 and 42 - 27 = 15
            // characters are taken.
            const qsizetype end = notice.text.indexOf(QStringLiteral("\r\rYou are validated for offline use."));
            if (notice.text.startsWith(lead) && end > 0) reason = notice.text.mid(lead.size(), end - lead.size());
            return ask(notice);
        };
        EXPECT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, kSignPassword}).ok, row.result);
        ASSERT_FALSE(reason.isEmpty());
        // A declined offer empties the reason, so the caller has no error text to quote after the
        // user's own choice.
        EXPECT_EQ(last.reason, row.reasonKept ? reason : QString());
        ASSERT_EQ(recorded.messages.size(), 1);
        EXPECT_EQ(recorded.messages[0].kind, qm::test::Recorded::Asked);
        EXPECT_EQ(recorded.messages[0].notice.text,
                  QStringLiteral("Unable to validate online: ") + reason +
                      QStringLiteral("\r\rYou are validated for offline use.\r\r"
                                     "Important: If you are a jobshare, edit other teachers reports, or you use more "
                                     "than one computer then you may be editing out of date reports.\r\r"
                                     "Do you want to use Quillmark in offline mode?"));
        // Only the style bits inside 0x73 are compared; the notice may set others.
        EXPECT_EQ(recorded.messages[0].notice.style & 0x73, qm::kMessageQuestion | qm::kMessageYesNo);
        // The status page opens once whatever the answer, even when offline use is declined.
        EXPECT_EQ(openedPages, QStringList{qm::signInState.mainStatusPage});
        EXPECT_EQ(qm::signInState.connectionFailed, 1);  // stays for the run
        EXPECT_EQ(qm::signedIn.currentUserId, row.result == 1 ? 2 : 0);  // from the saved reply
    }
}

TEST_F(SignIn, OfflineSignInNeedsTheExactCredentialsOfTheLastOnlineSignIn) {
    // Online the service lower-cases the name; the stored digest keeps it as typed.
    ASSERT_EQ(Validate(kSignAccount, qm::Credentials{QStringLiteral("JPatel"), kSignPassword}).ok, 1);
    BothHostsDown();
    qm::startupState.loginMode = 1;

    struct Case {
        const char* user;
        const char* password;
        int result;
    };
    // Each refused row changes one thing against the accepted first row: the case of the name, the
    // case of the password, or the user. Both comparisons are therefore case-sensitive offline.
    const Case cases[] = {
        {"JPatel", "Bluebell2024", 1},
        {"jpatel", "Bluebell2024", 0},
        {"JPatel", "bluebell2024", 0},
        {"rmorgan", "Bluebell2024", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        EXPECT_EQ(Validate(kSignAccount, qm::Credentials{QLatin1String(c.user), QLatin1String(c.password)}).ok, c.result);
        // Failures keep the transport's reason; nothing is asked in offline mode.
        if (c.result == 0) {
            EXPECT_FALSE(last.reason.isEmpty());
        }
    }
    EXPECT_TRUE(recorded.messages.isEmpty());
    // Chosen offline mode is not a failed connection, so the flag stays 0, unlike when an online
    // attempt finds both hosts stopped.
    EXPECT_EQ(qm::signInState.connectionFailed, 0);
}

TEST_F(SignIn, OldFastDigestIsAcceptedOnceAndRewrittenAsASaltedVerifier) {
    ASSERT_EQ(Validate(kSignAccount, qm::Credentials{QStringLiteral("JPatel"), kSignPassword}).ok, 1);
    const LastDigests online = ReadLastDigests();
    // Two records of one password never look alike.
    EXPECT_NE(online.password, qm::MakeOfflineVerifier(qm::LastHash(kSignPassword)));
    // The digest itself must not be what is stored, or the next step would have no older form to
    // put in its place.
    EXPECT_NE(online.password, qm::LastHash(kSignPassword));

    // A record written by an earlier version: the fast digest itself.
    ASSERT_TRUE(qm::WritePreferenceKey(qm::signInState.localFilePath, QStringLiteral("Last"),
                                       QStringLiteral("Password"), qm::LastHash(kSignPassword)));
    BothHostsDown();
    qm::startupState.loginMode = 1;
    // Only the password record was replaced, so the name must still be typed as "JPatel" to fit
    // the stored user digest. Accepting the old form also rewrites it.
    EXPECT_EQ(Validate(kSignAccount, qm::Credentials{QStringLiteral("JPatel"), kSignPassword}).ok, 1);
    const QString rewritten = ReadLastDigests().password;
    // The prefix tells the salted form from a bare digest.
    EXPECT_TRUE(rewritten.startsWith(QStringLiteral("pbkdf2-sha256$"))) << rewritten.toStdString();
    EXPECT_EQ(qm::MatchOfflineVerifier(rewritten, qm::LastHash(kSignPassword)), qm::VerifierMatch::kYes);
    // The rewritten record still signs in, and still refuses another password.
    EXPECT_EQ(Validate(kSignAccount, qm::Credentials{QStringLiteral("JPatel"), kSignPassword}).ok, 1);
    // Shows that the rewritten record is really compared: a password differing in its last digit
    // fails.
    EXPECT_EQ(Validate(kSignAccount, qm::Credentials{QStringLiteral("JPatel"), QStringLiteral("Bluebell2025")}).ok, 0);
}

TEST_F(SignIn, OfflineWithNoEarlierSignInFailsAndSaysWhy) {
    // Offline mode must give the same answer with the hosts stopped and with them running, since
    // it depends on saved evidence alone.
    for (const bool serviceDown : {true, false}) {
        SCOPED_TRACE(serviceDown);
        if (serviceDown) BothHostsDown();
        qm::startupState.loginMode = 1;
        EXPECT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, kSignPassword}).ok, 0);
        EXPECT_EQ(last.reason,
                  QStringLiteral("This computer holds no earlier sign-in of yours for offline use."));
        EXPECT_TRUE(recorded.messages.isEmpty());
        // Brings the hosts back for the second pass. That pass gives the final check its force,
        // because stopped hosts could not have logged a request anyway.
        hub->SetListener("primary", true);
        hub->SetListener("secondary", true);
    }
    EXPECT_TRUE(Received("validate").empty());
}

// Offline mode chosen: the service is never asked; the sign-in saved here
// decides, and only for the right password.
TEST_F(SignIn, OfflineModeAsksNothingOfTheServiceAndUsesTheSavedSignIn) {
    ASSERT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, kSignPassword}).ok, 1);
    // Drops the online sign-in's own request from the log; otherwise the last check would find it.
    hub->ClearLog();
    qm::startupState.loginMode = 1;
    EXPECT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, kSignPassword}).ok, 1);
    // Checked before the next Validate, which ends differently.
    EXPECT_EQ(qm::signInState.lastValidateEnd, qm::ValidateEnd::kAcceptedOffline);
    EXPECT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, QStringLiteral("wrong")}).ok, 0);
    EXPECT_TRUE(Received("validate").empty());
}

TEST_F(SignIn, DamagedSavedReplyIsReported) {
    ASSERT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, kSignPassword}).ok, 1);
    // Cut off in the middle of a member, so it cannot be parsed. The digests stay intact, so the
    // credentials still fit and the failure can come only from the reply.
    ASSERT_TRUE(tk::WriteWholeFile(LastJson(), QByteArray("{\"status\":")));
    BothHostsDown();
    qm::startupState.loginMode = 1;
    EXPECT_EQ(Validate(kSignAccount, qm::Credentials{kTeacher, kSignPassword}).ok, 0);
    EXPECT_EQ(last.reason,
              QStringLiteral("Problem with the JSON file returned by Quillhub."));
}

// ---- reading the reply ----

qm::JsonDocument SignParsed(const char* json) {
    qm::JsonDocument root;
    qm::JsonError error;
    // A bad literal is reported but does not stop the test, so the caller still gets a document.
    EXPECT_TRUE(qm::ParseJson(QByteArray(json), root, error)) << json;
    return root;
}

TEST(ValidateReply, StatusDecidesWhereverItStandsAndMissingMembersKeepTheirValues) {
    struct Case {
        const char* json;
        int result;
        const char* error;
        qint32 userId;
        const char* version;
    };
    // Member names match in any case, and an id may be text or number. A refused reply still
    // stores its id, 8 here. Without a status the result is 0 with an empty reason, and an array
    // has no members to read. An id of "x12" becomes 0 and does not leave the old 1.
    const Case cases[] = {
        {R"({"id":"7","status":"OK","version":"2025r2.0.0"})", 1, "", 7, "2025r2.0.0"},
        {R"({"version":"2025r2.0.0","ID":7,"Status":"ok"})", 1, "", 7, "2025r2.0.0"},
        {R"({"status":"Account suspended.","id":8})", 0, "Account suspended.", 8, "before"},
        {R"({"customer":3})", 0, "", 1, "before"},
        {R"(["status","ok"])", 0, "", 1, "before"},
        {R"({"id":"x12","status":"ok"})", 1, "", 0, "before"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        qm::signInState.reset();
        qm::ForgetSignedInTeacher();
        // Seeded after the resets so that they cannot wipe it. A 1 or "before" at the end means
        // the reply did not touch the value.
        qm::signedIn.currentUserId = 1;
        qm::signInState.newestVersion = QStringLiteral("before");
        const qm::RequestResult read = qm::ReadValidateReply(SignParsed(c.json));
        EXPECT_EQ(read.ok, c.result);
        EXPECT_EQ(read.reason, QLatin1String(c.error));
        EXPECT_EQ(qm::signedIn.currentUserId, c.userId);
        EXPECT_EQ(qm::signInState.newestVersion, QLatin1String(c.version));
    }
    // Without a fixture nothing else clears this state, and it would reach the next test in the
    // process.
    qm::signInState.reset();
    qm::ForgetSignedInTeacher();
}

TEST(ValidateReply, ForcedIsTakenOnlyWhileTheConnectionHeld) {
    const char* json = R"({"forced":1,"beta":"2","hebrew":"1","status":"ok"})";
    qm::signInState.reset();
    qm::ForgetSignedInTeacher();
    // The returned result is not needed here; what counts is the state the reading leaves behind.
    qm::ReadValidateReply(SignParsed(json));
    EXPECT_EQ(qm::signInState.updateRequested, 1);
    EXPECT_EQ(qm::signInState.betaAvailable, 0);  // only 1 means a beta
    EXPECT_EQ(qm::signInState.hebrewEnabled, 1);

    qm::signInState.reset();
    qm::ForgetSignedInTeacher();
    // The only difference from the first reading. It has to follow the reset, and with it the same
    // "forced":1 is ignored.
    qm::signInState.connectionFailed = 1;
    qm::ReadValidateReply(SignParsed(json));
    EXPECT_EQ(qm::signInState.updateRequested, 0);
    qm::signInState.reset();
    qm::ForgetSignedInTeacher();
}

}  // namespace
