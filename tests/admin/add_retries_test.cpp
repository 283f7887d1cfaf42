// Every add of the administration (forms, subjects, report sets, pupils,
// teachers and the wizard's rows) through its real window against the
// stand-in, with the add's reply lost, cut, refused or answered 503 while
// the record is stored, and the list unreachable for a while: the service
// ends holding the record once, with the fields typed last.

#include "record_windows_fixture.h"

#include "support/standin_faults.h"

#include "model/records_state.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;
using record_windows_test::RecordWindows;

struct AddRetries;

// One add dialog as a person reaches and fills it.
struct AddDialog {
    const char* what;
    int command;    // the menu command of its list window
    int addButton;  // the list window's Add (the wizard's: a new row)
    int window;
    int ok;
    const char* write;  // the add's endpoint
    const char* list;   // the list's endpoint
    void (*fill)(const QString& name);    // a new record under `name`
    void (*rename)(const QString& name);  // the name changed in the dialog
    QStringList (*stored)();              // the names the service holds
};

const qm::Credentials Administrator() { return qm::Credentials{u"larkspur"_s, kPassword}; }

using Win = RecordWindows;

const AddDialog kForm{
    "form", kFormsCommand, kFormsAddButton, kFormEditWindow, kFormOkButton, "uploadform", "getforms",
    [](const QString& name) { Win::Type(kFormNameField, name); },
    [](const QString& name) { Win::Type(kFormNameField, name); },
    [] {
        DownloadForms(download_test::kAccount, Administrator(), 0, 1);
        QStringList names;
        for (const FormRecord& form : std::as_const(schoolRecords.formList)) names << form.name;
        return names;
    }};

const AddDialog kSubject{
    "subject", kSubjectsCommand, kSubjectsAddButton, kSubjectEditWindow, kSubjectOkButton, "uploadsubject",
    "getsubjects", [](const QString& name) { Win::Type(kSubjectNameCombo, name); },
    [](const QString& name) { Win::Type(kSubjectNameCombo, name); },
    [] {
        DownloadSubjects(download_test::kAccount, Administrator(), 0, 1);
        QStringList names;
        for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList))
            if (subject.id > 0) names << subject.name;
        return names;
    }};

const AddDialog kReport{
    "report set", kReportsCommand, kReportsAddButton, kReportDialog, kReportOkButton, "uploadreport", "getreports",
    [](const QString& name) { Win::Type(kReportNameField, name); },
    [](const QString& name) { Win::Type(kReportNameField, name); },
    [] {
        DownloadReports(download_test::kAccount, Administrator(), 0, 1);
        QStringList names;
        for (const ReportRecord& report : std::as_const(schoolRecords.reportList)) names << report.name;
        return names;
    }};

QStringList StoredForenames() {
    DownloadStudents(download_test::kAccount, Administrator(), 0, 1);
    QStringList names;
    for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList)) names << pupil.forename;
    return names;
}

const AddDialog kPupil{
    "pupil", kStudentsCommand, kStudentsAddButton, kStudentEditWindow, kStudentOkButton, "uploadstudent",
    "getstudents",
    [](const QString& name) {
        Win::Type(kStudentForenameField, name);
        Win::Type(kStudentSurnameField, u"Quillfeather"_s);
        Win::Choose(kStudentPronounCombo, u"Female"_s);
        Win::Choose(kStudentFormCombo, u"3P"_s);
    },
    [](const QString& name) {
        Win::Type(kStudentForenameField, name);
        Win::Type(kStudentKnownAsField, name);
    },
    StoredForenames};

const AddDialog kTeacher{
    "teacher", kTeachersCommand, kTeachersAddButton, kTeacherEditWindow, kTeacherOkButton, "createuser", "getusers",
    [](const QString& login) {
        Win::Type(kTeacherFullNameField, u"Ms Ada Quill"_s);
        Win::Type(kTeacherLoginField, login);
        Win::Type(kTeacherPasswordField, u"Quills2025x"_s);
        Win::Type(kTeacherVerifyField, u"Quills2025x"_s);
    },
    [](const QString& login) { Win::Type(kTeacherLoginField, login); },
    [] {
        DownloadUsers(download_test::kAccount, Administrator(), 0, 1);
        QStringList logins;
        for (const UserRecord& user : std::as_const(schoolRecords.userList)) logins << user.login;
        return logins;
    }};

