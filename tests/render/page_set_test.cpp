/*
 * Checks that a pupil's pages can be composed as a set of their own while another page is open in
 * the editor. SetUp builds Ada's page into the globals and hooks the drawing for output, so that
 * each drawing is noted with the page values it was handed. The tests compose or build a set,
 * compare it with the pupil asked for, and check that the open page's values have not moved. Where
 * the moments in between matter too, the hooks compare snapshots during measuring and drawing, and
 * ComposingStarts must run first.
 */
#include "render/page_set.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

#include "core/server_text.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "page_fixture.h"
#include "render/page_context.h"
#include "render/page_measure.h"
#include "render/report_page.h"
#include "render/section_rendering_state.h"
#include "text/text_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr qint32 kAda = 100;  // upright layout
constexpr qint32 kBen = 101;  // landscape layout

// What a drawing of an item was handed of the page it is drawn for.
struct Drawing {
    // Kept as an address and looked up later in the returned set, so the items must still be at
    // the same place when the set is handed back.
    const PageItem* item;
    int renderWidth;
    int pageWidth;
    QString forename;
    qint32 screenRendering;
};

// The open page as the editor holds it, and the globals around it.
struct OpenPage {
    // Items and images are held by address: an item or image replaced by an equal one counts as a
    // change. The texts are held by value, which catches an item written to in place.
    std::vector<const PageItem*> items;
    QStringList texts;
    std::vector<const QImage*> images;
    qint32 currentId, screenRendering, orientation;
    int pageWidth, pageHeight, renderWidth;
    QString forename;
    const QImage* portrait;
    bool operator==(const OpenPage&) const = default;

    static OpenPage Now() {
        OpenPage p{};
        for (const PageItem& item : pageItemList) {
            p.items.push_back(&item);
            p.texts.append(item.text);
            p.images.push_back(item.image.get());
        }
        p.currentId = reportPage.currentStudentId;
        p.screenRendering = reportPage.screenRendering;
        p.orientation = reportPage.lastPageOrientation;
        p.pageWidth = startupState.pageWidth;
        p.pageHeight = startupState.pageHeight;
        p.renderWidth = workingValues.renderWidth;
        p.forename = openPupil.currentStudentForename;
        p.portrait = pupilPictures.currentPortraitImage.get();
        return p;
    }
};

class PageSetTest : public test::PageTest {
protected:
    std::vector<Drawing> drawings;
    // The open page as it stood when the set was asked for, and how often
    // it differed while the set was measured or drawn.
    OpenPage openBefore;
    int openChangedWithin = 0;

    void LookAtOpenPage() {
        // Called from inside the hooks. The count has a meaning after ComposingStarts has taken
        // openBefore; tests that skip that call take their own snapshots and do not read it.
        if (!(OpenPage::Now() == openBefore)) ++openChangedWithin;
    }
    void ComposingStarts() {
        drawings.clear();
        openBefore = OpenPage::Now();
        openChangedWithin = 0;
    }

    void SetUp() override {
        PageTest::SetUp();
        schoolDetails.report = 5;
        schoolRecords.currentReportId = 5;
        schoolRecords.subjectList = {Subject(12)};
        AddProfile(20, 0, u"Ada's layout"_s);
        AddProfile(21, 1, u"Ben's layout"_s);
        schoolRecords.studentList = {Pupil(kAda, u"Ada"_s, 20), Pupil(kBen, u"Ben"_s, 21)};
        // The hook captures the fixture, so it must not outlive the test; PageTest::TearDown
        // resets sectionRendering.
        sectionRendering.drawForOutput = [this](const PageContext& page, PageItem& item) {
            LookAtOpenPage();
            drawings.push_back(
                {&item, page.renderWidth, page.pageWidth, page.pupil.currentStudentForename, page.screenRendering});
            // 4 by 4, unlike the 2 by 2 images given to the editor's items below, so a test can
            // tell by the width whose image an item holds.
            item.image = std::make_shared<QImage>(4, 4, QImage::Format_RGB32);
            item.drawn = 1;
        };
        // Ada open in the editor, on screen, her item drawn for an earlier output.
        reportPage.currentStudentId = kAda;
        // Needs the records, the layouts and currentStudentId set above: the page is built for the
        // pupil named there.
        BuildReportPage();
        // With no items in the editor, the comparisons of the open page would pass without having
        // checked any item.
        ASSERT_FALSE(pageItemList.IsEmpty());
        for (PageItem& item : pageItemList) item.image = std::make_shared<QImage>(2, 2, QImage::Format_RGB32);
        // None of the widths the tests ask for: they get 990 (2970 / 3), 700 (2100 / 3) or 1050
        // (2100 / 2). A drawing handed 777 would have taken the editor's value.
        workingValues.renderWidth = 777;
        pupilPictures.currentPortraitImage = std::make_shared<QImage>(3, 3, QImage::Format_RGB32);
    }
    void TearDown() override {
        // ResetPage does not cover pupilPictures, so the portrait set above would otherwise stay
        // for the next test.
        pupilPictures.reset();
        PageTest::TearDown();
    }

