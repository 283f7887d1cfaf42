#include "pdf/pdf_resources.h"

#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"

namespace qm {

namespace {

constexpr int kPdfResourcesNoMemory = 18;

QString PdfResourcesNumber(qint64 value) {
    return QString::number(value);
}

// Writes a form or image object. Returns false when writing has to stop.
bool WriteXObject(PdfImage& image) {
    PdfWriter& w = pdfWriter;
    PdfNewObject();
    const int n = w.objectCount;
    image.objectNumber = n;
    PdfOut(QStringLiteral("<</Type /XObject"));
    if (image.filter == QLatin1String("WMF")) {
        PdfOut(QStringLiteral("/Subtype /Form"));
        PdfOut(QLatin1String("/BBox [") + PdfResourcesNumber(image.originX) + QLatin1Char(' ') +
               PdfResourcesNumber(image.originY) + QLatin1Char(' ') + PdfResourcesNumber(qint64(image.width) + image.originX) +
               QLatin1Char(' ') + PdfResourcesNumber(qint64(image.height) + image.originY) + QLatin1Char(']'));
        if (w.compressProcedure && w.compressProcedure(image.data))
            PdfOut(QStringLiteral("/Filter /FlateDecode"));
        PdfOut(QLatin1String("/Length ") + PdfResourcesNumber(image.data.length) + QLatin1String(">>"));
        PdfStream(image.data);
        PdfOut(QStringLiteral("endobj"));
        return true;
    }
    PdfOut(QStringLiteral("/Subtype /Image"));
    PdfOut(QLatin1String("/Width ") + PdfResourcesNumber(image.width));
    PdfOut(QLatin1String("/Height ") + PdfResourcesNumber(image.height));
    const bool indexed = image.colourSpace == QLatin1String("Indexed");
    if (indexed) {
        PdfOut(QLatin1String("/ColorSpace [/Indexed /DeviceRGB ") + PdfResourcesNumber(image.palette.length / 3 - 1) +
               QLatin1Char(' ') + PdfResourcesNumber(n + 1) + QLatin1String(" 0 R]"));
    } else {
        PdfOut(QLatin1String("/ColorSpace /") + image.colourSpace);
        if (image.colourSpace == QLatin1String("DeviceCMYK"))
            PdfOut(QStringLiteral("/Decode [1 0 1 0 1 0 1 0]"));
    }
    PdfOut(QLatin1String("/BitsPerComponent ") + PdfResourcesNumber(image.bitsPerComponent));
    PdfOut(QLatin1String("/Filter /") + image.filter);
    if (!image.decodeParms.isEmpty())
        PdfOut(image.decodeParms);
    PdfOut(QLatin1String("/Length ") + PdfResourcesNumber(image.data.length) + QLatin1String(">>"));
    PdfStream(image.data);
    if (w.status == kPdfResourcesNoMemory)
        return false;
    PdfOut(QStringLiteral("endobj"));
    if (indexed) {
        PdfNewObject();
        PdfOut(QLatin1String("<</Length ") + PdfResourcesNumber(image.palette.length) + QLatin1String(">>"));
        PdfStream(image.palette);
        PdfOut(QStringLiteral("endobj"));
    }
    return true;
}

}  // namespace

void PdfPutXObjects() {
    PdfWriter& w = pdfWriter;
    bool stopped = false;
    for (PdfImage& image : pdfImageList) {
        // Only a lack of memory stops the images: an image that failed to load
        // left no record, so every record here is whole whatever the status
        // says. Pages that draw the images left out would refer to nothing,
        // so such a document must not be saved.
        if (stopped || w.status == kPdfResourcesNoMemory) {
            w.objectsMissing = 1;
        } else if (!WriteXObject(image)) {
            stopped = true;
            w.objectsMissing = 1;
        }
        image.palette.reset();
        image.data.reset();
    }
}

void PdfPutResources() {
    PdfWriter& w = pdfWriter;
    if (w.putFontsProcedure)
        w.putFontsProcedure();
    PdfPutXObjects();

    if (pdfObjectOffsets.size() < 2)
        pdfObjectOffsets.resize(2, 0);  // objects 1 and 2 are always reserved
    pdfObjectOffsets[1] = w.buffer.length;
    PdfOut(QStringLiteral("2 0 obj"));
    PdfOut(QStringLiteral("<<"));
    PdfOut(QStringLiteral("/ProcSet [/PDF /Text /ImageB /ImageC /ImageI]"));
    PdfOut(QStringLiteral("/Font <<"));
    for (const PdfFont& font : pdfFontList) {
        if (font.objectNumber <= 0) {
            w.objectsMissing = 1;  // a page selects a font that has no object
            continue;
        }
        PdfOut(QLatin1String("/F") + PdfResourcesNumber(font.index) + QLatin1Char(' ') +
                   PdfResourcesNumber(font.objectNumber) + QLatin1String(" 0 R"));
    }
    PdfOut(QStringLiteral(">>"));
    if (!pdfImageList.empty()) {
        PdfOut(QStringLiteral("/XObject <<"));
        for (const PdfImage& image : pdfImageList) {
            if (image.objectNumber <= 0)
                continue;  // never written: naming object 0 would be invalid
            const QLatin1String prefix(image.filter == QLatin1String("WMF") ? "/FO" : "/I");
            PdfOut(prefix + PdfResourcesNumber(image.index) + QLatin1Char(' ') + PdfResourcesNumber(image.objectNumber) +
                   QLatin1String(" 0 R"));
        }
        PdfOut(QStringLiteral(">>"));
    }
    PdfOut(QStringLiteral(">>"));
    PdfOut(QStringLiteral("endobj"));

    for (size_t i = 0; i < pdfObjectHooks.size(); ++i)
        pdfObjectHooks[i]();
}

}  // namespace qm

