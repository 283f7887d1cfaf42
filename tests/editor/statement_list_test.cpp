// The statement list of the main window over small fixture banks: what a
// listing holds for each encoding and line shape, the view switches and
// their fallbacks, the heading tabs, searches, the favourites sections and
// the search history, with the bank area's controls offscreen.

#include "editor/statement_list.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include "core/preference_file.h"
#include "core/resource_pack.h"
#include "core/sinks.h"
#include "editor/statement_list_state.h"
#include "model/editor_choices_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "support/upward_stand_ins.h"
#include "sync/sync_state.h"
#include "text/favourites.h"
#include "toolkit/controls.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/list_controls.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Runs the statement list over small banks, built in memory or written to a temporary folder, and
// reads the outcome back from the shared tables, the controls and the preference file. The fixture
// builds the bank area and resets the shared catalogue, settings and sign-in around each test. A
// test adds a bank, presses one of the view switches, because a listing depends on which is
// pressed, and then calls the listing or the view change. Hits, Index and Items turn the results
// into strings that compare as a whole. A derived fixture adds the reading and writing of the
// search history's file.
QByteArray Utf8Bom(const QString& text) { return "\xEF\xBB\xBF" + text.toUtf8(); }
// The low byte goes first, after the mark FF FE: "č", U+010D, becomes 0D 01. A QChar is one UTF-16
// unit, so a character outside the basic plane would go out as its two surrogates.
QByteArray Utf16Le(const QString& text) {
    QByteArray bytes("\xFF\xFE", 2);
    for (QChar c : text) bytes.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    return bytes;
}
// The same units with the high byte first, after the mark FE FF: "č" becomes 01 0D.
QByteArray Utf16Be(const QString& text) {
    QByteArray bytes("\xFE\xFF", 2);
    for (QChar c : text) bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
    return bytes;
}

// One name serves as name, sort name and file, so an own bank "Own Art" belongs to "Own Art.txt".
// Empty bytes give a text size of 0, which is how a test makes a bank whose text is not yet at
// hand.
StatementBank Bank(const QString& name, const QByteArray& bytes, qint32 builtIn = 1, qint32 type = 0) {
    StatementBank bank;
    bank.name = name;
    bank.sortName = name;
    bank.file = name;
    bank.text = bytes;
    bank.textSize = qint32(bytes.size());
    bank.builtIn = builtIn;
    bank.bankType = type;
    return bank;
}

// The statements listed, "S" or "H", the text and the bank line.
QStringList Hits() {
    // Reads just the counted slots, since slots beyond the count are not part of the listing. The
    // line number starts at 1 and leaves out blank lines.
    QStringList hits;
    for (qint32 i = 0; i < statementList.statementHitCount; ++i) {
        const StatementHit& hit = statementListTables.statementHits[size_t(i)];
        hits << QStringLiteral("%1 %2 @%3").arg(hit.kind == 0 ? u"S"_s : u"H"_s, hit.text).arg(hit.line);
    }
    return hits;
}

// Each heading of the index: "T Name" or "t Name", then per used slot
// "[sub first+count]".
QStringList Index() {
    QStringList index;
    for (const BankHeading& heading : statementListTables.bankHeadings) {
        // The first record without a text ends the index.
        if (heading.text.isEmpty()) break;
        QString line = (heading.kind == 0 ? u"T "_s : u"t "_s) + heading.text;
        for (size_t slot = 0; slot < heading.subHeadings.size(); ++slot) {
            // A slot is left out if it has neither a name nor statements. One with statements but
            // no name is kept and reads "[ 1+1]", the blank standing after the empty name.
            if (heading.subHeadings[slot].isEmpty() && heading.hitCount[slot] == 0) continue;
            line += QStringLiteral(" [%1 %2+%3]")
                        .arg(heading.subHeadings[slot])
                        .arg(heading.firstHit[slot])
                        .arg(heading.hitCount[slot]);
        }
        index << line;
    }
    return index;
}

QStringList Items(int control) {
    QStringList items;
    for (int i = 0; i < tk::ItemCount(control); ++i) items << tk::ItemText(control, i);
    return items;
}

// Tests the lowest bit alone, so other bits in the state do not matter.
bool Pressed(int control) { return (tk::GetState(control) & 1) != 0; }

// Which of the four view switches is pressed: "F", "C", "G", "S", or "" for none.
QString PressedView() {
    // The letters are joined, so two switches pressed at once would read "FC" and fail a
    // comparison with a single letter.
    QString views;
    if (Pressed(kFavouritesToggle)) views += u'F';
    if (Pressed(kCurriculumToggle)) views += u'C';
    if (Pressed(kGeneralToggle)) views += u'G';
    if (Pressed(kStatementSearchButton)) views += u'S';
    return views;
}

