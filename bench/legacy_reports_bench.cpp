// The older products' reports files: a file of 3,000 pupils with six
// subjects each read into records (goal: under 100 ms), and window 55's
// canvas redrawn while a selection is dragged at 160 characters a line with
// the canvas full of text (goal: under 8 ms a redraw).

#include "bench_support.h"
#include "exchange/legacy_grid_view.h"
#include "exchange/legacy_past_reports_window.h"
#include "exchange/legacy_reports.h"
#include "exchange/legacy_reports_state.h"
#include "model/legacy_reports_file.h"
#include "support/legacy_reports_writer.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/window_numbers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

constexpr int kPupils = 3000;

QString Sentence(int i) {
    return QStringLiteral("\x1b" "AAnn\x07 has worked steadily in lesson %1 and \x1bIher\x07 notes are neat. ").arg(i);
}

QByteArray YearFile(int pupils) {
    QList<qm_test::LegacyPupil> list;
    for (int p = 0; p < pupils; ++p) {
        qm_test::LegacyPupil pupil{QStringLiteral("Pupil"), QString::number(p), QStringLiteral("Form %1").arg(p % 12), {}};
        for (const char* subject : {"Maths", "English", "Science", "Art", "Music", "PE"}) {
            QString text = QStringLiteral("Grades: A B\r");
            for (int s = 0; s < 4; ++s) text += Sentence(s);
            pupil.subjects.append({QString::fromLatin1(subject), text});
        }
        list.append(pupil);
    }
    return qm_test::LegacyFileOf(list);
}

// A home folder of its own with the year's file where the window looks.
struct LegacyHome {
    QTemporaryDir home;
    explicit LegacyHome(const QByteArray& file) {
        qputenv("HOME", home.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        QDir().mkpath(home.path() + QStringLiteral("/Documents/Quillmark"));
        QFile out(home.path() + QStringLiteral("/Documents/Quillmark/year.rp"));
        if (out.open(QIODevice::WriteOnly)) out.write(file);
    }
};

void BM_ReadLegacyReports3000(benchmark::State& state) {
    const QByteArray file = YearFile(kPupils);
    for (auto _ : state) {
        const qm::LegacyReportsRead read = qm::ReadLegacyReports(file);
        benchmark::DoNotOptimize(read.records.size());
        if (read.records.size() != kPupils) state.SkipWithError("not every pupil was read");
    }
    state.counters["MB"] = double(file.size()) / 1e6;
}
BENCHMARK(BM_ReadLegacyReports3000)->Unit(benchmark::kMillisecond);

// The file combo's reading: the file from disk, the forms and the pupil list filled.
void BM_ReadLegacyReportsFile3000(benchmark::State& state) {
    bench::EnsureApplication();
    qm::LoadInterfaceFonts();
    LegacyHome home(YearFile(kPupils));
    tk::OpenWindow(qm::kMainWindow, 400, 300, QStringLiteral("Quillmark"), 0);
    qm::OpenLegacyPastReportsWindow(qm::kMainWindow);
    tk::SetState(qm::kLegacyMinimumCombo, 0);
    for (auto _ : state) {
        qm::ReadLegacyReportsFile();
        if (tk::ItemCount(qm::kLegacyPupilCombo) != kPupils) state.SkipWithError("not every pupil was listed");
    }
    tk::CloseWindow(qm::kLegacyReportsWindow);
    tk::CloseWindow(qm::kMainWindow);
    qm::legacyReports.reset();
}
BENCHMARK(BM_ReadLegacyReportsFile3000)->Unit(benchmark::kMillisecond);

void BM_LegacyDragRedraw160(benchmark::State& state) {
    bench::EnsureApplication();
    qm::LoadInterfaceFonts();
    qm_test::LegacyPupil pupil{QStringLiteral("Ann"), QStringLiteral("Able"), QStringLiteral("5B"), {}};
    for (const char* subject : {"Maths", "English", "Science", "Art"}) {
        QString text;
        for (int s = 0; s < 40; ++s) text += Sentence(s);
        pupil.subjects.append({QString::fromLatin1(subject), text});
    }
    LegacyHome home(qm_test::LegacyFileOf({pupil}));
    tk::OpenWindow(qm::kMainWindow, 400, 300, QStringLiteral("Quillmark"), 0);
    qm::OpenLegacyPastReportsWindow(qm::kMainWindow);
    tk::SetState(qm::kLegacyWidthSlider, 160);
    qm::ParseLegacyReport();
    const double w = tk::ControlWidth(qm::kLegacyCanvas);
    const double h = tk::ControlHeight(qm::kLegacyCanvas);
    qm::DrawPastReportsGrid(qm::LegacyDrawMode::StartSelection, 10, 10);
    int step = 0;
    for (auto _ : state) {
        // The end wanders over the lower half, the selection a few thousand cells.
        const double x = (step * 37) % int(w);
        const double y = h / 2 + (step * 13) % int(h / 2);
        qm::DrawPastReportsGrid(qm::LegacyDrawMode::MoveSelection, x, y);
        ++step;
    }
    tk::CloseWindow(qm::kLegacyReportsWindow);
    tk::CloseWindow(qm::kMainWindow);
    qm::legacyReports.reset();
}
BENCHMARK(BM_LegacyDragRedraw160)->Unit(benchmark::kMillisecond);

}  // namespace
