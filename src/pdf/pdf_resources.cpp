/*
 * Writes the objects that pages share: fonts, images, forms, and the dictionary in object 2 that
 * maps their resource names to object numbers. Fonts and images go first, because the dictionary
 * prints the objectNumber fields that writing them fills in. A record left without an object
 * number is kept out of the dictionary and raises objectsMissing, which PdfSave checks before it
 * writes a file. The object hooks run last, once object 2 is complete.
 */
#include "pdf/pdf_resources.h"

#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"

namespace qm {

namespace {

// PdfSave tests status for this same value before it writes a file, so the two must stay equal.
constexpr int kPdfResourcesNoMemory = 18;

QString PdfResourcesNumber(qint64 value) {
    return QString::number(value);
}

// Writes a form or image object. Returns false when writing has to stop.
bool WriteXObject(PdfDocument& w, PdfImage& image) {
    PdfNewObject(w);
    const int n = w.objectCount;
    image.objectNumber = n;
    PdfOut(w, QStringLiteral("<</Type /XObject"));
    if (image.filter == QLatin1String("WMF")) {
        PdfOut(w, QStringLiteral("/Subtype /Form"));
        // The box is given as two corners, so the size is added to the origin: originX 100 and
        // width 400 put the right edge at 500. The sum is made in 64 bits so that it cannot
        // overflow an int.
        PdfOut(w, QLatin1String("/BBox [") + PdfResourcesNumber(image.originX) + QLatin1Char(' ') +
               PdfResourcesNumber(image.originY) + QLatin1Char(' ') + PdfResourcesNumber(qint64(image.width) + image.originX) +
               QLatin1Char(' ') + PdfResourcesNumber(qint64(image.height) + image.originY) + QLatin1Char(']'));
        // Compression comes before /Length because it changes the data, and so its length, in
        // place. When it returns 0 the bytes are unchanged and no filter may be named.
        if (w.compressProcedure && w.compressProcedure(image.data))
            PdfOut(w, QStringLiteral("/Filter /FlateDecode"));
        PdfOut(w, QLatin1String("/Length ") + PdfResourcesNumber(image.data.length) + QLatin1String(">>"));
        PdfStream(w, image.data);
        PdfOut(w, QStringLiteral("endobj"));
        return true;
    }
    PdfOut(w, QStringLiteral("/Subtype /Image"));
    PdfOut(w, QLatin1String("/Width ") + PdfResourcesNumber(image.width));
    PdfOut(w, QLatin1String("/Height ") + PdfResourcesNumber(image.height));
    const bool indexed = image.colourSpace == QLatin1String("Indexed");
    if (indexed) {
        // The palette holds three bytes per colour and the dictionary wants the highest index: 768
        // bytes give 768 / 3 - 1 = 255. The palette itself goes into object n + 1, so no other
        // object may be begun before it.
        PdfOut(w, QLatin1String("/ColorSpace [/Indexed /DeviceRGB ") + PdfResourcesNumber(image.palette.length / 3 - 1) +
               QLatin1Char(' ') + PdfResourcesNumber(n + 1) + QLatin1String(" 0 R]"));
    } else {
        PdfOut(w, QLatin1String("/ColorSpace /") + image.colourSpace);
        // The reversed ranges invert all four components, so a stored 0 is read as full ink.
        if (image.colourSpace == QLatin1String("DeviceCMYK"))
            PdfOut(w, QStringLiteral("/Decode [1 0 1 0 1 0 1 0]"));
    }
    PdfOut(w, QLatin1String("/BitsPerComponent ") + PdfResourcesNumber(image.bitsPerComponent));
    PdfOut(w, QLatin1String("/Filter /") + image.filter);
    if (!image.decodeParms.isEmpty())
        PdfOut(w, image.decodeParms);
    PdfOut(w, QLatin1String("/Length ") + PdfResourcesNumber(image.data.length) + QLatin1String(">>"));
    PdfStreamInPlace(w, image.data);
    // A stream that found no memory shows only in status. Writing stops before endobj, and the
    // caller records the object as missing.
    if (w.status == kPdfResourcesNoMemory)
        return false;
    PdfOut(w, QStringLiteral("endobj"));
    if (indexed) {
        PdfNewObject(w);
        PdfOut(w, QLatin1String("<</Length ") + PdfResourcesNumber(image.palette.length) + QLatin1String(">>"));
        PdfStream(w, image.palette);
        PdfOut(w, QStringLiteral("endobj"));
    }
    return true;
}

}  // namespace

void PdfPutXObjects(PdfDocument& w) {
    bool stopped = false;
    for (PdfImage& image : w.images) {
        // Only a lack of memory stops the images: an image that failed to load
        // left no record, so every record here is whole whatever the status
        // says. Pages that draw the images left out would refer to nothing,
        // so such a document must not be saved.
        if (stopped || w.status == kPdfResourcesNoMemory) {
            w.objectsMissing = 1;
        } else if (!WriteXObject(w, image)) {
            stopped = true;
            w.objectsMissing = 1;
        }
        // Both buffers are released whether or not the record was written. The record itself
        // stays, since the resource dictionary still needs its objectNumber, index and filter.
        image.palette.reset();
        image.data.reset();
    }
}

void PdfPutResources(PdfDocument& w) {
    if (w.putFontsProcedure)
        w.putFontsProcedure(w);
    PdfPutXObjects(w);

    if (w.objectOffsets.size() < 2)
        w.objectOffsets.resize(2, 0);  // objects 1 and 2 are always reserved
    // Object 2 has a reserved number, so its offset is recorded by hand, in element 1, and must be
    // taken before the object's first line goes out.
    w.objectOffsets[1] = PdfDocumentLength(w);
    PdfOut(w, QStringLiteral("2 0 obj"));
    PdfOut(w, QStringLiteral("<<"));
    PdfOut(w, QStringLiteral("/ProcSet [/PDF /Text /ImageB /ImageC /ImageI]"));
    PdfOut(w, QStringLiteral("/Font <<"));
    for (const PdfFont& font : w.fonts) {
        if (font.objectNumber <= 0) {
            w.objectsMissing = 1;  // a page selects a font that has no object
            continue;
        }
        PdfOut(w, QLatin1String("/F") + PdfResourcesNumber(font.index) + QLatin1Char(' ') +
                   PdfResourcesNumber(font.objectNumber) + QLatin1String(" 0 R"));
    }
    PdfOut(w, QStringLiteral(">>"));
    if (!w.images.empty()) {
        PdfOut(w, QStringLiteral("/XObject <<"));
        for (const PdfImage& image : w.images) {
            if (image.objectNumber <= 0)
                continue;  // never written: naming object 0 would be invalid
            // Forms and images share one numbering but not one prefix: a JPEG as record 1 and a
            // metafile as record 2 are named /I1 and /FO2.
            const QLatin1String prefix(image.filter == QLatin1String("WMF") ? "/FO" : "/I");
            PdfOut(w, prefix + PdfResourcesNumber(image.index) + QLatin1Char(' ') + PdfResourcesNumber(image.objectNumber) +
                   QLatin1String(" 0 R"));
        }
        PdfOut(w, QStringLiteral(">>"));
    }
    PdfOut(w, QStringLiteral(">>"));
    PdfOut(w, QStringLiteral("endobj"));

    // Going by index and reading the size each round keeps the loop valid if a hook appends to the
    // list.
    for (size_t i = 0; i < w.objectHooks.size(); ++i)
        w.objectHooks[i](w);
}

}  // namespace qm

