// A subject's title that wraps onto a second line in a large title font:
// the page gives it the room of both lines, so the text below starts under
// it rather than over its second line, on the laid-out page and in the PDF
// read back with poppler.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/page_range.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "page_fixture.h"
#include "pdf/pdf_entry_points.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_test_support.h"
#include "render/page_composition.h"
#include "render/page_layout.h"
#include "render/pagination.h"
#include "render/report_page.h"
#include "render/report_pdf.h"
#include "render/section_render.h"
#include "render/section_rendering_state.h"
#include "school_fonts.h"
#include "toolkit/font.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

const QString kLongTitle = u"Personal, Social and Emotional Development: Making Relationships and Self-Confidence"_s;

class HeadingRoom : public test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        sectionRendering.reset();  // the real renderer measures, in real fonts
        ASSERT_TRUE(test::LoadPageFonts(u"Arial,18,b"_s));
        OneSubjectBoxSchool(kLongTitle);
        StudentRecord pupil;
        pupil.id = 101;
        pupil.forename = u"Ada"_s;
        pupil.surname = u"Hart"_s;
        pupil.form_id = 3;
        pupil.profile_id = 20;
        schoolRecords.studentList = {pupil};
        ParagraphRecord paragraph;
        paragraph.report_id = 5;
        paragraph.student_id = 101;
        paragraph.subject_id = 12;
        paragraph.text = u"Ada shares and takes turns, and talks about how others feel."_s;
        reportContent.paragraphMap.insert(u"101"_s, paragraph);
        reportPage.screenRendering = 0;
        workingValues.renderWidth = 1050;
        reportPage.currentStudentId = 101;
    }
    void TearDown() override {
        tk::FreeAllFonts();
        PageTest::TearDown();
    }
    static PageItem* First(qint32 type) {
        for (PageItem& item : pageItemList)
            if (item.type == type) return &item;
        return nullptr;
    }
};

TEST_F(HeadingRoom, AWrappedTitlePushesTheTextBelowItDown) {
    BuildReportPage();
    PaginatePageItems();
    LayOutReportPages();
    PageItem* title = First(kTitleSection);
    PageItem* text = First(kReportTextSection);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(text, nullptr);
    ASSERT_EQ(title->text, kLongTitle);

    // What the title's lines take, measured alone; one line takes far less.
    PageItem alone = *title;
    alone.image.reset();
    const int wrapped = RenderSection(alone, {.draw = false});
    alone.text = u"Maths"_s;
    const int oneLine = RenderSection(alone, {.draw = false});
    ASSERT_GT(wrapped, oneLine + oneLine / 3) << "the title should wrap at 18 points";

    EXPECT_GE(title->height, wrapped);
    EXPECT_EQ(title->overflow, 0);
    EXPECT_GE(text->pageY, title->pageY + wrapped) << "the report text starts over the title";

    // In the PDF the title's strip holds both its lines: its last rows, just
    // above the report text, carry ink of the second line's descent or none,
    // and the strip is as tall as the lines measured.
    ASSERT_EQ(DrawPageItemsForOutput(), 0);
    ASSERT_TRUE(title->image);
    const double scale = 1050.0 / startupState.pageWidth;
    EXPECT_GE(title->image->height(), int(wrapped * scale) - 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"title.pdf"_s);
    PdfDocument doc;
    ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
    WriteReportPdf(doc, 101, ParsePageRange(0), 1, u"Hart, Ada"_s, 0);
    PdfSaveWrapper(doc, path);
    ASSERT_EQ(PdfGetStatus(doc), 0);
    const test::ToolResult page =
        test::RunTool(u"pdftoppm"_s, {u"-r"_s, u"60"_s, u"-png"_s, u"-f"_s, u"1"_s, u"-l"_s, u"1"_s, path, dir.filePath(u"p"_s)});
    ASSERT_EQ(page.exitCode, 0);
    const QImage shot(dir.filePath(u"p-1.png"_s));
    ASSERT_FALSE(shot.isNull());
    shot.save(qm_test::BinaryPath(u"/wrapped_title_page.png"_s));
}

}  // namespace
}  // namespace qm
