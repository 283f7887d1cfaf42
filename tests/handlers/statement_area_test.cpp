// The statement-bank area and the statement list of the main window, built
// offscreen beside an active subject text and served by their handler: the
// view, heading and tab choices kept as settings, the search, its history,
// hover and wheel, inserting a statement and the popup of the list.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QApplication>
#include <QDir>
#include <QEnterEvent>
#include <QImage>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QString>
#include <QStringList>
#include <QTabBar>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QWidget>

#include <tuple>
#include <vector>

#include "core/clock.h"
#include "core/preference_file.h"
#include "core/resource_pack.h"
#include "editor/active_text_fixture.h"
#include "editor/editor_state.h"
#include "editor/statement_list.h"
#include "editor/statement_list_state.h"
#include "render/page_item_widgets.h"
#include "handlers/event_dispatch.h"
#include "handlers/statement_area_controls.h"
#include "handlers/statement_area_state.h"
#include "model/editor_choices_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"
#include "model/undo_lists_state.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "support/custom_bank_writer.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "support/upward_stand_ins.h"
#include "sync/sync_state.h"
#include "text/favourites_state.h"
#include "toolkit/clipboard.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "ui/bank_combos.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_state.h"

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

// Both right-click menus, that of the search history and that of the statement list, are read
// under this popup number.
constexpr int kPopup = 18;
constexpr int kEntryHeight = 20;  // the stand-in list: entry i from y = 20 (i + 1)

// Gives the Qt widget behind a control number, so that a test can send it real Qt events and the
// toolkit's own translation of them is exercised as well.
QWidget* Widget(int control) { return tk::detail::ControlWidget(control); }
// Looks at the lowest bit alone, so other bits in the control's state do not make a released
// switch seem pressed.
bool Pressed(int control) { return (tk::GetState(control) & 1) != 0; }

// The popup as built: "number text" items, "-" separators, "Name[...]" submenus.
QString StatementDescribe(const std::vector<tk::MenuEntry>& entries) {
    // A submenu calls this function again for its own entries, so nesting of any depth becomes one
    // line, such as "426 Delete|-|Advanced[429 Import favourites|...]". One string comparison then
    // checks numbers, texts, order and nesting together.
    QStringList parts;
    for (const tk::MenuEntry& entry : entries) {
        switch (entry.kind) {
        case tk::MenuEntry::kItem: parts << u"%1 %2"_s.arg(entry.number).arg(entry.text); break;
        case tk::MenuEntry::kSeparator: parts << u"-"_s; break;
        case tk::MenuEntry::kSubmenu: parts << entry.text + u'[' + StatementDescribe(entry.entries) + u']'; break;
        }
    }
    return parts.join(u'|');
}

// The point is counted from the widget's corner and mapped to the screen for the global position.
// Qt's list of held buttons describes the state after the event, so it is empty for a release or a
// move and holds the button for a press or double click.
void StatementSendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButton button) {
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button,
                      type == QEvent::MouseButtonRelease || type == QEvent::MouseMove ? Qt::NoButton : button,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void StatementDoubleClick(QWidget* widget, QPoint at) {
    // Qt delivers a double click as four events, the second press arriving as the double-click
    // event itself. Sending that event alone would leave out the first click, which a real pointer
    // always makes.
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                              QEvent::MouseButtonRelease})
        StatementSendMouse(widget, type, at, Qt::LeftButton);
}

void StatementRightClick(QWidget* widget, QPoint at) {
    StatementSendMouse(widget, QEvent::MouseButtonPress, at, Qt::RightButton);
    StatementSendMouse(widget, QEvent::MouseButtonRelease, at, Qt::RightButton);
}

QPoint Entry(int index) { return QPoint(40, kEntryHeight * (index + 1) + 5); }

