/*
 * Starts a document, opens and closes its pages, and carries sizes, margins, colours and the font
 * choice from one page to the next in the shared PdfDocument. PdfCreateDocument sets the defaults
 * and writes the version line. PdfAddPage then closes the open page with its footer and hooks,
 * begins the next one and writes the remembered graphics state into it. The `state` field tells
 * where the output stands: 0 before anything is written, 1 outside a page, 2 within one, 3 when
 * finished.
 */
#include "pdf/pdf_document.h"

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_output.h"

#include <cmath>

namespace qm {

namespace {

constexpr qint64 kDocumentBufferSize = 65536;
constexpr qint64 kPageBufferSize = 2048;

// Points per user unit, at 72 points to the inch: "cm" gives 72 / 2.54 = 28.35 and millimetres
// give 72 / 25.4 = 2.835. The match is case-sensitive, so "CM" ends up as millimetres.
float ScaleOfUnit(const QString& unit) {
    if (unit == QLatin1String("pt"))
        return 1.0f;
    if (unit == QLatin1String("cm"))
        return float(72.0 / 2.54);
    if (unit == QLatin1String("in"))
        return 72.0f;
    return float(72.0 / 25.4);
}

// A missing or malformed field, an infinity and a NaN all count as 0, so a bad format gives a side
// of length 0 and no error.
float FormatNumber(const QString& field) {
    bool ok = false;
    const double value = field.toDouble(&ok);
    return ok && std::isfinite(value) ? float(value) : 0.0f;
}

float Divided(float value, float by) {
    return float(double(value) / double(by));
}

// Reads "width,height" in points into the format fields.
void ReadFormat(PdfDocument& w, const QString& format) {
    w.formatWidthPt = FormatNumber(format.section(QLatin1Char(','), 0, 0));
    w.formatHeightPt = FormatNumber(format.section(QLatin1Char(','), 1, 1));
    w.formatWidth = Divided(w.formatWidthPt, w.scale);
    w.formatHeight = Divided(w.formatHeightPt, w.scale);
}

// Makes `orientation` the default one and sizes the page from the format.
void ApplyDefaultOrientation(PdfDocument& w, const QString& orientation) {
    const QString upper = orientation.toUpper();
    // Landscape swaps the two sides of the format: "595.28,841.89" becomes 841.89 wide and 595.28
    // high. Any other text counts as portrait.
    if (upper == QLatin1String("L") || upper == QLatin1String("LANDSCAPE")) {
        w.defaultOrientation = QStringLiteral("L");
        w.pageWidthPt = w.formatHeightPt;
        w.pageHeightPt = w.formatWidthPt;
    } else {
        w.defaultOrientation = QStringLiteral("P");
        w.pageWidthPt = w.formatWidthPt;
        w.pageHeightPt = w.formatHeightPt;
    }
    // Set together with the sizes, because PdfBeginPage swaps the sides only where a page's letter
    // differs from this one.
    w.currentOrientation = w.defaultOrientation;
    w.pageWidth = Divided(w.pageWidthPt, w.scale);
    w.pageHeight = Divided(w.pageHeightPt, w.scale);
}

void CallPageProcedure(PdfDocument& doc, PdfPageProcedure procedure, qint64 argument) {
    if (procedure)
        procedure(doc, argument);
}

void WriteLineWidth(PdfDocument& doc, float width) {
    PdfOut(doc, PdfNumber(2, float(double(width) * double(doc.scale))) + QLatin1String(" w"));
}

void SelectFont(PdfDocument& doc, const QString& family, const QString& style, int size) {
    if (doc.selectFontProcedure)
        doc.selectFontProcedure(doc, family, style, size);
}

// Fields that belong to one document and must not leak into the next.
void ResetDocumentFields(PdfDocument& w) {
    // The font procedures set by InitPdfWriter are not cleared here and serve the next document
    // too. Header, footer, compression, title and script are cleared, so they have to be set after
    // the document is created.
    w.headerProcedure = nullptr;
    w.headerArgument = 0;
    w.footerProcedure = nullptr;
    w.footerArgument = 0;
    w.compressProcedure = nullptr;
    w.pageCountAlias.clear();
    w.outlineRoot = 0;
    w.viewerPreferences.clear();
    w.javaScript.clear();
    w.javaScriptObject = 0;
    w.restorePending = 0;
    w.title.clear();
    w.subject.clear();
    w.author.clear();
    w.keywords.clear();
    w.creator.clear();
    w.namesObject = 0;
    w.embeddedFilesObject = 0;
    w.pageModeWritten = 0;
    w.objectsMissing = 0;
    w.currentFont = 0;
    w.fontSize = 0;
}

}  // namespace

int PdfCreateDocument(PdfDocument& w, const QString& orientation, const QString& unit, const QString& format) {
    ResetDocumentFields(w);
    // A document that was begun and never saved leaves its lists behind.
    ResetPdfDocumentLists(w);
    // Two entries to match the objectCount of 2 below: the numbers 1 and 2 are set aside before
    // any other object is written.
    w.objectOffsets.push_back(0);
    w.objectOffsets.push_back(0);

    PdfReleaseDocumentBytes(w);
    // On failure the state stays 0, so a later PdfAddPage tries again to create a document, with
    // the default orientation, unit and format.
    if (!PdfBufferReserve(w, w.buffer, kDocumentBufferSize)) {
        w.status = 18;
        w.state = 0;
        w.currentPage = 0;
        w.objectCount = 2;
        return 0;
    }

    const QString theOrientation = orientation.isEmpty() ? QStringLiteral("P") : orientation;
    const QString theUnit = unit.isEmpty() ? QStringLiteral("mm") : unit;
    const QString theFormat = format.isEmpty() ? QStringLiteral("595.28,841.89") : format;

    w.currentPage = 0;
    w.objectCount = 2;
    w.state = 0;
    w.inFooter = 0;
    w.fontFamily.clear();
    w.fontStyle.clear();
    w.fontSizePt = 12;
    w.underline = 0;
    // These are the colours a PDF page starts with. PdfAddPage writes no colour operator ahead of
    // the header while the draw and fill colours still equal these texts.
    w.drawColor = QStringLiteral("0 G");
    w.fillColor = QStringLiteral("0 g");
    w.textColor = QStringLiteral("0 g");
    w.colorFlag = 0;
    w.wordSpacing = 0;
    w.status = 0;

    // The order matters: ReadFormat divides by the scale, and the orientation takes its sides from
    // the format.
    w.scale = ScaleOfUnit(theUnit);
    ReadFormat(w, theFormat);
    ApplyDefaultOrientation(w, theOrientation);

    // 28.35 points are one centimetre, so in millimetres the margin is 28.35 / 2.835 = 10.
    const float margin = float(28.35 / double(w.scale));
    PdfSetMargins(w, margin, margin, -1);
    // About 0.2 mm: 0.567 / 2.835.
    w.lineWidth = float(0.567 / double(w.scale));
    PdfSetDisplayMode(w, -2, QStringLiteral("/OneColumn"));

    if (w.state == 0)
        PdfBeginDocument(w);
    return 1;
}

void PdfBeginDocument(PdfDocument& doc) {
    doc.state = 1;
    PdfOut(doc, QStringLiteral("%PDF-1.3"));
}

void PdfSetMargins(PdfDocument& w, float left, float top, float right) {
    w.leftMargin = left;
    w.topMargin = top;
    // -1 stands for "as wide as the left margin".
    w.rightMargin = right == -1 ? left : right;
}

void PdfSetDisplayMode(PdfDocument& w, int zoom, const QString& layout) {
    w.zoomMode = zoom;
    if (layout == QLatin1String("/SinglePage") || layout == QLatin1String("/OneColumn") ||
        layout == QLatin1String("/TwoColumnLeft"))
        w.layoutMode = layout;
    else
        w.layoutMode = QStringLiteral("/OneColumn");
}

void PdfRunFooter(PdfDocument& w) {
    w.inFooter = 1;
    CallPageProcedure(w, w.footerProcedure, w.footerArgument);
    w.inFooter = 0;
}

int PdfAddPage(PdfDocument& w, const QString& orientation, const QString& format) {
    // A finished document is not reopened: a page after it starts a new one.
    if ((w.state == 0 || w.state == 3) && !PdfCreateDocument(w, QString(), QString(), QString()))
        return 0;

    // Copied before the footer and the header run, since both may change these fields; the new
    // page gets the copies.
    const QString family = w.fontFamily;
    // PdfSetFont keeps the underline apart from the style, so it is joined on again here: "B" with
    // underline is passed on as "BU".
    const QString style = w.fontStyle + (w.underline == 1 ? QStringLiteral("U") : QString());
    const int size = w.fontSizePt;
    const float lw = w.lineWidth;
    const QString dc = w.drawColor;
    const QString fc = w.fillColor;
    const QString tc = w.textColor;
    const int cf = w.colorFlag;

    // The footer runs while the page is still open; PdfEndPage then sets the state to 1. Before
    // the first page there is nothing to close.
    if (w.currentPage > 0) {
        PdfRunFooter(w);
        PdfEndPage(w);
    }
    if (!PdfBeginPage(w, orientation, format))
        return 0;

    // The content of each page starts from PDF's default graphics state, so line cap, line width,
    // font and colours have to be written anew.
    PdfOut(w, QStringLiteral("2 J"));
    w.lineWidth = lw;
    WriteLineWidth(w, lw);
    if (!family.trimmed().isEmpty())
        SelectFont(w, family, style, size);
    w.drawColor = dc;
    if (dc != QLatin1String("0 G"))
        PdfOut(w, dc);
    w.fillColor = fc;
    if (fc != QLatin1String("0 g"))
        PdfOut(w, fc);
    w.textColor = tc;
    w.colorFlag = cf;

    CallPageProcedure(w, w.headerProcedure, w.headerArgument);

    // The header may have changed the graphics state; the page body gets the old one.
    if (w.lineWidth != lw) {
        w.lineWidth = lw;
        WriteLineWidth(w, lw);
    }
    // With PdfSetFont as the procedure, this writes something only if the header changed the
    // family, style or size; the underline flag is put back in either case.
    if (!family.isEmpty())
        SelectFont(w, family, style, size);
    if (w.drawColor != dc) {
        w.drawColor = dc;
        PdfOut(w, dc);
    }
    if (w.fillColor != fc) {
        w.fillColor = fc;
        PdfOut(w, fc);
    }
    w.textColor = tc;
    w.colorFlag = cf;
    return 1;
}

int PdfBeginPage(PdfDocument& w, const QString& orientation, const QString& format) {
    w.pages.emplace_back();
    // Page numbers start at 1, so the new length of the list is the number of the new page.
    w.currentPage = int(w.pages.size());
    PdfPage& page = w.pages.back();
    if (!PdfBufferReserve(w, page.content, kPageBufferSize)) {
        w.status = 18;
        return 0;
    }
    page.sizeChanged = 0;
    w.state = 2;
    w.x = w.leftMargin;
    w.y = w.topMargin;
    // Makes the PdfSetFont call from PdfAddPage see a change. With the old family still here it
    // would return early, and the new page would have no font selected.
    w.fontFamily.clear();

    // The format goes into the shared fields and so stays in force for later pages that name none;
    // the orientation given with it becomes the new default.
    if (!format.trimmed().isEmpty()) {
        ReadFormat(w, format);
        page.sizeChanged = 1;
        ApplyDefaultOrientation(w, orientation);
    }

    QString letter;
    if (orientation.trimmed().isEmpty()) {
        letter = w.defaultOrientation;
    } else {
        // Only the first letter counts, so "landscape" and "l" both give "L".
        letter = orientation.toUpper().left(1);
        if (letter != w.defaultOrientation)
            page.sizeChanged = 1;
    }
    // The shared sizes still describe the page before. After a portrait page of 595.28 by 841.89,
    // an "L" page gets 841.89 by 595.28, and the next page without an orientation is set back to
    // the default "P".
    if (letter != w.currentOrientation) {
        if (letter == QLatin1String("P")) {
            w.pageWidthPt = w.formatWidthPt;
            w.pageHeightPt = w.formatHeightPt;
            w.pageWidth = w.formatWidth;
            w.pageHeight = w.formatHeight;
        } else {
            w.pageWidthPt = w.formatHeightPt;
            w.pageHeightPt = w.formatWidthPt;
            w.pageWidth = w.formatHeight;
            w.pageHeight = w.formatWidth;
        }
        w.currentOrientation = letter;
    }
    // The page keeps its own copy, because the shared sizes may change with the next page.
    page.widthPt = w.pageWidthPt;
    page.heightPt = w.pageHeightPt;
    return 1;
}

void PdfEndPage(PdfDocument& doc) {
    // A hook may add a hook; walk by index so that the list may grow.
    for (size_t i = 0; i < doc.endPageHooks.size(); ++i)
        doc.endPageHooks[i](doc);
    // Set after the hooks, so that they still run with the page open.
    doc.state = 1;
}

void PdfSetHeaderProcedure(PdfDocument& doc, PdfPageProcedure procedure, qint64 argument) {
    doc.headerProcedure = procedure;
    doc.headerArgument = argument;
}

void PdfSetFooterProcedure(PdfDocument& doc, PdfPageProcedure procedure, qint64 argument) {
    doc.footerProcedure = procedure;
    doc.footerArgument = argument;
}

float PdfGetPageWidth(PdfDocument& doc) {
    return doc.pageWidth;
}

float PdfGetPageHeight(PdfDocument& doc) {
    return doc.pageHeight;
}

float PdfGetY(PdfDocument& doc) {
    return doc.y;
}

int PdfGetPage(PdfDocument& doc) {
    return doc.currentPage;
}

}  // namespace qm
