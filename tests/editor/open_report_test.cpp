// Opening a pupil's report against the stand-in service on loopback: the
// pictures it fetches, the one document request per run, past report sets,
// offline work, the report's own copy of the photo; and bringing a built
// page's texts up to date without losing typing.

#include "editor/open_report.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "core/clock.h"
#include "editor/editor_state.h"
#include "editor/page_drawing.h"
#include "editor/pupil_list.h"
#include "editor_window_fixture.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/pupil_pictures_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "render/page_item_widgets.h"
#include "render/photo_state.h"
#include "render/photos.h"
#include "stand_in_pupils.h"
#include "support/upward_stand_ins.h"
#include "sync/download_test_support.h"
#include "sync/image_download.h"
#include "text/text_state.h"
#include "toolkit/font.h"
#include "toolkit/image.h"
#include "ui/font_specs.h"
#include "ui/main_window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

constexpr qint32 kOpenSchoolSet = 41;  // the demo school's current report set
constexpr qint32 kOpenPastSet = 40;
constexpr qint64 kOpenNow = 1741600800;
const QString kOpenTeacher = u"jpatel"_s;

// The demo school signed in as its form 3P's teacher, whose head teacher
// also names "*3P" among her forms; the editor side of window 7 with a form
// chooser showing every form.
class OpeningReports : public download_test::DownloadFixture {
protected:
    QTemporaryDir photos;

    void SetUp() override {
        DownloadFixture::SetUp();
        test::ResetOpenedPupil();
        programClock.secondsNow = [] { return kOpenNow; };
        Mutate("users", 1, "access", "*3P");
        test::OpenEditorWithEveryForm(900, 700);
        SignInAgain(0);
    }
    void TearDown() override {
        LandPortraitsInFlight();
        test::CloseEditorWindow();
        tk::FreeImage(kPhotoImage);
        test::ResetOpenedPupil();
        DownloadFixture::TearDown();
    }

    // A run of the program signed in online (0) or offline (1), its pupil
    // list built for the report set shown, the log cleared.
    void SignInAgain(int loginMode, qint32 reportId = kOpenSchoolSet) {
        ASSERT_EQ(SignIn(kOpenTeacher, loginMode).validated, 1);
        schoolRecords.currentReportId = reportId;
        if (reportId != kOpenSchoolSet)
            DownloadDocuments(download_test::kAccount, qm::Credentials{kOpenTeacher, kPassword}, reportId, {.statusBar = 8});
        test::ListPupilsWithoutOpening();
        hub->ClearLog();
        recorded.messages.clear();
        recorded.progress.clear();
    }

    qint32 Open(qint32 studentId, int reopen = 0) {
        reportPage.currentStudentId = studentId;
        return OpenStudentDocument(qm::Credentials{kOpenTeacher, kPassword}, reopen);
    }

    // The picture of a school image as the image table holds it (no request
    // for one loaded already).
    QImage* Picture(qint32 imageId) { return DownloadImage(qm::Credentials{kOpenTeacher, kPassword}, imageId, 0, 0).get(); }

    std::string SentDocument() {
        for (const auto& entry : hub->Log())
            if (entry.command == "downloaddocument") {
                const size_t at = entry.body.find("\"document\":\"");
                if (at == std::string::npos) return "<none>";
                return entry.body.substr(at + 12, entry.body.find('"', at + 12) - at - 12);
            }
        return "<not sent>";
    }

    QString PageTexts() const {
        QStringList texts;
        for (const PageItem& item : pageItemList)
            if (item.type == kReportTextSection) texts << item.text;
        return texts.join(u'|');
    }

    void WritePhoto(const QString& name, QRgb colour) {
        QImage picture(30, 40, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(photos.path() + u'/' + name, "PNG"));
    }
};

