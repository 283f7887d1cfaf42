// The Statement Banks window offscreen over the demo school on the stand-in:
// Add and Delete clicked and double-clicked on the real lists, the school's
// bank setting they leave, the rows and colours of "Included", and what Ok
// and Cancel send and put back.

#include "admin/statement_banks_window.h"

#include "record_windows_fixture.h"

#include "admin/settings_copies_state.h"
#include "core/server_text.h"
#include "layout/layout_lists.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/statement_banks_state.h"
#include "net/server_request.h"
#include "sync/list_downloads.h"
#include "ui/bank_combos.h"

namespace qm {
// A named namespace: the test files of a folder are compiled together.
namespace statement_banks_window_test {

using namespace Qt::StringLiterals;
using download_test::kPassword;
using record_windows_test::RecordWindows;

const QStringList kKnownBanks = {u"Art"_s, u"English"_s, u"Maths"_s, u"Science"_s};

// Starts each test with the same four banks in the shared lists and adds the main window's combo,
// so tests set just the setting and the subjects they need.
struct StatementBanksWindow : RecordWindows {
    void SetUp() override {
        RecordWindows::SetUp();
        bankLists.statementBankList.clear();
        for (const QString& name : kKnownBanks) {
            StatementBank bank;
            bank.name = name;
            bank.builtIn = 1;  // the pack's: listed only where the school's map names them
            bankLists.statementBankList << bank;
        }
        // The Available list is filled from these names, at the window's first opening alone, as
        // the last test shows.
        bankLists.bankNameList = kKnownBanks;
        // The main window's bank combo, which follows Ok and Cancel.
        ASSERT_TRUE(tk::AddDropDown(kStatementBankCombo, tk::Place{kMainWindow, 4, 4, 200, 25}));
    }

