/*
 * Checks how images, palettes and form pictures become PDF objects and how the resource
 * dictionary, object 2, refers to them. The tests put PdfImage entries straight into doc.images
 * and close the document, which numbers the objects and hands the stream data over. The last test
 * also saves to disk under a memory limit and compares the file with the bytes assembled in
 * memory.
 */
#include "pdf_test_support.h"

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_resources.h"
#include "pdf/pdf_save.h"

#include <QFile>
#include <QTemporaryDir>

namespace qm {
namespace {

using test::DocumentBytes;
using test::ObjectText;
using test::PdfWriterTest;

// The data is a run of the letter d, so that streams and their lengths are easy to recognise.
// Callers overwrite size and origin where a form needs them.
PdfImage Image(PdfDocument& doc, int index, const char* filter, const char* colourSpace, qint64 dataBytes) {
    PdfImage image;
    image.index = index;
    image.name = QStringLiteral("image%1").arg(index);
    image.filter = QLatin1String(filter);
    image.colourSpace = QLatin1String(colourSpace);
    image.bitsPerComponent = 8;
    image.width = 4;
    image.height = 2;
    PdfBufferAppend(doc, image.data, QString(int(dataBytes), QLatin1Char('d')));
    return image;
}

class PdfResourcesTest : public PdfWriterTest {};

TEST_F(PdfResourcesTest, ResourceDictionaryWithoutFontsOrImages) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfClose(doc);
    // The font dictionary is written even when empty, whereas /XObject appears only once there are
    // images.
    EXPECT_EQ(ObjectText(DocumentBytes(doc), 2),
              QByteArray("2 0 obj\n<<\n/ProcSet [/PDF /Text /ImageB /ImageC /ImageI]\n/Font <<\n>>\n>>\nendobj\n"));
}

TEST_F(PdfResourcesTest, ImageAndFormObjects) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    doc.images.push_back(Image(doc, 1, "DCTDecode", "DeviceRGB", 10));
    PdfImage indexed = Image(doc, 2, "FlateDecode", "Indexed", 5);
    // 48 bytes are 16 colours of 3 bytes each, so the highest index in the colour space entry must
    // be 48 / 3 - 1 = 15.
    PdfBufferAppend(doc, indexed.palette, QString(48, QLatin1Char('p')));
    indexed.decodeParms = QStringLiteral("/DecodeParms <</Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 4>>");
    doc.images.push_back(std::move(indexed));
    doc.images.push_back(Image(doc, 3, "DCTDecode", "DeviceCMYK", 3));
    // The filter name WMF selects a form object instead of an image, and no /Filter line is
    // written for it.
    PdfImage form = Image(doc, 4, "WMF", "", 6);
    form.originX = -10;
    form.originY = 5;
    form.width = 100;
    form.height = 50;
    doc.images.push_back(std::move(form));
    // No page was added, yet closing supplies one, which takes objects 3 and 4.
    PdfClose(doc);
    const QByteArray pdf = DocumentBytes(doc);

    // Page 3 and 4; images from 5, the palette right after its image.
    EXPECT_EQ(ObjectText(pdf, 5), QByteArray("5 0 obj\n<</Type /XObject\n/Subtype /Image\n/Width 4\n/Height 2\n"
                                             "/ColorSpace /DeviceRGB\n/BitsPerComponent 8\n/Filter /DCTDecode\n"
                                             "/Length 10>>\nstream\ndddddddddd\nendstream\nendobj\n"));
    EXPECT_EQ(ObjectText(pdf, 6),
              QByteArray("6 0 obj\n<</Type /XObject\n/Subtype /Image\n/Width 4\n/Height 2\n"
                         "/ColorSpace [/Indexed /DeviceRGB 15 7 0 R]\n/BitsPerComponent 8\n/Filter /FlateDecode\n"
                         "/DecodeParms <</Predictor 15 /Colors 1 /BitsPerComponent 8 /Columns 4>>\n"
                         "/Length 5>>\nstream\nddddd\nendstream\nendobj\n"));
    EXPECT_EQ(ObjectText(pdf, 7), "7 0 obj\n<</Length 48>>\nstream\n" + QByteArray(48, 'p') + "\nendstream\nendobj\n");
    // The palette took number 7, so the third image is object 8. Its CMYK colour space brings an
    // inverted /Decode array, which the RGB image does not get.
    EXPECT_TRUE(ObjectText(pdf, 8).contains("/ColorSpace /DeviceCMYK\n/Decode [1 0 1 0 1 0 1 0]\n"));
    EXPECT_FALSE(ObjectText(pdf, 5).contains("/Decode "));
    // The box runs from the origin to origin plus size: -10 + 100 = 90 and 5 + 50 = 55.
    EXPECT_EQ(ObjectText(pdf, 9), QByteArray("9 0 obj\n<</Type /XObject\n/Subtype /Form\n/BBox [-10 5 90 55]\n"
                                             "/Length 6>>\nstream\ndddddd\nendstream\nendobj\n"));
    EXPECT_EQ(ObjectText(pdf, 2),
              QByteArray("2 0 obj\n<<\n/ProcSet [/PDF /Text /ImageB /ImageC /ImageI]\n/Font <<\n>>\n/XObject <<\n"
                         "/I1 5 0 R\n/I2 6 0 R\n/I3 8 0 R\n/FO4 9 0 R\n>>\n>>\nendobj\n"));
    // Closing has taken the data away from the images, although the document bytes read above
    // still contain it.
    for (const PdfImage& image : doc.images)
        EXPECT_EQ(image.data.data, nullptr);
}

// An image stream is not copied into the document buffer but written from
// its own when the document is saved: a buffer that cannot grow past 64 KiB
// still takes an image of 70,000 bytes, and the offsets count its bytes.
TEST_F(PdfResourcesTest, ImageStreamsAreWrittenFromTheirOwnBuffers) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("x.pdf"));
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    doc.images.push_back(Image(doc, 1, "DCTDecode", "DeviceRGB", 70000));
    doc.images.push_back(Image(doc, 2, "DCTDecode", "DeviceRGB", 10));
    // The limit is set after the images are built, because 70,000 bytes of data need a block of 35
    // x 2048 = 71680 themselves. It stays in force for closing and saving.
    pdfMemoryLimit.largestBlock = 65536;
    PdfClose(doc);
    EXPECT_EQ(doc.objectsMissing, 0);
    EXPECT_LE(doc.buffer.capacity, 65536);
    const QByteArray pdf = DocumentBytes(doc);
    EXPECT_EQ(test::CheckCrossReference(pdf), QString());
    EXPECT_TRUE(pdf.contains("/Length 70000>>\nstream\n" + QByteArray(70000, 'd') + "\nendstream\nendobj\n"));
    // The small second image shows that the objects after the large stream are written as well.
    EXPECT_TRUE(pdf.contains("/I2 "));
    // The bytes for the comparison were collected before this call, since the document buffer is
    // kept only until saving.
    PdfSave(doc, path);
    EXPECT_EQ(doc.status, 0);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), pdf);
}

}  // namespace
}  // namespace qm
