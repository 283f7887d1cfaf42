/*
 * Runs the update check from its request for version data to the question put to the teacher, then
 * tests the helpers beneath it on their own. DownloadVersionInfo asks the service for "version"
 * and leaves the result in the global version lists and sign-in state; UpdateMessage builds the
 * offer's text from that state, and CheckForUpdate returns the outcome after the answer. A reply
 * or fault must be queued before the call that asks for it, and so must the teacher's answer.
 * Since the state is global, tests set or clear what their checks depend on.
 */
#include "core/json.h"
#include "core/text_utilities.h"
#include "net/signin_test_support.h"
#include "net/update_check.h"
#include "net/update_check_state.h"

namespace {

using signin_test::SignInFixture;

// Parts an offer's headline from its body.
const QChar kEsc(27);

// Reads the lists left by a version request back as plain values, in list order, so that one
// comparison checks both which entries were kept and how they are ordered.
struct UpdateCheck : SignInFixture {
    void SetUp() override {
        SignInFixture::SetUp();
        qm::programIdentity.programTitle = QStringLiteral("Quillmark");
    }

    QStringList RevisionVersions() const {
        QStringList out;
        for (const auto& r : qm::versionLists.versionRevisions) out.append(r.version);
        return out;
    }
    QList<int> ChangeIds() const {
        QList<int> out;
        for (const auto& c : qm::versionLists.versionChanges) out.append(c.id);
        return out;
    }
};

// Two released revisions, then a beta; each brings one change.
const char* kReleasedThenBeta = R"({"status":"ok","beta":0,"revision":"2025r1.4.00","forced":0,
  "revisions":[{"id":42,"version":"2025r1.3.00","forced":0,"beta":0,"created_on":"2025-02-20 09:00:00"},
               {"id":43,"version":"2025r1.3.05","forced":0,"beta":0},
               {"id":44,"version":"2025r1.4.00","forced":0,"beta":1}],
  "changes":[{"id":1,"liverevision_id":42,"description":"Faster lists.","changetype_id":2},
             {"id":2,"liverevision_id":43,"description":"Fixed the ruler.","changetype_id":4},
             {"id":3,"liverevision_id":44,"description":"Trial spelling.","changetype_id":1}]})";

