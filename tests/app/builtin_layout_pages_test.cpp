// Each layout the program carries, imported into the demo school on a
// stand-in on loopback, printed for one pupil who has written up to every
// word limit: the built page and the PDF as a parent's reader sees it. The
// PDFs and a PNG of every page stay in the build folder to be looked at.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "../pdf/pdf_test_support.h"
#include "../sync/download_test_support.h"
#include "app/end_of_startup.h"
#include "core/resource_pack.h"
#include "core/server_text.h"
#include "layout/layout_files.h"
#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/page_range.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "net/net_state.h"
#include "pdf/pdf_entry_points.h"
#include "pdf/pdf_output.h"
#include "render/custom_surface.h"
#include "render/page_composition.h"
#include "render/page_layout.h"
#include "render/report_fields.h"
#include "render/report_page.h"
#include "render/report_pdf.h"
#include "render/report_tags.h"
#include "render/report_text_hooks.h"
#include "render/text_output.h"
#include "support/test_paths.h"
#include "sync/image_download.h"
#include "text/field_merge.h"
#include "text/placeholders.h"
#include "text/pronoun_lists.h"
#include "text/spelling_dictionary.h"
#include "text/text_state.h"
#include "toolkit/draw.h"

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
    {"EYFS", 6, false, true},
    {"EYFS with Separate Tables", 5, false, true},
    {"EYFS with Tables", 7, false, true},
    {"KS1", 6, false, true},
    {"KS1 with Tables", 7, false, true},
    {"KS2", 6, false, true},
    {"KS2 Booklet", 4, false, true},  // one folded sheet
    {"Welsh Foundation", 4, false, true},
    {"Welsh KS2", 6, false, true},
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
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials = {download_test::kAccount, download_test::kPassword};
        signedIn.isAdministrator = 1;
        ASSERT_TRUE(PrepareOutputAndFonts());
        ASSERT_FALSE(schoolRecords.studentList.isEmpty());
        reportPage.screenRendering = 0;
        workingValues.renderWidth = 1050;
        // Output draws what is loaded: the logo is fetched first, as opening a report does.
        ASSERT_TRUE(DownloadImage(signedIn.credentials, schoolDetails.image, 0, 0));
    }

    const ProfileRecord* Imported(const char* name) {
        const QString text =
            QString::fromUtf8(LoadPackEntry(ProgramPack(), u"Layouts\\"_s + QString::fromUtf8(name) + u".pfl"_s));
        EXPECT_EQ(ImportLayoutFile(text, signedIn.accountCode, signedIn.credentials),
                  QString());
        for (const ProfileRecord& p : schoolRecords.profileList)
            if (p.name == QString::fromUtf8(name)) return &p;
        return nullptr;
    }

    // The pupil's paragraphs: every writing section filled to `percent` of
    // its word limit.
    void WriteEverySubject(StudentRecord& pupil, const ProfileRecord& layout, int percent) {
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
            paragraph.text = ParagraphOf(SectionNumber(f.value(7)) * percent / 100);
            reportContent.paragraphMap.insert(QString::number(++next), paragraph);
        }
    }

    // The test pupil's page of the layout, built and composed for output:
    // the last page's number, or 0 when the layout did not arrive.
    int BuildPage(const char* name, int percent = 100) {
        const ProfileRecord* layout = Imported(name);
        if (layout == nullptr) return 0;
        StudentRecord& pupil = schoolRecords.studentList.first();
        pupil.profile_id = layout->id;
        schoolDetails.report = schoolRecords.currentReportId;
        WriteEverySubject(pupil, *layout, percent);
        reportPage.currentStudentId = pupil.id;
        BuildReportPage();
        return ComposePupilForOutput();
    }
};

int Ink(const QImage& page, QRect area) {
    area = area.intersected(page.rect());
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) ink += qGray(page.pixel(x, y)) < 200 ? 1 : 0;
    return ink;
}


// At 40 dpi a tenth of a millimetre is 0.01575 pixels.
int Px(int tenths) { return int(tenths * 40 / 254.0); }
// The footer's one line of text, tenths of a millimetre high.
constexpr int kFooterLine = 60;