    static SubjectRecord Subject(qint32 id) {
        SubjectRecord subject;
        subject.id = id;
        subject.name = u"Maths"_s;
        return subject;
    }
    static StudentRecord Pupil(qint32 id, const QString& forename, qint32 profile) {
        StudentRecord pupil;
        pupil.id = id;
        pupil.forename = forename;
        pupil.surname = u"Hart"_s;
        pupil.profile_id = profile;
        return pupil;
    }
    // A Title and a Report Text whose default text names the layout.
    static void AddProfile(qint32 id, qint32 orientation, const QString& text) {
        ProfileRecord profile;
        profile.id = id;
        // Sections are parted by ":" and their fields by ",". The first field is the type, 0 for
        // the Title and 6 for the Report Text, and the third is subject 12, which SetUp puts in
        // the subject list. The default text goes in encoded, as one field of the second section.
        profile.sectionlist = u"0,0,12:6,0,12,0,0,"_s + EncodeServerText(text) + u",0,0"_s;
        profile.advanced = 1;
        profile.orientation = orientation;
        schoolRecords.profileList.append(profile);
    }
    static QString ReportText(const PageItemList& items) {
        for (const PageItem& item : items)
            if (item.type == kReportTextSection) return item.text;
        return QString();
    }
};

// Composes a set for a pupil by id and checks both sides: the set holds that pupil's name, text
// and page size, and the editor's page is the same before and after. Asking for Ada, who is open,
// must give new items as well, since drawing the editor's own would replace their images.
TEST_F(PageSetTest, APupilsPagesAreComposedBesideTheOpenPageWhichStaysAsItWas) {
    const struct {
        const char* what;
        qint32 pupil;
        const char* forename;  // "" no pages
        const char* text;
        int pageWidth;
    } cases[] = {
        {"another pupil on a landscape layout", kBen, "Ben", "Ben's layout", 2970},
        {"the open pupil again, as new items", kAda, "Ada", "Ada's layout", 2100},
        {"a pupil who is not known", 999, "", "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Drawings pile up over the cases, and the unknown pupil's case expects none.
        drawings.clear();
        const OpenPage before = OpenPage::Now();
        // The function is given the width of the pupil's own page and returns the width to draw
        // at: 990 for Ben's 2970, 700 for Ada's 2100.
        const PageSet pages = ComposePageSet(c.pupil, [](int pageWidth) { return pageWidth / 3; }, PupilPictures());
        EXPECT_TRUE(OpenPage::Now() == before);

        if (*c.forename == 0) {
            EXPECT_TRUE(pages.IsEmpty());
            EXPECT_EQ(pages.pupilId, 0);
            EXPECT_TRUE(pages.SelectedPages().isEmpty());
            EXPECT_TRUE(drawings.empty());
            continue;
        }
        EXPECT_EQ(pages.pupilId, c.pupil);
        EXPECT_EQ(pages.pupil.currentStudentForename, QString::fromUtf8(c.forename));
        EXPECT_EQ(pages.pageWidth, c.pageWidth);
        EXPECT_EQ(ReportText(pages.items), QString::fromUtf8(c.text));
        EXPECT_EQ(pages.lastPage, 0);
        // Without a drawing the loop below would check nothing.
        ASSERT_FALSE(drawings.empty());
        for (const Drawing& d : drawings) {
            EXPECT_EQ(d.renderWidth, c.pageWidth / 3) << "as wide as the pupil's own page asks";
            EXPECT_EQ(d.pageWidth, c.pageWidth);
            EXPECT_EQ(d.forename, QString::fromUtf8(c.forename)) << "merged for the pupil drawn";
            EXPECT_EQ(d.screenRendering, 0);
            EXPECT_EQ(pages.items.IndexOf(d.item) >= 0, true) << "only the set's items are drawn";
        }
    }
}

// The preview's copy: what the editor shows, typing not yet queued
// included, drawn without touching the editor's items or their images.
TEST_F(PageSetTest, TheOpenPagesCopyIsDrawnAndTheEditorsItemsAreNot) {
    // The new text goes into the editor's items alone, not into the records, so a set built afresh
    // from the layout would still show "Ada's layout".
    for (PageItem& item : pageItemList)
        if (item.type == kReportTextSection) item.text = u"typed, not saved"_s;
    const OpenPage before = OpenPage::Now();
    const PageSet pages = ComposeOpenPageSet([](int pageWidth) { return pageWidth / 2; });
    EXPECT_TRUE(OpenPage::Now() == before);
    EXPECT_EQ(pages.pupilId, kAda);
    EXPECT_EQ(ReportText(pages.items), u"typed, not saved"_s);
    // As many drawings as items, and below each drawing is of an item in the set, so no drawing
    // was spent on an editor item.
    ASSERT_EQ(drawings.size(), size_t(pages.items.Count()));
    for (const Drawing& d : drawings) EXPECT_GE(pages.items.IndexOf(d.item), 0);
    for (const PageItem& item : pages.items) {
        // Stops here if an item has no image, because the next line reads through the pointer.
        ASSERT_TRUE(item.image);
        EXPECT_EQ(item.image->width(), 4) << "its own image, not the editor item's";
    }
}

// Composing never lends the set the editor's globals, not even for a while:
// a timer or a drawing thread that looked at them then would find another
// pupil's page in the editor.
TEST_F(PageSetTest, TheOpenPageStaysAsItWasWhileASetIsMeasuredAndDrawn) {
    int measured = 0;
    // Replaces the fixed line measurer with one that looks at the open page first and then gives
    // the same heights. It refers to this test's local counter, so nothing may measure between the
    // end of the body and the reset in TearDown.
    sectionRendering.measure = [&](PageItem& item) {
        ++measured;
        LookAtOpenPage();
        return MeasureInFixedLines(item, sectionRendering.standInLineHeight, sectionRendering.standInLineLength);
    };
    const struct {
        const char* what;
        std::function<PageSet()> compose;
    } cases[] = {
        {"another pupil", [] { return ComposePageSet(kBen, [](int w) { return w / 3; }, PupilPictures()); }},
        {"the open pupil anew", [] { return ComposePageSet(kAda, [](int w) { return w / 3; }, PupilPictures()); }},
        {"a copy of the open page", [] { return ComposeOpenPageSet([](int w) { return w / 2; }); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Must come before composing: it takes the snapshot that the hooks compare with and sets
        // their count back to 0.
        ComposingStarts();
        measured = 0;
        const PageSet pages = c.compose();
        EXPECT_FALSE(pages.IsEmpty());
        // If either hook had not run, a count of 0 changes would prove nothing about that step.
        EXPECT_GT(measured, 0);
        EXPECT_FALSE(drawings.empty());
        EXPECT_EQ(openChangedWithin, 0);
        EXPECT_TRUE(OpenPage::Now() == openBefore);
    }
}

TEST_F(PageSetTest, MergingForASetUsesItsPupilAndLeavesTheOpenOnesValues) {
    const PageSet pages = BuildPageSet(kBen, PupilPictures());
    EXPECT_TRUE(drawings.empty()) << "built, not drawn";
    EXPECT_EQ(ReportText(pages.items), u"Ben's layout"_s);
    // The field is filled from the set's own pupil: openPupil still holds Ada, as the next check
    // shows, so reading the global would give "Report of Ada".
    EXPECT_EQ(MergeFieldsFor(pages, u"Report of [forename]"_s, true), u"Report of Ben"_s);
    EXPECT_EQ(openPupil.currentStudentForename, u"Ada"_s);
}

}  // namespace
}  // namespace qm