// The version argument has three forms here: empty asks for no changes, "*" asks for changes
// without a starting point, and a version asks for changes from it, sent in lower case
// ("2025R1.2.03" goes out as "2025r1.2.03"). GetBetas adds "beta" to whichever form is used.
TEST_F(UpdateCheck, VersionRequestBodyForEachCase) {
    struct Case {
        const char* version;
        int betas;
        const char* body;
    };
    const Case cases[] = {
        {"", 0, "{}"},
        {"", 1, R"({"beta":"1"})"},
        {"*", 0, R"({"changes":"1"})"},
        {"*", 1, R"({"beta":"1","changes":"1"})"},
        {"2025R1.2.03", 0, R"({"changes":"1","from":"2025r1.2.03"})"},
        {"2025R1.2.03", 1, R"({"beta":"1","changes":"1","from":"2025r1.2.03"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.version) + " betas " + std::to_string(c.betas));
        hub->ClearLog();
        qm::connectionSettings.GetBetas = c.betas;
        qm::DownloadVersionInfo(QLatin1String(c.version), 0);
        const auto received = Received("version");
        ASSERT_EQ(received.size(), 1u);
        // Compares the raw text, so the order of the keys and the quotes around "1" count as well.
        EXPECT_EQ(received[0].body, c.body);
    }
}

TEST_F(UpdateCheck, StandInOffersTheNextReleasedVersion) {
    qm::DownloadVersionInfo(QStringLiteral("2025r1.2.03"), 0);
    EXPECT_EQ(RevisionVersions(), QStringList{"2025r1.3.00"});
    EXPECT_EQ(qm::signInState.newestVersion, QStringLiteral("2025r1.3.00"));
    EXPECT_EQ(qm::signInState.betaAvailable, 0);
    EXPECT_EQ(ChangeIds(), (QList<int>{1, 2, 3, 4}));
    const auto& revision = qm::versionLists.versionRevisions.at(0);
    EXPECT_EQ(revision.id, 42);
    EXPECT_NE(revision.created_on, 0);
}

// Without betas, revision 44 goes and takes change 3 with it, since that change's liverevision_id
// is 44. The newest version is then the last one left, 2025r1.3.05, although the reply's own
// "revision" field says 2025r1.4.00.
TEST_F(UpdateCheck, TrailingBetaIsDroppedWithItsChangesUnlessBetasWereAskedFor) {
    ReplyOnce("version", kReleasedThenBeta);
    qm::DownloadVersionInfo(QStringLiteral("2025r1.2.03"), 0);
    EXPECT_EQ(RevisionVersions(), (QStringList{"2025r1.3.00", "2025r1.3.05"}));
    EXPECT_EQ(ChangeIds(), (QList<int>{1, 2}));
    EXPECT_EQ(qm::signInState.newestVersion, QStringLiteral("2025r1.3.05"));
    EXPECT_EQ(qm::signInState.betaAvailable, 0);

    // The queued reply served one request, so the same one is queued again. With betas asked for,
    // the whole list stays and its last entry marks the offer as a beta.
    qm::connectionSettings.GetBetas = 1;
    ReplyOnce("version", kReleasedThenBeta);
    qm::DownloadVersionInfo(QStringLiteral("2025r1.2.03"), 0);
    EXPECT_EQ(RevisionVersions().size(), 3);
    EXPECT_EQ(ChangeIds(), (QList<int>{1, 2, 3}));
    EXPECT_EQ(qm::signInState.newestVersion, QStringLiteral("2025r1.4.00"));
    EXPECT_EQ(qm::signInState.betaAvailable, 1);
    EXPECT_TRUE(qm::UpdateMessage(false).startsWith(QStringLiteral("Beta Software update available.") + kEsc));
}

// Dropping works from the end: 4 and 3 are betas and go, 2 is a release and stops it, so beta 1
// stays. Change 9 belongs to revision 1 and stays; change 8 goes with revision 4.
TEST_F(UpdateCheck, OnlyTrailingBetasAreDropped) {
    ReplyOnce("version", R"({"revisions":[{"id":1,"version":"2025r1.3.00","beta":1},
                                          {"id":2,"version":"2025r1.3.01","beta":0},
                                          {"id":3,"version":"2025r1.4.00","beta":1},
                                          {"id":4,"version":"2025r1.4.01","beta":1}],
                             "changes":[{"id":9,"liverevision_id":1,"changetype_id":1},
                                        {"id":8,"liverevision_id":4,"changetype_id":1}]})");
    qm::DownloadVersionInfo(QStringLiteral("2025r1.2.03"), 0);
    EXPECT_EQ(RevisionVersions(), (QStringList{"2025r1.3.00", "2025r1.3.01"}));
    EXPECT_EQ(ChangeIds(), QList<int>{9});
    EXPECT_EQ(qm::signInState.newestVersion, QStringLiteral("2025r1.3.01"));
}

