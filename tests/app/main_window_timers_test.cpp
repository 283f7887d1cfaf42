// The main window's timers through OnTimer: the word count from a page made
// in the test, the appearance warning, the editor scroll, the zoom follower,
// the Slate guard, the Update button's blink and the tutorial.

#include "app/slate_window.h"
#include "app/app_state.h"
#include "ui/window_numbers.h"
#include "toolkit/registry.h"
#include "model/session_state.h"
#include "app/main_window_test_support.h"

#include "app/main_window_timers.h"
#include "model/page_items_state.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "render/editor_overlay_state.h"
#include "render/page_item_widgets.h"
#include "render/section_rendering_state.h"
#include "support/recording_sinks.h"
#include "toolkit/events.h"
#include "toolkit/status_bar.h"
#include "toolkit/timers.h"
#include "ui/timer_dispatch.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"

#include <cstdlib>
#include <vector>

namespace {

using namespace qm;
using main_window_test::MainWindowTest;

// A page item cut down to what the word count looks at. The last two fields may be left off, so
// {6, 3} is an item of type 6 with 3 words, neither active nor suppressed.
struct MainItem {
    qint32 type, words;
    int active = 0;
    int suppressed = 0;
};

// Replaces the whole page, so cases in a loop do not add to each other, and an empty list gives a
// page without items.
void MainMakePage(const std::vector<MainItem>& items) {
    pageItemList.TakeAll();
    for (const MainItem& i : items) {
        PageItem& item = pageItemList.Add();
        item.type = i.type;
        item.words = i.words;
        item.active = i.active;
        item.suppressed = i.suppressed;
    }
}

// Opens a plain window under the main window's number and does not build the real one, so a test
// adds just the controls its timer works on. Most ticks are made by calling OnTimer directly,
// without waiting for an interval.
struct Timers : MainWindowTest {
    void SetUp() override {
        MainWindowTest::SetUp();
        toolbarState.reset();
        toolbarItems.mainToolbarItems.clear();
        // Has to follow the base set-up, which resets the timer dispatch state.
        InstallMainWindowTimerWork();
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 1020, 700, QStringLiteral("Main"), tk::kWindowResizable));
        tk::AddStatusBar(kMainStatusBar, kMainWindow, {130, 100, tk::kLeaveUnchanged});
    }
    void TearDown() override {
        // An environment variable belongs to the process and outlives the test, so the appearance
        // set by one test is taken away before the next.
        unsetenv("QUILLMARK_APPEARANCE");
        ForgetSignedInTeacher();
        toolbarItems.mainToolbarItems.clear();
        MainWindowTest::TearDown();
    }
    static QString WordCount() { return tk::StatusText(kMainStatusBar, 0); }

    // The main toolbar's canvas with its Update button.
    static void AddMainToolbar() {
        ASSERT_TRUE(tk::AddCanvas(kMainToolbarCanvas, tk::Place{kMainWindow, 0, 0, 600, 60}));
        // The list was cleared in SetUp, so this item is at index 0, where the blink test looks
        // for it.
        AddMainToolbarItem(kDownloadImage, QStringLiteral("Update"), kToolbarMenuCommand + 139, QString());
    }
    static void SetToolbarWidth(int width) {
        tk::MoveControl(kMainToolbarCanvas, tk::kLeaveUnchanged, tk::kLeaveUnchanged, width, tk::kLeaveUnchanged);
    }
    // True when the toolbar was last drawn `width` wide.
    static bool ToolbarDrawnAt(int width) { return toolbarState.mainDrawing.width == width; }
};

