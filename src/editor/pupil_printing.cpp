#include "editor/pupil_printing.h"

#include <QString>

#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/editor_area.h"
#include "editor/page_drawing.h"
#include "editor/printing_state.h"
#include "model/page_range.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/settings_state.h"
#include "render/pagination.h"
#include "render/print_pages.h"
#include "toolkit/print.h"

namespace qm {

namespace {

constexpr int kAfterPupilWaitMs = 70;

QString ShownReportSetName() {
    for (const ReportRecord& report : schoolRecords.reportList)
        if (report.id == schoolRecords.currentReportId) return report.name;
    return QString();
}

}  // namespace

int RestoreEditorAfterOutput() {
    if (printingState.autoPageBreaks == 0) RemoveContinuationItems();
    ArrangeEditorArea(1);
    reportPage.screenRendering = 1;
    MarkPageItemsForRedraw();
    return 0;
}

int PrintOpenPupil(int progressBar) {
    const EditorPutBack putBack;
    workingValues.renderWidth = tk::PrinterPageWidth();
    reportPage.screenRendering = 0;
    PaginatePageItems();
    const int last = ArrangeEditorArea(1);
    DrawAllPageItems();
    PrintReportPages(ParsePageRange(last), progressBar);
    WaitWithEvents(kAfterPupilWaitMs);
    return 0;
}

bool PrintOpenPupilInOwnJob() {
    const bool chosen = printingState.choosePrinter ? printingState.choosePrinter()
                                                    : tk::ChoosePrinter(QStringLiteral("Print"));
    if (!chosen || !tk::StartPrintJob(KeepIdentifierChars(ShownReportSetName()))) return false;
    workingValues.bookletPrinting = 0;
    PrintOpenPupil(0);
    tk::EndPrintJob();
    return true;
}

}  // namespace qm
