// The favourites: filing statements under subject headings and sub-headings,
// the favourites bank's block, the "LastFavourite" setting and toggling one
// statement from the statement list.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/preference_file.h"
#include "model/session_state.h"
#include "model/settings_colours.h"
#include "model/statement_banks_state.h"
#include "model/user_settings.h"
#include "support/test_names.h"
#include "support/upward_stand_ins.h"
#include "support/utf8.h"
#include "text/favourites.h"
#include "text/favourites_state.h"

namespace qm {
namespace {

using qm::test::U;

// Lines written with "|" for TAB and "/" for CR.
QString Lines(const char* text) {
    // Both marks are replaced wherever they stand, so a text passed through here cannot hold a
    // literal "|" or "/". "T|Science/" becomes T, TAB, Science, CR.
    QString s = U(text);
    s.replace(u'|', u'\t').replace(u'/', u'\r');
    return s;
}

// One listing asked of the statement list; its reload, select and keep
// flags are flags, whatever nonzero number stands for them.
struct ListCall {
    QString bank;
    int reload;
    QString heading;
    int select;
    // Filled from keepList of the listing request.
    int flag;
    bool operator==(const ListCall& other) const {
        return bank == other.bank && heading == other.heading && (reload != 0) == (other.reload != 0) &&
               (select != 0) == (other.select != 0) && (flag != 0) == (other.flag != 0);
    }
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ListCall. It prints the raw numbers, so a failure message can show 2 against 1 for flags that
// compare equal.
void PrintTo(const ListCall& c, std::ostream* out) {
    *out << c.bank.toStdString() << ',' << c.reload << ',' << c.heading.toStdString() << ',' << c.select << ','
         << c.flag;
}

class Favourites : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come first: it also resets dataFolders, so a user folder set before it would be
        // lost.
        Reset();
        dataFolders.userFolder = folder_.path() + u'/';
        // Flattens the request into ListCall's order, in which reload stands before the heading.
        // Nothing is listed, so the tests check what was asked for.
        statementList.listBank = [this](const QString& bank, const QString& heading, const StatementListing& how) {
            listed.push_back({bank, how.reload, heading, how.selectHeadingTab, how.keepList});
        };
        // value() gives 0 for a control without an entry and does not insert one, so an unset
        // switch reads as up and asking leaves the map unchanged.
        statementList.switchPressed = [this](int control) { return switches.value(control) != 0; };
        // Releasing a switch stores 0 and keeps the entry, which lets a test tell a switch that
        // was turned off from one never touched.
        statementList.setSwitch = [this](int control, bool pressed) { switches[control] = pressed ? 1 : 0; };
        statementList.Install();
    }
    // Runs before the members are destroyed, so the globals no longer name folder_ when
    // QTemporaryDir deletes it.
    void TearDown() override { Reset(); }
    static void Reset() {
        bankLists.reset();
        userSettings = UserSettings();
        dataFolders.reset();
    }
    // Opens the file afresh on each call, so it shows what reached the disk and not what
    // userSettings holds. "(no file)" keeps a file that could not be opened apart from an empty
    // value.
    static QString Setting(const char* key) {
        PreferenceFile file;
        if (!OpenPreferences(file, PersonalFilePath())) return U("(no file)");
        PreferenceGroup(file, U("Settings"));
        return ReadPreferenceString(file, U(key));
    }
    // The favourites are entry 0, so the list must not be empty here, and the reference goes stale
    // once the list is cleared.
    static const StatementBank& FavouritesBank() { return bankLists.statementBankList[0]; }

