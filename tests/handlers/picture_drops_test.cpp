// Pictures dropped from the desktop onto the picture controls, uploaded to
// the stand-in service on loopback: what is sent, what is refused, and what
// the drop attaches.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <string>

#include "editor/image_boxes.h"
#include "editor/stand_in_pupils.h"
#include "handlers/event_dispatch.h"
#include "model/content_state.h"
#include "model/image_lookup.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/signed_in.h"
#include "render/image_fitting.h"
#include "sync/download_test_support.h"
#include "sync/image_download.h"
#include "sync/other_downloads.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "ui/images_list.h"
#include "ui/main_window_controls.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kAccount;
using download_test::kPassword;

// Image id the tests expect a file named like the school logo to match. Uploads() reads it back as
// the text "50", so the two have to stay in step.
constexpr qint32 kDropsLogo = 50;
constexpr qint32 kDropsPupil = 2;  // has no portrait yet

// Each test signs in, drops files with Drop() and then reads three places: the service's request
// log, the recorded messages and progress texts, and the data of the choice buttons, which holds
// the id of the attached image (0 when nothing is attached).
class PictureDrops : public download_test::DownloadFixture {
protected:
    // Lives as long as the fixture object, so a path can be dropped twice in one test and still
    // name the same unchanged file.
    QTemporaryDir files;

    // The editor window has to exist before the boxes and buttons are added, since their place
    // names it and its editor side. They all share one rectangle, which does no harm because
    // Drop() sends its events straight to a control's widget and never looks one up by position.
    void SetUp() override {
        DownloadFixture::SetUp();
        test::ResetOpenedPupil();
        test::OpenEditorWithEveryForm(900, 700);
        const tk::Place place{kMainWindow, 0, 0, 278, 257, kEditorSide};
        for (int box : {kSchoolLogoBox, kSignatureBox, kFormPhotoBox}) {
            ASSERT_TRUE(tk::AddPictureBox(box, place));
            // Without this the widget would not accept the drag, and Drop() would stop at its
            // check of the enter event.
            tk::AcceptFileDrops(box, true);
        }
        tk::AddButton(kSchoolLogoChoice, place, QString());
        tk::AddButton(kSignatureChoice, place, QString());
        tk::AcceptFileDrops(kEditorSide, true);
    }
    void TearDown() override {
        // Undoes SetUp in reverse: queued events go first, while their controls still exist, so
        // none of them is left for the next test to poll.
        tk::ClearEvents();
        test::CloseEditorWindow();
        test::ResetOpenedPupil();
        DownloadFixture::TearDown();
    }

    // Copies into signedIn what the drop handler works from: account, credentials and the
    // administrator flag, which is 1 only when the login is the account's own name. The log and
    // the recorded texts are emptied last, so that a test sees nothing of the sign-in itself.
    void SignInAs(const QString& login) {
        ASSERT_EQ(SignIn(login).validated, 1);
        signedIn.accountCode = kAccount;
        signedIn.credentials = {login, kPassword};
        signedIn.isAdministrator = login == kAccount ? 1 : 0;  // the account's own user
        ASSERT_NE(signedIn.currentUserId, 0);
        hub->ClearLog();
        recorded.messages.clear();
        recorded.progress.clear();
    }

    // A picture file of one colour in folder `sub`; its full path.
    QString Picture(const QString& name, QRgb colour, const QString& sub = QString()) {
        // With an empty `sub` this is the temporary folder itself, and mkpath also succeeds for a
        // folder that exists. Different values of `sub` allow two files of the same name.
        const QString folder = files.path() + u'/' + sub;
        QDir().mkpath(folder);
        // The portrait test compares the loaded picture with this 24 by 16 size, so change both
        // together.
        QImage picture(24, 16, QImage::Format_RGB32);
        picture.fill(colour);
        const QString path = QDir(folder).filePath(name);
        // The format is given outright, so the spelling of the file's extension plays no part in
        // how it is written.
        EXPECT_TRUE(picture.save(path, "PNG"));
        return path;
    }

    // Gives a file whose name may end like a picture's while its bytes are plain text. The QFile
    // closes when it goes out of scope, so the text is on disk by the time the path is returned.
    QString TextFile(const QString& name) {
        const QString path = files.path() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("no picture here");
        return path;
    }