const AddDialog kWizardRow{
    "wizard row", kStudentWizardCommand, kWizardAddButton, kStudentWizardWindow, kWizardOkButton, "uploadstudent",
    "getstudents",
    [](const QString& name) {
        Win::Type(kWizardUpnField, u"Q123456789012"_s);
        Win::Type(kWizardForenameField, name);
        Win::Type(kWizardSurnameField, u"Quillfeather"_s);
        Win::Choose(kWizardPronounCombo, u"She"_s);
        Win::Choose(kWizardFormCombo, u"3P"_s);
    },
    [](const QString& name) { Win::Type(kWizardForenameField, name); },
    StoredForenames};

struct RetryCase {
    const AddDialog* dialog;
    const char* fault;  // on the add's first sending; the record is stored
    bool listDown;      // the list answers 503 until the faults are cleared
    QString typed;      // at the first Ok
    QString last;       // typed before the Ok after the faults are cleared
};

void PrintTo(const RetryCase& c, std::ostream* os) {
    *os << c.dialog->what << ", " << c.fault << (c.listDown ? ", list down, " : ", ") << c.typed.toStdString()
        << " then " << c.last.toStdString();
}

struct AddRetries : RecordWindows, ::testing::WithParamInterface<RetryCase> {
    // The adds sent: an update names the record it changes ("old").
    size_t Writes() {
        size_t adds = 0;
        for (const auto& members : Sent(GetParam().dialog->write)) adds += members.contains(u"old"_s) ? 0 : 1;
        return adds;
    }
};

TEST_P(AddRetries, TheServiceHoldsTheRecordOnceAsTypedLast) {
    const RetryCase& c = GetParam();
    const AddDialog& d = *c.dialog;
    Menu(d.command);
    Click(d.addButton);
    ASSERT_TRUE(tk::WindowVisible(d.window));
    d.fill(c.typed);
    localhub::Fault fault;
    fault.endpoint = d.write;
    fault.mode = c.fault;
    fault.text = "Database busy, please try again";
    hub->AddFault(fault);
    if (c.listDown) test::InjectStandInFault(hub->ControlPort(), d.list, "http", -1);
    recorded.messages.clear();
    recorded.answers = {kAnswerNo};
    Click(d.ok);

    if (c.listDown) {
        // Not known whether it was stored: the dialog stays and says so.
        ASSERT_FALSE(Said().isEmpty());
        EXPECT_TRUE(Said().last().contains(u"could not be fetched"_s)) << Said().join(u'|').toStdString();
        EXPECT_TRUE(tk::WindowVisible(d.window));
        // Ok again while the list is still down: nothing is sent.
        recorded.messages.clear();
        Click(d.ok);
        ASSERT_FALSE(Said().isEmpty());
        EXPECT_TRUE(Said().last().contains(u"could not be fetched"_s)) << Said().join(u'|').toStdString();
        EXPECT_EQ(Writes(), 1u);
        test::ClearStandInFaults(hub->ControlPort());
        if (c.last != c.typed) d.rename(c.last);
        recorded.messages.clear();
        recorded.answers = {kAnswerNo};
        Click(d.ok);
    }
    for (const QString& said : Said()) EXPECT_FALSE(said.startsWith(u"Unable to"_s)) << said.toStdString();
    for (const QString& said : Said()) EXPECT_FALSE(said.contains(u"please check the UPN"_s)) << said.toStdString();
    EXPECT_FALSE(tk::WindowVisible(d.window));
    EXPECT_EQ(Writes(), 1u) << "the add went out once";

    const QStringList stored = d.stored();
    EXPECT_EQ(stored.count(c.last), 1) << stored.join(u',').toStdString();
    if (c.last != c.typed) {
        EXPECT_EQ(stored.count(c.typed), 0) << stored.join(u',').toStdString();
    }
}

