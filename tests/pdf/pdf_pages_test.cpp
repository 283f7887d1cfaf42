/*
 * Builds small documents and compares the finished PDF objects byte for byte: pages, content
 * streams, the page tree and the annotations. A test creates the document, adds annotations, files
 * and pages, then closes it, and object numbers are handed out on closing. Objects 1 and 2 are the
 * page tree and the resources; from 3 on, popup notes or embedded files come first, then a page
 * object and a content object for each page. Most expected numbers follow from that order, so a
 * change to it moves the references in many tests. The alias tests work on a bare buffer or on
 * page content and check that lengths are taken after the replacement.
 */
#include "pdf_test_support.h"

#include "pdf/pdf_annotations.h"
#include "pdf/pdf_buffer.h"
#include "pdf/pdf_document.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_pages.h"
#include "pdf/pdf_save.h"

#include <algorithm>

namespace qm {
namespace {

using test::Bytes;
using test::DocumentBytes;
using test::ObjectText;
using test::PdfWriterTest;

class PdfPagesTest : public PdfWriterTest {
protected:
    // Finishes the document and returns its bytes (the buffer stays until saved).
    QByteArray Finish() {
        PdfClose(doc);
        return DocumentBytes(doc);
    }
};

TEST_F(PdfPagesTest, PageObjectAndContentStreamLines) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    // PdfAddPage has already written 11 bytes, 4 for the line cap and 7 for the line width, and
    // PdfOut adds a line feed. So 1222 drawing bytes give 11 + 1222 + 1 = 1234.
    const QByteArray drawing(1234 - 11 - 1, 'x');  // with "2 J\n0.57 w\n" and a line feed: 1234 bytes
    PdfOut(doc, QLatin1String(drawing));
    const QByteArray pdf = Finish();
    EXPECT_EQ(ObjectText(pdf, 3),
              QByteArray("3 0 obj\n<</Type /Page\n/Parent 1 0 R\n/MediaBox [0 0 595.28 841.89]\n"
                         "/Resources 2 0 R\n/Contents 4 0 R>>\nendobj\n"));
    // The first of the two line feeds belongs to the content and is counted in the length; the
    // second is the separator before endstream and is not.
    EXPECT_EQ(ObjectText(pdf, 4), "4 0 obj\n<</Length 1234>>\nstream\n2 J\n0.57 w\n" + drawing +
                                      "\n\nendstream\nendobj\n");
}

TEST_F(PdfPagesTest, PageTreeListsPagesAsOddObjects) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    const QByteArray pdf = Finish();
    // Each page takes two numbers, itself and its content, so page n is object 3 + 2 x (n - 1)
    // when nothing precedes the pages.
    EXPECT_EQ(ObjectText(pdf, 1), QByteArray("1 0 obj\n<</Type /Pages\n/Kids [3 0 R 5 0 R 7 0 R]\n/Count 3\n>>\nendobj\n"));
    // Object 8 is the content of the third page and holds just the 11 bytes that PdfAddPage
    // writes.
    EXPECT_TRUE(ObjectText(pdf, 8).contains("<</Length 11>>"));
}

TEST_F(PdfPagesTest, NoPagesAndEmptyContent) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    // PdfPutPages is called without PdfClose, so the page tree is the last thing in the buffer,
    // although its number is 1.
    PdfPutPages(doc);
    EXPECT_TRUE(DocumentBytes(doc).endsWith("1 0 obj\n<</Type /Pages\n/Kids []\n/Count 0\n>>\nendobj\n"));

    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    // PdfBeginPage, unlike PdfAddPage, writes no opening lines, which is how the content can stay
    // empty.
    ASSERT_EQ(PdfBeginPage(doc, QString(), QString()), 1);  // a page without any line
    PdfEndPage(doc);
    PdfPutPages(doc);
    EXPECT_EQ(ObjectText(DocumentBytes(doc), 4), QByteArray("4 0 obj\n<</Length 0>>\nstream\n\nendstream\nendobj\n"));
}

