// The referral scheme through the stand-in on loopback: the list as the
// window shows it, the shapes a reply may take, failures, offline, and the
// details written back without the code and never logged in the clear.

#include "download_test_support.h"

#include "core/clock.h"
#include "core/date_masks.h"
#include "core/server_text.h"
#include "net/request_pipeline.h"
#include "sync/referrals.h"
#include "support/record_with.h"

using namespace qm;
using download_test::DownloadFixture;
using download_test::kPassword;

namespace {

// Each sign-in, download and upload in the fixture tests goes under this one account, so the
// seeded twelve referrals and the later edits belong to the same list.
const QString kReferrer = QStringLiteral("larkspur");
const QString kReferralStamp = QStringLiteral("%yyyy-%mm-%dd %hh:%ii:%ss");

// Reads a stamp as UTC, so the expected times don't shift with the time zone of the machine
// running the tests.
qint64 ReferralUtc(const char* text) { return ParseDateTrimmed(kReferralStamp, QString::fromLatin1(text), DateZone::Utc); }

// Starts each test signed in as the referrer with an empty request log. Clearing the log comes
// after the sign-in, so that what Received returns later is the test's own traffic and not the
// requests made on the way in.
struct Referrals : DownloadFixture {
    void SetUp() override {
        DownloadFixture::SetUp();
        // A fatal assertion in SetUp makes the test body be skipped, so no test runs on without a
        // validated sign-in.
        ASSERT_EQ(download_test::SignInAs(kReferrer).validated, 1);
        hub->ClearLog();
    }
    // Ids come back in list order, so comparing them with an expected list checks the sorting as
    // well as which referrals are present.
    QList<qint32> Ids() const {
        QList<qint32> ids;
        for (const ReferralRecord& r : referralState.referralList) ids.append(r.id);
        return ids;
    }
};

// The stand-in's twelve referrals, one for each edge of the list.
TEST_F(Referrals, TheListShowsEachReferralAsTheWindowDrawsIt) {
    const CountedResult list = DownloadReferrals(qm::Credentials{kReferrer, kPassword}, 0);
    ASSERT_EQ(list.count, 12);
    EXPECT_TRUE(list.result.ok);
    EXPECT_EQ(list.result.reason, QString());
    // Newest first, although the reply is in no order.
    EXPECT_EQ(Ids(), (QList<qint32>{112, 109, 103, 101, 105, 104, 111, 102, 106, 108, 107, 110}));
    EXPECT_EQ(referralState.referralCode, QStringLiteral("LARKSPUR-1"));
    EXPECT_EQ(referralState.payeeAccountName, QStringLiteral("School Fund"));
    EXPECT_EQ(referralState.referrerName, QString());  // the window fills it in

    // A fixed "now" keeps the relative times in the rows the same on whatever day the test runs.
    const qint64 now = ReferralUtc("2025-03-10 10:00:00");
    const QList<ReferralRow> rows = ReferralRows(referralState, now);
    // The loop below indexes the rows and the records together, so it must stop here if the two
    // lengths differ.
    ASSERT_EQ(rows.size(), 12);
    QHash<qint32, ReferralRow> byId;
    // Row i is taken to describe record i. The id comes from the record, which lets the cases look
    // rows up without depending on the sort order.
    for (int i = 0; i < rows.size(); ++i) byId.insert(referralState.referralList[i].id, rows[i]);

    const QString pound = QStringLiteral("\u00a3");
    // The strings are the expected cells 0 to 5 in column order; neverPaid concerns cell 6 and
    // tone the row as a whole.
    struct Case {
        qint32 id;
        const char* state;
        QString rate, paid, account, sort, number;
        bool neverPaid;
        ReferralTone tone;
    };
    // Ids 103 and 104 are checked only through the count and the order above. 105 shows its own
    // account, Hill Trust, where the other rows here show the referrer's School Fund. 111 and 112
    // both read "Unknown" but differ in tone, so the tone can't be worked out from the state text
    // alone.
    const Case cases[] = {
        {101, "In queue", "33%", pound + "0", "School Fund", "20-45-77", "41236587", true, ReferralTone::List},
        {102, "E-Mail sent", pound + "100", pound + "0", "School Fund", "20-45-77", "41236587", true,
         ReferralTone::List},
        {105, "Paid", pound + "100", pound + "100", "Hill Trust", "11-22-33", "99887766", false, ReferralTone::List},
        {106, "Completed", "33%", pound + "250", "School Fund", "20-45-77", "41236587", false, ReferralTone::Green},
        {107, "Already using", "33%", pound + "0", "School Fund", "20-45-77", "41236587", true, ReferralTone::Red},
        {108, "Already referred", pound + "100", pound + "0", "School Fund", "20-45-77", "41236587", true,
         ReferralTone::Red},
        {109, "Not interested", "33%", pound + "0", "School Fund", "20-45-77", "41236587", true, ReferralTone::Red},
        {110, "Not found", "33%", pound + "0", "School Fund", "20-45-77", "41236587", true, ReferralTone::Red},
        {111, "Unknown", "33%", pound + "0", "School Fund", "20-45-77", "41236587", true, ReferralTone::Red},
        {112, "Unknown", "33%", pound + "0", "School Fund", "20-45-77", "41236587", true, ReferralTone::List},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        // This has to be fatal: operator[] on a QHash inserts a default row for a missing id, and
        // the checks below would then run on that empty row.
        ASSERT_TRUE(byId.contains(c.id));
        const QStringList& cells = byId[c.id].cells;
        ASSERT_EQ(cells.size(), 8);
        EXPECT_EQ(cells[0], QLatin1String(c.state));
        EXPECT_EQ(cells[1], c.rate);
        EXPECT_EQ(cells[2], c.paid);
        EXPECT_EQ(cells[3], c.account);
        EXPECT_EQ(cells[4], c.sort);
        EXPECT_EQ(cells[5], c.number);
        // Comparing two booleans tests both directions: unpaid rows must show the dashes, and paid
        // rows such as 105 and 106 must not.
        EXPECT_EQ(cells[6] == QStringLiteral("- - -"), c.neverPaid);
        EXPECT_NE(cells[7], QStringLiteral("- - -"));
        EXPECT_EQ(byId[c.id].tone, c.tone);
    }
    // Paid 2025-03-01, created 2024-12-01: both are days before "now".
    const ReferralRecord& paid = referralState.referralList[Ids().indexOf(105)];
    EXPECT_EQ(paid.paid_on, ReferralUtc("2025-03-01 09:00:00"));
    EXPECT_EQ(paid.created_on, ReferralUtc("2024-12-01 08:15:00"));
    // The expected text comes from the same formatter, so this checks that the cell is built from
    // paid_on and the given "now", not the wording of the phrase.
    EXPECT_EQ(byId[105].cells[6], FormatRelativeTimeAt(paid.paid_on, now));
}

TEST_F(Referrals, TheReplysShapeDecidesWhatIsKept) {
    // One reply that mixes the oddities: keys in unusual letter case, an id of "7x" that is read
    // as 7, a fraction of a second in the stamp, a bare 5 and an empty object. Neither of the last
    // two yields a referral, so 7 and 8 remain, with 8 first because it was created a year later.
    // The name is encoded here and must come back as plain "Ann Lee".
    const std::string oneReferral =
        R"({"NAME":")" + EncodeServerText(QStringLiteral("Ann Lee")).toStdString() +
        R"(","Code":"ABC","status":"Refused","Referrals":[{"ID":"7x","State_Id":5,"created_on":"2024-01-01 00:00:00.25"},)"
        R"(5,{},{"id":8,"created_on":"2025-01-01 00:00:00"}]})";
    struct Case {
        const char* what;
        std::string reply;
        QList<qint32> ids;  // after the reply, the stand-in's list read first
        QString name;
        int count;
    };
    const QList<qint32> seeded = {112, 109, 103, 101, 105, 104, 111, 102, 106, 108, 107, 110};
    // The count is 0 both when the list is kept and when it is emptied, so only the ids tell the
    // first two cases from the third. The case with content has to stay last, because the checks
    // after the loop read the state it leaves behind.
    const Case cases[] = {
        {"a root array keeps the list", "[1,2]", seeded, QString(), 0},
        {"a root number keeps the list", "42", seeded, QString(), 0},
        {"an object without referrals empties it", R"({"status":"ok","name":""})", {}, QString(), 0},
        {"any letter case, status not examined, non-objects skipped", oneReferral, {8, 7}, "Ann Lee", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resetting the state and clearing the previous fault lets the next download fill the list
        // with the normal twelve. Without that, a kept list could not be told from one left over
        // by an earlier case.
        referralState.reset();
        hub->ClearFaults();
        ASSERT_EQ(DownloadReferrals(qm::Credentials{kReferrer, kPassword}, 0).count, 12);
        AddFault("getreferrals", "body", -1, c.reply);
        const CountedResult odd = DownloadReferrals(qm::Credentials{kReferrer, kPassword}, 0);
        EXPECT_EQ(odd.count, c.count);
        // The transport already turns a root that is no object into no reply.
        if (c.count > 0) {
            EXPECT_EQ(odd.result.reason, QString());
        }
        EXPECT_EQ(Ids(), c.ids);
        EXPECT_EQ(referralState.referrerName, c.name);
    }
    EXPECT_EQ(referralState.referralCode, QStringLiteral("ABC"));
    // Index 1 is id 7, the older of the two, whose state arrived under the key "State_Id".
    EXPECT_EQ(referralState.referralList[1].state_id, 5);
}

TEST_F(Referrals, FailuresAndOfflineLeaveEverythingAsItWas) {
    ASSERT_EQ(DownloadReferrals(qm::Credentials{kReferrer, kPassword}, 0).count, 12);
    const ReferralState before = referralState;
    struct Case {
        const char* what;
        const char* mode;
        std::string text;
        // An empty prefix matches any text, so for the HTTP error the separate check that the
        // reason isn't empty is the one that counts.
        QString error;  // prefix
    };
    const Case cases[] = {
        {"empty reply", "empty", "", kNoServiceReply},
        {"not JSON", "body", "{\"name\":", QStringLiteral("Cannot open JSON data.\r\r")},
        {"HTTP error", "http", "", QStringLiteral("")},
    };
    // The state isn't reset between cases, so each failure meets the list that survived the one
    // before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        hub->ClearFaults();
        AddFault("getreferrals", c.mode, -1, c.text, 500);
        const CountedResult failed = DownloadReferrals(qm::Credentials{kReferrer, kPassword}, 0);
        EXPECT_EQ(failed.count, 0);
        EXPECT_FALSE(failed.result.ok);
        EXPECT_FALSE(failed.result.reason.isEmpty());
        EXPECT_TRUE(failed.result.reason.startsWith(c.error)) << failed.result.reason.toStdString();
        EXPECT_EQ(Ids(), (QList<qint32>{112, 109, 103, 101, 105, 104, 111, 102, 106, 108, 107, 110}));
        EXPECT_EQ(referralState.payeeSortCode, before.payeeSortCode);
    }

