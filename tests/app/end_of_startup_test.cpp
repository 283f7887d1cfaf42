// The end of start-up on the main window as built: the report fonts against
// the school's specs, the printing window, the catalogues with the real pack,
// the shortcuts by real key presses, the splitters, the print quality ticks,
// the timers, the auto-save time, the report area taking dropped files, and
// the choice of the first subject and bank on fixture pages.

#include "app/slate_window.h"
#include "app/app_state.h"
#include "ui/window_numbers.h"
#include "toolkit/registry.h"
#include "model/session_state.h"
#include "app/main_window_test_support.h"
#include "support/upward_stand_ins.h"
#include "toolkit/controls.h"
#include "ui/main_window_controls.h"

#include "app/end_of_startup.h"
#include "app/main_window_start.h"
#include "app/wiring.h"
#include "core/core_state.h"
#include "editor/statement_list_state.h"
#include "model/auto_save_state.h"
#include "model/font_sizes_state.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "net/net_state.h"
#include "support/recording_sinks.h"
#include "sync/sync_state.h"
#include "text/favourites.h"
#include "text/favourites_state.h"
#include "toolkit/clipboard.h"
#include "toolkit/font.h"
#include "toolkit/menus.h"
#include "toolkit/timers.h"
#include "toolkit/window_places.h"
#include "ui/main_menus.h"
#include "ui/progress_windows.h"
#include "ui/window_headers_state.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTabBar>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>

namespace {

using namespace qm;
using main_window_test::MainWindowTest;

struct EndOfStartup : MainWindowTest {
    std::unique_ptr<test::RecordingSinks> messages;
    QTemporaryDir statements;
    // A fixed time lets the auto-save test name exact results, such as now + 3600 for an hour.
    qint64 now = 1'700'000'000;
    QStringList listed;  // banks the statement list was asked for
    qm_test::StandInStatementList listing;

    void SetUp() override {
        MainWindowTest::SetUp();
        messages = std::make_unique<test::RecordingSinks>();
        FillVocabularyTables();
        userSettings.SeenTerms = 1;
        userSettings.SeenNewsletter = 1;
        autoSaveState.reset();
        sessionFolders.reset();
        // The folder is set after the reset, which would otherwise clear it, and ends in a slash
        // like the program's other folder paths.
        sessionFolders.statementsFolder = statements.path() + QLatin1Char('/');
        // The clock reads the fixture's member through this, so it may be asked for the time only
        // while the fixture lives.
        programClock.secondsNow = [this] { return now; };
        listing.listBank = [this](const QString& bank, const QString&, const StatementListing&) {
            listed << bank;
        };
        listing.Install();
        BuildMainWindow();
        BuildMainMenusAndStatusBar(0);
        // Building the window may itself record calls; they are forgotten here so that a test
        // starts from none.
        calls.clear();
    }

    void TearDown() override {
        // Pop-up menus outlive windows: the next test builds its own.
        for (int popup = 0; popup <= 20; ++popup) tk::FreePopup(popup);
        messages.reset();
        MainWindowTest::TearDown();
    }