TEST_F(OpeningReports, FetchThePicturesWithThePortraitBesideTheDocumentOnce) {
    ASSERT_EQ(Open(1), 1);
    LandPortraitsInFlight();

    // The school's four pictures first; the portrait and the document go
    // together, so either may arrive first.
    std::vector<std::string> commands = Commands();
    ASSERT_EQ(commands.size(), 6u);
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + 4),
              std::vector<std::string>(4, "downloadimage"));
    std::sort(commands.begin() + 4, commands.end());
    EXPECT_EQ(commands[4], "downloaddocument");
    EXPECT_EQ(commands[5], "downloadimage");
    EXPECT_EQ(SentDocument(), "101");
    EXPECT_EQ(openDocument.currentDocumentId, 101);
    EXPECT_EQ(reportContent.documentMap.value(DocumentKey(kOpenSchoolSet, 1)).paragraphsLoadedAt, qint32(kOpenNow));
    EXPECT_TRUE(recorded.progress.contains(u"Loading document from the Internet. [1]"_s)) << recorded.progress.join(u'\n').toStdString();
    EXPECT_TRUE(recorded.messages.isEmpty());

    // The head (1) and deputy head (3, no signature), the pupil's portrait,
    // the form's photo, and the form's teachers: its own teacher (2), then
    // the head through "*3P".
    const PupilPictures& shown = pupilPictures;
    EXPECT_EQ(shown.headSignatureImage.get(), Picture(51));
    EXPECT_FALSE(shown.deputySignatureImage);
    EXPECT_EQ(shown.currentPortraitImage.get(), Picture(53));
    EXPECT_EQ(shown.currentFormPhotoImage.get(), Picture(54));
    ASSERT_EQ(shown.teacherSignatureImages.size(), 2);
    EXPECT_EQ(shown.teacherSignatureImages[0].get(), Picture(52));
    EXPECT_EQ(shown.teacherSignatureImages[1].get(), Picture(51));

    EXPECT_EQ(openPupil.currentStudentForename, u"Oliver"_s);
    EXPECT_TRUE(PageTexts().contains(u"[Forename] has made excellent progress in reading"_s)) << PageTexts().toStdString();
    EXPECT_EQ(openReport.openedStudentId, 1);

    // The same pupil again: nothing rebuilt; reopened: rebuilt, nothing asked.
    hub->ClearLog();
    const PageItem* first = pageItemList.At(0);
    EXPECT_EQ(Open(1), -1);
    EXPECT_EQ(pageItemList.At(0), first);
    EXPECT_EQ(Open(1, 1), 1);
    EXPECT_TRUE(Commands().empty());
    EXPECT_FALSE(pageItemList.IsEmpty());
}

TEST_F(OpeningReports, RequestAPastSetsDocumentByMinusOneAndStaySilentWhenItFails) {
    SignInAgain(0, kOpenPastSet);
    AddFault("downloaddocument", "http", -1, "busy", 503);
    const qint32 opened = Open(11);
    EXPECT_EQ(opened, 11);
    EXPECT_EQ(SentDocument(), "-1");
    EXPECT_TRUE(recorded.messages.isEmpty()) << recorded.Texts().join(u'\n').toStdString();
    EXPECT_FALSE(pageItemList.IsEmpty()) << "the page is built all the same";
}

TEST_F(OpeningReports, WarnOnceAboutAFailureInTheSchoolsSetAndAskAgainAtTheNextOpening) {
    AddFault("downloaddocument", "http", -1, "busy", 503);
    EXPECT_EQ(Open(2), 2);
    EXPECT_EQ(SentDocument(), "102");
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].Headline(), u"Network system message:"_s);
    EXPECT_FALSE(pageItemList.IsEmpty());

    // Back to the same pupil later in the run: its stored text is asked for
    // again, since the page cannot be edited without it; the warning is not.
    Open(3);
    hub->ClearLog();
    recorded.messages.clear();
    EXPECT_EQ(Open(2), 2);
    EXPECT_GE(CountOf("downloaddocument"), 1u);
    EXPECT_TRUE(recorded.messages.isEmpty());

    // Once a fetch succeeds it is not asked again in the run.
    hub->ClearFaults();
    Open(3);
    EXPECT_EQ(Open(2), 2);
    Open(3);
    hub->ClearLog();
    EXPECT_EQ(Open(2), 2);
    EXPECT_EQ(CountOf("downloaddocument"), 0u);
}

TEST_F(OpeningReports, WorkFromTheCacheOffline) {
    ASSERT_EQ(Open(1), 1);  // this computer keeps the pupil's paragraphs
    LandPortraitsInFlight();  // and, once it has landed, the portrait
    Restart();
    openReport.reset();  // a new run of the program
    pupilPictures.reset();
    SignInAgain(1);

    EXPECT_EQ(Open(1), 1);
    EXPECT_TRUE(hub->Log().empty());
    EXPECT_FALSE(recorded.progress.contains(u"Loading document from the Internet. [1]"_s));
    EXPECT_EQ(openDocument.currentDocumentId, 101);
    EXPECT_EQ(pupilPictures.currentPortraitImage.get(), Picture(53)) << "pictures come from their cache";
    EXPECT_TRUE(PageTexts().contains(u"excellent progress in reading"_s)) << PageTexts().toStdString();
}

