// The guided tour offscreen: a main window with three toolbars laid out by
// the test, the step table walked with its conditions and wraps, the balloon
// image probed pixel by pixel, the overlays following window 7, and the
// Tutorial window's buttons clicked.

#include "ui_support.h"

#include "core/icon_numbers.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "support/recording_sinks.h"
#include "support/widget_clicks.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/timers.h"
#include "ui/help_balloon.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_state.h"
#include "ui/timer_dispatch.h"
#include "ui/toolbar_state.h"
#include "ui/tutorial.h"

#include <QCoreApplication>
#include <QDir>
#include <QScreen>
#include <QWidget>

namespace qm {
namespace {

using Qt::StringLiterals::operator""_s;

ToolbarItem Slot(const char* label, int start, int end) {
    ToolbarItem item;
    item.visible = 1;
    item.label = QString::fromLatin1(label);
    item.xStart = start;
    item.xEnd = end;
    return item;
}

// Where the test's toolbars put each button's centre and each bar's middle,
// in window 7's content.
constexpr int kMainBarX = 10, kMainBarY = 5, kMainBarHeight = 70;
constexpr int kSidesY = 100, kEditorSideX = 400, kSmallBarHeight = 33;

struct Tour : uitest::UiTest {
    test::RecordingSinks recorded;

    void SetUp() override {
        UiTest::SetUp();
        ASSERT_EQ(tk::DecodeImage(LoadPackEntry(ProgramPack(), u"icons\\warning.png"_s), kWarningIcon), kWarningIcon);
        workingValues.reset();
        timerWorkState.reset();
        mainWindowLayout.reset();
        signedIn.reset();
        toolbarItems.reset();
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 800, 600, u"Quillmark"_s, tk::kWindowCloseBox));
        const int w = kMainWindow;
        tk::AddContainer(kToolbarFrame, tk::Place{w, 0, 0, 800, 80});
        tk::AddCanvas(kMainToolbarCanvas, tk::Place{w, kMainBarX, kMainBarY, 780, kMainBarHeight, kToolbarFrame});
        tk::AddContainer(kPupilSide, tk::Place{w, 0, kSidesY, 400, 400});
        tk::AddCanvas(kPupilToolbarCanvas, tk::Place{w, 0, 0, 400, kSmallBarHeight, kPupilSide});
        tk::AddContainer(kEditorSide, tk::Place{w, kEditorSideX, kSidesY, 400, 400});
        tk::AddCanvas(kEditorToolbarCanvas, tk::Place{w, 0, 0, 400, kSmallBarHeight, kEditorSide});
        toolbarItems.mainToolbarItems = {Slot("Manager", 0, 60), Slot("Assessment", 100, 160),
                                         Slot("Admin", 200, 260), Slot(" HELP ", 700, 760)};
        toolbarItems.studentToolbarItems = {Slot("Previous", 0, 33), Slot("Next", 33, 66), Slot("Add", 66, 99),
                                            Slot("Edit", 99, 132), Slot("Sort", 132, 165)};
        toolbarItems.editorToolbarItems = {Slot("Bold", 0, 33), Slot("Italic", 33, 66), Slot("Underline", 66, 99),
                                           Slot("Strike", 99, 132)};
        tk::ShowWindow(kMainWindow);
        QCoreApplication::processEvents();
    }
    void TearDown() override {
        for (int window : {kTutorialWindow, kClueWindow, kMainWindow}) tk::CloseWindow(window);
        tk::FreeImage(kBalloonImage);
        tk::ClearEvents();
    }

    // A window's top-left corner in window 7's content, as it sits on screen.
    static QPoint InMainWindow(int window) {
        return tk::detail::WindowWidget(window)->mapTo(tk::detail::WindowWidget(kMainWindow), QPoint(0, 0));
    }
    // The tail's point.
    static QPoint TailPoint() { return InMainWindow(kClueWindow); }
    static bool Shown(int window) { return tk::WindowExists(window) && tk::WindowVisible(window); }

    void Serve() {
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
            if (e.kind == tk::kEventControl) HandleTutorialControl(e);
    }
    void Click(int control) {
        test::ClickControl(control);
        Serve();
    }
};

QPoint MainAnchor(int centre) { return {kMainBarX + centre, kMainBarY + kMainBarHeight / 2}; }
QPoint StudentAnchor(int centre) { return {centre, kSidesY + kSmallBarHeight / 2}; }
QPoint EditorAnchor(int centre) { return {kEditorSideX + centre, kSidesY + kSmallBarHeight / 2}; }

