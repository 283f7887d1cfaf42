#pragma once

// Printing through the platform's printers, one job at a time, on the UI
// thread. Choose a printer, start a job, draw on its pages through
// StartDrawingPrinter (draw.h calls), begin new pages, end the job. Printer
// geometry is in quarter points (288 per inch) in the job's orientation.

class QString;

namespace tk {

// Shows the print dialog; true when the user chose a printer and pressed
// Print. Needs a display.
bool ChoosePrinter(const QString& title);
// The system's default printer without a dialog; false when there is none
// (a machine without printers, like CI).
bool UseDefaultPrinter();
// Prints into a PDF file at path instead of a printer (A4 portrait).
bool UsePdfPrinter(const QString& path);
bool PrinterChosen();

// Starts a job named name on the chosen printer; its first page is current.
bool StartPrintJob(const QString& name);
bool PrintJobOpen();
// Ends the current page and begins the next.
bool NewPrinterPage();
// Ends the job (sends it to the printer); a no-op without one.
void EndPrintJob();
// Ends the job and throws its pages away where the printer allows it.
void AbortPrintJob();

// The paper in quarter points, in the job's orientation; 0 without a printer.
int PrinterPageWidth();
int PrinterPageHeight();

// Opens drawing (draw.h) on the job's current page, user space in quarter
// points from the paper's top-left corner. False without an open job.
bool StartDrawingPrinter();

}  // namespace tk