    // The second stretch, as after the catalogues.
    void Finish() {
        PlaceRequesterOverMainWindow();
        // A failed ASSERT leaves just this helper, and the calling test goes on to its own checks.
        ASSERT_TRUE(FinishStartup());
        QCoreApplication::processEvents();
    }
};

// ---- the first stretch ----

TEST_F(EndOfStartup, ReportFontsAreTheSchoolsSpecsAtFourTimesTheirSize) {
    // The runs of font numbers, by the school's spec of each.
    struct Run {
        // Both ends are included, and a single font has the same number for both.
        int first, last;
        const char* key;
    };
    // Together the rows cover every number from 1 to 98, which leaves 0 and 99 for the check that
    // other slots stay empty.
    const Run runs[] = {
        {17, 32, "headerf"},  {97, 97, "titlef"},   {98, 98, "subtitlef"}, {49, 64, "pref"},
        {1, 16, "reportf"},   {65, 80, "postf"},    {33, 48, "footerf"},   {81, 81, "commandf"},
        {82, 82, "rulerf"},   {83, 83, "gridhf"},   {84, 84, "gridtf"},    {85, 85, "gradesf"},
        {86, 86, "signaturef"}, {87, 87, "custom0f"}, {88, 88, "custom1f"}, {89, 89, "custom2f"},
        {90, 90, "custom3f"}, {91, 91, "custom4f"}, {92, 92, "custom5f"},  {93, 93, "custom6f"},
        {94, 94, "custom7f"}, {95, 95, "custom8f"}, {96, 96, "custom9f"},
    };
    const auto& keys = SchoolFontKeys();
    // Every key gets a size of its own, counting up from 5 in row order (headerf 5, titlef 6,
    // subtitlef 7), so two specs that were swapped would show as wrong sizes.
    int size = 5;
    std::map<std::string, int> sizes;
    for (const Run& run : runs) {
        // The keys are C strings, so one side is turned into a std::string; comparing the pointers
        // would compare addresses and not text.
        const auto slot =
            std::find_if(keys.begin(), keys.end(), [&](const char* k) { return std::string(k) == run.key; });
        ASSERT_NE(slot, keys.end()) << run.key;
        // A key's position in SchoolFontKeys is also its index in the school's fonts, so the
        // distance from the beginning picks the entry to fill.
        schoolDetails.fonts[size_t(slot - keys.begin())].spec = QStringLiteral("Arial,%1").arg(size);
        sizes[run.key] = size++;
    }
    // Old sizes are zeroed first, so a slot that is not loaded cannot pass with a value left by an
    // earlier test.
    fontSizeTable.fontSizes.assign(fontSizeTable.fontSizes.size(), 0);

    ASSERT_TRUE(PrepareOutputAndFonts());
    std::set<int> loaded;
    for (const Run& run : runs) {
        SCOPED_TRACE(run.key);
        for (int n = run.first; n <= run.last; ++n) {
            // The stored size is four times the spec's: headerf at 5 must give 20 in each slot
            // from 17 to 32.
            EXPECT_EQ(fontSizeTable.fontSizes[size_t(n)], 4.0 * sizes[run.key]) << n;
            loaded.insert(n);
        }
        // In the longer runs the offset from the first slot is a sum of style bits: 1 bold, 2
        // italic, 4 underline. Offset 9 is 8 + 1, and as 8 changes nothing it must equal the bold
        // font at offset 1.
        if (run.last > run.first) {
            EXPECT_FALSE(tk::SlotFont(run.first).bold());
            EXPECT_TRUE(tk::SlotFont(run.first + 1).bold());
            EXPECT_TRUE(tk::SlotFont(run.first + 2).italic());
            EXPECT_TRUE(tk::SlotFont(run.first + 4).underline());
            EXPECT_EQ(tk::SlotFont(run.first + 9), tk::SlotFont(run.first + 1)) << "strike-through adds no style";
        }
    }
    for (int n = 0; n < 100; ++n) {
        if (loaded.count(n) == 0) {
            EXPECT_EQ(fontSizeTable.fontSizes[size_t(n)], 0) << n << " is no report font";
        }
    }
    EXPECT_TRUE(messages->messages.isEmpty());
}

TEST_F(EndOfStartup, PrintingWindowHasItsHeaderAndACancelThatActsAtOnce) {
    ASSERT_TRUE(PrepareOutputAndFonts());
    // This is a reference into the global table, not a copy, so the canvas number read after the
    // window is shown is the current one.
    const WindowHeader& header = windowHeaderTable.windowHeaders[kPrintingProgressWindow];
    EXPECT_EQ(header.title, QStringLiteral("Printing"));
    EXPECT_EQ(header.icon, 139);
    EXPECT_FALSE(tk::WindowExists(kPrintingProgressWindow)) << "built at the first output";

    ShowPrintProgress(QStringLiteral("Printing reports"), 3, 1);
    EXPECT_NE(header.canvas, 0) << "the header strip is drawn";
    EXPECT_EQ(tk::ControlKindOf(kPrintCancelButton), tk::kImageButton);
    EXPECT_EQ(tk::InnerHeight(kPrintingProgressWindow), 147);
    QWidget* cancel = tk::detail::ControlWidget(kPrintCancelButton);
    // Visibility is asked relative to the window, so the answer does not depend on the window
    // itself being on screen.
    ASSERT_TRUE(cancel->isVisibleTo(tk::detail::WindowWidget(kPrintingProgressWindow)));
    EXPECT_TRUE(main_window_test::Grab(kPrintingProgressWindow)
                    .save(main_window_test::BuildFolder() + QStringLiteral("/printing_window.png")));
    // No events are processed between the click and the checks, so the flag, the status text and
    // the disabled button must all be set within the click itself.
    static_cast<QAbstractButton*>(cancel)->click();
    EXPECT_EQ(progressState.printCancelled.load(), 1) << "no loop needed: the click is bound";
    EXPECT_EQ(tk::GetText(kPrintStatusLine), QStringLiteral("Cancelling, please wait..."));
    EXPECT_FALSE(cancel->isEnabled());
    ShowPrintProgress(QString(), 0, 0);
}

using namespace Qt::StringLiterals;

TEST_F(EndOfStartup, CataloguesOfTheRealPackListBanksAndLayoutsAndSayNothing) {
    // This one subject and its bank are the source of the single named row expected in the bank
    // combo at the end.
    SubjectRecord science;
    science.id = -3;
    science.name = QStringLiteral("Science");
    science.bank = QStringLiteral("Science");
    schoolRecords.subjectList = {science};
    ASSERT_TRUE(PrepareOutputAndFonts());
    BuildStartupCatalogues();
    QStringList layouts;
    for (const PredefinedLayout& layout : bankLists.predefinedLayoutList) {
        layouts << layout.name;
        // A layout's text may start with a byte order mark, which is cut off so that the check
        // sees the first real character.
        const QString text = layout.text.startsWith(QChar(0xFEFF)) ? layout.text.mid(1) : layout.text;
        EXPECT_TRUE(text.startsWith(u"\n[Settings]\nAdvanced = "_s)) << layout.name.toStdString();
        EXPECT_TRUE(text.contains(u"\nName = "_s + layout.name + u"\n"_s)) << layout.name.toStdString();
    }
    // The lists are compared in order as well as content; the names run alphabetically without
    // regard to case, which is why both "alt" layouts come before EYFS.
    EXPECT_EQ(layouts, QStringList({u"alt EYFS"_s, u"alt KS2"_s, u"EYFS"_s, u"EYFS with Separate Tables"_s,
                                    u"EYFS with Tables"_s, u"KS1"_s, u"KS1 with Tables"_s, u"KS2"_s,
                                    u"KS2 Booklet"_s, u"Welsh Foundation"_s, u"Welsh KS2"_s}));
    // Favourites takes the first place, so more than one entry means that at least one bank was
    // found besides it.
    ASSERT_GT(bankLists.statementBankList.size(), 1);
    EXPECT_EQ(bankLists.statementBankList.first().file, QStringLiteral("Favourites"));
    EXPECT_TRUE(bankLists.bankNameList.contains(QStringLiteral("Literacy")));
    EXPECT_FALSE(bankLists.subjectBankLinks.isEmpty()) << "the subject-to-bank map is built";
    ASSERT_EQ(tk::ItemCount(kBankCombo), 2) << "the bank combo is filled last, from the map";
    EXPECT_EQ(tk::ItemText(kBankCombo, 0), QStringLiteral("- - -"));
    EXPECT_EQ(tk::ItemText(kBankCombo, 1), QStringLiteral("Science"));
    EXPECT_TRUE(messages->messages.isEmpty());
}

// ---- the second stretch ----

// A key press as the platform delivers it to the focused control.
void EndPress(QWidget* target, Qt::Key key, Qt::KeyboardModifiers modifiers) {
    // sendEvent delivers the key before it returns, so any command it posts is already queued when
    // the caller looks, and the events can live on the stack.
    QKeyEvent press(QEvent::KeyPress, key, modifiers);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers);
    QApplication::sendEvent(target, &release);
}

