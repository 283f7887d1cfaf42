#pragma once

// For benchmarks that open pupils' reports whose documents are loaded
// already: the editor side of the main window and the report state cleared
// for report set `reportSet`, with the interface fonts the page draws in.

#include <QString>

#include "bench_support.h"
#include "editor/editor_area.h"
#include "editor/editor_state.h"
#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "render/section_rendering_state.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace bench {

// The editor side of the main window, 900 by 700, as its builder makes it.
inline void OpenEditorSide() {
    const auto in = [](int holder, int w, int h) { return tk::Place{qm::kMainWindow, 0, 0, w, h, holder}; };
    tk::OpenWindow(qm::kMainWindow, 900, 700, QStringLiteral("Quillmark"), 0);
    tk::AddContainer(qm::kEditorSide, in(-1, 900, 700));
    tk::AddCanvas(qm::kEditorToolbarCanvas, in(qm::kEditorSide, 0, 33));
    tk::AddContainer(qm::kGroupBar, in(qm::kEditorSide, 0, 33), tk::kBordered);
    tk::AddScrollArea(qm::kReportPageArea, in(qm::kEditorSide, 0, 0));
    tk::AddContainer(qm::kBatchscribeBar, in(qm::kEditorSide, 0, 33), tk::kBordered);
    tk::ShowWindow(qm::kMainWindow);
}

// An online teacher of a school whose current report set is `reportSet`,
// nothing opened yet.
inline void ResetLoadedReports(qint32 reportSet) {
    EnsureApplication();
    qm::pageItemList.TakeAll();
    qm::schoolRecords.reset();
    qm::reportContent.reset();
    qm::schoolDetails.reset();
    qm::reportPage.reset();
    qm::sectionRendering.reset();
    qm::openReport.reset();
    qm::editorArea.reset();
    qm::startupState.loginMode = 0;
    qm::schoolDetails.report = reportSet;
    qm::schoolRecords.currentReportId = reportSet;
    for (const int first : {1, 17, 33, 49, 65})
        qm::LoadFontSpec(first, QStringLiteral("Arial,11"), qm::kAllVariants, 1);
    for (const int first : {81, 82, 97, 98}) qm::LoadFontSpec(first, QStringLiteral("Arial,12,b"), qm::kPlainVariant, 1);
}

}  // namespace bench