TEST_F(Tour, StepsFollowTheTableItsConditionsAndWraps) {
    struct Case {
        const char* what;
        qint32 assessment;
        int administrator;
        int from;
        int step, direction;
        int shown;
        QPoint anchor;
    };
    const Case cases[] = {
        {"next from Help, neither condition", 0, 0, 0, -1, 1, 3, StudentAnchor(16)},
        {"back from the first pupil step", 0, 0, 3, -1, -1, 0, MainAnchor(730)},
        {"next from Help with assessments", 1, 0, 0, -1, 1, 1, MainAnchor(130)},
        {"next from Assessment, administrator", 1, 1, 1, -1, 1, 2, MainAnchor(230)},
        {"next from Help, administrator only", 0, 1, 0, -1, 1, 2, MainAnchor(230)},
        {"back from Sort to Edit", 0, 0, 7, -1, -1, 6, StudentAnchor(115)},
        {"past the last step to the first", 0, 0, 11, -1, 1, 0, MainAnchor(730)},
        {"before the first to the last", 0, 0, 0, -1, -1, 11, EditorAnchor(115)},
        {"the teacher set-up's step", 0, 0, 9, 5, 1, 5, StudentAnchor(82)},
        {"asked directly, its condition fails", 0, 0, 9, 1, -1, 3, StudentAnchor(16)},
        {"asked directly, an empty step", 0, 0, 9, 50, 1, 0, MainAnchor(730)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        schoolDetails.assessment = c.assessment;
        signedIn.isAdministrator = c.administrator;
        workingValues.tutorialStep = c.from;
        ShowTutorialStep(c.step, c.direction);
        EXPECT_EQ(workingValues.tutorialStep, c.shown);
        EXPECT_TRUE(Shown(kClueWindow));
        EXPECT_TRUE(Shown(kTutorialWindow));
        EXPECT_EQ(TailPoint(), c.anchor);
    }
}

TEST_F(Tour, TheOverlaysStayOnTheirButtonAndCornerWhenTheMainWindowMoves) {
    ShowTutorialStep(-1, 1);  // step 3, the pupil toolbar's Previous
    ASSERT_TRUE(Shown(kClueWindow));
    tk::MoveWindow(kMainWindow, 240, 130);
    QCoreApplication::processEvents();
    EXPECT_EQ(TailPoint(), StudentAnchor(16));
    EXPECT_EQ(InMainWindow(kTutorialWindow), QPoint(800 - 286, 2));

    tk::SetInnerSize(kMainWindow, 900, 600);
    ArrangeMainWindow();
    EXPECT_EQ(InMainWindow(kTutorialWindow), QPoint(900 - 286, 2));
    const QImage shot = uitest::Grab(kMainWindow);
    shot.save(QDir::temp().filePath(u"tutorial_overlays.png"_s));
}

// The screen, not a grab: a grab renders the widgets again, while what the
// user sees comes from the window's backing store.
TEST_F(Tour, OnScreenTheBalloonShowsItsOwnPictureNotTheWindowBehind) {
    ASSERT_TRUE(tk::StartDrawingCanvas(kMainToolbarCanvas));
    tk::FillBox(0, 0, 780, kMainBarHeight, 0x0000FF);  // red where the old fault copied from
    tk::StopDrawing();
    tk::CanvasUpdated(kMainToolbarCanvas);
    // A dialog over the main window, as the terms and notices at sign-in are:
    // once it had a native window, every overlay of its owner got one too.
    constexpr int kDialog = 60;
    ASSERT_TRUE(tk::OpenWindow(kDialog, 200, 100, u"Notice"_s, tk::kWindowCentredOnOwner, kMainWindow));
    tk::ShowWindow(kDialog);
    QCoreApplication::processEvents();
    tk::CloseWindow(kDialog);
    ShowTutorialStep(-1, 1);  // the pupil toolbar's Previous
    ASSERT_TRUE(Shown(kClueWindow));
    // On X a see-through child with a native window of its own shows the
    // corner of the window behind instead of its picture; offscreen draws it
    // either way, so the cause is checked too.
    EXPECT_FALSE(tk::detail::WindowWidget(kClueWindow)->testAttribute(Qt::WA_NativeWindow));
    QWidget* main = tk::detail::WindowWidget(kMainWindow);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    main->repaint();
    const QImage screen = main->screen()->grabWindow(main->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    screen.save(QDir::temp().filePath(u"tutorial_on_screen.png"_s));
    const QPoint tail = TailPoint();
    struct Probe {
        const char* what;
        QPoint at;
    };
    const Probe probes[] = {{"body right of the title", tail + QPoint(280, 75)}, {"body's left", tail + QPoint(4, 100)}};
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_TRUE(uitest::Near(uitest::Bgr(screen, p.at.x(), p.at.y()), 0xC89632, 24))
            << std::hex << uitest::Bgr(screen, p.at.x(), p.at.y());
    }
    // Below the balloon the main window shows through, as before it was shown.
    EXPECT_FALSE(uitest::Near(uitest::Bgr(screen, tail.x() + 150, tail.y() + 400), 0x0000FF, 24));
}

TEST_F(Tour, TheBalloonIsDrawnWithItsShapeDiscTitleAndText) {
    tk::CreateImage(kBalloonImage, 300, 600, 32);
    const int bottom = RenderHelpBalloon(u"Fixed text"_s, u"Title"_s, -1);  // no icon over the disc
    ASSERT_GT(bottom, 102);
    ASSERT_LT(bottom, 140);
    const quint32 body = 0xFFC89632;  // 0xAABBGGRR
    struct Probe {
        const char* what;
        int x, y;
        quint32 abgr;
    };
    const Probe probes[] = {
        {"body, right of the title", 280, 75, body},
        {"body, left edge", 2, 100, body},
        {"body, near its bottom", 150, bottom - 3, body},
        {"disc centre, no icon", 29, 69, 0xFFFFFFFF},
        {"disc's top", 29, 55, 0xFFFFFFFF},
        {"the tail's middle", 24, 16, body},
        {"rounded top-left corner", 1, 41, 0},
        {"rounded top-right corner", 298, 41, 0},
        {"rounded bottom-right corner", 298, bottom - 1, 0},
        {"below the body", 150, bottom + 4, 0},
        {"beside the tail", 60, 10, 0},
        {"far below", 150, 590, 0},
    };
    for (const Probe& p : probes) {
        SCOPED_TRACE(p.what);
        EXPECT_EQ(tk::ImagePixel(kBalloonImage, p.x, p.y), p.abgr);
    }
    // The tail ends in the image's corner.
    EXPECT_GT(tk::ImagePixel(kBalloonImage, 0, 0) >> 24, 0u);
    // The text is white over a black shadow one pixel down and right.
    bool white = false;
    for (int x = 15; x < 120 && !white; ++x)
        for (int y = 90; y < 115 && !white; ++y)
            white = tk::ImagePixel(kBalloonImage, x, y) == 0xFFFFFFFF &&
                    (tk::ImagePixel(kBalloonImage, x + 1, y + 1) & 0xFFFFFF) == 0;
    EXPECT_TRUE(white);
    tk::ImageObject(kBalloonImage)->save(QDir::temp().filePath(u"help_balloon.png"_s));
}

TEST_F(Tour, AnEmptyTitleReadsInformationAndIconZeroIsTheWarning) {
    DrawHelpBalloon(300, 40, u"Some words"_s, QString(), 0, 0);
    ASSERT_TRUE(Shown(kClueWindow));
    EXPECT_FALSE(tk::WindowExists(kTutorialWindow));
    const QImage drawn = tk::ImageCopy(kBalloonImage);
    RenderHelpBalloon(u"Some words"_s, u"Information"_s, kWarningIcon);
    EXPECT_EQ(drawn, tk::ImageCopy(kBalloonImage));
    RenderHelpBalloon(u"Some words"_s, QString(), kHelpIcon);
    EXPECT_NE(drawn, tk::ImageCopy(kBalloonImage));

    DrawHelpBalloon(-1, 0, QString(), QString(), 0, 0);
    EXPECT_FALSE(Shown(kClueWindow));
}

// Settings read after the toolbar was built (an imported school that
// records assessments) never send the tour to a button the toolbar lacks.
TEST_F(Tour, AStepWhoseButtonIsNotOnTheToolbarIsPassedOver) {
    schoolDetails.assessment = 1;
    signedIn.isAdministrator = 1;
    toolbarItems.mainToolbarItems[1].visible = 0;  // Assessment, hidden as the toolbar was built
    ToggleTutorial();
    EXPECT_EQ(workingValues.tutorialStep, 0);
    EXPECT_TRUE(Shown(kClueWindow));
    ShowTutorialStep(-1, 1);
    EXPECT_EQ(workingValues.tutorialStep, 2) << "from Help to Admin";
    EXPECT_EQ(TailPoint(), MainAnchor(230));
    ShowTutorialStep(-1, -1);
    EXPECT_EQ(workingValues.tutorialStep, 0);
    ToggleTutorial();
}

TEST_F(Tour, TheTutorialButtonsPlayStepAndStop) {
    ToggleTutorial();  // "Show tutorial": the tour starts at Help
    EXPECT_EQ(timerWorkState.tutorialActive, 1);
    EXPECT_EQ(workingValues.tutorialStep, 0);
    ASSERT_TRUE(Shown(kTutorialWindow));
    ASSERT_TRUE(Shown(kClueWindow));

    Click(kTutorialPlayButton);
    EXPECT_EQ(timerWorkState.tutorialPlaying, 1);
    EXPECT_EQ(tk::GetState(kTutorialPlayButton) & 1, 1);
    EXPECT_EQ(tk::TimerInterval(kMainWindow, kTipTimer), 2000);
    EXPECT_EQ(workingValues.tutorialStep, 3);  // played at once
    Click(kTutorialPlayButton);                // Pause
    EXPECT_FALSE(tk::TimerExists(kMainWindow, kTipTimer));
    EXPECT_EQ(workingValues.tutorialStep, 3);

    Click(kTutorialPlayButton);
    Click(kTutorialNextButton);  // stops playing, then one step
    EXPECT_EQ(timerWorkState.tutorialPlaying, 0);
    EXPECT_EQ(tk::GetState(kTutorialPlayButton) & 1, 0);
    EXPECT_FALSE(tk::TimerExists(kMainWindow, kTipTimer));
    EXPECT_EQ(workingValues.tutorialStep, 5);
    Click(kTutorialPreviousButton);
    EXPECT_EQ(workingValues.tutorialStep, 4);
    const QImage shot = uitest::Grab(kMainWindow);
    shot.save(QDir::temp().filePath(u"tutorial_window.png"_s));

    Click(kTutorialPlayButton);
    Click(kTutorialStopButton);
    EXPECT_EQ(timerWorkState.tutorialActive, 0);
    EXPECT_FALSE(tk::TimerExists(kMainWindow, kTipTimer));
    EXPECT_FALSE(Shown(kClueWindow));
    EXPECT_FALSE(Shown(kTutorialWindow));
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages[0].notice.text.startsWith(
        u"You can show the tutorial again by clicking the toolbar 'Help' icon and selecting 'Show tutorial'."_s));
    EXPECT_EQ(recorded.messages[0].notice.headerIcon, kTutorialIcon);

    // "Show tutorial" again starts from the first step, with assessments too; once more ends it.
    schoolDetails.assessment = 1;
    ToggleTutorial();
    EXPECT_EQ(workingValues.tutorialStep, 0);
    Click(kTutorialPlayButton);
    ToggleTutorial();
    EXPECT_EQ(timerWorkState.tutorialActive, 0);
    EXPECT_EQ(timerWorkState.tutorialPlaying, 0);
    EXPECT_FALSE(tk::TimerExists(kMainWindow, kTipTimer));
    EXPECT_FALSE(Shown(kClueWindow));
}