// The search runs from the end: in "aaa" the match is the last two characters, giving "ab", where
// a search from the start would give "ba". An alias cut off by the end of the content must not
// match.
TEST_F(PdfPagesTest, AliasReplacement) {
    const struct {
        const char* content;
        const char* alias;
        const char* replacement;
        const char* expected;
    } cases[] = {
        {"{nb}", "{nb}", "12", "12"},                      // at the very start
        {"page 1 of {nb}, {nb}!", "{nb}", "12", "page 1 of 12, 12!"},
        {"x{nb", "{nb}", "12", "x{nb"},                    // cut off by the end
        {"{nb}{nb}", "{nb}", "", ""},                      // shrinks to nothing
        {"aaa", "aa", "b", "ab"},                          // matches found from the end
        {"no alias here", "{nb}", "7", "no alias here"},
        {"[N]", "[N]", "1000", "1000"},                    // grows
    };
    for (const auto& c : cases) {
        PdfByteBuffer content;
        PdfBufferAppend(doc, content, QLatin1String(c.content));
        ASSERT_EQ(PdfReplaceAlias(doc, content, QLatin1String(c.alias), QLatin1String(c.replacement)), 1);
        EXPECT_EQ(Bytes(content), QByteArray(c.expected)) << c.content;
    }
    // The status also covers the case that shrinks to nothing: an empty result must not count as a
    // failed allocation.
    EXPECT_EQ(doc.status, 0);
}

TEST_F(PdfPagesTest, AliasGrowthAcrossACapacityStepAndFailure) {
    PdfByteBuffer content;
    // 2044 + 4 bytes fill the first step of 2048 exactly. The replacement is 2 bytes longer than
    // the alias, so 2050 bytes are needed and the capacity goes to 4096.
    PdfBufferAppend(doc, content, QString(2044, QLatin1Char('.')) + QStringLiteral("{nb}"));
    ASSERT_EQ(content.capacity, 2048);
    ASSERT_EQ(PdfReplaceAlias(doc, content, QStringLiteral("{nb}"), QStringLiteral("123456")), 1);
    EXPECT_EQ(content.capacity, 4096);
    EXPECT_TRUE(Bytes(content).endsWith("...123456"));
    EXPECT_EQ(content.length, 2050);

    PdfByteBuffer full;
    PdfBufferAppend(doc, full, QString(2044, QLatin1Char('.')) + QStringLiteral("{nb}"));
    pdfMemoryLimit.allocationsLeft = 0;
    EXPECT_EQ(PdfReplaceAlias(doc, full, QStringLiteral("{nb}"), QStringLiteral("123456")), 0);
    EXPECT_TRUE(Bytes(full).endsWith("...{nb}")) << "content unchanged when memory cannot be had";
}

TEST_F(PdfPagesTest, PageCountAliasInATwelvePageDocument) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    // The total is known only after the last page, so the alias written on page 5 has to be
    // replaced on closing, before the stream length is written.
    PdfSetPageCountAlias(doc, QStringLiteral("{nb}"));
    for (int i = 0; i < 12; ++i) {
        ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
        if (i == 4)
            PdfOut(doc, QStringLiteral("% {nb} and {nb}"));
    }
    const QByteArray pdf = Finish();
    // Page 5 is object 11, its content object 12: 11 + 16 - 2 x (4 - 2) bytes.
    EXPECT_EQ(ObjectText(pdf, 12), QByteArray("12 0 obj\n<</Length 23>>\nstream\n2 J\n0.57 w\n% 12 and 12\n\nendstream\nendobj\n"));
}

// A compress procedure changes the buffer in place and returns 1 for success. Reversing keeps the
// length and gives a result that can be predicted by eye.
int ReverseBytes(PdfByteBuffer& buffer) {
    std::reverse(buffer.data, buffer.data + buffer.length);
    return 1;
}

TEST_F(PdfPagesTest, CompressedContentGetsAFilter) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfSetCompressProcedure(doc, ReverseBytes);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    const QByteArray pdf = Finish();
    // The filter entry depends on the procedure having succeeded, not on the bytes it made. The
    // content begins with a line feed because the last byte of the original came first.
    EXPECT_EQ(ObjectText(pdf, 4),
              QByteArray("4 0 obj\n<</Filter /FlateDecode /Length 11>>\nstream\n\nw 75.0\nJ 2\nendstream\nendobj\n"));
}

// The rectangle is in points with y as its top edge: it spans 10 to 110 across and 780 to 800
// upwards. Fields not set here keep their defaults, and tests fill in what a kind needs.
PdfAnnotation Annotation(int type, int page) {
    PdfAnnotation a;
    a.type = type;
    a.page = page;
    a.x = 10;
    a.y = 800;
    a.w = 100;
    a.h = 20;
    return a;
}

