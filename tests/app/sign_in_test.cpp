#include "app/login_commands.h"
#include "app/login_test_support.h"
#include "app/post_login.h"
#include "app/sign_in.h"
#include "app/startup.h"
#include "core/preference_file.h"
#include "core/program_end.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "ui/progress_windows.h"

namespace {

using login_test::LoginTest;
using namespace qm;

const QString kSignPassword = QStringLiteral("Bluebell2024");

// What an online sign-in asks for, in this order.
const QStringList kSignInCommands = {
    QStringLiteral("validate"),    QStringLiteral("getdetails"),  QStringLiteral("getusers"),
    QStringLiteral("getpackages"), QStringLiteral("getforms"),    QStringLiteral("getprofiles"),
    QStringLiteral("getstudents"), QStringLiteral("getsubjects"), QStringLiteral("getreports"),
    QStringLiteral("getdocuments"), QStringLiteral("getimages"),
};

// Reads one entry of a preference file; in licenses.txt the group is the licence code and the key
// a user name or LastUsed. The two marker texts keep a missing file apart from a missing key, so a
// failed comparison says which it was.
QString KnownLoginValue(const QString& path, const QString& group, const QString& key) {
    PreferenceFile file;
    if (!OpenPreferences(file, path)) return QStringLiteral("<no file>");
    PreferenceGroup(file, group);
    return ReadPreferenceString(file, key, QStringLiteral("<no key>"));
}

struct SignInTest : LoginTest {
    // Runs the named steps of the start-up sequence.
    void RunStartupSteps(const QStringList& names) {
        // The steps run in the order of the start-up sequence, whatever the order of the names. A
        // name that matches no step is passed over in silence.
        for (const StartupStep& step : DefaultStartupSequence())
            if (names.contains(step.name)) step.run();
    }
};

TEST_F(SignInTest, SearchListsTheTeachersAndLoginSignsInAndDownloadsTheSchool) {
    Build();
    tk::SetText(kAccountCombo, QStringLiteral("larkspur"));
    Settle();
    Post(kSearchButton);
    // Fatal, because the rest of the test chooses from this list.
    ASSERT_EQ(tk::ItemCount(kUserList), 5);
    // After a successful search the Refresh button takes the place of Search.
    EXPECT_TRUE(Shown(kRefreshButton));
    EXPECT_FALSE(Shown(kSearchButton));
    // A record is the time of the last sign-in, a bar and the teacher's name. A teacher who was
    // only listed by a search gets the start of 1970 as the time.
    EXPECT_EQ(KnownLoginValue(dataFolder + QStringLiteral("licenses.txt"), QStringLiteral("larkspur"),
                              QStringLiteral("jpatel")),
              QStringLiteral("1970/01/01 00:00:00|Mr Jay Patel"));

    Choose(QStringLiteral("jpatel"));
    // Typed with blanks on both sides, so that the trimming checked below has something to remove.
    Type(kPasswordField, QStringLiteral("  ") + kSignPassword + QStringLiteral(" "));
    // Drops the search from the log, which would otherwise stand before "validate" in the
    // comparison of commands.
    hub->ClearLog();
    // Set by hand to a value other than 0, so that finding 1 in proxy.txt below shows that the
    // sign-in saved it.
    connectionSettings.UsingServer = 1;  // the secondary host answered
    Post(kLoginButton);

    EXPECT_EQ(startupState.signedIn, 1);
    EXPECT_TRUE(RunLoginLoopPass(0)) << "the loop ends after its pass";
    // Compares the whole list, so a missing, extra or misplaced command fails.
    EXPECT_EQ(Commands(), kSignInCommands);
    EXPECT_EQ(signedIn.credentials.user, QStringLiteral("jpatel"));
    EXPECT_EQ(signedIn.credentials.password, kSignPassword) << "sent trimmed";
    EXPECT_EQ(signedIn.isAdministrator, 0);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_FALSE(schoolRecords.studentList.isEmpty());
    EXPECT_FALSE(schoolRecords.reportList.isEmpty());
    EXPECT_EQ(schoolRecords.currentReportId, schoolDetails.report);
    EXPECT_FALSE(tk::WindowVisible(kConnectionProgressWindow));

    PreferenceFile proxy;
    ASSERT_TRUE(OpenPreferences(proxy, dataFolder + QStringLiteral("proxy.txt")));
    EXPECT_EQ(ReadPreferenceString(proxy, QStringLiteral("UsingServer")), QStringLiteral("1"));
    const QString licenses = dataFolder + QStringLiteral("licenses.txt");
    // The time in the new record is that of the test run and cannot be compared exactly. The name
    // at its end and a year other than 1970 show that the sign-in was recorded.
    const QString record = KnownLoginValue(licenses, QStringLiteral("larkspur"), QStringLiteral("jpatel"));
    EXPECT_TRUE(record.endsWith(QStringLiteral("|Mr Jay Patel"))) << record.toStdString();
    EXPECT_NE(record.left(4), QStringLiteral("1970"));
    EXPECT_NE(KnownLoginValue(licenses, QStringLiteral("larkspur"), QStringLiteral("LastUsed")), QStringLiteral("<no key>"));
    EXPECT_EQ(KnownLoginValue(licenses, QStringLiteral("larkspur"), QStringLiteral("rmorgan")),
              QStringLiteral("1970/01/01 00:00:00|Miss Rhian Morgan"))
        << "the other teachers stay";

    LeaveLoginWindow();
    PrepareSignedInTeacher();
    userSettings.SeenTerms = 1;  // the first-run notices are the end of start-up's tests
    userSettings.SeenNewsletter = 1;
    EXPECT_TRUE(OpenMainWindow());
    EXPECT_FALSE(tk::WindowExists(kLoginWindow));
    EXPECT_TRUE(tk::WindowVisible(kMainWindow));
    EXPECT_EQ(tk::WindowTitle(kMainWindow),
              QStringLiteral("Quillmark x64 - 2025 Edition (release 1.2.03) - Logged in as jpatel"));
    // The current folder is reported with symbolic links resolved, and a temporary folder may be
    // reached through one, so the expected path is resolved as well. Only the start is compared,
    // as the program may work in a folder below it.
    EXPECT_TRUE(QDir::currentPath().startsWith(QDir(dataFolder).canonicalPath()));
    EXPECT_FALSE(ReadBytes(dataFolder + QStringLiteral("proxy.txt")).contains("ServerSSL"))
        << "unchanged options are not written back";
}

// Each click gets one entry further: no licence, then a licence without a user name, then a user
// name without a password. The search between them adds no message, which leaves three.
TEST_F(SignInTest, MissingEntriesAreAskedForWithoutAnAttempt) {
    Build();
    Post(kLoginButton);
    tk::SetText(kAccountCombo, QStringLiteral("larkspur"));
    Settle();
    Post(kLoginButton);
    Post(kSearchButton);
    Choose(QStringLiteral("sbaker"));
    Post(kLoginButton);
    EXPECT_EQ(Messages().size(), 3);
    // value() gives an empty string for a missing entry, so a message too few fails the check and
    // does not stop the test program.
    EXPECT_TRUE(Messages().value(0).contains(QStringLiteral("You must enter a licence name.")));
    EXPECT_TRUE(Messages().value(1).contains(QStringLiteral("You must select a username.")));
    EXPECT_TRUE(Messages().value(2).contains(QStringLiteral("You must enter a password.")));
    EXPECT_EQ(startupState.signInAttempts, 0);
    // The search did reach the service, so the log is checked for "validate" and not for being
    // empty.
    EXPECT_TRUE(Commands().filter(QStringLiteral("validate")).isEmpty());
}

TEST_F(SignInTest, WrongPasswordCountsAttemptsAndTheFifthEndsTheProgram) {
    Build();
    FillIn(QStringLiteral("larkspur"), QStringLiteral("jpatel"), QStringLiteral("Snowdrop"));
    for (int attempt = 1; attempt <= 5; ++attempt) {
        Type(kPasswordField, QStringLiteral("Snowdrop"));  // a refused password is cleared
        Post(kLoginButton);
        EXPECT_EQ(startupState.signInAttempts, attempt);
        // The request to end must be absent after tries 1 to 4 and present after the fifth.
        EXPECT_EQ(ProgramEndRequested(), attempt == 5);
    }
    EXPECT_EQ(ProgramEndCode(), 1);
    // Here the loop ends because the program is ending, not because somebody signed in: signedIn
    // is still 0.
    EXPECT_TRUE(RunLoginLoopPass(0)) << "the login loop ends at once";
    EXPECT_EQ(startupState.signedIn, 0);
    EXPECT_TRUE(Messages().value(0).contains(SignInFailureMessage(1, 0))) << Messages().value(0).toStdString();
    EXPECT_TRUE(Messages().value(4).contains(QStringLiteral("Unable to log in (attempt 5/5).")));
    // "getdetails" is what follows an accepted password, so none of the five tries may reach it.
    EXPECT_TRUE(Commands().filter(QStringLiteral("getdetails")).isEmpty());
}

// The first argument is the number of the try, the second whether the offline advice is added.
// Lines are parted by carriage returns alone, and the numbered conditions have a tab after the
// bracket.
TEST_F(SignInTest, FailureMessageAddsTheOfflineAdvice) {
    EXPECT_EQ(SignInFailureMessage(1, 0),
              QStringLiteral("Unable to log in (attempt 1/5).\r\rImportant: Please make sure you have selected the correct "
                             "username."));
    const QString offline = SignInFailureMessage(3, 1);
    EXPECT_TRUE(offline.startsWith(QStringLiteral("Unable to log in (attempt 3/5).")));
    EXPECT_TRUE(offline.endsWith(QStringLiteral("If this is not the case then you cannot use offline mode.")));
    EXPECT_TRUE(offline.contains(QStringLiteral("\r\rOffline mode will only work if:\r\r1)\tThe program")));
}

TEST_F(SignInTest, OfflineModeSignsInFromTheCacheAfterOneOnlineSignIn) {
    Build();
    FillIn(QStringLiteral("larkspur"), QStringLiteral("rmorgan"), kSignPassword);
    Post(kLoginButton);
    ASSERT_EQ(startupState.signedIn, 1);
    // Counted while online, as the measure for what the cache gives back below.
    const qsizetype pupils = schoolRecords.studentList.size();

    // A later run on the same computer, with the service gone.
    for (int window : {0, 1, 6, 49}) tk::CloseWindow(window);
    startupState.signedIn = 0;
    schoolRecords.reset();
    knownAccountsState.reset();
    BothHostsDown();
    Build();
    tk::SetText(kAccountCombo, QStringLiteral("larkspur"));
    Settle();
    Choose(QStringLiteral("rmorgan"));
    Type(kPasswordField, kSignPassword);
    // Setting the switch and then posting it stand together for the teacher's click on it.
    tk::SetState(kOptionsSwitch, 1);
    Post(kOptionsSwitch);
    Post(kOfflineButton);
    EXPECT_EQ(startupState.loginMode, 1);
    EXPECT_EQ(startupState.signedIn, 1) << Messages().join(QLatin1Char('\n')).toStdString();
    // The same number as online: the saved replies lose no pupil.
    EXPECT_EQ(schoolRecords.studentList.size(), pupils);
    PrepareSignedInTeacher();
    EXPECT_TRUE(windowDisableState.mainWindowTitle.endsWith(QStringLiteral("Logged in as rmorgan (OFFLINE MODE)")));
}

TEST_F(SignInTest, CommandLineSignsInWithoutAClickAndSearchesAnUnknownAccountFirst) {
    // The entries come in capitals, as a command line may give them. The user name must end up as
    // the service lists it, tokafor, which is why the search has to come before the sign-in.
    signedIn.accountCode = QStringLiteral("LARKSPUR");
    signedIn.credentials.user = QStringLiteral("TOKAFOR");
    signedIn.credentials.password = kSignPassword;
    // These steps take the place of Build. The message box is put in between them, so that it is
    // ready before the automatic sign-in has anything to report.
    RunStartupSteps({QStringLiteral("BuildLoginWindows")});
    MessagesToTheBox();
    RunStartupSteps({QStringLiteral("StartAutoSignIn")});
    EXPECT_EQ(startupState.autoSignIn, 1);
    EXPECT_EQ(startupState.signedIn, 1) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(Commands().value(0), QStringLiteral("getusernames"));
    // Everything after the search is the ordinary sign-in, in its ordinary order.
    EXPECT_EQ(Commands().mid(1), kSignInCommands);
    EXPECT_EQ(signedIn.credentials.user, QStringLiteral("tokafor"));
}

// The school is already on record here, so the log has to begin with "validate" and no search for
// user names stands before it.
TEST_F(SignInTest, CommandLineForAKnownAccountSignsInWithoutSearching) {
    KnowDemoSchool();
    signedIn.accountCode = QStringLiteral("LARKSPUR");
    signedIn.credentials.user = QStringLiteral("RMORGAN");
    signedIn.credentials.password = kSignPassword;
    RunStartupSteps({QStringLiteral("BuildLoginWindows")});
    MessagesToTheBox();
    RunStartupSteps({QStringLiteral("StartAutoSignIn")});
    EXPECT_EQ(startupState.signedIn, 1);
    EXPECT_EQ(Commands(), kSignInCommands);
}

// The administrator's user name is the licence code itself. The two are typed in different case
// here, so the match must not depend on capitals.
TEST_F(SignInTest, AdministratorSignsInAsAdministrator) {
    Build();
    FillIn(QStringLiteral("LARKSPUR"), QStringLiteral("larkspur"), kSignPassword);
    Post(kLoginButton);
    EXPECT_EQ(startupState.signedIn, 1);
    EXPECT_EQ(signedIn.isAdministrator, 1);
}

// The password is accepted and the failure comes one command later, so the sign-in has to be taken
// back. The administrator is used because the right then has to be taken back as well.
TEST_F(SignInTest, DetailsThatCannotBeGotUndoTheSignIn) {
    Build();
    FillIn(QStringLiteral("larkspur"), QStringLiteral("larkspur"), kSignPassword);
    AddFault("getdetails", "http", -1, std::string(), 500);
    Post(kLoginButton);
    EXPECT_EQ(startupState.signedIn, 0);
    EXPECT_EQ(signedIn.isAdministrator, 0);
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("School data could not be downloaded and saved")));
    // "getusers" is the next command in the order, so its absence shows that the download stopped
    // at the failure.
    EXPECT_TRUE(Commands().filter(QStringLiteral("getusers")).isEmpty()) << "the teacher list is not asked for";
    EXPECT_FALSE(RunLoginLoopPass(0)) << "the loop goes on";
}

