// The main loop's idle work on the main window as built, with a fake clock:
// the auto-save countdown and when the save runs, the connection indicator,
// the administration notice once, the Grid Layout editor's spins, the two
// settings windows' options, the teacher's own words once the dictionary is
// ready, the Slate mirror, and seven days without input ending the program
// through the shutdown. Calls into later parts are recorded.

#include "app/main_window_test_support.h"
#include "layout/grid_layout_editor.h"
#include "model/vocabulary_tables.h"
#include "model/section_list.h"

#include "app/idle_work.h"
#include "admin/fonts_colours_window.h"
#include "support/widget_clicks.h"
#include "ui/main_window_state.h"
#include "app/inactivity_state.h"
#include "app/post_login.h"
#include "model/auto_save_state.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "support/recording_sinks.h"
#include "text/spelling_dictionary.h"
#include "toolkit/slate.h"
#include "toolkit/status_bar.h"
#include "ui/icon_buttons.h"
#include "ui/main_menus.h"
#include "ui/window_headers.h"
#include "model/report_page_state.h"

#include <QLabel>
#include <QPixmap>

#include <memory>

namespace {

using namespace qm;
using main_window_test::MainWindowTest;

constexpr int kGridEditor = 33;
// Compared whole with the recorded message texts, so both constants must match what the program
// shows character for character, line ends and the \x1b included.
const QString kLocalWarning = QStringLiteral(
    "Not recommended.\x1bReport information is usually encypted when stored locally on your computer.\r\r"
    "This option increases the strength of this encryption to AES-256 (very strong).\r\r"
    "Our support staff will not be able to help recover information if this is enabled.");
const QString kServerWarning = QStringLiteral(
    "Not recommended.\x1bWhen report information is sent to our servers it is usually pre-encrypted with AES-256.\r\r"
    "It remains encrypted on our servers and is decrypted on your computer when it is sent back.\r\r"
    "Normally you would only turn this feature off if your country bans information being encrypted.");

// The fixture runs single idle passes on a built main window under two separate fake clocks:
// `seconds` drives the auto-save and `ms` the inactivity deadline, so a test can move one without
// touching the other.
struct IdleWork : MainWindowTest {
    std::unique_ptr<test::RecordingSinks> messages;
    qint64 seconds = 1'700'000'000;
    qint64 ms = 5'000;

    void SetUp() override {
        MainWindowTest::SetUp();
        messages = std::make_unique<test::RecordingSinks>();
        // The lambdas read the members at each call, so a test moves time on by changing `seconds`
        // or `ms`. They hold `this` and must not be called once the fixture is gone.
        programClock.secondsNow = [this] { return seconds; };
        programClock.millisecondsNow = [this] { return ms; };
        // A full limit ahead of the fake time; a deadline left from elsewhere could already have
        // passed and end the program in the first pass.
        inactivityState.inactivityDeadline = ms + kInactivityLimitMs;
        idleWorkState.reset();
        autoSaveState.reset();
        autoSaveState.nextAutoSaveTime = seconds + 3600;  // as start-up leaves it
        signInState.reset();
        ForgetSignedInTeacher();
        connectionSettings.UsingServer.store(0);
        spellingFlags.reset();
        spellingState.reset();
        BuildMainWindow();
        BuildMainStatusBar();
        // The auto-save waits unless the main window is active, so it is shown and activated here,
        // and the pending Qt events are handled before a test relies on it.
        tk::ShowWindow(kMainWindow);
        tk::ActivateWindow(kMainWindow);
        QCoreApplication::processEvents();
    }

    void TearDown() override {
        for (int window : {12, 19, kGridEditor}) tk::CloseWindow(window);
        tk::CloseSlateScreen();
        ForgetSignedInTeacher();
        ForgetSignedInTeacher();
        connectionSettings.UsingServer.store(0);
        messages.reset();
        MainWindowTest::TearDown();
    }

