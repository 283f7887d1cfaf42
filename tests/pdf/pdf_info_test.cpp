/*
 * Writes small documents and compares the resulting bytes: the information dictionary, the
 * catalog, embedded files and the trailer. Each test that writes one creates the document, sets
 * fields or adds content, closes it and only then fetches the bytes, since these entries are
 * expected in the closed file. Expected texts contain literal object numbers, so adding a page or
 * a file to a test shifts the numbers that follow. Several tests call PdfCreateDocument repeatedly
 * on the fixture's one document, and each such call has to start afresh.
 */
#include "pdf_test_support.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_info.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_save.h"

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace qm {
namespace {

using test::DocumentBytes;
using test::PdfWriterTest;

class PdfInfoTest : public PdfWriterTest {
protected:
    // Cuts out the text from firstKey to the end of its object, or gives an empty array when the
    // key is absent. The end is a ">>" directly followed by a line feed and endobj, so a nested
    // dictionary such as the one under /Names does not end it early. An empty result also passes a
    // check that something is missing, so pair such checks with a positive one.
    static QByteArray Dictionary(const QByteArray& pdf, const char* firstKey) {
        const qsizetype at = pdf.indexOf(firstKey);
        return at < 0 ? QByteArray() : pdf.mid(at, pdf.indexOf(">>\nendobj", at) - at);
    }
};

// UTF-16BE with byte order mark, as the information entries are written.
QByteArray Utf16Entry(const char* key, const QByteArray& escapedBody) {
    // The key must bring its opening parenthesis with it, and the body must already be escaped;
    // only the mark and the closing parenthesis are added here.
    return QByteArray(key) + "\xFE\xFF" + escapedBody + ")\n";
}

TEST_F(PdfInfoTest, InformationEntries) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    doc.title = QStringLiteral("   ");
    doc.subject = QStringLiteral(" (S)");
    doc.author = QStringLiteral("A");
    doc.creator = QString(QChar(0x20AC));
    PdfClose(doc);
    const QByteArray info = Dictionary(DocumentBytes(doc), "/Producer (");
    // The length is given because the text contains zero bytes, at which a plain C string would
    // end: 11 bytes of key, 2 of byte order mark and 9 characters of 2 bytes make 31.
    EXPECT_TRUE(info.startsWith(QByteArray("/Producer (\xFE\xFF\0Q\0u\0i\0l\0l\0m\0a\0r\0k", 31)));
    EXPECT_FALSE(info.contains("/Title")) << "a title of blanks only is left out";
    // The four characters take 8 bytes and the two backslashes 2 more, so 10. Each backslash
    // stands between the two bytes of its character, 00 5C 28 for the opening parenthesis, because
    // PDF string escapes work on bytes and are undone before the UTF-16 is read.
    EXPECT_TRUE(info.contains(Utf16Entry("/Subject (", QByteArray("\0 \0\\(\0S\0\\)", 10))))
        << "leading blanks kept, parentheses escaped inside the UTF-16 text";
    EXPECT_TRUE(info.contains(Utf16Entry("/Author (", QByteArray("\0A", 2))));
    EXPECT_FALSE(info.contains("/Keywords"));
    EXPECT_TRUE(info.contains(Utf16Entry("/Creator (", QByteArray("\x20\xAC", 2))));
    EXPECT_TRUE(info.contains("/CreationDate (D:"));
    EXPECT_EQ(PdfCreationDateText(QDateTime(QDate(2024, 3, 5), QTime(9, 7, 2))), QStringLiteral("D:20240305090702"));
    EXPECT_EQ(PdfCreationDateText(QDateTime(QDate(2031, 12, 31), QTime(23, 59, 58))), QStringLiteral("D:20311231235958"));
}

// Negative values select fixed modes, others are a percentage written as a factor with two
// decimals: 150 gives 1.50 and 75 gives 0.75. Mode -4 opens full screen and writes a page mode in
// place of an open action.
TEST_F(PdfInfoTest, ZoomModesGiveTheOpenAction) {
    const struct {
        int zoom;
        const char* line;
    } cases[] = {
        {-1, "/OpenAction [3 0 R /Fit]\n"},
        {-2, "/OpenAction [3 0 R /FitH null]\n"},
        {-3, "/OpenAction [3 0 R /XYZ null null 1]\n"},
        {-4, "/PageMode/FullScreen\n"},
        {150, "/OpenAction [3 0 R /XYZ null null 1.50]\n"},
        {0, "/OpenAction [3 0 R /XYZ null null 0.00]\n"},
        {75, "/OpenAction [3 0 R /XYZ null null 0.75]\n"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
        PdfSetDisplayMode(doc, c.zoom, QStringLiteral("/TwoColumnLeft"));
        PdfClose(doc);
        const QByteArray catalog = Dictionary(DocumentBytes(doc), "/Type /Catalog");
        // The whole dictionary is compared, so an additional entry or a changed order fails as
        // well.
        EXPECT_EQ(catalog, "/Type /Catalog\n/Pages 1 0 R\n" + QByteArray(c.line) + "/PageLayout /TwoColumnLeft\n")
            << c.zoom;
    }
}

TEST_F(PdfInfoTest, OnePageMode) {
    // Full screen by zoom, by viewer preference and outlines: one /PageMode only.
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfSetDisplayMode(doc, -4, QString());
    doc.viewerPreferences = QStringLiteral("FullScreen");
    PdfAddPage(doc, QString(), QString());
    PdfAddOutline(doc, QStringLiteral("A"), 0, 0);
    PdfClose(doc);
    const QByteArray catalog = Dictionary(DocumentBytes(doc), "/Type /Catalog");
    EXPECT_EQ(catalog.count("/PageMode"), 1) << catalog.constData();
    // The outlines must still be linked: the single page mode may not come from dropping them.
    EXPECT_TRUE(catalog.contains("/Outlines "));
}

TEST_F(PdfInfoTest, NamesEntryForEmbeddedFilesAndScript) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfClose(doc);
    EXPECT_FALSE(DocumentBytes(doc).contains("/Names")) << "without embedded files no /Names";

    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    // Added in reverse order, so that only sorting can put a.txt first. The references show it:
    // a.txt points to object 5, the file added second.
    PdfAddEmbeddedFile(doc, QStringLiteral("b.txt"), QString(), QByteArray("b"), QString(), QString());
    PdfAddEmbeddedFile(doc, QStringLiteral("a.txt"), QString(), QByteArray("a"), QString(), QString());
    PdfClose(doc);
    QByteArray pdf = DocumentBytes(doc);
    // Files 3-4 and 5-6, tree 7, leaf 8 with the names in byte order, dictionary 9.
    EXPECT_EQ(test::ObjectText(pdf, 8),
              QByteArray("8 0 obj\n<<\n/Names [\n(a.txt) 5 0 R\n(b.txt) 3 0 R\n]\n/Limits [\n(a.txt)\n(b.txt)\n]\n"
                         ">>\nendobj\n"));
    EXPECT_TRUE(Dictionary(pdf, "/Type /Catalog").contains("/Pages 1 0 R\n/Names 9 0 R\n"));

    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfAddEmbeddedFile(doc, QStringLiteral("a.txt"), QString(), QByteArray("a"), QString(), QString());
    doc.javaScript = QStringLiteral("x");
    PdfClose(doc);
    const QByteArray catalog = Dictionary(DocumentBytes(doc), "/Type /Catalog");
    EXPECT_EQ(catalog.count("/Names"), 1) << catalog.constData();
    // Both name trees share one inline dictionary, since a key may appear only once in a catalog.
    // The one file takes objects 3 and 4, so its tree is object 5.
    EXPECT_TRUE(catalog.contains("/Names <</JavaScript 10 0 R /EmbeddedFiles 5 0 R>>")) << catalog.constData();
}

TEST_F(PdfInfoTest, EmbeddedFileStreams) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfAddEmbeddedFile(doc, QStringLiteral("n (1).bin"), QStringLiteral("d)"), QByteArray(1000, '\x01'),
                       QStringLiteral("D:2024"), QStringLiteral("D:2025"));
    PdfAddEmbeddedFile(doc, QStringLiteral("empty"), QString(), QByteArray(), QString(), QString());
    PdfClose(doc);
    const QByteArray pdf = DocumentBytes(doc);
    EXPECT_EQ(test::ObjectText(pdf, 3),
              QByteArray("3 0 obj\n<</F(n \\(1\\).bin)/EF<</F 4 0 R>>/Desc (d\\))/Type/Filespec>>\nendobj\n"));
    // /Size counts the bytes before encoding, /Length those after. Four bytes of 01 make the
    // number 16843009, whose base-85 digits are 0, 27, 36, 18 and 4; adding 33 to each gives the
    // characters !<E3% that open the stream.
    const QByteArray file = test::ObjectText(pdf, 4);
    // 1000 bytes: 250 groups of 5 digits, 17 full lines of 73 and a line feed each, 9 more, the marker.
    EXPECT_TRUE(file.startsWith("4 0 obj\n<</Type/EmbeddedFile/Params<<\n/Size 1000\n/CreationDate (D:2024)\n"
                                "/ModDate (D:2025)\n>>\n/Length 1269\n/Filter/ASCII85Decode\n>>\nstream\n!<E3%"))
        << file.left(200).constData();
    EXPECT_TRUE(file.endsWith("~>\nendstream\nendobj\n"));
    EXPECT_TRUE(test::ObjectText(pdf, 6).contains("/Size 0\n/CreationDate ()\n/ModDate ()\n>>\n/Length 0\n>>\nstream\n\nendstream"))
        << "nothing to encode: no filter that a reader would fail on";
}

TEST_F(PdfInfoTest, TrailerNamesTheLastTwoObjects) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfAddPage(doc, QString(), QString());
    PdfAddPage(doc, QString(), QString());
    PdfClose(doc);
    const QByteArray pdf = DocumentBytes(doc);
    // /Size is one more than the highest object number, because the cross-reference table also has
    // an entry for object 0: objects 1 to 8 give 9.
    EXPECT_TRUE(pdf.contains("trailer\n<<\n/Size 9\n/Root 8 0 R\n/Info 7 0 R\n>>\nstartxref\n"));
    EXPECT_TRUE(test::ObjectText(pdf, 8).contains("/Type /Catalog"));
    EXPECT_TRUE(test::ObjectText(pdf, 7).contains("/Producer ("));
    EXPECT_EQ(test::CheckCrossReference(pdf), QString());
}

}  // namespace
}  // namespace qm