// The menu numbers of the menu events queued for window 7, queue emptied.
QList<int> MenuEvents() {
    QList<int> menus;
    // The whole queue is emptied, events of other kinds included, so nothing is carried into the
    // next case. Menu numbers keep the order in which they were posted.
    while (tk::PendingEvents() > 0) {
        const tk::Event e = tk::PollEvent();
        if (e.kind == tk::kEventMenu && e.window == kMainWindow) menus << e.menu;
    }
    return menus;
}

TEST_F(EndOfStartup, ShortcutKeysPostTheirCommandsAndLeaveFieldsTheirEditingKeys) {
    struct Case {
        const char* keys;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        // An empty list means that the press must post no command at all.
        QList<int> menus;
    };
    // On the Mac, Qt reports the Command key as ControlModifier and the Control key as
    // MetaModifier, so the names in the first column differ from the flags sent. Some commands
    // have two ways in: 138 by Control+D or Ctrl+Alt+D, and 203 by Command+Y or Command+Shift+Z.
    const Case cases[] = {
        {"Control+D", Qt::Key_D, Qt::MetaModifier, {138}},
        {"Control+D as Ctrl+Alt", Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, {138}},
        {"F1", Qt::Key_F1, Qt::NoModifier, {601}},
        {"F5", Qt::Key_F5, Qt::NoModifier, {32}},
        {"Option+V", Qt::Key_V, Qt::AltModifier, {188}},
        {"Command+X", Qt::Key_X, Qt::ControlModifier, {184}},
        {"Command+C", Qt::Key_C, Qt::ControlModifier, {185}},
        {"Command+V", Qt::Key_V, Qt::ControlModifier, {187}},
        {"Command+Z", Qt::Key_Z, Qt::ControlModifier, {202}},
        {"Command+Y", Qt::Key_Y, Qt::ControlModifier, {203}},
        {"Command+Shift+Z", Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, {203}},
        {"Command+A", Qt::Key_A, Qt::ControlModifier, {182}},
        {"Command+D is none", Qt::Key_D, Qt::ControlModifier, {}},
        {"F2 is none", Qt::Key_F2, Qt::NoModifier, {}},
    };
    tk::ShowWindow(kMainWindow);
    AddMainWindowShortcuts();
    // The toolbar canvas is no text field, so every press sent to it is free to act as a shortcut.
    QWidget* toolbar = tk::detail::ControlWidget(kEditorToolbarCanvas);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        tk::ClearEvents();
        EndPress(toolbar, c.key, c.modifiers);
        EXPECT_EQ(MenuEvents(), c.menus);
    }

    // The search field keeps copy and select-all for itself.
    auto* search = static_cast<QLineEdit*>(tk::detail::ControlWidget(kStatementSearchField));
    tk::SetText(kStatementSearchField, QStringLiteral("photosynthesis"));
    // The clipboard starts with another word, so finding the field's text there proves that the
    // copy took place.
    tk::SetClipboardText(QStringLiteral("before"));
    search->setFocus();
    QCoreApplication::processEvents();
    // Leaving the editing keys to the field depends on its having the focus, so that is confirmed
    // before any key is sent.
    ASSERT_EQ(QApplication::focusWidget(), search);
    tk::ClearEvents();
    EndPress(search, Qt::Key_A, Qt::ControlModifier);
    // Select-all has to work before this copy, or the whole word would not reach the clipboard.
    EndPress(search, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(tk::ClipboardText(), QStringLiteral("photosynthesis"));
    EXPECT_EQ(MenuEvents(), QList<int>()) << "neither press is a command there";
    EndPress(search, Qt::Key_F5, Qt::NoModifier);
    EXPECT_EQ(MenuEvents(), QList<int>{32}) << "other shortcuts still act";
}

