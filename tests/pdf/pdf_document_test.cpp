/*
 * Checks how a PDF document is created and how its pages follow one another, by calling the
 * writer's free functions on the fixture's doc and then reading its fields and raw bytes. Creation
 * settles the scale, page size, margins and file header; adding a page ends the open one, carries
 * the drawing state over and starts a new content stream. The footer, header and font hooks append
 * to the shared pageCalls, so their order can be compared as one list. That list outlives a single
 * test and has to be cleared before it is used.
 */
#include "pdf_test_support.h"

#include "pdf/pdf_document.h"
#include "pdf/pdf_entry_points.h"
#include "pdf/pdf_output.h"

#include <vector>

namespace qm {
namespace {

using test::DocumentBytes;
using test::PageBytes;
using test::PdfWriterTest;

class PdfDocumentTest : public PdfWriterTest {};

TEST_F(PdfDocumentTest, CreationWithDefaultsGivesA4PortraitInMillimetres) {
    // Three empty strings ask for the default orientation, unit and format.
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    const PdfDocument& w = doc;
    // Points per millimetre, 72 / 25.4, compared exactly as a float.
    EXPECT_EQ(w.scale, 2.8346457f);
    // Sizes are compared as text with fixed decimals, which hides float noise: 210 mm * 2.8346457
    // gives 595.28 points.
    EXPECT_EQ(PdfNumber(2, w.pageWidthPt), QStringLiteral("595.28"));
    EXPECT_EQ(PdfNumber(2, w.pageHeightPt), QStringLiteral("841.89"));
    EXPECT_EQ(PdfNumber(2, w.pageWidth), QStringLiteral("210.00"));
    EXPECT_EQ(PdfNumber(2, w.pageHeight), QStringLiteral("297.00"));
    EXPECT_EQ(PdfNumber(3, w.leftMargin), QStringLiteral("10.001"));
    EXPECT_EQ(w.rightMargin, w.leftMargin);
    EXPECT_EQ(w.topMargin, w.leftMargin);
    // lineWidth is held in user units, here about 0.2 mm, and comes to 0.57 points once multiplied
    // by the scale.
    EXPECT_EQ(PdfNumber(2, float(double(w.lineWidth) * w.scale)), QStringLiteral("0.57"));
    EXPECT_EQ(w.zoomMode, -2);
    EXPECT_EQ(w.layoutMode, QStringLiteral("/OneColumn"));
    EXPECT_EQ(w.defaultOrientation, QStringLiteral("P"));
    EXPECT_EQ(w.state, 1);
    EXPECT_EQ(w.status, 0);
    // Two object numbers are already taken although only the header line has been written, so the
    // next new object gets number 3.
    EXPECT_EQ(w.objectCount, 2);
    EXPECT_EQ(w.currentPage, 0);
    EXPECT_EQ(doc.objectOffsets.size(), 2u);
    EXPECT_EQ(w.buffer.capacity, 65536);
    EXPECT_EQ(DocumentBytes(doc), QByteArray("%PDF-1.3\n"));
}

TEST_F(PdfDocumentTest, UnitsAndFormats) {
    // A format is "width,height" in points whatever the unit, so 612 points in inches is 612 / 72
    // = 8.50 user units. The unit changes only the scale and the user sizes, not the size in
    // points. A width that is no number becomes 0 and creation still succeeds.
    const struct {
        const char* orientation;
        const char* unit;
        const char* format;
        float scale;
        const char* widthPt;
        const char* heightPt;
        const char* width;  // user units
    } cases[] = {
        {"", "pt", "612,792", 1.0f, "612.00", "792.00", "612.00"},
        {"", "mm", "", 2.8346457f, "595.28", "841.89", "210.00"},
        {"", "MM", "", 2.8346457f, "595.28", "841.89", "210.00"},  // not recognised: millimetres anyway
        {"", "furlong", "", 2.8346457f, "595.28", "841.89", "210.00"},
        {"", "cm", "", 28.346457f, "595.28", "841.89", "21.00"},
        {"", "in", "612,792", 72.0f, "612.00", "792.00", "8.50"},
        {"L", "", "", 2.8346457f, "841.89", "595.28", "297.00"},
        {"landscape", "pt", "", 1.0f, "841.89", "595.28", "841.89"},
        {"x", "pt", "", 1.0f, "595.28", "841.89", "595.28"},  // any other text is portrait here
        {"", "pt", "abc,792", 1.0f, "0.00", "792.00", "0.00"},
    };
    // The same doc is created again for each row, so nothing of the previous row's scale or size
    // may remain.
    for (const auto& c : cases) {
        ASSERT_EQ(PdfCreateDocument(doc, QLatin1String(c.orientation), QLatin1String(c.unit),
                                    QLatin1String(c.format)),
                  1);
        const PdfDocument& w = doc;
        EXPECT_EQ(w.scale, c.scale) << c.unit;
        EXPECT_EQ(PdfNumber(2, w.pageWidthPt), QLatin1String(c.widthPt)) << c.orientation << c.format;
        EXPECT_EQ(PdfNumber(2, w.pageHeightPt), QLatin1String(c.heightPt)) << c.orientation << c.format;
        EXPECT_EQ(PdfNumber(2, w.pageWidth), QLatin1String(c.width)) << c.unit;
        // The default line has the same thickness on paper in each unit, which means that
        // lineWidth itself must differ: about 0.2 in millimetres, 0.57 in points.
        EXPECT_EQ(PdfNumber(2, float(double(w.lineWidth) * w.scale)), QStringLiteral("0.57")) << c.unit;
    }
}

TEST_F(PdfDocumentTest, PageOrientationsAndFormatsAcrossPages) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    // sizeChanged is measured against the document's default and not against the page before: page
    // 2 goes back from landscape to portrait and still reports 0. A format passed to PdfAddPage
    // replaces the default size and orientation, so after "420,595" with L an empty orientation
    // means landscape, and it is P that counts as a change.
    const struct {
        const char* orientation;
        const char* format;
        const char* widthPt;
        const char* heightPt;
        int sizeChanged;
        const char* current;
        const char* defaultOrientation;
    } steps[] = {
        {"L", "", "841.89", "595.28", 1, "L", "P"},
        {"", "", "595.28", "841.89", 0, "P", "P"},
        {"landscape", "", "841.89", "595.28", 1, "L", "P"},
        {"p", "", "595.28", "841.89", 0, "P", "P"},
        {"x", "", "841.89", "595.28", 1, "X", "P"},  // by its first letter: not P, so landscape sizes
        {"L", "420,595", "595.00", "420.00", 1, "L", "L"},
        {"", "", "595.00", "420.00", 0, "L", "L"},  // the new format and orientation stay in force
        {"P", "", "420.00", "595.00", 1, "P", "L"},
    };
    int page = 0;
    for (const auto& s : steps) {
        ASSERT_EQ(PdfAddPage(doc, QLatin1String(s.orientation), QLatin1String(s.format)), 1);
        ++page;
        const PdfPage& record = doc.pages.back();
        EXPECT_EQ(PdfNumber(2, record.widthPt), QLatin1String(s.widthPt)) << "page " << page;
        EXPECT_EQ(PdfNumber(2, record.heightPt), QLatin1String(s.heightPt)) << "page " << page;
        EXPECT_EQ(record.sizeChanged, s.sizeChanged) << "page " << page;
        EXPECT_EQ(doc.currentOrientation, QLatin1String(s.current)) << "page " << page;
        EXPECT_EQ(doc.defaultOrientation, QLatin1String(s.defaultOrientation)) << "page " << page;
        // Page numbers start at 1, so the current page equals the number of pages added so far.
        EXPECT_EQ(PdfGetPage(doc), page);
    }
}

// Content streams are in points. The width line therefore reads 0.57 in each unit, on the first
// page and on a landscape page alike.
TEST_F(PdfDocumentTest, EveryPageBeginsWithCapsAndLineWidthWhateverTheUnit) {
    for (const char* unit : {"pt", "mm", "cm", "in"}) {
        ASSERT_EQ(PdfCreateDocument(doc, QString(), QLatin1String(unit), QString()), 1);
        ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
        ASSERT_EQ(PdfAddPage(doc, QStringLiteral("L"), QString()), 1);
        EXPECT_EQ(PageBytes(doc, 1), QByteArray("2 J\n0.57 w\n")) << unit;
        EXPECT_EQ(PageBytes(doc, 2), QByteArray("2 J\n0.57 w\n")) << unit;
    }
}

struct PageCalls {
    std::vector<QString> events;
};
// Global because the hooks receive only the document and their own arguments, and have no other
// way to reach the running test.
PageCalls pageCalls;

// Notes inFooter and currentPage at the moment of the call, which shows that the footer still
// belongs to the page being ended.
void RecordingFooter(PdfDocument& doc, qint64 argument) {
    pageCalls.events.push_back(QStringLiteral("footer %1 inFooter %2 page %3")
                                   .arg(argument)
                                   .arg(doc.inFooter)
                                   .arg(doc.currentPage));
}

// A header that draws in its own style: the page body must get the old one back.
void StylingHeader(PdfDocument& doc, qint64 argument) {
    pageCalls.events.push_back(QStringLiteral("header %1").arg(argument));
    // The fields are assigned directly and write nothing to the page. Any width or colour line
    // that follows the header's text therefore comes from PdfAddPage putting the old style back.
    doc.lineWidth = 1;
    PdfOut(doc, QStringLiteral("header line"));
    doc.drawColor = QStringLiteral("0.5 G");
    doc.fillColor = QStringLiteral("0.5 g");
}

// Takes the place of the real font selection: it makes no font record and writes no font line, so
// the page bytes below hold only width, colours and header text.
void RecordingFont(PdfDocument& doc, const QString& family, const QString& style, int size) {
    pageCalls.events.push_back(QStringLiteral("font %1 %2 %3").arg(family, style).arg(size));
    doc.fontFamily = family;
}

TEST_F(PdfDocumentTest, PageStateIsCarriedAcrossAPageChange) {
    pageCalls.events.clear();
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QStringLiteral("pt"), QString()), 1);
    PdfSetFooterProcedure(doc, RecordingFooter, 7);
    PdfSetHeaderProcedure(doc, StylingHeader, 0);
    doc.selectFontProcedure = RecordingFont;

    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    // No font call is recorded either, since no family has been chosen yet.
    EXPECT_EQ(pageCalls.events, std::vector<QString>{QStringLiteral("header 0")})
        << "the first page ends no page and calls no footer";

    doc.lineWidth = 2;
    doc.drawColor = QStringLiteral("1 0 0 RG");
    doc.fillColor = QStringLiteral("0 0 1 rg");
    doc.textColor = QStringLiteral("0 1 0 rg");
    doc.colorFlag = 1;
    doc.fontFamily = QStringLiteral("Helvetica");
    doc.fontStyle = QStringLiteral("B");
    doc.underline = 1;
    doc.fontSizePt = 10;
    // Drops the first page's header call, so the list below holds the second page change alone.
    pageCalls.events.clear();

    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    // The footer runs first, with page 1 still current. The font is then selected for the new
    // page, the header runs, and the font is selected again in case the header changed it. The
    // style "BU" is put together from fontStyle "B" and the underline flag.
    const std::vector<QString> expected{
        QStringLiteral("footer 7 inFooter 1 page 1"),
        QStringLiteral("font Helvetica BU 10"),
        QStringLiteral("header 0"),
        QStringLiteral("font Helvetica BU 10"),
    };
    EXPECT_EQ(pageCalls.events, expected);
    EXPECT_EQ(doc.inFooter, 0);
    // Width and colours appear twice: once before the header, so that it starts with the carried
    // style, and once after it, because it changed all three. The text colour is kept in its field
    // and writes no line here.
    EXPECT_EQ(PageBytes(doc, 2), QByteArray("2 J\n2.00 w\n1 0 0 RG\n0 0 1 rg\nheader line\n2.00 w\n1 0 0 RG\n0 0 1 rg\n"));
    EXPECT_EQ(doc.lineWidth, 2.0f);
    EXPECT_EQ(doc.drawColor, QStringLiteral("1 0 0 RG"));
    EXPECT_EQ(doc.textColor, QStringLiteral("0 1 0 rg"));
    EXPECT_EQ(doc.colorFlag, 1);
    EXPECT_EQ(doc.x, doc.leftMargin);
    EXPECT_EQ(doc.y, doc.topMargin);
}