    // What a pass did, as far as it shows: "SaveParagraphs" when the save ran
    // (it schedules the next auto-save), "Redraw" for each page item it
    // marked for redrawing, "GridPreview" while the grid preview is zoomed.
    QStringList Pass() {
        const qint64 nextSave = autoSaveState.nextAutoSaveTime;
        // Items start as drawn, so a 0 after the pass can only come from the pass asking for a
        // redraw.
        for (PageItem& item : pageItemList) item.drawn = 1;
        startupResources.gridPreviewZoom = 0;  // each grid preview refresh sets it
        RunIdleWork();
        QStringList seen;
        // The entries come in a fixed order: the save, one "Redraw" for each marked item, then at
        // most one "GridPreview". Tests compare the whole list, so an empty one means that none of
        // the three happened.
        if (autoSaveState.nextAutoSaveTime != nextSave) seen << QStringLiteral("SaveParagraphs");
        for (const PageItem& item : pageItemList)
            if (item.drawn == 0) seen << QStringLiteral("Redraw");
        if (startupResources.gridPreviewZoom != 0) seen << QStringLiteral("GridPreview");
        return seen;
    }

    // A page item the redraws can be seen on.
    static void AddPageItem(qint32 type) {
        PageItem& item = pageItemList.Add();
        item.type = type;
    }

    // In these tests field 3 is the auto-save countdown and field 5 the connection.
    static QString Field(int field) { return tk::StatusText(kMainStatusBar, field); }

    // A settings window with its option boxes, shown as its command shows it.
    static void OpenOptions(int window, std::initializer_list<std::pair<int, bool>> boxes) {
        // A failed ASSERT leaves only this helper; the calling test goes on and reports further
        // failures of its own.
        ASSERT_TRUE(tk::OpenWindow(window, 400, 200, QStringLiteral("Options"), 0));
        int y = 8;
        for (const auto& [box, ticked] : boxes) {
            ASSERT_TRUE(tk::AddCheckBox(box, tk::Place{window, 8, y, 200, 25}, QStringLiteral("Option"), ticked));
            y += 30;
        }
        tk::ShowWindow(window);
    }
};

// ---- the auto-save countdown ----

TEST_F(IdleWork, CountdownShowsTheTimeLeftOrOff) {
    // Time left is rounded up to whole minutes: 61 seconds show 2 mins, 60 show 1 min, 3541 show
    // 60 and 3540 show 59. Zero seconds show "Now...", and settings such as 0, 6 and -1 read as
    // off whatever time is left.
    struct Case {
        qint64 autoSave;
        qint64 left;
        const char* shown;
    };
    const Case cases[] = {
        {3, 90, "Auto save: 2 mins"},        {3, 3600, "Auto save: 60 mins"}, {3, 3541, "Auto save: 60 mins"},
        {3, 3540, "Auto save: 59 mins"},     {3, 61, "Auto save: 2 mins"},    {3, 60, "Auto save: 1 min"},
        {3, 1, "Auto save: 1 min"},          {3, 0, "Auto save: Now..."},     {0, 90, "Auto save: Off"},
        {6, 90, "Auto save: Off"},            {-1, 90, "Auto save: Off"},
    };
    tk::ActivateWindow(12);  // no save meanwhile: the main window is not active
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        userSettings.AutoSave = c.autoSave;
        autoSaveState.nextAutoSaveTime = seconds + c.left;
        UpdateAutoSaveCountdown();
        EXPECT_EQ(Field(3), QString::fromUtf8(c.shown));
    }
}