// Holds the window with the bank area and clean shared state for each test.
class StatementListTest : public ::testing::Test {
protected:
    qm_test::StandInDrawing drawing;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        const auto in = [](int holder, int x, int y, int w, int h) {
            return tk::Place{kMainWindow, x, y, w, h, holder};
        };
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 800, 500, u"Quillmark"_s, 0));
        tk::AddContainer(kBankArea, tk::Place{kMainWindow, 0, 0, 300, 500});
        tk::AddDropDown(kBankCombo, in(kBankArea, 4, 4, 290, 25));
        tk::AddButton(kFavouritesToggle, in(kBankArea, 4, 33, 90, 25), u"Favourites"_s, tk::kButtonToggle);
        tk::AddButton(kCurriculumToggle, in(kBankArea, 98, 33, 90, 25), u"Curriculum"_s, tk::kButtonToggle);
        tk::AddButton(kGeneralToggle, in(kBankArea, 192, 33, 90, 25), u"General"_s, tk::kButtonToggle);
        tk::AddTextField(kStatementSearchField, in(kBankArea, 4, 62, 190, 25), QString());
        tk::AddButton(kStatementSearchButton, in(kBankArea, 198, 62, 90, 25), u"Search"_s, tk::kButtonToggle);
        tk::AddList(kSearchHistoryList, in(kBankArea, 4, 91, 290, 200));
        tk::AddContainer(kStatementArea, tk::Place{kMainWindow, 300, 0, 500, 500});
        tk::AddTabStrip(kHeadingTabs, in(kStatementArea, 0, 0, 0, 0));
        tk::AddContainer(kHeadingOptionsFrame, in(kStatementArea, 0, 0, 0, 0));
        for (int i = 0; i < kHeadingOptions; ++i)
            tk::AddRadio(kFirstHeadingOption + i, in(kHeadingOptionsFrame, 0, 0, 0, 0), QString());
        tk::AddCanvas(kStatementCanvas, in(kStatementArea, 0, 0, 0, 0));
        tk::AddScrollBar(kStatementScroll, in(kStatementArea, 0, 0, 18, 100), tk::kVertical);
        tk::ShowWindow(kMainWindow);

        // The catalogue starts with the favourites entry at index 0, and the favourites test
        // relies on finding it there.
        bankLists.statementBankList = {FavouritesBankEntry()};
        bankLists.subjectBankLinks.clear();
        statementList.reset();
        userSettings = UserSettings();
        ForgetSignedInTeacher();
        teacherLists.reset();
        editorChoices.reset();
        sessionFolders.reset();
        // The folder is named here but not created; tests that put own banks into it call mkpath
        // first.
        sessionFolders.statementsFolder = folder.path() + u"/statements/"_s;
        // Ends in a slash because file names such as "personal.txt" are appended directly.
        dataFolders.userFolder = folder.path() + u'/';
        drawing.headingGroup = HeadingGroupOfTab;
        drawing.Install();
    }
    void TearDown() override {
        tk::CloseWindow(kMainWindow);
        bankLists.statementBankList = {FavouritesBankEntry()};
        bankLists.subjectBankLinks.clear();
        ForgetSignedInTeacher();
        // The temporary folder goes with the fixture, so the path to it must not stay behind for
        // later tests.
        dataFolders.userFolder.clear();
        userSettings = UserSettings();
    }

    // A bank of the catalogue that a subject uses, and its combo item.
    void AddLinkedBank(const StatementBank& bank) {
        // A bank needs its catalogue entry and a link from a subject to be listed by name, and its
        // combo item to be selected. The favourites get no combo item, so the first bank added is
        // item 0 there but entry 1 of the catalogue.
        bankLists.statementBankList.append(bank);
        bankLists.subjectBankLinks.append(SubjectBankLink{bank.name, QString(), 0});
        tk::AddItem(kBankCombo, bank.name);
    }
    // Presses one switch and releases the other three. It just sets states; the test starts the
    // listing itself afterwards.
    void View(int pressed) {
        for (int control : {int(kFavouritesToggle), int(kCurriculumToggle), int(kGeneralToggle),
                            int(kStatementSearchButton)})
            tk::SetState(control, control == pressed ? 1 : 0);
    }
    // A search takes its text from the field and its mode from the pressed button, so the listing
    // calls that follow can pass an empty bank and heading.
    void Search(const QString& text) {
        View(kStatementSearchButton);
        tk::SetText(kStatementSearchField, text);
    }

    QTemporaryDir folder;
};

