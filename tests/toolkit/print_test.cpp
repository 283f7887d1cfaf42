/*
 * Prints through the toolkit into a PDF and checks what reached the paper: page count and size,
 * where shapes and text land, and where paragraphs break. The fixture directs the printer to a
 * file in a temporary directory. A test then starts a job, opens drawing on the printer, draws,
 * stops drawing and ends the job, and only then reads the file. Page facts come from searching the
 * PDF's text, positions from a raster of its first page. Printer coordinates are quarter points,
 * so sizes given in points are multiplied by four.
 */
#include "toolkit/print.h"

#include "toolkit/draw.h"
#include "toolkit/font.h"
#include "toolkit/image.h"

#include <QFile>
#include <QImage>
#include <QList>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Pages and their MediaBox sizes in a PDF written by the printer.
struct PdfFacts {
    int pages = 0;
    // One entry for each box found. The count can differ from pages, since PDF lets pages inherit
    // a box from their parent node.
    QList<QSizeF> mediaBoxes;
};

// Searches the file as text without parsing it, so it sees only page dictionaries that are stored
// uncompressed. A file that cannot be opened gives 0 pages and no boxes.
PdfFacts ReadPdf(const QString& path) {
    QFile file(path);
    PdfFacts facts;
    if (!file.open(QIODevice::ReadOnly)) return facts;
    // Latin-1 maps each byte to one character, so binary streams in the file cannot upset the
    // decoding.
    const QString text = QString::fromLatin1(file.readAll());
    // The [^s] keeps out the /Type /Pages nodes of the page tree, which would otherwise be counted
    // as pages.
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page[^s]"));
    facts.pages = int(text.count(page));
    static const QRegularExpression box(
        QStringLiteral("/MediaBox\\s*\\[\\s*0\\s+0\\s+([0-9.]+)\\s+([0-9.]+)\\s*\\]"));
    for (auto it = box.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        facts.mediaBoxes.append(QSizeF(match.captured(1).toDouble(), match.captured(2).toDouble()));
    }
    return facts;
}

// The PDF's first page rasterised (poppler-utils from deps.sh).
QImage Rasterise(const QString& pdf, const QString& dir, int dpi = 18) {
    // Returns a null image on any failure, including a missing pdftoppm, so callers must check
    // isNull() before reading pixels.
    QProcess process;
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                               QStringLiteral("-png"), pdf, dir + QStringLiteral("/page")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {};
    // pdftoppm pads the page number to the width of the document's page count, so page 1 may be
    // written as 1 or 01.
    for (const QString& name : {QStringLiteral("/page-1.png"), QStringLiteral("/page-01.png")}) {
        QImage image(dir + name);
        if (!image.isNull()) return image;
    }
    return {};
}

class PrintTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath(QStringLiteral("job.pdf"));
        ASSERT_TRUE(tk::UsePdfPrinter(pdf));
    }
    void TearDown() override {
        // Runs after a failed ASSERT too, so a job left open is ended before its images and fonts
        // are freed. With no job open the call does nothing harmful.
        tk::EndPrintJob();
        tk::FreeAllImages();
        tk::FreeAllFonts();
    }
    // Removes the directory when the fixture is destroyed, which is after TearDown has ended the
    // job writing there.
    QTemporaryDir dir;
    QString pdf;
};

TEST_F(PrintTest, PaperIsMeasuredInQuarterPoints) {
    // Qt's A4 is 595 x 842 points.
    EXPECT_EQ(tk::PrinterPageWidth(), 2380);
    // Four units a point: 595 * 4 = 2380 across and 842 * 4 = 3368 down. Choosing the printer is
    // enough to ask; no job is needed.
    EXPECT_EQ(tk::PrinterPageHeight(), 3368);
}