    hub->ClearFaults();
    hub->ClearLog();
    startupState.loginMode = 1;
    // With one record dropped the list holds 11. A download that still went through would bring it
    // back to 12, so the final size check can tell "left alone" from "fetched again".
    referralState.referralList.removeLast();
    EXPECT_EQ(DownloadReferrals(qm::Credentials{kReferrer, kPassword}, 0).count, 0);
    EXPECT_EQ(Received("getreferrals").size(), 0u);
    EXPECT_EQ(referralState.referralList.size(), 11);
}

TEST_F(Referrals, AnUpdateSendsFiveDetailsAndTheLogHidesTheBankOnes) {
    ASSERT_EQ(UploadReferral(qm::Credentials{kReferrer, kPassword},
                             RecordWith<ReferralState>([&](ReferralState& r) {
                                 r.referrerName = "Ann O'Neill";
                                 r.referrerEmail = "ann@example.org";
                                 // Set only to show that the code is left out of the request; the
                                 // search for its key in the body comes further down.
                                 r.referralCode = "NOT-SENT";
                                 r.payeeAccountName = "Larkspur PTA";
                                 r.payeeSortCode = "12-34-56";
                                 r.payeeAccountNumber = "87654321";
                             }),
                             0).ok,
              1);
    const auto sent = Received("updatereferral");
    ASSERT_EQ(sent.size(), 1u);
    const std::string& body = sent[0].body;
    // Names travel encoded, so the body is searched for the encoded form. The apostrophe checks
    // that such a character survives the trip.
    EXPECT_NE(body.find(R"("name":")" + EncodeServerText(QStringLiteral("Ann O'Neill")).toStdString() + "\""),
              std::string::npos)
        << body;
    EXPECT_NE(body.find(R"("sortno":"***")"), std::string::npos) << body;
    EXPECT_NE(body.find(R"("accountno":"***")"), std::string::npos) << body;
    // Searching for the plain digits would prove little, since an unmasked sort code would appear
    // in its encoded form.
    EXPECT_EQ(body.find(EncodeServerText(QStringLiteral("12-34-56")).toStdString()), std::string::npos) << body;
    EXPECT_EQ(body.find("\"code\""), std::string::npos) << body;

    // The download gives the bank details in full although the log showed asterisks, so the
    // masking touches what is logged and not what is sent.
    ASSERT_EQ(DownloadReferrals(qm::Credentials{kReferrer, kPassword}, 0).count, 12);
    EXPECT_EQ(referralState.referrerName, QStringLiteral("Ann O'Neill"));
    EXPECT_EQ(referralState.referrerEmail, QStringLiteral("ann@example.org"));
    EXPECT_EQ(referralState.payeeAccountName, QStringLiteral("Larkspur PTA"));
    EXPECT_EQ(referralState.payeeSortCode, QStringLiteral("12-34-56"));
    EXPECT_EQ(referralState.payeeAccountNumber, QStringLiteral("87654321"));

    // The text in the refusal must reach the caller word for word as the reason, together with ok
    // being false.
    AddFault("updatereferral", "statustext", 1, "Account number not valid.");
    const RequestResult refused = UploadReferral(qm::Credentials{kReferrer, kPassword},
                                                 RecordWith<ReferralState>([&](ReferralState& r) {
                                                     r.referrerName = "a";
                                                     r.referrerEmail = "b";
                                                     r.payeeAccountName = "c";
                                                     r.payeeSortCode = "d";
                                                     r.payeeAccountNumber = "e";
                                                 }),
                                                 0);
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.reason, QStringLiteral("Account number not valid."));
}