TEST_F(Timers, WordCountTextsFollowTheSettingAndTheNumbers) {
    struct Case {
        qint64 setting, total, current;
        const char* text;
    };
    // With setting 0 the current count is ignored, as in 1234 and 7 giving "1,234 words". With
    // setting 1 it goes before a slash. Singular or plural follows the total alone: "1/1 word" but
    // "0/5 words".
    const Case cases[] = {
        {0, 0, 0, "0 words"},        {0, 1, 0, "1 word"},        {0, 1234, 7, "1,234 words"},
        {1, 1234, 12, "12/1,234 words"}, {1, 1, 1, "1/1 word"}, {1, 5, 0, "0/5 words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(WordCountText(c.setting, c.total, c.current), QString::fromUtf8(c.text));
    }
}

TEST_F(Timers, StatusTickCountsTheReportTextsLeftOnThePage) {
    struct Case {
        const char* what;
        qint64 setting;
        std::vector<MainItem> page;
        const char* text;
    };
    // Only items of type 6 that are not suppressed count. In the third case 12 + 1000 + 222 =
    // 1234, while the 50 and the 9 belong to other types. In the fourth the suppressed 500 drops
    // out and leaves 30. In the last, the active item is of type 0, so the current count is 0.
    const Case cases[] = {
        {"no page", 0, {}, "0 words"},
        {"one word", 0, {{0, 4}, {6, 1}}, "1 word"},
        {"the active text first", 1, {{6, 12, 1}, {6, 1000}, {6, 222}, {0, 50}, {10, 9}}, "12/1,234 words"},
        {"left off by pagination", 1, {{6, 30, 1}, {6, 500, 0, 1}, {13, 70}}, "30/30 words"},
        {"no active text", 1, {{6, 8}, {0, 3, 1}}, "0/8 words"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        timerWorkState.reset();
        timerWorkState.shownWordTotal = -1;  // a first tick always writes here
        userSettings.WordCount = c.setting;
        MainMakePage(c.page);
        OnTimer(kStatusTimer);
        EXPECT_EQ(WordCount(), QString::fromUtf8(c.text));
    }
}

TEST_F(Timers, WordCountIsWrittenOnlyWhenItChangesAndTheWindowExists) {
    userSettings.WordCount = 0;
    MainMakePage({{6, 3}});
    OnTimer(kStatusTimer);
    EXPECT_EQ(WordCount(), QStringLiteral("3 words"));
    // A foreign text in the field makes a needless write visible: if the tick wrote the same count
    // again, "mine" would be gone.
    tk::SetStatusText(kMainStatusBar, 0, QStringLiteral("mine"));
    OnTimer(kStatusTimer);
    EXPECT_EQ(WordCount(), QStringLiteral("mine")) << "nothing changed";
    userSettings.WordCount = 1;
    OnTimer(kStatusTimer);
    EXPECT_EQ(WordCount(), QStringLiteral("0/3 words")) << "the setting alone changed";
    tk::CloseWindow(kMainWindow);
    MainMakePage({{6, 4}});
    OnTimer(kStatusTimer);
    // The page now has 4 words, yet 3 stays remembered. The difference is thus still there to be
    // noticed once a main window exists again.
    EXPECT_EQ(timerWorkState.shownWordTotal, 3) << "not taken as shown while there is no main window";
}

TEST_F(Timers, AppearanceWarningComesOncePerLastingChange) {
    test::RecordingSinks sinks;
    firstValues.darkMode = 0;
    struct Tick {
        const char* appearance;
        int warnings;  // after the tick
    };
    // The count given is the running total after each tick. Starting from light, the first dark
    // tick warns, and the two after it add nothing. Going back to light adds nothing either but
    // makes the next change to dark count as new, which brings the total to 2.
    const Tick ticks[] = {
        {"light", 0}, {"dark", 1}, {"dark", 1}, {"dark", 1},  // a lasting change: one warning
        {"light", 1}, {"light", 1},                           // back: nothing, the flag clears
        {"dark", 2},                                          // changed again
    };
    for (const Tick& t : ticks) {
        setenv("QUILLMARK_APPEARANCE", t.appearance, 1);
        OnTimer(kAppearanceTimer);
        EXPECT_EQ(sinks.messages.size(), t.warnings) << t.appearance;
    }
    // Headline and body arrive as one text with the separator character between them.
    EXPECT_EQ(sinks.Texts().value(0),
              QStringLiteral("Light/Dark mode has changed") + QChar(kHeadlineSeparator) +
                  QStringLiteral("You should save your work then close and restart Quillmark because your computer has "
                                 "changed from either light to dark mode or dark to light mode (or change it back!)."));
}

TEST_F(Timers, RedrawTickAppliesTheEditorScrollOnce) {
    int drawn = 0;
    // A gap between pages is drawn without pixels: each tick draws it again
    // when it waits.
    MainMakePage({{kPageGapSection, 0}});
    PageItem& gap = *pageItemList.At(0);
    WidgetOf(gap).gadget = 900;
    // Clears the drawn mark before the tick and looks for it afterwards, so each tick that draws
    // the gap adds one to the count.
    const auto tick = [&] {
        gap.drawn = 0;
        OnTimer(kRedrawTimer);
        if (gap.drawn == 1) ++drawn;
    };
    tick();
    EXPECT_EQ(drawn, 1) << "without the page area there is nothing to scroll";
    tk::AddScrollArea(kReportPageArea, tk::Place{kMainWindow, 0, 0, 300, 200});
    // An inner height of 3000 in an area 200 high leaves about 2800 to scroll, so the target of
    // 900 can be reached and is read back unchanged.
    tk::SetInnerSizeIfChanged(kReportPageArea, 280, 3000);
    tk::ShowWindow(kMainWindow);
    caretScroll.editorScrollTarget = 900;
    caretScroll.targetWaiting = true;
    tick();
    EXPECT_EQ(tk::GetState(kReportPageArea), 900);
    EXPECT_FALSE(caretScroll.targetWaiting);
    tk::SetState(kReportPageArea, 40);  // the teacher scrolled
    tick();
    EXPECT_EQ(tk::GetState(kReportPageArea), 40) << "an applied position is not applied again";
    // Three ticks, three drawings: the page is drawn whether there is no scroll area, a waiting
    // scroll or none waiting.
    EXPECT_EQ(drawn, 3);
}

// A page being drawn goes on a batch a tick with the next tick queued at
// once; a tick that draws nothing leaves the next to the interval, and the
// timer rests when all is drawn.
TEST_F(Timers, RedrawTicksFollowEachOtherWhileTheyDraw) {
    StartMainWindowTimers();
    // With threading off and one thread set, a tick takes on a single item, so the three items
    // need three successful ticks.
    userSettings.RenderThreaded = 0;
    userSettings.RenderThreads = 1;
    MainMakePage({{kReportTextSection, 0}, {kReportTextSection, 0}, {kReportTextSection, 0}});
    int gadget = 900;
    for (PageItem& item : pageItemList) WidgetOf(item).gadget = gadget++;
    bool canDraw = true;
    int draws = 0;
    // While canDraw is false the item stays unmarked, which plays a tick that tried and drew
    // nothing.
    sectionRendering.draw = [&](PageItem& item) {
        ++draws;
        if (canDraw) item.drawn = 1;
    };
    // Empties the queue while counting, so each call tells only about ticks queued since the one
    // before. Events of other kinds are thrown away.
    const auto queuedRedrawTicks = [] {
        int ticks = 0;
        while (tk::PendingEvents() > 0) {
            const tk::Event e = tk::PollEvent();
            ticks += e.kind == tk::kEventTimer && e.timer == kRedrawTimer;
        }
        return ticks;
    };
    // Starting the timers may already have queued events, which must not be counted below.
    tk::ClearEvents();
    OnTimer(kRedrawTimer);
    EXPECT_EQ(draws, 1);
    EXPECT_EQ(queuedRedrawTicks(), 1) << "two items still wait";

    canDraw = false;
    OnTimer(kRedrawTimer);
    EXPECT_EQ(draws, 2);
    EXPECT_EQ(queuedRedrawTicks(), 0) << "nothing drawn: the interval, not a spin";
    EXPECT_TRUE(tk::TimerRunning(kMainWindow, kRedrawTimer));

    canDraw = true;
    OnTimer(kRedrawTimer);
    OnTimer(kRedrawTimer);
    // Two ticks but one queued: the first draws the second item and leaves one waiting, so it
    // queues a follower; the other draws the last item and has nothing left to go on with.
    EXPECT_EQ(queuedRedrawTicks(), 1);
    EXPECT_FALSE(tk::TimerRunning(kMainWindow, kRedrawTimer)) << "all drawn";
    // The function refers to local variables of this test, so it must be gone before they are.
    sectionRendering.draw = nullptr;
}

TEST_F(Timers, ToolbarTickFollowsTheCustomSurfaceZoom) {
    QStringList done;
    AddMainToolbar();
    int width = 500;
    const auto tick = [&] {
        startupResources.customPreviewZoom = 0;  // each preview refresh sets it
        // A new width every time, 501 on the first tick, makes the bar redraw on every tick, so
        // each tick leaves a "toolbar" entry in the record to count by.
        SetToolbarWidth(++width);  // a tick draws the bar when its canvas changed size
        OnTimer(kToolbarTimer);
        if (ToolbarDrawnAt(width)) done << QStringLiteral("toolbar");
        if (startupResources.customPreviewZoom != 0) done << QStringLiteral("preview");
    };
    tick();
    ASSERT_TRUE(tk::OpenWindow(32, 850, 640, QStringLiteral("Custom surface"), tk::kWindowResizable));
    tk::AddSlider(695, tk::Place{32, 4, 4, 200, 25}, 10, 400, 100);
    tk::AddCanvas(693, tk::Place{32, 4, 40, 200, 100});
    tick();
    tick();
    tk::SetState(695, 150);
    tick();
    // Read tick by tick: no custom surface window, so the toolbar alone; window open, toolbar and
    // preview; zoom unchanged at 100, toolbar alone; zoom moved to 150, toolbar and preview.
    EXPECT_EQ(done, (QStringList{QStringLiteral("toolbar"), QStringLiteral("toolbar"), QStringLiteral("preview"),
                                 QStringLiteral("toolbar"), QStringLiteral("toolbar"), QStringLiteral("preview")}));
    EXPECT_EQ(timerWorkState.shownCustomSurfaceZoom, 150);
}

TEST_F(Timers, SlateIsClosedAfterMoreThanEightyFramesInATick) {
    struct Case {
        int frames, visible;
        bool closes;
    };
    // The limit itself is still allowed: 80 frames leave the window open and 81 close it. The
    // middle case shows that a high count without an open window opens or changes nothing.
    for (const Case c : {Case{80, 1, false}, Case{81, 0, false}, Case{81, 1, true}}) {
        // Closes whatever the case before left open, so every case starts without the window.
        ShowSlate(0, kMainWindow);
        if (c.visible != 0) ShowSlate(1, kMainWindow);
        loginState.slateFrameCount = c.frames;
        OnTimer(kStatusTimer);
        EXPECT_EQ(slateState.slateOpen, c.visible != 0 && !c.closes) << c.frames;
        EXPECT_EQ(tk::WindowExists(kSlateWindow), c.visible != 0 && !c.closes) << c.frames;
        // Closed by the guard, it does not come back at the next start.
        EXPECT_EQ(connectionSettings.RenderSlate, c.visible != 0 && !c.closes ? 1 : 0) << c.frames;
        EXPECT_EQ(loginState.slateFrameCount, 0) << "counted afresh every tick";
    }
    // Leaves the window closed and RenderSlate at 0 for later tests, since the base set-up does
    // not reset connectionSettings.
    ShowSlate(0, kMainWindow);
}

TEST_F(Timers, UpdateButtonBlinksOnlyForAnOlderVersion) {
    std::vector<int> images;
    AddMainToolbar();
    // The badged icon start-up composes, as a copy of the plain one.
    ASSERT_EQ(tk::CopyImage(kDownloadImage, 270), 270);
    startupResources.updateHighlightImage = 270;
    const auto updateImage = [] { return int(toolbarItems.mainToolbarItems.at(0).image); };
    struct Case {
        const char* running;
        const char* newest;
        bool blinks;
    };
    // The year decides first, so 2025r1.0.00 is not older than 2024r10.0.0 despite its smaller
    // release number. An empty newest version gives nothing to blink for.
    const Case cases[] = {
        {"2024r9.9.99", "2024r10.0.0", true},  // plain text order would call this newer
        {"2024r6.5.74", "2024r6.5.74", false},
        {"2025r1.0.00", "2024r10.0.0", false},
        {"2024r6.5.74", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.running);
        images.clear();
        // Starts each case in the unlit phase, so the first tick of a blinking case must switch to
        // the badged image.
        timerWorkState.updateBlinkOn = 0;
        startupResources.programVersion = QString::fromUtf8(c.running);
        signInState.newestVersion = QString::fromUtf8(c.newest);
        // A blinking case ends on its third tick with image 270 showing, so the plain icon is put
        // back for the next.
        toolbarItems.mainToolbarItems[0].image = kDownloadImage;
        for (int tick = 0; tick < 3; ++tick) {
            const int before = updateImage();
            OnTimer(kStatusTimer);
            // Records changes only: a blinking button gives 270, the plain icon and 270 again over
            // three ticks, a resting one gives nothing.
            if (updateImage() != before) images.push_back(updateImage());
        }
        EXPECT_EQ(images, (c.blinks ? std::vector<int>{270, kDownloadImage, 270} : std::vector<int>{}));
    }
    tk::FreeImage(270);
}

// The first tick comes while tutorialActive still has its reset value and must leave the step at
// 0. The second check asks only that the step has moved on, not where to.
TEST_F(Timers, TipTickMovesTheTutorialOnOnlyWhileItPlays) {
    workingValues.tutorialStep = 0;
    OnTimer(kTipTimer);
    EXPECT_EQ(workingValues.tutorialStep, 0);
    timerWorkState.tutorialActive = 1;
    OnTimer(kTipTimer);
    EXPECT_NE(workingValues.tutorialStep, 0);
}

TEST_F(Timers, TimerEventsOfTheMainWindowReachOnTimerThroughTheLoop) {
    StartMainWindowTimers();
    for (int timer : {kRedrawTimer, kToolbarTimer, kStatusTimer, kAppearanceTimer})
        EXPECT_TRUE(tk::TimerExists(kMainWindow, timer)) << timer;
    EXPECT_FALSE(tk::TimerExists(kMainWindow, kTipTimer)) << "only while the tutorial plays";
    int toolbar = 0;
    AddMainToolbar();
    SetToolbarWidth(480);
    // The event is made by hand and put on the queue, so the test need not wait for the timer's
    // interval.
    tk::Event tick;
    tick.kind = tk::kEventTimer;
    tick.window = 1;  // the timer's window is not looked at
    tick.timer = kToolbarTimer;
    tk::QueueEvent(tick);
    RunMainLoopPass();
    // The bar counts as drawn at 480 only if the loop's pass took the event and carried it on to
    // the toolbar's work.
    if (ToolbarDrawnAt(480)) ++toolbar;
    EXPECT_EQ(toolbar, 1);
    EXPECT_EQ(eventGlobals.eventTimerNumber, kToolbarTimer);
}

}  // namespace
