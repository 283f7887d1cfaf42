/*
 * Turns the annotation records of a PDF document into PDF syntax: links, launch actions, text
 * notes, popup notes and file attachments. PdfAddAnnotation collects the records, PdfPutPopupNotes
 * writes the kind-4 ones as objects of their own, and PdfAnnotationEntries builds the text for one
 * page's list. The order matters: PdfPutPopupNotes stores the object numbers that
 * PdfAnnotationEntries later refers to, and attachments need the object numbers of the embedded
 * files. The other kinds are written inline as dictionaries.
 */
#include "pdf/pdf_annotations.h"

#include "pdf/pdf_output.h"

namespace qm {

namespace {

QString PdfAnnotationsN2(double value) {
    return PdfNumber(2, float(value));
}

// Flags go out as an unsigned 32-bit number, so -1 is written as 4294967295 and not with a minus
// sign.
QString U32(int value) {
    return QString::number(quint32(value));
}

// An indirect reference; the generation number is fixed at 0.
QString PdfAnnotationsRef(int object) {
    return QString::number(object) + QLatin1String(" 0 R");
}

// "<</Type /Annot /Subtype /Link /Rect [...] /Border [0 0 0] "
QString LinkStart(const PdfAnnotation& a) {
    // The record's y is the upper edge and h reaches down from it: x 10, y 700, w 50, h 20 give
    // "10 700 60 680". The dictionary is left open, and the caller appends the action or target
    // and the closing ">>".
    return QLatin1String("<</Type /Annot /Subtype /Link /Rect [") + PdfAnnotationsN2(a.x) + QLatin1Char(' ') +
           PdfAnnotationsN2(a.y) + QLatin1Char(' ') + PdfAnnotationsN2(double(a.x) + a.w) + QLatin1Char(' ') +
           PdfAnnotationsN2(double(a.y) - a.h) + QLatin1String("] /Border [0 0 0] ");
}

// A link into the document names its target page's own object and measures
// the target ordinate on that page; a target outside the document is left out.
QString InternalLink(PdfDocument& doc, const PdfAnnotation& a, int firstPageObject) {
    if (a.destPage < 1 || size_t(a.destPage) > doc.pages.size())
        return QString();
    // destPage counts from 1, the vector from 0.
    const PdfPage& target = doc.pages[size_t(a.destPage - 1)];
    // destY is measured down from the top of the page in user units, while PDF measures up from
    // the bottom in points. With a height of 842, destY 100 and scale 2 the target is 842 - 200 =
    // 642.
    const double top = double(target.heightPt) - double(a.destY) * double(doc.scale);
    // Page objects lie two numbers apart: with page 1 at object 5, page 3 is 5 + 2 * 2 = 9. The
    // closing null keeps the reader's current zoom.
    return LinkStart(a) + QLatin1String("/Dest [") + PdfAnnotationsRef(firstPageObject + 2 * (a.destPage - 1)) +
           QLatin1String(" /XYZ 0 ") + PdfAnnotationsN2(top) + QLatin1String(" null]>>\n");
}

QString LaunchLink(const PdfAnnotation& a) {
    QString entry = LinkStart(a) + QLatin1String("/A <</Type /Action /S /Launch /Win <</F ") +
                    PdfTextString(a.name);
    if (!a.contents.isEmpty())
        entry += QLatin1String("/D ") + PdfTextString(a.contents);
    if (!a.title.isEmpty())
        entry += QLatin1String("/O ") + PdfTextString(a.title);
    if (!a.date.isEmpty())
        entry += QLatin1String("/P ") + PdfTextString(a.date);
    // Closes three dictionaries: /Win, /A and the annotation itself.
    return entry + QLatin1String(">>>>>>\n");
}

QString TextNote(const PdfAnnotation& a) {
    return QLatin1String("<</Type /Annot /Subtype /Text /Name /") + PdfNameText(a.name) +
           QLatin1String(" /Rect [") + PdfAnnotationsN2(a.x) + QLatin1Char(' ') + PdfAnnotationsN2(double(a.y) - a.h) +
           QLatin1Char(' ') + PdfAnnotationsN2(double(a.x) + a.w) + QLatin1Char(' ') + PdfAnnotationsN2(a.y) +
           QLatin1String("] /Border [0 0 0] /Contents ") + PdfTextString(a.contents) +
           QLatin1String(" /F ") + U32(a.flags) + QLatin1String(" /T ") + PdfTextString(a.title) +
           QLatin1String(" /M ") + PdfTextString(a.date) + QLatin1String(" >>\n");
}

QString FileAttachment(PdfDocument& doc, PdfAnnotation& a) {
    if (a.fileIndex < 1 || size_t(a.fileIndex) > doc.embeddedFiles.size())
        return QString();
    // Copies the object number the embedded file already has, so the files must have been numbered
    // before this runs. Storing it in the record is why the annotation is not const here.
    a.fileObject = int(doc.embeddedFiles[size_t(a.fileIndex - 1)].objectNumber);
    const double scale = doc.scale;
    QString rect;
    // A boxX of -1 means that no position was given, and the box then starts at the right edge of
    // the annotation's own rectangle, x + w. Otherwise boxX is scaled by doc.scale, while y and
    // the box sizes are used as they are.
    if (a.boxX != -1) {
        const double left = double(a.boxX) * scale;
        rect = PdfAnnotationsN2(left) + QLatin1Char(' ') + PdfAnnotationsN2(a.y) + QLatin1Char(' ') + PdfAnnotationsN2(left + a.boxWidth) +
               QLatin1Char(' ') + PdfAnnotationsN2(double(a.y) - a.boxHeight);
    } else {
        const double left = double(a.x) + a.w;
        rect = PdfAnnotationsN2(left) + QLatin1Char(' ') + PdfAnnotationsN2(a.y) + QLatin1Char(' ') + PdfAnnotationsN2(left + a.boxWidth) +
               QLatin1Char(' ') + PdfAnnotationsN2(double(a.y) - a.boxHeight);
    }
    return QLatin1String("<</Type /Annot /Subj ") + PdfTextString(a.name) +
           QLatin1String(" /Subtype /FileAttachment /FS ") + PdfAnnotationsRef(a.fileObject) +
           QLatin1String(" /Contents ") + PdfTextString(a.contents) + QLatin1String(" /Name /") +
           PdfNameText(a.name) + QLatin1String(" /T ") + PdfTextString(a.title) +
           QLatin1String(" /M ") + PdfTextString(a.date) + QLatin1String(" /Rect [") + rect +
           QLatin1String("] >>\n");
}

}  // namespace

// The record is copied, so later changes to the caller's own do not reach the document. The number
// stays valid as long as records are only added at the end.
int PdfAddAnnotation(PdfDocument& doc, const PdfAnnotation& annotation) {
    doc.annotations.push_back(annotation);
    return int(doc.annotations.size());
}

void PdfPutPopupNotes(PdfDocument& w) {
    for (PdfAnnotation& a : w.annotations) {
        if (a.type != 4)
            continue;
        PdfNewObject(w);
        // The popup takes number p and names p + 1 as its parent before that object exists. No
        // other object may therefore be started between the two PdfNewObject calls.
        const int p = w.objectCount;
        a.objectNumber = p;
        PdfOut(w, QLatin1String("<</Type /Annot /Subtype /Popup /Rect [") + PdfAnnotationsN2(a.x) + QLatin1Char(' ') +
               PdfAnnotationsN2(a.y) + QLatin1Char(' ') + PdfAnnotationsN2(double(a.x) + a.boxWidth) + QLatin1Char(' ') +
               PdfAnnotationsN2(double(a.y) - a.boxHeight) + QLatin1String("] /F ") + U32(a.flags) +
               QLatin1String(" /Parent ") + PdfAnnotationsRef(p + 1) + QLatin1String(">>\nendobj"));
        PdfNewObject(w);
        PdfOut(w, QLatin1String("<</Type /Annot /Subtype /Text /Rect [") + PdfAnnotationsN2(a.x) + QLatin1Char(' ') +
               PdfAnnotationsN2(double(a.y) - a.h) + QLatin1Char(' ') + PdfAnnotationsN2(double(a.x) + a.w) + QLatin1Char(' ') +
               PdfAnnotationsN2(a.y) + QLatin1String("] /Name /") + PdfNameText(a.name) + QLatin1String(" /F ") +
               U32(a.flags) + QLatin1String(" /Popup ") + PdfAnnotationsRef(p) + QLatin1String(" /T ") +
               PdfTextString(a.title) + QLatin1String(" /M ") + PdfTextString(a.date) +
               QLatin1String(" /Contents ") + PdfTextString(a.contents) +
               QLatin1String(">>\nendobj"));
    }
}

QString PdfAnnotationEntries(PdfDocument& doc, int page, int firstPageObject) {
    QString entries;
    for (PdfAnnotation& a : doc.annotations) {
        if (a.page != page)
            continue;
        switch (a.type) {
        case 1:
            // A blank name marks a link into the document; otherwise the name is written as the
            // URI. An internal link with a target page out of range adds nothing.
            if (a.name.trimmed().isEmpty())
                entries += InternalLink(doc, a, firstPageObject);
            else
                entries += LinkStart(a) + QLatin1String("/A <</S /URI /URI ") + PdfTextString(a.name) +
                           QLatin1String(">>>>\n");
            break;
        case 2: entries += LaunchLink(a); break;
        case 3: entries += TextNote(a); break;
        case 4:
            // Names the popup and then its note by the numbers PdfPutPopupNotes stored, so that
            // function must have run first.
            entries += PdfAnnotationsRef(a.objectNumber) + QLatin1Char(' ') + PdfAnnotationsRef(a.objectNumber + 1) +
                       QLatin1Char('\n');
            break;
        case 5: entries += FileAttachment(doc, a); break;
        default: break;
        }
    }
    return entries;
}

}  // namespace qm
