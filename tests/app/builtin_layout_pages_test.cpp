// Each layout the program carries, imported into the demo school on a
// stand-in on loopback, printed for one pupil who has written up to every
// word limit: the built page and the PDF as a parent's reader sees it. The
// PDFs and a PNG of every page stay in the build folder to be looked at.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include "../pdf/pdf_test_support.h"
#include "../sync/download_test_support.h"
#include "app/end_of_startup.h"
#include "core/resource_pack.h"
#include "core/server_text.h"
#include "layout/layout_files.h"
#include "model/page_items_state.h"
#include "model/page_range.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "pdf/pdf_entry_points.h"
#include "net/net_state.h"
#include "pdf/pdf_output.h"
#include "render/page_composition.h"
#include "render/page_layout.h"
#include "render/report_page.h"
#include "render/report_pdf.h"
#include "support/test_paths.h"
#include "sync/image_download.h"
#include "text/field_merge.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using test::RunTool;

struct Printed {
    const char* name;
    int pages;
    bool landscape;
    bool frontPage;
};

const Printed kLayouts[] = {
    {"alt EYFS", 5, false, true},
    {"alt KS2", 5, true, false},
    {"EYFS", 5, false, true},
    {"EYFS with Separate Tables", 6, false, true},
    {"EYFS with Tables", 6, false, true},
    {"KS1", 5, false, true},
    {"KS1 with Tables", 6, false, true},
    {"KS2", 6, false, true},
    {"KS2 Booklet", 5, false, true},
    {"Welsh Foundation", 4, false, true},
    {"Welsh KS2", 5, false, true},
};

// Plain sentences cut to exactly `words` words.
QString ParagraphOf(int words) {
    const QStringList sentence = u"Sam has worked hard this term and takes real care over each task, "
                                 u"asking good questions and helping others when they find something difficult."_s
                                     .split(u' ');
    QStringList out;
    for (int i = 0; i < words; ++i) out << sentence[i % sentence.size()];
    return out.join(u' ') + u'.';
}

struct BuiltInLayoutPages : download_test::DownloadFixture {
    void SetUp() override {
        DownloadFixture::SetUp();
        // Whole layouts go up in one request: on a loaded machine the
        // stand-in can stay silent past the fast polls' half-second stall
        // limit, so these tests allow five seconds.
        transportSettings.pollMs = 50;
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials = {download_test::kAccount, download_test::kPassword};
        signedIn.isAdministrator = 1;
        ASSERT_TRUE(PrepareOutputAndFonts());
        ASSERT_FALSE(schoolRecords.studentList.isEmpty());
        reportPage.screenRendering = 0;
        workingValues.renderWidth = 1050;
        // Output draws what is loaded: the logo is fetched first, as opening a report does.
        ASSERT_TRUE(DownloadImage(signedIn.credentials.user, signedIn.credentials.password, schoolDetails.image, 0, 0));
    }

    const ProfileRecord* Imported(const char* name) {
        const QString text =
            QString::fromUtf8(LoadPackEntry(ProgramPack(), u"Layouts\\"_s + QString::fromUtf8(name) + u".pfl"_s));
        EXPECT_EQ(ImportLayoutFile(text, signedIn.accountCode, signedIn.credentials.user,
                                   signedIn.credentials.password),
                  QString());
        for (const ProfileRecord& p : schoolRecords.profileList)
            if (p.name == QString::fromUtf8(name)) return &p;
        return nullptr;
    }

    // The pupil's paragraphs: every writing section filled to its limit.
    void WriteEverySubject(StudentRecord& pupil, const ProfileRecord& layout) {
        for (auto it = reportContent.paragraphMap.begin(); it != reportContent.paragraphMap.end();)
            it = it.value().student_id == pupil.id ? reportContent.paragraphMap.erase(it) : std::next(it);
        int next = 900000;
        for (const QString& record : UsedSectionRecords(AdvancedSectionList(layout))) {
            const QStringList f = record.split(u',');
            if (SectionNumber(f.value(0)) != kReportTextSection || !DecodeSectionText(f.value(5)).isEmpty())
                continue;
            ParagraphRecord paragraph;
            paragraph.report_id = schoolRecords.currentReportId;
            paragraph.student_id = pupil.id;
            paragraph.subject_id = SectionNumber(f.value(2));
            paragraph.text = ParagraphOf(SectionNumber(f.value(7)));
            reportContent.paragraphMap.insert(QString::number(++next), paragraph);
        }
    }
};

int Ink(const QImage& page, QRect area) {
    area = area.intersected(page.rect());
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ink += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
    return ink;
}

TEST_F(BuiltInLayoutPages, EachPrintsAsAReportASchoolCouldSendHome) {
    const QString folder = qm_test::BinaryPath(u"/builtin_layouts"_s);
    QDir().mkpath(folder);
    for (const Printed& l : kLayouts) {
        SCOPED_TRACE(l.name);
        const ProfileRecord* layout = Imported(l.name);
        ASSERT_NE(layout, nullptr);
        StudentRecord& pupil = schoolRecords.studentList.first();
        pupil.profile_id = layout->id;
        schoolDetails.report = schoolRecords.currentReportId;
        WriteEverySubject(pupil, *layout);

        reportPage.currentStudentId = pupil.id;
        BuildReportPage();
        const int last = ComposePupilForOutput();
        for (const PageItem& item : pageItemList) {
            if (item.type == kTitleSection || item.type == kSubHeadingSection) {
                EXPECT_NE(item.text, u"- - -"_s) << "subject " << item.subjectId;
            }
        }

        const QString path = folder + u"/"_s + QString::fromUtf8(l.name) + u".pdf"_s;
        QFile::remove(path);
        PdfDocument doc;
        ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
        WriteReportPdf(doc, pupil.id, ParsePageRange(last), 0, QString(), 0);
        PdfSaveWrapper(doc, path);
        ASSERT_EQ(PdfGetStatus(doc), 0);

        test::ExpectQpdfAccepts(path);
        const QMap<QString, QString> info = test::ToolFields(RunTool(u"pdfinfo"_s, {path}).output);
        if (l.pages != 0) {
            EXPECT_EQ(info.value(u"Pages"_s), QString::number(l.pages));
        }
        EXPECT_TRUE(info.value(u"Page size"_s).startsWith(l.landscape ? u"841.89 x 595.28 pts (A4)"_s
                                                                 : u"595.28 x 841.89 pts (A4)"_s))
            << info.value(u"Page size"_s).toStdString();

        const QString stem = folder + u"/"_s + QString::fromUtf8(l.name).replace(u' ', u'_');
        ASSERT_EQ(RunTool(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-png"_s, path, stem}).exitCode, 0);
        if (!l.frontPage) continue;
        // The front page's logo and title are drawn where the script puts
        // them: at 40 dpi a tenth of a millimetre is 0.01575 pixels.
        const QImage front(stem + u"-1.png"_s);
        ASSERT_FALSE(front.isNull());
        const auto px = [](int tenths) { return int(tenths * 40 / 254.0); };
        EXPECT_GT(Ink(front, QRect(px(750), px(550), px(600), px(500))), 20) << "logo";
        EXPECT_GT(Ink(front, QRect(px(200), px(1300), px(1700), px(450))), 20) << "title";
    }
}

}  // namespace
}  // namespace qm
