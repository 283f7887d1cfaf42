// The Teachers window and the teacher dialog on the demo school: the list
// and its access marks, the dialog's user name and password rules as a
// table, adding, renaming, refusals and deleting on the stand-in, and the
// dialog's openings (in use, the roles, the Administrator).

#include "admin/teachers_window.h"

#include "record_windows_fixture.h"

#include <QRegularExpression>

#include "admin/teacher_dialogs_state.h"
#include "editor/image_boxes.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "net/net_state.h"
#include "net/sign_in_validation.h"
#include "sync/list_downloads.h"
#include "ui/combo_fillers.h"
#include "ui/framed_lists.h"
#include "ui/terminology.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kAccount;
using download_test::kPassword;
using record_windows_test::RecordWindows;

// The lead ends with the apostrophe that opens the password and the tail starts with the one that
// closes it. GivenPassword relies on this to cut the password out of the message.
const QString kPasswordLead = u"The generated password is:\r\r'"_s;
const QString kPasswordTail =
    u"'\r\rPlease write this down for the user.\r\rImportant: The password is case sensitive."_s;
// Closes the messages about generated values. The username test matches it after the quoted login,
// and the password test after kPasswordTail.
const QString kInfoTail = u"\r\rClick OK to continue..."_s;

// Fixture for the tests below. They drive the windows by menu, clicks and typing, then check three
// places: the messages in recorded, the requests in the hub's log, and the global schoolRecords
// and signedIn that the windows themselves use. The helpers add what these tests share: opening
// the windows, the right double click, looking up a teacher record, and trying a sign-in.
struct TeachersWindow : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
    }
    void TearDown() override {
        // teacherDialogs is a global, and one test sets a field of it by hand, so it is reset here
        // to keep its state from reaching the next test.
        teacherDialogs.reset();
        RecordWindows::TearDown();
    }
    // A failed ASSERT in this helper leaves only the helper, not the test that called it. The same
    // holds for the other void helpers.
    void OpenWindow() {
        Menu(kTeachersCommand);
        ASSERT_TRUE(tk::WindowVisible(kTeachersWindow));
    }
    void OpenAdd() {
        // The Teachers window is opened only when it is not visible yet, so a loop can call this
        // once for each case.
        if (!tk::WindowVisible(kTeachersWindow)) OpenWindow();
        Click(kTeachersAddButton);
        ASSERT_TRUE(tk::WindowVisible(kTeacherEditWindow));
    }
    // Double-clicks a teacher's row with the right button, which opens the dialog with the user
    // name field unlocked, except for the Administrator.
    void RightDoubleClickRow(const QString& login) {
        QTreeWidget* tree = Tree(kTeachersList);
        const int row = RowOf(kTeachersList, login);
        // The row has to exist before topLevelItem is used, because that gives a null item for an
        // index out of range.
        ASSERT_GE(row, 0) << login.toStdString();
        const QPoint at = tree->visualItemRect(tree->topLevelItem(row)).center();
        // This is the order in which Qt delivers a real double click: the second press arrives as
        // MouseButtonDblClick, between two releases.
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                        QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
            // Qt's buttons() tells what is held after the event, so a release reports none while a
            // press or double click reports the right button.
            const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::RightButton;
            QMouseEvent mouse(type, at, tree->viewport()->mapToGlobal(at), Qt::RightButton, held, Qt::NoModifier);
            // Item views receive mouse events on their viewport, and visualItemRect gives viewport
            // coordinates, so the event goes there and not to the tree itself.
            QApplication::sendEvent(tree->viewport(), &mouse);
        }
        Serve();
    }
    // Finds a record by login, ignoring case, or gives nullptr. The pointer leads into
    // schoolRecords.userList itself, so it must not be kept across a step that downloads or
    // changes the list; the tests look the teacher up again instead.
    static const UserRecord* Teacher(const QString& login) {
        // as_const keeps the loop from detaching the implicitly shared list, so the address
        // returned belongs to the storage the list already has.
        for (const UserRecord& teacher : std::as_const(schoolRecords.userList))
            if (teacher.login.compare(login, Qt::CaseInsensitive) == 0) return &teacher;
        return nullptr;
    }
    // Writes through this pointer go straight into the list's storage, without the detach that
    // QList's own non-const access makes. A copy of the list taken earlier could share that
    // storage and change too, so edit first and copy afterwards. An unknown login gives nullptr.
    static UserRecord* EditableTeacher(const QString& login) { return const_cast<UserRecord*>(Teacher(login)); }
    // isEnabled also takes the parents into account, so a control in a disabled window counts as
    // disabled.
    static bool Enabled(int control) { return tk::detail::ControlWidget(control)->isEnabled(); }
    // The password a "Generated a password." message gave; empty when none did.
    QString GivenPassword() const {
        for (const QString& text : Messages()) {
            const qsizetype at = text.indexOf(kPasswordLead);
            if (at < 0) continue;
            // For a message holding 'Ab1' after the lead, start is at the A and end at the closing
            // apostrophe, so mid takes the three characters Ab1. Nothing between the quotes makes
            // end equal start, and the search moves on to the next message.
            const qsizetype start = at + kPasswordLead.size();
            const qsizetype end = text.indexOf(u'\'', start);
            if (end > start) return text.mid(start, end - start);
        }
        return {};
    }
    // Signs a teacher in as the login window would; the administrator's
    // session is put back afterwards.
    bool SignsIn(const QString& login, const QString& password) {
        const SignedIn kept = signedIn;
        // Runs the real sign-in check with the school's account and the teacher's own login and
        // password. It works on the global signedIn, hence the copy around it.
        const int validated = ValidateLogin(kAccount, qm::Credentials{login, password}, 0).ok;
        signedIn = kept;
        return validated == 1;
    }
};