TEST_F(PrintTest, AJobHasThePagesBegunAndTheirSize) {
    ASSERT_TRUE(tk::StartPrintJob(QStringLiteral("Summer Reports - 3")));
    EXPECT_TRUE(tk::PrintJobOpen());
    for (int page = 0; page < 3; ++page) {
        // Starting the job already begins the first page, so three pages need only two calls.
        if (page > 0) {
            ASSERT_TRUE(tk::NewPrinterPage());
        }
        ASSERT_TRUE(tk::StartDrawingPrinter());
        tk::FillBox(100, 100, 400, 400, 0x000000);
        tk::StopDrawing();
    }
    tk::EndPrintJob();
    EXPECT_FALSE(tk::PrintJobOpen());
    const PdfFacts facts = ReadPdf(pdf);
    EXPECT_EQ(facts.pages, 3);
    ASSERT_FALSE(facts.mediaBoxes.isEmpty());
    for (const QSizeF& size : facts.mediaBoxes) {
        // A4 is 595.28 x 841.89 points; the tolerance also admits whole points, 595 x 842.
        EXPECT_NEAR(size.width(), 595.28, 0.5);
        EXPECT_NEAR(size.height(), 841.89, 0.5);
    }
}

TEST_F(PrintTest, QuarterPointGeometryLandsOnThePaper) {
    ASSERT_TRUE(tk::StartPrintJob(QStringLiteral("Geometry")));
    ASSERT_TRUE(tk::StartDrawingPrinter());
    EXPECT_EQ(tk::OutputWidth(), tk::PrinterPageWidth());
    const int pw = tk::PrinterPageWidth(), ph = tk::PrinterPageHeight();
    // An image scaled into the top-left quarter in plain mode.
    tk::SetDrawingMode(tk::DrawMode::Plain);
    const int page = tk::CreateImage(tk::kNewImage, 21, 29, 24, 0x000000);
    // The edges fall at 1190 and 1684 units, or 297.5 and 421 points. At 18 dpi that is about
    // pixel 74 across and 105 down.
    tk::DrawImageScaled(page, 0, 0, pw / 2.0, ph / 2.0);
    tk::StopDrawing();
    tk::EndPrintJob();
    const QImage raster = Rasterise(pdf, dir.path());
    ASSERT_FALSE(raster.isNull()) << "pdftoppm from poppler-utils";
    // 18 dpi: A4 is about 149 x 210 pixels.
    EXPECT_NEAR(raster.width(), 149, 1);
    EXPECT_LT(qGray(raster.pixel(raster.width() / 4, raster.height() / 4)), 40);
    // Samples at (71, 102), just inside the black corner, while the next two sample beyond the
    // right and bottom edges. Three pixels of distance keep clear of blurred edges.
    EXPECT_LT(qGray(raster.pixel(raster.width() / 2 - 3, raster.height() / 2 - 3)), 40);
    EXPECT_GT(qGray(raster.pixel(raster.width() / 2 + 3, raster.height() / 4)), 215);
    EXPECT_GT(qGray(raster.pixel(raster.width() / 4, raster.height() / 2 + 3)), 215);
}

TEST_F(PrintTest, TextOnPaperHasTheMeasuredSize) {
    ASSERT_TRUE(tk::LoadFont(1, QStringLiteral("Arial"), 20, tk::kFontBold));
    const QString text = QStringLiteral("END OF TERM REPORT");
    ASSERT_TRUE(tk::StartPrintJob(QStringLiteral("Text")));
    ASSERT_TRUE(tk::StartDrawingPrinter());
    // 20 points are 80 printer units, and measurements come back in the same units, hence the
    // division by 4 below.
    ASSERT_TRUE(tk::SelectFont(1, 4 * 20));
    const double width = tk::TextWidth(text) / 4;  // points
    const double ascent = tk::TextAscent() / 4;
    tk::DrawText(400, 400, text, 0x000000);
    tk::StopDrawing();
    tk::EndPrintJob();
    // At 72 dpi one pixel is one point; the text starts at (100, 100).
    const QImage raster = Rasterise(pdf, dir.path(), 72);
    ASSERT_FALSE(raster.isNull());
    // The bounds start inside out, so the first dark pixel sets all four; with no ink at all right
    // and bottom stay -1 and the checks fail.
    int left = raster.width(), right = -1, top = raster.height(), bottom = -1;
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < raster.width(); ++x) {
            if (qGray(raster.pixel(x, y)) > 128) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_NEAR(left, 101, 2);
    EXPECT_NEAR(right + 1 - 100, width, 3);
    // The text has only capitals without descenders, so its lowest dark row marks the baseline.
    // The y given to DrawText is the top of the line, which puts the baseline at 100 + ascent.
    EXPECT_NEAR(bottom + 1, 100 + ascent, 2) << "capitals sit on the baseline";
    EXPECT_GE(top, 100);
}

