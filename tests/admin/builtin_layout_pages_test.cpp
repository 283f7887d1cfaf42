// The EYFS layout and the KS2 Booklet the program carries, imported into the
// demo school on a stand-in on loopback and printed for a pupil in real
// fonts with the title font at 18 points: every title that wraps has the
// room of its lines before the text below it, and the booklet's return slip
// lies whole on one page. Each PDF is read back with poppler and its pages
// saved beside the test program to be looked at.

#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>

#include "../render/page_fixture.h"
#include "../render/school_fonts.h"
#include "../sync/download_test_support.h"
#include "core/resource_pack.h"
#include "layout/layout_files.h"
#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/page_range.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/net_state.h"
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
#include "support/test_paths.h"
#include "toolkit/font.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

struct BuiltInLayoutPages : download_test::DownloadFixture {
    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials = {download_test::kAccount, download_test::kPassword};
        signedIn.isAdministrator = 1;
        ASSERT_TRUE(test::LoadPageFonts(u"Arial,18,b"_s));
        for (const int slot : {87, 88, 89}) ASSERT_TRUE(test::LoadSchoolFonts(slot, u"Arial,14"_s, test::kOneVariant));
    }
    void TearDown() override {
        test::ResetPage();
        tk::FreeAllFonts();
        DownloadFixture::TearDown();
    }

    // The layout imported and given to the first pupil, whose page is built,
    // paginated and laid out for output; the pages as a PDF in `path`.
    int PrintWith(const char* layout, const QString& path) {
        const QByteArray packed = LoadPackEntry(ProgramPack(), u"Layouts\\"_s + QString::fromUtf8(layout) + u".pfl"_s);
        EXPECT_EQ(ImportLayoutFile(QString::fromUtf8(packed), signedIn.accountCode, signedIn.credentials),
                  QString());
        qint32 profile = 0;
        for (const ProfileRecord& p : schoolRecords.profileList)
            if (p.name == QString::fromUtf8(layout)) profile = p.id;
        EXPECT_NE(profile, 0);
        EXPECT_FALSE(schoolRecords.studentList.isEmpty());
        StudentRecord& pupil = schoolRecords.studentList.first();
        pupil.profile_id = profile;
        reportPage.currentStudentId = pupil.id;
        reportPage.screenRendering = 0;
        sectionRendering.reset();  // the real renderer measures, in real fonts
        workingValues.renderWidth = 1050;
        BuildReportPage();
        const int last = ComposePupilForOutput();
        PdfDocument doc;
        EXPECT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
        WriteReportPdf(doc, pupil.id, ParsePageRange(last), 1, pupil.surname, 0);
        PdfSaveWrapper(doc, path);
        EXPECT_EQ(PdfGetStatus(doc), 0);
        return last + 1;
    }

    // Each page of the PDF as poppler draws it, saved to be looked at.
    static void SavePages(const QString& path, int pages, const QString& name) {
        QTemporaryDir dir;
        const test::ToolResult drawn =
            test::RunTool(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-png"_s, path, dir.filePath(u"p"_s)});
        ASSERT_EQ(drawn.exitCode, 0);
        for (int page = 1; page <= pages; ++page) {
            const QImage image(dir.filePath(u"p-%1.png"_s.arg(page)));
            ASSERT_FALSE(image.isNull()) << page;
            image.save(qm_test::BinaryPath(u"/"_s) + name + u"_page%1.png"_s.arg(page));
        }
    }

    // Every title has the room its lines measure, and whatever follows it on
    // its page starts below it.
    static void ExpectTitlesHaveTheirRoom() {
        for (qsizetype i = 0; i < pageItemList.Count(); ++i) {
            PageItem& title = *pageItemList.At(i);
            if (title.type != kTitleSection || title.suppressed) continue;
            PageItem alone = title;
            alone.image.reset();
            const int lines = RenderSection(alone, {.draw = false});
            EXPECT_GE(title.height, lines) << title.text.toStdString();
            if (i + 1 < pageItemList.Count()) {
                const PageItem& next = *pageItemList.At(i + 1);
                if (next.pageIndex == title.pageIndex) {
                    EXPECT_GE(next.pageY, title.pageY + lines) << title.text.toStdString();
                }
            }
        }
    }
};

TEST_F(BuiltInLayoutPages, EyfsTitlesThatWrapPushTheirTextDown) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"eyfs.pdf"_s);
    const int pages = PrintWith("EYFS", path);
    bool wrapped = false;
    for (const PageItem& item : pageItemList) {
        if (item.type != kTitleSection || item.suppressed) continue;
        PageItem alone = item;
        alone.image.reset();
        const int lines = RenderSection(alone, {.draw = false});
        alone.text = u"Art"_s;
        wrapped = wrapped || lines > RenderSection(alone, {.draw = false}) * 3 / 2;
    }
    EXPECT_TRUE(wrapped) << "no title wraps at 18 points";
    ExpectTitlesHaveTheirRoom();
    test::ExpectQpdfAccepts(path);
    SavePages(path, pages, u"eyfs_18pt"_s);
}

TEST_F(BuiltInLayoutPages, TheBookletsReturnSlipIsNeverSplit) {
    QTemporaryDir dir;
    const QString path = dir.filePath(u"booklet.pdf"_s);
    const int pages = PrintWith("KS2 Booklet", path);
    ExpectTitlesHaveTheirRoom();
    const PageItem* slip = nullptr;
    for (const PageItem& item : pageItemList)
        if (item.type == kReportTextSection && item.headingText.contains(u"Return Slip"_s)) slip = &item;
    ASSERT_NE(slip, nullptr);
    EXPECT_EQ(slip->suppressed, 0) << "the slip was split into parts";
    EXPECT_LE(slip->pageY + slip->height, startupState.pageHeight - schoolDetails.bottom);
    test::ExpectQpdfAccepts(path);
    SavePages(path, pages, u"ks2_booklet_18pt"_s);
}

}  // namespace
}  // namespace qm
