// The report editor wired into the main window: the pupil list's rebuild
// opens a report from the stand-in, events queued for the main loop draw
// and arrange it, and a download while it is open brings it up to date.

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <string>
#include <vector>

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/main_window_timers.h"
#include "app/wiring.h"
#include "editor/editor_state.h"
#include "editor/pupil_list.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/signed_in.h"
#include "render/page_item_release.h"
#include "render/page_item_widgets.h"
#include "support/test_paths.h"
#include "sync/download_test_support.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/font.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/timer_dispatch.h"
#include "ui/ui_state.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

tk::Event Queued(int kind, int control = 0, int timer = 0) {
    tk::Event e;
    e.kind = kind;
    e.window = kMainWindow;
    e.control = control;
    e.timer = timer;
    return e;
}

// Window 7 with the form chooser and the editor side beside a pupil side,
// split by splitter 6; the demo school signed in as the teacher of 3P.
class EditorWiring : public download_test::DownloadFixture {
protected:
    void SetUp() override {
        DownloadFixture::SetUp();
        timerDispatch.reset();
        loginState.reset();
        ForgetSignedInTeacher();
        loginDetails.reset();
        signedIn.reset();
        editorChoices.reset();
        editorArea.reset();
        openReport.reset();
        pupilListHooks.reset();
        pageItemList.TakeAll();
        reportPage.reset();
        WireProgram();
        InstallMainWindowTimerWork();
        // Slots 1, 17 and 33 each begin a run of style variants, so they are loaded with all of
        // them; slot 97 is a single font and gets the plain one.
        for (const int first : {1, 17, 33}) LoadFontSpec(first, u"Arial,11"_s, kAllVariants, 1);
        LoadFontSpec(97, u"Arial,14,b"_s, kPlainVariant, 1);

        const auto in = [](int holder, int w, int h) { return tk::Place{kMainWindow, 0, 0, w, h, holder}; };
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 1100, 700, u"Quillmark"_s, 0));
        tk::AddDropDown(kFormCombo, in(-1, 100, 25));
        tk::AddSplitter(kSideSplitter, in(-1, 1100, 700));
        tk::AddContainer(kPupilSide, in(kSideSplitter, 0, 0));
        tk::AddContainer(kEditorSide, in(kSideSplitter, 0, 0));
        tk::AddCanvas(kEditorToolbarCanvas, in(kEditorSide, 0, 33));
        tk::AddContainer(kGroupBar, in(kEditorSide, 0, 33), tk::kBordered);
        tk::AddScrollArea(kReportPageArea, in(kEditorSide, 0, 0));
        tk::AddContainer(kBatchscribeBar, in(kEditorSide, 0, 33), tk::kBordered);
        // The divider starts at 200 so that a later move to 400 visibly narrows the editor side.
        tk::SetState(kSideSplitter, 200);
        tk::ShowWindow(kMainWindow);
        // Building and showing the window can queue events of their own; they are dropped so that
        // a test handles just what it causes.
        tk::ClearEvents();

        ASSERT_EQ(SignIn().validated, 1);
        FillFormCombos(0, int(kFormCombo), SignedInFormAccess());
        // The sign-in's own requests are cleared from the log, or they would be counted among the
        // commands of opening a report.
        hub->ClearLog();
    }
    void TearDown() override {
        // The page items are released while the window that holds their widgets still exists, and
        // the fonts go after both.
        ClearPageItems(0);
        tk::CloseWindow(kMainWindow);
        tk::ClearEvents();
        tk::FreeAllFonts();
        DownloadFixture::TearDown();
    }

    static void RunQueued() {
        // The limit of 200 passes ends the test even if some handler queues a new event on every
        // pass.
        for (int i = 0; i < 200 && tk::PendingEvents() > 0; ++i) RunMainLoopPass();
    }
    static int WaitingItems() {
        int waiting = 0;
        // Each comparison adds 0 or 1: an item counts when it has a gadget but has not been drawn
        // yet.
        for (const PageItem& item : pageItemList) waiting += WidgetOf(item).gadget != 0 && item.drawn == 0;
        return waiting;
    }
    // Gives the first Title item of the subject, or null when the page has none, so the caller
    // checks it before use.
    static PageItem* TitleOf(qint32 subject) {
        for (PageItem& item : pageItemList)
            if (item.type == kTitleSection && item.subjectId == subject) return &item;
        return nullptr;
    }
};