TEST_F(UpdateCheck, OnlyBetasOfferNothing) {
    // Starts at 1 so that the later check shows the flag being cleared when there is nothing to
    // offer.
    qm::signInState.updateRequested = 1;
    ReplyOnce("version", R"({"revision":"2025r1.4.00","beta":1,
                             "revisions":[{"id":44,"version":"2025r1.4.00","beta":1}]})");
    // Removing the one beta empties the list. The reply's top-level "revision" and "beta" do not
    // bring an offer back, so no question is put and the result is 0.
    EXPECT_EQ(qm::CheckForUpdate(), 0);
    EXPECT_TRUE(qm::versionLists.versionRevisions.isEmpty());
    EXPECT_EQ(qm::signInState.newestVersion, QString());
    EXPECT_EQ(qm::signInState.updateRequested, 0);
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(UpdateCheck, AnswersDecideTheResultAndTheRequest) {
    // `result` and `requested` differ only for a forced update that is refused: CheckForUpdate
    // still returns 1, but updateRequested stays 0. In the other cases both follow the answer.
    struct Case {
        const char* name;
        bool forced;
        int answer;
        int result;
        int requested;
        const char* headline;
    };
    const Case cases[] = {
        {"normal, yes", false, qm::kAnswerYes, 1, 1, "Software update available."},
        {"normal, no", false, qm::kAnswerNo, 0, 0, "Software update available."},
        {"forced, yes", true, qm::kAnswerYes, 1, 1, "Important software update available."},
        {"forced, no", true, qm::kAnswerNo, 1, 0, "Important software update available."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.messages.clear();
        // A flag left at 1 by the row before would make this offer an important one and give the
        // wrong headline.
        qm::signInState.updateRequested = 0;
        ReplyOnce("version", c.forced ? R"({"revisions":[{"id":1,"version":"2025r1.3.00","forced":1}]})"
                                      : R"({"revisions":[{"id":1,"version":"2025r1.3.00","forced":0}]})");
        recorded.answers = {c.answer};
        EXPECT_EQ(qm::CheckForUpdate(), c.result);
        EXPECT_EQ(qm::signInState.updateRequested, c.requested);
        ASSERT_EQ(recorded.messages.size(), 1);
        EXPECT_EQ(recorded.Headlines()[0], QLatin1String(c.headline));
        EXPECT_EQ(recorded.messages[0].notice.style & 0x73, qm::kMessageQuestion | qm::kMessageYesNo);
    }
}

// What the teacher sees of an offer, in order: the progress line while the
// service is asked, gone again before the question.
TEST_F(UpdateCheck, AnOfferShowsItsProgressThenAsks) {
    QStringList seen;
    // The sinks in place before this test are kept and called by the replacements, so messages are
    // still recorded and answers still supplied.
    const auto progress = qm::sinks.progress;
    const auto ask = qm::sinks.ask;
    // Holds the old sink by value; calling qm::sinks.progress from in here would call this same
    // lambda again without end.
    qm::sinks.progress = [&seen, progress](const QString& text, int steps, int cancellable) {
        seen.append(QStringLiteral("progress %1 [%2]").arg(text).arg(steps));
        progress(text, steps, cancellable);
    };
    qm::sinks.ask = [&seen, ask](const qm::Notice& notice) {
        seen.append(QStringLiteral("asked"));
        return ask(notice);
    };
    ReplyOnce("version", kReleasedThenBeta);
    recorded.answers = {qm::kAnswerYes};
    EXPECT_EQ(qm::CheckForUpdate(), 1);
    // The empty text with 0 steps is what takes the progress line away; it has to come before the
    // question.
    EXPECT_EQ(seen, (QStringList{"progress Checking for update [1]", "progress  [0]", "asked"}));
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].kind, qm::test::Recorded::Asked);
    // Betas are off, so the offer names release 1.3.05 and leaves out "Trial spelling.", the
    // beta's change. Numbering starts again at 1 under each heading.
    EXPECT_EQ(recorded.messages[0].notice.text,
              QStringLiteral("Software update available.") + kEsc +
                  QStringLiteral("There have been changes to this software and we recommend you update to "
                                 "Quillmark 2025 (release 1.3.05) as soon as you can.\r"
                                 "\r~small ~grey Improvements:\r\r"
                                 "1. Faster lists.\r"
                                 "\r~small ~red Issues Resolved:\r\r"
                                 "1. Fixed the ruler.\r"
                                 "~normal ~black \rDo you want to do this now?"));
    EXPECT_EQ(qm::signInState.updateRequested, 1);
}