    QTemporaryDir folder_;
    std::vector<ListCall> listed;
    qm_test::StandInStatementList statementList;
    QHash<int, int> switches;
};

// ---- filing ----

struct FilingCase {
    const char* name;
    const char* before;
    const char* heading;
    const char* subHeading;
    const char* statement;
    const char* after;
};

class FilingStatements : public Favourites, public ::testing::WithParamInterface<FilingCase> {};

TEST_P(FilingStatements, ExactLines) {
    const FilingCase& c = GetParam();
    QString text = Lines(c.before);
    // The text is changed in place. The final 1 holds back the listing that a 0 asks for. Heading
    // and statement go through U and not Lines, so they are taken as written.
    EXPECT_EQ(AddToFavourites(text, U(c.heading), U(c.subHeading), U(c.statement), 1), 0);
    EXPECT_EQ(text, Lines(c.after));
    EXPECT_EQ(FavouritesBank().text, Lines(c.after).toUtf8());
    // The size counts bytes, not characters: the en dash of the last case takes three bytes in
    // UTF-8.
    EXPECT_EQ(FavouritesBank().textSize, Lines(c.after).toUtf8().size());
}

// A new S line goes straight below its L line, a new L line straight below its T line and a new T
// block at the end. The search for a sub-heading stops at the next T line: Music does not use the
// General of Science but gets its own, and "Sings.", which stood directly under Music, ends up
// below it. An unfinished "T|Science" gets its CR before the new block follows.
const FilingCase kFilingCases[] = {
    {"empty text", "", "Mathematical Development", "General", "Works hard.",
     "T|Mathmatics/L|General/S|Works hard./"},
    {"second statement goes first", "T|Mathmatics/L|General/S|Works hard./", "Mathematical Development", "General",
     "Counts on.", "T|Mathmatics/L|General/S|Counts on./S|Works hard./"},
    {"new sub-heading goes first", "T|Mathmatics/L|General/S|Works hard./", "Mathematical Development", "Targets",
     "Learn tables.", "T|Mathmatics/L|Targets/S|Learn tables./L|General/S|Works hard./"},
    {"headings match without case", "T|Science/L|good/S|One./", "science", "GOOD", "Two.",
     "T|Science/L|good/S|Two./S|One./"},
    {"heading without a line end is not found", "T|Science", "Science", "General", "New.",
     "T|Science/T|Science/L|General/S|New./"},
    {"sub-heading only under a later heading", "T|Music/S|Sings./T|Science/L|General/S|Old./", "Music", "General",
     "Plays.", "T|Music/L|General/S|Plays./S|Sings./T|Science/L|General/S|Old./"},
    {"new heading at the end", "T|Music/L|General/S|Sings./", "History", "Excellent", "Knows dates.",
     "T|Music/L|General/S|Sings./T|History/L|Excellent/S|Knows dates./"},
    {"statement kept as written", "", "Science", "General", "  Asks \"why?\" \u2013 often.",
     "T|Science/L|General/S|  Asks \"why?\" \u2013 often./"},
};

// googletest does not accept spaces in parameter names, so the case names go through CaseName.
INSTANTIATE_TEST_SUITE_P(Cases, FilingStatements, ::testing::ValuesIn(kFilingCases),
                         [](const ::testing::TestParamInfo<FilingCase>& info) { return test::CaseName(info.param.name); });

TEST_F(Favourites, AddingStoresTheSubHeadingAndListsUnlessAskedNotTo) {
    QString text;
    AddToFavourites(text, U("Science"), U("Excellent"), U("Observes closely."), 0);
    EXPECT_EQ(userSettings.LastFavourite, U("Excellent"));
    EXPECT_EQ(Setting("LastFavourite"), U("Excellent"));
    EXPECT_EQ(listed, (std::vector<ListCall>{{U("*favourites"), 1, U("Science"), 1, 0}}));

    // Cleared so that the empty check below speaks for the second call alone.
    listed.clear();
    AddToFavourites(text, U("Personal, Social and Emotional Development"), U("Targets"), U("Shares."), 1);
    EXPECT_TRUE(listed.empty());
    // The sub-heading is saved even when the listing is held back.
    EXPECT_EQ(Setting("LastFavourite"), U("Targets"));
}

TEST_F(Favourites, BankBlockIsTheTextInUtf8) {
    SetFavouritesBank(U("S\tcafé\r"));
    EXPECT_EQ(FavouritesBank().text, QByteArray("S\tcaf\xC3\xA9\r"));
    // S, TAB, c, a, f and CR take one byte each and é takes two, which makes 8.
    EXPECT_EQ(FavouritesBank().textSize, 8);
    SetFavouritesBank(QString());
    // A null text must give a null block; isNull() is false for one that is merely empty.
    EXPECT_TRUE(FavouritesBank().text.isNull());
    EXPECT_EQ(FavouritesBank().textSize, 0);

    bankLists.statementBankList.clear();  // no favourites bank: nothing happens
    EXPECT_EQ(SetFavouritesBank(U("S\tx\r")), 0);
    EXPECT_TRUE(bankLists.statementBankList.isEmpty());
}

// ---- toggling one statement ----

struct ToggleCase {
    const char* name;
    const char* before;
    const char* bank;
    const char* statement;
    const char* after;
    bool changed;
};

class TogglingStatements : public Favourites, public ::testing::WithParamInterface<ToggleCase> {};

TEST_P(TogglingStatements, UnderTheBanksHeading) {
    const ToggleCase& c = GetParam();
    // The sub-heading that an added statement is filed under; it is created when the heading lacks
    // it, as in the last case.
    userSettings.LastFavourite = U("Good");
    QString text = Lines(c.before);
    EXPECT_EQ(ToggleFavouriteStatement(text, U(c.bank), U(c.statement)), c.changed);
    EXPECT_EQ(text, Lines(c.after));
}

// A blank statement does no more than make sure of the heading, so the result is false when the
// heading exists. Removing the last statement leaves its L line behind. In "S|Tip:|S|Same./" the
// characters "S|Same./" are there but do not start a line, so "Same." counts as absent and is
// added.
const ToggleCase kToggleCases[] = {
    {"heading made for a bank", "", "Knowledge and Understanding of the World", "", "T|Understanding the World/", true},
    {"heading already there", "T|Science/", "Science", " ", "T|Science/", false},
    {"added under the last sub-heading", "T|Science/L|Good/S|One./", "Science", "Two.",
     "T|Science/L|Good/S|Two./S|One./", true},
    {"removed from its heading only", "T|Music/L|Good/S|Same./T|Science/L|Good/S|Same./", "Science", "Same.",
     "T|Music/L|Good/S|Same./T|Science/L|Good/", true},
    {"removed whole lines only", "T|Science/L|Good/S|Tip:|S|Same./", "Science", "Same.",
     "T|Science/L|Good/S|Same./S|Tip:|S|Same./", true},
    {"a statement under another heading is added here", "T|Science/T|Music/L|Good/S|Sings./", "Science", "Sings.",
     "T|Science/L|Good/S|Sings./T|Music/L|Good/S|Sings./", true},
};

INSTANTIATE_TEST_SUITE_P(Cases, TogglingStatements, ::testing::ValuesIn(kToggleCases),
                         [](const ::testing::TestParamInfo<ToggleCase>& info) { return test::CaseName(info.param.name); });

TEST_F(Favourites, ToggleWithTheFavouritesSwitchOnChangesAndListsTheFavourites) {
    switches[kFavouritesSwitch] = 1;
    QString text = Lines("T|Science/L|General/S|Keen./");
    // The bank starts with the same text, so the check below shows that the toggle replaced the
    // block as well.
    SetFavouritesBank(text);
    EXPECT_EQ(ToggleFavourite(text, U("Science"), 0, U("Keen."), 1), 0);
    EXPECT_EQ(text, Lines("T|Science/L|General/"));
    EXPECT_EQ(FavouritesBank().text, text.toUtf8());
    EXPECT_EQ(listed, (std::vector<ListCall>{{U("*favourites"), 0, U("Science"), 1, 0}}));
    EXPECT_EQ(switches.value(kFavouritesSwitch), 1);
}

TEST_F(Favourites, ToggleOtherwiseListsTheBankInAStatementView) {
    struct Case {
        QHash<int, int> pressed;
        int flag;
        QHash<int, int> after;
    };
    // With no statement view on, the curriculum switch is pressed and the other three are
    // released; with the general view on, no switch is touched. The last case has the favourites
    // switch on, like the test above, but passes 2 and 0 where that one passes 0 and 1, and gets
    // the bank listed.
    const Case cases[] = {
        {{}, 1, {{kCurriculumSwitch, 1}, {kGeneralSwitch, 0}, {kFavouritesSwitch, 0}, {kSearchSwitch, 0}}},
        {{{kGeneralSwitch, 1}}, 1, {{kGeneralSwitch, 1}}},
        {{{kFavouritesSwitch, 1}, {kSearchSwitch, 1}},
         0,
         {{kCurriculumSwitch, 1}, {kGeneralSwitch, 0}, {kFavouritesSwitch, 0}, {kSearchSwitch, 0}}},
    };
    for (const Case& c : cases) {
        switches = c.pressed;
        listed.clear();
        QString text = Lines("T|Science/");
        ToggleFavourite(text, U("Science"), 2, U("rocks"), c.flag);
        EXPECT_EQ(text, Lines("T|Science/"));  // the favourites are left alone
        // QHash equality compares keys too, so the one-entry map of the second case shows that no
        // other switch was set.
        EXPECT_EQ(switches, c.after);
        // The statement text goes in as the heading and the third argument as reload.
        EXPECT_EQ(listed, (std::vector<ListCall>{{U("Science"), 2, U("rocks"), 1, 0}}));
    }
}

}  // namespace
}  // namespace qm