// Each note takes two objects, the popup and then the text note, in the order they were added.
// Three notes use 3 to 8, so the pages are objects 9 and 11. The note for page 9 is still written
// as objects 5 and 6, but no page lists it.
TEST_F(PdfPagesTest, PopupNotesComeBeforeThePages) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfAnnotation first = Annotation(4, 1);
    first.boxWidth = 200;
    first.boxHeight = 50;
    first.name = QStringLiteral("Comment");
    first.title = QStringLiteral("T(1)");
    PdfAddAnnotation(doc, first);
    PdfAddAnnotation(doc, Annotation(4, 9));  // a page that does not exist
    PdfAddAnnotation(doc, Annotation(4, 2));
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    const QByteArray pdf = Finish();

    // The popup hangs from the annotation's top left corner with its own box size: 10 + 200 = 210
    // and 800 - 50 = 750.
    EXPECT_EQ(ObjectText(pdf, 3),
              QByteArray("3 0 obj\n<</Type /Annot /Subtype /Popup /Rect [10.00 800.00 210.00 750.00] /F 0 "
                         "/Parent 4 0 R>>\nendobj\n"));
    EXPECT_EQ(ObjectText(pdf, 4),
              QByteArray("4 0 obj\n<</Type /Annot /Subtype /Text /Rect [10.00 780.00 110.00 800.00] /Name /Comment "
                         "/F 0 /Popup 3 0 R /T (T\\(1\\)) /M () /Contents ()>>\nendobj\n"));
    EXPECT_TRUE(ObjectText(pdf, 9).contains("/Type /Page\n")) << "six note objects, then the first page";
    EXPECT_TRUE(ObjectText(pdf, 9).contains("/Annots [\n3 0 R 4 0 R\n]\n"));
    EXPECT_TRUE(ObjectText(pdf, 11).contains("/Annots [\n7 0 R 8 0 R\n]\n"));
    // The popup and its note refer to each other singly, so the two references side by side could
    // come only from a page's list.
    EXPECT_FALSE(pdf.contains("5 0 R 6 0 R")) << "no page carries the note of page 9";
}

// Seven annotations go in and four entries come out, in the order added. A target page, an own
// page or a kind that does not exist makes an annotation disappear without an error.
TEST_F(PdfPagesTest, LinkEntries) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfAnnotation uri = Annotation(1, 1);
    uri.name = QStringLiteral("https://example.org/(x)");
    PdfAddAnnotation(doc, uri);
    PdfAnnotation internal = Annotation(1, 1);
    // A name of blanks alone counts as no address, so the link goes to destPage instead.
    internal.name = QStringLiteral("   ");
    internal.destPage = 2;
    internal.destY = 10;
    PdfAddAnnotation(doc, internal);
    PdfAnnotation outside = internal;
    outside.destPage = 7;
    PdfAddAnnotation(doc, outside);
    PdfAnnotation launch = Annotation(2, 1);
    launch.name = QStringLiteral("run.sh");
    PdfAddAnnotation(doc, launch);
    PdfAnnotation launchAll = launch;
    // The optional launch entries come from fields with other names: contents gives /D, title
    // gives /O and date gives /P. An empty field leaves its entry out, as the plain launch link
    // shows.
    launchAll.contents = QStringLiteral("/tmp");
    launchAll.title = QStringLiteral("open");
    launchAll.date = QStringLiteral("-x");
    PdfAddAnnotation(doc, launchAll);
    PdfAddAnnotation(doc, Annotation(1, 5));   // no page 5
    PdfAddAnnotation(doc, Annotation(9, 1));   // no such kind
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    // Page 2 is landscape, so its height is 595.28 points; 10 mm are 28.35 points, which leaves
    // 566.93 for the link target.
    ASSERT_EQ(PdfAddPage(doc, QStringLiteral("L"), QString()), 1);
    const QByteArray pdf = Finish();

    const QByteArray rect = "<</Type /Annot /Subtype /Link /Rect [10.00 800.00 110.00 780.00] /Border [0 0 0] ";
    const QByteArray expected =
        "/Annots [\n" + rect + "/A <</S /URI /URI (https://example.org/\\(x\\))>>>>\n" +
        // the target ordinate is measured on the landscape target page: 595.28 - 10 mm
        rect + "/Dest [5 0 R /XYZ 0 566.93 null]>>\n" +
        rect + "/A <</Type /Action /S /Launch /Win <</F (run.sh)>>>>>>\n" +
        rect + "/A <</Type /Action /S /Launch /Win <</F (run.sh)/D (/tmp)/O (open)/P (-x)>>>>>>\n]\n";
    EXPECT_TRUE(ObjectText(pdf, 3).contains(expected)) << ObjectText(pdf, 3).constData();
    // Page 2 is only the target of a link, and being a target gives a page no annotation list.
    EXPECT_FALSE(ObjectText(pdf, 5).contains("/Annots"));
}

