// A pupil's portrait the computer does not hold yet, asked for beside the
// pupil's document against the stand-in on loopback: the page does not wait
// for it, it is drawn when it lands, a failed one leaves the document alone,
// and one landing after another pupil was opened stays off that pupil's page.

#include "editor/open_report.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>
#include <string>
#include <vector>

#include "core/clock.h"
#include "editor/editor_state.h"
#include "editor/page_drawing.h"
#include "editor_window_fixture.h"
#include "model/page_items_state.h"
#include "model/pupil_pictures_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "render/page_item_widgets.h"
#include "render/photo_state.h"
#include "stand_in_pupils.h"
#include "sync/download_test_support.h"
#include "sync/image_download.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "ui/timer_dispatch.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

const QString kTeacher = u"jpatel"_s;
constexpr qint32 kOliver = 1;     // the one pupil of the demo school with a portrait
constexpr qint32 kAlexander = 3;  // none on the service
constexpr qint32 kOliversPortrait = 53;
constexpr int kSlowMs = 2500;  // far beyond what the document takes on loopback

class PortraitBesideDocument : public download_test::DownloadFixture {
protected:
    QTemporaryDir photos;

    void SetUp() override {
        DownloadFixture::SetUp();
        test::ResetOpenedPupil();
        programClock.secondsNow = [] { return qint64(1741600800); };
        // The booklet's front page draws the portrait on a custom surface.
        Mutate("students", kOliver, "profile_id", "24", true);
        test::OpenEditorWithEveryForm(900, 700);
        ASSERT_EQ(SignIn(kTeacher, 0).validated, 1);
        schoolRecords.currentReportId = 41;
        test::ListPupilsWithoutOpening();
        schoolDetails.lportraitsosx = photos.path();
        // The school's pictures every page shows are held already, so that
        // the pupil's portrait is the only picture an opening asks for.
        for (const qint32 shared : {schoolDetails.image, 51, 52, 54}) ASSERT_TRUE(Picture(shared)) << shared;
        hub->ClearLog();
        recorded.messages.clear();
    }
    void TearDown() override {
        hub->ClearFaults();
        LandPortraitsInFlight();
        test::CloseEditorWindow();
        tk::FreeImage(kPhotoImage);
        test::ResetOpenedPupil();
        DownloadFixture::TearDown();
    }

    qint32 Open(qint32 studentId) {
        reportPage.currentStudentId = studentId;
        return OpenStudentDocument(qm::Credentials{kTeacher, kPassword}, 0);
    }

    ImageHandle Picture(qint32 imageId) { return DownloadImage(qm::Credentials{kTeacher, kPassword}, imageId, 0, 0); }

    // The program's own loop as far as the portraits go: timer events to
    // their work, until none is out.
    void RunUntilPortraitsLand() {
        QElapsedTimer waited;
        waited.start();
        while (PortraitsInFlight() > 0 && waited.elapsed() < 60000) {
            const tk::Event event = tk::WaitEvent(25);
            if (event.kind == tk::kEventTimer) OnTimer(event.timer);
        }
        ASSERT_EQ(PortraitsInFlight(), 0);
    }

    QString UpnOf(qint32 studentId) const {
        for (const StudentRecord& pupil : std::as_const(schoolRecords.studentList))
            if (pupil.id == studentId) return pupil.upn;
        return QString();
    }

    void WritePhoto(qint32 studentId, QRgb colour) {
        QImage picture(30, 40, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(photos.path() + u'/' + UpnOf(studentId).toLower() + u".png"_s, "PNG"));
    }

    QString PageTexts() const {
        QStringList texts;
        for (const PageItem& item : pageItemList)
            if (item.type == kReportTextSection) texts << item.text;
        return texts.join(u'|');
    }