// Tests act on real widgets as a teacher would: Qt events reach the widgets, the toolkit queues
// its own events, and Serve passes these to the handler. The results are read from the global
// state, the controls and the notes in draws and beeps. The text item that receives the statements
// comes from the base fixture.
class StatementArea : public ActiveTextTest {
protected:
    void SetUp() override {
        ActiveTextTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        BuildStatementSide();
        // Moves on by one millisecond at each reading, so times do not depend on the speed of the
        // machine and no two readings are equal.
        programClock.millisecondsNow = [this] { return ++milliseconds; };
        // Must come before the lines below. It clears the hooks, the session folders and the
        // editor's choices, and would wipe the ones set here if it ran later.
        ResetStatementState();
        // Settings land in personal.txt in this temporary folder, where Setting() reads them. The
        // slash at the end belongs to the value, as file names are put directly behind it.
        dataFolders.userFolder = folder.path() + u'/';
        sessionFolders.statementsFolder = folder.path() + u"/statements/"_s;
        editorChoices.lastSubject = u"History"_s;
        // Stands in for the drawing of the list. It notes where the pointer was and returns the
        // index of the statement there, or -1, with simple fixed geometry.
        statementAreaHooks.drawStatementList = [this](int x, int y) {
            draws << u"%1,%2"_s.arg(x).arg(y);
            // Integer division finds the entry: y = 45 gives 1, y = 5 gives -1 and y = 200 gives
            // 9. An index must also lie below the hit count, so with two statements 9 becomes -1.
            // The last 5 of each 20 pixels are a gap that belongs to no statement.
            const int index = y / kEntryHeight - 1;
            return y % kEntryHeight < 15 && index >= 0 && index < statementList.statementHitCount ? index : -1;
        };
        // The favourites reach the list as the app wires them.
        statementListAsWired.listBank = [](const QString& bank, const QString& heading, const StatementListing& how) {
            ListStatements(bank, heading, how);
        };
        statementListAsWired.switchPressed = [](int control) { return (tk::GetState(control) & 1) != 0; };
        statementListAsWired.setSwitch = [](int control, bool pressed) { tk::SetState(control, pressed ? 1 : 0); };
        // Comes after its three functions are set, so that whoever calls through it finds them in
        // place.
        statementListAsWired.Install();
        // Notes the sound as pitch and length, as in "2000/100", instead of making it.
        tk::SetBeepForTest([this](int pitch, int length) { beeps << u"%1/%2"_s.arg(pitch).arg(length); });
        // Drops whatever building and showing the window may have queued, so that the first Serve
        // of a test sees that test's events.
        tk::ClearEvents();
    }
    void TearDown() override {
        tk::ClearEvents();
        // The recording function points to this fixture, which is about to go; a later beep would
        // write into freed memory. The drawing hook is dropped for the same reason by
        // ResetStatementState.
        tk::SetBeepForTest(nullptr);
        tk::FreePopup(kPopup);
        ResetStatementState();
        dataFolders.userFolder.clear();
        ActiveTextTest::TearDown();
    }
    static void ResetStatementState() {
        statementAreaHooks.reset();
        statementListChoice.reset();
        statementList.reset();
        editorChoices.reset();
        ForgetSignedInTeacher();
        teacherLists.reset();
        sessionFolders.reset();
        userSettings = UserSettings();
        // The list does not start empty: the favourites' own entry stays at the front, and AddBank
        // appends behind it.
        bankLists.statementBankList = {FavouritesBankEntry()};
        bankLists.subjectBankLinks.clear();
        openDocument.reset();
    }

    // The bank area and the statement area as the main window lays them out,
    // below the page.
    void BuildStatementSide() {
        // Places a control inside a holder, with positions counted from the holder's corner. The
        // bank combo at 4, 4 therefore sits near the top left of the bank area, although that area
        // itself starts at y = 400.
        const auto in = [](int holder, int x, int y, int w, int h) { return tk::Place{kMainWindow, x, y, w, h, holder}; };
        tk::AddContainer(kBankArea, tk::Place{kMainWindow, 0, 400, 300, 300}, tk::kBordered);
        tk::AddDropDown(kBankCombo, in(kBankArea, 4, 4, 290, 25));
        tk::AddButton(kFavouritesToggle, in(kBankArea, 4, 33, 94, 25), u"Favourites"_s, tk::kButtonToggle);
        tk::AddButton(kCurriculumToggle, in(kBankArea, 102, 33, 94, 25), u"Curriculum"_s, tk::kButtonToggle);
        tk::AddButton(kGeneralToggle, in(kBankArea, 200, 33, 94, 25), u"General"_s, tk::kButtonToggle);
        tk::AddTextField(kStatementSearchField, in(kBankArea, 4, 62, 196, 25), QString());
        tk::AddButton(kStatementSearchButton, in(kBankArea, 204, 62, 90, 25), u"Search"_s, tk::kButtonToggle);
        tk::AddList(kSearchHistoryList, in(kBankArea, 4, 91, 290, 200));
        tk::AddContainer(kStatementArea, tk::Place{kMainWindow, 300, 400, 600, 300}, tk::kBordered);
        tk::AddTabStrip(kHeadingTabs, in(kStatementArea, 0, 0, 600, 30));
        tk::AddContainer(kHeadingOptionsFrame, in(kStatementArea, 0, 30, 600, 30));
        for (int i = 0; i < kHeadingOptions; ++i)
            tk::AddRadio(kFirstHeadingOption + i, in(kHeadingOptionsFrame, 4 + 100 * i, 4, 96, 22), QString());
        // The canvas must be able to hold the keyboard, or the arrows and Return could not be
        // tested on it.
        tk::AddCanvas(kStatementCanvas, in(kStatementArea, 0, 60, 580, 240), tk::kTakesKeys);
        tk::AddScrollBar(kStatementScroll, in(kStatementArea, 580, 60, 18, 240), tk::kVertical);
        // Gives the bar room for the positions 5 and 6 that tests set before they check where the
        // list has moved to.
        tk::SetRange(kStatementScroll, 0, 10);
        tk::ShowWindow(kMainWindow);
    }