TEST_F(OpeningReports, KeepTheirOwnCopyOfAPhotoFoundByUpn) {
    schoolDetails.lportraitsosx = photos.path();
    WritePhoto(u"a999123416003.png"_s, qRgb(200, 0, 0));
    WritePhoto(u"a999123416004.png"_s, qRgb(0, 0, 200));

    ASSERT_EQ(Open(3), 3);  // Alexander has no portrait on the service
    ASSERT_TRUE(pupilPictures.currentPortraitImage);
    const QImage opened = pupilPictures.currentPortraitImage->copy();
    EXPECT_EQ(opened.pixel(15, 20), qRgb(200, 0, 0));

    // Another pupil's photo looked at elsewhere leaves the open report alone.
    ASSERT_EQ(LoadPhoto(u"A999123416004"_s), 1);
    EXPECT_EQ(tk::ImageCopy(kPhotoImage).pixel(15, 20), qRgb(0, 0, 200));
    EXPECT_EQ(pupilPictures.currentPortraitImage->copy(), opened);

    // The next opening replaces the copy.
    EXPECT_EQ(Open(4), 4);
    ASSERT_TRUE(pupilPictures.currentPortraitImage);
    EXPECT_EQ(pupilPictures.currentPortraitImage->pixel(15, 20), qRgb(0, 0, 200));
}

TEST_F(OpeningReports, ReadNoPhotoOutsideThePhotoFolder) {
    const QString folder = photos.path() + u"/portraits"_s;
    ASSERT_TRUE(QDir().mkpath(folder));
    schoolDetails.lportraitsosx = folder;
    WritePhoto(u"x.png"_s, qRgb(0, 200, 0));  // beside the folder, not in it
    for (StudentRecord& pupil : schoolRecords.studentList)
        if (pupil.id == 5) pupil.upn = u"../x"_s;
    RefreshStudentList(qm::Credentials{});

    EXPECT_EQ(Open(5), 5);
    EXPECT_FALSE(pupilPictures.currentPortraitImage);
}

TEST_F(OpeningReports, ShowThePupilsNameAndParagraphOnThePage) {
    for (const auto& [first, spec, last] : {std::tuple{17, u"Arial,10"_s, kAllVariants},
                                            std::tuple{97, u"Arial,14,b"_s, kPlainVariant},
                                            std::tuple{1, u"Arial,12"_s, kAllVariants},
                                            std::tuple{33, u"Arial,8"_s, kAllVariants}})
        LoadFontSpec(first, spec, last, 1);
    editorChoices.lastSubject = u"Reading"_s;
    ASSERT_EQ(Open(1), 1);
    ASSERT_EQ(DrawAllPageItems(), 0);

    ASSERT_FALSE(test::GrabControl(kReportPageArea, u"open_report_page.png"_s).isNull());
    // Dark pixels on the canvas of each subject's text: an empty one shows
    // only its frame, a written paragraph many times more.
    QList<int> ink;
    for (const PageItem& item : pageItemList) {
        if (item.type != kReportTextSection || WidgetOf(item).gadget == 0) continue;
        const QImage shot = test::GrabControl(WidgetOf(item).gadget);
        int dark = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) dark += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
        ink << dark;
    }
    ASSERT_GE(ink.size(), 3);
    EXPECT_GT(ink[0], 10 * ink[2]) << "Oliver's English paragraph";
    EXPECT_GT(ink[1], 10 * ink[2]) << "his Mathematics paragraph";
    tk::FreeAllFonts();
}

// ---- which pupil, which pictures: on a model without a service ----

// Signed in offline with no report set shown, so that nothing is asked and
// no page is built: what is left is the choice of pupil, its pictures and
// the closing redraws. The school's images are loaded already.
class OpeningOnAModel : public test::PageTest {
protected:
    QStringList redrawn;
    qm_test::StandInDrawing drawing;

