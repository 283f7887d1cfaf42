// One character typed in the school name of the School details window, to
// the demo pupil's booklet redrawn with the new name on its front page
// (goal: under 30 ms).

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <benchmark/benchmark.h>

#include <tuple>

#include "admin/school_details_window.h"
#include "bench_demo_school.h"
#include "bench_hub.h"
#include "bench_loaded_reports.h"
#include "bench_support.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/pupil_list.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "model/vocabulary_tables.h"
#include "net/sign_in_validation.h"
#include "sync/document_downloads.h"
#include "sync/image_download.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_numbers.h"

namespace {

const QString kDemoSchool = QStringLiteral("larkspur");
const QString kDemoPassword = QStringLiteral("Bluebell2024");
constexpr qint32 kBoxedPupil = 6;  // the front page names the school

// The demo school signed in as its administrator, its booklet pupil open in
// window 7 and the School details window over it.
struct DemoSchoolPage : bench::BenchHub {
    bool ready = false;
    DemoSchoolPage() {
        const QString& a = kDemoSchool;
        const QString& p = kDemoPassword;
        if (!bench::StartDemoHub(*this) || !bench::SignInDemoEditor(qm::Credentials{a, p})) return;
        qm::reportPage.currentStudentId = kBoxedPupil;
        ready = qm::OpenStudentDocument(qm::Credentials{a, p}, 0) == kBoxedPupil;
        qm::DrawAllPageItems();
        qm::OpenSchoolDetailsWindow(qm::Credentials{a, p}, qm::kMainWindow);
        QCoreApplication::processEvents();
        while (tk::PollEvent().kind != tk::kEventNone) {
        }
    }
};

DemoSchoolPage& DemoPage() {
    static DemoSchoolPage demo;
    return demo;
}

// A key as the keyboard sends it, then its change event served as the
// dispatcher hands it on.
void TypeNameKey(QWidget* editor, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(editor, &press);
    QCoreApplication::processEvents();
    for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
        if (e.kind == tk::kEventControl && e.control == qm::kSchoolNameField) qm::HandleSchoolDetailsControl(e);
}

// Each pass types one letter at the end of the name, or takes it away again.
void BM_SchoolNameTypedToRedrawnPage(benchmark::State& state) {
    if (!DemoPage().ready) {
        state.SkipWithError(DemoPage().error.empty() ? "the demo pupil did not open" : DemoPage().error.c_str());
        return;
    }
    auto* editor = qobject_cast<QPlainTextEdit*>(tk::detail::ControlWidget(qm::kSchoolNameField));
    editor->setFocus();
    editor->moveCursor(QTextCursor::End);
    bool add = true;
    for (auto _ : state) {
        if (add) TypeNameKey(editor, Qt::Key_S, QStringLiteral("s"));
        else TypeNameKey(editor, Qt::Key_Backspace, QString());
        add = !add;
        qm::DrawAllPageItems();
        QCoreApplication::processEvents();  // painted
    }
    state.counters["items"] = double(qm::pageItemList.Count());
    // What one key leaves for the redraw: every item of the page.
    TypeNameKey(editor, Qt::Key_S, QStringLiteral("s"));
    int waiting = 0;
    for (const qm::PageItem& item : qm::pageItemList) waiting += item.drawn == 0 ? 1 : 0;
    state.counters["redrawn"] = waiting;
    qm::DrawAllPageItems();
}
BENCHMARK(BM_SchoolNameTypedToRedrawnPage)->Unit(benchmark::kMillisecond);

}  // namespace