// Only a version newer than the running one is offered: year first, then
// the release fields as numbers, whatever the service lists.
TEST_F(UpdateCheck, OnlyNewerVersionsAreOffered) {
    struct Case {
        const char* running;
        const char* reply;  // nullptr: the stand-in's own answer
        QStringList offered;
    };
    const char* kTwoReleases = R"({"revisions":[{"id":41,"version":"2025r1.2.03"},{"id":42,"version":"2025r1.3.00"}],
      "changes":[{"id":1,"liverevision_id":41,"description":"Old.","changetype_id":1},
                 {"id":2,"liverevision_id":42,"description":"New.","changetype_id":1}]})";
    // "2025r1.10.00" is newer than "2025r1.9.00" because 10 is greater than 9 as a number, though
    // it sorts lower as text. "2024r9.9.99" loses to "2025r1.3.00" on the year alone.
    const Case cases[] = {
        {"2026r9.5.17", nullptr, {}},
        {"2026r9.5.17", kTwoReleases, {}},
        {"2025r1.3.00", kTwoReleases, {}},
        {"2025r1.2.03", kTwoReleases, {"2025r1.3.00"}},
        {"2025r1.2.10", kTwoReleases, {"2025r1.3.00"}},
        {"2025r1.9.00", R"({"revisions":[{"id":7,"version":"2025r1.10.00"}]})", {"2025r1.10.00"}},
        {"2025r1.3.00", R"({"revisions":[{"id":7,"version":"2024r9.9.99"}]})", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.running) + (c.reply ? " from a reply" : " from the stand-in"));
        qm::startupResources.programVersion = QLatin1String(c.running);
        recorded.messages.clear();
        if (c.reply) ReplyOnce("version", c.reply);
        recorded.answers = {qm::kAnswerNo};
        EXPECT_EQ(qm::CheckForUpdate(), 0);
        EXPECT_EQ(RevisionVersions(), c.offered);
        EXPECT_EQ(recorded.messages.size(), c.offered.size()) << "asked only when something is newer";
        if (!c.offered.isEmpty()) {
            const QString question = recorded.messages.value(0).notice.text;
            EXPECT_TRUE(question.contains(qm::FormatReleaseText(c.offered.last()))) << question.toStdString();
            EXPECT_FALSE(question.contains(QStringLiteral("Old."))) << "changes already in the running version";
        }
    }
}

// The reply has no "forced" field; the flag set beforehand is enough to make the update important,
// and so refusing it still returns 1.
TEST_F(UpdateCheck, ForcedFromSignInMakesTheUpdateImportant) {
    qm::signInState.updateRequested = 1;
    ReplyOnce("version", R"({"revisions":[{"id":1,"version":"2025r1.3.00"}]})");
    recorded.answers = {qm::kAnswerNo};
    EXPECT_EQ(qm::CheckForUpdate(), 1);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.Headlines()[0], QStringLiteral("Important software update available."));
}

TEST_F(UpdateCheck, FailuresShowTheirMessageAndOfferNothing) {
    // The text breaks off inside the array, so it cannot be parsed and the message says so.
    ReplyOnce("version", "{\"revisions\":[");
    EXPECT_EQ(qm::CheckForUpdate(), 0);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages[0].notice.text.startsWith(QStringLiteral("Cannot open JSON data.\r\r")));

    // A reply that is not an object keeps the newest version known so far.
    recorded.messages.clear();
    qm::signInState.newestVersion = QStringLiteral("2025r9.0.0");
    // (The transport asks again while a reply does not start with "{".)
    AddFault("version", "body", -1, R"(["revisions"])");
    EXPECT_EQ(qm::CheckForUpdate(), 0);
    // The fault was added with a count of -1 and would go on answering the next request as well.
    hub->ClearFaults();
    EXPECT_EQ(qm::signInState.newestVersion, QStringLiteral("2025r9.0.0"));
    EXPECT_TRUE(recorded.messages.isEmpty());

    AddFault("version", "http", -1, "", 503);
    qm::DownloadVersionInfo(QStringLiteral("2025r1.2.03"), 0);
    EXPECT_TRUE(qm::versionLists.versionRevisions.isEmpty());
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.Headlines()[0], QStringLiteral("Network system message:"));
}

