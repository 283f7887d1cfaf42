#pragma once

// Reports saved as PDF: each page item's image placed on its PDF page as one
// strip across the page, one outline entry per pupil in a document for a
// whole class. The document keeps any failure in its status; the commands
// read it (PdfGetStatus) after saving and show ReportPdfStatusText.

#include <QString>
#include <QtGlobal>

namespace qm {

struct PdfDocument;
struct OutputPages;

// Begins a document in `doc`, its hooks installed (empty texts: portrait,
// millimetres, A4). 1, or 0 when it could not be begun.
int PdfCreateWrapper(PdfDocument& doc, const QString& orientation, const QString& unit, const QString& format);

// Appends the pages `pageList` names (ParsePageRange's form: numbers from 0,
// each followed by ","; "-1" an empty page) for the pupil whose items `source`
// holds, upright or across as the report page is. Every item of a
// listed page that is not suppressed, has a height and an image becomes a
// strip: JPEG (quality 9) with useJpeg 1, else 24-bit PNG. A non-empty
// outlineTitle adds an outline entry at the top of the first page written.
// progressBar: a status bar that is open, ticked per item
// through the sinks (core/sinks.h); 0 none. Returns 0.
// User-interface thread only. Cost: one image encoding per strip.
int WriteReportPdf(PdfDocument& doc, const OutputPages& source, qint32 pupilId, const QString& pageList, int useJpeg,
                   const QString& outlineTitle, int progressBar);
// The same from the open page's items.
int WriteReportPdf(PdfDocument& doc, qint32 pupilId, const QString& pageList, int useJpeg, const QString& outlineTitle,
                   int progressBar);

// Closes the document and writes it to `fileName`; the outcome is in the
// writer's status. Returns 0.
int PdfSaveWrapper(PdfDocument& doc, const QString& fileName);

// The PDF output commands.
enum ReportPdfCommand : int {
    kPdfSelectedPupils = 0,
    kPdfListedPupils = 1,
    kPreviewAsPdf = 2,
};

// How the strips are encoded: 1 JPEG (for "Preview as PDF", and when the
// "HighQualityPDF" setting is above 0), else 0 PNG. The rule is the same for
// one document for all pupils and for one file per pupil; the commands pass
// which they make so that none decides it on its own.
int ReportPdfStripsUseJpeg(int command, int highQualityPdf, int onePerPupil);

// What a writer status means, in a short sentence for the teacher that says
// whether the file was saved; empty for 0.
QString ReportPdfStatusText(int status);

// Whether the file exists after a save that left this writer status.
bool ReportPdfSaved(int status);

}  // namespace qm