    // Drags the files onto the control's widget and drops them, then hands
    // the event the window reported to the dispatcher.
    void Drop(int control, const QStringList& paths) {
        // Both events below keep only a bare pointer to this data, so it has to outlive them.
        auto mime = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths) urls.append(QUrl::fromLocalFile(path));
        mime->setUrls(urls);
        QWidget* widget = tk::detail::ControlWidget(control);
        ASSERT_NE(widget, nullptr);
        // The drag has to be accepted before the drop is sent, as on a real desktop; a control
        // that was not set to take files fails here.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(5, 5), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &drop);
        // Events queued ahead of the drop are thrown away. The loop ends at the first drop or at
        // an empty queue, and in the second case the check after it stops before anything is
        // dispatched.
        tk::Event dropped;
        while (tk::PendingEvents() > 0 && dropped.kind != tk::kEventDrop) dropped = tk::PollEvent();
        ASSERT_EQ(dropped.kind, tk::kEventDrop);
        HandleDropEvent(dropped);
    }

    // The "old" member of each "uploadimage" sent, "-" for a new image.
    QStringList Uploads() {
        QStringList sent;
        for (const auto& entry : hub->Log()) {
            if (entry.command != "uploadimage") continue;
            const size_t at = entry.body.find("\"old\":\"");
            // The searched text is 7 characters long, so the value starts at at + 7 and runs to
            // the next quote. For "old":"50" found at 0, the closing quote is at 9 and the length
            // is 9 - 0 - 7 = 2, which gives 50.
            sent.append(at == std::string::npos
                            ? u"-"_s
                            : QString::fromStdString(entry.body.substr(at + 7, entry.body.find('"', at + 7) - at - 7)));
        }
        return sent;
    }

    // The image table as the service holds it now.
    const ImageRecord& ServiceImage(qint32 id) {
        // Downloads the table again, so the caller compares with the service and not with what the
        // drop left in memory. The id must be in the table, as the slot is used unchecked. The
        // reference points into that table: copy what is needed before the next download.
        DownloadImages(kAccount, qm::Credentials{signedIn.credentials.user, kPassword}, 0, 1);
        return reportContent.imageTable[size_t(FindImageById(id))];
    }
};

TEST_F(PictureDrops, TheAdministratorReplacesASameNamedImageAndAnUnchangedFileIsNotSentAgain) {
    SignInAs(u"larkspur"_s);
    const QString logo = Picture(u"Larkspur-Logo.PNG"_s, qRgb(10, 20, 200));
    Drop(kSchoolLogoBox, {logo});
    EXPECT_EQ(Uploads(), QStringList{u"50"_s}) << "the name matched whatever its letter case";
    EXPECT_EQ(recorded.progress.value(0), u"Adding image(s) online"_s);
    EXPECT_EQ(tk::ControlData(kSchoolLogoChoice), kDropsLogo);
    EXPECT_EQ(ServiceImage(kDropsLogo).name, u"Larkspur-Logo.PNG"_s);

    hub->ClearLog();
    recorded.progress.clear();
    // Set back to 0 so that finding the logo's id afterwards proves the second drop attached it,
    // and not that the first one's value was left over.
    tk::SetControlData(kSchoolLogoChoice, 0);
    Drop(kSchoolLogoBox, {logo});
    EXPECT_TRUE(Uploads().isEmpty());
    EXPECT_TRUE(recorded.progress.isEmpty()) << recorded.progress.join(u'|').toStdString();
    EXPECT_EQ(tk::ControlData(kSchoolLogoChoice), kDropsLogo) << "still attached";
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join(u'\n').toStdString();
}

// Both pictures are called sig.png but lie in different folders. Neither replaces the other,
// because the image table does not yet know the first when the second is compared with it.
TEST_F(PictureDrops, NewFilesAreAllSentAndTheFirstPictureIsAttached) {
    SignInAs(u"jpatel"_s);
    const QString first = Picture(u"sig.png"_s, qRgb(200, 10, 10), u"a"_s);
    const QString second = Picture(u"sig.png"_s, qRgb(10, 200, 10), u"b"_s);
    // The text file comes first on purpose: it is skipped despite its name, and the attached image
    // has to be the first real picture, not the first file.
    Drop(kSignatureBox, {TextFile(u"notes.png"_s), first, second});
    EXPECT_EQ(Uploads(), QStringList({u"-"_s, u"-"_s})) << "the table is refreshed only after the last file";
    const int slot = FindImageByName(u"sig.png"_s);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(tk::ControlData(kSignatureChoice), reportContent.imageTable[size_t(slot)].id);
    EXPECT_EQ(reportContent.imageTable[size_t(slot)].imagetype_id, 2) << "sent as a signature";
}