// ---- the list

TEST_F(TeachersWindow, TheListMarksEveryFormAccessAndLegacyVersionsWithoutChangingTheRecords) {
    // The roles are held as teacher ids in schoolDetails, not in the teacher's record. The marks
    // in the Access column must therefore follow from comparing ids.
    schoolDetails.headteacher = Teacher(u"sbaker"_s)->id;
    schoolDetails.deputyhead = Teacher(u"tokafor"_s)->id;
    EditableTeacher(u"larkspur"_s)->access = u"RO"_s;
    // The leading underscore marks the legacy form: "_2019r3" must be listed as "2019r3 (Legacy)",
    // while "2025r1.4.00" is listed unchanged.
    EditableTeacher(u"jpatel"_s)->version = u"_2019r3"_s;
    EditableTeacher(u"rmorgan"_s)->version = u"2025r1.4.00"_s;
    // A name made only of spaces has to count as blank, which is what gives this row the muted
    // tone.
    EditableTeacher(u"rmorgan"_s)->fullname = u"  "_s;
    // Taken after the edits above, so that the comparison at the end shows only what opening the
    // window did to the records.
    const QList<UserRecord> before = schoolRecords.userList;
    OpenWindow();

    QStringList titles;
    for (int c = 0; c < Tree(kTeachersList)->columnCount(); ++c) titles << Tree(kTeachersList)->headerItem()->text(c);
    EXPECT_EQ(titles, QStringList({u"Username"_s, u"Full Name"_s, ApplyTerminology(u"[Form]"_s), u"Access"_s,
                                   u"Usage"_s, u"AI Tokens used"_s, u"Last logged in"_s, u"Version"_s, u"Created"_s,
                                   u"Last update"_s}));
    // Expected cells for each teacher. The star goes in front of the stored access for those with
    // a role: "RO" becomes "*RO" for the signed-in administrator.
    const struct {
        const char* login;
        const char* form;
        const char* access;
        const char* version;
        RowTone tone;
    } rows[] = {
        {"larkspur", "- - -", "*RO", "", RowTone::Normal},       // signed in
        {"jpatel", "3P", "", "2019r3 (Legacy)", RowTone::Normal},  // no role
        {"rmorgan", "4M", "*", "2025r1.4.00", RowTone::Muted},    // blank name
        {"sbaker", "- - -", "*3P,4M", "", RowTone::Normal},       // head teacher
        {"tokafor", "RO", "*", "", RowTone::Normal},              // deputy head
    };
    // With the count equal to the table's size and each login found below, the list holds no
    // further teacher. Rows are looked up by login, so their order is not tested.
    ASSERT_EQ(tk::ItemCount(kTeachersList), int(std::size(rows)));
    for (const auto& r : rows) {
        SCOPED_TRACE(r.login);
        const int row = RowOf(kTeachersList, QLatin1String(r.login));
        ASSERT_GE(row, 0);
        // Columns count from 0 in the order of the titles above: 2 is the form, 3 the access and 7
        // the version.
        EXPECT_EQ(tk::CellText(kTeachersList, row, 2), QLatin1String(r.form));
        EXPECT_EQ(tk::CellText(kTeachersList, row, 3), QLatin1String(r.access));
        EXPECT_EQ(tk::CellText(kTeachersList, row, 7), QLatin1String(r.version));
        // Each row carries its teacher's id as item data, which ties it to the record whatever the
        // order of the list.
        EXPECT_EQ(tk::ItemData(kTeachersList, row), Teacher(QLatin1String(r.login))->id);
        // The tone's colour has red in the lowest byte and blue in the third, the reverse of the
        // usual RGB order. For example 0x00FF8040 is red 0x40, green 0x80 and blue 0xFF.
        const quint32 bgr = RowToneColour(r.tone);
        EXPECT_EQ(Tree(kTeachersList)->topLevelItem(row)->foreground(0).color(),
                  QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
    }
    // The sizes must match before the loop uses one index for both lists.
    ASSERT_EQ(schoolRecords.userList.size(), before.size());
    for (qsizetype i = 0; i < before.size(); ++i)
        EXPECT_EQ(schoolRecords.userList[i].access, before[i].access) << before[i].login.toStdString();
    EXPECT_FALSE(Enabled(kTeachersWizardButton));
    Grab(kTeachersWindow, u"teachers_window.png"_s);
}

TEST_F(TeachersWindow, TheTeachersCommandIsTheAdministratorsAlone) {
    signedIn.isAdministrator = 0;
    Menu(kTeachersCommand);
    // WindowExists rather than WindowVisible: for a teacher the window must not even be created,
    // and no message says why.
    EXPECT_FALSE(tk::WindowExists(kTeachersWindow));
    EXPECT_TRUE(Said().isEmpty());
    // Only this flag changes between the two tries, so it alone decides whether the command works.
    signedIn.isAdministrator = 1;
    Menu(kTeachersCommand);
    EXPECT_TRUE(tk::WindowVisible(kTeachersWindow));
}

// ---- Ok's rules while adding

TEST_F(TeachersWindow, OkWhileAddingReportsTheFirstRuleThatFails) {
    // Each refused case shows which rule speaks first. "JSMITH1" has 7 characters, so it breaks
    // the length rule too, yet the sameness with the login is reported, and case is ignored there.
    // "password" and "12345678" have exactly 8 characters, so they pass the length rule and fail
    // the next one. "Dr Li" leaves the two letters Li, and three digits bring the login to the
    // minimum of 5.
    const struct {
        const char* fullName;
        const char* login;
        const char* password;
        const char* verify;
        const char* warning;   // empty: the teacher is added
        const char* loginRule;  // the user name sent, as a pattern
        bool generatedLogin;
    } cases[] = {
        {"Mrs Jones", "", "", "", "", "^Jones$", true},
        {"Dr Li", "", "Secret123", "Secret123", "", "^Li[0-9]{3}$", true},
        {"Drew Smith", "", "Secret123", "Secret123", "", "^ewSmith$", true},
        {"John Smith", "j.smith!", "Secret123", "Secret123", "", "^jsmith$", false},
        {"", "jsmith1", "JSMITH1", "JSMITH1", "The username and password must be different.", "", false},
        {"", "jsmith2", "xxDOMINOxx1", "xxDOMINOxx1", "Passwords that contain the word 'domino' are not allowed.", "",
         false},
        {"", "jsmith2", "Sunshine9x", "Sunshine9x", "Passwords that contain the word 'shine' are not allowed.", "",
         false},
        {"", "jsmith2", "abc1", "abc1", "The password must be at least 8 characters long.", "", false},
        {"", "jsmith2", "password", "password", "The password should contain at least one number.", "", false},
        {"", "jsmith2", "12345678", "12345678", "The password should contain at least one letter.", "", false},
        {"", "jsm", "Secret123", "Secret123", "The username should be at least 5 alphanumeric characters long.", "",
         false},
        {"", "jsmith2", "Secret123", "Secret124", "The password and verification should be identical.", "", false},
    };
    OpenWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fullName) + " / " + c.login);
        // The log and the messages are emptied for each case, so that Sent and Said below count
        // only what this Ok caused.
        hub->ClearLog();
        recorded.messages.clear();
        OpenAdd();
        Type(kTeacherFullNameField, QLatin1String(c.fullName));
        Type(kTeacherLoginField, QLatin1String(c.login));
        Type(kTeacherPasswordField, QLatin1String(c.password));
        Type(kTeacherVerifyField, QLatin1String(c.verify));
        Click(kTeacherOkButton);
        const auto created = Sent("createuser");
        // Tests the first character, so an empty warning means the teacher should be added.
        if (*c.warning != 0) {
            // Compared without printing: a wrong message could hold a generated password.
            EXPECT_TRUE(Said() == QStringList{QLatin1String(c.warning)}) << recorded.Headlines().join(u" | "_s).toStdString();
            EXPECT_TRUE(created.empty());
            EXPECT_TRUE(tk::WindowVisible(kTeacherEditWindow)) << "the inputs stay for a correction";
            EXPECT_EQ(tk::GetText(kTeacherPasswordField), QLatin1String(c.password));
            // Closes the refused dialog, so that the next case can open a fresh one from the
            // Teachers window.
            Click(kTeacherCancelButton);
            continue;
        }
        ASSERT_EQ(created.size(), 1u);
        // In createuser the member "new" carries the login. In updateuser the same member carries
        // the login the teacher already has, and "user" the changed one.
        const QString login = created[0].value(u"new"_s);
        EXPECT_TRUE(QRegularExpression(QLatin1String(c.loginRule)).match(login).hasMatch()) << login.toStdString();
        QStringList headlines = recorded.Headlines();
        // This question follows a successful add and is not what the case tests, so it is taken
        // out before the headlines are compared.
        headlines.removeAll(u"Do you want to add another?"_s);
        // The order matters: the user name message comes before the password message, and the
        // check below reads the login from the first one.
        QStringList expected;
        if (c.generatedLogin) expected << u"Generated a username."_s;
        if (*c.password == 0) expected << u"Generated a password."_s;
        EXPECT_EQ(headlines, expected);
        if (c.generatedLogin) {
            EXPECT_TRUE(Messages().first().endsWith(u"'"_s + login + u"'"_s + kInfoTail));
        }
        if (*c.password == 0) {
            EXPECT_GT(GivenPassword().size(), 10);
        }
        // The test never adds to userList itself, so finding the login there means the window
        // fetched the list after the add.
        EXPECT_NE(Teacher(login), nullptr) << "the list was downloaded again";
        EXPECT_FALSE(tk::WindowVisible(kTeacherEditWindow)) << "no second teacher";
    }
}