TEST_F(BuiltInLayoutPages, EachPrintsAsAReportASchoolCouldSendHome) {
    const QTemporaryDir pages;  // runs side by side each read their own pages
    ASSERT_TRUE(pages.isValid());
    const QString folder = pages.path();
    for (const Printed& l : kLayouts) {
        SCOPED_TRACE(l.name);
        const int last = BuildPage(l.name);
        ASSERT_GT(last, 0);
        for (const PageItem& item : pageItemList) {
            if (item.type == kTitleSection || item.type == kSubHeadingSection) {
                EXPECT_NE(item.text, u"- - -"_s) << "subject " << item.subjectId;
            }
        }

        const QString path = folder + u"/"_s + QString::fromUtf8(l.name) + u".pdf"_s;
        QFile::remove(path);
        PdfDocument doc;
        ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
        WriteReportPdf(doc, reportPage.currentStudentId, ParsePageRange(last), 0, QString(), 0);
        PdfSaveWrapper(doc, path);
        ASSERT_EQ(PdfGetStatus(doc), 0);

        test::ExpectQpdfAccepts(path);
        const QMap<QString, QString> info = test::ToolFields(RunTool(u"pdfinfo"_s, {path}).output);
        EXPECT_EQ(info.value(u"Pages"_s), QString::number(l.pages));
        EXPECT_TRUE(info.value(u"Page size"_s).startsWith(l.landscape ? u"841.89 x 595.28 pts (A4)"_s
                                                                 : u"595.28 x 841.89 pts (A4)"_s))
            << info.value(u"Page size"_s).toStdString();

        const QString stem = folder + u"/"_s + QString::fromUtf8(l.name).replace(u' ', u'_');
        ASSERT_EQ(RunTool(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-png"_s, path, stem}).exitCode, 0);
        for (int page = 1; page <= l.pages; ++page) {
            SCOPED_TRACE(page);
            const QImage image(stem + u'-' + QString::number(page) + u".png"_s);
            ASSERT_FALSE(image.isNull());
            // Below the bottom margin only the footer's line is drawn: no
            // section runs on into it. The first page has a footer of its own.
            const int margin = image.height() - Px(schoolDetails.bottom);
            const int footerTop = margin + Px(schoolDetails.footer) - 1;
            const int footerEnd = footerTop + Px(kFooterLine) + 3;
            EXPECT_EQ(Ink(image, QRect(0, margin + 1, image.width(), footerTop - margin - 1)), 0) << "above the footer";
            EXPECT_EQ(Ink(image, QRect(0, footerEnd, image.width(), image.height())), 0) << "below the footer";
            const QString& footer = page == 1 ? schoolDetails.ffooter : schoolDetails.ofooter;
            EXPECT_EQ(Ink(image, QRect(0, footerTop, image.width(), footerEnd - footerTop)) > 0, !footer.isEmpty())
                << "the footer";
        }
        if (!l.frontPage) continue;
        // The front page's logo and title are drawn where the script puts them.
        const QImage front(stem + u"-1.png"_s);
        ASSERT_FALSE(front.isNull());
        EXPECT_GT(Ink(front, QRect(Px(750), Px(550), Px(600), Px(500))), 20) << "logo";
        EXPECT_GT(Ink(front, QRect(Px(200), Px(1300), Px(1700), Px(450))), 20) << "title";
    }
}

// The lines of text an output draws, as the renderers hand them on to the
// toolkit.
class DrawnLines final : public TextOutput {
public:
    QStringList lines;

    bool SelectFont(int slot, double size) override { return tk::SelectFont(slot, size); }
    double TextWidth(const QString& text) override { return tk::TextWidth(text); }
    double TextHeight() override { return tk::TextHeight(); }
    void DrawText(double x, double y, const QString& text, quint32 colour) override {
        if (y != lastY_ || x < lastX_) lines.append(QString());
        lines.last() += text;
        lastY_ = y;
        lastX_ = x;
        tk::DrawText(x, y, text, colour);
    }
    void FillBox(double x, double y, double width, double height, quint32 colour, int alpha) override {
        tk::FillBox(x, y, width, height, colour, alpha);
    }
    void FillBoxWithText(const BoxArea& box, quint32 background, std::span<const BoxLine> boxLines, quint32 colour,
                         const BoxArea& coveredNext) override {
        for (const BoxLine& line : boxLines) lines.append(line.text);
        TextOutput::FillBoxWithText(box, background, boxLines, colour, coveredNext);
    }
    void DrawParagraph(double x, double y, double width, double height, const QString& text, quint32 colour,
                       ParagraphAlign align) override {
        lines.append(text.split(u'\n'));
        TextOutput::DrawParagraph(x, y, width, height, text, colour, align);
    }

private:
    double lastY_ = -1e9;
    double lastX_ = 1e9;
};

// With no sessions recorded a percentage prints no figure: it takes its "%"
// and its brackets with it, on every page the layouts print.
TEST_F(BuiltInLayoutPages, NoSessionsLeavesNoBarePercentSign) {
    StudentRecord& pupil = schoolRecords.studentList.first();
    pupil.attended = pupil.late = pupil.unauthorised = pupil.total = 0;
    static const QRegularExpression bare(u"(^|[^0-9])%|\\(\\s*\\)"_s);
    int attendanceLines = 0;
    for (const Printed& l : kLayouts) {
        SCOPED_TRACE(l.name);
        DrawnLines drawn;
        {
            // The pages are drawn as they are composed for output.
            ScopedTextOutput recording(drawn);
            ASSERT_GT(BuildPage(l.name), 0);
        }
        for (const QString& line : drawn.lines) {
            if (line.contains(u"attendance"_s, Qt::CaseInsensitive) || line.contains(u"absences"_s)) ++attendanceLines;
            EXPECT_FALSE(bare.match(line).hasMatch()) << line.toStdString();
        }
    }
    EXPECT_GT(attendanceLines, 5) << "the layouts' attendance lines were read";
}

// A booklet is one folded sheet while the reports keep near their word
// limits: a report a little past them must not add pages, and one well past
// them adds only what it needs, never a page holding a single section.
TEST_F(BuiltInLayoutPages, TheBookletStaysOneSheetNearItsWordLimits) {
    const QTemporaryDir pages;  // runs side by side each read their own pages
    ASSERT_TRUE(pages.isValid());
    const QString folder = pages.path();
    const struct {
        int percent;
        int pages;
    } fills[] = {{0, 4}, {50, 4}, {100, 4}, {110, 4}, {150, 5}};
    for (const auto& fill : fills) {
        SCOPED_TRACE(fill.percent);
        const int last = BuildPage("KS2 Booklet", fill.percent);
        ASSERT_GT(last, 0);
        const QString path = folder + u"/KS2_Booklet_%1.pdf"_s.arg(fill.percent);
        QFile::remove(path);
        PdfDocument doc;
        ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
        WriteReportPdf(doc, reportPage.currentStudentId, ParsePageRange(last), 0, QString(), 0);
        PdfSaveWrapper(doc, path);
        ASSERT_EQ(PdfGetStatus(doc), 0);
        const QMap<QString, QString> info = test::ToolFields(RunTool(u"pdfinfo"_s, {path}).output);
        EXPECT_EQ(info.value(u"Pages"_s), QString::number(fill.pages));
        // Every page but the last is at least a third full of writing.
        const QString stem = folder + u"/KS2_Booklet_%1"_s.arg(fill.percent);
        ASSERT_EQ(RunTool(u"pdftoppm"_s, {u"-r"_s, u"40"_s, u"-gray"_s, u"-png"_s, path, stem}).exitCode, 0);
        for (int page = 2; page < info.value(u"Pages"_s).toInt(); ++page) {
            SCOPED_TRACE(page);
            const QImage image(stem + u'-' + QString::number(page) + u".png"_s);
            ASSERT_FALSE(image.isNull());
            const int top = Px(schoolDetails.top), bottom = image.height() - Px(schoolDetails.bottom);
            int written = 0;
            for (int y = top; y < bottom; ++y)
                written += Ink(image, QRect(0, y, image.width(), 1)) > 0 ? 1 : 0;
            EXPECT_GT(written * 3, bottom - top) << "rows with ink: " << written << " of " << bottom - top;
        }
    }
}

// A page that pagination opened holds more than one section, unless one
// section's continuation fills it: an empty box or a signature alone on a
// page reads as a mistake. `AutomaticPagesWithOneSection` names such pages.
QStringList AutomaticPagesWithOneSection() {
    struct Page {
        bool automatic = false;
        int groups = 0;
        bool continued = false;
        QString first;
    };
    std::vector<Page> pages(1);
    qint32 prevType = 0;
    for (const PageItem& item : pageItemList) {
        if (item.type == kPageGapSection) {
            pages.emplace_back();
            prevType = item.type;
            continue;
        }
        Page& page = pages.back();
        if (item.type == kHeaderSection && item.paginationAdded != 0) page.automatic = true;
        if (item.type == kContinuationSection) page.continued = true;
        const bool heading = item.type == kTitleSection || item.type == kSubHeadingSection;
        const bool starts = heading ? prevType != kSubjectStartSection
                                    : item.type == kSubjectStartSection && prevType != kTitleSection;
        if (starts && item.suppressed == 0) ++page.groups;
        if (heading && page.first.isEmpty()) page.first = item.text;
        prevType = item.type;
    }
    QStringList lone;
    for (size_t i = 0; i < pages.size(); ++i)
        if (pages[i].automatic && pages[i].groups == 1 && !pages[i].continued)
            lone << u"page %1: %2"_s.arg(i + 1).arg(pages[i].first);
    return lone;
}

// The sections of the layouts the program carries keep a neighbour when a
// break moves them on: from empty boxes to every word limit reached, no page
// that pagination made holds one section alone (EYFS with Separate Tables
// left "Expressive Arts and Design" alone, Welsh KS2 "Signed").
TEST_F(BuiltInLayoutPages, NoBreakLeavesASectionAloneOnAPage) {
    const QTemporaryDir pages;
    ASSERT_TRUE(pages.isValid());
    for (const Printed& l : kLayouts) {
        for (const int percent : {0, 30, 60, 100}) {
            SCOPED_TRACE(std::string(l.name) + " " + std::to_string(percent) + "%");
            const int last = BuildPage(l.name, percent);
            ASSERT_GT(last, 0);
            EXPECT_EQ(AutomaticPagesWithOneSection(), QStringList());
            // The PDF a parent gets has the pages the composition counted.
            const QString path = pages.path() + u"/report.pdf"_s;
            QFile::remove(path);
            PdfDocument doc;
            ASSERT_EQ(PdfCreateWrapper(doc, QString(), QString(), QString()), 1);
            WriteReportPdf(doc, reportPage.currentStudentId, ParsePageRange(last), 0, QString(), 0);
            PdfSaveWrapper(doc, path);
            ASSERT_EQ(PdfGetStatus(doc), 0);
            const QMap<QString, QString> info = test::ToolFields(RunTool(u"pdfinfo"_s, {path}).output);
            EXPECT_EQ(info.value(u"Pages"_s), QString::number(last + 1));
        }
    }
}

// ---- the front page's objects ----

// The shapes a selection pass hands out: the selected object's box is the
// highlight it is marked with.
class BoxRecorder : public SurfaceShapes {
public:
    std::vector<QRectF> rectangles;
    void Rectangle(double x, double y, double width, double height, const SurfacePaint&) override {
        rectangles.emplace_back(x, y, width, height);
    }
    void Circle(double, double, double, const SurfacePaint&) override {}
    void Polyline(std::span<const SurfacePoint>, const SurfacePaint&) override {}
};

// The box of each drawing line of a script, measured with the real fonts:
// (line, box) for every line that gives one.
std::vector<std::pair<int, QRectF>> ScriptBoxes(const QString& script) {
    std::vector<std::pair<int, QRectF>> boxes;
    const qsizetype lines = QString(script).replace(u"\r\n"_s, u"\n"_s).replace(u'\r', u'\n').count(u'\n') + 1;
    EXPECT_TRUE(tk::StartDrawingScratch());
    for (int line = 1; line <= lines; ++line) {
        BoxRecorder recorder;
        if (DrawCustomSurfaceOn(CurrentTextOutput(), recorder, 0, script, line, 0, 0.0, 0.0) == 0) continue;
        if (!recorder.rectangles.empty()) boxes.emplace_back(line, recorder.rectangles.back());
    }
    tk::StopDrawing();
    return boxes;
}

// Every object of a front page lies on the page and within its section,
// whatever the proportions of the school's logo: one three times as wide as
// high must not spread past the page's edges.
TEST_F(BuiltInLayoutPages, FrontPageObjectsStayOnThePage) {
    const struct {
        const char* logo;
        int width, height;  // 0: the school's own
    } logos[] = {{"the school's", 0, 0}, {"three times as wide", 360, 120}, {"square", 200, 200}};
    for (const Printed& l : kLayouts) {
        if (!l.frontPage) continue;
        SCOPED_TRACE(l.name);
        ASSERT_GT(BuildPage(l.name), 0);
        ImageRecord* slot = nullptr;
        for (ImageRecord& image : reportContent.imageTable)
            if (image.id != 0 && image.id == schoolDetails.image) slot = &image;
        ASSERT_NE(slot, nullptr);
        const std::shared_ptr<QImage> own = slot->image;
        int surfaces = 0;
        for (const auto& logo : logos) {
            SCOPED_TRACE(logo.logo);
            if (logo.width > 0) {
                auto wide = std::make_shared<QImage>(logo.width, logo.height, QImage::Format_RGB32);
                wide->fill(Qt::darkGreen);
                slot->image = wide;
            }
            for (const PageItem& item : pageItemList) {
                if (item.type != kCustomSurfaceSection) continue;
                ++surfaces;
                const QRectF section(0, 0, startupState.pageWidth, item.height);
                const auto boxes = ScriptBoxes(item.text);
                EXPECT_GE(boxes.size(), 4u);  // school, logo, title, pupil
                for (const auto& [line, box] : boxes) {
                    EXPECT_TRUE(section.contains(box)) << "line " << line << ": (" << box.x() << ", " << box.y()
                                                       << ", " << box.width() << ", " << box.height() << ")";
                    // Centred, as every line of these pages is.
                    EXPECT_NEAR(box.center().x(), startupState.pageWidth / 2.0, 1.0) << "line " << line;
                }
            }
            slot->image = own;
        }
        EXPECT_EQ(surfaces, int(std::size(logos)));
    }
}

// ---- the words of the layouts ----

// The tags of a text, brackets included.
QStringList Tags(const QString& text) {
    static const QRegularExpression tag(u"\\[[^\\[\\]]*\\]"_s);
    QStringList tags;
    for (auto m = tag.globalMatch(text); m.hasNext();) tags.append(m.next().captured(0));
    return tags;
}

// The texts a script draws: what follows the first ":" of its "text" lines.
QStringList ScriptTexts(const QString& script) {
    QStringList texts;
    for (const QString& raw : QString(script).replace(u'\r', u'\n').split(u'\n')) {
        const QString line = raw.trimmed();
        if (line.section(u' ', 0, 0).toLower() == u"text"_s && line.contains(u':')) texts.append(line.section(u':', 1));
    }
    return texts;
}

// What a text of the page holds that the layout wrote: a front page's
// texts, a heading's or a section's own words, a grid's cells. The pupil's
// paragraphs and the catalogue's subject names are not ours.
QStringList LayoutTexts(const PageItem& item) {
    switch (item.type) {
    case kCustomSurfaceSection: return ScriptTexts(item.text);
    case kTitleSection:
    case kSubHeadingSection:
    case kContinuationSection: return {};
    case kReportTextSection: return item.defaultText.isEmpty() ? QStringList() : QStringList{item.defaultText};
    case kGridSection: return {item.gridDefinition, item.text};
    default: return {item.text};
    }
}

// Each tag of the layouts' texts means something to what reads it: a front
// page's texts are only field-merged; a section's text is report markup,
// with its fields and pronoun lists. Merged for a boy, a girl and a pupil
// without a gendered pronoun, no bracket is left.
TEST_F(BuiltInLayoutPages, EveryTagIsKnownAndNoneIsLeftOnceMerged) {
    for (const Printed& l : kLayouts) {
        SCOPED_TRACE(l.name);
        ASSERT_GT(BuildPage(l.name), 0);
        int tags = 0;
        for (const PageItem& item : pageItemList) {
            for (const QString& text : LayoutTexts(item)) {
                for (const QString& tag : Tags(text)) {
                    ++tags;
                    if (item.type == kCustomSurfaceSection) {
                        EXPECT_TRUE(IsMergeFieldTag(tag)) << tag.toStdString();
                        continue;
                    }
                    const ReportTag read = ReadReportTag(tag);
                    FieldWord word;
                    EXPECT_TRUE(IsMergeFieldTag(tag) || IsReportMarkupTag(read.name) ||
                                ReportFieldWord(read, item, word) || IsPronounList(read.name))
                        << tag.toStdString();
                }
                for (const int gender : {0, 1, 2}) {
                    openPupil.currentStudentGender = gender;
                    const QString merged = ExpandPlaceholders(text, true);
                    EXPECT_FALSE(merged.contains(u'[') || merged.contains(u']'))
                        << "pronoun code " << gender << ": " << merged.toStdString();
                }
            }
        }
        EXPECT_GT(tags, 0);
    }
}

// Words the dictionary lacks, each checked by hand.
const QSet<QString> kReviewedWords = {u"Headteacher"_s, u"PSHE"_s};

TEST_F(BuiltInLayoutPages, EveryWordIsSpeltAsTheDictionarySpellsIt) {
    LoadDictionaryThread(LoadPackEntry(ProgramPack(), u"dictionary.dat"_s));
    ASSERT_TRUE(IsKnownWord(u"report"_s));
    static const QRegularExpression wordPattern(u"[A-Za-z]+(?:'[A-Za-z]+)*"_s);
    for (const Printed& l : kLayouts) {
        SCOPED_TRACE(l.name);
        ASSERT_GT(BuildPage(l.name), 0);
        for (const PageItem& item : pageItemList) {
            for (QString text : LayoutTexts(item)) {
                for (const QString& tag : Tags(text)) text.replace(tag, u" "_s);
                for (auto m = wordPattern.globalMatch(text); m.hasNext();) {
                    const QString word = m.next().captured(0);
                    EXPECT_TRUE(IsKnownWord(word) || kReviewedWords.contains(word)) << word.toStdString();
                }
            }
        }
    }
}

}  // namespace
}  // namespace qm