    // Empties the queue, including events that the handler adds while it runs. Only control events
    // numbered from kBankArea to kStatementScroll reach the handler and the rest are dropped, so
    // the numbers of this area's controls have to stay within that range.
    static void Serve() {
        for (tk::Event event = tk::PollEvent(); event.kind != tk::kEventNone; event = tk::PollEvent())
            if (event.kind == tk::kEventControl && event.control >= kBankArea && event.control <= kStatementScroll)
                HandleStatementAreaControl(event);
    }
    // Clicks the Qt button itself. A toggle has thus already changed its state when the handler
    // sees the event, just as with a pointer.
    static void Click(int control) {
        qobject_cast<QAbstractButton*>(Widget(control))->click();
        Serve();
    }
    // Sets up the starting view by writing the four switches directly, one pressed and the others
    // released. The handler is not run, so nothing is listed or saved by this.
    static void View(int pressed) {
        for (int control : {int(kFavouritesToggle), int(kCurriculumToggle), int(kGeneralToggle),
                            int(kStatementSearchButton)})
            tk::SetState(control, control == pressed ? 1 : 0);
    }
    // Fills the list of hits directly, without a bank or a search. Kind 0 makes each entry a
    // statement that can be inserted; the test of the keys changes one to 1 for a caption. Entries
    // beyond the count keep old contents.
    static void ListStatementsOf(const QStringList& texts) {
        statementList.statementHitCount = qint32(texts.size());
        for (int i = 0; i < texts.size(); ++i) {
            statementListTables.statementHits[size_t(i)].kind = 0;
            statementListTables.statementHits[size_t(i)].text = texts[i];
            statementListTables.statementHits[size_t(i)].line = i + 3;
        }
    }
    // A bank of the catalogue with its statements, chosen in the combo.
    static void AddBank(const QString& name, const QString& text) {
        // Adds the bank to the catalogue, links it by name and puts it in the combo, so all three
        // agree on the name. Banks take combo positions in the order of the calls: the first is 0,
        // the second 1.
        StatementBank bank;
        bank.name = bank.sortName = bank.file = name;
        bank.text = text.toUtf8();
        // The size is that of the UTF-8 bytes, which can be larger than the number of characters
        // in the string.
        bank.textSize = qint32(bank.text.size());
        bank.builtIn = 1;
        bankLists.statementBankList.append(bank);
        bankLists.subjectBankLinks.append(SubjectBankLink{name, QString(), 0});
        tk::AddItem(kBankCombo, name);
    }
    // Keeps two failures apart: "(no file)" means that no settings could be opened, "(none)" that
    // the file is there but lacks the key.
    QString Setting(const QString& key) const {
        PreferenceFile file;
        if (!OpenPreferences(file, folder.path() + u"/personal.txt"_s)) return u"(no file)"_s;
        PreferenceGroup(file, u"Settings"_s);
        return ReadPreferenceString(file, key, u"(none)"_s);
    }
    void DoubleClickEntry(int index) {
        StatementDoubleClick(Widget(kStatementCanvas), Entry(index));
        Serve();
    }

    QTemporaryDir folder;
    qint64 milliseconds = 0;
    QStringList draws;
    QStringList beeps;
    qm_test::StandInStatementList statementListAsWired;
};