// The same undoing one command later, after the details have arrived. Without the teacher list the
// download must not go on to the forms.
TEST_F(SignInTest, TeacherListThatCannotBeGotUndoesTheSignIn) {
    Build();
    FillIn(QStringLiteral("larkspur"), QStringLiteral("jpatel"), kSignPassword);
    AddFault("getusers", "http", -1, std::string(), 404);
    Post(kLoginButton);
    EXPECT_EQ(startupState.signedIn, 0);
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("Teacher data could not be downloaded, please try again later.")));
    EXPECT_TRUE(Commands().filter(QStringLiteral("getforms")).isEmpty());
}

// Whoever signed in before, the record afterwards holds only what the last
// sign-in gave: a second teacher inherits none of the first one's rights, and
// a sign-in that is undone leaves none at all.
TEST_F(SignInTest, EachSignInHoldsOnlyItsOwnTeachersRights) {
    // Two sign-ins in a row, the second perhaps with a fault. The fields from signedInAfter on are
    // the record expected after the second.
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        const char* password;      // of the second sign-in
        const char* faultCommand;  // on the second sign-in; nullptr for none
        const char* faultMode;
        int faultStatus;
        int signedInAfter;
        int administrator;
        qint32 userId;
        qint32 formId;
        const char* access;
        const char* pastAccess;
        const char* subjects;
    };
    // In the first row the administrator's access "*" must give way to the form teacher's empty
    // one, with user 2 and form 11. In the rows that fail or are undone, everything falls back to
    // 0 or empty. The last row is accepted without an id, so somebody is signed in but has no
    // rights at all.
    const Case cases[] = {
        {"the administrator, then a form teacher", "larkspur", "jpatel", "Bluebell2024", nullptr, "", 0, 1, 0, 2, 11,
         "", "*", ""},
        {"a subject teacher, then the administrator", "sbaker", "larkspur", "Bluebell2024", nullptr, "", 0, 1, 1, 1, 0,
         "*", "*", ""},
        {"the administrator, then a wrong password", "larkspur", "jpatel", "Bluebell", nullptr, "", 0, 0, 0, 0, 0, "",
         "", ""},
        {"a subject teacher, then a sign-in the teacher list undoes", "sbaker", "larkspur", "Bluebell2024", "getusers",
         "http", 404, 0, 0, 0, 0, "", "", ""},
        {"the administrator, then a sign-in the details undo", "larkspur", "tokafor", "Bluebell2024", "getdetails",
         "http", 500, 0, 0, 0, 0, "", "", ""},
        {"a subject teacher, then a validation that names nobody", "sbaker", "jpatel", "Bluebell2024", "validate",
         "noid", 0, 1, 0, 0, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        // Adds the row's description to each failure inside the loop.
        SCOPED_TRACE(c.what);
        // The faults are set to repeat for ever, so one left from the row before would spoil this
        // row's first sign-in.
        hub->ClearFaults();
        Build();
        FillIn(QStringLiteral("larkspur"), QString::fromLatin1(c.first), kSignPassword);
        Post(kLoginButton);
        ASSERT_EQ(startupState.signedIn, 1);
        // The first sign-in must have left something behind, or the zeros expected later would
        // prove nothing.
        ASSERT_NE(signedIn.currentUserId, 0);

        startupState.signedIn = 0;  // as when the login window is shown again
        // The lists are fetched afresh, so that a fault on them is met.
        ASSERT_TRUE(QDir(dataFolder + QStringLiteral("larkspur")).removeRecursively());
        // Added only now, so that the first sign-in goes through untouched.
        if (c.faultCommand) AddFault(c.faultCommand, c.faultMode, -1, std::string(), c.faultStatus);
        FillIn(QStringLiteral("larkspur"), QString::fromLatin1(c.second), QString::fromLatin1(c.password));
        Post(kLoginButton);
        EXPECT_EQ(startupState.signedIn, c.signedInAfter);
        EXPECT_EQ(signedIn.isAdministrator, c.administrator);
        EXPECT_EQ(signedIn.currentUserId, c.userId);
        EXPECT_EQ(signedIn.userFormId, c.formId);
        EXPECT_EQ(signedIn.userAccess, QLatin1String(c.access));
        EXPECT_EQ(signedIn.userPastAccess, QLatin1String(c.pastAccess));
        EXPECT_EQ(signedIn.userSubjects, QLatin1String(c.subjects));
        EXPECT_EQ(signedIn.userCensor, 0);
        // Only the rights are cleared. The user name belongs to what was typed, so it stays even
        // when the sign-in fails.
        EXPECT_EQ(signedIn.credentials.user, QString::fromLatin1(c.second)) << "the login window's entries stay";
        // The next row builds the login window again, so this one must be gone first.
        tk::CloseWindow(kLoginWindow);
    }
}