    void SetUp() override {
        PageTest::SetUp();
        openReport.reset();
        openDocument.reset();
        pupilPictures.reset();
        drawing.statements = [this] { redrawn << u"statements"_s; };
        drawing.pupilGrid = [this] { redrawn << u"pupils"_s; };
        drawing.Install();
        startupState.loginMode = 1;
        FormRecord form;
        form.id = 11;
        form.name = u"3P"_s;
        schoolRecords.formList = {form};
        for (qint32 id = 61; id <= 66; ++id) {
            ImageRecord& slot = reportContent.imageTable[size_t(id - 61)];
            slot.id = id;
            slot.image = std::make_shared<QImage>(4, 4, QImage::Format_RGB32);
        }
    }
    void TearDown() override {
        PageTest::TearDown();
    }
    void ListPupils(const QList<qint32>& ids) {
        schoolRecords.studentRowCount = ids.size();
        for (qsizetype i = 0; i < ids.size(); ++i) {
            StudentRecord& row = schoolRecords.studentRows[size_t(i)];
            row = StudentRecord();
            row.id = ids[i];
            row.form_id = 11;
        }
    }
    // The image ids of the pictures, in order.
    static QList<qint32> IdsOf(const QList<ImageHandle>& pictures) {
        QList<qint32> ids;
        for (const ImageHandle& picture : pictures)
            for (const ImageRecord& slot : reportContent.imageTable)
                if (slot.id != 0 && slot.image == picture) ids << slot.id;
        return ids;
    }
};

struct ChoiceCase {
    const char* name;
    QList<qint32> listed;
    qint32 current;
    qint32 opened;
    int reopen;
    qint32 result;
    qint32 currentAfter;
    qint32 openedAfter;
    bool pageKept;
};

TEST_F(OpeningOnAModel, ChoosesThePupilAndAlwaysRedrawsTheLists) {
    const std::vector<ChoiceCase> cases = {
        {"no pupil listed empties the page", {}, 7, 7, 0, -1, 0, -1, false},
        {"an unlisted pupil gives way to the first listed", {3, 4}, 9, 4, 0, 3, 3, 3, false},
        {"the pupil shown again keeps the page", {3, 4}, 4, 4, 0, -1, 4, 4, true},
        {"reopened, the page is built again", {3, 4}, 4, 4, 1, 4, 4, 4, false},
        {"another listed pupil", {3, 4}, 4, 3, 0, 4, 4, 4, false},
    };
    for (const ChoiceCase& c : cases) {
        SCOPED_TRACE(c.name);
        ListPupils(c.listed);
        pageItemList.TakeAll();
        const PageItem* shown = &pageItemList.Add();
        reportPage.currentStudentId = c.current;
        openReport.openedStudentId = c.opened;
        redrawn.clear();

        EXPECT_EQ(OpenStudentDocument(qm::Credentials{u"t"_s, u"p"_s}, c.reopen), c.result);

        EXPECT_EQ(reportPage.currentStudentId, c.currentAfter);
        EXPECT_EQ(openReport.openedStudentId, c.openedAfter);
        EXPECT_EQ(pageItemList.IndexOf(shown) == 0, c.pageKept);
        EXPECT_EQ(redrawn, (QStringList{u"statements"_s, u"pupils"_s}));
    }
}

struct SignatureCase {
    const char* name;
    qint32 formId;
    QString access;
    qint32 image;
    QList<qint32> expected;
};

TEST_F(OpeningOnAModel, CollectsTheFormTeachersSignatures) {
    const std::vector<SignatureCase> cases = {
        {"the form's own teacher", 11, QString(), 61, {61}},
        {"an own teacher without a signature", 11, QString(), 0, {}},
        {"a teacher of another form", 12, QString(), 61, {}},
        {"named by \"*\" and the form's name", 0, u" *3p "_s, 62, {62}},
        {"named after an entry for every form", 0, u"*, *3P"_s, 63, {63}},
        {"only \"*\" adds nothing", 0, u"*"_s, 64, {}},
        {"the form's name without \"*\"", 0, u"3P"_s, 64, {}},
        {"named twice, added once", 0, u"*3P,*3P"_s, 65, {65}},
        {"own form and named: listed twice", 11, u"*3P"_s, 66, {66, 66}},
    };
    for (const SignatureCase& c : cases) {
        SCOPED_TRACE(c.name);
        UserRecord teacher;
        teacher.id = 2;
        teacher.form_id = c.formId;
        teacher.access = c.access;
        teacher.image_id = c.image;
        schoolRecords.userList = {teacher};
        ListPupils({3});
        openReport.openedStudentId = 0;
        ASSERT_EQ(OpenStudentDocument(qm::Credentials{u"t"_s, u"p"_s}, 0), 3);
        EXPECT_EQ(IdsOf(pupilPictures.teacherSignatureImages), c.expected);
    }

    // In list order: the own-form pass first, then the named pass.
    UserRecord named, own;
    named.id = 4;
    named.access = u"*3P"_s;
    named.image_id = 62;
    own.id = 5;
    own.form_id = 11;
    own.image_id = 61;
    schoolRecords.userList = {named, own};
    OpenStudentDocument(qm::Credentials{u"t"_s, u"p"_s}, 1);
    EXPECT_EQ(IdsOf(pupilPictures.teacherSignatureImages), (QList<qint32>{61, 62}));
}