TEST_F(PdfDocumentTest, AddingAPageFirstCreatesAnA4Document) {
    // Without a prior creation the call creates a document with the defaults first. State 2 means
    // that a page is open, while state 1 is a document without an open page.
    ASSERT_EQ(PdfAddPage(doc, QString(), QString()), 1);
    EXPECT_EQ(doc.scale, 2.8346457f);
    EXPECT_EQ(doc.state, 2);
    EXPECT_TRUE(DocumentBytes(doc).startsWith("%PDF-1.3\n"));
}

TEST_F(PdfDocumentTest, AllocationFailuresSetStatus18) {
    // With no allocation left, creation returns 0 and leaves the reason in status, yet the two
    // reserved offsets are there.
    pdfMemoryLimit.allocationsLeft = 0;
    EXPECT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 0);
    EXPECT_EQ(doc.status, 18);
    EXPECT_EQ(doc.objectOffsets.size(), 2u);

    pdfMemoryLimit.reset();
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    EXPECT_EQ(doc.status, 0) << "creation clears the failure";
    ASSERT_EQ(PdfAddPageWrapper(doc, QStringLiteral("P"), QString()), 1);
    pdfMemoryLimit.allocationsLeft = 0;
    EXPECT_EQ(PdfAddPageWrapper(doc, QStringLiteral("P"), QString()), 0);
    EXPECT_EQ(doc.status, 18);
    EXPECT_EQ(doc.state, 1) << "the old page was ended, no new one begun";
    // The record of the second page is added before its content buffer is obtained, so after the
    // failure the list holds a page whose data is null.
    EXPECT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.pages.back().content.data, nullptr);
}