TEST_F(IdleWork, SaveRunsOnceTheTimeHasPassedWhileTheMainWindowIsActive) {
    userSettings.AutoSave = 3;
    // Three passes around the due time: with 1 second left nothing happens, at the due second the
    // text turns to "Now...", and one second beyond it the save runs. The save therefore needs a
    // time later than the due one, not equal to it.
    autoSaveState.nextAutoSaveTime = seconds + 1;
    EXPECT_EQ(Pass(), QStringList());
    ++seconds;
    EXPECT_EQ(Pass(), QStringList());
    EXPECT_EQ(Field(3), QStringLiteral("Auto save: Now...")) << "a second of \"Now...\" before the save";
    ++seconds;
    // Without an active main window the save would rightly wait, and the next check would fail for
    // the wrong reason.
    ASSERT_EQ(tk::ActiveWindow(), kMainWindow);
    EXPECT_EQ(Pass(), QStringList{QStringLiteral("SaveParagraphs")});
    autoSaveState.nextAutoSaveTime = seconds - 1;  // due again

    // Another window active, or Batchscribe on: the save waits.
    ASSERT_TRUE(tk::OpenWindow(12, 300, 200, QStringLiteral("School Details"), 0));
    tk::ShowWindow(12);
    tk::ActivateWindow(12);
    QCoreApplication::processEvents();
    ASSERT_EQ(tk::ActiveWindow(), 12);
    EXPECT_EQ(Pass(), QStringList());
    EXPECT_EQ(Field(3), QStringLiteral("Auto save: Now..."));
    // The main window is made active again so that Batchscribe is the one thing left holding the
    // save back.
    tk::ActivateWindow(kMainWindow);
    QCoreApplication::processEvents();
    reportPage.batchscribeMode = 1;
    EXPECT_EQ(Pass(), QStringList());
    reportPage.batchscribeMode = 0;
    // Looks at the first entry alone, so redraws that come with the save do not matter; on an
    // empty list value(0) gives an empty string and the check fails.
    EXPECT_EQ(Pass().value(0), QStringLiteral("SaveParagraphs")) << "the first pass after both allow it";

    // Off, and what only a hand-edited file holds, never save.
    for (qint64 off : {0, 6, 200}) {
        userSettings.AutoSave = off;
        EXPECT_EQ(Pass(), QStringList()) << off;
    }
}

TEST_F(IdleWork, StatusBarIsWrittenOnlyWhenAShownValueChanges) {
    userSettings.AutoSave = 0;
    Pass();
    ASSERT_EQ(Field(3), QStringLiteral("Auto save: Off"));
    ASSERT_EQ(Field(5), QStringLiteral("Server 1"));
    // The marks differ from what the first pass wrote. They survive the second pass because it
    // compares the new values with the ones it remembers, not with the text now in the bar.
    tk::SetStatusText(kMainStatusBar, 3, QStringLiteral("mark"));
    tk::SetStatusText(kMainStatusBar, 5, QStringLiteral("mark"));
    Pass();
    EXPECT_EQ(Field(3), QStringLiteral("mark"));
    EXPECT_EQ(Field(5), QStringLiteral("mark"));
}

// ---- the connection indicator ----

TEST_F(IdleWork, IndicatorNamesTheHostAndTheTransportsImage) {
    // Up to 5 an even index is the first host and an odd one the second, while each pair has its
    // own image: 0 and 1 use 57, 2 and 3 use 56, 4 and 5 use 58. Index 6 breaks the pattern: it is
    // even, but names the second host.
    struct Case {
        int index;
        const char* text;
        int image;
    };
    const Case cases[] = {
        {-1, "Offline", 55}, {0, "Server 1", 57}, {1, "Server 2", 57}, {2, "Server 1", 56},
        {3, "Server 2", 56}, {4, "Server 1", 58}, {5, "Server 2", 58}, {6, "Server 2", 58},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        const ConnectionIndicator shown = ConnectionIndicatorFor(c.index);
        EXPECT_EQ(shown.text, QString::fromUtf8(c.text));
        EXPECT_EQ(shown.image, c.image);
    }
}

