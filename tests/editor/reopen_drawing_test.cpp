// A pupil opened again in the same run, against the stand-in's demo school in
// window 7 offscreen with the school's fonts: the page shows the very pixels
// of its first opening, typing after the reopening is drawn as typed, and a
// click that changed nothing leaves the queue of unsent edits on the disk
// alone.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

#include <tuple>
#include <vector>

#include "core/clock.h"
#include "core/file_writer.h"
#include "editor/canvas_input.h"
#include "editor/edit_queue.h"
#include "editor/open_report.h"
#include "editor/page_drawing.h"
#include "editor/text_insertion.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "render/page_item_widgets.h"
#include "stand_in_pupils.h"
#include "sync/download_test_support.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/registry.h"
#include "ui/font_specs.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

constexpr qint64 kReopenNow = 1741600800;
constexpr qint32 kReopenOliver = 1;  // English and Mathematics written
constexpr qint32 kReopenAmelia = 2;  // Mathematics written

class ReopenedPupils : public download_test::DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        test::ResetOpenedPupil();
        programClock.secondsNow = [] { return kReopenNow; };
        test::OpenEditorWithEveryForm(900, 700);
        ASSERT_EQ(SignIn(u"jpatel"_s).validated, 1);
        schoolRecords.currentReportId = 41;
        test::ListPupilsWithoutOpening();
        for (const auto& [first, spec, last] : {std::tuple{17, u"Arial,10"_s, kAllVariants},
                                                std::tuple{97, u"Arial,14,b"_s, kPlainVariant},
                                                std::tuple{1, u"Arial,12"_s, kAllVariants},
                                                std::tuple{33, u"Arial,8"_s, kAllVariants}})
            LoadFontSpec(first, spec, last, 1);
        editorChoices.lastSubject = u"English"_s;
        dataFolders.userFolder = dataFolder + u"LARKSPUR/jpatel/"_s;  // as the program's sign-in sets it
    }
    void TearDown() override {
        fileSyncWatch.reset();
        LandPortraitsInFlight();
        test::CloseEditorWindow();
        tk::FreeAllFonts();
        test::ResetOpenedPupil();
        DownloadFixture::TearDown();
    }

    // As a click on the pupil's name: the page's typing queued, the pupil
    // opened and every canvas drawn, as the redraw timer does.
    void Click(qint32 studentId) {
        QueueChangedParagraphs();
        reportPage.currentStudentId = studentId;
        OpenStudentDocument(qm::Credentials{u"jpatel"_s, kPassword}, 0);
        DrawWaiting();
    }
    static void DrawWaiting() {
        for (int pass = 0; pass < 100 && PageDrawingWaiting(); ++pass) DrawPageItems();
        ASSERT_FALSE(PageDrawingWaiting());
    }

    // Each canvas of the page as the screen shows it, top to bottom.
    static std::vector<QImage> Canvases() {
        std::vector<QImage> shots;
        for (const PageItem& item : pageItemList)
            if (WidgetOf(item).gadget != 0) shots.push_back(test::GrabControl(WidgetOf(item).gadget));
        return shots;
    }

    // Typed on the active text's canvas, then handed to the keyboard handler
    // as the main loop does.
    static void Type(const QString& text) {
        PageItem* active = ActiveTextItem();
        ASSERT_NE(active, nullptr);
        QWidget* canvas = tk::detail::ControlWidget(WidgetOf(*active).gadget);
        ASSERT_NE(canvas, nullptr);
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(canvas, &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(canvas, &release);
            for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
                if (e.kind == tk::kEventControl) HandleCanvasKeyboardEvent(e);
        }
    }

    QString QueuePath() const { return dataFolders.userFolder + u"istack.txt"_s; }
};

TEST_F(ReopenedPupils, DrawTheSamePixelsAsTheirFirstOpening) {
    Click(kReopenOliver);
    const std::vector<QImage> oliver = Canvases();
    test::GrabControl(kReportPageArea, u"reopen_first.png"_s);
    Click(kReopenAmelia);
    const std::vector<QImage> amelia = Canvases();
    ASSERT_GE(oliver.size(), 3u);
    ASSERT_NE(oliver, amelia) << "two pupils, two pages";

    struct Turn {
        qint32 pupil;
        const std::vector<QImage>* first;
    };
    for (const Turn& turn : {Turn{kReopenOliver, &oliver}, Turn{kReopenAmelia, &amelia}, Turn{kReopenOliver, &oliver}}) {
        SCOPED_TRACE(turn.pupil);
        Click(turn.pupil);
        const std::vector<QImage> again = Canvases();
        ASSERT_EQ(again.size(), turn.first->size());
        for (size_t i = 0; i < again.size(); ++i) EXPECT_TRUE(again[i] == (*turn.first)[i]) << "canvas " << i;
    }
    test::GrabControl(kReportPageArea, u"reopen_again.png"_s);
}

TEST_F(ReopenedPupils, DrawWhatIsTypedAfterTheReopening) {
    Click(kReopenOliver);
    Click(kReopenAmelia);
    Click(kReopenOliver);
    PageItem* active = ActiveTextItem();
    ASSERT_NE(active, nullptr);
    const QString before = active->text;
    const QImage shown = test::GrabControl(WidgetOf(*active).gadget);

    // Words the page drew already: only a new layout of the text shows them here.
    Type(u" reads fluently"_s);
    DrawWaiting();
    active = ActiveTextItem();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->text.toStdString(), (before + u" reads fluently"_s).toStdString());
    const QImage typed = test::GrabControl(WidgetOf(*active).gadget, u"reopen_typed.png"_s);
    EXPECT_FALSE(typed == shown);

    // Opened once more the page is built from the queued typing: the same
    // pixels as drawn while typing.
    Click(kReopenAmelia);
    Click(kReopenOliver);
    active = ActiveTextItem();
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(active->text.toStdString(), (before + u" reads fluently"_s).toStdString());
    EXPECT_TRUE(test::GrabControl(WidgetOf(*active).gadget) == typed);
}

TEST_F(ReopenedPupils, WriteTheQueueOfEditsOnlyWhenItChanged) {
    Click(kReopenOliver);
    Click(kReopenAmelia);
    ASSERT_TRUE(QFile::exists(QueuePath())) << QueuePath().toStdString();
    fileSyncWatch.watching = true;

    struct Step {
        const char* what;
        qint32 pupil;
        QString typed;  // before the click
        bool queueWritten;
    };
    const Step steps[] = {
        {"a click with nothing typed", kReopenOliver, QString(), false},
        {"a click after typing", kReopenAmelia, u"x"_s, true},
        {"the next click, nothing typed since", kReopenOliver, QString(), false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (!step.typed.isEmpty()) Type(step.typed);
        fileSyncWatch.synced.clear();
        QFile file(QueuePath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray queued = file.readAll();
        file.close();
        Click(step.pupil);
        EXPECT_EQ(fileSyncWatch.synced.contains(QueuePath()), step.queueWritten);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll() != queued, step.queueWritten);
    }
}

}  // namespace
}  // namespace qm
