/*
 * Sends composed report pages to the printer through the shared page-printing code. PrinterPages
 * is the adapter: it passes page size, drawing start and new pages to the toolkit's printer and
 * turns progress into a bar's position. PrintReportPages and PrintPupilPages expect a print job
 * that is already open and leave it open. PrintOpenPupilInOwnJob wraps the second of them in a
 * whole job: printer, job start, composing, printing, job end.
 */
#include "editor/pupil_printing.h"

#include <QString>

#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/printing_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "render/page_set.h"
#include "render/page_target.h"
#include "render/print_pages.h"
#include "toolkit/controls.h"
#include "toolkit/print.h"
#include "toolkit/status_bar.h"

namespace qm {

namespace {

constexpr int kAfterPupilWaitMs = 70;

// The print job's pages, its progress on a bar of the printing window.
class PrinterPages : public PageTarget {
public:
    explicit PrinterPages(int progressBar) : bar_(progressBar) {}
    double PageWidth() override { return tk::PrinterPageWidth(); }
    double PageHeight() override { return tk::PrinterPageHeight(); }
    bool StartDrawing() override { return tk::StartDrawingPrinter(); }
    void NewPage() override { tk::NewPrinterPage(); }
    bool ShowProgress(int percent) override {
        // The number may belong to a progress control or to a status bar, and it is looked up at
        // each call, so a bar that has gone in the meantime gives false instead of an update to a
        // missing control.
        if (bar_ == 0) return false;
        if (tk::ControlExists(bar_))
            tk::SetState(bar_, percent);
        else if (tk::StatusBarExists(bar_))
            tk::SetStatusProgress(bar_, 0, percent);
        else
            return false;
        return true;
    }

private:
    int bar_;
};

QString ShownReportSetName() {
    for (const ReportRecord& report : schoolRecords.reportList)
        if (report.id == schoolRecords.currentReportId) return report.name;
    // With no report matching the current id the job name is built from an empty string.
    return QString();
}

}  // namespace

int PrintReportPages(const QString& pageList, int progressBar) {
    PrinterPages pages(progressBar);
    return PrintReportPagesOn(pages, pageList);
}

int PrintPupilPages(const PageSet& pages, int progressBar) {
    PrinterPages target(progressBar);
    PrintReportPagesOn(target, pages.Pages(), pages.SelectedPages());
    // Events go on being handled during this short pause, so the windows stay responsive between
    // pupils.
    WaitWithEvents(kAfterPupilWaitMs);
    return 0;
}

bool PrintOpenPupilInOwnJob() {
    workingValues.bookletPrinting = 0;
    if (userSettings.SeparateJobs != 0) {
        if (!tk::UseDefaultPrinter()) {
            ShowErrorMessage(Headlined(QStringLiteral("No default printer!"),
                                      QStringLiteral("You need to set the 'default printer' on your computer.\r\r"
                                                     "The default printer also needs to be ready and available to "
                                                     "print.")));
            return false;
        }
    } else {
        // A chooser set in printingState takes the place of the toolkit's print dialog; either one
        // answering false ends the call before a job exists.
        const bool chosen = printingState.choosePrinter ? printingState.choosePrinter()
                                                        : tk::ChoosePrinter(QStringLiteral("Print"));
        if (!chosen) return false;
    }
    if (!tk::StartPrintJob(KeepIdentifierChars(ShownReportSetName()))) return false;
    // Composed only once the printer is settled, because the width comes from it. The page number
    // passed in is ignored, so every page gets the same width, cut to a whole number: 793.7
    // becomes 793.
    const PageSet pages = ComposeOpenPageSet([](int) { return int(tk::PrinterPageWidth()); });
    PrintPupilPages(pages, 0);
    tk::EndPrintJob();
    return true;
}

}  // namespace qm
