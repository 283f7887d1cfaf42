// Delete in every administration list window on the stand-in, one table
// over the windows: the question asked (with its icon), a delete the
// service refuses, and hiding instead where the window offers it.

#include "admin/forms_window.h"
#include "admin/layouts_window.h"
#include "admin/pupils_window.h"
#include "admin/reports_window.h"
#include "admin/subjects_window.h"
#include "admin/teachers_window.h"

#include "record_windows_fixture.h"

#include "support/standin_faults.h"

#include "core/icon_numbers.h"
#include "layout/layout_lists.h"
#include "model/content_state.h"
#include "ui/form_lists.h"
#include "model/report_documents.h"
#include "ui/window_headers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;
using record_windows_test::RecordWindows;

// Drives the delete button of each administration list window with scripted answers, then checks
// the messages shown, the commands the service logged and the rows still listed. A row of kWindows
// carries one window's control numbers and expected words, and the tests loop over that table.
// Open comes first for each row, because the tests count messages and commands from the clean
// state it leaves. Answers go into recorded.answers before the click, since the questions come up
// during it. A window with a hideCommand asks two questions, hide then delete, and the others ask
// one; the expected message counts and positions follow from that.
struct ListWindow {
    const char* what;
    int command, window, list, deleteButton, unhideToggle;  // unhideToggle 0: none
    const char* row;                                         // column 0 of the row deleted
    const char* confirmation;                                // the end of the delete question
    qint32 icon;                                             // of the delete question's header
    const char* failure;
    const char* deleteCommand;
    const char* hideCommand;  // nullptr: the window offers no hiding
    const char* hideQuestion;
    const char* keptRow;   // a record the window itself refuses to delete; nullptr: none
    const char* keptSaid;  // what it says then, after the refresh when the window says it last
};

// The order matters: the lost-reply test picks kWindows[0] as the subjects window and kWindows[5]
// as the teachers window, so a row put in between would change what it covers. A null hideCommand
// goes with an unhideToggle of 0 and a null hideQuestion, as for pupils and teachers.
const ListWindow kWindows[] = {
    {"subjects", kSubjectsCommand, kSubjectsWindow, kSubjectsList, kSubjectsDeleteButton, kSubjectsUnhideToggle,
     "Forest School", "delete 1 subject (NOT RECOMMENDED)?", IconCode(kSubjectsIcon, kOverlayDelete),
     "Unable to delete subject.", "deletesubject", "uploadsubject",
     "Deleting a subject is not recommended as it may permanently affect other report data.\r\r"
     "Would you rather hide the subject instead?", "History", "You cannot delete an official subject, try hiding it."},
    {"forms", kFormsCommand, kFormsWindow, kFormsList, kFormsDeleteButton, kFormsUnhideToggle, "RO",
     "delete 1 [form] (NOT RECOMMENDED)?", IconCode(kFormsIcon, kOverlayDelete), "Unable to delete [form].",
     "deleteform", "uploadform",
     "Deleting a [form] is not recommended as it may permanently affect other report data.\r\r"
     "Would you rather hide the [form] instead?", "3P", "Documents exist that uses it, delete these first!"},
    {"report sets", kReportsCommand, kReportsWindow, kReportsList, kReportsDeleteButton, kReportsUnhideToggle,
     "Summer 2024", "delete 1 report?", 0, "Unable to delete report.", "deletereport", "uploadreport",
     "Deleting a report is not recommended as it may permanently affect other report data.\r\r"
     "Would you rather hide the report instead?", "Spring 2025", "You can't delete the current school report."},
    {"layouts", kLayoutsCommand, kLayoutsWindow, kLayoutsList, kLayoutsDeleteButton, kLayoutsUnhideToggle,
     "EYFS Profile", "delete 1 layout?", 0, "Unable to delete layout.", "deleteprofile", "uploadprofile",
     "Deleting a layout is not recommended as it may permanently affect other report data.\r\r"
     "Would you rather hide the layout instead?", nullptr, nullptr},
    {"pupils", kStudentsCommand, kStudentsWindow, kStudentsList, kStudentsDeleteButton, 0, nullptr,
     "delete 1 [student] (NOT RECOMMENDED)?", IconCode(kPupilsIcon, kOverlayDelete), "Unable to delete [student].",
     "deletestudent", nullptr, nullptr, nullptr, nullptr},
    {"teachers", kTeachersCommand, kTeachersWindow, kTeachersList, kTeachersDeleteButton, 0, "sbaker",
     "delete 1 teacher?", 0, "Unable to delete teacher.", "deleteuser", nullptr, nullptr, "larkspur",
     "You cannot delete the Administrator teacher."},
};

