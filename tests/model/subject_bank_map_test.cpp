// The subject-to-bank map, the favourites' subject headings and what the two
// bank combos list.

#include <gtest/gtest.h>

#include "bank_fixture.h"
#include "model/school_details.h"
#include "model/statement_banks_state.h"
#include "model/subject_bank_map.h"
#include "support/test_names.h"
#include "support/utf8.h"

namespace qm {
namespace {

using test::BankTest;

using qm::test::U;

// Sets only the two fields these tests rely on. The map takes a subject's area from its bank and
// reads a leading ! in its name as hidden; the other fields keep their defaults.
SubjectRecord BankMapSubject(const char* name, const char* bank) {
    SubjectRecord s;
    s.name = U(name);
    s.bank = U(bank);
    return s;
}

// Without a file argument, name, sortName and file are all the same text. Passing one, as in
// Bank("Maths", 1, "Maths _Levels-"), gives a second bank that shares the displayed name and
// differs in type, sort name and file.
StatementBank Bank(const char* name, int type, const char* file = nullptr) {
    StatementBank b;
    b.name = U(name);
    b.sortName = U(file ? file : name);
    b.file = U(file ? file : name);
    b.bankType = type;
    b.builtIn = 1;  // the pack's, unless a test makes it the teacher's own
    return b;
}

// The three link fields under test, copied out so that whole lists can be compared. The defaulted
// equality takes in every field, so comparing two vectors also checks the order and number of
// links.
struct LinkView {
    QString subject;
    QString bank;
    int state;
    bool operator==(const LinkView&) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// LinkView. A failed comparison then shows links such as {Maths|Numeracy|1}.
void PrintTo(const LinkView& l, std::ostream* out) {
    *out << '{' << l.subject.toStdString() << '|' << l.bank.toStdString() << '|' << l.state << '}';
}

std::vector<LinkView> Links() {
    std::vector<LinkView> links;
    for (const SubjectBankLink& l : bankLists.subjectBankLinks) links.push_back({l.subject, l.bank, l.state});
    return links;
}

// ---- the map ----

class SubjectBankMap : public BankTest {};

// A line without a bar gives state 0, one with a bar gives state 1 and its bank, and a link added
// by a subject gives state 2. Science has no carriage return after it and yields no link. The area
// "art" adds nothing because !Art already covers it, the mark and the case being ignored.
TEST_F(SubjectBankMap, SettingLinesEndedByCarriageReturnsOnly) {
    schoolDetails.banks = U("Maths|Numeracy\r!Art\rScience");
    schoolRecords.subjectList = {BankMapSubject("Art and Design", "art"), BankMapSubject("History", "History")};
    BuildSubjectBankMap();
    EXPECT_EQ(Links(), (std::vector<LinkView>{
                           {U("!Art"), U(""), 0},
                           {U("History"), U(""), 2},
                           {U("Maths"), U("Numeracy"), 1},
                       }));
}

TEST_F(SubjectBankMap, SubjectsAddTheirAreaOnceAndHiddenSubjectsNever) {
    // Blank and empty lines give no link, and the third field, x, is dropped. The space before the
    // first bar stays, so "geography " and "geography" are two separate subjects.
    schoolDetails.banks = U("  \rgeography | Maps |x\rgeography\r\r");
    schoolRecords.subjectList = {
        BankMapSubject("!Drama", "Drama"),       // hidden subject
        BankMapSubject("Music", "Music"),        //
        BankMapSubject("Singing", "MUSIC"),      // counts the link Music added above
        BankMapSubject("Geography", "Geography"),  // the setting names it, in another case
        BankMapSubject("Forest School", ""),     // no area
    };
    BuildSubjectBankMap();
    // The links come out sorted without regard to case: by character code alone, the capital in
    // Music would put it ahead of geography.
    EXPECT_EQ(Links(), (std::vector<LinkView>{
                           {U("geography"), U(""), 0},         // the same area twice
                           {U("geography "), U(" Maps "), 1},  // fields untrimmed
                           {U("Music"), U(""), 2},
                       }));
}

// The first build leaves a link for Science. The second has an empty setting, so that link can
// only go if the build clears the old list before filling it.
TEST_F(SubjectBankMap, RebuiltFromScratch) {
    schoolDetails.banks = U("Science\r");
    BuildSubjectBankMap();
    schoolDetails.banks.clear();
    BuildSubjectBankMap();
    EXPECT_TRUE(bankLists.subjectBankLinks.isEmpty());
}

// ---- subject headings ----

struct HeadingCase {
    const char* subject;
    const char* heading;
};

class SubjectHeading : public ::testing::TestWithParam<HeadingCase> {};

// The comparison is exact, so the case and spacing of the heading count as well as its words.
TEST_P(SubjectHeading, Normalised) {
    EXPECT_EQ(NormaliseSubjectName(U(GetParam().subject)), U(GetParam().heading));
}

// Several rows lose a leading group name, as "Hebrew - Chumash" becomes "Chumash", yet
// "Development Matters - Literacy" is kept whole. Outer spaces go too: "  Physical Education  "
// becomes "Physical".
const HeadingCase kHeadingCases[] = {
    {"Mathematical Development", "Mathmatics"},
    {"Welsh - Mathematical Development (FP)", "Mathmatics"},
    {"Welsh - Language Development", "Welsh"},
    {"Personal, Social and Emotional Development", "Personal and Social"},
    {"Science", "Science"},
    {"Design Technology", "DT"},
    {"Information and Communication Technology", "Computing"},
    {"PSHE and Citizenship", "Personal and Social"},
    {"Foundation - Expressive Arts and Design", "Art and Design"},
    {"Knowledge and Understanding of the World", "Understanding the World"},
    {"Foundation - Communication and Language", "Communication"},
    {"Development Matters - Literacy", "Development Matters - Literacy"},
    {"Welsh - Language Literacy and Communication Skills", "Communication"},
    {"Welsh - English as an Additional Language", "English"},
    {"Hebrew - Chumash", "Chumash"},
    {"NPC Arts", "Arts"},
    {"Modern Foreign Languages", "Languages"},
    {"Foundation - Characteristics of Effective Learning", "Effective Learning"},
    {"Religious Education (RC)", "Religious"},
    {"Class Teacher Comments", "Class Teacher"},
    {"Targets for Next Year", "Targets"},
    {"  Physical Education  ", "Physical"},
    {"Mathematics", "Mathematics"},
};

INSTANTIATE_TEST_SUITE_P(Subjects, SubjectHeading, ::testing::ValuesIn(kHeadingCases),
                         [](const ::testing::TestParamInfo<HeadingCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs each to be unique, while the subjects hold spaces,
                             // commas and brackets. A new row's subject must still differ from the
                             // others once converted.
                             return test::CaseName(info.param.subject);
                         });

// ---- what the combos list ----

class BankComboLists : public BankTest {
protected:
    // The base fixture is set up first, and the lists are filled after it. Maths is present twice,
    // as type 0 and then type 1, so a test can tell whether a bank was picked by type or by
    // position.
    void SetUp() override {
        BankTest::SetUp();
        bankLists.statementBankList = {FavouritesBankEntry(),    Bank("Maths", 0),
                                              Bank("Maths", 1, "Maths _Levels-"), Bank("Science", 0),
                                              Bank("Art and Design", 0)};
        // Nowhere has no entry in statementBankList, so a combo built from these names has to
        // leave it out.
        bankLists.bankNameList = {U("Maths"), U("Science"), U("Art and Design"), U("Nowhere")};
    }
    // Turns each item's data back into its bank, written as name:type, because the two Maths banks
    // look the same in the item names. The "- - -" item has no bank and reads as none.
    static QStringList Types(const BankComboItems& items) {
        QStringList types;
        for (qint64 data : items.data) {
            const StatementBank* bank = BankFromComboData(data);
            types.append(bank ? bank->name + u':' + QString::number(bank->bankType) : U("none"));
        }
        return types;
    }
};

TEST_F(BankComboLists, MainComboFollowsTheMapAndTheBankType) {
    // Only Maths should be listed: the ! hides Science, and no bank is called exactly Art, as "Art
    // and Design" does not count as a match.
    schoolDetails.banks = U("Maths\r!Science\rArt\r");
    BuildSubjectBankMap();
    struct Case {
        int renderType;
        QStringList listed;
    };
    const Case cases[] = {
        {0, {U("none"), U("Maths:0")}},
        {1, {U("none"), U("Maths:1")}},
        {2, {U("none"), U("Maths:0")}},  // no Full bank: the first of the name
    };
    for (const Case& c : cases) {
        // The padded capitals show that the wanted name is trimmed and compared without case
        // before an item is selected.
        const BankComboItems items = StatementBankComboItems(U(" MATHS "), c.renderType);
        EXPECT_EQ(items.names, QStringList({U("- - -"), U("Maths")})) << c.renderType;
        EXPECT_EQ(Types(items), c.listed) << c.renderType;
        EXPECT_EQ(items.selected, 1) << c.renderType;
    }
}

TEST_F(BankComboLists, TheTeachersOwnBanksFollowTheLinkedOnesOnce) {
    // Bank() marks its result as built in, so the flag is cleared here to make the bank the
    // teacher's own.
    const auto own = [](const char* name) {
        StatementBank b = Bank(name, 0);
        b.builtIn = 0;
        return b;
    };
    // Of these four, "maths" is dropped because the link already lists it and "DRAMA" because
    // Drama came first. "Art and Design" stays: a built-in bank has that name, but no link lists
    // it.
    bankLists.statementBankList += {own("Drama"), own("maths"), own("Art and Design"), own("DRAMA")};
    schoolDetails.banks = U("Maths\r!Science\r");
    BuildSubjectBankMap();
    const BankComboItems items = StatementBankComboItems(U("drama"), 0);
    // A name a link lists already, or listed once, comes once.
    EXPECT_EQ(items.names, QStringList({U("- - -"), U("Maths"), U("Drama"), U("Art and Design")}));
    EXPECT_EQ(items.selected, 2);
    EXPECT_EQ(BankFromComboData(items.data[2])->builtIn, 0);
}

// Both Maths lines produce an item, at positions 1 and 2, and the later one is selected. Each item
// shows the bank's own spelling, Maths, even for the line written in lower case. An unknown or
// empty name falls back to item 0, the "- - -" entry.
TEST_F(BankComboLists, TheLastMatchingItemIsSelectedAndNoMatchSelectsNone) {
    schoolDetails.banks = U("maths\rMaths|Numeracy\rScience\r");
    BuildSubjectBankMap();
    const BankComboItems items = StatementBankComboItems(U("maths"), 0);
    EXPECT_EQ(items.names, QStringList({U("- - -"), U("Maths"), U("Maths"), U("Science")}));
    EXPECT_EQ(items.selected, 2);
    EXPECT_EQ(StatementBankComboItems(U("Geography"), 0).selected, 0);
    EXPECT_EQ(StatementBankComboItems(QString(), 0).selected, 0);
}

// This combo follows bankNameList and not the map, which is why no map is built here. Maths
// resolves to the first bank of that name, type 0.
TEST_F(BankComboLists, SubjectEditorComboListsEveryNamedBankOnce) {
    const BankComboItems items = SubjectBankComboItems(U("art and design"));
    EXPECT_EQ(items.names, QStringList({U("- - -"), U("Maths"), U("Science"), U("Art and Design")}));
    EXPECT_EQ(Types(items), QStringList({U("none"), U("Maths:0"), U("Science:0"), U("Art and Design:0")}));
    EXPECT_EQ(items.selected, 3);
}

// Item data is the bank's position plus one, which leaves 0 for "- - -". With the five banks from
// SetUp, 1 to 5 are valid and 6 is already outside. The result points into statementBankList
// itself, so it must not be kept across a change to that list.
TEST_F(BankComboLists, DataOutsideTheCatalogueNamesNoBank) {
    EXPECT_EQ(BankFromComboData(0), nullptr);
    EXPECT_EQ(BankFromComboData(-1), nullptr);
    EXPECT_EQ(BankFromComboData(bankLists.statementBankList.size() + 1), nullptr);
    EXPECT_EQ(BankFromComboData(1), &bankLists.statementBankList[0]);
}

}  // namespace
}  // namespace qm
