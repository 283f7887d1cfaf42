// A class's reports made into one PDF with no window of the program at all:
// the pupils' pages built from the school's data, paginated, laid out and
// drawn into their strips in real fonts, then written and read back with
// qpdf and poppler's tools. This test executable links no Qt Widgets.

#include "render/page_layout.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <vector>

#include "core/server_text.h"
#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/page_range.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "page_fixture.h"
#include "pdf/pdf_entry_points.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_test_support.h"
#include "render/page_composition.h"
#include "render/pagination.h"
#include "render/report_page.h"
#include "render/report_pdf.h"
#include "render/section_rendering_state.h"
#include "school_fonts.h"
#include "toolkit/font.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using test::RunTool;

struct Pupil {
    qint32 id;
    const char* forename;
    const char* surname;
    const char* paragraph;
};

// Three pupils of one form; the third writes enough to run onto a second page.
const Pupil kClass[] = {
    {101, "Ada", "Hart", "Ada reads widely and writes with care."},
    {102, "Ben", "Okafor", "Ben has grown in confidence with numbers this term."},
    {103, "Cai", "Lund", ""},
};

QString LongParagraph() {
    QString text;
    for (int i = 0; i < 40; ++i) text += u"Cai explains each step of his working clearly and checks it. "_s;
    return text;
}

class WindowlessOutput : public test::PageTest {
protected:
    QTemporaryDir dir;

    void SetUp() override {
        PageTest::SetUp();
        sectionRendering.reset();  // the real renderer measures, in real fonts
        ASSERT_TRUE(test::LoadPageFonts(u"Arial,16,b"_s));
        OneSubjectBoxSchool(u"Maths"_s);
        for (const Pupil& p : kClass) {
            StudentRecord pupil;
            pupil.id = p.id;
            pupil.forename = QString::fromUtf8(p.forename);
            pupil.surname = QString::fromUtf8(p.surname);
            pupil.form_id = 3;
            pupil.profile_id = 20;
            schoolRecords.studentList.append(pupil);
            ParagraphRecord paragraph;
            paragraph.report_id = 5;
            paragraph.student_id = p.id;
            paragraph.subject_id = 12;
            paragraph.text = *p.paragraph != 0 ? QString::fromUtf8(p.paragraph) : LongParagraph();
            reportContent.paragraphMap.insert(QString::number(p.id), paragraph);
        }
        reportPage.screenRendering = 0;
        workingValues.renderWidth = 1050;
    }
    void TearDown() override {
        tk::FreeAllFonts();
        PageTest::TearDown();
    }
};

TEST_F(WindowlessOutput, AClassBecomesOnePdfWithABookmarkAndStripsForEachPupil) {
    ASSERT_FALSE(QCoreApplication::instance()->inherits("QApplication"));
    const QString path = dir.filePath(u"class.pdf"_s);
    PdfDocument doc;
    ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
    std::vector<int> firstPages;  // of each pupil, from 1
    int pages = 0;
    int strips = 0;
    for (const Pupil& p : kClass) {
        SCOPED_TRACE(p.forename);
        reportPage.currentStudentId = p.id;
        BuildReportPage();
        PaginatePageItems();
        const int last = LayOutReportPages();
        EXPECT_EQ(DrawPageItemsForOutput(), 0);
        for (const PageItem& item : pageItemList) {
            if (!ItemDrawnOnOutput(item)) continue;
            ++strips;
            EXPECT_EQ(item.image->width(), 1050);
        }
        firstPages.push_back(pages + 1);
        pages += last + 1;
        WriteReportPdf(doc, p.id, ParsePageRange(last), 1, QString::fromUtf8(p.surname) + u", "_s + QString::fromUtf8(p.forename),
                       0);
    }
    EXPECT_EQ(firstPages, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(pages, 4) << "the long report runs onto a second page";
    PdfSaveWrapper(doc, path);
    ASSERT_EQ(PdfGetStatus(doc), 0);
    EXPECT_TRUE(QGuiApplication::allWindows().isEmpty());

    test::ExpectQpdfAccepts(path);
    EXPECT_EQ(test::ToolFields(RunTool(u"pdfinfo"_s, {path}).output).value(u"Pages"_s), QString::number(pages));
    const test::ToolResult outlines = RunTool(u"qpdf"_s, {u"--json=2"_s, u"--json-key=outlines"_s, path});
    QStringList titles;
    std::vector<int> bookmarked;
    for (const QJsonValue entry : QJsonDocument::fromJson(outlines.output).object().value(u"outlines").toArray()) {
        titles.append(entry.toObject().value(u"title").toString());
        bookmarked.push_back(entry.toObject().value(u"destpageposfrom1").toInt());
    }
    EXPECT_EQ(titles, (QStringList{u"Hart, Ada"_s, u"Okafor, Ben"_s, u"Lund, Cai"_s}));
    EXPECT_EQ(bookmarked, firstPages);
    const test::ToolResult listed = RunTool(u"pdfimages"_s, {u"-list"_s, path});
    ASSERT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.output.trimmed().count('\n') - 1, strips) << listed.output.constData();

    // Each pupil's words are on their first page, in the title's and the
    // text's ink: the page rendered back is not blank where the subject is.
    const test::ToolResult first = RunTool(
        u"pdftoppm"_s, {u"-r"_s, u"20"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, dir.filePath(u"p"_s)});
    ASSERT_EQ(first.exitCode, 0);
    const QImage page(dir.filePath(u"p-1.png"_s));
    ASSERT_FALSE(page.isNull());
    int ink = 0;
    for (int y = 0; y < page.height() / 3; ++y)
        for (int x = 0; x < page.width(); ++x) ink += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(ink, 20);
}

// With "RenderThreaded" on, the items are drawn on several threads at once;
// each image comes out as the one thread draws it, and nothing is left out.
TEST_F(WindowlessOutput, ItemsDrawnOnSeveralThreadsAreTheItemsDrawnOnOne) {
    std::vector<QImage> drawn[2];
    int lastPage[2] = {};
    for (const int threaded : {0, 1}) {
        SCOPED_TRACE(threaded ? "threaded" : "one thread");
        userSettings.RenderThreaded = threaded;
        userSettings.RenderThreads = 4;
        reportPage.currentStudentId = 103;
        BuildReportPage();
        lastPage[threaded] = ComposePupilForOutput();
        for (const PageItem& item : pageItemList) {
            EXPECT_EQ(item.drawn, 1);
            drawn[threaded].push_back(item.image ? *item.image : QImage());
        }
    }
    EXPECT_EQ(lastPage[1], lastPage[0]);
    ASSERT_EQ(drawn[1].size(), drawn[0].size());
    ASSERT_GT(drawn[0].size(), 4u);
    for (size_t i = 0; i < drawn[0].size(); ++i) EXPECT_TRUE(drawn[1][i] == drawn[0][i]) << "item " << i;
}

}  // namespace
}  // namespace qm