// The same paragraph breaks into the same lines on an image at one unit a
// point and on paper at four units a point.
TEST_F(PrintTest, ParagraphsBreakAlikeOnImagesAndPaper) {
    ASSERT_TRUE(tk::LoadFont(1, QStringLiteral("Arial"), 10, 0));
    const QString text = QStringLiteral(
        "Jordan has shown real determination this term. His written work is neat and well organised, "
        "and he contributes thoughtfully to class discussions; next term he should aim to check his "
        "calculations more carefully and to read more widely at home.");
    const QList<double> widths = {120, 173.5, 250, 401};
    QList<QList<int>> onImage;
    const int page = tk::CreateImage(tk::kNewImage, 600, 100, 24, 0xFFFFFF);
    ASSERT_TRUE(tk::StartDrawingImage(page));
    ASSERT_TRUE(tk::SelectFont(1, 13.33));
    for (const double width : widths) onImage.append(tk::ParagraphLineStarts(text, width));
    const double imageHeight = tk::ParagraphHeight(text, widths[0]);
    tk::StopDrawing();

    ASSERT_TRUE(tk::StartPrintJob(QStringLiteral("Lines")));
    ASSERT_TRUE(tk::StartDrawingPrinter());
    ASSERT_TRUE(tk::SelectFont(1, 4 * 13.33));
    for (int i = 0; i < widths.size(); ++i) {
        SCOPED_TRACE(widths[i]);
        // Font size and width both grow by four, so the line starts, being positions in the text,
        // must not change.
        EXPECT_EQ(tk::ParagraphLineStarts(text, 4 * widths[i]), onImage[i]);
        // Guards against an empty success: a text that fits on one line would agree at any scale.
        EXPECT_GT(onImage[i].size(), 1);
    }
    EXPECT_NEAR(tk::ParagraphHeight(text, 4 * widths[0]), 4 * imageHeight, 0.005 * 4 * imageHeight);
    const double onPaper = tk::TextWidth(text) / 4;
    ASSERT_TRUE(tk::StartDrawingScratch());
    ASSERT_TRUE(tk::SelectFont(1, 13.33));
    // Compares the unbroken text's width on paper, brought back to points, with a scratch output
    // at the image's font size.
    EXPECT_NEAR(onPaper, tk::TextWidth(text), 1e-6 * onPaper);
    tk::StopDrawing();
}

TEST_F(PrintTest, NothingPrintsWithoutAJob) {
    EXPECT_FALSE(tk::PrintJobOpen());
    EXPECT_FALSE(tk::StartDrawingPrinter());
    EXPECT_FALSE(tk::NewPrinterPage());
    // Ending or aborting without a job must be harmless and must not create the file.
    tk::EndPrintJob();
    tk::AbortPrintJob();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(PrintTest, EndingTheJobClosesItsDrawingOnly) {
    const int image = tk::CreateImage(tk::kNewImage, 4, 4, 24);
    ASSERT_TRUE(tk::StartPrintJob(QStringLiteral("Other output")));
    ASSERT_TRUE(tk::StartDrawingImage(image));
    // The open drawing belongs to the image, so it outlives the job and still needs its own
    // StopDrawing.
    tk::EndPrintJob();
    EXPECT_TRUE(tk::DrawingOpen()) << "the image output is not the job's";
    tk::StopDrawing();
}

// Stays outside the fixture, whose SetUp would choose the PDF printer.
TEST(DefaultPrinterTest, CopesWithAMachineWithoutPrinters) {
    // CI has no printer at all; with one, its paper has a size.
    if (tk::UseDefaultPrinter()) {
        EXPECT_GT(tk::PrinterPageWidth(), 0);
    } else {
        // A failed choice must leave no printer chosen, even if an earlier test in this process
        // had picked the PDF one.
        EXPECT_FALSE(tk::PrinterChosen());
        EXPECT_EQ(tk::PrinterPageWidth(), 0);
        EXPECT_FALSE(tk::StartPrintJob(QStringLiteral("none")));
    }
}

}  // namespace