TEST_F(Tour, TheTutorialPanelIsFramedForTheAppearance) {
    struct Case {
        int dark;
        quint32 fill, frame;
    };
    const Case cases[] = {{0, 0xFFFFFF, 0x0000A0}, {1, 0x000000, 0x3030FF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dark);
        firstValues.darkMode = c.dark;
        ShowTutorialStep(-1, 1);
        ASSERT_TRUE(Shown(kTutorialWindow));
        const QImage panel = uitest::Grab(kTutorialWindow);
        ASSERT_EQ(panel.size(), QSize(286, 62));
        EXPECT_TRUE(uitest::Near(uitest::Bgr(panel, 0, 31), c.frame, 4));
        EXPECT_TRUE(uitest::Near(uitest::Bgr(panel, 284, 31), c.frame, 4));  // one pixel narrower
        EXPECT_TRUE(uitest::Near(uitest::Bgr(panel, 140, 0), c.frame, 4));
        EXPECT_TRUE(uitest::Near(uitest::Bgr(panel, 2, 31), c.fill, 4));
        tk::CloseWindow(kTutorialWindow);
    }
}

TEST_F(Tour, WithoutTheMainWindowNothingIsMade) {
    tk::CloseWindow(kMainWindow);
    ShowTutorialStep(-1, 1);
    DrawHelpBalloon(10, 10, u"x"_s, u"y"_s, 0, 1);
    EXPECT_FALSE(tk::WindowExists(kClueWindow));
    EXPECT_FALSE(tk::WindowExists(kTutorialWindow));
}

}  // namespace
}  // namespace qm