// ---- the message ----

struct UpdateMessageTest : ::testing::Test {
    // Sets by hand the state that UpdateMessage reads, so no service is needed. betaAvailable goes
    // back to its reset value, and a test that wants the beta wording sets it.
    void SetUp() override {
        qm::programIdentity.programTitle = QStringLiteral("Quillmark");
        qm::signInState.reset();
        qm::signInState.newestVersion = QStringLiteral("2025r1.3.00");
        qm::versionLists.versionChanges.clear();
    }
    void TearDown() override {
        qm::versionLists.versionChanges.clear();
    }
    void AddChange(int kind, const char* text) {
        qm::VersionChange change;
        change.changetype_id = kind;
        change.description = QString::fromUtf8(text);
        qm::versionLists.versionChanges.append(change);
    }
};

// Kinds 1, 2 and 4 give "Features Added", "Improvements" and "Issues Resolved", the last in red.
// The numbering restarts with each group, and the version 2025r1.3.00 is shown as a year and a
// release.
TEST_F(UpdateMessageTest, NormalUpdateGroupsTheChangesByKind) {
    AddChange(1, "Banks can be searched.");
    AddChange(1, "Ticks are remembered.");
    AddChange(2, "Faster drawing.");
    AddChange(4, "Grades no longer reset.");
    EXPECT_EQ(qm::UpdateMessage(false),
              QStringLiteral("Software update available.") + kEsc +
                  QStringLiteral("There have been changes to this software and we recommend you update to "
                                 "Quillmark 2025 (release 1.3.00) as soon as you can.\r"
                                 "\r~small ~grey Features Added:\r\r"
                                 "1. Banks can be searched.\r"
                                 "2. Ticks are remembered.\r"
                                 "\r~small ~grey Improvements:\r\r"
                                 "1. Faster drawing.\r"
                                 "\r~small ~red Issues Resolved:\r\r"
                                 "1. Grades no longer reset.\r"
                                 "~normal ~black \rDo you want to do this now?"));
}

// Kind 0 goes first with neither heading nor line breaks, kind 3 is "Amendments", and the unknown
// kind 7 keeps the breaks without a heading. The forced argument and betaAvailable combine into
// one headline.
TEST_F(UpdateMessageTest, ForcedUpdateAndTheOtherKinds) {
    AddChange(0, "Unsorted.");
    AddChange(3, "Wording.");
    AddChange(7, "Odd kind.");
    qm::signInState.betaAvailable = 1;
    EXPECT_EQ(qm::UpdateMessage(true),
              QStringLiteral("Important Beta software update available.") + kEsc +
                  QStringLiteral("There have been important changes to this software and you should update to "
                                 "Quillmark 2025 (release 1.3.00) as soon as possible.\r"
                                 "1. Unsorted.\r"
                                 "\r~small ~grey Amendments:\r\r"
                                 "1. Wording.\r"
                                 "\r\r\r"  // a kind without a heading still gets its line breaks
                                 "1. Odd kind.\r"
                                 "~normal ~black \rDo you want to do this now?"));
}