struct ListWindowDeletes : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        // With no documents loaded, the forms window has no reason of its own to refuse a delete;
        // the test of kept rows puts one document back for that purpose.
        reportContent.documentMap.clear();
    }
    // Each window from a fresh school, signed in as the administrator.
    void Open(const ListWindow& w) {
        // Windows left open by the previous table row go before the service is reseeded, so each
        // list is opened anew on the new records. The main window stays, as the menus are used
        // from it.
        for (int window = 1; window <= kLastProgramWindow; ++window)
            if (window != kMainWindow) tk::CloseWindow(window);
        std::string error;
        ASSERT_TRUE(hub->Reseed(error)) << error;
        download_test::ResetModel();
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        // The session is filled in by hand after the sign-in. A test that needs the service to see
        // someone else replaces only the credentials afterwards.
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials = {u"larkspur"_s, kPassword};
        signedIn.isAdministrator = 1;
        Menu(w.command);
        ASSERT_TRUE(tk::WindowVisible(w.window)) << w.what;
        // The log and the messages are emptied last, so the sign-in and the opening of the window
        // do not count in Sent or recorded.messages.
        hub->ClearLog();
        recorded.messages.clear();
    }
    // The named row, or the first one.
    static QString Row(const ListWindow& w) {
        // The pupils entry names no row, so its first listed one is used. The list must therefore
        // already be filled, which is why tests call this after Open.
        return w.row != nullptr ? QString::fromLatin1(w.row) : Column(w.list).value(0);
    }
};

// Only the credentials change to a teacher's; isAdministrator stays 1 from Open. The window
// therefore goes through its questions and sends the delete, and the refusal comes back from the
// service.
TEST_F(ListWindowDeletes, ARefusedDeleteSaysTheWindowsFailureWithTheServicesReasonAndTheRowStays) {
    for (const ListWindow& w : kWindows) {
        SCOPED_TRACE(w.what);
        Open(w);
        const QString row = Row(w);
        // Documents not loaded: the service is the one to refuse.
        reportContent.documentMap.clear();
        // A teacher's password: the service refuses every write.
        signedIn.credentials = {u"jpatel"_s, kPassword};
        // The answers are used in the order of the questions: No declines hiding, then Yes
        // confirms the delete. A window without hiding has only the second question.
        recorded.answers = w.hideCommand != nullptr ? QList<int>{kAnswerNo, kAnswerYes} : QList<int>{kAnswerYes};
        SelectRows(w.list, {row});
        Click(w.deleteButton);
        const int asked = w.hideCommand != nullptr ? 2 : 1;
        // The failure adds one message to the questions. Subjects give 2 + 1 = 3, with the delete
        // question at index 1; teachers give 1 + 1 = 2, with it at index 0.
        ASSERT_EQ(recorded.messages.size(), asked + 1) << Said().join(u" | "_s).toStdString();
        const test::Recorded& confirmation = recorded.messages[asked - 1];
        EXPECT_TRUE(confirmation.notice.text.endsWith(QLatin1String(w.confirmation)))
            << confirmation.notice.text.toStdString();
        EXPECT_EQ(confirmation.notice.headerIcon, w.icon);
        // One logged command shows that the request reached the service, so the failure is not the
        // window refusing by itself.
        EXPECT_EQ(Sent(w.deleteCommand).size(), 1u);
        const QString said = Said().last();
        // The window's own words open the message and the service's reason comes after them, so
        // the two are checked apart.
        EXPECT_TRUE(said.startsWith(QLatin1String(w.failure))) << said.toStdString();
        EXPECT_TRUE(said.contains(u"You do not have permission to do that."_s)) << said.toStdString();
        EXPECT_TRUE(Column(w.list).contains(row));
    }
}

// Both rows are selected together, so a refusal of the first must not stop the delete of the
// second. The layouts and pupils entries have no keptRow and are skipped.
TEST_F(ListWindowDeletes, ARecordTheWindowKeepsIsSaidAndNeverSentWhileTheOtherIsSent) {
    for (const ListWindow& w : kWindows) {
        if (w.keptRow == nullptr) continue;
        SCOPED_TRACE(w.what);
        Open(w);
        const QString kept = QString::fromLatin1(w.keptRow);
        const QString other = Row(w);
        // A kept row that was not listed to begin with would make the later checks meaningless, so
        // this ends the test at once.
        ASSERT_TRUE(Column(w.list).contains(kept)) << Column(w.list).join(u", "_s).toStdString();
        // Only the kept form has a document loaded.
        reportContent.documentMap.clear();
        // The document carries form_id 11, the kept form's, which makes the window refuse 3P while
        // RO goes through. The other windows need no such preparation.
        if (w.window == kFormsWindow) {
            DocumentRecord document;
            document.report_id = 40;
            document.form_id = 11;
            reportContent.documentMap.insert(DocumentKey(40, 999), document);
        }
        recorded.answers = w.hideCommand != nullptr ? QList<int>{kAnswerNo, kAnswerYes} : QList<int>{kAnswerYes};
        SelectRows(w.list, {kept, other});
        Click(w.deleteButton);
        // The refusal may come before the questions or after the refresh, so it is looked for in
        // all the messages joined together instead of at a fixed index.
        EXPECT_TRUE(Said().join(u" | "_s).contains(QLatin1String(w.keptSaid))) << Said().join(u" | "_s).toStdString();
        EXPECT_EQ(Sent(w.deleteCommand).size(), 1u) << "only the other record";
        EXPECT_TRUE(Column(w.list).contains(kept));
    }
}