const RetryCase kRetryCases[] = {
    // The reply lost, and the list down: the correction is written over the stored record.
    {&kForm, "lost", true, u"Willow"_s, u"Willow Class"_s},
    {&kSubject, "lost", true, u"Pottery"_s, u"Ceramics"_s},
    {&kReport, "lost", true, u"Autumn 2026"_s, u"Autumn Term 2026"_s},
    {&kPupil, "lost", true, u"Jon"_s, u"John"_s},
    {&kTeacher, "lost", true, u"aquill"_s, u"adaquill"_s},
    {&kWizardRow, "lost", true, u"Jon"_s, u"John"_s},
    // The same with nothing changed: found, and not sent again.
    {&kForm, "cut", true, u"Hazel"_s, u"Hazel"_s},
    {&kPupil, "http", true, u"Maud"_s, u"Maud"_s},
    {&kTeacher, "http", true, u"bquill"_s, u"bquill"_s},
    {&kWizardRow, "http", true, u"Maud"_s, u"Maud"_s},
    // Refused in words while stored, or lost, the list up: found at once.
    {&kForm, "statustext", false, u"Rowan"_s, u"Rowan"_s},
    {&kSubject, "statustext", false, u"Weaving"_s, u"Weaving"_s},
    {&kReport, "statustext", false, u"Spring 2027"_s, u"Spring 2027"_s},
    {&kPupil, "statustext", false, u"Ivy"_s, u"Ivy"_s},
    {&kTeacher, "lost", false, u"cquill"_s, u"cquill"_s},
    {&kTeacher, "statustext", false, u"dquill"_s, u"dquill"_s},
    {&kWizardRow, "statustext", false, u"Ivy"_s, u"Ivy"_s},
};

INSTANTIATE_TEST_SUITE_P(EveryAdd, AddRetries, ::testing::ValuesIn(kRetryCases));

// The wizard closed while a row's add is unknown, and the row typed again in
// a wizard opened afresh: the next Ok looks on a fresh list first and finds
// the pupil by its UPN, so the row updates it rather than add a second.
using WizardRetries = RecordWindows;

TEST_F(WizardRetries, ARowOfUnknownOutcomeIsSettledAfterTheWizardWasClosed) {
    Menu(kStudentWizardCommand);
    Click(kWizardAddButton);
    kWizardRow.fill(u"Wren"_s);
    test::InjectStandInFault(hub->ControlPort(), "uploadstudent", "lost");
    test::InjectStandInFault(hub->ControlPort(), "getstudents", "http", -1);
    Click(kWizardOkButton);
    ASSERT_TRUE(tk::WindowVisible(kStudentWizardWindow));
    recorded.answers = {kAnswerYes};
    Click(kWizardCancelButton);
    ASSERT_FALSE(tk::WindowVisible(kStudentWizardWindow));

    Menu(kStudentWizardCommand);
    Click(kWizardAddButton);
    kWizardRow.fill(u"Wren"_s);
    recorded.messages.clear();
    Click(kWizardOkButton);
    ASSERT_FALSE(Said().isEmpty());
    EXPECT_TRUE(Said().last().contains(u"could not be fetched"_s)) << Said().join(u'|').toStdString();
    test::ClearStandInFaults(hub->ControlPort());
    hub->ClearLog();
    recorded.messages.clear();
    Click(kWizardOkButton);
    EXPECT_FALSE(tk::WindowVisible(kStudentWizardWindow)) << Said().join(u'|').toStdString();
    const auto sent = Sent("uploadstudent");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_TRUE(sent[0].contains(u"old"_s)) << "an update of the pupil stored";
    EXPECT_EQ(StoredForenames().count(u"Wren"_s), 1);
}

}  // namespace
}  // namespace qm
