/*
 * Connects the writer's optional parts to the hook lists of a document and holds those for viewer
 * preferences, JavaScript and the graphics state left open on a page. InitPdfWriter has to run
 * before the first document, as it fills the lists and sets the font procedures. Object hooks
 * store numbers that catalog hooks refer to, so the objects must be written before the catalog.
 */
#include "pdf/pdf_hooks.h"

#include "pdf/pdf_font_objects.h"
#include "pdf/pdf_fonts.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_output.h"

namespace qm {

void InitPdfWriter(PdfDocument& doc) {
    ResetPdfDocumentLists(doc);
    // Emptied first, so that a second call does not register the same parts twice.
    doc.endPageHooks.clear();
    doc.catalogHooks.clear();
    doc.objectHooks.clear();
    doc.documentEndHooks.clear();
    PdfAddObjectHook(doc, PdfOutlines);
    PdfAddObjectHook(doc, PdfJavaScriptObjects);
    PdfAddCatalogHook(doc, PdfCatalogOutlines);
    PdfAddCatalogHook(doc, PdfViewerPreferences);
    PdfAddCatalogHook(doc, PdfCatalogJavaScript);
    PdfAddDocumentEndHook(doc, PdfClearOutlines);
    PdfAddEndPageHook(doc, PdfEndPageRestore);
    // Each new page selects the remembered font itself; a finished document
    // writes its fonts before the resource dictionary names them.
    doc.selectFontProcedure = [](PdfDocument& d, const QString& family, const QString& style, int size) {
        PdfSetFont(d, family, style, size);
    };
    doc.putFontsProcedure = [](PdfDocument& d) { PdfPutFonts(d); };
}

void PdfAddObjectHook(PdfDocument& doc, PdfHook hook) {
    doc.objectHooks.push_back(hook);
}

void PdfAddCatalogHook(PdfDocument& doc, PdfHook hook) {
    doc.catalogHooks.push_back(hook);
}

void PdfAddDocumentEndHook(PdfDocument& doc, PdfHook hook) {
    doc.documentEndHooks.push_back(hook);
}

void PdfAddEndPageHook(PdfDocument& doc, PdfHook hook) {
    doc.endPageHooks.push_back(hook);
}

void PdfViewerPreferences(PdfDocument& w) {
    const QString& words = w.viewerPreferences;
    // A full screen start is a page mode and not a viewer preference, so it goes in ahead of that
    // dictionary. The flag guards against a second /PageMode, as a dictionary may hold a key only
    // once.
    if (words.contains(QLatin1String("FullScreen")) && !w.pageModeWritten) {
        PdfOut(w, QStringLiteral("/PageMode /FullScreen"));
        w.pageModeWritten = 1;
    }
    if (words.isEmpty())
        return;
    static const char* const kPreferences[] = {"HideMenubar",     "HideToolbar",  "HideWindowUI",
                                               "DisplayDocTitle", "CenterWindow", "FitWindow"};
    PdfOut(w, QStringLiteral("/ViewerPreferences<<"));
    // The names are looked for anywhere in the text, in exactly this case: "HideToolbar,FitWindow"
    // gives "/HideToolbar true" and "/FitWindow true", and unknown words are passed over.
    for (const char* name : kPreferences)
        if (words.contains(QLatin1String(name)))
            PdfOut(w, QLatin1Char('/') + QLatin1String(name) + QLatin1String(" true"));
    PdfOut(w, QStringLiteral(">>"));
}

void PdfCatalogJavaScript(PdfDocument& w) {
    // The number used below is set by PdfJavaScriptObjects, which has to run before this.
    if (w.javaScript.isEmpty())
        return;
    // One /Names entry serves both the script and any embedded files.
    QString names = QLatin1String("/Names <</JavaScript ") + QString::number(w.javaScriptObject) +
                    QLatin1String(" 0 R");
    if (w.embeddedFilesObject != 0)
        names += QLatin1String(" /EmbeddedFiles ") + QString::number(w.embeddedFilesObject) +
                 QLatin1String(" 0 R");
    PdfOut(w, names + QLatin1String(">>"));
}

void PdfJavaScriptObjects(PdfDocument& w) {
    if (w.javaScript.isEmpty())
        return;
    PdfNewObject(w);
    w.javaScriptObject = w.objectCount;
    PdfOut(w, QStringLiteral("<<"));
    // The script is the very next object: a name tree numbered 20 points to 21, so no other object
    // may be written between the two.
    PdfOut(w, QLatin1String("/Names [(EmbeddedJS) ") + QString::number(w.objectCount + 1) +
           QLatin1String(" 0 R ]"));
    PdfOut(w, QStringLiteral(">>"));
    PdfOut(w, QStringLiteral("endobj"));
    PdfNewObject(w);
    PdfOut(w, QStringLiteral("<<"));
    PdfOut(w, QStringLiteral("/S /JavaScript"));
    PdfOut(w, QLatin1String("/JS ") + PdfTextString(w.javaScript));
    PdfOut(w, QStringLiteral(">>"));
    PdfOut(w, QStringLiteral("endobj"));
}

void PdfEndPageRestore(PdfDocument& w) {
    // "Q" brings back a saved graphics state, so it is written only while one is pending. Clearing
    // the flag keeps it to one "Q" for each request.
    if (w.restorePending != 0) {
        w.restorePending = 0;
        PdfOut(w, QStringLiteral("Q"));
    }
}

}  // namespace qm