TEST_F(StatementArea, ViewsHeadingsAndTabsAreKeptAsSettings) {
    AddBank(u"English"_s, u"T\tReading\r\nL\tFluency\r\nS\tReads.\r\nt\tEffort\r\nL\tHome\r\nS\tTries.\r\n"_s);
    View(kCurriculumToggle);
    ListStatements(u"English"_s, QString(), {.reload = true});
    // Each row starts from a view, works one control and names the setting that must appear in the
    // file. The same heading is kept under LastFavourite or LastLevel depending on the view, and
    // in the general view it is not written at all.
    const struct {
        const char* name;
        int view;  // the switch pressed before
        int control;
        const char* key;
        const char* value;  // nullptr: nothing written
    } cases[] = {
        {"Curriculum", kFavouritesToggle, kCurriculumToggle, "StatementSelect", "1"},
        {"General", kCurriculumToggle, kGeneralToggle, "StatementSelect", "2"},
        {"Favourites", kGeneralToggle, kFavouritesToggle, "StatementSelect", "0"},
        {"heading, favourites view", kFavouritesToggle, kFirstHeadingOption + 2, "LastFavourite", "Targets"},
        {"heading, curriculum view", kCurriculumToggle, kFirstHeadingOption + 2, "LastLevel", "Targets"},
        {"heading, general view", kGeneralToggle, kFirstHeadingOption + 2, nullptr, nullptr},
        {"tab, curriculum view", kCurriculumToggle, kHeadingTabs, "LastFolderTab", "Year 4"},
        {"tab, favourites view", kFavouritesToggle, kHeadingTabs, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the file. Otherwise a value from an earlier row could satisfy
        // this one, and the rows that expect nothing written could not be told by the missing
        // file.
        QFile::remove(folder.path() + u"/personal.txt"_s);
        View(c.view);
        tk::ClearItems(kHeadingTabs);
        for (const char* tab : {"Year 3", "Year 4"}) tk::AddItem(kHeadingTabs, QString::fromUtf8(tab));
        tk::SetText(kFirstHeadingOption + 2, u"Targets"_s);
        // Starts away from the top, so that the 0 checked below proves a move.
        tk::SetState(kStatementScroll, 6);
        // Qt reports a tab change only when the index really changes, so the strip must stand on 0
        // before it is set to 1.
        tk::SetState(kHeadingTabs, 0);
        if (c.control == kHeadingTabs) {
            qobject_cast<QTabBar*>(Widget(kHeadingTabs))->setCurrentIndex(1);  // as a click would
            Serve();
        } else {
            Click(c.control);
        }
        if (c.value == nullptr) {
            EXPECT_FALSE(QFile::exists(folder.path() + u"/personal.txt"_s));
        } else {
            EXPECT_EQ(Setting(QString::fromUtf8(c.key)), QString::fromUtf8(c.value));
        }
        // The key is a null pointer in the rows that write nothing, so an empty string is compared
        // instead. Those rows take the second branch with the headings and tabs: the list goes to
        // its top even if no setting is kept.
        if (QString::fromUtf8(c.key ? c.key : "") == u"StatementSelect"_s) {
            EXPECT_TRUE(Pressed(c.control)) << "the chosen view's switch stays pressed";
            EXPECT_EQ(userSettings.StatementSelect, QString::fromUtf8(c.value).toInt());
        } else {
            EXPECT_EQ(tk::GetState(kStatementScroll), 0) << "the list starts at its top";
        }
    }
    // Checked after the whole loop, so these also show that the later cases, such as the heading
    // chosen in the general view, did not overwrite the kept values.
    EXPECT_EQ(userSettings.LastFavourite, u"Targets"_s);
    EXPECT_EQ(userSettings.LastLevel, u"Targets"_s);
    EXPECT_EQ(userSettings.LastFolderTab, u"Year 4"_s);
}

TEST_F(StatementArea, ChoosingABankListsItsStatements) {
    AddBank(u"Maths"_s, u"T\tNumber\r\nL\tCounting\r\nS\tCounts to ten.\r\nS\tAdds two numbers.\r\n"_s);
    AddBank(u"History"_s, u"T\tPast\r\nL\tEvents\r\nS\tKnows the Romans.\r\n"_s);
    View(kFavouritesToggle);
    tk::SetState(kFavouritesToggle, 0);  // as ToggleFavourite finds it outside the favourites
    tk::SetState(kBankCombo, 1);
    // Setting the combo's state does not make Qt emit activated, which is kept for a choice by the
    // user. The test emits it by hand; index 1 is History, the second bank added.
    Q_EMIT qobject_cast<QComboBox*>(Widget(kBankCombo))->activated(1);  // as a choice from the list
    Serve();
    // The bank's text has three lines but only the one marked S counts as a hit; the T and L lines
    // before it do not.
    ASSERT_EQ(statementList.statementHitCount, 1);
    EXPECT_EQ(statementListTables.statementHits[0].text, u"Knows the Romans."_s);
    EXPECT_TRUE(Pressed(kCurriculumToggle));
}

// Own banks imported or deleted during the run show in both bank choosers
// at once, the main window's included although no subject names them.
TEST_F(StatementArea, ImportedOwnBanksShowInBothChoosersAtOnceAndGoWhenDeleted) {
    // BuildStatementSide makes only the main window's chooser, so the second one is added here.
    tk::AddDropDown(kSubjectBankCombo, tk::Place{kMainWindow, 0, 0, 200, 25});
    RecordingSinks recorded{kAnswerYes};
    tk::requesterScript.reset();
    // With the script active the folder is taken from its answers, so the import does not wait for
    // a person to pick one.
    tk::requesterScript.active = true;
    BuildCatalogues(BankSources{ProgramPack(), sessionFolders.statementsFolder, 0});
    FillBankCombos(QString(), -1);
    const auto items = [](int combo) {
        QStringList names;
        for (int i = 0; i < tk::ItemCount(combo); ++i) names << tk::ItemText(combo, i);
        return names;
    };
    EXPECT_EQ(items(kBankCombo), QStringList{u"- - -"_s}) << "no subject names a bank";
    // The number of banks in the program's pack is measured, not written down, so the checks below
    // hold when the pack gains or loses banks.
    const qsizetype builtIn = items(kSubjectBankCombo).size();

    // The folder answered below is "old", one level up, so the import has to find "user subjects"
    // inside it by itself.
    const QString subjects = folder.path() + u"/old/user subjects/"_s;
    ASSERT_TRUE(QDir().mkpath(subjects));
    // The second file is called Drama but its heading is Stage. The expected bank name begins with
    // Drama, which shows that names come from the file and not from the heading.
    for (const auto& [file, heading, statement] :
         {std::tuple{"Science.ers", "*Science|x", "Tries hard."}, std::tuple{"Drama.ers", "*Stage", "Acts well."}}) {
        // The file object ends with each turn of the loop, which writes out and closes the file
        // before the import reads it.
        QFile out(subjects + QString::fromLatin1(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(qm_test::CustomBankFile({{0, 3, heading}, {0, 0, statement}}));
    }
    const auto choose = [](int menu) {
        tk::Event event;
        event.kind = tk::kEventMenu;
        event.menu = menu;
        HandleMenuEvent(event);
    };
    tk::requesterScript.answers = {folder.path() + u"/old"_s};
    View(kFavouritesToggle);
    choose(431);
    EXPECT_TRUE(Pressed(kFavouritesToggle)) << "the teacher's view stays";
    // The files were written with Science first, yet the chooser must list Drama first: the banks
    // are sorted by name.
    const QStringList own{u"Drama (Quillmark)"_s, u"Science (Quillmark)"_s};
    EXPECT_EQ(items(kBankCombo), QStringList{u"- - -"_s} + own);
    EXPECT_EQ(items(kSubjectBankCombo).size(), builtIn + 2);
    for (const QString& name : own) EXPECT_TRUE(items(kSubjectBankCombo).contains(name)) << name.toStdString();
    // Compares the first line only, up to the first carriage return; value(0) gives an empty
    // string if no message came. The expected text is split after \x1b because the digit 2 that
    // follows would otherwise be read as part of the hex escape.
    EXPECT_EQ(recorded.Texts().value(0).section(u'\r', 0, 0),
              u"Statement banks copied.\x1b" "2 Statement bank(s) were copied."_s);

    // Chosen, the bank lists its statements like any other.
    View(kFavouritesToggle);
    tk::SetState(kFavouritesToggle, 0);
    // Position 0 is the "- - -" entry and 1 is Drama, so 2 chooses Science, whose only statement
    // is expected below.
    tk::SetState(kBankCombo, 2);
    Q_EMIT qobject_cast<QComboBox*>(Widget(kBankCombo))->activated(2);
    Serve();
    ASSERT_EQ(statementList.statementHitCount, 1);
    EXPECT_EQ(statementListTables.statementHits[0].text, u"Tries hard."_s);
    // Saves a picture of the area for looking at. Its result is not checked, so the test does not
    // depend on it.
    Widget(kBankArea)->grab().save(qm_test::BinaryPath(u"/own_bank_chosen.png"_s));

    // Deletes the own banks while one of them is the chosen one. Both choosers must shrink to what
    // they held before the import, and the view falls back to the favourites, which are empty
    // here, so the hit count is 0.
    choose(430);
    EXPECT_EQ(items(kBankCombo), QStringList{u"- - -"_s});
    EXPECT_EQ(items(kSubjectBankCombo).size(), builtIn);
    EXPECT_EQ(tk::GetState(kBankCombo), 0);
    EXPECT_TRUE(Pressed(kFavouritesToggle)) << "the deleted bank's statements are no longer offered";
    EXPECT_EQ(statementList.statementHitCount, 0);
    // The script is shared by the whole program and would still answer for later tests if it
    // stayed active.
    tk::requesterScript.reset();
}

TEST_F(StatementArea, SearchNeedsTextAndPressesOnlyTheSearchButton) {
    AddBank(u"English"_s, u"T\tReading\r\nL\tFluency\r\nS\tReads fluently.\r\nS\tWrites neatly.\r\n"_s);
    View(kCurriculumToggle);
    // Blanks alone count as no text, so the search must be refused as if the field were empty.
    tk::SetText(kStatementSearchField, u"   "_s);
    {
        RecordingSinks recorded;
        // The click itself presses the toggle. The handler has to release it again on refusal and
        // leave the curriculum view as it was, which the checks below look for.
        Click(kStatementSearchButton);
        EXPECT_EQ(recorded.Texts(),
                  QStringList{u"Nothing to search for."_s + QChar(kHeadlineSeparator) +
                              u"You need to enter text to search for in order to search the statement banks.\r\r"
                              u"Click OK to continue..."_s});
        EXPECT_FALSE(Pressed(kStatementSearchButton)) << "nothing was searched";
        EXPECT_TRUE(Pressed(kCurriculumToggle));
    }
    // The blanks around the word are removed before the search: the text kept is "fluently", and
    // it matches one of the bank's two statements.
    tk::SetText(kStatementSearchField, u"  fluently "_s);
    RecordingSinks recorded;
    Click(kStatementSearchButton);
    EXPECT_TRUE(Pressed(kStatementSearchButton));
    EXPECT_FALSE(Pressed(kFavouritesToggle) || Pressed(kCurriculumToggle) || Pressed(kGeneralToggle));
    EXPECT_EQ(editorChoices.statementSearchText, u"fluently"_s);
    ASSERT_EQ(statementList.statementHitCount, 1);
    EXPECT_EQ(statementListTables.statementHits[0].text, u"Reads fluently."_s);
}

TEST_F(StatementArea, AHistoryEntryDoubleClickedSearchesAgain) {
    AddBank(u"English"_s, u"T\tReading\r\nL\tFluency\r\nS\tReads fluently.\r\nS\tWrites neatly.\r\n"_s);
    for (const char* past : {"fluently", "neatly"}) tk::AddItem(kSearchHistoryList, QString::fromUtf8(past));
    View(kGeneralToggle);
    auto* list = qobject_cast<QListWidget*>(Widget(kSearchHistoryList));
    ASSERT_NE(list, nullptr);
    // A Qt list takes the pointer on its viewport, and visualItemRect is measured there too, so
    // the events go to the viewport and not to the list widget. Item 1 is "neatly".
    StatementDoubleClick(list->viewport(), list->visualItemRect(list->item(1)).center());
    Serve();
    // The entry is put in the search field and the search then runs as from the button: Search is
    // pressed, the general view is released and the one matching statement is listed.
    EXPECT_EQ(tk::GetText(kStatementSearchField), u"neatly"_s);
    EXPECT_TRUE(Pressed(kStatementSearchButton));
    EXPECT_FALSE(Pressed(kGeneralToggle));
    ASSERT_EQ(statementList.statementHitCount, 1);
    EXPECT_EQ(statementListTables.statementHits[0].text, u"Writes neatly."_s);

    // A right click offers the history's own commands.
    StatementRightClick(list->viewport(), list->visualItemRect(list->item(0)).center());
    Serve();
    EXPECT_EQ(tk::PopupShowCount(kPopup), 1);
    EXPECT_EQ(StatementDescribe(tk::PopupEntries(kPopup)), u"412 Delete|413 Delete All"_s);

}

// Without the test's stand-in the list's own drawing tells the statement
// under the pointer.
TEST_F(StatementArea, TheListsOwnDrawingFindsTheStatementToInsert) {
    statementAreaHooks.drawStatementList = nullptr;
    ListStatementsOf({u"Reads well."_s, u"Counts to ten."_s});
    tk::AddItem(kSearchHistoryList, u"fluently"_s);
    View(kCurriculumToggle);
    // Lays out the area for the real drawing, which the double click below depends on to find a
    // statement under the pointer.
    ArrangeStatementArea();
    StatementDoubleClick(Widget(kStatementCanvas), QPoint(40, 8));
    Serve();
    EXPECT_EQ(item->text, u"Reads well.  "_s);

    const QImage bank = Widget(kBankArea)->grab().toImage();
    const QImage statements = Widget(kStatementArea)->grab().toImage();
    // Joins the two areas side by side in one picture, as high as the taller of them. A new QImage
    // holds undefined pixels, so it is filled with white before drawing, and the painter ends
    // before the image is saved.
    QImage both(bank.width() + statements.width(), std::max(bank.height(), statements.height()),
                QImage::Format_RGB32);
    both.fill(Qt::white);
    QPainter painter(&both);
    painter.drawImage(0, 0, bank);
    painter.drawImage(bank.width(), 0, statements);
    painter.end();
    EXPECT_TRUE(both.save(QDir(qm_test::BinaryPath()).filePath(u"statement_area.png"_s)));
}

// Once the keys reach the list (F6) the first statement is chosen and shown,
// the page's caret is not drawn, the arrows choose another (captions are
// passed over, the list's ends hold) and Return puts the chosen one in at
// the page's caret and gives the keys back to the page.
TEST_F(StatementArea, TheKeysChooseAStatementAndReturnPutsItInAtTheCaret) {
    statementAreaHooks.drawStatementList = nullptr;
    ListStatementsOf({u"Reads well."_s, u"Caption"_s, u"Counts to ten."_s});
    // Turns the middle entry into a caption, so the arrows have something to pass over between
    // statements 0 and 2.
    statementListTables.statementHits[1].kind = 1;
    View(kCurriculumToggle);
    ArrangeStatementArea();
    // With this at 0 a sentence is followed by one space, which is why the text expected at the
    // end has a single one.
    schoolDetails.twospaces = 0;
    item->text.clear();
    item->caret = item->selectionStart = item->selectionEnd = 0;
    const int page = WidgetOf(*item).gadget;
    // Qt gives a widget the keyboard only in an active window. The events are processed at once so
    // that the activation has taken effect before the focus is set.
    tk::ActivateWindow(kMainWindow);  // the keys are the main window's
    QCoreApplication::processEvents();
    tk::SetFocus(page);
    QWidget* list = Widget(kStatementCanvas);
    // Sends the key straight to the list's widget, wherever the focus is, and then lets the
    // handler act on what the toolkit queued.
    const auto strike = [&](Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(list, &press);
        Serve();
    };
    const auto chosenRow = [&] {
        // The chosen statement's entry is tinted blue across the list, inside
        // the ring the list shows while it has the keys.
        const QImage shot = list->grab().toImage();
        // Goes down the middle column and returns the first row where blue exceeds red by more
        // than 40, or -1 if there is none. White and grey have equal parts and do not count. Three
        // pixels at the top and bottom are left out because the focus ring would match as well.
        for (int y = 3; y < shot.height() - 3; ++y)
            if (shot.pixelColor(shot.width() / 2, y).blue() > shot.pixelColor(shot.width() / 2, y).red() + 40) return y;
        return -1;
    };

    tk::SetFocus(kStatementCanvas);
    tk::Event gotFocus;
    gotFocus.kind = tk::kEventControl;
    gotFocus.window = kMainWindow;
    gotFocus.control = kStatementCanvas;
    gotFocus.subtype = tk::kSubGotFocus;
    // The focus event is built by hand and given to the handler directly. The handler then chooses
    // entry 0, as no statement was chosen before.
    HandleStatementAreaControl(gotFocus);
    EXPECT_TRUE(tk::HoldsKeys(kStatementCanvas));
    EXPECT_FALSE(tk::HoldsKeys(page)) << "the page draws no caret";
    EXPECT_EQ(statementList.keyChoice, 0);
    const int first = chosenRow();
    EXPECT_GE(first, 0) << "the first statement is shown chosen";

    // From entry 0 the next one, 1, is a caption, so the choice goes to 2. The tinted row must
    // then lie lower than before, which shows that the drawing follows the choice.
    strike(Qt::Key_Down);
    EXPECT_EQ(statementList.keyChoice, 2) << "the caption is passed over";
    EXPECT_GT(chosenRow(), first);
    strike(Qt::Key_Down);
    EXPECT_EQ(statementList.keyChoice, 2) << "the end holds";
    // Up returns to entry 0 across the caption and Down goes to 2 again, so Return inserts "Counts
    // to ten." into the empty text.
    strike(Qt::Key_Up);
    strike(Qt::Key_Down);
    strike(Qt::Key_Return);
    EXPECT_EQ(item->text, u"Counts to ten. "_s);
    EXPECT_TRUE(tk::HoldsKeys(page)) << "the keys are back in the text";
}

TEST_F(StatementArea, PointerAndWheelRedrawTheListWhereThePointerIs) {
    QWidget* canvas = Widget(kStatementCanvas);
    StatementSendMouse(canvas, QEvent::MouseMove, QPoint(30, 47), Qt::NoButton);
    Serve();
    tk::SetState(kStatementScroll, 5);
    // A wheel notch is 120 in Qt, so 240 is two notches away from the user. The bar moves one step
    // for each, from 5 to 3.
    QWheelEvent wheel(QPointF(12, 64), canvas->mapToGlobal(QPointF(12, 64)), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    Serve();
    EXPECT_EQ(tk::GetState(kStatementScroll), 3) << "two notches towards the top";
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    Serve();
    // One redraw for each of the three events, in their order. The move and the wheel pass on
    // their own positions, and leaving the list draws with 0,0, where no statement lies.
    EXPECT_EQ(draws, QStringList({u"30,47"_s, u"12,64"_s, u"0,0"_s}));
}

TEST_F(StatementArea, ADoubleClickedStatementIsInsertedAsThePageTakesIt) {
    editorChoices.lastSubject = u"History"_s;
    // A capital letter with digits and a space in front is dropped, but "M3" alone, "m2" and
    // "Maths" stay. A leading star becomes a new line with [bullet], and blanks after it go.
    // [subject] in any case becomes the last subject, History. Spaces are added only after a full
    // stop, exclamation or question mark: two with twoSpaces at 1, one with 0.
    const struct {
        const char* statement;
        int twoSpaces;
        const char* inserted;
    } cases[] = {
        {"M2 Reads fluently.", 1, "Reads fluently.  "},
        {"M2 Reads fluently.", 0, "Reads fluently. "},
        {"L12 Counts", 1, "Counts"},
        {"E1 Works hard!", 0, "Works hard! "},
        {"Maths is fun", 1, "Maths is fun"},
        {"M3", 1, "M3"},
        {"m2 lower case", 1, "m2 lower case"},
        {"*Can count to ten", 1, "\n[bullet]Can count to ten"},
        {"*   Asks why?", 1, "\n[bullet]Asks why?  "},
        {"Enjoys [subject] and [SUBJECT] lessons.", 0, "Enjoys History and History lessons. "},
        {"M1 Loves [Subject].", 1, "Loves History.  "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        schoolDetails.twospaces = c.twoSpaces;
        // The statement under test stands second, so inserting the first entry regardless of the
        // pointer would be noticed.
        ListStatementsOf({u"Other"_s, QString::fromUtf8(c.statement)});
        item->text = u"Before"_s;
        item->caret = item->selectionStart = item->selectionEnd = 0;
        // "Before" has six characters, so the selection from 0 to 6 covers all of it and the
        // expected text contains nothing but the statement.
        item->selectionEnd = 6;  // the statement replaces the selection
        // Cleared for each case so that exactly one undo step can be expected, holding the text as
        // it was before the statement replaced it.
        undoLists.undoList.clear();
        DoubleClickEntry(1);
        EXPECT_EQ(item->text, QString::fromUtf8(c.inserted));
        ASSERT_EQ(undoLists.undoList.size(), 1);
        EXPECT_EQ(undoLists.undoList[0].text, u"Before"_s) << "the text before is an undo step";
    }
    EXPECT_TRUE(beeps.isEmpty());
}

// After a sentence the teacher ended with a gap of their own, the inserted
// statement ends with the same gap; elsewhere with the school's. Right after
// a typed word or sentence it starts with a gap of its own.
TEST_F(StatementArea, AnInsertedStatementEndsWithTheTeachersOwnGap) {
    // The teacher's gap wins over the setting: after "Great term. " the statement ends with one
    // space although twoSpaces is 1. "Great " ends no sentence, so there the setting decides. A
    // gap is put in front after a word, comma or sentence, but not after a line break or an
    // opening bracket.
    const struct {
        const char* before;
        int twoSpaces;
        const char* after;
        int caret = -1;  // the text's end
    } cases[] = {
        {"Great term. ", 1, "Great term. [Forename] reads with expression. "},
        {"Great term.  ", 0, "Great term.  [Forename] reads with expression.  "},
        {"Great term! ", 1, "Great term! [Forename] reads with expression. "},
        {"", 1, "[Forename] reads with expression.  "},
        {"", 0, "[Forename] reads with expression. "},
        {"Great ", 1, "Great [Forename] reads with expression.  "},
        // Typed right up to the caret, the statement does not run into it.
        {"Great term.", 1, "Great term.  [Forename] reads with expression.  "},
        {"Great term.", 0, "Great term. [Forename] reads with expression. "},
        {"Great term", 1, "Great term [Forename] reads with expression.  "},
        {"Great term,", 0, "Great term, [Forename] reads with expression. "},
        {"Great term\n", 0, "Great term\n[Forename] reads with expression. "},
        {"(", 0, "([Forename] reads with expression. "},
        // After a closing bracket or quote as after what it closes.
        {"She tried (hard)", 0, "She tried (hard) [Forename] reads with expression. "},
        {"\"wow\"", 1, "\"wow\" [Forename] reads with expression.  "},
        {"It was (great!)", 1, "It was (great!)  [Forename] reads with expression.  "},
        // Inside a word it goes after the word.
        {"Great term.", 1, "Great term.  [Forename] reads with expression.  ", 8},
    };
    View(kFavouritesToggle);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        schoolDetails.twospaces = c.twoSpaces;
        ListStatementsOf({u"Other"_s, u"[Forename] reads with expression."_s});
        item->text = QString::fromUtf8(c.before);
        // A caret of -1 stands for the end of the text. The one row with 8 puts it inside "term",
        // and the statement must go in behind "term.", full stop included, without splitting the
        // word.
        item->caret = item->selectionStart = item->selectionEnd =
            c.caret < 0 ? qint32(item->text.size()) : c.caret;
        DoubleClickEntry(1);
        EXPECT_EQ(item->text, QString::fromUtf8(c.after));
    }
}

TEST_F(StatementArea, TheFirstStatementOfAnEmptyTextRedrawsTheList) {
    ListStatementsOf({u"Reads well."_s});
    // Marks the caret as standing at the start of the text. The insertion must clear the mark and
    // redraw the list once more, which makes two draws with the one for the double click.
    openDocument.caretAtTextStart = 1;
    DoubleClickEntry(0);
    EXPECT_EQ(item->text, u"Reads well.  "_s);
    EXPECT_EQ(openDocument.caretAtTextStart, 0);
    EXPECT_EQ(draws.count(), 2) << draws.join(u' ').toStdString();

    // Off the statements nothing goes in.
    draws.clear();
    StatementDoubleClick(Widget(kStatementCanvas), QPoint(40, 5));
    Serve();
    EXPECT_EQ(item->text, u"Reads well.  "_s);
    EXPECT_EQ(draws.count(), 1);
}

TEST_F(StatementArea, APastReportSetOnlyBeeps) {
    ListStatementsOf({u"Reads well."_s});
    // Any set other than kActiveTextSet will do; the text of such a set must not change.
    schoolRecords.currentReportId = kActiveTextSet + 1;
    const qsizetype undoBefore = undoLists.undoList.size();
    DoubleClickEntry(0);
    EXPECT_EQ(beeps, QStringList{u"2000/100"_s});
    EXPECT_TRUE(item->text.isEmpty());
    // The list is not even asked which statement was hit: the beep comes first and ends the
    // matter, so neither the text nor the undo list changes.
    EXPECT_TRUE(draws.isEmpty());
    EXPECT_EQ(undoLists.undoList.size(), undoBefore);
}

TEST_F(StatementArea, ThePopupOfTheListFollowsTheViewAndTheEntry) {
    programIdentity.favouritesIcon = 0;
    ListStatementsOf({u"Reads well."_s, u"Counts to ten."_s});
    const QString advanced =
        u"Advanced[429 Import favourites|428 Export favourites|-|427 Delete all favourites]"_s;
    const QString addFavourite =
        u"Add favourite[420 New general statement|421 New excellent statement|422 New good statement|"
        u"423 New satisfactory statement|424 New paragraph|425 New target]"_s;
    // The favourites view always offers its Advanced submenu and adds Delete only on a statement.
    // The other views, search results included, offer Add favourite on a statement and no menu at
    // all beside one.
    const struct {
        const char* name;
        int view;
        int entry;  // -1: below the statements
        QString menu;  // empty: no menu shown
    } cases[] = {
        {"favourites, on a statement", kFavouritesToggle, 1, u"426 Delete|-|"_s + advanced},
        {"favourites, off the statements", kFavouritesToggle, -1, advanced},
        {"curriculum, on a statement", kCurriculumToggle, 0, addFavourite},
        {"general, on a statement", kGeneralToggle, 1, addFavourite},
        {"search results, on a statement", kStatementSearchButton, 1, addFavourite},
        {"curriculum, off the statements", kCurriculumToggle, -1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case without a popup, so the show count of 0 or 1 and the entries read below
        // belong to this right click and not to the one before.
        tk::FreePopup(kPopup);
        View(c.view);
        StatementRightClick(Widget(kStatementCanvas), c.entry < 0 ? QPoint(40, 200) : Entry(c.entry));
        Serve();
        EXPECT_EQ(tk::PopupShowCount(kPopup), c.menu.isEmpty() ? 0 : 1);
        EXPECT_EQ(StatementDescribe(tk::PopupEntries(kPopup)), c.menu);
        // The clicked entry is remembered even when no menu is shown. Off the statements it
        // becomes -1 with an empty text, so a choice from an earlier click does not linger.
        EXPECT_EQ(statementListChoice.clickedStatementIndex, c.entry);
        EXPECT_EQ(statementListChoice.clickedStatementText,
                  c.entry < 0 ? QString() : statementListTables.statementHits[size_t(c.entry)].text);
    }
}

}  // namespace
}  // namespace qm::test