    // The school's subjects: only their names and banks count here.
    static void UseSubjects(const QStringList& named) {
        // Each entry is split at "=": "Reading=English" gives the subject Reading with the bank
        // English, and "!Old=English" a hidden subject, since the mark stays in the name. Set this
        // before Open, because the included rows depend on it.
        schoolRecords.subjectList.clear();
        qint32 id = 1;
        for (const QString& entry : named) {
            SubjectRecord subject;
            subject.id = id++;
            subject.name = entry.section(u'=', 0, 0);
            subject.bank = entry.section(u'=', 1, 1);
            schoolRecords.subjectList << subject;
        }
    }
    // "Name" in the normal colour, "Name+" in green, "Name-" in the hidden
    // colour, one row after another.
    static QString IncludedRows() {
        // Turns rows and colours into one string so a single comparison covers names, order and
        // colour. An empty list gives an empty string.
        QStringList rows;
        for (int row = 0; row < tk::ItemCount(kIncludedBanksList); ++row) {
            auto* tree = Tree(kIncludedBanksList);
            const QColor c = tree->topLevelItem(row)->foreground(0).color();
            // Packs the colour with red in the lowest byte, to match the form of the constants
            // below.
            const quint32 bgr = quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
            // A colour outside the three known ones becomes "?", so a wrong colour shows in the
            // failure text and cannot pass as a plain name.
            const QString mark = bgr == 0x307020u ? u"+"_s : bgr == 0x0000A0u ? u"-"_s : bgr == 0x703020u ? u""_s : u"?"_s;
            rows << tk::CellText(kIncludedBanksList, row, 0) + mark;
        }
        return rows.join(u'|');
    }
    // Goes through the menu command, so the copy for Cancel is taken as it would be for a user.
    void Open() {
        Menu(kStatementBanksCommand);
        ASSERT_TRUE(tk::WindowVisible(kStatementBanksWindow));
    }
    // "del:Name", "add:Name": the row clicked, then the button; "del2:Name",
    // "add2:Name": the row double-clicked.
    void Act(const QString& action) {
        // Splits at the first colon alone and keeps the rest untouched: "del: english" gives the
        // verb "del" and the name " english" with its blank, which one case needs to find its row.
        const QString verb = action.section(u':', 0, 0);
        const QString name = action.section(u':', 1);
        const int list = verb.startsWith(u"del") ? kIncludedBanksList : kAvailableBanksList;
        // The ending "2" asks for a double click on the row, which does the work of the button
        // without pressing it.
        if (verb.endsWith(u'2')) {
            DoubleClickRow(list, name);
            return;
        }
        SelectRows(list, {name});
        Click(list == kIncludedBanksList ? kBanksDeleteButton : kBanksAddButton);
    }
    // Settings writes that carry no banks are passed over, so a test can say that no bank setting
    // was sent. The text is decoded to compare with the plain setting.
    std::vector<QString> SentBanks() {
        std::vector<QString> sent;
        for (const auto& members : Sent("updatedetails"))
            if (members.contains(u"banks"_s)) sent.push_back(DecodeServerText(members.value(u"banks"_s)));
        return sent;
    }
    static QStringList ComboItems() {
        QStringList items;
        for (int i = 0; i < tk::ItemCount(kStatementBankCombo); ++i) items << tk::ItemText(kStatementBankCombo, i);
        return items;
    }
};

// Deleting empties a line but leaves its CR: "English\rMaths\r" becomes "\rMaths\r". If a visible
// subject still names English, it comes back as a hidden-coloured row, and deleting it again
// appends "!English\r" to exclude it. Add leaves the setting alone when a line already names the
// bank, even an excluding one.
TEST_F(StatementBanksWindow, AddAndDeleteEditTheSettingAndTheIncludedRows) {
    const struct {
        const char* what;
        const char* banks;
        QStringList subjects;  // "Name=bank"; a name with "!" is hidden
        QStringList actions;
        // The setting as it stands with the window still open, before Cancel.
        const char* after;
        // In the notation of IncludedRows, so "English-|Maths" is a hidden-coloured English
        // followed by a normal Maths.
        const char* rows;
    } cases[] = {
        {"an included bank no subject names leaves an empty line", "English\rMaths\r", {}, {u"del:English"_s},
         "\rMaths\r", "Maths"},
        {"a bank a visible subject names stays as a hidden row, then is excluded", "English\rMaths\r",
         {u"Reading=English"_s}, {u"del:English"_s}, "\rMaths\r", "English-|Maths"},
        {"a bank a visible subject names stays as a hidden row, then is excluded", "English\rMaths\r",
         {u"Reading=English"_s}, {u"del:English"_s, u"del2:English"_s}, "\rMaths\r!English\r", "Maths"},
        {"a hidden subject's bank is no row", "Maths\r", {u"!Old=English"_s}, {}, "Maths\r", "Maths"},
        {"added then deleted leaves an empty line", "English\r", {}, {u"add:Science"_s, u"del:Science"_s},
         "English\r\r", "English"},
        {"Add on a bank a line names changes nothing", "English|x\r!Maths\r", {}, {u"add:English"_s, u"add:Maths"_s},
         "English|x\r!Maths\r", "English+"},
        {"a double click on a named bank empties its line", "English|x\r!Maths\r", {},
         {u"add2:English"_s, u"add2:Maths"_s}, "\r\r", ""},
        {"case is ignored plainly", "english|x\r", {}, {u"add2:English"_s}, "\r", ""},
        {"case is ignored after the mark", "!ENGLISH\r", {}, {u"add:English"_s}, "!ENGLISH\r", ""},
        {"a last line without its CR gets one before the new line", "English\rMaths", {}, {u"add:Science"_s},
         "English\rMaths\rScience\r", "English|Maths|Science"},
        {"a line with blanks before its name is found by Delete", " english\rMaths\r", {}, {u"del: english"_s},
         "\rMaths\r", "Maths"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Has to be set before Open, which copies it for Cancel.
        schoolDetails.banks = QString::fromUtf8(c.banks);
        UseSubjects(c.subjects);
        Open();
        // Actions run in one opening, so each finds the rows the last one left. In the second
        // Reading case "del2" can only hit English because the first delete turned it into a
        // hidden row.
        for (const QString& action : c.actions) {
            SCOPED_TRACE(action.toStdString());
            Act(action);
        }
        EXPECT_EQ(schoolDetails.banks, QString::fromUtf8(c.after));
        EXPECT_EQ(IncludedRows(), QString::fromUtf8(c.rows));
        // Also closes the edit, so the next case starts with a copy of its own setting.
        Click(kBanksCancelButton);
        EXPECT_EQ(schoolDetails.banks, QString::fromUtf8(c.banks)) << "Cancel puts the setting back";
    }
    // Holds for the whole table: editing and Cancel send no bank setting.
    EXPECT_TRUE(SentBanks().empty());
}

// Add and Delete each name the list to choose from. Refresh is pressed too and must say nothing,
// hence two messages for three clicks.
TEST_F(StatementBanksWindow, WithoutACurrentRowEachButtonSaysWhatToChoose) {
    schoolDetails.banks = u"English\r"_s;
    UseSubjects({});
    Open();
    Click(kBanksDeleteButton);
    Click(kBanksAddButton);
    Click(kBanksRefreshButton);
    EXPECT_EQ(Said(), QStringList({u"Please select an included statement bank to delete."_s,
                                   u"Please select an available statement bank to add."_s}));
    EXPECT_EQ(schoolDetails.banks, u"English\r"_s);
}

TEST_F(StatementBanksWindow, OkSendsAChangedSettingThatComesBackAndTheBankComboFollows) {
    ASSERT_EQ(DownloadDetails(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1), 1);
    UseSubjects({});
    schoolDetails.banks = u"English\r"_s;
    FillBankCombos(QString(), -1);
    const QString stored = schoolDetails.banks;

    // Unchanged: nothing goes.
    Open();
    // The setting equals the copy, so Ok just closes the window.
    Click(kBanksOkButton);
    EXPECT_FALSE(tk::WindowVisible(kStatementBanksWindow));
    EXPECT_TRUE(SentBanks().empty());

    // The window opened by the command again, and Cancel: the combo follows the old text.
    Open();
    Act(u"add:Maths"_s);
    // The command comes while the window is open and Maths already added. A second copy taken now
    // would hold "English\rMaths\r", and Cancel would keep Maths.
    Menu(kStatementBanksCommand);
    Act(u"add:Art"_s);
    EXPECT_EQ(banksEdit.savedBanks, stored) << "the second opening keeps the first copy";
    Click(kBanksCancelButton);
    EXPECT_EQ(schoolDetails.banks, stored);
    EXPECT_EQ(banksEdit.banksEditOpen, 0);
    // The combo is filled again from the restored text, so neither Maths nor Art is left in it.
    EXPECT_EQ(ComboItems(), QStringList({u"- - -"_s, u"English"_s}));
    EXPECT_TRUE(SentBanks().empty());

    Open();
    Act(u"add:Science"_s);
    // The steps are "English\r", then "English\rScience\r", then "\rScience\r". The empty first
    // line is sent as it is and gives no entry in the combo.
    Act(u"del:English"_s);
    Click(kBanksOkButton);
    EXPECT_FALSE(tk::WindowVisible(kStatementBanksWindow));
    EXPECT_EQ(SentBanks(), std::vector<QString>{u"\rScience\r"_s});
    EXPECT_EQ(ComboItems(), QStringList({u"- - -"_s, u"Science"_s}));
    // Emptied first, so the value checked after the download must have come from the service.
    schoolDetails.banks.clear();
    ASSERT_EQ(DownloadDetails(download_test::kAccount, qm::Credentials{u"larkspur"_s, kPassword}, 0, 1), 1);
    EXPECT_EQ(schoolDetails.banks, u"\rScience\r"_s);
}

TEST_F(StatementBanksWindow, ARefusedSettingKeepsTheWindowAndTheEdit) {
    UseSubjects({});
    schoolDetails.banks = u"English\r"_s;
    Open();
    Act(u"add:Art"_s);
    // Placed after the edit and just before Ok. It hits one request, as the second Ok below goes
    // through.
    localhub::Fault fault;
    fault.endpoint = "updatedetails";
    fault.mode = "statustext";
    fault.text = "Settings are locked.";
    hub->AddFault(fault);
    Click(kBanksOkButton);
    ASSERT_EQ(Said().size(), 1);
    EXPECT_TRUE(Said()[0].startsWith(u"Unable to save statement banks."_s)) << Said()[0].toStdString();
    EXPECT_TRUE(Said()[0].contains(u"Settings are locked."_s));
    EXPECT_TRUE(tk::WindowVisible(kStatementBanksWindow));
    // The edit stays open after a refusal, so the copy for Cancel is still kept and Ok can be
    // tried again with the same text.
    EXPECT_EQ(banksEdit.banksEditOpen, 1);
    EXPECT_EQ(schoolDetails.banks, u"English\rArt\r"_s);

    // Tried again once the service takes it.
    Click(kBanksOkButton);
    EXPECT_FALSE(tk::WindowVisible(kStatementBanksWindow));
    // Compares the last request alone, so it does not matter whether the refused attempt is in the
    // log too.
    EXPECT_EQ(SentBanks().back(), u"English\rArt\r"_s);
}

TEST_F(StatementBanksWindow, AvailableKeepsTheBanksOfItsFirstOpeningAndOnlyTheAdministratorOpensIt) {
    UseSubjects({u"Science lessons=Science"_s});
    schoolDetails.banks = u"English|x\rMaths\r"_s;
    Open();
    // English has something after its bar and shows green, Maths is a plain line, and Science is
    // there just because a visible subject names it.
    EXPECT_EQ(IncludedRows(), u"English+|Maths|Science-"_s);
    Grab(kStatementBanksWindow, u"statement_banks_window.png"_s);
    EXPECT_EQ(Column(kAvailableBanksList), kKnownBanks);
    Click(kBanksCancelButton);
    // The names change between two openings. Row 0 of Available still reads Art, and adding it
    // must write Art. A lookup by row number in the new names would write Geography.
    bankLists.bankNameList = {u"Geography"_s};
    Open();
    EXPECT_EQ(Column(kAvailableBanksList), kKnownBanks);
    Act(u"add:Art"_s);
    EXPECT_EQ(schoolDetails.banks, u"English|x\rMaths\rArt\r"_s) << "a row keeps its bank's name";
    Click(kBanksCancelButton);

    // The same command now leaves the window closed and starts no edit.
    signedIn.isAdministrator = 0;
    Menu(kStatementBanksCommand);
    EXPECT_FALSE(tk::WindowVisible(kStatementBanksWindow));
    EXPECT_EQ(banksEdit.banksEditOpen, 0);
}

}  // namespace statement_banks_window_test
}  // namespace qm