TEST_F(TeachersWindow, AnAddedTeacherSignsInWithThePasswordShownAndAnotherFollows) {
    OpenAdd();
    Type(kTeacherFullNameField, u"Ms Ada Quill"_s);
    Type(kTeacherLoginField, u"aquill"_s);
    recorded.answers = {kAnswerYes, kAnswerNo};  // one more, then stop
    Click(kTeacherOkButton);
    // Kept here for the sign-in at the end; the dialog's own fields are already empty again by
    // then.
    const QString given = GivenPassword();
    ASSERT_FALSE(given.isEmpty());
    ASSERT_NE(Teacher(u"aquill"_s), nullptr);
    EXPECT_EQ(RowOf(kTeachersList, u"aquill"_s) >= 0, true) << "the list shows the new teacher";
    // The dialog came back empty for the next teacher, its owner still waiting.
    ASSERT_TRUE(tk::WindowVisible(kTeacherEditWindow));
    EXPECT_EQ(Title(kTeacherEditWindow), u"Add Teacher"_s);
    EXPECT_TRUE(tk::GetText(kTeacherFullNameField).isEmpty());
    EXPECT_TRUE(tk::GetText(kTeacherPasswordField).isEmpty());
    // An empty WindowTitle is taken as the sign of a disabled window. After the second Ok the
    // title must be readable again, which shows that the owner was released.
    EXPECT_TRUE(tk::WindowTitle(kTeachersWindow).isEmpty()) << "the Teachers window is still disabled";
    Type(kTeacherFullNameField, u"Mr Bo Reed"_s);
    Type(kTeacherLoginField, u"breed"_s);
    Type(kTeacherPasswordField, u"Reeds2025x"_s);
    Type(kTeacherVerifyField, u"Reeds2025x"_s);
    Click(kTeacherOkButton);
    EXPECT_FALSE(tk::WindowVisible(kTeacherEditWindow));
    EXPECT_FALSE(tk::WindowTitle(kTeachersWindow).isEmpty());
    EXPECT_TRUE(SignsIn(u"aquill"_s, given));
    EXPECT_TRUE(SignsIn(u"breed"_s, u"Reeds2025x"_s));
    // Differs from the right password only in its last letter, so the two sign-ins above did not
    // succeed just because any password is accepted.
    EXPECT_FALSE(SignsIn(u"breed"_s, u"Reeds2025y"_s));
}