TEST_F(PdfDocumentTest, DisplayModesAndMargins) {
    // The zoom is stored as given, even when it is an odd value such as -4. The layout must be a
    // name with its slash: "TwoColumnLeft" without one ends as /OneColumn.
    const struct {
        int zoom;
        const char* layout;
        const char* expected;
    } cases[] = {
        {-1, "/SinglePage", "/SinglePage"},
        {150, "/TwoColumnLeft", "/TwoColumnLeft"},
        {-3, "/OneColumn", "/OneColumn"},
        {-4, "TwoColumnLeft", "/OneColumn"},
        {0, "", "/OneColumn"},
    };
    for (const auto& c : cases) {
        PdfSetDisplayMode(doc, c.zoom, QLatin1String(c.layout));
        EXPECT_EQ(doc.zoomMode, c.zoom);
        EXPECT_EQ(doc.layoutMode, QLatin1String(c.expected));
    }
    // A right margin of -1 takes the left margin's value, here 5.
    PdfSetMargins(doc, 5, 6, -1);
    EXPECT_EQ(doc.rightMargin, 5.0f);
    PdfSetMargins(doc, 5, 6, 7);
    EXPECT_EQ(doc.rightMargin, 7.0f);
    EXPECT_EQ(doc.topMargin, 6.0f);
}