TEST_F(EndOfStartup, WindowOpensWithItsSplittersTimersAndDropsReady) {
    // The three values differ from one another and from the defaults expected below, so each
    // splitter or timer can be recognised by its number.
    userSettings.ToolbarHeight = 80;
    userSettings.RenderUpdateTime = 25;
    userSettings.ToolbarUpdateTime = 70;
    // The size these splitter positions are for, whatever the screen.
    tk::PlaceWindow(kMainWindow, tk::Area{0, 0, 1020, 700});
    Finish();
    ASSERT_EQ(tk::InnerHeight(kMainWindow), 700);
    EXPECT_EQ(tk::GetState(kToolbarSplitter), 80);
    EXPECT_EQ(tk::GetState(kStatementSplitter), 410);
    // In a window 1020 wide this gives 392 for the pupil side.
    EXPECT_EQ(tk::GetState(kSideSplitter), 1020 - 628) << "the pupil side: the window less the page's room";
    EXPECT_EQ(tk::GetState(kBankSplitter), 286);
    EXPECT_TRUE(tk::WindowVisible(kMainWindow));
    EXPECT_EQ(reportPage.screenRendering, 1);

    // The appearance timer waits for a change of appearance; the others start awake.
    std::multiset<int> intervals, active;
    // Qt's timers carry no program number, so they are told apart by interval. A multiset keeps
    // duplicates, so a second timer of the same interval would raise its count to 2 and fail.
    for (const QTimer* timer : tk::detail::WindowWidget(kMainWindow)->findChildren<QTimer*>()) {
        intervals.insert(timer->interval());
        if (timer->isActive()) active.insert(timer->interval());
    }
    for (int interval : {25, 70, 1000, 2000}) EXPECT_EQ(intervals.count(interval), 1u) << interval;
    // The 2000 timer appears among the intervals above but not here, because it exists without
    // running yet.
    EXPECT_EQ(active, (std::multiset<int>{25, 70, 1000}));
    for (int timer : {0, 1, 2, 3}) EXPECT_TRUE(tk::TimerExists(kMainWindow, timer)) << timer;
    EXPECT_FALSE(tk::TimerExists(kMainWindow, 4)) << "the tips start their own";

    // The drag events keep only a plain pointer to this data, so it must outlive both of them.
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/photo 1.jpg"))});
    QWidget* editorSide = tk::detail::ControlWidget(kEditorSide);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editorSide, &enter);
    // Qt delivers a drop only to a widget that accepted the drag's entry, so this is asserted
    // before the drop is sent.
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editorSide, &drop);
    // The source offers both copy and move. Settling on copy tells it to keep its file.
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    // The loop below passes over other events until a drop turns up. If the queue runs out first,
    // this holds whatever came last and the check on its kind fails.
    tk::Event dropped;
    while (tk::PendingEvents() > 0 && dropped.kind != tk::kEventDrop) dropped = tk::PollEvent();
    EXPECT_EQ(dropped.kind, tk::kEventDrop);
    EXPECT_EQ(dropped.control, kEditorSide);
    // The file's URL must arrive as a plain local path, with the space in the name intact.
    EXPECT_EQ(dropped.dropText, QStringLiteral("/tmp/photo 1.jpg"));
}