// The images status bar 0 shows.
QList<QImage> StatusImages() {
    QList<QImage> images;
    QWidget* window = tk::detail::WindowWidget(kMainWindow);
    // Searches the labels of the whole main window, so any other visible label with a picture
    // would also be returned and upset the comparisons below.
    for (const QLabel* label : window->findChildren<QLabel*>()) {
        const QPixmap pixmap = label->pixmap();
        // Converted to one pixel format, as the expected icons are, because images of different
        // formats do not compare equal.
        if (!pixmap.isNull() && label->isVisibleTo(window))
            images << pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    }
    return images;
}

// With loginMode 1 the pass itself sets UsingServer to -1. Going back online in the test therefore
// takes both steps, loginMode 0 and a new server index; index 1 then shows as "Server 2" with
// image 57.
TEST_F(IdleWork, OfflineSignInShowsOfflineAndAMoveToTheSecondHostShowsAtTheNextPass) {
    startupState.loginMode = 1;
    Pass();
    EXPECT_EQ(connectionSettings.UsingServer.load(), -1);
    EXPECT_EQ(Field(5), QStringLiteral("Offline"));
    const ImageHandle autopick = GetSmallIcon(55);
    ASSERT_TRUE(autopick);
    EXPECT_EQ(StatusImages(), QList<QImage>{autopick->convertToFormat(QImage::Format_ARGB32)});

    startupState.loginMode = 0;
    connectionSettings.UsingServer.store(1);  // a request moved on to the second host
    Pass();
    EXPECT_EQ(Field(5), QStringLiteral("Server 2"));
    EXPECT_EQ(StatusImages(), QList<QImage>{GetSmallIcon(57)->convertToFormat(QImage::Format_ARGB32)});

    // loginMode is still 0 and the second host was in use, so this flag alone turns the indicator
    // to offline.
    signInState.connectionFailed = 1;  // offered offline use: offline for the run
    Pass();
    EXPECT_EQ(Field(5), QStringLiteral("Offline"));
}

// ---- the administration notice ----

TEST_F(IdleWork, NoticeIsShownOnceAndOnlyWhenItWasThereAtTheStart) {
    // The first pass decides for the whole run: it shows the notice if there is one, and later
    // passes show nothing, even when the text has changed.
    schoolDetails.alert = QStringLiteral("Reports are due on Friday.");
    Pass();
    ASSERT_EQ(messages->messages.size(), 1);
    EXPECT_EQ(messages->messages[0].Headline(), QStringLiteral("Important administration message:"));
    EXPECT_TRUE(messages->messages[0].notice.text.contains(QStringLiteral("Reports are due on Friday.")));
    EXPECT_EQ(messages->messages[0].notice.headerIcon, 0x6050);
    Pass();
    schoolDetails.alert = QStringLiteral("A later notice.");
    Pass();
    EXPECT_EQ(messages->messages.size(), 1);

    // Stands for a new run, this time starting without a notice. The count stays at 1 because the
    // recorded messages are not cleared.
    idleWorkState.reset();
    schoolDetails.alert.clear();
    Pass();
    EXPECT_EQ(messages->messages.size(), 1);
    schoolDetails.alert = QStringLiteral("Arrived later in the run.");
    Pass();
    EXPECT_EQ(messages->messages.size(), 1) << "an empty notice counts as considered";
}

// ---- the editor windows' watchers ----