// The hyphen, the blank and the exclamation mark are dropped, so no-such school! becomes
// nosuchschool both in the field and in the request.
TEST_F(SignInTest, UnknownAccountIsReported) {
    Build();
    tk::SetText(kAccountCombo, QStringLiteral("no-such school!"));
    Settle();
    Post(kSearchButton);
    EXPECT_TRUE(Messages().last().contains(QStringLiteral("Unable to find your licence code.")));
    EXPECT_EQ(tk::ItemCount(kUserList), 0);
    EXPECT_EQ(tk::GetText(kAccountCombo), QStringLiteral("nosuchschool")) << "the field shows what was searched";
    ASSERT_EQ(hub->Log().size(), 1u);
    EXPECT_NE(hub->Log().front().body.find("nosuchschool"), std::string::npos) << "punctuation is not sent";
}

// The first argument is the time of the recorded contact in seconds since 1970, with 0 for none;
// the second is 1 for an automatic sign-in. A contact from 2017 counts as none and one from May
// 2018 counts, so the test fixes the turning point only to somewhere between those two dates.
TEST(DataProtectionNotice, DueOnlyWithoutAContactAndForInteractiveSignIns) {
    const qint32 before2018 = 1483228800;  // 2017-01-01
    const qint32 after2018 = 1526900000;   // 2018-05-21
    EXPECT_TRUE(DataProtectionNoticeDue(0, 0));
    EXPECT_TRUE(DataProtectionNoticeDue(before2018, 0));
    EXPECT_FALSE(DataProtectionNoticeDue(after2018, 0));
    EXPECT_FALSE(DataProtectionNoticeDue(0, 1)) << "not when signing in from the command line";
    // The administrator is asked to name somebody, while the other teachers are told that their
    // administrator has not done so.
    const QString admin = DataProtectionNotice(true);
    EXPECT_TRUE(admin.startsWith(QStringLiteral("General Data Protection Regulation (GDPR)\x1b")));
    EXPECT_TRUE(admin.endsWith(QStringLiteral("who should this be?")));
    EXPECT_TRUE(DataProtectionNotice(false).contains(QStringLiteral("Your administrator hasn't informed us")));
}

}  // namespace