TEST_F(TeachersWindow, ARefusedAddShowsTheServicesWordsAndKeepsTheInputs) {
    OpenAdd();
    hub->AddFault({.endpoint = "createuser", .mode = "refused", .count = 2, .text = "The school has too many teachers."});
    Type(kTeacherFullNameField, u"Ms Ada Quill"_s);
    Type(kTeacherLoginField, u"aquill"_s);
    Type(kTeacherPasswordField, u"Quills2025x"_s);
    Type(kTeacherVerifyField, u"Quills2025x"_s);
    recorded.messages.clear();
    Click(kTeacherOkButton);
    // Login and password are both typed, so no message about a generated value appears and the
    // single one must be the refusal.
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(Said().first().startsWith(u"Unable to add teacher."_s));
    EXPECT_TRUE(Said().first().contains(u"The school has too many teachers."_s));
    EXPECT_TRUE(tk::WindowVisible(kTeacherEditWindow));
    EXPECT_EQ(tk::GetText(kTeacherLoginField), u"aquill"_s);
    EXPECT_EQ(tk::GetText(kTeacherFullNameField), u"Ms Ada Quill"_s);
    EXPECT_EQ(Teacher(u"aquill"_s), nullptr);
}

// ---- editing

TEST_F(TeachersWindow, AnEditSendsAPasswordOrANewLoginOnlyWhenOneWasGiven) {
    // updateuser carries "user" only for a changed login and "pass" only for a typed password.
    // "JPatel" differs from "jpatel" in case alone, so it counts as unchanged and "user" is left
    // out.
    const struct {
        const char* what;
        bool unlock;          // a right double click
        const char* login;    // typed; nullptr: left as it was
        const char* password;
        const char* sentUser;  // nullptr: no `user` member
        bool sentPassword;
    } cases[] = {
        {"nothing typed", false, nullptr, "", nullptr, false},
        {"the login in other letters", true, "JPatel", "", nullptr, false},
        {"a new password", false, nullptr, "Patel2025x", nullptr, true},
    };
    OpenWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hub->ClearLog();
        // The left double click opens the dialog with the login field locked, and the right one
        // unlocks it.
        if (c.unlock) RightDoubleClickRow(u"jpatel"_s);
        else DoubleClickRow(kTeachersList, u"jpatel"_s);
        ASSERT_TRUE(tk::WindowVisible(kTeacherEditWindow));
        EXPECT_EQ(Title(kTeacherEditWindow), u"Edit Teacher"_s);
        EXPECT_EQ(Enabled(kTeacherLoginField), c.unlock);
        if (c.login != nullptr) Type(kTeacherLoginField, QLatin1String(c.login));
        Type(kTeacherPasswordField, QLatin1String(c.password));
        Type(kTeacherVerifyField, QLatin1String(c.password));
        Click(kTeacherOkButton);
        const auto updated = Sent("updateuser");
        ASSERT_EQ(updated.size(), 1u);
        EXPECT_EQ(updated[0].value(u"new"_s), u"jpatel"_s);
        EXPECT_EQ(updated[0].contains(u"user"_s), c.sentUser != nullptr);
        EXPECT_EQ(updated[0].contains(u"pass"_s), c.sentPassword);
        EXPECT_FALSE(tk::WindowVisible(kTeacherEditWindow));
    }
    // The first two edits sent no password, so this one comes from the third case and must now be
    // the teacher's password.
    EXPECT_TRUE(SignsIn(u"jpatel"_s, u"Patel2025x"_s));
}