TEST_F(IdleWork, ChangedGridSpinsRedrawThePreview) {
    const int spins[] = {723, 727, 724, 725, 726};
    const auto openEditor = [] {
        ASSERT_TRUE(tk::OpenWindow(kGridEditor, 400, 300, QStringLiteral("Grid Layout"), 0));
        ASSERT_TRUE(tk::AddCanvas(733, tk::Place{kGridEditor, 100, 8, 200, 100}));
    };
    openEditor();
    int y = 8;
    for (int spin : spins) {
        ASSERT_TRUE(tk::AddSpin(spin, tk::Place{kGridEditor, 8, y, 80, 25}, 0, 64, 3));
        y += 30;
    }
    // The spins are new to the watcher, so the first pass refreshes the preview and remembers
    // their values; the second finds them unchanged.
    EXPECT_EQ(Pass().count(QStringLiteral("GridPreview")), 1);
    EXPECT_EQ(Pass().count(QStringLiteral("GridPreview")), 0);
    tk::SetState(724, 4);
    EXPECT_EQ(Pass().count(QStringLiteral("GridPreview")), 1);

    // Closed and opened again: only spins unlike the remembered ones redraw.
    tk::CloseWindow(kGridEditor);
    // With the window closed there is nothing to compare, and the remembered values are kept for
    // the next opening.
    EXPECT_EQ(Pass().count(QStringLiteral("GridPreview")), 0);
    openEditor();
    y = 8;
    for (int spin : spins) {
        // Spin 724 comes back with 4, the value it was last set to, and the others with 3, so all
        // five match what was remembered.
        ASSERT_TRUE(tk::AddSpin(spin, tk::Place{kGridEditor, 8, y, 80, 25}, 0, 64, spin == 724 ? 4 : 3));
        y += 30;
    }
    EXPECT_EQ(Pass().count(QStringLiteral("GridPreview")), 0) << "the spins as they were";
    tk::SetState(726, 9);
    EXPECT_EQ(Pass().count(QStringLiteral("GridPreview")), 1);
}

// The grid editor itself: a Rows change shows in the height at the next
// pass, not before, and a pass without a change keeps the stored height.
TEST_F(IdleWork, AGridRowsChangeIsMeasuredAtTheNextPass) {
    FillVocabularyTables();
    OpenGridLayoutEditorWindow(-1, 0);
    ASSERT_TRUE(tk::WindowExists(kGridEditor));
    tk::SetText(kGridCellText, QStringLiteral("a\tb\rc\td"));
    // Takes up the changes that opening the window and setting the text made; otherwise the next
    // pass would measure again and replace the height planted below.
    Pass();
    // A height of 1 is a marker: if it is still there, nothing was measured.
    SetGridSectionHeight(1);
    Pass();
    EXPECT_EQ(GridSectionHeight(), 1) << "nothing changed";
    tk::SetState(kGridRowsSpin, 9);
    // Setting the spin does not measure by itself; that is left to the next pass.
    EXPECT_EQ(GridSectionHeight(), 1);
    Pass();
    EXPECT_GT(GridSectionHeight(), 1);
}

// Box 288 sets encrypt and box 289 sets encrypt2, and they warn in opposite directions: 288 when
// it is ticked, 289 when its tick is removed. The stored values and the boxes start out equal, so
// the first step is the first change a pass sees.
TEST_F(IdleWork, EncryptionOptionsWarnWhenTheyBecomeWeakerOnly) {
    schoolDetails.encrypt = 0;
    schoolDetails.encrypt2 = 1;
    OpenOptions(kSchoolDetailsWindow, {{288, false}, {289, true}});
    // OpenOptions makes just the window and its boxes, so the flag that goes with an open window
    // is set by hand.
    dialogFlags.schoolDetailsWindowOpen = 1;
    struct Step {
        int box;
        bool ticked;
        const QString* warning;  // nullptr: none
        qint32 encrypt, encrypt2;
    };
    const Step steps[] = {
        {288, true, &kLocalWarning, 1, 1},
        {288, false, nullptr, 0, 1},
        {289, false, &kServerWarning, 0, 0},
        {289, true, nullptr, 0, 1},
    };
    for (const Step& s : steps) {
        // Box and tick in one number: 2881 is box 288 ticked, 2890 is box 289 not ticked.
        SCOPED_TRACE(s.box * 10 + s.ticked);
        // Cleared at each step, so the list holds what this step alone brought up; the second pass
        // must add nothing to it.
        messages->messages.clear();
        tk::SetState(s.box, s.ticked ? 1 : 0);
        Pass();
        EXPECT_EQ(messages->Texts(), s.warning ? QStringList{*s.warning} : QStringList());
        EXPECT_EQ(schoolDetails.encrypt, s.encrypt);
        EXPECT_EQ(schoolDetails.encrypt2, s.encrypt2);
        Pass();
        EXPECT_EQ(messages->messages.size(), s.warning ? 1 : 0) << "once";
    }
}

