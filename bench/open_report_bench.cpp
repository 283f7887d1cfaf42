#include <QDir>
#include <QFile>
#include <QString>
#include <benchmark/benchmark.h>

#include <tuple>

#include "bench_demo_school.h"
#include "bench_hub.h"
#include "bench_loaded_reports.h"
#include "bench_pupil.h"
#include "bench_support.h"
#include "editor/editor_area.h"
#include "editor/editor_state.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/pupil_list.h"
#include "model/content_state.h"
#include "model/image_table_pictures.h"
#include "model/pupil_pictures_state.h"
#include "model/report_documents.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "model/vocabulary_tables.h"
#include "net/sign_in_validation.h"
#include "sync/document_downloads.h"
#include "sync/image_download.h"
#include "sync/list_downloads.h"
#include "sync/other_downloads.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "render/page_item_release.h"
#include "render/page_item_widgets.h"
#include "render/section_rendering_state.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace {

constexpr int kOpenSubjects = 20;
constexpr qint32 kPupil = 100;

// A pupil of the school's report set whose document and 20 paragraphs of
// about 1,200 characters this run has loaded already: some six pages.
void SetUpLoadedPupil() {
    bench::ResetLoadedReports(5);

    qm::StudentRecord& added = bench::AddPupilWithParagraphs(kOpenSubjects, kPupil);
    added.forename = QStringLiteral("Ada");
    const qm::StudentRecord pupil = added;
    qm::schoolRecords.studentRows[0] = pupil;
    qm::schoolRecords.studentRowCount = 1;
    qm::DocumentRecord document;
    document.id = 500;
    document.student_id = kPupil;
    document.report_id = 5;
    document.paragraphsLoadedAt = 1;
    qm::reportContent.documentMap.insert(qm::DocumentKey(5, kPupil), document);
    qm::reportPage.currentStudentId = kPupil;
    bench::OpenEditorSide();
}

// The items whose canvases start within the first screen, and how many of
// them are drawn.
struct FirstScreen {
    int items = 0;
    int drawn = 0;
};
FirstScreen FirstScreenItems() {
    FirstScreen first;
    const int screen = tk::ControlHeight(qm::kReportPageArea);
    for (const qm::PageItem& item : qm::pageItemList) {
        if (item.canvasY >= screen || WidgetOf(item).gadget == 0) continue;
        ++first.items;
        first.drawn += item.drawn != 0 ? 1 : 0;
    }
    return first;
}

// Opening, built, arranged and drawn as far as the first screen shows: what
// the teacher waits for after choosing the pupil. Goal: under 100 ms.
void BM_OpenLoadedPupil(benchmark::State& state) {
    SetUpLoadedPupil();
    int ticks = 0;
    for (auto _ : state) {
        qm::openReport.openedStudentId = 0;
        qm::OpenStudentDocument(qm::Credentials{QStringLiteral("t"), QStringLiteral("p")}, 0);
        for (ticks = 0; ticks < 1000; ++ticks) {
            const FirstScreen first = FirstScreenItems();
            if (first.drawn == first.items) break;
            qm::DrawPageItems();
        }
    }
    state.counters["items"] = double(qm::pageItemList.Count());
    state.counters["firstScreen"] = FirstScreenItems().items;
    state.counters["timerTicks"] = ticks;
    qm::ClearPageItems(0);
    tk::CloseWindow(qm::kMainWindow);
}
BENCHMARK(BM_OpenLoadedPupil)->Unit(benchmark::kMillisecond);

// The demo school on an in-process stand-in, signed in as its administrator,
// with the editor side of window 7 open.
struct PortraitDemoSchool : bench::BenchHub {
    const QString account = QStringLiteral("larkspur");
    const QString password = QStringLiteral("Bluebell2024");
    bool ready = false;
    PortraitDemoSchool() {
        ready = bench::StartDemoHub(*this) && bench::SignInDemoEditor(qm::Credentials{account, password});
    }
};

PortraitDemoSchool& PortraitDemo() {
    static PortraitDemoSchool demo;
    return demo;
}

constexpr qint32 kPortraitPupil = 1;  // the demo pupil with a portrait
constexpr qint32 kOtherPupil = 3;

// As on a computer that has never shown the pupil: neither the portrait nor
// the document's paragraphs are held.
void ForgetPupilPortrait(qint32 imageId) {
    const int slot = qm::FindImageSlot(imageId);
    if (slot >= 0) {
        qm::reportContent.imageTable[size_t(slot)].graphic.clear();
        qm::KeepTablePicture(slot, nullptr, 0);
    }
    QFile::remove(qm::ImageCachePath(imageId));
    for (qm::DocumentRecord& document : qm::reportContent.documentMap)
        if (document.student_id == kPortraitPupil) document.paragraphsLoadedAt = 0;
}

// Choosing a pupil whose portrait this computer does not hold yet, to the
// page built and arranged, as the teacher sees it; the portrait service
// answering at once (0) or after 60 ms. Goal: the page never waits for the
// portrait.
void BM_OpenPupilWhosePortraitIsNotHeld(benchmark::State& state) {
    PortraitDemoSchool& demo = PortraitDemo();
    if (!demo.ready) {
        state.SkipWithError(demo.error.empty() ? "the demo school did not load" : demo.error.c_str());
        return;
    }
    const int pictureDelayMs = int(state.range(0));
    qint32 portrait = 0;
    for (qint64 i = 0; i < qm::schoolRecords.studentRowCount; ++i)
        if (qm::schoolRecords.studentRows[size_t(i)].id == kPortraitPupil)
            portrait = qm::schoolRecords.studentRows[size_t(i)].image_id;
    int shownWithPortrait = 0;
    for (auto _ : state) {
        state.PauseTiming();
        qm::reportPage.currentStudentId = kOtherPupil;
        qm::OpenStudentDocument(qm::Credentials{demo.account, demo.password}, 0);
        ForgetPupilPortrait(portrait);
        demo.hub->ClearFaults();
        if (pictureDelayMs > 0) {
            localhub::Fault slow;
            slow.endpoint = "downloadimage";
            slow.mode = "delay";
            slow.delayMs = pictureDelayMs;
            demo.hub->AddFault(slow);
        }
        qm::reportPage.currentStudentId = kPortraitPupil;
        state.ResumeTiming();
        qm::OpenStudentDocument(qm::Credentials{demo.account, demo.password}, 0);
        state.PauseTiming();
        shownWithPortrait += qm::pupilPictures.currentPortraitImage ? 1 : 0;
        qm::LandPortraitsInFlight();
        state.ResumeTiming();
    }
    state.counters["shownWithPortrait"] = shownWithPortrait;
}
BENCHMARK(BM_OpenPupilWhosePortraitIsNotHeld)->Arg(0)->Arg(60)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
