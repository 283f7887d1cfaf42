/*
 * Builds small documents with outline entries, closes them and compares the objects written with
 * the expected text. PdfAddOutline notes a title, a level and a height on the page; the links
 * between entries appear once PdfClose has run the hooks, so the bytes are read after that call.
 * Expected numbers follow from the order of writing: two objects for each page from 3 on, then the
 * linked entries, then the outline root. Further tests cover the order of the hooks and what the
 * other standard hooks write.
 */
#include "pdf_test_support.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_hooks.h"
#include "pdf/pdf_outlines.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_save.h"

#include <vector>

namespace qm {
namespace {

using test::DocumentBytes;
using test::ObjectText;
using test::PdfWriterTest;

class PdfOutlineTest : public PdfWriterTest {
protected:
    // A one-page document (objects 3 and 4) with the entries; the outline
    // objects then start at 5.
    QByteArray OnePageWithEntries(const std::vector<std::pair<QString, int>>& entries) {
        // EXPECT and not ASSERT, because a function that returns a value cannot use ASSERT. A test
        // may call this repeatedly; each call starts a new document in the same doc.
        EXPECT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
        EXPECT_EQ(PdfAddPage(doc, QString(), QString()), 1);
        for (const auto& [title, level] : entries)
            PdfAddOutline(doc, title, level, 0);
        PdfClose(doc);
        return DocumentBytes(doc);
    }
    // Cuts the catalog from its type entry up to "endobj", which is left out, so a test can check
    // how the dictionary ends, closing ">>" included.
    static QByteArray Catalog(const QByteArray& pdf) {
        const qsizetype at = pdf.indexOf("/Type /Catalog");
        return pdf.mid(at, pdf.indexOf("endobj", at) - at);
    }
};

// The order is part of the output: hooks run one after another, so it settles which objects get
// the lower numbers and how the catalog's entries follow each other.
TEST_F(PdfOutlineTest, InitPutsTheStandardHooksInOrder) {
    EXPECT_EQ(doc.objectHooks, (std::vector<PdfHook>{PdfOutlines, PdfJavaScriptObjects}));
    EXPECT_EQ(doc.catalogHooks, (std::vector<PdfHook>{PdfCatalogOutlines, PdfViewerPreferences, PdfCatalogJavaScript}));
    EXPECT_EQ(doc.documentEndHooks, (std::vector<PdfHook>{PdfClearOutlines}));
    EXPECT_EQ(doc.endPageHooks, (std::vector<PdfHook>{PdfEndPageRestore}));
    InitPdfWriter(doc);
    EXPECT_EQ(doc.catalogHooks.size(), 3u) << "a second start-up does not add the hooks twice";
}

TEST_F(PdfOutlineTest, NoEntriesWriteNoOutline) {
    const QByteArray pdf = OnePageWithEntries({});
    EXPECT_FALSE(pdf.contains("/Outlines"));
    EXPECT_FALSE(pdf.contains("/PageMode"));
    // A root of 0 means that no outline was written.
    EXPECT_EQ(doc.outlineRoot, 0);
}

TEST_F(PdfOutlineTest, TopLevelEntriesAreSiblingsUnderTheRoot) {
    const QByteArray pdf = OnePageWithEntries(
        {{QStringLiteral("A"), 0}, {QStringLiteral("B"), 0}, {QStringLiteral("Smith (Year 5)"), 0}});
    // The common end of all three entries: the top of the one page, whose height is 841.89 points,
    // and no children.
    const QByteArray dest = "/Dest [3 0 R /XYZ 0 841.89 null]\n/Count 0>>\nendobj\n";
    // An entry names its next sibling and its parent, both written later, so the numbers have to
    // be known before the first entry goes out. The first has no /Prev and the last no /Next.
    EXPECT_EQ(ObjectText(pdf, 5), "5 0 obj\n<</Title (A)\n/Parent 8 0 R\n/Next 6 0 R\n" + dest);
    EXPECT_EQ(ObjectText(pdf, 6), "6 0 obj\n<</Title (B)\n/Parent 8 0 R\n/Prev 5 0 R\n/Next 7 0 R\n" + dest);
    EXPECT_EQ(ObjectText(pdf, 7), "7 0 obj\n<</Title (Smith \\(Year 5\\))\n/Parent 8 0 R\n/Prev 6 0 R\n" + dest);
    EXPECT_EQ(ObjectText(pdf, 8), QByteArray("8 0 obj\n<</Type /Outlines /First 5 0 R\n/Last 7 0 R>>\nendobj\n"));
    EXPECT_TRUE(Catalog(pdf).contains("/Outlines 8 0 R\n/PageMode /UseOutlines\n"));
    EXPECT_TRUE(doc.outlines.empty()) << "the document end empties the outline lists";
    EXPECT_TRUE(doc.outlineLevelLast.empty());
}

TEST_F(PdfOutlineTest, TitlesBeyondEightBitsAreWrittenAsUtf16) {
    const struct {
        const char* name;
        QString title;
        QByteArray written;
    } cases[] = {
        {"Latin-1 stays one byte a letter", QStringLiteral("Ren\u00e9e"), QByteArray("(Ren\\351e)")},
        {"a letter above 255 makes the whole title UTF-16BE with its mark",
         QStringLiteral("\u0141ukasz (5)"),
         // ( \376\377 01 41 00 u 00 k ... 00 \( 00 5 00 \) )
         QByteArray::fromHex("28 5C333736 5C333737 0141 0075 006B 0061 0073 007A 0020 005C28 0035 005C29 29")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pdf = OnePageWithEntries({{c.title, 0}});
        // Compares just the title's bytes, cut to the expected length. In UTF-16 a parenthesis is
        // escaped at its low byte, giving 00 5C 28, since the string is still read byte by byte
        // for its end.
        EXPECT_EQ(ObjectText(pdf, 5).mid(QByteArray("5 0 obj\n<</Title ").size(), c.written.size()), c.written);
    }
}

// Siblings are linked across the children between them: P0, object 5, has /Next 8, which is P3,
// and not 6, its first child. C4 has the same level as C2 but another parent, so it gets no /Prev.
TEST_F(PdfOutlineTest, LevelsLinkParentsChildrenAndSiblings) {
    OnePageWithEntries({{QStringLiteral("P0"), 0}, {QStringLiteral("C1"), 1}, {QStringLiteral("C2"), 1},
                        {QStringLiteral("P3"), 0}, {QStringLiteral("C4"), 1}, {QStringLiteral("G5"), 2},
                        {QStringLiteral("P6"), 0}});
    const QByteArray pdf = DocumentBytes(doc);
    // entry i is object 5 + i; the root is object 12
    const struct {
        int object;
        const char* links;
    } expected[] = {
        {5, "/Parent 12 0 R\n/Next 8 0 R\n/First 6 0 R\n/Last 7 0 R\n"},
        {6, "/Parent 5 0 R\n/Next 7 0 R\n/Dest"},
        {7, "/Parent 5 0 R\n/Prev 6 0 R\n/Dest"},
        {8, "/Parent 12 0 R\n/Prev 5 0 R\n/Next 11 0 R\n/First 9 0 R\n/Last 9 0 R\n"},
        {9, "/Parent 8 0 R\n/First 10 0 R\n/Last 10 0 R\n"},
        {10, "/Parent 9 0 R\n/Dest"},
        {11, "/Parent 12 0 R\n/Prev 8 0 R\n/Dest"},
    };
    // Where a row ends in "/Dest", it also proves that no /First or /Last was written, because the
    // destination follows the sibling links directly.
    for (const auto& e : expected)
        EXPECT_TRUE(ObjectText(pdf, e.object).contains(e.links)) << ObjectText(pdf, e.object).constData();
    EXPECT_EQ(ObjectText(pdf, 12), QByteArray("12 0 obj\n<</Type /Outlines /First 5 0 R\n/Last 11 0 R>>\nendobj\n"));
    EXPECT_EQ(doc.status, 0);
}

// B at level 2 follows A at level 0, so there is no entry of level 1 to be its parent. A alone is
// linked: it has no /Next and is both first and last under the root, which takes number 6,
// straight after it. C is left out with B.
TEST_F(PdfOutlineTest, LevelJumpSetsStatus19AndLeavesTheUnlinkedOut) {
    OnePageWithEntries({{QStringLiteral("A"), 0}, {QStringLiteral("B"), 2}, {QStringLiteral("C"), 0}});
    EXPECT_EQ(doc.status, 19);
    const QByteArray pdf = DocumentBytes(doc);
    EXPECT_TRUE(ObjectText(pdf, 5).contains("<</Title (A)\n/Parent 6 0 R\n/Dest"));
    EXPECT_EQ(ObjectText(pdf, 6), QByteArray("6 0 obj\n<</Type /Outlines /First 5 0 R\n/Last 5 0 R>>\nendobj\n"));
    EXPECT_FALSE(pdf.contains("(B)"));
    // Entries left out must not leave gaps in the object numbers, which the cross-reference table
    // would show.
    EXPECT_EQ(test::CheckCrossReference(pdf), QString());

    OnePageWithEntries({{QStringLiteral("Deep"), 1}});
    EXPECT_EQ(doc.status, 19);
    EXPECT_FALSE(DocumentBytes(doc).contains("/Outlines")) << "no entry could be linked: no outline at all";
}

// The last page is landscape, so using its height for the earlier entries would show. Pages are
// objects 3 and 5, and the entries start at 7. The height is turned over from the top: 100 mm are
// 283.46 points, and 841.89 - 283.46 = 558.43. A height of -1 takes the page's current position.
TEST_F(PdfOutlineTest, DestinationIsTheTopOfTheTargetPageWhateverTheLastPage) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    ASSERT_EQ(PdfAddPage(doc, QStringLiteral("P"), QString()), 1);
    PdfAddOutline(doc, QStringLiteral("portrait"), 0, 0);
    PdfAddOutline(doc, QStringLiteral("lower"), 0, 100);  // 100 mm below the top
    PdfAddOutline(doc, QStringLiteral("current"), 0, -1);
    ASSERT_EQ(PdfAddPage(doc, QStringLiteral("L"), QString()), 1);
    PdfAddOutline(doc, QStringLiteral("landscape"), 0, 0);
    PdfClose(doc);
    const QByteArray pdf = DocumentBytes(doc);
    EXPECT_TRUE(ObjectText(pdf, 7).contains("/Dest [3 0 R /XYZ 0 841.89 null]"));
    EXPECT_TRUE(ObjectText(pdf, 8).contains("/Dest [3 0 R /XYZ 0 558.43 null]"));
    EXPECT_TRUE(ObjectText(pdf, 9).contains("/Dest [3 0 R /XYZ 0 813.54 null]")) << "y of the page: the top margin";
    EXPECT_TRUE(ObjectText(pdf, 10).contains("/Dest [5 0 R /XYZ 0 595.28 null]"));
}

TEST_F(PdfOutlineTest, ASecondDocumentHasTheSameOutlines) {
    const std::vector<std::pair<QString, int>> entries{{QStringLiteral("A"), 0}, {QStringLiteral("B"), 1}};
    const QByteArray first = OnePageWithEntries(entries);
    const QByteArray second = OnePageWithEntries(entries);
    // Objects 5 and 6 are the entries and 7 is the root. Lists or numbers left over from the first
    // document would change the links here.
    for (int object = 5; object <= 7; ++object)
        EXPECT_EQ(ObjectText(second, object), ObjectText(first, object));
    EXPECT_EQ(Catalog(second), Catalog(first));
}

// Outside the test because a hook is a plain function and has nowhere else to keep a count.
int catalogHookCalls = 0;
void CountingCatalogHook(PdfDocument& doc) {
    ++catalogHookCalls;
    PdfOut(doc, QStringLiteral("/Extra true"));
}

TEST_F(PdfOutlineTest, OtherStandardHooks) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    doc.viewerPreferences = QStringLiteral("FitWindow HideMenubar FullScreen CenterWindow");
    doc.javaScript = QStringLiteral("print(1)");
    PdfAddCatalogHook(doc, CountingCatalogHook);
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    // Stands for a graphics state still open at the end of the page. Adding the next page ends
    // this one and runs the end-page hook, which writes the "Q"; the second page must not get
    // another.
    doc.restorePending = 1;
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    EXPECT_TRUE(test::PageBytes(doc, 1).endsWith("\nQ\n")) << "the pending restore closes the first page";
    EXPECT_FALSE(test::PageBytes(doc, 2).contains("Q\n"));
    PdfClose(doc);
    const QByteArray pdf = DocumentBytes(doc);
    // Two pages use objects 3 to 6, so the script's name tree is 7 and the script itself 8.
    EXPECT_EQ(ObjectText(pdf, 7), QByteArray("7 0 obj\n<<\n/Names [(EmbeddedJS) 8 0 R ]\n>>\nendobj\n"));
    EXPECT_EQ(ObjectText(pdf, 8), QByteArray("8 0 obj\n<<\n/S /JavaScript\n/JS (print\\(1\\))\n>>\nendobj\n"));
    // FullScreen becomes the page mode instead of a viewer preference, and the others come in the
    // writer's order, not that of the string. The added hook runs after the standard ones, so its
    // line is last.
    EXPECT_TRUE(Catalog(pdf).endsWith("/PageLayout /OneColumn\n/PageMode /FullScreen\n/ViewerPreferences<<\n"
                                      "/HideMenubar true\n/CenterWindow true\n/FitWindow true\n>>\n"
                                      "/Names <</JavaScript 7 0 R>>\n/Extra true\n>>\n"))
        << Catalog(pdf).constData();
    EXPECT_EQ(catalogHookCalls, 1);
    // Emptied once written, so the script does not pass into the next document.
    EXPECT_TRUE(doc.javaScript.isEmpty());
}

}  // namespace
}  // namespace qm