// These functions depend only on their arguments, so the test needs neither the fixture nor a
// sign-in.
TEST(ReferralTexts, OfferLinesByEditionAndRowColoursByAppearance) {
    // The flag picks the offer: false gives the 33% commission, true the fixed £100. Both lists
    // are compared line by line, so moving a word across the line break fails the test too.
    EXPECT_EQ(ReferralOfferLines(false),
              (QStringList{"We pay you 33% commission for each new school that purchases from your referral.",
                           "...AND the school will immediately receive our 33% loyalty discount."}));
    EXPECT_EQ(ReferralOfferLines(true),
              (QStringList{QStringLiteral("We pay you \u00a3100 for each new school that purchases as a result of your"),
                           "referral AND the school will also save half the setup fee."}));
    struct Case {
        ReferralTone tone;
        bool dark;
        quint32 colour;
    };
    // Red sits in the lowest byte, as 0x0000A0 and 0x3030FF show, the reverse of the usual web
    // order. The List tone gives 0 in both appearances.
    const Case cases[] = {{ReferralTone::Green, false, 0x00A000}, {ReferralTone::Red, false, 0x0000A0},
                          {ReferralTone::Green, true, 0x40A040},  {ReferralTone::Red, true, 0x3030FF},
                          {ReferralTone::List, false, 0},         {ReferralTone::List, true, 0}};
    for (const Case& c : cases) EXPECT_EQ(ReferralToneColour(c.tone, c.dark), c.colour);
}

}  // namespace
