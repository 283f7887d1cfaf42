/*
 * Carries out the Print menu: one handler changes the output options, the other starts previews,
 * printing and PDF reports. Options live in userSettings and are written out as soon as they
 * change, except the page selection, which is only held in workingValues. A print run passes its
 * refusals and its question before a printer is taken, then RunOutputLoop hands the pupils one by
 * one to PrintPupil. The separate-jobs setting decides whether they share one job or each get
 * their own.
 */
#include "handlers/output_commands.h"

#include <QString>

#include "core/core_state.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/preview_window.h"
#include "editor/printing_state.h"
#include "editor/pupil_printing.h"
#include "handlers/output_frame.h"
#include "handlers/output_state.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/settings_colours.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "render/page_set.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/print.h"
#include "toolkit/requesters.h"
#include "ui/main_menus.h"
#include "ui/progress_windows.h"
#include "ui/window_state.h"

namespace qm {

namespace {

using Flag = qint64 UserSettings::*;

// Ties a menu item to the setting it flips, through a pointer to member, and to the key that
// setting is stored under.
struct ToggleOption {
    int menu;
    Flag setting;
    const char* key;
};

// HandleOutputOption searches this table by menu number, so a further on/off option needs only a
// row here.
constexpr ToggleOption kToggleOptions[] = {
    {kSpareBlankOption, &UserSettings::SpareBlank, "SpareBlank"},
    {kOpenPdfOption, &UserSettings::OpenPDF, "OpenPDF"},
    {kPdfPreviewOption, &UserSettings::PDFPreview, "PDFPreview"},
    {kSkipBlankOption, &UserSettings::SkipBlank, "SkipBlank"},
    {kRotateLandscapeOption, &UserSettings::RotateLandscape, "RotateLandscape"},
    {kSeparateJobsOption, &UserSettings::SeparateJobs, "SeparateJobs"},
};

void WriteSetting(const char* key, qint64 value) {
    WriteStringSetting(QLatin1String(key), QString::number(value));
}

// Any non-zero value counts as on and flips to 0, so the stored value is always 0 or 1 afterwards.
// The PDF preview option also renames the Preview command, to tell which kind of preview it will
// open.
void FlipOption(const ToggleOption& option) {
    qint64& flag = userSettings.*option.setting;
    flag = flag != 0 ? 0 : 1;
    tk::CheckMenuItem(kPrintPopup, option.menu, flag != 0);
    WriteSetting(option.key, flag);
    if (option.menu == kPdfPreviewOption)
        tk::SetMenuItemText(kPrintPopup, kPreviewCommand,
                            flag != 0 ? QStringLiteral("Preview as PDF") : QStringLiteral("Preview"));
}

// One of a group of items: it alone ticked, its offset the setting's value.
void ChooseInGroup(int popup, int first, int last, int chosen, qint64& setting, const char* key) {
    // The group's menu numbers must be consecutive and in the order of the setting's values:
    // choosing the third item stores 2, whatever number the group starts at.
    setting = chosen - first;
    for (int menu = first; menu <= last; ++menu) tk::CheckMenuItem(popup, menu, menu == chosen);
    WriteSetting(key, setting);
}

void AskPageSelection() {
    const QString answer = tk::AskText(QStringLiteral("Enter the pages/order to print:"),
                                       QStringLiteral("Eg: 0 or 1-10 or 10-0 or use commands odd,even,blank"),
                                       workingValues.printPageRange);
    // Spaces are dropped, so 1 - 10, 12 is kept as 1-10,12. The result is also the text offered
    // the next time the question is asked.
    workingValues.printPageRange = QString(answer).remove(u' ');
}

// ---- print and booklet ----

const QString kSeparateJobsLines = QStringLiteral(
    "You have opted to print separate jobs to the 'default printer'.\r\r"
    "You should make sure that the default printer has been seto how you would want to print.\r\r");

bool SeparateJobs() { return userSettings.SeparateJobs != 0; }

// The booklet or separate-jobs question; true when answered Yes (or not asked).
bool PrintingConfirmed(bool booklet) {
    // A booklet asks one question only: with separate jobs on, the default printer advice is added
    // to it rather than asked about afterwards.
    if (booklet)
        return AskYesNo(Headlined(QStringLiteral("Booklet printing information."),
                                 QStringLiteral("Booklet printing will print up to 4 pages per sheet of paper.\r\r"
                                                "You will need to set your printer to duplex operation (print on "
                                                "both sides).\r\r"
                                                "If there is an option, set your printer to flip the paper on the "
                                                "long edge.\r\r"
                                                "Do not set your printer to Booklet mode.\r\r") +
                                     (SeparateJobs() ? kSeparateJobsLines : QString()) +
                                     QStringLiteral("Are you sure you want to print in booklet format?"))) ==
               kAnswerYes;
    if (!SeparateJobs()) return true;
    return AskYesNo(Headlined(QStringLiteral("Separate print jobs."),
                             kSeparateJobsLines +
                                 QStringLiteral("Are you sure you want to print as separate jobs?"))) == kAnswerYes;
}

// A function set in outputCommands takes the place of the toolkit's call; either way a false
// result shows the error and tells the caller to stop.
bool TakeDefaultPrinter() {
    if (outputCommands.useDefaultPrinter ? outputCommands.useDefaultPrinter() : tk::UseDefaultPrinter()) return true;
    ShowErrorMessage(Headlined(QStringLiteral("No default printer!"),
                              QStringLiteral("You need to set the 'default printer' on your computer.\r\r"
                                             "The default printer also needs to be ready and available to print.")));
    return false;
}

bool ChooseDialogPrinter() {
    return printingState.choosePrinter ? printingState.choosePrinter() : tk::ChoosePrinter(QStringLiteral("Print"));
}

QString PrintJobName() { return KeepIdentifierChars(GetReportNameById(schoolRecords.currentReportId)); }

// Each pupil on the shared job, a new page before every pupil after the
// first; with separate jobs each pupil in a job of its own on the default
// printer, the progress count starting again with every job.
void PrintPupil(int index, const PageSet& pages, bool separate) {
    if (separate) {
        // The first pupil skips this because PrintPupils has already taken the default printer
        // before the loop. For later pupils a failure sets printCancelled and leaves before any
        // job is started.
        if (index > 0 && !TakeDefaultPrinter()) {
            progressState.printCancelled.store(1);
            return;
        }
        // Jobs are numbered from 1, so index 0 gives a name ending in " - 1". A job that does not
        // start skips this pupil alone, without setting printCancelled.
        if (!tk::StartPrintJob(PrintJobName() + QStringLiteral(" - ") + QString::number(index + 1))) return;
        outputFrame.firstOfSequence = 1;
    } else if (index > 0) {
        tk::NewPrinterPage();
    }
    PrintPupilPages(pages, kPrintProgressBar);
    if (separate) tk::EndPrintJob();
}

// Both refusals come before anything is changed. From there on bookletPrinting holds the chosen
// format, and every path, including a No to the question or a missing printer, runs down to the
// last line that clears it, so a later output does not inherit the booklet layout.
void PrintPupils(bool booklet, bool allListed) {
    if (RefuseOutputInBatchscribe(QStringLiteral("You cannot print whilst in Batchscribe."))) return;
    if (RefuseOutputWithoutPupils(QStringLiteral("No [student]s available to print!"))) return;
    ChooseOutputPupils(allListed);
    workingValues.bookletPrinting = booklet ? 1 : 0;
    const bool confirmed = PrintingConfirmed(booklet);
    if (confirmed) {
        PrepareOutput();
        // Read once and captured by the loop's function, so the whole run keeps to one way of
        // starting jobs.
        const bool separate = SeparateJobs();
        const bool printer = separate ? TakeDefaultPrinter() : ChooseDialogPrinter();
        // With separate jobs no shared job is opened here, since PrintPupil starts one for each
        // pupil; otherwise the loop runs only if the shared job starts.
        if (printer && (separate || tk::StartPrintJob(PrintJobName()))) {
            // The page width comes from the printer and is the same question for every pupil, so
            // the index is ignored. It can only be asked once the printer has been chosen above.
            RunOutputLoop([](int) { return int(tk::PrinterPageWidth()); },
                          [separate](int index, const PageSet& pages) { PrintPupil(index, pages, separate); });
            EndOutput();
            tk::EndPrintJob();
        }
    }
    workingValues.bookletPrinting = 0;
}

void OutputPreview() {
    if (userSettings.PDFPreview != 0) {
        PreviewAsPdf();
        return;
    }
    if (RefuseOutputInBatchscribe(QStringLiteral("You cannot preview whilst in Batchscribe."))) return;
    OpenPreviewWindow(0, kMainWindow);
}

}  // namespace

// The on/off options are tried first, then the two quality groups by number range, then the page
// selection; any other number does nothing. The PDF quality items are ticked in kBackupsPopup, not
// in the print menu like the rest.
void HandleOutputOption(const tk::Event& event) {
    const int menu = event.menu;
    for (const ToggleOption& option : kToggleOptions)
        if (option.menu == menu) {
            FlipOption(option);
            return;
        }
    if (menu >= kLowPreviewQualityOption && menu <= kHighPreviewQualityOption)
        ChooseInGroup(kPrintPopup, kLowPreviewQualityOption, kHighPreviewQualityOption, menu,
                      userSettings.HighQualityPreview, "HighQualityPreview");
    else if (menu >= kLowPdfQualityOption && menu <= kHighestPdfQualityOption)
        ChooseInGroup(kBackupsPopup, kLowPdfQualityOption, kHighestPdfQualityOption, menu, userSettings.HighQualityPDF,
                      "HighQualityPDF");
    else if (menu == kPageSelectionOption)
        AskPageSelection();
}

// For PrintPupils the first argument asks for a booklet and the second for all listed pupils
// instead of the selected ones; ReportAsPdf takes only the latter.
void HandleOutputCommand(const tk::Event& event) {
    switch (event.menu) {
    case kPreviewCommand: OutputPreview(); break;
    case kBookletSelectedCommand: PrintPupils(true, false); break;
    case kBookletListedCommand: PrintPupils(true, true); break;
    case kPrintSelectedCommand: PrintPupils(false, false); break;
    case kPrintListedCommand: PrintPupils(false, true); break;
    case kPdfSelectedCommand: ReportAsPdf(false); break;
    case kPdfListedCommand: ReportAsPdf(true); break;
    default: break;
    }
}

}  // namespace qm