TEST_F(EndOfStartup, QualityTicksFollowTheSettingsAndNoneForValuesOutOfRange) {
    struct Case {
        qint64 preview, pdf;
        std::set<int> ticked;
    };
    // The first value picks 100 or 101 and the second picks 102, 103 or 104, so preview 1 with PDF
    // 2 ticks 101 and 104. The last two rows lie outside both ranges and tick nothing.
    const Case cases[] = {
        {0, 0, {100, 102}},
        {1, 2, {101, 104}},
        {1, 1, {101, 103}},
        {5, 3, {}},
        {-1, -1, {}},
    };
    // The menus are not rebuilt between cases, so each row also shows that the ticks of the row
    // before it are taken away.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preview * 10 + c.pdf);
        userSettings.HighQualityPreview = c.preview;
        userSettings.HighQualityPDF = c.pdf;
        TickQualityItems();
        std::set<int> ticked;
        // The two preview items sit in the print menu and the three PDF items in the backups menu,
        // so both menus are read into one set.
        for (int item : {100, 101}) if (tk::MenuItemChecked(kPrintPopup, item)) ticked.insert(item);
        for (int item : {102, 103, 104}) if (tk::MenuItemChecked(kBackupsPopup, item)) ticked.insert(item);
        EXPECT_EQ(ticked, c.ticked);
    }
}