TEST_F(PdfDocumentTest, EntryPointsReportTheSizeOfThePageJustAdded) {
    ASSERT_EQ(PdfCreateDocument(doc, QString(), QString(), QString()), 1);
    ASSERT_EQ(PdfAddPageWrapper(doc, QStringLiteral("P"), QString()), 1);
    // The wrappers report user units, here millimetres, and follow the current page: the landscape
    // page swaps 210 and 297.
    EXPECT_NEAR(PdfPageWidthWrapper(doc), 210.0, 0.01);
    EXPECT_NEAR(PdfPageHeightWrapper(doc), 297.0, 0.01);
    ASSERT_EQ(PdfAddPageWrapper(doc, QStringLiteral("L"), QString()), 1);
    EXPECT_NEAR(PdfPageWidthWrapper(doc), 297.0, 0.01);
    EXPECT_NEAR(PdfPageHeightWrapper(doc), 210.0, 0.01);
    EXPECT_EQ(PdfAddOutlineWrapper(doc, QStringLiteral("Pupil"), 0, 0), 0);
    ASSERT_EQ(doc.outlines.size(), 1u);
    // The outline entry takes the number of the page that is current when it is added.
    EXPECT_EQ(doc.outlines[0].page, 2);
}

}  // namespace
}  // namespace qm
