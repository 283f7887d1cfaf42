#include "pdf/pdf_hooks.h"

#include "pdf/pdf_font_objects.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_output.h"

namespace qm {

void InitPdfWriter() {
    ResetPdfDocumentLists();
    pdfEndPageHooks.clear();
    pdfCatalogHooks.clear();
    pdfObjectHooks.clear();
    pdfDocumentEndHooks.clear();
    PdfAddObjectHook(PdfOutlines);
    PdfAddObjectHook(PdfJavaScriptObjects);
    PdfAddCatalogHook(PdfCatalogOutlines);
    PdfAddCatalogHook(PdfViewerPreferences);
    PdfAddCatalogHook(PdfCatalogJavaScript);
    PdfAddDocumentEndHook(PdfClearOutlines);
    PdfAddEndPageHook(PdfEndPageRestore);
    // Each new page selects the remembered font itself; a finished document
    // writes its fonts before the resource dictionary names them.
    pdfWriter.selectFontProcedure = [](const QString& family, const QString& style, int size) {
        PdfSetFont(family, style, size);
    };
    pdfWriter.putFontsProcedure = [] { PdfPutFonts(); };
}

void PdfAddObjectHook(PdfHook hook) {
    pdfObjectHooks.push_back(hook);
}

void PdfAddCatalogHook(PdfHook hook) {
    pdfCatalogHooks.push_back(hook);
}

void PdfAddDocumentEndHook(PdfHook hook) {
    pdfDocumentEndHooks.push_back(hook);
}

void PdfAddEndPageHook(PdfHook hook) {
    pdfEndPageHooks.push_back(hook);
}

void PdfViewerPreferences() {
    PdfWriter& w = pdfWriter;
    const QString& words = w.viewerPreferences;
    if (words.contains(QLatin1String("FullScreen")) && !w.pageModeWritten) {
        PdfOut(QStringLiteral("/PageMode /FullScreen"));
        w.pageModeWritten = 1;
    }
    if (words.isEmpty())
        return;
    static const char* const kPreferences[] = {"HideMenubar",     "HideToolbar",  "HideWindowUI",
                                               "DisplayDocTitle", "CenterWindow", "FitWindow"};
    PdfOut(QStringLiteral("/ViewerPreferences<<"));
    for (const char* name : kPreferences)
        if (words.contains(QLatin1String(name)))
            PdfOut(QLatin1Char('/') + QLatin1String(name) + QLatin1String(" true"));
    PdfOut(QStringLiteral(">>"));
}

void PdfCatalogJavaScript() {
    const PdfWriter& w = pdfWriter;
    if (w.javaScript.isEmpty())
        return;
    // One /Names entry serves both the script and any embedded files.
    QString names = QLatin1String("/Names <</JavaScript ") + QString::number(w.javaScriptObject) +
                    QLatin1String(" 0 R");
    if (w.embeddedFilesObject != 0)
        names += QLatin1String(" /EmbeddedFiles ") + QString::number(w.embeddedFilesObject) +
                 QLatin1String(" 0 R");
    PdfOut(names + QLatin1String(">>"));
}

void PdfJavaScriptObjects() {
    PdfWriter& w = pdfWriter;
    if (w.javaScript.isEmpty())
        return;
    PdfNewObject();
    w.javaScriptObject = w.objectCount;
    PdfOut(QStringLiteral("<<"));
    PdfOut(QLatin1String("/Names [(EmbeddedJS) ") + QString::number(w.objectCount + 1) +
           QLatin1String(" 0 R ]"));
    PdfOut(QStringLiteral(">>"));
    PdfOut(QStringLiteral("endobj"));
    PdfNewObject();
    PdfOut(QStringLiteral("<<"));
    PdfOut(QStringLiteral("/S /JavaScript"));
    PdfOut(QLatin1String("/JS ") + PdfTextString(w.javaScript));
    PdfOut(QStringLiteral(">>"));
    PdfOut(QStringLiteral("endobj"));
}

void PdfEndPageRestore() {
    PdfWriter& w = pdfWriter;
    if (w.restorePending != 0) {
        w.restorePending = 0;
        PdfOut(QStringLiteral("Q"));
    }
}

}  // namespace qm