TEST_F(EndOfStartup, AutoSaveTimeIsSetOnlyForAnIntervalOfTheMenu) {
    struct Case {
        qint64 autoSave;
        qint64 expected;  // nextAutoSaveTime after start-up
    };
    // Any recognisable time will do here; finding it unchanged afterwards means that start-up left
    // the field alone.
    const qint64 before = 12345;
    // The setting is a place in the menu, not a number of minutes: 1 stands for 15 minutes, 3 for
    // 60 and 5 for 120. The values 0, 6 and -2 match no interval and must leave the old time.
    const Case cases[] = {
        {3, now + 60 * 60}, {1, now + 15 * 60}, {5, now + 120 * 60}, {0, before}, {6, before}, {-2, before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.autoSave);
        for (int window : {0, 7}) tk::CloseWindow(window);
        BuildMainWindow();
        BuildMainMenusAndStatusBar(0);
        // The time is put back for every case, after the building and before Finish, so a result
        // cannot come from the previous row.
        autoSaveState.nextAutoSaveTime = before;
        userSettings.AutoSave = c.autoSave;
        Finish();
        EXPECT_EQ(autoSaveState.nextAutoSaveTime, c.expected);
    }
}

TEST_F(EndOfStartup, LastBankOpensWithTheStatementModeTheListKeeps) {
    userSettings.LastBank = QStringLiteral("Science");
    // Mode 1 asks for the curriculum statements; the expected 2 at the end is the general ones.
    userSettings.StatementSelect = 1;
    // Without curriculum statements the list keeps the general ones instead.
    tk::SetControlData(kCurriculumToggle, 1);
    Finish();
    // A list of exactly one name also shows that the bank was asked for once and not listed again
    // when the mode changed.
    EXPECT_EQ(listed, QStringList{QStringLiteral("Science")});
    // The lowest bit of a toggle's state says whether it is down, so the other bits are masked
    // off.
    EXPECT_EQ(tk::GetState(kGeneralToggle) & 1, 1) << "the general statements' switch is down";
    EXPECT_EQ(userSettings.StatementSelect, 2);
}

