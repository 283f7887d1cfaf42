/*
 * Holds one chosen printer and at most one open job, which is a QPainter active on that printer.
 * One of three calls picks the printer, StartPrintJob opens the painter and maps quarter points
 * onto the paper, and StartDrawingPrinter hands that painter to the drawing module for the current
 * page. Picking a printer or starting a job first ends the job still open. Drawing is stopped
 * before the page changes or the job ends.
 */
#include "toolkit/print.h"
#include "toolkit/toolkit_state.h"

#include "toolkit/draw.h"
#include "toolkit/draw_detail.h"

#include <QPageLayout>
#include <QPageSize>
#include <QCoreApplication>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include <memory>

namespace tk {

namespace {

// The painter draws on the printer, so it has to go first; members are destroyed in reverse order,
// which keeps this rule too.
struct PrintState {
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPainter> painter;
};

void DropPrinter();

PrintState& PrintModuleState() {
    static PrintState state;
    // A static initialiser runs once, so the routine is registered a single time, at the first use
    // of the state.
    static const bool registered = [] {
        // The printer must go before the application object does.
        qAddPostRoutine(DropPrinter);
        return true;
    }();
    Q_UNUSED(registered);
    return state;
}

void DropPrinter() {
    PrintState& state = PrintModuleState();
    if (state.painter && state.painter->isActive()) state.painter->end();
    state.painter.reset();
    state.printer.reset();
}

// Every output draws at 72 dpi, so fonts measure the same on paper as on
// images; the painter window carries the quarter points.
void PreparePrinter(QPrinter& printer) {
    // At 72 dpi one device pixel is one point. Full page puts the origin at the paper's corner
    // instead of at the printer's margins.
    printer.setResolution(72);
    printer.setFullPage(true);
}

// Ending the painter is what completes the job, so its pages go out. Does nothing when no job is
// open.
void DropJob(PrintState& state) {
    if (state.painter && state.painter->isActive()) {
        detail::StopDrawingOnPainter(state.painter.get());
        state.painter->end();
    }
    state.painter.reset();
}

QRectF PaperInPoints(const QPrinter& printer) { return printer.paperRect(QPrinter::Point); }

}  // namespace

bool ChoosePrinter(const QString& title) {
    PrintState& state = PrintModuleState();
    DropJob(state);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get());
    dialog.setWindowTitle(title);
    // On Cancel the printer chosen earlier stays, though an open job has already been ended above.
    if (dialog.exec() != QDialog::Accepted) return false;
    // Comes after the dialog, so that nothing set there replaces the resolution and full page the
    // geometry relies on.
    PreparePrinter(*printer);
    state.printer = std::move(printer);
    return true;
}

bool UseDefaultPrinter() {
    PrintState& state = PrintModuleState();
    DropJob(state);
    const QPrinterInfo info = QPrinterInfo::defaultPrinter();
    if (info.isNull()) {
        // Unlike a cancelled dialog, a missing default printer also drops the earlier choice, so
        // PrinterChosen turns false.
        state.printer.reset();
        return false;
    }
    auto printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    PreparePrinter(*printer);
    state.printer = std::move(printer);
    return true;
}

// The path is not tested here: a file that cannot be written shows up when StartPrintJob fails to
// begin painting.
bool UsePdfPrinter(const QString& path) {
    PrintState& state = PrintModuleState();
    DropJob(state);
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(QPageLayout::Portrait);
    PreparePrinter(*printer);
    state.printer = std::move(printer);
    return true;
}

bool PrinterChosen() { return PrintModuleState().printer != nullptr; }

bool StartPrintJob(const QString& name) {
    PrintState& state = PrintModuleState();
    if (!state.printer) return false;
    DropJob(state);
    state.printer->setDocName(name);
    state.painter = std::make_unique<QPainter>();
    if (!state.painter->begin(state.printer.get())) {
        state.painter.reset();
        return false;
    }
    // The window is the paper in quarter points and the viewport the same paper in pixels, moved
    // to start at 0,0. For a page of 595 by 842 points, 2380 by 3368 units cover 595 by 842
    // pixels, four to a pixel.
    state.painter->setWindow(0, 0, PrinterPageWidth(), PrinterPageHeight());
    state.painter->setViewport(state.printer->paperRect(QPrinter::DevicePixel).toRect().translated(
        -state.printer->paperRect(QPrinter::DevicePixel).toRect().topLeft()));
    return true;
}

bool PrintJobOpen() {
    const PrintState& state = PrintModuleState();
    return state.painter && state.painter->isActive();
}

bool NewPrinterPage() {
    PrintState& state = PrintModuleState();
    if (!PrintJobOpen()) return false;
    // Drawing ends with the old page; StartDrawingPrinter has to be called again for the new one.
    detail::StopDrawingOnPainter(state.painter.get());
    return state.printer->newPage();
}

void EndPrintJob() { DropJob(PrintModuleState()); }

void AbortPrintJob() {
    PrintState& state = PrintModuleState();
    if (!PrintJobOpen()) return;
    detail::StopDrawingOnPainter(state.painter.get());
    // Must come before the painter ends, since ending it would send the pages.
    state.printer->abort();
    DropJob(state);
}

// Needs only a chosen printer, not a job, so a layout can be measured before printing starts.
int PrinterPageWidth() {
    const PrintState& state = PrintModuleState();
    return state.printer ? qRound(PaperInPoints(*state.printer).width() * 4) : 0;
}

int PrinterPageHeight() {
    const PrintState& state = PrintModuleState();
    return state.printer ? qRound(PaperInPoints(*state.printer).height() * 4) : 0;
}

bool StartDrawingPrinter() {
    PrintState& state = PrintModuleState();
    if (!PrintJobOpen()) {
        // Drawing is stopped on failure as well, so that calls meant for the paper do not land on
        // an earlier output.
        StopDrawing();
        return false;
    }
    return detail::StartDrawingOnPainter(state.painter.get(), detail::OutputKind::Printer,
                                         PrinterPageWidth(), PrinterPageHeight());
}

}  // namespace tk

namespace tk::detail {

void ResetPrintState() { DropPrinter(); }

}  // namespace tk::detail