TEST_F(EditorWiring, TheListOpensTheFirstPupilAndTimerZeroDrawsIt) {
    RefreshStudentList(qm::Credentials{u"jpatel"_s, download_test::kPassword});

    EXPECT_EQ(openReport.openedStudentId, schoolRecords.studentRows[0].id);
    EXPECT_GT(openReport.openedStudentId, 0);
    const std::vector<std::string> commands = Commands();
    ASSERT_FALSE(commands.empty());
    EXPECT_EQ(commands.back(), "downloaddocument");
    EXPECT_EQ(CountOf("downloaddocument"), 1u);
    // With the document last and asked for once, every other command must be a picture: four
    // commands would mean three of downloadimage.
    EXPECT_EQ(CountOf("downloadimage"), commands.size() - 1) << "the pictures first";
    // Something must still be undrawn here, or the timer loop below would prove nothing.
    ASSERT_GT(WaitingItems(), 0);

    // Each round queues one redraw tick and lets it finish. A page that never completes stops
    // after 100 ticks and fails the check that follows.
    for (int tick = 0; tick < 100 && WaitingItems() > 0; ++tick) {
        tk::QueueEvent(Queued(tk::kEventTimer, 0, kRedrawTimer));
        RunQueued();
    }
    EXPECT_EQ(WaitingItems(), 0);
    QWidget* area = tk::detail::ControlWidget(kReportPageArea);
    ASSERT_NE(area, nullptr);
    area->grab().toImage().save(qm_test::BinaryPath(u"/editor_wiring_page.png"));

    // Opening the same pupil again asks for nothing.
    hub->ClearLog();
    RefreshStudentList(qm::Credentials{u"jpatel"_s, download_test::kPassword});
    EXPECT_TRUE(Commands().empty());
}

TEST_F(EditorWiring, MovingTheSideSplitterArrangesThePageAgain) {
    RefreshStudentList(qm::Credentials{u"jpatel"_s, download_test::kPassword});
    const qint32 before = editorArea.arrangedAreaWidth;
    // A width above zero shows that opening the report already arranged the page, which gives the
    // later comparison a real starting point.
    ASSERT_GT(before, 0);

    tk::SetState(kSideSplitter, 400);
    // The splitter's event is queued by hand, so the new arrangement comes through the main loop's
    // route for that control.
    tk::QueueEvent(Queued(tk::kEventControl, kSideSplitter));
    RunQueued();

    EXPECT_EQ(editorArea.arrangedAreaWidth, tk::ControlWidth(kReportPageArea));
    EXPECT_LT(editorArea.arrangedAreaWidth, before);
}

TEST_F(EditorWiring, ASubjectDownloadRenamesTheOpenPagesTitle) {
    RefreshStudentList(qm::Credentials{u"jpatel"_s, download_test::kPassword});
    PageItem* title = TitleOf(30);
    ASSERT_NE(title, nullptr);
    ASSERT_EQ(title->text, u"Forest School"_s);
    // The title is marked as drawn first, so finding 0 afterwards means the download asked for a
    // redraw.
    title->drawn = 1;

    Mutate("subjects", 30, "name", "Forest Explorers");
    DownloadSubjects(download_test::kAccount, qm::Credentials{u"jpatel"_s, download_test::kPassword}, 8, 1);

    // The pointer taken before the download is read again, so the item has to be updated in place
    // and not replaced by a new one.
    EXPECT_EQ(title->text, u"Forest Explorers"_s);
    EXPECT_EQ(title->drawn, 0);
}

}  // namespace
}  // namespace qm