TEST_F(TeachersWindow, ARightDoubleClickLetsAShortNewLoginThroughAndTheTeacherSignsInUnderIt) {
    OpenWindow();
    RightDoubleClickRow(u"rmorgan"_s);
    ASSERT_TRUE(Enabled(kTeacherLoginField));
    Type(kTeacherLoginField, u"rmor"_s);  // four characters: the length rule is for new teachers
    Click(kTeacherOkButton);
    EXPECT_TRUE(Said().isEmpty());
    const auto updated = Sent("updateuser");
    ASSERT_EQ(updated.size(), 1u);
    // A rename needs both logins: "new" names the existing teacher and "user" gives the login to
    // change to.
    EXPECT_EQ(updated[0].value(u"new"_s), u"rmorgan"_s);
    EXPECT_EQ(updated[0].value(u"user"_s), u"rmor"_s);
    EXPECT_GE(RowOf(kTeachersList, u"rmor"_s), 0);
    // No password was typed during the rename, so the teacher's earlier one must still work, now
    // under the new login only.
    EXPECT_TRUE(SignsIn(u"rmor"_s, kPassword));
    EXPECT_FALSE(SignsIn(u"rmorgan"_s, kPassword));
}

// ---- delete

TEST_F(TeachersWindow, DeletingTheAdministratorWithAnotherWarnsOnceAndDeletesTheOther) {
    OpenWindow();
    SelectRows(kTeachersList, {u"larkspur"_s, u"tokafor"_s});
    // One Yes is enough, because one question covers the whole selection.
    recorded.answers = {kAnswerYes};
    Click(kTeachersDeleteButton);
    ASSERT_FALSE(recorded.messages.isEmpty());
    // The question counts the selected rows, so it says 2 although the Administrator is then left
    // out and one teacher is deleted.
    EXPECT_TRUE(recorded.messages[0].notice.text.endsWith(u"delete 2 teachers?"_s));
    EXPECT_EQ(recorded.Headlines().count(u"Cannot Delete!"_s), 1);
    EXPECT_TRUE(Said().contains(u"You cannot delete the Administrator teacher."_s));
    const auto deleted = Sent("deleteuser");
    ASSERT_EQ(deleted.size(), 1u);
    EXPECT_EQ(deleted[0].value(u"old"_s), u"tokafor"_s);
    // RowOf gives -1 for a login that is not in the list.
    EXPECT_EQ(RowOf(kTeachersList, u"tokafor"_s), -1);
    EXPECT_GE(RowOf(kTeachersList, u"larkspur"_s), 0);
}