// ---- bringing a built page up to date ----

class RefreshingPageTexts : public test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        schoolRecords.currentReportId = 5;
        reportPage.currentStudentId = 100;
        SubjectRecord maths;
        maths.id = 12;
        maths.name = u"Numeracy>Maths"_s;
        maths.bank = u"Maths bank"_s;
        schoolRecords.subjectList = {maths};
        ParagraphRecord stored;
        stored.text = u"Stored text."_s;
        stored.grade = u"B"_s;
        stored.state = 3;
        stored.assessment = 2;
        stored.words = 2;
        stored.scaler = 10;
        reportContent.paragraphMap.insert(u"700"_s, stored);
    }
    void TearDown() override {
        PageTest::TearDown();
    }
    PageItem& Add(qint32 type, qint32 paragraph = 0, const QString& text = QString()) {
        PageItem& item = pageItemList.Add();
        item.type = type;
        item.subjectId = 12;
        item.paragraphId = paragraph;
        item.text = text;
        item.loaded.text = text;
        item.drawn = 1;
        item.scaler = item.loaded.scaler = 7;  // unchanged since loaded: nothing to queue
        return item;
    }
};

TEST_F(RefreshingPageTexts, TakeStoredThenQueuedValues) {
    PageItem& title = Add(kTitleSection, 0, u"Old"_s);
    PageItem& stored = Add(kReportTextSection, 700, u"Stored text."_s);
    PageItem& unstored = Add(kReportTextSection, 0, u"Nothing"_s);
    PageItem& grid = Add(kGridSection, 0, u"cells"_s);
    PendingParagraph entry;
    entry.report = 5;
    entry.student = 100;
    entry.subject = 13;
    entry.text = u"Queued for 13"_s;
    reportContent.pendingParagraphList.append(entry);
    PageItem& queuedItem = Add(kReportTextSection, 0, u"Before"_s);
    queuedItem.subjectId = 13;
    queuedItem.loaded.text = u"Before"_s;
    stored.grade = u"B"_s;
    stored.state = 3;
    stored.assessment = 2;
    stored.scaler = 10;
    stored.loaded = ValuesOf(stored);  // as the page showed it

    EXPECT_EQ(RefreshPageItemTexts(), 0);

    EXPECT_EQ(title.text, u"Maths"_s) << "only the part after \">\"";
    EXPECT_EQ(title.drawn, 0);
    EXPECT_EQ(stored.bank, u"Maths bank"_s);
    EXPECT_EQ(stored.drawn, 0) << "its bank changed";
    EXPECT_EQ(stored.loaded.text, u"Stored text."_s);
    EXPECT_EQ(stored.loaded.scaler, 10);
    EXPECT_EQ(stored.words, 2);
    EXPECT_EQ(unstored.text, u"Nothing"_s);
    EXPECT_EQ(unstored.loaded.scaler, 0) << "a text neither stored nor queued";
    EXPECT_EQ(grid.loaded.scaler, 7) << "a grid keeps its scaler";
    EXPECT_EQ(queuedItem.text, u"Queued for 13"_s);
    EXPECT_EQ(queuedItem.loaded.text, u"Queued for 13"_s);
    EXPECT_EQ(queuedItem.drawn, 1) << "filled from the queue, not marked for redraw";
}

TEST_F(RefreshingPageTexts, QueueTypingBeforeTakingTheStoredText) {
    PageItem& typed = Add(kReportTextSection, 700, u"Stored text."_s);
    typed.text = u"Stored text. And more typed."_s;

    RefreshPageItemTexts();

    ASSERT_EQ(reportContent.pendingParagraphList.size(), 1);
    EXPECT_EQ(reportContent.pendingParagraphList[0].text, typed.text);
    EXPECT_EQ(typed.text, u"Stored text. And more typed."_s);
    EXPECT_EQ(typed.loaded.text, typed.text) << "what is queued counts as loaded";
}

TEST_F(RefreshingPageTexts, LeaveTheBatchscribeTextUnqueued) {
    reportPage.batchscribeMode = 1;
    Add(kReportTextSection, 0, u"Group text"_s).loaded.text.clear();
    RefreshPageItemTexts();
    EXPECT_TRUE(reportContent.pendingParagraphList.isEmpty());
}

}  // namespace
}  // namespace qm