TEST_F(IdleWork, PageBordersRedrawThePageAndOnlyAShownWindowIsFollowed) {
    AddPageItem(kReportTextSection);
    AddPageItem(0);
    OpenOptions(kFontsColoursWindow, {{451, false}, {452, false}});
    dialogFlags.fontsAndColoursWindowOpen = 1;
    tk::SetState(451, 1);
    tk::SetState(452, 1);
    // The two entries are the two items, not the two boxes. Unlike the redraw after the own words
    // are added, this one also takes in the item that is not a report text.
    EXPECT_EQ(Pass(), (QStringList{QStringLiteral("Redraw"), QStringLiteral("Redraw")})) << "every item of the page";
    EXPECT_EQ(schoolDetails.border0, 1);
    EXPECT_EQ(schoolDetails.border1, 1);
    EXPECT_EQ(Pass(), QStringList());

    // Ok hides the window but leaves its flag: details downloaded later are
    // not overwritten by its old boxes.
    tk::HideWindow(kFontsColoursWindow);
    OpenOptions(kSchoolDetailsWindow, {{288, false}, {289, true}});
    tk::HideWindow(kSchoolDetailsWindow);
    dialogFlags.schoolDetailsWindowOpen = 1;
    // Values the hidden boxes could not have given: a box stores 0 or 1, not 2, and the two
    // encryption values are the opposite of boxes 288 and 289. If the pass still followed the
    // hidden windows, all three would change.
    schoolDetails.border0 = 2;
    schoolDetails.encrypt = 1;
    schoolDetails.encrypt2 = 0;
    EXPECT_EQ(Pass(), QStringList());
    EXPECT_EQ(schoolDetails.border0, 2);
    EXPECT_EQ(schoolDetails.encrypt, 1);
    EXPECT_EQ(schoolDetails.encrypt2, 0);
    EXPECT_TRUE(messages->messages.isEmpty());
}

TEST_F(IdleWork, TickingPageZeroInTheFontsWindowRedrawsThePageWithinOnePass) {
    AddPageItem(kReportTextSection);
    // Set before the window opens so that the box starts without a tick and a single click ticks
    // it.
    schoolDetails.border0 = 0;
    OpenFontsAndColoursWindow(kMainWindow);
    dialogFlags.fontsAndColoursWindowOpen = 1;
    test::ClickControl(kFirstPageBorderBox);
    tk::ClearEvents();  // the box's own event does nothing; the pass watches it
    EXPECT_EQ(Pass(), QStringList{QStringLiteral("Redraw")});
    EXPECT_EQ(schoolDetails.border0, 1);
    EXPECT_EQ(schoolDetails.border1, 0);
}

// ---- spelling ----

TEST_F(IdleWork, OwnWordsAreAddedOnceTheDictionaryIsReadyAndTheTextsRedrawnOnce) {
    AddPageItem(kReportTextSection);
    AddPageItem(0);
    // The words are separated by \r and deliberately out of order: once they are added, the text
    // is written back sorted, with Quillwort first.
    spellingState.userSpelling = QStringLiteral("Zanzibarish\rQuillwort");
    EXPECT_EQ(Pass(), QStringList());
    EXPECT_TRUE(spellingState.userWordList.isEmpty()) << "not while the dictionary is loading";

    spellingFlags.dictionaryReady.store(1);
    // This pass adds the words after its redraw step has gone by, so the list is empty here and
    // the redraw shows in the pass after.
    EXPECT_EQ(Pass(), QStringList()) << "the redraw comes first in a pass, so the next one redraws";
    EXPECT_EQ(spellingFlags.userWordsAdded.load(), 1);
    EXPECT_EQ(spellingState.userSpelling, QStringLiteral("Quillwort\rZanzibarish"));
    EXPECT_EQ(Pass(), QStringList{QStringLiteral("Redraw")}) << "the report text, not the other item";
    // Emptied by hand: a pass that added the words a second time would fill it again.
    spellingState.userWordList.clear();
    EXPECT_EQ(Pass(), QStringList());
    EXPECT_TRUE(spellingState.userWordList.isEmpty()) << "added once";
}