TEST_F(PdfPagesTest, InternalLinksNameTheRealPageObjectAfterNotes) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    PdfAddAnnotation(doc, Annotation(4, 1));  // objects 3 and 4: the first page becomes object 5
    PdfAnnotation internal = Annotation(1, 1);
    internal.destPage = 1;
    PdfAddAnnotation(doc, internal);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    const QByteArray pdf = Finish();
    // The target must be the number the page really got, 5, and not the 3 it would have without
    // the note. A destY of 0 means the top edge, 841.89 on a portrait page.
    EXPECT_TRUE(ObjectText(pdf, 5).contains("/Dest [5 0 R /XYZ 0 841.89 null]>>\n"));
}

TEST_F(PdfPagesTest, FileAttachmentEntries) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    ASSERT_EQ(PdfAddEmbeddedFile(doc, QStringLiteral("a.txt"), QStringLiteral("A"), QByteArray("abc"), QString(),
                                 QString()),
              1);
    PdfAnnotation besides = Annotation(5, 1);
    // Files are counted from 1; index 0 means no file, and the third annotation is dropped for it.
    besides.fileIndex = 1;
    besides.boxWidth = 16;
    besides.boxHeight = 12;
    besides.name = QStringLiteral("Push Pin");
    PdfAddAnnotation(doc, besides);
    PdfAnnotation placed = besides;
    // With boxX at 0 the icon stands right of the rectangle, at 10 + 100 = 110. Otherwise boxX is
    // converted, 100 mm to 283.46 points, while the box width of 16 is added as points.
    placed.boxX = 100;  // user units: millimetres here
    PdfAddAnnotation(doc, placed);
    PdfAnnotation none = besides;
    none.fileIndex = 0;
    PdfAddAnnotation(doc, none);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    const QByteArray pdf = Finish();
    // Objects 3 and 4 are the file, 5 to 7 its name tree; the first page is 8.
    const QByteArray page = ObjectText(pdf, 8);
    // The same name appears twice in different notations: as a string in /Subj, where a blank is
    // plain, and as a PDF name in /Name, where it becomes #20.
    const QByteArray start =
        "<</Type /Annot /Subj (Push Pin) /Subtype /FileAttachment /FS 3 0 R /Contents () /Name /Push#20Pin /T () /M () /Rect [";
    EXPECT_TRUE(page.contains("/Annots [\n" + start + "110.00 800.00 126.00 788.00] >>\n" + start +
                              "283.46 800.00 299.46 788.00] >>\n]\n"))
        << page.constData();
}

// The writer's own compress procedure: a page's content goes in as a zlib
// stream that inflates to the very lines written; with no memory for the
// compressed copy the page is written plain, and the document stays valid.
TEST_F(PdfPagesTest, DeflatedPageContentInflatesToWhatWasWritten) {
    const struct {
        const char* name;
        qint64 largestBlock;
        bool compressed;
    } cases[] = {
        {"compressed", -1, true},
        {"no memory for the compressed copy", 6000, false},
    };
    QByteArray lines;
    for (int i = 0; i < 300; ++i)
        lines += "q 595.28 0 0 " + QByteArray::number(i) + ".00 0.00 120.00 cm /I1 Do Q\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
        PdfSetCompressProcedure(doc, PdfDeflate);
        ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
        // PdfOut ends the line itself, so the last line feed is taken off to avoid a blank line.
        PdfOut(doc, QString::fromLatin1(lines.chopped(1)));
        // Closing may replace the page content by its compressed form, so the plain bytes are
        // copied before that.
        const QByteArray written = test::PageBytes(doc, 1);
        // The limit comes only now because the page content, about 13,000 bytes, already needs a
        // block above 6000.
        pdfMemoryLimit.largestBlock = c.largestBlock;
        const QByteArray pdf = Finish();
        pdfMemoryLimit.reset();
        EXPECT_EQ(test::CheckCrossReference(pdf), QString());
        const QByteArray content = ObjectText(pdf, 4);
        const qsizetype start = content.indexOf("stream\n") + 7;
        // The end is searched from the back, since compressed data could by chance contain the
        // same bytes.
        const QByteArray stream = content.mid(start, content.lastIndexOf("\nendstream") - start);
        EXPECT_EQ(content.startsWith("4 0 obj\n<</Filter /FlateDecode /Length "), c.compressed);
        EXPECT_TRUE(content.contains("/Length " + QByteArray::number(stream.size()) + ">>"));
        if (!c.compressed) {
            EXPECT_EQ(stream, written);
            continue;
        }
        EXPECT_LT(stream.size(), written.size() / 4);
        // The room is exactly the expected size, so a stream that inflates to more makes
        // uncompress fail instead of returning Z_OK.
        QByteArray inflated(written.size(), '\0');
        uLongf size = uLongf(inflated.size());
        ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(inflated.data()), &size,
                             reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())),
                  Z_OK);
        EXPECT_EQ(inflated.left(qsizetype(size)), written);
    }
}

}  // namespace
}  // namespace qm
