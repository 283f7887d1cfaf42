// The edit dialogs of the administration list windows on the stand-in, one
// table over them: a name typed over and Cancel leave the record as it was,
// on the service, in the list and in the dialog opened again.

#include "admin/forms_window.h"
#include "admin/pupils_window.h"
#include "admin/reports_window.h"
#include "admin/subjects_window.h"
#include "admin/teachers_window.h"

#include "record_windows_fixture.h"

#include "layout/layout_lists.h"
#include "model/content_state.h"
#include "ui/form_lists.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using record_windows_test::RecordWindows;

struct EditDialog {
    const char* what;
    int command, window, list, editButton, dialog, field, cancel;
    const char* row;  // column 0 of the row edited
    int column;       // the list's column that shows the field
};

const EditDialog kDialogs[] = {
    {"subject", kSubjectsCommand, kSubjectsWindow, kSubjectsList, kSubjectsEditButton, kSubjectEditWindow,
     kSubjectNameCombo, kSubjectCancelButton, "Forest School", 0},
    {"form", kFormsCommand, kFormsWindow, kFormsList, kFormsEditButton, kFormEditWindow, kFormNameField,
     kFormCancelButton, "3P", 0},
    {"report set", kReportsCommand, kReportsWindow, kReportsList, kReportsEditButton, kReportDialog,
     kReportNameField, kReportCancelButton, "Summer 2024", 0},
    {"pupil", kStudentsCommand, kStudentsWindow, kStudentsList, kStudentsEditButton, kStudentEditWindow,
     kStudentForenameField, kStudentCancelButton, nullptr, 1},
    {"teacher", kTeachersCommand, kTeachersWindow, kTeachersList, kTeachersEditButton, kTeacherEditWindow,
     kTeacherFullNameField, kTeacherCancelButton, "jpatel", 1},
};

struct ListWindowCancel : RecordWindows {};

TEST_F(ListWindowCancel, ANameTypedOverThenCancelLeavesTheRecordAsItWas) {
    for (const EditDialog& d : kDialogs) {
        SCOPED_TRACE(d.what);
        reportContent.documentMap.clear();
        Menu(d.command);
        ASSERT_TRUE(tk::WindowVisible(d.window));
        const QString row = d.row != nullptr ? QString::fromLatin1(d.row) : Column(d.list).value(0);
        const QString shown = tk::CellText(d.list, RowOf(d.list, row), d.column);
        hub->ClearLog();
        for (int round = 0; round < 2; ++round) {
            SelectRows(d.list, {row});
            Click(d.editButton);
            ASSERT_TRUE(tk::WindowVisible(d.dialog));
            // Opened again after Cancel, the dialog shows the record, not the typing.
            EXPECT_EQ(Edit(d.field)->text(), shown);
            Type(d.field, u"Typed over"_s);
            Click(d.cancel);
            EXPECT_FALSE(tk::WindowVisible(d.dialog));
        }
        for (const auto& entry : hub->Log())
            EXPECT_FALSE(entry.command.rfind("upload", 0) == 0 || entry.command == "createuser" ||
                         entry.command == "updateuser")
                << entry.command;
        EXPECT_EQ(tk::CellText(d.list, RowOf(d.list, row), d.column), shown);
        tk::CloseWindow(d.window);
    }
}

}  // namespace
}  // namespace qm