    // The items that draw the portrait: a custom surface, or a text naming it.
    static bool ShowsPortrait(const PageItem& item) {
        return item.type == kCustomSurfaceSection || item.text.contains(u"[portrait"_s, Qt::CaseInsensitive);
    }
    // The booklet's front page, whose drawing places the portrait.
    static const PageItem* FrontPage() {
        for (const PageItem& item : pageItemList)
            if (item.type == kCustomSurfaceSection && item.text.contains(u"portrait "_s)) return &item;
        return nullptr;
    }
    int PortraitItems() const {
        return int(std::count_if(pageItemList.begin(), pageItemList.end(), ShowsPortrait));
    }
    int PortraitItemsWaiting() const {
        return int(std::count_if(pageItemList.begin(), pageItemList.end(),
                                 [](const PageItem& item) { return ShowsPortrait(item) && item.drawn == 0; }));
    }
};

TEST_F(PortraitBesideDocument, TheDocumentIsNotKeptWaitingByASlowPortrait) {
    AddFault("downloadimage", "delay", 1, std::string(), 0, kSlowMs);
    ASSERT_EQ(Open(kOliver), kOliver);

    // The page is built from the document while the portrait is still out.
    // The portrait's request travels on a thread of its own, so whether the
    // stand-in has logged it yet is a matter of timing; it is counted once
    // it has landed.
    EXPECT_EQ(PortraitsInFlight(), 1);
    EXPECT_FALSE(pupilPictures.currentPortraitImage);
    EXPECT_EQ(openDocument.currentDocumentId, 101);
    EXPECT_TRUE(PageTexts().contains(u"excellent progress in reading"_s)) << PageTexts().toStdString();
    const PageItem* surface = FrontPage();
    ASSERT_NE(surface, nullptr);
    ASSERT_EQ(DrawAllPageItems(), 0);
    const QImage without = test::GrabControl(WidgetOf(*surface).gadget, u"portrait_out_front_page.png"_s);
    ASSERT_FALSE(without.isNull());
    const PageItem* firstItem = pageItemList.At(0);

    RunUntilPortraitsLand();
    const std::vector<std::string> asked = Commands();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "downloadimage"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "downloaddocument"), 1);
    ASSERT_TRUE(pupilPictures.currentPortraitImage);
    EXPECT_EQ(pupilPictures.currentPortraitImage, Picture(kOliversPortrait));
    // Drawn again where it shows, on the same page: no second opening.
    EXPECT_EQ(PortraitItemsWaiting(), PortraitItems());
    EXPECT_EQ(pageItemList.At(0), firstItem);
    EXPECT_EQ(openReport.openedStudentId, kOliver);
    EXPECT_TRUE(recorded.messages.isEmpty()) << recorded.Texts().join(u'\n').toStdString();
    ASSERT_EQ(DrawAllPageItems(), 0);
    EXPECT_NE(test::GrabControl(WidgetOf(*surface).gadget, u"portrait_landed_front_page.png"_s), without);

    // Held now: the next opening asks only for what it has not got.
    Open(kAlexander);
    hub->ClearLog();
    Open(kOliver);
    EXPECT_EQ(CountOf("downloadimage"), 0u);
    EXPECT_EQ(PortraitsInFlight(), 0);
    EXPECT_EQ(pupilPictures.currentPortraitImage, Picture(kOliversPortrait));
}