TEST_F(UpdateMessageTest, SecondEditionSpeaksOfClassesAndPupils) {
    qm::programIdentity.programTitle = QStringLiteral("Tandaro");
    qm::programIdentity.secondEditionFlag = 1;
    AddChange(1, "Form lists show each student of the form.");
    EXPECT_TRUE(qm::UpdateMessage(false).contains(QStringLiteral("1. Class lists show each pupil of the class.\r")));
    EXPECT_TRUE(qm::UpdateMessage(false).contains(QStringLiteral("update to Tandaro 2025")));

    struct Case {
        const char* in;
        const char* out;
    };
    // Only whole words change: "platform", "reform", "Format" and "uniform" contain "form" and
    // stay. Capitals and apostrophes are carried over, and "forms" becomes "classes".
    const Case cases[] = {
        {"Form tutors see the form.", "Class tutors see the class."},
        {"Students and forms.", "Pupils and classes."},
        {"A student's form, Form 3.", "A pupil's class, Class 3."},
        {"The platform and its reform.", "The platform and its reform."},
        {"Format the formal text.", "Format the formal text."},
        {"Students' forms", "Pupils' classes"},
        {"uniform student", "uniform pupil"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::SecondEditionWording(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// ---- versions, addresses and the computer ----

TEST(CompareVersions, FieldsCompareAsNumbers) {
    struct Case {
        const char* a;
        const char* b;
        int result;
    };
    // Numbers decide field by field: 2024r10.0.0 is above 2024r9.9.99 since 10 is greater than 9,
    // and "00" equals "0". Text can go the other way: "2024r9.0" lacks a field, so it is compared
    // with "2024r10.0" by characters, "9" ranks above "1" and the result is 1. Case is ignored in
    // both kinds.
    const Case cases[] = {
        {"2024r10.0.0", "2024r9.9.99", 1},
        {"2024r9.9.99", "2024r10.0.0", -1},
        {"2025r1.3.00", "2025r1.3.0", 0},
        {"2025R1.3.00", "2025r1.3.00", 0},
        {"2025r1.2.03", "2025r1.3.00", -1},
        {"2025r0.0.0", "2024r99.99.99", 1},
        {"2024r6.5.74", "2024r6.5.100", -1},
        {"", "2025r1.0.0", -1},
        {"abc", "ABC", 0},
        // Blanks around a version do not count; anything else that is not
        // four numbers in that form compares as text, whole.
        {" 2024r9.0.0\n", "2024r10.0.0", -1},
        {"2024r9.0", "2024r10.0", 1},
        {"2024r1.2.3.4", "2024r1.2.3", 1},
        {"2024r1.2.3x", "2024r1.2.3", 1},
        {"2024r.2.3", "2024r1.2.3", -1},
        {"2024x9.0.0", "2024x10.0.0", 1},
        {"0000r0.00.0", "0r0.0.000", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::CompareVersions(QLatin1String(c.a), QLatin1String(c.b)), c.result) << c.a << " " << c.b;
}

// Asked on every pass of the main loop, the answer follows each change of
// either version, in any order, as a fresh comparison gives it.
TEST(CompareVersions, ANewerVersionListedFollowsBothVersions) {
    struct Step {
        const char* running;
        const char* newest;
        bool newer;
    };
    // The repeated second pair asks again with nothing changed. After that one version changes at
    // a time, so an answer remembered for the old pair would show as wrong: raising the running
    // version to 2024r6.5.100 must turn true into false. An empty newest version does not count as
    // newer, while an empty running version is older than the one listed.
    const Step steps[] = {
        {"2024r6.5.74", "", false},
        {"2024r6.5.74", "2024r6.5.100", true},
        {"2024r6.5.74", "2024r6.5.100", true},
        {"2024r6.5.100", "2024r6.5.100", false},
        {"2024r6.5.100", "2025r1.0.0", true},
        {"2025r2.0.0", "2025r1.0.0", false},
        {"", "2025r1.0.0", true},
    };
    // Forgets the comparison remembered from earlier, so that the first step is worked out afresh.
    qm::versionCompareMemo.reset();
    for (const Step& step : steps) {
        qm::startupResources.programVersion = QLatin1String(step.running);
        qm::signInState.newestVersion = QLatin1String(step.newest);
        EXPECT_EQ(qm::NewerVersionListed(), step.newer) << step.running << " " << step.newest;
    }
    // Both are globals; clearing them keeps the last step's versions out of later tests.
    qm::startupResources.programVersion.clear();
    qm::signInState.newestVersion.clear();
}

// A result of 1 means the file was there, -1 that it was missing or the host could not be reached,
// and 0 that the text is not an address it will ask, which includes the well-formed file URL.
TEST_F(UpdateCheck, UrlReachability) {
    hub->AddDownload("present.txt", "here");
    const QString base = "http://127.0.0.1:" + QString::number(hub->PrimaryPort()) + "/files/";
    EXPECT_EQ(qm::IsUrlReachable(base + "present.txt"), 1);
    EXPECT_EQ(qm::IsUrlReachable(base + "missing.txt"), -1);
    BothHostsDown();
    EXPECT_EQ(qm::IsUrlReachable(base + "present.txt"), -1);
    EXPECT_EQ(qm::IsUrlReachable(QStringLiteral("not an address")), 0);
    EXPECT_EQ(qm::IsUrlReachable(QStringLiteral("file:///etc/passwd")), 0);
    EXPECT_EQ(qm::IsUrlReachable(QString()), 0);
}

TEST(OsVersionName, NamesByFamilyAndVersion) {
    struct Case {
        qm::OsFamily family;
        int major, minor;
        const char* name;
    };
    // "Mac OS X" is used up to 10.11 and "MacOS" from 10.12; from 11 on the minor version is left
    // out, so 11.4 reads "MacOS 11 (Big Sur)". Version 14 gives the "Unknown version" text, but
    // 9.2 gives an empty one. Linux 2.5 is unknown although 2.2 and 2.6 have names.
    const Case cases[] = {
        {qm::OsFamily::MacOs, 10, 0, "Mac OS X 10.0 (Cheetah)"},
        {qm::OsFamily::MacOs, 10, 11, "Mac OS X 10.11 (El Capitan)"},
        {qm::OsFamily::MacOs, 10, 12, "MacOS 10.12 (Sierra)"},
        {qm::OsFamily::MacOs, 10, 15, "MacOS 10.15 (Catalina)"},
        {qm::OsFamily::MacOs, 11, 4, "MacOS 11 (Big Sur)"},
        {qm::OsFamily::MacOs, 12, 0, "MacOS 12 (Monterey)"},
        {qm::OsFamily::MacOs, 14, 0, "Unknown version of MacOS"},
        {qm::OsFamily::MacOs, 9, 2, ""},
        {qm::OsFamily::Linux, 2, 6, "Linux 2.6"},
        {qm::OsFamily::Linux, 2, 2, "Linux 2.2"},
        {qm::OsFamily::Linux, 2, 5, "Unknown version of Linux"},
        {qm::OsFamily::Linux, 6, 1, "Unknown version of Linux"},
        {qm::OsFamily::Amiga, 3, 1, "AmigaOS"},
        {qm::OsFamily::Other, 1, 0, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(qm::OsVersionNameFor(c.family, c.major, c.minor), QLatin1String(c.name)) << c.name;
    // The test cannot know the version of the machine it runs on, so either form of the Linux name
    // passes.
    EXPECT_TRUE(qm::GetOsVersionName().startsWith(QStringLiteral("Linux 2.")) ||
                qm::GetOsVersionName() == QStringLiteral("Unknown version of Linux"));
}

TEST(DisplayList, SizesAndKnownRates) {
    EXPECT_EQ(qm::DisplayListOf({}), QString());
    // A rate of 0 is left out of the text. In the next check 59.94 becomes 59: the fraction is cut
    // off, not rounded.
    EXPECT_EQ(qm::DisplayListOf({{1440, 900, 0}, {1920, 1080, 60}}), QStringLiteral("1440x900, 1920x1080 60Hz"));
    EXPECT_EQ(qm::DisplayListOf({{2560, 1440, 59.94}}), QStringLiteral("2560x1440 59Hz"));
    // The logic layers' tests run without a GUI application, so without screens.
    EXPECT_EQ(qm::DisplayList(), QString());
}

}  // namespace
