// Reopening the built teacher dialog for another teacher of a school with 60
// forms: the fields, the form chooser, the role rules and the signature box
// filled again, then laid out and drawn (goal: under 20 ms).

#include "admin/teacher_dialogs_state.h"
#include "admin/teachers_window.h"
#include "bench_support.h"
#include "list_window_bench.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "toolkit/windows.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

namespace {

void FillTeachersAndForms() {
    using namespace qm;
    schoolRecords.formList.clear();
    for (int f = 0; f < 60; ++f) {
        FormRecord form;
        form.id = 100 + f;
        form.name = QStringLiteral("%1%2").arg(1 + f % 6).arg(QChar(u'A' + f / 6));
        schoolRecords.formList.append(form);
    }
    schoolRecords.userList.clear();
    for (int u = 0; u < 2; ++u) {
        UserRecord user;
        user.id = u + 1;
        user.login = QStringLiteral("teacher%1").arg(u);
        user.fullname = QStringLiteral("Teacher Number %1").arg(u);
        user.form_id = 100 + u * 7;
        user.access = u == 0 ? QStringLiteral("1A,2B") : QString();
        user.subjects = QStringLiteral("English,Mathematics");
        schoolRecords.userList.append(user);
    }
    schoolDetails.headteacher = 2;  // the second opening applies the role rule
}

void BM_ReopenTeacherDialog(benchmark::State& state) {
    bench::EnsureApplication();
    FillTeachersAndForms();
    bench::EnsureMainWindow();
    qm::OpenTeachersWindow(qm::kMainWindow);
    QCoreApplication::processEvents();
    qint32 id = 1;
    for (auto _ : state) {
        qm::teacherDialogs.teacherDialogAdding = 0;
        qm::OpenTeacherEditWindow(qm::Credentials{}, id, QStringLiteral("school"), 1, qm::kTeachersWindow);
        QCoreApplication::processEvents();  // laid out and drawn
        qm::HideDialogWindow(qm::kTeacherEditWindow);
        id = 3 - id;
    }
    tk::CloseWindow(qm::kTeacherEditWindow);
    tk::CloseWindow(qm::kTeachersWindow);
}
BENCHMARK(BM_ReopenTeacherDialog)->Unit(benchmark::kMillisecond);

}  // namespace
