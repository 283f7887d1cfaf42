// The Fonts and Colours window filled from all 23 specs, fonts loaded and
// previews set (goal: under 40 ms); one step of a margin slider in the
// Format and page window to the re-laid-out page of eight subjects (goal:
// under 16 ms, a frame).

#include <QApplication>
#include <QSlider>
#include <QString>
#include <benchmark/benchmark.h>

#include "admin/fonts_colours_window.h"
#include "admin/format_page_window.h"
#include "bench_support.h"
#include "editor/editor_area.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/user_settings.h"
#include "render/page_item_release.h"
#include "render/section_rendering_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_headers.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace {

constexpr int kSettingsBenchSubjects = 8;

void CloseSettingsBenchWindow(int window) {
    tk::CloseWindow(window);
    qm::ResetWindowHeader(window);
}

// Two sets of specs taken in turn, so that every fill loads changed fonts.
void BM_FillFontsColoursGadgets(benchmark::State& state) {
    bench::EnsureApplication();
    tk::OpenWindow(qm::kMainWindow, 1000, 700, QStringLiteral("Quillmark"), 0);
    qm::OpenFontsAndColoursWindow(qm::kMainWindow);
    QCoreApplication::processEvents();
    const QString families[] = {QStringLiteral("Arial"), QStringLiteral("Times New Roman")};
    int turn = 0;
    for (auto _ : state) {
        state.PauseTiming();
        for (int slot = 0; slot < qm::kSchoolFontSlots; ++slot)
            qm::schoolDetails.fonts[size_t(slot)].spec =
                families[turn] + QStringLiteral(",%1,b,#%2").arg(9 + slot % 6).arg(slot * 40503 % 0xFFFFFF, 6, 16, QLatin1Char('0'));
        turn = 1 - turn;
        state.ResumeTiming();
        qm::FillFontsColoursGadgets();
    }
    CloseSettingsBenchWindow(qm::kFontsColoursWindow);
    tk::CloseWindow(qm::kMainWindow);
    qm::schoolDetails.reset();
    tk::FreeAllFonts();
}
BENCHMARK(BM_FillFontsColoursGadgets)->Unit(benchmark::kMillisecond);

QString SettingsBenchParagraph(int subject) {
    const QString sentence = QStringLiteral("Subject %1: [He/She] works with care and [his/her] progress is clear. ");
    QString text;
    while (text.size() < 700) text += sentence.arg(subject);
    return text;
}

// The editor side of window 7 with a header, eight subjects of about 700
// characters and a footer, measured with the school's fonts.
void OpenSettingsBenchPage() {
    for (int slot = 0; slot < qm::kSchoolFontSlots; ++slot) qm::LoadSchoolFont(slot);
    qm::LoadInterfaceFonts();
    qm::reportPage.screenRendering = 1;
    qm::userSettings.RenderScale = 0;
    qm::sectionRendering.reset();
    tk::OpenWindow(qm::kMainWindow, 1100, 900, QStringLiteral("Quillmark"), 0);
    tk::AddContainer(qm::kEditorSide, tk::Place{qm::kMainWindow, 0, 0, 1100, 900});
    tk::AddCanvas(qm::kEditorToolbarCanvas, tk::Place{qm::kMainWindow, 0, 0, 0, 66, qm::kEditorSide}, tk::kTakesKeys);
    tk::AddScrollArea(qm::kReportPageArea, tk::Place{qm::kMainWindow, 0, 0, 0, 0, qm::kEditorSide});
    tk::ShowWindow(qm::kMainWindow);
    qm::pageItemList.Add().type = qm::kHeaderSection;
    for (int subject = 0; subject < kSettingsBenchSubjects; ++subject) {
        qm::pageItemList.Add().type = qm::kSubjectStartSection;
        qm::PageItem& title = qm::pageItemList.Add();
        title.type = qm::kTitleSection;
        title.text = QStringLiteral("Subject %1").arg(subject);
        qm::PageItem& text = qm::pageItemList.Add();
        text.type = qm::kReportTextSection;
        text.text = SettingsBenchParagraph(subject);
        qm::pageItemList.Add().type = qm::kSubjectEndSection;
    }
    qm::pageItemList.Add().type = qm::kFooterSection;
    qm::ArrangeEditorArea(1);
}

// The top margin's slider moved by one tenth, as the teacher's arrow key
// moves it, and the event served: the page is laid out again.
void BM_MarginSliderStep(benchmark::State& state) {
    bench::EnsureApplication();
    OpenSettingsBenchPage();
    qm::OpenFormatAndPageSettingsWindow(qm::kMainWindow);
    QCoreApplication::processEvents();
    auto* slider = qobject_cast<QSlider*>(tk::detail::ControlWidget(qm::kFirstMarginSlider));
    int step = 1;
    for (auto _ : state) {
        slider->setValue(slider->value() + step);
        step = -step;
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
            if (e.kind == tk::kEventControl) qm::HandleFormatPageControl(e);
        QCoreApplication::processEvents();
    }
    // The header follows the top margin only when the page was laid out again.
    const qm::PageItem* header = qm::pageItemList.At(0);
    state.SetLabel(header->height == qm::schoolDetails.top ? "laid out" : "NOT LAID OUT");
    CloseSettingsBenchWindow(qm::kFormatPageWindow);
    qm::ClearPageItems(0);
    tk::CloseWindow(qm::kMainWindow);
    qm::schoolDetails.reset();
    qm::userSettings = qm::UserSettings();
    tk::FreeAllFonts();
}
BENCHMARK(BM_MarginSliderStep)->Unit(benchmark::kMillisecond);

}  // namespace