// ---- opening the dialog

TEST_F(TeachersWindow, ASecondOpeningWhileInUseWarnsAndChangesNeither) {
    // A second window acts as the dialog's owner, so that the Teachers window can later try to
    // open the same dialog for itself.
    ASSERT_TRUE(tk::OpenWindow(kSchoolDetailsWindow, 300, 200, u"School details"_s, 0));
    tk::ShowWindow(kSchoolDetailsWindow);
    // The dialog is opened directly here, without the Add button, so the adding state is set by
    // hand beforehand.
    teacherDialogs.teacherDialogAdding = 1;
    OpenTeacherEditWindow(qm::Credentials{signedIn.credentials.user, kPassword}, -1, QString(), 1, kSchoolDetailsWindow);
    Serve();
    ASSERT_TRUE(tk::WindowVisible(kTeacherEditWindow));
    Type(kTeacherFullNameField, u"Half typed"_s);
    OpenWindow();
    recorded.messages.clear();
    DoubleClickRow(kTeachersList, u"jpatel"_s);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].notice.text, u"Cannot open window as already in use."_s);
    // Masking with 0x70 compares only those bits of the style with the warning value and ignores
    // the rest.
    EXPECT_EQ(recorded.messages[0].notice.style & 0x70, int(kMessageWarning));
    // The half-typed name and the Add title show that the refused opening did not load jpatel into
    // the dialog in use.
    EXPECT_EQ(tk::GetText(kTeacherFullNameField), u"Half typed"_s);
    EXPECT_EQ(Title(kTeacherEditWindow), u"Add Teacher"_s);
    EXPECT_TRUE(tk::WindowTitle(kSchoolDetailsWindow).isEmpty()) << "its owner still waits";
    EXPECT_FALSE(tk::WindowTitle(kTeachersWindow).isEmpty()) << "the Teachers window was not disabled";
}