TEST_F(PictureDrops, PastReportSetsAndBatchscribeRefuseTheDrop) {
    SignInAs(u"jpatel"_s);
    const QString picture = Picture(u"new.png"_s, qRgb(1, 2, 3));
    const struct {
        const char* what;
        qint32 reportId;
        int batchscribe;
        QString message;
    } cases[] = {
        {"a past report set", 40, 0, u"You cannot drag 'n' drop to past reports."_s},
        {"Batchscribe", schoolDetails.report, 1, u"You cannot drag 'n' drop in Batchscribe."_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.messages.clear();
        // Each case meets one ground for refusal only: the first has a past set with Batchscribe
        // off, the second the school's current set with Batchscribe on. The message therefore
        // shows which check answered.
        schoolRecords.currentReportId = c.reportId;
        reportPage.batchscribeMode = c.batchscribe;
        Drop(kSchoolLogoBox, {picture});
        EXPECT_EQ(Messages(), QStringList{c.message});
        EXPECT_TRUE(hub->Log().empty());
    }
}

// The upload refreshes the image list, which gives every record afresh
// without its picture: the open page's front page gets its logo and named
// pictures loaded again, not the placeholder until the pupil is reopened.
TEST_F(PictureDrops, TheFrontPageKeepsItsLogoAfterADrop) {
    SignInAs(u"jpatel"_s);
    test::ListPupilsWithoutOpening();
    reportPage.currentStudentId = kDropsPupil;
    schoolDetails.image = kDropsLogo;
    // The logo is loaded before the drop, so an empty picture afterwards can only mean that the
    // refresh took it away and nothing loaded it again.
    ASSERT_TRUE(DownloadImage(qm::Credentials{u"jpatel"_s, kPassword}, kDropsLogo, 0, 1));
    PageItem& front = pageItemList.Add();
    front.type = kCustomSurfaceSection;
    // Two entries parted by \r: the school's logo, and a picture given by its name after the
    // colon.
    front.text = u"logo c,850,,850\rimage c,2000,400,300:Larkspur-Logo.PNG"_s;
    front.drawn = 1;
    Drop(kEditorSide, {Picture(u"portrait-fresh.png"_s, qRgb(30, 60, 90))});
    ASSERT_GE(FindImageByName(u"portrait-fresh.png"_s), 0) << "the drop uploaded it";
    // Looked up again after the drop, since the refresh rebuilds the table and an earlier slot
    // number may no longer fit.
    const int logo = FindImageById(kDropsLogo);
    ASSERT_GE(logo, 0);
    EXPECT_TRUE(reportContent.imageTable[size_t(logo)].image) << "the school logo was left unloaded";
    EXPECT_EQ(pageItemList.At(0)->drawn, 0) << "the front page is drawn again";
}

TEST_F(PictureDrops, APortraitDroppedOnThePupilSideIsAttachedToTheOpenPupil) {
    SignInAs(u"jpatel"_s);
    test::ListPupilsWithoutOpening();
    reportPage.currentStudentId = kDropsPupil;
    pageItemList.Add().type = 11;
    // Marked as drawn beforehand, so a 0 at the end shows that the drop asked for a redraw.
    for (PageItem& item : pageItemList) item.drawn = 1;
    hub->ClearLog();
    Drop(kEditorSide, {Picture(u"portrait-new.png"_s, qRgb(90, 60, 30))});
    const int slot = FindImageByName(u"portrait-new.png"_s);
    ASSERT_GE(slot, 0);
    const qint32 id = reportContent.imageTable[size_t(slot)].id;
    EXPECT_EQ(reportContent.imageTable[size_t(slot)].imagetype_id, 3);
    EXPECT_EQ(CountOf("uploadstudent"), 1u);
    // The pupil is held twice, in studentList and in the listed studentRows, and both have to
    // carry the new image id or the two would disagree.
    for (const StudentRecord& s : schoolRecords.studentList) {
        if (s.id == kDropsPupil) {
            EXPECT_EQ(s.image_id, id);
        }
    }
    // Guards the loop below, which would otherwise pass without checking anything if the pupil
    // were not among the rows.
    bool listed = false;
    for (qint64 row = 0; row < schoolRecords.studentRowCount; ++row)
        if (schoolRecords.studentRows[size_t(row)].id == kDropsPupil) {
            listed = true;
            EXPECT_EQ(schoolRecords.studentRows[size_t(row)].image_id, id);
        }
    EXPECT_TRUE(listed);
    ASSERT_TRUE(pupilPictures.currentPortraitImage);
    EXPECT_EQ(pupilPictures.currentPortraitImage->size(), QSize(24, 16));
    EXPECT_EQ(pageItemList.At(0)->drawn, 0) << "the custom surface is drawn again";
    // The service holds it.
    DownloadStudents(kAccount, qm::Credentials{u"jpatel"_s, kPassword}, 0, 1);
    for (const StudentRecord& s : schoolRecords.studentList) {
        if (s.id == kDropsPupil) {
            EXPECT_EQ(s.image_id, id);
        }
    }
}

TEST_F(PictureDrops, ATeacherCannotReplaceAnotherTeachersImage) {
    SignInAs(u"jpatel"_s);
    // Taken as a copy, because the second ServiceImage() call at the end fills the same table
    // again.
    const QString before = ServiceImage(kDropsLogo).graphic;
    hub->ClearLog();
    Drop(kSchoolLogoBox, {Picture(u"larkspur-logo.png"_s, qRgb(250, 0, 0))});
    EXPECT_TRUE(Uploads().isEmpty());
    EXPECT_EQ(Messages(), QStringList{u"An image named larkspur-logo.png belongs to another teacher. "
                                      u"Rename the file to upload it."_s});
    EXPECT_EQ(tk::ControlData(kSchoolLogoChoice), 0) << "nothing attached";
    EXPECT_EQ(ServiceImage(kDropsLogo).graphic, before);
}

TEST_F(PictureDrops, ARefusedUploadIsReportedOnceAndAttachesNothing) {
    SignInAs(u"jpatel"_s);
    // The table says the logo is hers; the service knows better.
    reportContent.imageTable[size_t(FindImageById(kDropsLogo))].user_id = signedIn.currentUserId;
    // The refusal of the first file does not keep the second from being sent, yet the whole drop
    // gives one message and attaches nothing.
    Drop(kSchoolLogoBox, {Picture(u"larkspur-logo.png"_s, qRgb(250, 0, 0)), Picture(u"other.png"_s, qRgb(0, 0, 250))});
    EXPECT_EQ(Uploads(), QStringList({u"50"_s, u"-"_s}));
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.Texts().value(0).startsWith(u"Unable to add image."_s));
    EXPECT_TRUE(recorded.Texts().value(0).contains(u"You do not have permission to do that."_s));
    EXPECT_EQ(tk::ControlData(kSchoolLogoChoice), 0);
}