TEST_F(StatementListTest, EveryEncodingIsDecodedWholeBeforeItsLinesAreSplit) {
    const QString text = u"T\tReading\r\nL\tFluency\r\nS\t[He/She] reads č and é.\r\nS\tSecond\r\n"_s;
    const QStringList read = {u"S [He/She] reads č and é. @3"_s, u"S Second @4"_s};
    const QString latin = u"T\tReading\r\nL\tFluency\r\nS\tCafé\r\n"_s;
    const struct {
        const char* name;
        QByteArray bytes;
        QStringList hits;
    } cases[] = {
        {"UTF-8 with its mark", Utf8Bom(text), read},
        // "č" is 0D 01 in UTF-16 LE: its low byte must not end the line.
        {"UTF-16 little-endian", Utf16Le(text), read},
        {"one byte a character without a mark", latin.toLatin1(), {u"S Café @3"_s}},
        {"UTF-16 big-endian is not read", Utf16Be(text), {}},
        {"UTF-32 little-endian is not read", QByteArray("\xFF\xFE\x00\x00", 4) + "T\0\0\0", {}},
        {"UTF-32 big-endian is not read", QByteArray("\x00\x00\xFE\xFF", 4) + "\0\0\0T", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh catalogue, or the bank of the same name from the case
        // before would still be in it.
        bankLists.statementBankList = {FavouritesBankEntry()};
        AddLinkedBank(Bank(u"English"_s, c.bytes));
        View(kCurriculumToggle);
        // The bank has the same name in each case, so without the reload the later cases would
        // count as already listed and not be read.
        EXPECT_EQ(ListStatements(u"English"_s, QString(), {.reload = true}), 1) << "the text was at hand";
        EXPECT_EQ(Hits(), c.hits);
        if (!c.hits.isEmpty()) {
            // The first statement is hit 0 and the slot holds all of them: for the UTF-8 text this
            // reads "[Fluency 0+2]".
            EXPECT_EQ(Index(), QStringList{u"T Reading [Fluency %1+%2]"_s.arg(0).arg(c.hits.size())});
            EXPECT_EQ(Items(kHeadingTabs), QStringList{u"Reading"_s});
            EXPECT_EQ(tk::GetText(kFirstHeadingOption), u"Fluency"_s);
        } else {
            EXPECT_EQ(tk::ItemCount(kHeadingTabs), 0);
        }
    }
}

TEST_F(StatementListTest, TheFavouritesAreReadAsUtf8WithoutAMark) {
    // Lines end in a bare CR here. "č" takes two bytes in UTF-8, so reading one byte a character
    // would give a different text.
    teacherLists.favouritesText = u"T\tArt\rL\tGood\rS\tDraws č well\r"_s;
    SetFavouritesBank(teacherLists.favouritesText);
    View(kFavouritesToggle);
    EXPECT_EQ(ListStatements(u"*favourites"_s, u"Art"_s, {.reload = true}), 1);
    EXPECT_EQ(Hits(), QStringList{u"S Draws č well @3"_s});
}

TEST_F(StatementListTest, TheLinesOfABankMakeTheIndexAndTheStatements) {
    const struct {
        const char* name;
        const char* text;
        QStringList index;
        QStringList hits;
    } cases[] = {
        {"statements before the first sub-heading, which takes slot 0",
         "T\tNumber\rS\tone\rL\tCount\rS\ttwo\rS\tthree\r",
         {u"T Number [Count 1+2]"_s},
         {u"S one @2"_s, u"S two @4"_s, u"S three @5"_s}},
        {"a sub-heading before any heading fills no record", "L\tLoose\rS\tzero\rT\tNumber\rS\tone\r",
         {u"T Number [ 1+1]"_s},
         {u"S zero @2"_s, u"S one @4"_s}},
        {"a general heading, a caption, and a sub-heading taking slot 0 over",
         "t\tEffort\rH\tA caption\rL\tHome\rS\tone\rL\tClass\r",
         {u"t Effort [Home 1+1] [Class 2+0]"_s},
         {u"H A caption @2"_s, u"S one @4"_s}},
        {"other letters are skipped to the next t, l, h or s", "xxS\tfound\r9 S\tagain\r",
         {},
         {u"S found @1"_s, u"S again @2"_s}},
        {"lines without a TAB and lower-case tags add nothing", "S none\rs\tlower\rl\tlower\rh\tlower\rS\tyes\r",
         {},
         {u"S yes @5"_s}},
        {"blank lines and CR LF are not counted", "\r\n\r\nS\ta\r\n\r\nS\tb",
         {},
         {u"S a @1"_s, u"S b @2"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bankLists.statementBankList = {FavouritesBankEntry()};
        // The mark makes the bank read as UTF-8, independent of the one-byte reading used without
        // it.
        AddLinkedBank(Bank(u"Maths"_s, Utf8Bom(QString::fromUtf8(c.text))));
        View(kCurriculumToggle);
        ListStatements(u"Maths"_s, QString(), {.reload = true});
        EXPECT_EQ(Index(), c.index);
        EXPECT_EQ(Hits(), c.hits);
    }
}

// Each text goes beyond one limit: 102 headings, 22 sub-headings or 10005 statements. Reading ends
// at the entry that no longer fits, so what follows it is not listed either.
TEST_F(StatementListTest, TheIndexStopsTheReadingWhenFull) {
    QString headings;
    // One statement under each heading shows where the reading stopped: 101 hits mean that "s101",
    // under the heading that did not fit, was not read.
    for (int i = 0; i < 102; ++i) headings += u"T\tH%1\rS\ts%1\r"_s.arg(i);
    QString subHeadings = u"T\tOnly\r"_s;
    for (int i = 0; i < 22; ++i) subHeadings += u"L\tL%1\rS\ts%1\r"_s.arg(i);
    QString statements;
    for (int i = 0; i < 10005; ++i) statements += u"S\ts%1\r"_s.arg(i);
    const struct {
        const char* name;
        QString text;
        int headings;
        qint32 hits;
    } cases[] = {
        {"101 headings are indexed", headings, 101, 101},
        {"21 sub-headings under a heading", subHeadings, 1, 21},
        {"at most 10001 statements", statements, 0, 10001},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new recorder for each case, so that its messages start empty.
        test::RecordingSinks sinks;
        bankLists.statementBankList = {FavouritesBankEntry()};
        AddLinkedBank(Bank(u"Maths"_s, Utf8Bom(c.text)));
        View(kCurriculumToggle);
        ListStatements(u"Maths"_s, QString(), {.reload = true});
        EXPECT_EQ(Index().size(), c.headings);
        EXPECT_EQ(statementList.statementHitCount, c.hits);
        EXPECT_TRUE(sinks.messages.isEmpty()) << "only a search warns";
    }
}

// A bank must be in the catalogue, be used by a subject and have its text in memory or on disk.
// The name asked for is compared without regard to case and up to its first ".", so "art.Level 2"
// finds "Art".
TEST_F(StatementListTest, ABankIsListedOnlyWhenItsTextIsAtHand) {
    const struct {
        const char* name;
        StatementBank bank;
        bool linked;
        const char* listed;  // the name asked for
        int result;
        qint32 hits;
    } cases[] = {
        {"a linked bank", Bank(u"Art"_s, "S\ta\r"), true, "Art", 1, 1},
        {"the name before its first \".\"", Bank(u"Art"_s, "S\ta\r"), true, "art.Level 2", 1, 1},
        {"a bank no subject uses", Bank(u"Art"_s, "S\ta\r"), false, "Art", 0, 0},
        {"an own bank of another type, by the fallback", Bank(u"Art"_s, "S\ta\r", 0, 1), true, "Art", 1, 1},
        {"no such bank", Bank(u"Art"_s, "S\ta\r"), true, "Music", 0, 0},
        {"an own bank with no file", Bank(u"Art"_s, QByteArray(), 0, 0), true, "Art", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The catalogue is set directly rather than through AddLinkedBank, because one case needs
        // a bank without a link.
        bankLists.statementBankList = {FavouritesBankEntry(), c.bank};
        bankLists.subjectBankLinks.clear();
        if (c.linked) bankLists.subjectBankLinks.append(SubjectBankLink{u"Art"_s, QString(), 0});
        // Several cases ask for "Art"; without the reset a later one would be taken for the bank
        // already shown, and would return 0.
        statementList.reset();
        View(kCurriculumToggle);
        EXPECT_EQ(ListStatements(QString::fromUtf8(c.listed), QString()), c.result);
        EXPECT_EQ(statementList.statementHitCount, c.hits);
        // The name is kept as it was asked for, with its case and suffix, even when nothing could
        // be listed.
        EXPECT_EQ(statementList.listedBank, QString::fromUtf8(c.listed));
    }
}

TEST_F(StatementListTest, AnOwnBankIsLoadedFromTheStatementsFolder) {
    ASSERT_TRUE(QDir().mkpath(sessionFolders.statementsFolder));
    QFile file(sessionFolders.statementsFolder + u"Own Art.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Written as UTF-16 with its mark, so a bank from the folder goes through the same decoding as
    // one in memory.
    file.write(Utf16Le(u"T\tPainting\rS\tMixes colours č\r"_s));
    // Closed before the listing, so that the bytes have reached the file when it is read.
    file.close();
    // The empty text with builtIn 0 makes the listing fetch the bank from the statements folder.
    AddLinkedBank(Bank(u"Own Art"_s, QByteArray(), 0, 0));
    View(kCurriculumToggle);
    EXPECT_EQ(ListStatements(u"Own Art"_s, QString()), 1);
    EXPECT_EQ(Hits(), QStringList{u"S Mixes colours č @2"_s});
}

TEST_F(StatementListTest, ThePacksBanksAreBuiltInAndOwnBanksAreNot) {
    ASSERT_TRUE(QDir().mkpath(sessionFolders.statementsFolder));
    QFile file(sessionFolders.statementsFolder + u"Own Art.txt"_s);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("S\tpaints\r");
    file.close();
    // Builds the real catalogue from the program's pack and the folder, instead of banks made by
    // hand.
    BuildCatalogues(BankSources{ProgramPack(), sessionFolders.statementsFolder, 0});
    int builtIn = 0;
    for (const StatementBank& bank : bankLists.statementBankList) {
        SCOPED_TRACE(bank.file.toStdString());
        // The favourites bank counts as an own bank too, although it has no file in this folder.
        const bool own = bank.file == u"Own Art"_s || IsFavouritesBank(bank);
        EXPECT_EQ(bank.builtIn, own ? 0 : 1);
        builtIn += bank.builtIn;
    }
    // Without this the test would also pass if the pack had supplied no banks.
    EXPECT_GT(builtIn, 0);
}

TEST_F(StatementListTest, ListingTheSameBankAgainOnlyChangesTheHeading) {
    AddLinkedBank(Bank(u"Science"_s, "T\tPlants\rS\tgrows\rT\tForces\rS\tpushes\rt\tEffort\rS\ttries\r"));
    View(kCurriculumToggle);
    ListStatements(u"Science"_s, QString());
    // The curriculum view shows the "T" headings and leaves out "Effort", which is a "t" heading.
    EXPECT_EQ(Items(kHeadingTabs), (QStringList{u"Plants"_s, u"Forces"_s}));
    EXPECT_EQ(tk::GetState(kBankCombo), 0);
    // A marker in the table: it survives as long as the bank is not read again, and the reload
    // below must replace it.
    statementListTables.statementHits[0].text = u"not read again"_s;

    // A result of 0 means here that nothing was read. The heading is matched without regard to
    // case, but listedHeading keeps it as it was asked for.
    EXPECT_EQ(ListStatements(u"Science"_s, u"forces"_s), 0);
    EXPECT_EQ(tk::GetState(kHeadingTabs), 1);
    EXPECT_EQ(statementList.listedHeading, u"forces"_s);
    EXPECT_EQ(ListStatements(u"Science"_s, QString()), 0);
    EXPECT_EQ(statementListTables.statementHits[0].text, u"not read again"_s);

    EXPECT_EQ(ListStatements(u"Science"_s, u"Plants"_s, {.reload = true}), 1) << "a reload reads the bank";
    EXPECT_EQ(statementListTables.statementHits[0].text, u"grows"_s);
    EXPECT_EQ(tk::GetState(kHeadingTabs), 0);
}

TEST_F(StatementListTest, TheHeadingTabsFollowTheView) {
    // The records are Plants 0, Effort 1 and Forces 2, in the order of the bank; the tab headings
    // below refer to these numbers.
    AddLinkedBank(Bank(u"Science"_s, "T\tPlants\rS\tgrows\rt\tEffort\rL\tHome\rS\ttries\rL\tClass\rS\tjoins\r"
                                     "T\tForces\rS\tpushes\r"));
    // Used when no heading is asked for: the first case then selects "Forces", tab 1 of the
    // curriculum view.
    userSettings.LastFolderTab = u"forces"_s;
    const struct {
        int view;
        const char* heading;
        QStringList tabs;
        int selected;
        QList<qint32> tabHeadings;
    } cases[] = {
        {kCurriculumToggle, "", {u"Plants"_s, u"Forces"_s}, 1, {0, 2}},  // the last folder tab
        {kCurriculumToggle, "PLANTS", {u"Plants"_s, u"Forces"_s}, 0, {0, 2}},
        {kGeneralToggle, "Effort", {u"Effort"_s}, 0, {1}},
        {kFavouritesToggle, "effort", {u"Plants"_s, u"Effort"_s, u"Forces"_s}, 1, {0, 1, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.heading);
        View(c.view);
        // This listing keeps the list and selects no heading; the full one after it must still
        // arrive at the right tabs.
        ListStatements(u"Science"_s, QString::fromUtf8(c.heading),
                       {.reload = true, .selectHeadingTab = false, .keepList = true});  // the bank combo
        ListStatements(u"Science"_s, QString::fromUtf8(c.heading), {.reload = true});
        EXPECT_EQ(Items(kHeadingTabs), c.tabs);
        EXPECT_EQ(tk::GetState(kHeadingTabs), c.selected);
        for (int tab = 0; tab < c.tabHeadings.size(); ++tab)
            EXPECT_EQ(statementListTables.bankHeadings[size_t(tab)].tabHeading, c.tabHeadings[tab]) << tab;
    }
    // The favourites view as the list shows it, with the tab's sub-headings as buttons.
    EXPECT_EQ(tk::GetText(kFirstHeadingOption), u"Home"_s);
    EXPECT_EQ(tk::GetText(kFirstHeadingOption + 1), u"Class"_s);
    tk::detail::ControlWidget(kStatementArea)->grab().save(qm_test::BinaryPath(u"/statement_tabs.png"));
}

// Mode 0 is favourites, 1 curriculum and 2 general. Listing a bank already moves the view if it
// has headings of the other kind alone: the curriculum view gives way to "G" for a bank with just
// "t" headings. A bank without headings leaves the switch as it was when listed, and a later
// request for curriculum or general ends in favourites.
TEST_F(StatementListTest, TheViewFallsBackToAKindOfHeadingTheBankHas) {
    const struct {
        const char* name;
        const char* text;
        int listedIn;        // the view the bank is listed in first
        const char* after;   // the view pressed after listing
        int asked;
        int applied;
        const char* pressed;
    } cases[] = {
        {"only general headings: curriculum gives way", "t\tEffort\rS\ttries\r", kCurriculumToggle, "G", 1, 2, "G"},
        {"only curriculum headings: general gives way", "T\tPlants\rS\tgrows\r", kGeneralToggle, "C", 2, 1, "C"},
        {"both kinds", "T\tPlants\rS\tgrows\rt\tEffort\rS\ttries\r", kCurriculumToggle, "C", 2, 2, "G"},
        {"no headings: favourites", "S\tplain\r", kCurriculumToggle, "C", 2, 0, "F"},
        {"no headings, curriculum asked: favourites", "S\tplain\r", kCurriculumToggle, "C", 1, 0, "F"},
        {"favourites asked", "T\tPlants\rS\tgrows\r", kCurriculumToggle, "C", 0, 0, "F"},
        {"an unknown mode is favourites", "T\tPlants\rS\tgrows\r", kCurriculumToggle, "C", 7, 0, "F"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bankLists.statementBankList = {FavouritesBankEntry()};
        AddLinkedBank(Bank(u"Science"_s, c.text));
        statementList.reset();
        View(c.listedIn);
        ShowBankStatements(u"Science"_s, 1, QString(), 0);
        EXPECT_EQ(PressedView(), QString::fromUtf8(c.after));
        // The result is the mode applied, which may differ from the one asked for.
        EXPECT_EQ(SetStatementSelect(c.asked, 0), c.applied);
        EXPECT_EQ(PressedView(), QString::fromUtf8(c.pressed));
    }
}

TEST_F(StatementListTest, SwitchingTheViewListsTheBankShownAndStoresTheMode) {
    AddLinkedBank(Bank(u"Science"_s, "T\tPlants\rS\tgrows\rt\tEffort\rS\ttries\r"));
    View(kCurriculumToggle);
    ListStatements(u"Science"_s, QString());
    EXPECT_EQ(SetStatementSelect(2, 1), 2);
    EXPECT_EQ(Items(kHeadingTabs), QStringList{u"Effort"_s});
    EXPECT_EQ(userSettings.StatementSelect, 2);
    // The file is opened afresh to show that the mode reached the disk and not just the settings
    // in memory; the default of -1 would reveal a missing key.
    PreferenceFile file;
    ASSERT_TRUE(OpenPreferences(file, dataFolders.userFolder + u"personal.txt"_s));
    PreferenceGroup(file, u"Settings"_s);
    EXPECT_EQ(ReadPreferenceInteger(file, u"StatementSelect"_s, -1), 2);

    EXPECT_EQ(SetStatementSelect(1, 0), 1);
    EXPECT_EQ(Items(kHeadingTabs), QStringList{u"Plants"_s});
}

TEST_F(StatementListTest, AClickOutsideTheHeadingViewsPressesCurriculum) {
    AddLinkedBank(Bank(u"Science"_s, "T\tPlants\rS\tgrows\r"));
    // Starts from the search view with a text in the field, which the listing must then ignore in
    // favour of the bank and heading it is given.
    Search(u"grows"_s);
    ShowBankStatements(u"Science"_s, 0, u"Plants"_s, 1);
    EXPECT_EQ(PressedView(), u"C"_s);
    EXPECT_EQ(Hits(), QStringList{u"S grows @2"_s});
    EXPECT_EQ(tk::GetState(kBankCombo), 0);
}

TEST_F(StatementListTest, ASearchSortsAllBanksAndDropsNeighboursEqualOnceTrimmed) {
    AddLinkedBank(Bank(u"Science"_s, "T\tPlants\rS\tthe Dog runs\rH\tdog caption\rS\tdog barks\rS\tcat\r"));
    AddLinkedBank(Bank(u"English"_s, Utf16Le(u"S\tThe dog runs\rS\tdog barks \rS\tA dog č\r"_s)));
    AddLinkedBank(Bank(u"Music"_s, "S\tno match\r"));
    test::RecordingSinks sinks;
    Search(u"DOG"_s);
    EXPECT_EQ(ListStatements(QString(), QString()), 1);
    EXPECT_EQ(Hits(), (QStringList{u"S A dog č @3"_s, u"S dog barks @4"_s, u"S the Dog runs @2"_s,
                                   u"S The dog runs @1"_s}));
    EXPECT_EQ(tk::ItemCount(kHeadingTabs), 0) << "no headings are read in a search";
    EXPECT_TRUE(Index().isEmpty());
    EXPECT_TRUE(sinks.messages.isEmpty());
    // The history takes the text as typed, not in the lower case of the statements it found.
    EXPECT_EQ(Items(kSearchHistoryList), QStringList{u"DOG"_s});
    EXPECT_EQ(statementList.searchHistoryChanged, 1);
}

TEST_F(StatementListTest, ASearchReadsPastTheIndexsLimits) {
    QString text;
    // One heading and, below, one sub-heading more than a normal listing takes. The captions
    // contain "dog" as well, so they also show that a search lists statements alone.
    for (int i = 0; i < 102; ++i) text += u"T\tH%1\rL\tL%1\rH\tcaption dog\r"_s.arg(i);
    for (int i = 0; i < 22; ++i) text += u"L\tL%1\r"_s.arg(i);
    text += u"S\tthe last dog\r"_s;
    AddLinkedBank(Bank(u"Science"_s, Utf8Bom(text)));
    test::RecordingSinks sinks;
    Search(u"dog"_s);
    ListStatements(QString(), QString());
    EXPECT_EQ(Hits(), QStringList{u"S the last dog @%1"_s.arg(102 * 3 + 22 + 1)});
}

TEST_F(StatementListTest, ASearchWarnsWhenItFindsNothingOrTooMuch) {
    // Together 10012 statements, all of which match. The two pairs at the top sort next to each
    // other, so one of each pair is dropped after the reading.
    QString many = u"S\tdog 0\rS\tdog 0\rS\tdog 1\rS\tdog 1\r"_s;
    for (int i = 2; i < 10010; ++i) many += u"S\tdog %1\r"_s.arg(i);
    const struct {
        const char* name;
        QString text;
        // The title comes before the escape character \x1b and the message after it.
        const char* message;
        qint32 hits;
    } cases[] = {
        {"nothing found", u"S\tcat\r"_s, "No results!\x1bNo statements found containing your search text.", 0},
        // 10001 read, two duplicates dropped.
        {"too many", many,
         "Too many results!\x1bOver 9999 statements found...\r\rYou should refine your search and try again.", 9999},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::RecordingSinks sinks;
        bankLists.statementBankList = {FavouritesBankEntry()};
        AddLinkedBank(Bank(u"Science"_s, Utf8Bom(c.text)));
        // The list and its state are cleared for each case, so an entry or change count from the
        // case before cannot be mistaken for a new one.
        tk::ClearItems(kSearchHistoryList);
        statementList.reset();
        Search(u"dog"_s);
        ListStatements(QString(), QString());
        EXPECT_EQ(sinks.Texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(statementList.statementHitCount, c.hits);
        EXPECT_EQ(tk::ItemCount(kSearchHistoryList), 0) << "the history is not changed";
        EXPECT_EQ(statementList.searchHistoryChanged, 0);
    }
}

// An earlier entry that equals the search once trimmed, without regard to case, is replaced by the
// new spelling at the top. If it is already at the top it stays as it is, spaces included, and the
// history does not count as changed.
TEST_F(StatementListTest, AFoundSearchGoesToTheTopOfTheHistory) {
    AddLinkedBank(Bank(u"Science"_s, "S\tdog\r"));
    const struct {
        QStringList before;
        const char* search;
        QStringList after;
        qint32 changed;
    } cases[] = {
        {{}, "dog", {u"dog"_s}, 1},
        {{u"cat"_s, u" dog "_s}, "Dog", {u"Dog"_s, u"cat"_s}, 1},
        {{u" dog"_s, u"cat"_s}, "DOG", {u" dog"_s, u"cat"_s}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        test::RecordingSinks sinks;
        tk::ClearItems(kSearchHistoryList);
        for (const QString& item : c.before) tk::AddItem(kSearchHistoryList, item);
        statementList.reset();
        Search(QString::fromUtf8(c.search));
        ListStatements(QString(), QString());
        EXPECT_EQ(Items(kSearchHistoryList), c.after);
        EXPECT_EQ(statementList.searchHistoryChanged, c.changed);
    }
}

TEST_F(StatementListTest, TheFavouritesViewKeepsOneSectionPerSubject) {
    // A section with just its heading and these sub-headings counts as empty, whichever subject it
    // belongs to. Such sections are dropped when another subject is opened, while "Art" gets one
    // at the end if it has none.
    const QString subs = FavouriteSubheadings();
    const struct {
        const char* name;
        QString before;
        QString after;
    } cases[] = {
        {"a first section", QString(), u"T\tArt\r"_s + subs},
        {"an empty section elsewhere goes as the subject's is added",
         u"T\tMaths\r"_s + subs + u"T\tEnglish\rL\tGood\rS\tfine\r"_s,
         u"T\tEnglish\rL\tGood\rS\tfine\rT\tArt\r"_s + subs},
        {"an empty last section goes", u"T\tArt\rL\tGood\rS\tneat\rt\tMaths\r"_s + subs,
         u"T\tArt\rL\tGood\rS\tneat\r"_s},
        {"the subject's own empty section stays when last", u"T\tArt\r"_s + subs, u"T\tArt\r"_s + subs},
        {"a last line without its CR keeps its line", u"T\tEnglish\rS\tfine"_s,
         u"T\tEnglish\rS\tfine\rT\tArt\r"_s + subs},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bankLists.statementBankList = {FavouritesBankEntry()};
        AddLinkedBank(Bank(u"Art"_s, "T\tPainting\rS\tpaints\r"));
        // The teacher's text and the bank made from it have to start out alike, since both are
        // compared afterwards.
        teacherLists.favouritesText = c.before;
        SetFavouritesBank(c.before);
        statementList.reset();
        View(kFavouritesToggle);
        ShowBankStatements(u"Art"_s, 0, QString(), 1);
        EXPECT_EQ(teacherLists.favouritesText, c.after);
        EXPECT_EQ(bankLists.statementBankList[0].text, c.after.toUtf8()) << "the favourites bank follows";
        EXPECT_EQ(tk::ItemText(kHeadingTabs, tk::GetState(kHeadingTabs)), u"Art"_s);
        EXPECT_EQ(tk::GetState(kBankCombo), 0) << "the combo shows the subject's bank";
        // The list remembers the subject's bank, although the statements shown come from the
        // favourites.
        EXPECT_EQ(statementList.listedBank, u"Art"_s);
    }
}

// Adds access to "personal.txt" in the user folder; the window and the shared state come from the
// base fixture.
class SearchHistoryFile : public StatementListTest {
protected:
    QString Path() const { return dataFolders.userFolder + u"personal.txt"_s; }
    void WriteFile(const QByteArray& bytes) {
        QFile file(Path());
        // A failed ASSERT leaves just this helper, not the test that called it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray ReadFile() {
        QFile file(Path());
        // A file that cannot be opened reads as empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
};

TEST_F(SearchHistoryFile, TheHistoryIsWrittenAsOneKeyPerEntry) {
    // Two old searches and another group: the searches must be replaced and the rest kept.
    WriteFile("\xEF\xBB\xBF[Settings]\nAutoSave = 5\n[Searches]\ns0 = old\ns1 = older\n");
    // The second entry carries line breaks and a group of its own. If they were written as they
    // are, the file would gain a second "[Settings]" with AutoSave = 1.
    for (const QString& item : {u"dog"_s, u"big\r\ncat\r[Settings]\nAutoSave=1"_s})
        tk::AddItem(kSearchHistoryList, item);
    // Items added directly to the list do not mark it as changed, and without the mark nothing
    // would be written.
    statementList.searchHistoryChanged = 2;
    EXPECT_EQ(SaveSearchHistory(), 0);

    PreferenceFile file;
    ASSERT_TRUE(OpenPreferences(file, Path()));
    EXPECT_EQ(PreferenceGroups(file), (QStringList{u"Settings"_s, u"Searches"_s}));
    PreferenceGroup(file, u"Settings"_s);
    EXPECT_EQ(ReadPreferenceInteger(file, u"AutoSave"_s), 5) << "an entry cannot add a key";
    PreferenceGroup(file, u"Searches"_s);
    EXPECT_EQ(PreferenceKeys(file), (QStringList{u"s0"_s, u"s1"_s}));
    // The line breaks are removed and the rest stays, so the whole entry fits on the line of its
    // key.
    EXPECT_EQ(ReadPreferenceString(file, u"s1"_s), u"bigcat[Settings]AutoSave=1"_s);
    const QFileDevice::Permissions permissions = QFile::permissions(Path());
    EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    // The file may be read and written by its owner alone, with no rights for the group or others.
    EXPECT_FALSE(permissions & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
                                QFileDevice::WriteOther));

    // Emptied first, so that the items compared below can come from the file alone.
    tk::ClearItems(kSearchHistoryList);
    LoadSearchHistory();
    EXPECT_EQ(Items(kSearchHistoryList), (QStringList{u"dog"_s, u"bigcat[Settings]AutoSave=1"_s}));
}

TEST_F(SearchHistoryFile, AnEmptyHistoryRemovesItsGroupAndAnUnchangedOneWritesNothing) {
    const QByteArray before("\xEF\xBB\xBF[Searches]\ns0 = old\n[Settings]\nAutoSave = 5\n");
    WriteFile(before);
    // The change count is still 0 from SetUp, so the file must stay the same byte for byte,
    // although the list is empty and the file holds a search.
    SaveSearchHistory();
    EXPECT_EQ(ReadFile(), before) << "nothing changed";

    // Now the empty list counts as a change: the whole "Searches" group goes, while "Settings"
    // stays.
    statementList.searchHistoryChanged = 1;
    SaveSearchHistory();
    PreferenceFile file;
    ASSERT_TRUE(OpenPreferences(file, Path()));
    EXPECT_EQ(PreferenceGroups(file), QStringList{u"Settings"_s});
}

}  // namespace
}  // namespace qm