TEST_F(TeachersWindow, TheRolesOpenEveryFormAndTheAdministratorKeepsLoginAndPassword) {
    schoolDetails.headteacher = Teacher(u"sbaker"_s)->id;
    // The stored access is "3P" while the dialog must show "*". The last check of the test
    // confirms that the record was not overwritten.
    EditableTeacher(u"sbaker"_s)->access = u"3P"_s;
    // Head teacher, deputy head and Administrator all show "*" with the role fields locked. For
    // the Administrator this goes further: the login stays locked even after the right double
    // click, and so do the password controls. "tokafor" has no role here and shows everything
    // open.
    const struct {
        const char* login;
        bool unlock;
        const char* access;
        const char* note;
        bool rolesFieldsEnabled;
        bool passwordEnabled;
        bool loginEnabled;
    } cases[] = {
        {"sbaker", false, "*", "Access set to '*' for the Headteacher.", false, true, false},
        {"rmorgan", true, "*", "Access set to '*' for the Deputy head.", false, true, true},
        {"larkspur", true, "*", "Access set to '*' for the Administrator.", false, false, false},
        {"tokafor", true, "", "", true, true, true},
    };
    OpenWindow();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.login);
        if (c.unlock) RightDoubleClickRow(QLatin1String(c.login));
        else DoubleClickRow(kTeachersList, QLatin1String(c.login));
        ASSERT_TRUE(tk::WindowVisible(kTeacherEditWindow));
        EXPECT_EQ(tk::GetText(kTeacherAccessField), QLatin1String(c.access));
        EXPECT_EQ(tk::GetText(kTeacherRoleNote), QLatin1String(c.note));
        EXPECT_EQ(Enabled(kTeacherSubjectsField), c.rolesFieldsEnabled);
        EXPECT_EQ(Enabled(kTeacherCensorToggle), c.rolesFieldsEnabled);
        for (int control : {kTeacherPasswordField, kTeacherVerifyField, kTeacherGenerateButton})
            EXPECT_EQ(Enabled(control), c.passwordEnabled) << control;
        EXPECT_EQ(Enabled(kTeacherLoginField), c.loginEnabled);
        EXPECT_FALSE(Enabled(kTeacherStudentsCombo));
        if (QLatin1String(c.login) == u"sbaker"_s) {
            // The combo's state is the index of the chosen item, counted from 0, so the count less
            // one is its last entry.
            EXPECT_EQ(tk::GetState(kTeacherStudentsCombo), tk::ItemCount(kTeacherStudentsCombo) - 1);
            EXPECT_EQ(Shown(kTeacherFormCombo), u"- - -"_s);
            Grab(kTeacherEditWindow, u"teacher_dialog_head.png"_s);
        }
        // Cancel leaves the teacher unsaved and frees the dialog for the next case.
        Click(kTeacherCancelButton);
    }
    EXPECT_EQ(Teacher(u"sbaker"_s)->access, u"3P"_s) << "the record keeps what the service sent";
}

TEST_F(TeachersWindow, GeneratePasswordFillsBothFieldsAndSaysItOnce) {
    OpenAdd();
    recorded.messages.clear();
    Click(kTeacherGenerateButton);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].Headline(), u"Generated a password."_s);
    const QString given = GivenPassword();
    EXPECT_GT(given.size(), 10);
    // Compared inside EXPECT_TRUE, so that a failure does not print the generated password. The
    // whole message must match, so nothing may stand between the lead, the password, the tail and
    // the closing words.
    EXPECT_TRUE(Said().first() == kPasswordLead + given + kPasswordTail + kInfoTail);
    EXPECT_TRUE(tk::GetText(kTeacherPasswordField) == given);
    EXPECT_TRUE(tk::GetText(kTeacherVerifyField) == given);
    // Cancel, and the next opening starts without it.
    Click(kTeacherCancelButton);
    // The dialog is opened again to show that a cancelled password does not remain in either field
    // for the next teacher.
    Click(kTeachersAddButton);
    EXPECT_TRUE(tk::GetText(kTeacherPasswordField).isEmpty());
    EXPECT_TRUE(tk::GetText(kTeacherVerifyField).isEmpty());
}

}  // namespace
}  // namespace qm