TEST_F(PortraitBesideDocument, APortraitThatFailsLeavesTheDocumentOpenAndThePhotoShown) {
    struct Case {
        const char* name;
        const char* mode;
        int status;
    };
    const Case cases[] = {
        {"the service busy", "http", 503},
        {"the connection cut", "cut", 0},
        {"a reply without the image", "noid", 0},
        {"a reply that is no JSON", "text", 0},
    };
    WritePhoto(kOliver, qRgb(0, 160, 0));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        openReport.reset();
        for (DocumentRecord& document : reportContent.documentMap) document.paragraphsLoadedAt = 0;
        hub->ClearLog();
        AddFault("downloadimage", c.mode, -1, std::string(), c.status, 0);  // resends fail too

        ASSERT_EQ(Open(kOliver), kOliver);
        RunUntilPortraitsLand();
        EXPECT_EQ(CountOf("downloaddocument"), 1u);
        EXPECT_EQ(openDocument.currentDocumentId, 101);
        EXPECT_EQ(reportPage.unfetchedStudentId, 0) << "the document's own request went well";
        EXPECT_NE(reportContent.documentMap.value(DocumentKey(41, kOliver)).paragraphsLoadedAt, 0);
        EXPECT_TRUE(PageTexts().contains(u"excellent progress in reading"_s)) << PageTexts().toStdString();
        ASSERT_TRUE(pupilPictures.currentPortraitImage);
        EXPECT_EQ(pupilPictures.currentPortraitImage->pixel(15, 20), qRgb(0, 160, 0));
        EXPECT_FALSE(QFileInfo::exists(ImageCachePath(kOliversPortrait)));
        hub->ClearFaults();
        recorded.messages.clear();
    }
}

TEST_F(PortraitBesideDocument, APortraitLandingAfterAnotherPupilOpenedStaysOffTheirPage) {
    WritePhoto(kAlexander, qRgb(200, 0, 0));
    AddFault("downloadimage", "delay", 1, std::string(), 0, kSlowMs);
    ASSERT_EQ(Open(kOliver), kOliver);
    ASSERT_EQ(PortraitsInFlight(), 1);

    ASSERT_EQ(Open(kAlexander), kAlexander);
    ASSERT_TRUE(pupilPictures.currentPortraitImage);
    EXPECT_EQ(pupilPictures.currentPortraitImage->pixel(15, 20), qRgb(200, 0, 0));
    ASSERT_EQ(DrawAllPageItems(), 0);

    RunUntilPortraitsLand();
    EXPECT_EQ(openReport.openedStudentId, kAlexander);
    ASSERT_TRUE(pupilPictures.currentPortraitImage);
    EXPECT_EQ(pupilPictures.currentPortraitImage->pixel(15, 20), qRgb(200, 0, 0));
    EXPECT_EQ(PortraitItemsWaiting(), 0) << "Alexander's page is not drawn again";
    EXPECT_TRUE(recorded.messages.isEmpty()) << recorded.Texts().join(u'\n').toStdString();

    // Oliver's portrait is kept for his next opening, which asks for none.
    hub->ClearLog();
    ASSERT_EQ(Open(kOliver), kOliver);
    EXPECT_EQ(CountOf("downloadimage"), 0u);
    EXPECT_TRUE(pupilPictures.currentPortraitImage);
}

TEST_F(PortraitBesideDocument, BackToThePupilWhosePortraitIsStillOutTakesItWhenItLands) {
    AddFault("downloadimage", "delay", 1, std::string(), 0, kSlowMs);
    ASSERT_EQ(Open(kOliver), kOliver);
    ASSERT_EQ(Open(kAlexander), kAlexander);
    ASSERT_EQ(Open(kOliver), kOliver);
    EXPECT_EQ(PortraitsInFlight(), 1);

    RunUntilPortraitsLand();
    EXPECT_EQ(CountOf("downloadimage"), 1u) << "the portrait out already is not asked for twice";
    EXPECT_EQ(pupilPictures.currentPortraitImage, Picture(kOliversPortrait));
}

TEST_F(PortraitBesideDocument, AnOutputWaitsForThePortrait) {
    AddFault("downloadimage", "delay", 1, std::string(), 0, kSlowMs);
    reportPage.currentStudentId = kOliver;
    ASSERT_EQ(OpenStudentDocumentForOutput(qm::Credentials{kTeacher, kPassword}), kOliver);
    EXPECT_EQ(PortraitsInFlight(), 0);
    EXPECT_EQ(pupilPictures.currentPortraitImage, Picture(kOliversPortrait));
}

}  // namespace
}  // namespace qm
