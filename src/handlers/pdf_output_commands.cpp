#include "handlers/output_commands.h"

#include <QString>
#include <QStringList>

#include "core/messages.h"
#include "core/output_file_names.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "handlers/output_frame.h"
#include "handlers/output_state.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"
#include "render/page_set.h"
#include "render/report_pdf.h"
#include "toolkit/requesters.h"
#include "toolkit/status_bar.h"
#include "toolkit/system.h"
#include "ui/progress_windows.h"

namespace qm {

namespace {

// The printing window's bar when a status bar of that number is open: the
// report output ticks only a bar that is there.
int OpenProgressBar() { return tk::StatusBarExists(kPrintProgressBar) ? kPrintProgressBar : 0; }

struct PdfRun {
    int command = kPdfListedPupils;
    bool single = true;
    QString folder;  // ends with "/"
    int useJpeg = 0;
    QStringList problems;     // one line per file the writer had trouble with
    QString lastFile;         // the last file written, empty when it failed
    QString lastSaved;        // the last file that was written at all
    int saved = 0;            // files written
    OutputFileNames names;    // no file of the run replaces another
    PdfDocument doc;          // the document being written
    bool Preview() const { return command == kPreviewAsPdf; }
};

QString Caption(const PdfRun& run) {
    return run.Preview() ? QStringLiteral("Preview as PDF") : QStringLiteral("Report as PDF");
}

// Item images at the page width times the chosen quality.
int PdfRenderWidth(int command, int page) {
    if (command == kPreviewAsPdf) return userSettings.HighQualityPreview == 1 ? page : page / 2;
    switch (userSettings.HighQualityPDF) {
    case 1: return page;
    case 2: return 2 * page;
    case 3: return 3 * page;
    default: return page / 2;
    }
}

// A file name that the run has not used yet, short enough for the file
// system, cut elsewhere than in `kept` first.
QString FreshFileName(PdfRun& run, const QString& base, const QStringList& kept) {
    const QString extension = QStringLiteral(".pdf");
    return run.folder + run.names.Take(FitFileName(base, extension, kept)) + extension;
}

QString PupilFileName(PdfRun& run, const PageSet& pages) {
    if (run.Preview()) return run.folder + QStringLiteral("preview.pdf");
    return FreshFileName(run, KeepIdentifierChars(MergeFieldsFor(pages, outputCommands.pdfFileNameTemplate, true)),
                         {KeepIdentifierChars(pages.pupil.currentStudentUpn),
                          KeepIdentifierChars(pages.pupil.currentReportName)});
}

QString SingleFileName(PdfRun& run) {
    if (run.Preview()) return run.folder + QStringLiteral("preview.pdf");
    return FreshFileName(run, KeepIdentifierChars(GetReportNameById(schoolRecords.currentReportId)), {});
}

QString FileOnly(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

void NoteProblem(PdfRun& run, const QString& path, int status) {
    QString text = ReportPdfStatusText(status);
    if (text.isEmpty()) return;
    run.problems.append(run.single ? text : FileOnly(path) + QStringLiteral(": ") + text);
}

void SaveDocument(PdfRun& run, const QString& path) {
    PdfSaveWrapper(run.doc, path);
    const int status = PdfGetStatus(run.doc);
    NoteProblem(run, path, status);
    run.lastFile = ReportPdfSaved(status) ? path : QString();
    if (run.lastFile.isEmpty()) return;
    run.lastSaved = path;
    ++run.saved;
}

// Where the run's files went, for the teacher to find them.
QString WhereSaved(const PdfRun& run) {
    if (run.saved == 0) return QString();
    if (run.saved == 1) return QStringLiteral("The PDF was saved as:\r") + run.lastSaved;
    return QString::number(run.saved) + QStringLiteral(" PDF files were saved in:\r") + run.folder;
}

void WritePupilFile(PdfRun& run, const PageSet& pages) {
    const QString path = PupilFileName(run, pages);
    if (PdfCreateWrapper(run.doc, QString(), QString(), QString()) == 0) {
        NoteProblem(run, path, PdfGetStatus(run.doc));
        run.lastFile.clear();
        return;
    }
    WriteReportPdf(run.doc, pages.Pages(), pages.pupilId, pages.SelectedPages(), run.useJpeg, QString(),
                   OpenProgressBar());
    SaveDocument(run, path);
}

// After the run: the troubles in one
// warning, else (Report as PDF) where the files went; then the file opened
// where the command opens one and it was written.
void TellPdfRun(PdfRun& run, bool openWanted) {
    const QString where = run.Preview() ? QString() : WhereSaved(run);
    if (!run.problems.isEmpty()) {
        QString text = run.problems.join(QStringLiteral("\r"));
        if (!where.isEmpty()) text += QStringLiteral("\r\r") + where;
        ShowWarningMessage(Headlined(Caption(run), text));
    } else if (!where.isEmpty()) {
        ShowInfoMessage(Headlined(Caption(run), where));
    }
    if (openWanted && !run.lastFile.isEmpty()) tk::OpenWithSystem(run.lastFile);
}

void RunPdf(PdfRun& run) {
    run.useJpeg = ReportPdfStripsUseJpeg(run.command, int(userSettings.HighQualityPDF), run.single ? 0 : 1);
    bool begun = false;
    if (run.single) {
        begun = PdfCreateWrapper(run.doc, QString(), QString(), QString()) != 0;
        if (!begun) NoteProblem(run, QString(), PdfGetStatus(run.doc));
    }
    if (!run.single || begun)
        RunOutputLoop([command = run.command](int page) { return PdfRenderWidth(command, page); }, [&run](int, const PageSet& pages) {
            if (run.single)
                WriteReportPdf(run.doc, pages.Pages(), pages.pupilId, pages.SelectedPages(), run.useJpeg,
                               OutputDisplayName(pages), OpenProgressBar());
            else
                WritePupilFile(run, pages);
        });
    const bool onePupil = outputFrame.outputStudentIds.size() == 1;
    const bool openWanted = run.Preview() || (userSettings.OpenPDF != 0 && (run.single || onePupil));
    EndOutput();
    if (run.single && begun) SaveDocument(run, SingleFileName(run));
    TellPdfRun(run, openWanted);
}

// The folder requester of Report as PDF; false when the command ends.
bool ChoosePdfFolder(PdfRun& run) {
    const QString folder = ChooseOutputFolder(QString(), outputCommands.lastPdfFolder);
    if (folder.isEmpty()) return false;
    run.folder = AddTrailingSlash(folder);
    return true;
}

// Separate files: the teacher may name them by another pattern; false when
// the command ends.
bool ChooseFileNamePattern() {
    const int answer = AskYesNoCancel(
        QStringLiteral("Change PDF filename?") + QChar(kHeadlineSeparator) +
        QStringLiteral("Would you like to change the filename?\r\r"
                       "Currently it's the UPN followed by the [student] name and report name."));
    if (answer == kAnswerNo) return true;
    if (answer != kAnswerYes) return false;
    const QString pattern = tk::AskText(QStringLiteral("New PDF filename"), QStringLiteral("Enter the new name:"),
                                        outputCommands.pdfFileNameTemplate)
                                .trimmed();
    if (pattern.isEmpty()) return false;
    outputCommands.pdfFileNameTemplate = pattern;
    return true;
}

bool RefusePdf() {
    return RefuseOutputInBatchscribe(QStringLiteral("You cannot create a PDF whilst in Batchscribe.")) ||
           RefuseOutputWithoutPupils(QStringLiteral("No [student]s available to print!"));
}

}  // namespace

void PreviewAsPdf() {
    outputCommands.pdfFileNameTemplate = QString::fromUtf16(kDefaultPdfFileNameTemplate);
    if (RefusePdf()) return;
    ChooseOutputPupils(false);
    PdfRun run;
    run.command = kPreviewAsPdf;
    run.single = outputFrame.outputStudentIds.size() > 1;
    PrepareOutput();
    run.folder = AddTrailingSlash(dataFolders.userFolder);
    RunPdf(run);
}

void ReportAsPdf(bool allListed) {
    outputCommands.pdfFileNameTemplate = QString::fromUtf16(kDefaultPdfFileNameTemplate);
    if (RefusePdf()) return;
    ChooseOutputPupils(allListed);
    PdfRun run;
    run.command = allListed ? kPdfListedPupils : kPdfSelectedPupils;
    run.single = false;
    if (outputFrame.outputStudentIds.size() > 1) {
        const int answer =
            AskYesNoCancel(QStringLiteral("Single PDF?") + QChar(kHeadlineSeparator) +
                           QStringLiteral("Do you want to create a single PDF containing all the [student]s?"));
        if (answer != kAnswerYes && answer != kAnswerNo) return;
        run.single = answer == kAnswerYes;
    }
    PrepareOutput();
    if (!ChoosePdfFolder(run)) return;
    if (!run.single && !ChooseFileNamePattern()) return;
    RunPdf(run);
}

}  // namespace qm
