// The favourites commands served by the dispatcher with the statement area's
// bank combo, view switches and heading tabs offscreen: favourites added from
// the page's selection and from a clicked statement, one or all deleted, and
// "favourites.txt" exported to and imported from a folder the requester
// gives.

#include "handlers/favourites_commands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "core/file_writer.h"
#include "editor/statement_list.h"
#include "editor/statement_list_state.h"
#include "handlers/event_dispatch.h"
#include "handlers/statement_area_state.h"
#include "model/editor_choices_state.h"
#include "model/statement_bank_records.h"
#include "model/statement_banks_state.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "support/recording_sinks.h"
#include "support/upward_stand_ins.h"
#include "sync/sync_state.h"
#include "text/favourites.h"
#include "text/favourites_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/window_numbers.h"

namespace qm {
// A named namespace: the test files of a folder are compiled together.
namespace favourites_commands_test {

using namespace Qt::StringLiterals;

// Runs the commands against the real list code and real toolkit controls, with the requester, the
// messages and the wiring to the list replaced. A test sets the selection or the clicked
// statement, calls Command, and then reads favouritesText, the favourites bank or the files in
// folder. Nearly all of the state is global, which is why TearDown puts back so much.
class FavouritesCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT in SetUp skips the test body, but TearDown still runs.
        ASSERT_TRUE(folder.isValid());
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 600, 300, u"Quillmark"_s, 0));
        tk::AddDropDown(kBankCombo, tk::Place{kMainWindow, 4, 4, 200, 25});
        tk::AddItem(kBankCombo, u"English"_s);
        tk::SetState(kBankCombo, 0);
        int x = 4;
        // The casts give the braced list a single element type, which the loop needs. Each button
        // is 90 wide and starts 94 after the last, at 4, 98, 192 and 286, so they do not overlap.
        for (int control : {int(kFavouritesToggle), int(kCurriculumToggle), int(kGeneralToggle),
                            int(kStatementSearchButton)}) {
            tk::AddButton(control, tk::Place{kMainWindow, x, 33, 90, 25}, QString(), tk::kButtonToggle);
            x += 94;
        }
        tk::AddTabStrip(kHeadingTabs, tk::Place{kMainWindow, 4, 62, 500, 30});
        tk::ShowWindow(kMainWindow);
        // The path ends in a slash because file names are appended to it directly, as the test of
        // deleting all does with "favourites.txt".
        sessionFolders.statementsFolder = folder.path() + u"/statements/"_s;
        ASSERT_TRUE(QDir().mkpath(sessionFolders.statementsFolder));
        dataFolders.userFolder = folder.path() + u'/';
        // The favourites are the only bank, so the tests can find them at statementBankList[0].
        bankLists.statementBankList = {FavouritesBankEntry()};
        editorChoices.lastSubject = u"English"_s;
        // These hooks lead the commands' requests back to the real ListStatements and to the
        // toggle buttons above. A command that lists again therefore changes statementList, and a
        // test can see the result through HitOf.
        listAsWired.listBank = [](const QString& bank, const QString& heading, const StatementListing& how) {
            ListStatements(bank, heading, how);
        };
        listAsWired.switchPressed = [](int control) { return (tk::GetState(control) & 1) != 0; };
        listAsWired.setSwitch = [](int control, bool pressed) { tk::SetState(control, pressed ? 1 : 0); };
        listAsWired.Install();
        // The reset drops answers and calls left by an earlier test. With the script active, a
        // folder requester takes its answer from it and no test waits for a user.
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
    }
    void TearDown() override {
        tk::requesterScript.reset();
        // A writer fault left in place could make an unrelated later test fail on its own writes.
        fileWriterFault.reset();
        tk::ClearEvents();
        tk::CloseWindow(kMainWindow);
        statementList.reset();
        statementListTables.reset();
        statementListChoice.reset();
        editorChoices.reset();
        teacherLists.reset();
        sessionFolders.reset();
        dataFolders.reset();
        bankLists.statementBankList.clear();
        userSettings = UserSettings();
    }

    // Sends the command through HandleMenuEvent and does not call the handler directly, so the
    // dispatcher's menu rows are tested along with the commands.
    static void Command(int menu) {
        tk::Event e;
        e.kind = tk::kEventMenu;
        e.menu = menu;
        e.window = kMainWindow;
        HandleMenuEvent(e);
    }
    // Returns a reference, so that tests can assign the text as well as read it.
    static QString& Favourites() { return teacherLists.favouritesText; }
    // Sets the states without sending a click, so nothing is listed yet. It matters for the
    // commands that list again afterwards: they look at these switches to find out which view is
    // on.
    static void PressFavourites() {
        tk::SetState(kFavouritesToggle, 1);
        tk::SetState(kCurriculumToggle, 0);
    }
    // The hit of the listed favourites whose text this is; -1 when not listed.
    static int HitOf(const QString& text) {
        // Only the first statementHitCount entries belong to the current listing; the table may
        // hold more. With equal texts the first hit is returned.
        for (int i = 0; i < statementList.statementHitCount; ++i)
            if (statementListTables.statementHits[size_t(i)].text == text) return i;
        return -1;
    }
    // The path comes back without a final slash, which is what the export test wants for its last
    // case. mkpath also succeeds for a folder that exists. EXPECT is used because ASSERT cannot
    // leave a function that returns a value.
    QString Folder(const QString& name) const {
        const QString path = folder.path() + u'/' + name;
        EXPECT_TRUE(QDir().mkpath(path));
        return path;
    }
    // The marker keeps a file that cannot be opened apart from an empty one in a failed
    // comparison.
    static QByteArray Read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    // The file is closed, and its bytes written out, when the QFile goes out of scope, so a
    // command may read it straight after the call.
    static void Write(const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QTemporaryDir folder;
    qm_test::StandInStatementList listAsWired;
};

