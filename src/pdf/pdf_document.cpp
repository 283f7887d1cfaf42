#include "pdf/pdf_document.h"

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_output.h"

#include <cmath>

namespace qm {

namespace {

constexpr qint64 kDocumentBufferSize = 65536;
constexpr qint64 kPageBufferSize = 2048;

float ScaleOfUnit(const QString& unit) {
    if (unit == QLatin1String("pt"))
        return 1.0f;
    if (unit == QLatin1String("cm"))
        return float(72.0 / 2.54);
    if (unit == QLatin1String("in"))
        return 72.0f;
    return float(72.0 / 25.4);
}

float FormatNumber(const QString& field) {
    bool ok = false;
    const double value = field.toDouble(&ok);
    return ok && std::isfinite(value) ? float(value) : 0.0f;
}

float Divided(float value, float by) {
    return float(double(value) / double(by));
}

// Reads "width,height" in points into the format fields.
void ReadFormat(const QString& format) {
    PdfWriter& w = pdfWriter;
    w.formatWidthPt = FormatNumber(format.section(QLatin1Char(','), 0, 0));
    w.formatHeightPt = FormatNumber(format.section(QLatin1Char(','), 1, 1));
    w.formatWidth = Divided(w.formatWidthPt, w.scale);
    w.formatHeight = Divided(w.formatHeightPt, w.scale);
}

// Makes `orientation` the default one and sizes the page from the format.
void ApplyDefaultOrientation(const QString& orientation) {
    PdfWriter& w = pdfWriter;
    const QString upper = orientation.toUpper();
    if (upper == QLatin1String("L") || upper == QLatin1String("LANDSCAPE")) {
        w.defaultOrientation = QStringLiteral("L");
        w.pageWidthPt = w.formatHeightPt;
        w.pageHeightPt = w.formatWidthPt;
    } else {
        w.defaultOrientation = QStringLiteral("P");
        w.pageWidthPt = w.formatWidthPt;
        w.pageHeightPt = w.formatHeightPt;
    }
    w.currentOrientation = w.defaultOrientation;
    w.pageWidth = Divided(w.pageWidthPt, w.scale);
    w.pageHeight = Divided(w.pageHeightPt, w.scale);
}

void CallPageProcedure(PdfPageProcedure procedure, qint64 argument) {
    if (procedure)
        procedure(argument);
}

void WriteLineWidth(float width) {
    PdfOut(PdfNumber(2, float(double(width) * double(pdfWriter.scale))) + QLatin1String(" w"));
}

void SelectFont(const QString& family, const QString& style, int size) {
    if (pdfWriter.selectFontProcedure)
        pdfWriter.selectFontProcedure(family, style, size);
}

// Fields that belong to one document and must not leak into the next.
void ResetDocumentFields() {
    PdfWriter& w = pdfWriter;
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

int PdfCreateDocument(const QString& orientation, const QString& unit, const QString& format) {
    PdfWriter& w = pdfWriter;
    ResetDocumentFields();
    // A document that was begun and never saved leaves its lists behind.
    ResetPdfDocumentLists();
    pdfObjectOffsets.push_back(0);
    pdfObjectOffsets.push_back(0);

    w.buffer.reset();
    if (!PdfBufferReserve(w.buffer, kDocumentBufferSize)) {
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
    w.drawColor = QStringLiteral("0 G");
    w.fillColor = QStringLiteral("0 g");
    w.textColor = QStringLiteral("0 g");
    w.colorFlag = 0;
    w.wordSpacing = 0;
    w.status = 0;

    w.scale = ScaleOfUnit(theUnit);
    ReadFormat(theFormat);
    ApplyDefaultOrientation(theOrientation);

    const float margin = float(28.35 / double(w.scale));
    PdfSetMargins(margin, margin, -1);
    w.lineWidth = float(0.567 / double(w.scale));
    PdfSetDisplayMode(-2, QStringLiteral("/OneColumn"));

    if (w.state == 0)
        PdfBeginDocument();
    return 1;
}

void PdfBeginDocument() {
    pdfWriter.state = 1;
    PdfOut(QStringLiteral("%PDF-1.3"));
}

void PdfSetMargins(float left, float top, float right) {
    PdfWriter& w = pdfWriter;
    w.leftMargin = left;
    w.topMargin = top;
    w.rightMargin = right == -1 ? left : right;
}

void PdfSetDisplayMode(int zoom, const QString& layout) {
    PdfWriter& w = pdfWriter;
    w.zoomMode = zoom;
    if (layout == QLatin1String("/SinglePage") || layout == QLatin1String("/OneColumn") ||
        layout == QLatin1String("/TwoColumnLeft"))
        w.layoutMode = layout;
    else
        w.layoutMode = QStringLiteral("/OneColumn");
}

void PdfRunFooter() {
    PdfWriter& w = pdfWriter;
    w.inFooter = 1;
    CallPageProcedure(w.footerProcedure, w.footerArgument);
    w.inFooter = 0;
}

int PdfAddPage(const QString& orientation, const QString& format) {
    PdfWriter& w = pdfWriter;
    // A finished document is not reopened: a page after it starts a new one.
    if ((w.state == 0 || w.state == 3) && !PdfCreateDocument(QString(), QString(), QString()))
        return 0;

    const QString family = w.fontFamily;
    const QString style = w.fontStyle + (w.underline == 1 ? QStringLiteral("U") : QString());
    const int size = w.fontSizePt;
    const float lw = w.lineWidth;
    const QString dc = w.drawColor;
    const QString fc = w.fillColor;
    const QString tc = w.textColor;
    const int cf = w.colorFlag;

    if (w.currentPage > 0) {
        PdfRunFooter();
        PdfEndPage();
    }
    if (!PdfBeginPage(orientation, format))
        return 0;

    PdfOut(QStringLiteral("2 J"));
    w.lineWidth = lw;
    WriteLineWidth(lw);
    if (!family.trimmed().isEmpty())
        SelectFont(family, style, size);
    w.drawColor = dc;
    if (dc != QLatin1String("0 G"))
        PdfOut(dc);
    w.fillColor = fc;
    if (fc != QLatin1String("0 g"))
        PdfOut(fc);
    w.textColor = tc;
    w.colorFlag = cf;

    CallPageProcedure(w.headerProcedure, w.headerArgument);

    // The header may have changed the graphics state; the page body gets the old one.
    if (w.lineWidth != lw) {
        w.lineWidth = lw;
        WriteLineWidth(lw);
    }
    if (!family.isEmpty())
        SelectFont(family, style, size);
    if (w.drawColor != dc) {
        w.drawColor = dc;
        PdfOut(dc);
    }
    if (w.fillColor != fc) {
        w.fillColor = fc;
        PdfOut(fc);
    }
    w.textColor = tc;
    w.colorFlag = cf;
    return 1;
}

int PdfBeginPage(const QString& orientation, const QString& format) {
    PdfWriter& w = pdfWriter;
    pdfPageList.emplace_back();
    w.currentPage = int(pdfPageList.size());
    PdfPage& page = pdfPageList.back();
    if (!PdfBufferReserve(page.content, kPageBufferSize)) {
        w.status = 18;
        return 0;
    }
    page.sizeChanged = 0;
    w.state = 2;
    w.x = w.leftMargin;
    w.y = w.topMargin;
    w.fontFamily.clear();

    if (!format.trimmed().isEmpty()) {
        ReadFormat(format);
        page.sizeChanged = 1;
        ApplyDefaultOrientation(orientation);
    }

    QString letter;
    if (orientation.trimmed().isEmpty()) {
        letter = w.defaultOrientation;
    } else {
        letter = orientation.toUpper().left(1);
        if (letter != w.defaultOrientation)
            page.sizeChanged = 1;
    }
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
    page.widthPt = w.pageWidthPt;
    page.heightPt = w.pageHeightPt;
    return 1;
}

void PdfEndPage() {
    // A hook may add a hook; walk by index so that the list may grow.
    for (size_t i = 0; i < pdfEndPageHooks.size(); ++i)
        pdfEndPageHooks[i]();
    pdfWriter.state = 1;
}

void PdfSetHeaderProcedure(PdfPageProcedure procedure, qint64 argument) {
    pdfWriter.headerProcedure = procedure;
    pdfWriter.headerArgument = argument;
}

void PdfSetFooterProcedure(PdfPageProcedure procedure, qint64 argument) {
    pdfWriter.footerProcedure = procedure;
    pdfWriter.footerArgument = argument;
}

float PdfGetPageWidth() {
    return pdfWriter.pageWidth;
}

float PdfGetPageHeight() {
    return pdfWriter.pageHeight;
}

float PdfGetY() {
    return pdfWriter.y;
}

int PdfGetPage() {
    return pdfWriter.currentPage;
}

}  // namespace qm