TEST_F(PictureDrops, ALocalPhotoWinsOverTheUploadedPortraitAndAMissingBoxChangesNothing) {
    SignInAs(u"jpatel"_s);
    schoolDetails.lportraitsosx = files.path() + u'/';
    // The file name is in lower case while the UPN passed below begins with a capital A; the first
    // case expects the photo to be found all the same.
    Picture(u"a999123416001.png"_s, qRgb(0, 200, 0));
    // Images outlive the windows of the test that made them.
    tk::FreeImage(kPortraitBoxImage);
    ShowPortraitImage(qm::Credentials{u"jpatel"_s, kPassword}, 53, 0, u"A999123416001"_s);
    EXPECT_FALSE(tk::ImageExists(kPortraitBoxImage)) << "no portrait box in this window";

    ASSERT_TRUE(tk::AddPictureBox(kPortraitBox, tk::Place{kMainWindow, 0, 0, 115, 141, kEditorSide}));
    // A `middle` of 0 stands for "compare with the uploaded portrait". It cannot clash with a real
    // colour, as qRgb() sets the alpha bits and so never gives 0.
    const struct {
        const char* what;
        QString upn;
        QRgb middle;
    } cases[] = {
        {"the local photo", u"A999123416001"_s, qRgb(0, 200, 0)},
        {"the uploaded portrait without one", u"A999123416099"_s, 0},
    };
    const ImageHandle uploaded = DownloadImage(qm::Credentials{u"jpatel"_s, kPassword}, 53, 0, 0);
    ASSERT_TRUE(uploaded);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ShowPortraitImage(qm::Credentials{u"jpatel"_s, kPassword}, 53, 0, c.upn);
        const QImage box = tk::ImageCopy(kPortraitBoxImage);
        ASSERT_EQ(box.size(), QSize(115, 141));
        const QRgb expected = c.middle != 0 ? c.middle : uploaded->pixel(uploaded->width() / 2, uploaded->height() / 2);
        // (57, 70) is the centre of the 115 by 141 box in whole numbers. The mask drops the alpha
        // byte, so only red, green and blue are compared.
        EXPECT_EQ(box.pixel(57, 70) & 0xFFFFFF, expected & 0xFFFFFF);
    }
}

}  // namespace
}  // namespace qm