// ---- the Slate ----

TEST_F(IdleWork, SlateMirrorsThePageItemsScaledBetweenItsMargins) {
    // Two page images, red above blue, are followed through two passes: the first makes the
    // sprites and draws a frame, the second shows that frame and makes the sprites anew.
    ASSERT_TRUE(tk::InitSlateScreen());
    ASSERT_TRUE(tk::OpenSlateScreen(kMainWindow));
    loginState.slateVisible = 1;
    const int width = tk::SlateScreenWidth();
    // 64 pixels of margin on each side.
    const int drawWidth = width - 128;
    // Returns a pointer into the page item list. `red` is still read after the second item is
    // added, so this relies on Add leaving earlier items where they are.
    const auto item = [](QRgb colour, int height) {
        PageItem& added = pageItemList.Add();
        added.image = std::make_shared<QImage>(2100, height, QImage::Format_RGB32);
        added.image->fill(colour);
        return &added;
    };
    const PageItem* red = item(qRgb(255, 0, 0), 300);
    item(qRgb(0, 0, 255), 300);
    Pass();
    const qint64 firstSprite = red->slateSprite;
    EXPECT_NE(firstSprite, 0);
    Pass();  // shows the frame drawn by the pass before
    EXPECT_EQ(loginState.slateFrameCount, 2);
    EXPECT_NE(red->slateSprite, firstSprite) << "made again each pass";
    EXPECT_FALSE(tk::SpriteExists(int(firstSprite))) << "and the old one freed";

    const QImage frame = tk::SlateFrame();
    ASSERT_FALSE(frame.isNull());
    // The height follows the width's scale: with a drawing width of 1100, an image of 2100 by 300
    // becomes round(157.14) = 157 pixels high.
    const int h = int(std::nearbyint(300.0 * drawWidth / 2100.0));
    EXPECT_EQ(QColor(frame.pixel(32, 2)), QColor(Qt::white)) << "the margin";
    // The samples are taken in the middle of each area, away from edges that rounding could move.
    // The blue image is looked for at h + h / 2, so it has to follow straight below the red one.
    EXPECT_EQ(QColor(frame.pixel(64 + drawWidth / 2, h / 2)), QColor(Qt::red));
    EXPECT_EQ(QColor(frame.pixel(64 + drawWidth / 2, h + h / 2)), QColor(Qt::blue));
    EXPECT_EQ(QColor(frame.pixel(width - 32, h / 2)), QColor(Qt::white));
}

// ---- seven days ----

TEST_F(IdleWork, SevenDaysWithoutInputEndTheProgramThroughTheShutdown) {
    // Exactly at the deadline the program goes on; one millisecond later it ends.
    ms = inactivityState.inactivityDeadline;
    RunIdleWork();
    EXPECT_EQ(startupState.quitRequested, 0) << "the deadline itself is not beyond it";
    ms = inactivityState.inactivityDeadline + 1;
    tk::ClearEvents();
    // Zero is a marker that a save replaces when it schedules the next one, which is how the save
    // during shutdown is seen below.
    autoSaveState.nextAutoSaveTime = 0;
    // Runs the main loop itself instead of a single pass. The test asks for no quit, so the loop
    // has to end because of the passed deadline.
    EXPECT_EQ(RunMainWindow(), 0);
    EXPECT_EQ(startupState.quitRequested, 1);
    // Leaving as if the teacher had quit saves, which schedules the next auto-save.
    EXPECT_NE(autoSaveState.nextAutoSaveTime, 0) << "leaves as if the teacher had quit";
}

}  // namespace