TEST_F(FavouritesCommands, NewFavouritesFileEachNonBlankLineUnderTheCommandsHeading) {
    // The menu number fixes both the source and the heading: 414 files the selection under
    // General, 419 under Targets, 422 the clicked statement under Good. Each line goes directly
    // below its heading, so of two added lines the later stands first: "Reads well." is added,
    // then "Writes neatly." above it. The subject comes from the combo, and missing T and L lines
    // are written too. "Ignored." sits in the source that the command must not read.
    const struct {
        const char* what;
        int menu;
        const char* selected;  // the page's selection (414-419)
        const char* clicked;   // the statement clicked in the list (420-425)
        const char* after;
        const char* warning;
    } cases[] = {
        {"three lines with a blank middle add two", 414, "Reads well.\n   \r\nWrites neatly.", "",
         "T\tEnglish\rL\tGeneral\rS\tWrites neatly.\rS\tReads well.\r", nullptr},
        {"each line trimmed", 419, "  Learn the times tables.  ", "", "T\tEnglish\rL\tTargets\rS\tLearn the times tables.\r",
         nullptr},
        {"a clicked statement", 422, "", "Counts to ten.", "T\tEnglish\rL\tGood\rS\tCounts to ten.\r", nullptr},
        {"no selection", 415, " \n ", "Ignored.", "",
         "First highlight some text to add to favourites.\r\rMultiple lines will be added as multiple favourites."},
        {"no statement clicked", 420, "Ignored.", "", "", "First select a statement to add to favourites."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Text and bank are both emptied, so each case has to create its subject and heading lines
        // anew.
        Favourites().clear();
        SetFavouritesBank(QString());
        tk::ClearItems(kBankCombo);  // listing the favourites may leave the combo
        tk::AddItem(kBankCombo, u"English"_s);
        tk::SetState(kBankCombo, 0);
        editorChoices.selectedText = QString::fromUtf8(c.selected);
        statementListChoice.clickedStatementText = QString::fromUtf8(c.clicked);
        test::RecordingSinks recorded;
        Command(c.menu);
        EXPECT_EQ(Favourites(), QString::fromUtf8(c.after));
        // A null warning means that no message at all may appear, not merely a different one.
        EXPECT_EQ(recorded.Texts(), c.warning ? QStringList{QString::fromUtf8(c.warning)} : QStringList());
        EXPECT_EQ(bankLists.statementBankList[0].text, Favourites().toUtf8()) << "the favourites bank follows";
    }
}

TEST_F(FavouritesCommands, DeletingOneFavouriteLeavesOutOnlyItsLine) {
    PressFavourites();
    const QString favourites = u"T\tEnglish\rL\tGeneral\rS\tOne.\rS\tTwo.\rL\tTargets\rS\tThree.\r"_s;
    Favourites() = favourites;
    test::RecordingSinks recorded;
    // The bank gets the text before the listing, because the list is made from the bank named
    // "*favourites" and would otherwise not show these statements.
    SetFavouritesBank(Favourites());
    ListStatements(u"*favourites"_s, u"English"_s, {.reload = true});
    const int two = HitOf(u"Two."_s);
    ASSERT_GE(two, 0) << "the favourites are listed";
    statementListChoice.clickedStatementIndex = two;
    Command(kDeleteFavouriteCommand);
    EXPECT_EQ(Favourites(), u"T\tEnglish\rL\tGeneral\rS\tOne.\rL\tTargets\rS\tThree.\r"_s);
    EXPECT_EQ(HitOf(u"Two."_s), -1) << "listed again";
    EXPECT_GE(HitOf(u"Three."_s), 0);

    // The first line: every other line keeps its CR.
    Favourites() = u"S\tLoose.\rT\tEnglish\rL\tGeneral\rS\tOne.\r"_s;
    statementList.statementHitCount = 1;
    // The hit is made by hand. Its last value is the line in the favourites text, counted from 1,
    // so 1 means "Loose.". No CR stands before the first line, so cutting it out must take the CR
    // after it.
    statementListTables.statementHits[0] = StatementHit{0, u"Loose."_s, 1};
    statementListChoice.clickedStatementIndex = 0;
    Command(kDeleteFavouriteCommand);
    EXPECT_EQ(Favourites(), u"T\tEnglish\rL\tGeneral\rS\tOne.\r"_s);

    // A hit whose line holds another statement now deletes nothing.
    Favourites() = u"T\tEnglish\rL\tGeneral\rS\tOne.\r"_s;
    statementList.statementHitCount = 1;
    statementListTables.statementHits[0] = StatementHit{0, u"Gone."_s, 3};
    statementListChoice.clickedStatementIndex = 0;
    Command(kDeleteFavouriteCommand);
    EXPECT_EQ(Favourites(), u"T\tEnglish\rL\tGeneral\rS\tOne.\r"_s);
}

TEST_F(FavouritesCommands, DeletingAllAsksFirstAndRemovesTheLocalFile) {
    PressFavourites();
    const QString local = sessionFolders.statementsFolder + u"favourites.txt"_s;
    Write(local, "S\tKept locally.\r");
    Favourites() = u"T\tEnglish\rL\tGeneral\rS\tOne.\r"_s;
    {
        // The inner block ends this recorder before the one that answers Yes is made. After No,
        // both the text and the local file must be as they were.
        test::RecordingSinks recorded(kAnswerNo);
        Command(kDeleteAllFavouritesCommand);
        // ASSERT, because the next line indexes the first message and there must be one.
        ASSERT_EQ(recorded.Headlines(), QStringList{u"Sure?"_s});
        EXPECT_TRUE(recorded.Texts()[0].contains(u"delete all favourites"_s));
    }
    EXPECT_EQ(Favourites(), u"T\tEnglish\rL\tGeneral\rS\tOne.\r"_s);
    EXPECT_TRUE(QFile::exists(local));

    test::RecordingSinks recorded(kAnswerYes);
    Command(kDeleteAllFavouritesCommand);
    EXPECT_FALSE(QFile::exists(local));
    // The favourites view lists the bank's heading, which is all that is left.
    EXPECT_EQ(Favourites(), u"T\tEnglish\r"_s);
    EXPECT_EQ(bankLists.statementBankList[0].text, QByteArray("T\tEnglish\r"));
}

TEST_F(FavouritesCommands, ExportWritesTheTextUnchangedIntoTheChosenFolder) {
    // The dash lies outside ASCII, so the comparison at the end also shows that the file is
    // written as UTF-8, with its CR line ends kept.
    Favourites() = u"T\tEnglish\rL\tGeneral\rS\tReads with expression – and joy.\r"_s;
    const QString into = Folder(u"export"_s);
    // The successful case has to stay last: each round removes the file first, and the checks
    // after the loop read the one that this case leaves. In the messages, \x1b ends at the "Y"
    // only because that is no hex digit; a text starting with a letter from a to f would be taken
    // into the escape.
    const struct {
        const char* what;
        QString answer;  // the folder chosen; null: Cancel
        bool fails;      // the write fails part-way
        const char* said;
        bool written;
    } cases[] = {
        {"cancelled", QString(), false, nullptr, false},
        {"the root", u"/"_s, false, "Invalid location!\x1bYou should choose a valid location to export to.", false},
        {"a folder that is not there", folder.path() + u"/nowhere"_s, false, "Favourites not exported.", false},
        {"a write that fails", into, true, "Favourites not exported.", false},
        {"a folder without its slash", into, false, "Favourites exported.\r\rClick OK to continue...", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(into + u"/favourites.txt"_s);
        fileWriterFault.reset();
        if (c.fails) {
            // The writer fails after 5 bytes for paths that contain this name. The case expects no
            // file afterwards, so a half-written export must not stay in the folder.
            fileWriterFault.pathPart = u"favourites.txt"_s;
            fileWriterFault.failAfterBytes = 5;
        }
        tk::requesterScript.answers = {c.answer};
        test::RecordingSinks recorded;
        Command(kExportFavouritesCommand);
        ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
        EXPECT_EQ(tk::requesterScript.calls[0].kind, u"folder"_s);
        EXPECT_EQ(tk::requesterScript.calls[0].title, u"Export favourites"_s);
        tk::requesterScript.calls.clear();
        if (c.said == nullptr) {
            EXPECT_TRUE(recorded.Texts().isEmpty());
        } else {
            ASSERT_EQ(recorded.Texts().size(), 1);
            // Only the start is compared, since a message may go on with details, such as the
            // file's path when the write fails.
            EXPECT_TRUE(recorded.Texts()[0].startsWith(QString::fromUtf8(c.said))) << recorded.Texts()[0].toStdString();
        }
        if (c.fails) {
            EXPECT_TRUE(recorded.Texts().value(0).contains(into + u"/favourites.txt"_s)) << "the file is named";
        }
        EXPECT_EQ(QFile::exists(into + u"/favourites.txt"_s), c.written);
    }
    EXPECT_EQ(Read(into + u"/favourites.txt"_s), Favourites().toUtf8());
    // Masks out the owner's bits: whatever the owner may do, group and others must have no access
    // to the exported file.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_EQ(QFileInfo(into + u"/favourites.txt"_s).permissions() & others, QFileDevice::Permissions());
    EXPECT_FALSE(QFileInfo::exists(folder.path() + u"/nowhere"_s)) << "no folder is made";
}

TEST_F(FavouritesCommands, ImportReadsTheWholeFileWithCrLineEndsOrChangesNothing) {
    PressFavourites();
    const QString from = Folder(u"import"_s);
    const QString before = u"T\tEnglish\rL\tGeneral\rS\tOld.\r"_s;
    // One byte more than the limit, the smallest file that must be refused.
    const QByteArray large(int(kFavouritesImportLimit) + 1, 'x');
    // A null QByteArray means that no file is written, while QByteArray("") writes an empty one;
    // the latter changes nothing and adds no message after the question. With LF ends, each LF
    // becomes a CR, and the list then adds "T\tEnglish" for the combo's subject. In the mixed case
    // the byte order mark goes, CR LF becomes one CR, the double CR stays, and the last line gets
    // its missing CR; English is there already, so nothing is added.
    const struct {
        const char* what;
        QList<int> answers;  // to the question
        QString folder;      // the requester's answer
        QByteArray file;     // "favourites.txt" in it; null: none
        const char* after;   // null: unchanged
        const char* said;    // the last message's start
    } cases[] = {
        {"No to the question", {kAnswerNo}, from, "S\tx\n", nullptr, "Sure?"},
        {"the root", {kAnswerYes}, u"/"_s, "", nullptr,
         "Invalid location!\x1bYou should choose a valid location to import from."},
        {"no file", {kAnswerYes}, from, QByteArray(), nullptr, "Favourites not imported."},
        {"a file over the limit", {kAnswerYes}, from, large, nullptr, "Favourites not imported."},
        {"an empty file", {kAnswerYes}, from, QByteArray(""), nullptr, "Sure?"},
        {"LF line ends", {kAnswerYes}, from, "T\tMaths\nL\tGeneral\nS\tAdds.\n", "T\tMaths\rL\tGeneral\rS\tAdds.\rT\tEnglish\r",
         "Favourites imported."},
        {"mixed ends, a mark and no last end", {kAnswerYes}, from,
         "\xEF\xBB\xBFT\tEnglish\r\nS\tOne.\r\rS\tTwo.", "T\tEnglish\rS\tOne.\r\rS\tTwo.\r", "Favourites imported."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Favourites() = before;
        QFile::remove(from + u"/favourites.txt"_s);
        if (!c.file.isNull()) Write(from + u"/favourites.txt"_s, c.file);
        tk::requesterScript.answers = {c.folder};
        tk::requesterScript.calls.clear();
        test::RecordingSinks recorded;
        recorded.answers = c.answers;
        Command(kImportFavouritesCommand);
        EXPECT_EQ(Favourites(), c.after ? QString::fromUtf8(c.after) : before);
        // ASSERT, because the lines below take the first and last message, which an empty list
        // does not have.
        ASSERT_FALSE(recorded.messages.isEmpty());
        EXPECT_TRUE(recorded.messages[0].notice.text.contains(u"import favourites (will overwrite existing favourites)"_s));
        const QString last = recorded.Texts().last();
        // Expected text is matched against the message's start or its headline. "Sure?" is the
        // question's headline, so for No and for the empty file it proves that nothing was said
        // after the question.
        EXPECT_TRUE(last.startsWith(QString::fromUtf8(c.said)) || recorded.Headlines().last() == QString::fromUtf8(c.said))
            << last.toStdString();
        // After No the requester must not open at all; otherwise its title shows that the import
        // asked for the folder.
        if (c.answers.first() == kAnswerNo) {
            EXPECT_TRUE(tk::requesterScript.calls.empty()) << "no folder asked";
        } else {
            EXPECT_EQ(tk::requesterScript.calls.at(0).title, u"Import favourites"_s);
        }
    }
}

}  // namespace favourites_commands_test
}  // namespace qm
