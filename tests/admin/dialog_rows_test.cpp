// The edit dialogs of the administration laid out on their rows, offscreen:
// every control shown lies inside its dialog and over no other, and every
// label sits level with something on its row.

#include "record_windows_fixture.h"

#include <QLabel>

#include <functional>

#include "admin/forms_window.h"
#include "admin/pupils_window.h"
#include "admin/record_dialogs_state.h"
#include "admin/reports_window.h"
#include "admin/school_details_window.h"
#include "admin/subjects_window.h"
#include "admin/teacher_dialogs_state.h"
#include "admin/teacher_setup_window.h"
#include "admin/teachers_window.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using record_windows_test::RecordWindows;

// Opens the dialogs one after another in the fixture's main window setting and measures them by
// the rectangles Shown gathers, all in one coordinate system so that they can be compared
// directly.
struct DialogRowsTest : RecordWindows {
    // The controls of the dialog as shown, in the dialog's own points; a
    // control inside another (a combo's line edit) counts as its holder.
    static QList<QPair<QWidget*, QRect>> Shown(QWidget* dialog) {
        QList<QPair<QWidget*, QRect>> shown;
        const QList<QWidget*> all = dialog->findChildren<QWidget*>();
        for (QWidget* widget : all) {
            // isVisible is false as well when a holder is hidden, so controls on a hidden panel
            // drop out here. Widgets one point wide or high are left out too, as they would add
            // meaningless overlaps.
            if (!widget->isVisible() || widget->width() <= 1 || widget->height() <= 1) continue;
            bool inner = false;
            // Climbs from the parent up to the dialog, which does not count as a holder itself;
            // otherwise no control would be left.
            for (QWidget* up = widget->parentWidget(); up != nullptr && up != dialog; up = up->parentWidget())
                if (all.contains(up) && up->isVisible()) inner = true;
            if (inner) continue;
            // A widget's own position is relative to its parent, so it is mapped to the dialog
            // before rectangles are compared.
            shown.append({widget, QRect(widget->mapTo(dialog, QPoint(0, 0)), widget->size())});
        }
        return shown;
    }
};

TEST_F(DialogRowsTest, ControlsLieInsideTheirDialogOverNoOtherAndLabelsLevelWithTheirRow) {
    // The lambdas below hold a reference to this copy, so it has to live until the loop over the
    // dialogs ends.
    const Credentials credentials = signedIn.credentials;
    const struct {
        const char* what;
        int window;
        std::function<void()> open;
    } dialogs[] = {
        {"subject", kSubjectEditWindow,
         [] {
             // The adding flag is set before the window opens, here and in the other record
             // dialogs, so that it is already in place while the dialog is built.
             recordDialogs.subjectEditAdding = 1;
             OpenSubjectEditWindow(0, kMainWindow);
         }},
        {"form", kFormEditWindow,
         [&] {
             recordDialogs.formEditAdding = 1;
             OpenFormEditWindow(credentials, -1, kMainWindow);
         }},
        {"report set", kReportDialog,
         [] {
             recordDialogs.reportDialogAdding = 1;
             OpenReportEditWindow(-1, kMainWindow);
         }},
        {"pupil", kStudentEditWindow,
         [&] {
             recordDialogs.studentEditAdding = 1;
             OpenStudentEditWindow(credentials, -1, kMainWindow);
         }},
        {"teacher", kTeacherEditWindow,
         [&] {
             teacherDialogs.teacherDialogAdding = 1;
             OpenTeacherEditWindow(credentials, -1, QString(), 1, kMainWindow);
         }},
        {"school details", kSchoolDetailsWindow, [&] { OpenSchoolDetailsWindow(credentials, kMainWindow); }},
        {"teacher setup", kTeacherSetupWindow, [&] { OpenTeacherSetupWindow(credentials, kMainWindow); }},
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.what);
        d.open();
        // Serves what the opening queued before anything is measured.
        Serve();
        QWidget* dialog = tk::detail::WindowWidget(d.window);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        const auto shown = Shown(dialog);
        // With an empty or nearly empty list the checks below would pass without testing anything.
        ASSERT_GT(shown.size(), 5);
        for (qsizetype i = 0; i < shown.size(); ++i) {
            const auto& [widget, rect] = shown[i];
            const QString name = QString::fromLatin1(widget->metaObject()->className()) + u" at "_s +
                                 QString::number(rect.x()) + u","_s + QString::number(rect.y());
            EXPECT_TRUE(dialog->rect().contains(rect)) << name.toStdString();
            // Starting at i + 1 tests each pair once and no control against itself. Neighbours may
            // touch: a control at x 0 and 10 wide ends at 9, so one starting at 10 does not
            // intersect it.
            for (qsizetype j = i + 1; j < shown.size(); ++j)
                EXPECT_FALSE(rect.intersects(shown[j].second))
                    << name.toStdString() << " and " << shown[j].first->metaObject()->className() << " at "
                    << shown[j].second.x() << "," << shown[j].second.y();
            // A one-line label names the field beside it.
            if (qobject_cast<QLabel*>(widget) == nullptr || rect.height() > 20 || rect.x() > 450) continue;
            // For a label at top 100 and 16 high the centre is 107. A field at top 96 and 24 high
            // has the same centre and is level. A list at top 96 and 200 high has its centre at
            // 195, but 96 + 4 equals the label's top, so it is level by its first line.
            bool level = false;
            for (const auto& other : shown)
                // Level with a one-line field, or with the first line of a taller one.
                if (other.first != widget && other.second.left() > rect.left() &&
                    (qAbs(other.second.center().y() - rect.center().y()) <= 4 ||
                     qAbs(other.second.top() + 4 - rect.top()) <= 1))
                    level = true;
            // A label without text names nothing, so it may stand alone on its row.
            EXPECT_TRUE(level || qobject_cast<QLabel*>(widget)->text().isEmpty())
                << "nothing beside " << qobject_cast<QLabel*>(widget)->text().toStdString() << " at " << rect.y();
        }
        // Taken while the window is still open; its number in the file name keeps one dialog's
        // picture from replacing another's.
        Grab(d.window, QString::fromLatin1("dialog_rows_%1.png").arg(d.window));
        tk::CloseWindow(d.window);
    }
}

}  // namespace
}  // namespace qm