// Each row: the window, and how the reply to its delete is lost; the
// service's list settles whether the delete failed.
TEST_F(ListWindowDeletes, ADeleteWhoseReplyIsLostFailsOnlyWhenTheRecordIsStillListed) {
    const struct {
        const char* what;
        // Refers to the entry in kWindows instead of copying it.
        const ListWindow& window;
        const char* mode;  // "lost": the service deleted it; "drop": it never saw the request
        bool deleted;
    } cases[] = {
        {"a subject never deleted", kWindows[0], "drop", false},
        {"a subject deleted", kWindows[0], "lost", true},
        {"a teacher never deleted", kWindows[5], "drop", false},
        {"a teacher deleted", kWindows[5], "lost", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ListWindow& w = c.window;
        Open(w);
        const QString row = Row(w);
        // The fault is tied to the delete command alone, so the fetch of the list that follows is
        // still answered and can settle the outcome.
        test::InjectStandInFault(hub->ControlPort(), w.deleteCommand, c.mode);
        recorded.answers = w.hideCommand != nullptr ? QList<int>{kAnswerNo, kAnswerYes} : QList<int>{kAnswerYes};
        SelectRows(w.list, {row});
        Click(w.deleteButton);
        EXPECT_EQ(Sent(w.deleteCommand).size(), 1u);
        // With "lost" the row must be gone although no reply came; with "drop" it must still be
        // there.
        EXPECT_EQ(Column(w.list).contains(row), !c.deleted);
        // Leaves out the questions, two for subjects and one for teachers, so that only what was
        // said after the delete remains.
        const QStringList after = Said().mid(w.hideCommand != nullptr ? 2 : 1);
        if (c.deleted) {
            EXPECT_TRUE(after.isEmpty()) << after.join(u" | "_s).toStdString();
        } else {
            // Exactly one failure message is expected, and the size is asserted first because the
            // next check reads after[0].
            ASSERT_EQ(after.size(), 1);
            EXPECT_TRUE(after[0].startsWith(QLatin1String(w.failure))) << after[0].toStdString();
        }
    }
}

// Yes to the first question takes the hiding path, so the delete question must not appear and the
// delete command must not be sent.
TEST_F(ListWindowDeletes, HidingInsteadSendsTheHiddenNameDeletesNothingAndTheRowGoesUntilUnhidden) {
    for (const ListWindow& w : kWindows) {
        if (w.hideCommand == nullptr) continue;
        SCOPED_TRACE(w.what);
        Open(w);
        const QString row = Row(w);
        recorded.answers = {kAnswerYes};
        SelectRows(w.list, {row});
        Click(w.deleteButton);
        // Asserted before the entries at index 0 are read; the exact count of one is checked
        // further down.
        ASSERT_GE(recorded.messages.size(), 1);
        EXPECT_EQ(recorded.Headlines()[0], u"Important"_s);
        EXPECT_EQ(Said()[0], QLatin1String(w.hideQuestion));
        EXPECT_EQ(recorded.messages.size(), 1) << Said().join(u" | "_s).toStdString();
        const auto hidden = Sent(w.hideCommand);
        ASSERT_EQ(hidden.size(), 1u);
        // A hidden record is stored under its name with "!" in front, so "Forest School" is sent
        // as "!Forest School".
        EXPECT_EQ(hidden[0].value(u"name"_s), u"!"_s + row);
        EXPECT_TRUE(Sent(w.deleteCommand).empty());
        EXPECT_FALSE(Column(w.list).contains(row));
        // Hiding removes the row only from the normal view. With the toggle on it is listed again
        // under its plain name, without the "!".
        Click(w.unhideToggle);
        EXPECT_TRUE(Column(w.list).contains(row));
    }
}

TEST_F(ListWindowDeletes, CancelToTheHideQuestionAndNoToTheDeleteQuestionWriteNothing) {
    for (const ListWindow& w : kWindows) {
        SCOPED_TRACE(w.what);
        Open(w);
        const QString row = Row(w);
        const bool hides = w.hideCommand != nullptr;
        // A hiding window can be left in two ways: Cancel at the first question, or No to hiding
        // and then No to deleting. The others have only the single No.
        for (const QList<int>& answers :
             hides ? QList<QList<int>>{{kAnswerCancel}, {kAnswerNo, kAnswerNo}} : QList<QList<int>>{{kAnswerNo}}) {
            recorded.messages.clear();
            recorded.answers = answers;
            SelectRows(w.list, {row});
            Click(w.deleteButton);
            // As many messages as answers means each question used one answer and nothing was said
            // afterwards: one message for Cancel, two for No and No.
            EXPECT_EQ(recorded.messages.size(), answers.size());
        }
        // The log is not cleared between the rounds, so this covers every way out tried on the
        // window.
        EXPECT_TRUE(Sent(w.deleteCommand).empty());
        if (hides) {
            EXPECT_TRUE(Sent(w.hideCommand).empty());
        }
        EXPECT_TRUE(Column(w.list).contains(row));
    }
}

}  // namespace
}  // namespace qm