// At a later start, as the program wires the list: the chooser shows the
// bank left last and the view the teacher keeps lists it, before any click.
TEST_F(EndOfStartup, TheLastBankIsChosenAndListedInTheKeptView) {
    SubjectRecord science;
    science.id = 5;
    science.name = QStringLiteral("Science");
    science.bank = QStringLiteral("Science");
    SubjectRecord art = science;
    art.id = 7;
    art.name = art.bank = QStringLiteral("Art");
    // Art stands before Science, so a chooser that simply took the first subject would show the
    // wrong bank and fail.
    schoolRecords.subjectList = {art, science};
    ASSERT_TRUE(PrepareOutputAndFonts());
    BuildStartupCatalogues();
    WireProgram();
    // In the middle row the saved mode and the pressed switch differ on purpose: general is asked
    // for, but the view falls back to curriculum.
    const struct {
        const char* what;
        qint64 select;
        int pressed;
        const char* firstHit;  // empty: any statement of the bank
    } cases[] = {
        {"curriculum", 1, kCurriculumToggle, ""},
        {"general, which the bank has no headings for", 2, kCurriculumToggle, ""},
        {"favourites", 0, kFavouritesToggle, "observes plants closely"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (int window : {0, 7}) tk::CloseWindow(window);
        BuildMainWindow();
        BuildMainMenusAndStatusBar(0);
        // The rebuilt window has a new bank combo, so the catalogues are built again to fill it
        // before Finish chooses from it.
        BuildStartupCatalogues();
        // Each row is a letter, a tab and a text, ended by a carriage return. The text of the S
        // row is the one the favourites case expects as its first hit.
        teacherLists.favouritesText = QStringLiteral("T\tScience\rL\tWatching\rS\tobserves plants closely\r");
        SetFavouritesBank(teacherLists.favouritesText);
        userSettings.LastSubject = QStringLiteral("Science");
        userSettings.LastBank = QStringLiteral("Science");
        userSettings.StatementSelect = c.select;
        Finish();
        auto* chooser = qobject_cast<QComboBox*>(tk::detail::ControlWidget(kBankCombo));
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(chooser->currentText(), QStringLiteral("Science"));
        EXPECT_EQ(tk::GetState(c.pressed) & 1, 1);
        ASSERT_GT(statementList.statementHitCount, 0) << "the list is empty";
        const StatementHit* first = nullptr;
        // Hits can be of other kinds too, so the search runs to the first of kind 0 and stays null
        // when there is none.
        for (qint32 i = 0; i < statementList.statementHitCount && first == nullptr; ++i)
            if (statementListTables.statementHits[size_t(i)].kind == 0) first = &statementListTables.statementHits[size_t(i)];
        ASSERT_NE(first, nullptr) << "no statement listed";
        // Where no text is named, it is enough that the first statement is not the favourite,
        // which shows that the bank and not the favourites was listed.
        if (*c.firstHit != 0) EXPECT_EQ(first->text, QString::fromUtf8(c.firstHit));
        else EXPECT_NE(first->text, QStringLiteral("observes plants closely"));
        auto* tabs = qobject_cast<QTabBar*>(tk::detail::ControlWidget(kHeadingTabs));
        ASSERT_NE(tabs, nullptr);
        EXPECT_GT(tabs->count(), 0);
    }
}

TEST_F(EndOfStartup, SlateMovesFromTheLoginWindowToTheMainWindowWhenOn) {
    // Off comes first, so the slate seen in the second round must come from the setting.
    for (qint64 on : {0, 1}) {
        SCOPED_TRACE(on);
        connectionSettings.RenderSlate = on;
        for (int window : {0, 7}) tk::CloseWindow(window);
        BuildMainWindow();
        BuildMainMenusAndStatusBar(0);
        Finish();
        EXPECT_EQ(tk::WindowExists(kSlateWindow), on == 1);
        if (on == 1) {
            // The slate has to sit inside the main window, so the top-level window of its parent
            // is compared, not just its existence.
            EXPECT_EQ(tk::detail::WindowWidget(kSlateWindow)->parentWidget()->window(),
                      tk::detail::WindowWidget(kMainWindow));
        }
        // The slate is taken down before the next round closes and rebuilds the windows around it.
        ShowSlate(0, kMainWindow);
    }
    // The setting is global and would otherwise stay on for the tests that follow.
    connectionSettings.RenderSlate = 0;
}

// ---- the first subject and bank, on fixture pages ----

struct EndItem {
    qint32 type;  // 0 Title, 6 Report Text, others
    qint32 subjectId;
    const char* text;
    const char* bank;
};

TEST_F(EndOfStartup, FirstSubjectAndBankComeFromTheSettingsAndThePage) {
    struct Case {
        const char* what;
        const char* lastSubject;  // the settings' values
        const char* lastBank;
        // A value other than 0 means that a subject is already open, and the last row shows that
        // the page is then not consulted.
        qint32 currentSubjectId;  // before
        std::vector<EndItem> page;
        const char* subject;  // afterwards
        qint32 subjectId;
        const char* bank;
    };
    // Subject and bank are settled separately. In the Batchscribe row the prefix is dropped and
    // Art is found on the page with id 7, yet the bank becomes Science, because no bank was saved
    // and the first Report Text supplies it. In the row saved as "art", the name matches Art
    // whatever its case, and the saved Geography stays as the bank.
    const Case cases[] = {
        {"an empty page and no saved values", "", "", 0, {}, "Literacy", 0, "Literacy"},
        {"an empty page keeps the saved values", "History", "Geography", 0, {}, "History", 0, "Geography"},
        {"a saved subject with no subject open: the first Title replaces it", "History", "Geography", 0,
         {{0, 5, "Science", ""}, {6, 5, "", "Science (Levels)"}}, "Science", 5, "Geography"},
        {"a Title with subject 0: the next item replaces both", "", "", 0,
         {{0, 0, "Class report", ""}, {0, 7, "Art", ""}, {6, 7, "", "Art"}}, "Art", 7, "Art"},
        {"a Report Text first: its subject's name and its bank", "", "", 0,
         {{3, 5, "", ""}, {6, 5, "", "Science"}, {6, 7, "", "Art"}}, "Science", 5, "Science"},
        {"a Report Text of a subject not in the list keeps the saved name", "History", "", 0,
         {{6, 99, "", "Music"}}, "History", 99, "Music"},
        {"a saved subject on the page is taken, not the first Title", "art", "Geography", 0,
         {{0, 5, "Science", ""}, {6, 5, "", "Science"}, {0, 7, "Art", ""}, {6, 7, "", "Art"}}, "Art", 7,
         "Geography"},
        {"a subject saved in Batchscribe is the subject itself", "Batchscribe: Art", "", 0,
         {{0, 5, "Science", ""}, {6, 5, "", "Science"}, {0, 7, "Art", ""}, {6, 7, "", "Art"}}, "Art", 7,
         "Science"},
        {"a subject already open keeps the saved name", "History", "Maths", 4,
         {{0, 5, "Science", ""}, {6, 5, "", "Science"}}, "History", 4, "Maths"},
    };
    SubjectRecord science;
    science.id = 5;
    science.name = QStringLiteral("Science");
    SubjectRecord art;
    art.id = 7;
    art.name = QStringLiteral("Art");
    // A second record with id 5 comes last in the list, so looking up the name by id must stop at
    // the first match and give "Science".
    SubjectRecord scienceAgain = science;
    scienceAgain.name = QStringLiteral("Science (second)");
    schoolRecords.subjectList = {science, art, scienceAgain};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        userSettings.LastSubject = QString::fromUtf8(c.lastSubject);
        userSettings.LastBank = QString::fromUtf8(c.lastBank);
        editorChoices.currentSubjectId = c.currentSubjectId;
        // The page list is global, so the items of the previous case are removed before this
        // case's are added.
        pageItemList.TakeAll();
        for (const EndItem& fixture : c.page) {
            PageItem& item = pageItemList.Add();
            item.type = fixture.type;
            item.subjectId = fixture.subjectId;
            item.text = QString::fromUtf8(fixture.text);
            item.bank = QString::fromUtf8(fixture.bank);
        }
        // The choice is called directly, without Finish, because it is judged by the settings and
        // page items filled in above.
        ChooseStartSubjectAndBank();
        EXPECT_EQ(editorChoices.lastSubject, QString::fromUtf8(c.subject));
        EXPECT_EQ(editorChoices.currentSubjectId, c.subjectId);
        // The chosen bank is written back into the settings, while the chosen subject goes to the
        // editor's own state.
        EXPECT_EQ(userSettings.LastBank, QString::fromUtf8(c.bank));
    }
}

}  // namespace
