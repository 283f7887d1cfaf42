// The statement-bank catalogue (naming, the pack scan, own bank files,
// families, sorting, the name list, predefined layouts) and loading a bank.

#include <gtest/gtest.h>

#include <QFile>

#include "bank_fixture.h"
#include "model/school_details.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"
#include "support/test_names.h"
#include "support/utf8.h"

namespace qm {
namespace {

using test::BankTest;
using test::FixtureFolder;
using test::FixturePack;
using test::PackContentOf;

using qm::test::U;

// ---- the naming convention ----

struct NamingCase {
    const char* file;
    // Tells a bank from the pack from a user's own file. The "(Full)" marker sets the type and
    // leaves the name only for built-in banks, so an own "Science (Full)" keeps its whole name and
    // type 0.
    bool builtIn;
    const char* name;
    // Keeps the prefix and the bracketed ending that the shown name may lose, so "w Maths_levels-"
    // is shown as "Maths" but sorted as "w Maths(levels)".
    const char* sortName;
    // 1 for a levels bank, 2 for a full one and 0 for the rest. A name with both markers gets 1.
    int bankType;
};

class BankNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(BankNaming, NameSortNameAndType) {
    const NamingCase& c = GetParam();
    // Needs the namespace in front, because the test fixture has the same name and would be found
    // first.
    const qm::BankNaming naming = NameStatementBank(U(c.file), c.builtIn);
    EXPECT_EQ(naming.name, U(c.name));
    EXPECT_EQ(naming.sortName, U(c.sortName));
    EXPECT_EQ(naming.bankType, c.bankType);
}

// "_" and "-" stand for the brackets. "W Welsh Physical Development _Full-" first becomes "W Welsh
// Physical Development (Full)", which is the sort name. Then "(Full)" sets type 2 and is removed,
// "W " is dropped and "Welsh " becomes "Welsh - ". Only one of the FP, DM and Welsh prefixes is
// replaced, so "FP DM Order" keeps its "DM".
const NamingCase kNamingCases[] = {
    {"w Maths_levels-", true, "Maths", "w Maths(levels)", 1},
    {"fp Literacy", true, "Foundation - Literacy", "fp Literacy", 0},
    {"Computing", true, "Computing", "Computing", 0},
    {"Science _Levels-", true, "Science", "Science (Levels)", 1},
    {"Science _Full-", true, "Science", "Science (Full)", 2},
    {"NPC English _Full-", true, "NPC English", "NPC English (Full)", 2},
    {"DM Literacy", true, "Development Matters - Literacy", "DM Literacy", 0},
    {"Welsh Language Development", true, "Welsh - Language Development", "Welsh Language Development", 0},
    {"W Welsh Physical Development _FP-", true, "Welsh - Physical Development (FP)",
     "W Welsh Physical Development (FP)", 0},
    {"W Welsh Physical Development _Full-", true, "Welsh - Physical Development",
     "W Welsh Physical Development (Full)", 2},
    {"Z Hebrew Chumash", true, "Hebrew - Chumash", "Z Hebrew Chumash", 0},
    {"z Extra", true, "Extra", "z Extra", 0},
    {"Both _Levels- _Full-", true, "Both", "Both (Levels) (Full)", 1},
    {"Year_6-", false, "Year(6)", "Year(6)", 0},
    {"Science (Full)", false, "Science (Full)", "Science (Full)", 0},
    {"welsh fp Mix", false, "Welsh - fp Mix", "welsh fp Mix", 0},
    {"FP DM Order", false, "Foundation - DM Order", "FP DM Order", 0},
};

INSTANTIATE_TEST_SUITE_P(Files, BankNaming, ::testing::ValuesIn(kNamingCases),
                         [](const ::testing::TestParamInfo<NamingCase>& info) {
                             // GoogleTest needs unique parameter names made of letters, digits and
                             // underscores. The ending tells built-in and own cases apart.
                             return test::CaseName(std::string(info.param.file) +
                                                   (info.param.builtIn ? " built in" : " own"));
                         });

TEST(BankFileNames, OnlyNamesDirectlyInsideTheFolderAreSafe) {
    for (const char* safe : {"Science", "Year(6)", "NOTES", "a.b", "Maths, Year 6"})
        EXPECT_TRUE(IsSafeBankFileName(U(safe))) << safe;
    // A leading dot, either kind of slash and two dots in a row each rule a name out, so "a..b" is
    // refused while "a.b" is accepted.
    for (const char* unsafe : {"", ".hidden", "..", "../outside", "sub/inner", "sub\\inner", "a..b"})
        EXPECT_FALSE(IsSafeBankFileName(U(unsafe))) << unsafe;
    // The null character is added as a QChar because it would end a C string literal early.
    EXPECT_FALSE(IsSafeBankFileName(U("nul") + QChar(u'\0') + U("x")));
}

// ---- the catalogue of the shipped pack's names ----

class ShippedCatalogue : public BankTest {
protected:
    // Rebuilds the shared bankLists from the pack, the folder for own banks and the Hebrew option.
    // The tests then look at the lists and not at a return value.
    void Build(int hebrew, const QString& folder) {
        BuildCatalogues(BankSources{pack_.Pack(), folder, hebrew});
    }
    FixturePack pack_{test::ShippedCatalogueEntries()};
    FixtureFolder emptyFolder_;
};

TEST_F(ShippedCatalogue, CountsWithAndWithoutTheHebrewOption) {
    Build(0, emptyFolder_.Path());
    EXPECT_EQ(bankLists.statementBankList.size(), 92);
    EXPECT_EQ(bankLists.bankNameList.size(), 69);
    for (const StatementBank& bank : bankLists.statementBankList)
        EXPECT_FALSE(bank.name.startsWith(U("Hebrew - "))) << bank.file.toStdString();

    Build(1, emptyFolder_.Path());
    const QList<StatementBank>& banks = bankLists.statementBankList;
    ASSERT_EQ(banks.size(), 101);
    EXPECT_EQ(bankLists.bankNameList.size(), 78);
    // The option adds nine banks, 92 becoming 101, and their sort names begin with "Z", so they
    // take the last nine places.
    for (qsizetype i = banks.size() - 9; i < banks.size(); ++i) {  // they sort last
        EXPECT_TRUE(banks[i].name.startsWith(U("Hebrew - "))) << banks[i].name.toStdString();
        EXPECT_EQ(banks[i].standalone, 1);
    }
}

TEST_F(ShippedCatalogue, FavouritesFirstThenSortedBySortNameWithoutCase) {
    Build(1, emptyFolder_.Path());
    const QList<StatementBank>& banks = bankLists.statementBankList;
    EXPECT_EQ(banks[0].name, U("*Favourites"));
    EXPECT_EQ(banks[0].standalone, 0);
    // Compares each sort name with the one before it, the favourites entry included.
    for (qsizetype i = 1; i < banks.size(); ++i)
        EXPECT_LE(banks[i - 1].sortName.toLower(), banks[i].sortName.toLower()) << i;
    // "DM ..." and "Design Technology" interleave only when case is ignored.
    EXPECT_EQ(banks[9].file, U("Design Technology"));
    EXPECT_EQ(banks[11].file, U("DM Characteristics of Effective Learning"));
}

TEST_F(ShippedCatalogue, OnlyACapitalZAsksForTheHebrewOption) {
    // The folder name matches in any case and with either slash, and entries in other folders are
    // left out. With the option off, "Z Hebrew Extra" is dropped while "z Extra" stays.
    const FixturePack pack({U("Subjects\\z Extra.txt"), U("subjects/Z Hebrew Extra.txt"), U("SUBJECTS\\Plain.txt"),
                            U("Other\\Skipped.txt")});
    BuildCatalogues(BankSources{pack.Pack(), emptyFolder_.Path(), 0});
    QStringList files;
    for (const StatementBank& bank : bankLists.statementBankList) files.append(bank.file);
    EXPECT_EQ(files, QStringList({U("Favourites"), U("Plain"), U("z Extra")}));
    EXPECT_EQ(BankByFile(U("z Extra"))->name, U("Extra"));
}

struct FamilyCase {
    const char* file;
    int bankType;
    // 0 for a bank that belongs to a family of variants, 1 for one that stands by itself.
    int standalone;
};

TEST_F(ShippedCatalogue, StandaloneFlagOfEachFamily) {
    Build(0, emptyFolder_.Path());
    // Science is in a family because it shares its shown name with its levels and full variants,
    // while Computing has no variant and stands alone.
    const FamilyCase cases[] = {
        {"Science", 0, 0},  {"Science _Levels-", 1, 0},       {"Science _Full-", 2, 0},
        {"Targets for Next Year", 0, 0}, {"Targets for Next Year _Full-", 2, 0},
        {"NPC English _Full-", 2, 0},    {"W Welsh Physical Development _Full-", 2, 0},
        {"W Welsh Physical Development _FP-", 0, 1},  // named "... (FP)": no family
        {"Computing", 0, 1}, {"FP Literacy", 0, 1},   {"Return Slip", 0, 1},
    };
    for (const FamilyCase& c : cases) {
        const StatementBank* bank = BankByFile(U(c.file));
        // Stops the test before the pointer is used, since BankByFile gives null for a file that
        // is not in the catalogue.
        ASSERT_NE(bank, nullptr) << c.file;
        EXPECT_EQ(bank->bankType, c.bankType) << c.file;
        EXPECT_EQ(bank->standalone, c.standalone) << c.file;
        EXPECT_TRUE(bank->text.isNull()) << c.file;  // loaded on first use only
    }
}

TEST_F(ShippedCatalogue, NameListFollowsTheCatalogueWithoutStarsOrCaseTwins) {
    // The first file is shown as "computing", which differs from the built-in "Computing" only in
    // case. Both banks stay in the catalogue, but the name list may hold just one of them.
    const FixtureFolder own({{U("w computing.txt"), "own"}, {U("*Starred.txt"), "own"}});
    Build(0, own.Path());
    const QStringList& names = bankLists.bankNameList;
    EXPECT_TRUE(BankByFile(U("w computing")) != nullptr);
    EXPECT_TRUE(BankByFile(U("*Starred")) != nullptr);
    EXPECT_EQ(names.count(U("Computing")), 1);  // the first element's form
    EXPECT_FALSE(names.contains(U("computing")));
    // Three banks share this name, the plain, the levels and the full one, yet it is listed once.
    EXPECT_EQ(names.count(U("Science")), 1);
    QStringList lower;
    for (const QString& name : names) {
        EXPECT_FALSE(name.startsWith(u'*')) << name.toStdString();
        EXPECT_FALSE(lower.contains(name.toLower())) << name.toStdString();
        lower.append(name.toLower());
    }
    EXPECT_EQ(names.first(), U("Art and Design"));
}

TEST_F(ShippedCatalogue, PredefinedLayoutsSortedWithoutCaseAndOnlyThoseThatLoad) {
    Build(0, emptyFolder_.Path());
    const QList<PredefinedLayout>& layouts = bankLists.predefinedLayoutList;
    ASSERT_EQ(layouts.size(), 11);  // "layouts\foo.txt" has no "foo.pfl"
    // With case respected, the two "alt" names would come after "Welsh KS2".
    EXPECT_EQ(layouts[0].name, U("alt EYFS"));
    EXPECT_EQ(layouts[1].name, U("alt KS2"));
    EXPECT_EQ(layouts[2].name, U("EYFS"));
    EXPECT_EQ(layouts[10].name, U("Welsh KS2"));
    // The layout's text comes from its ".pfl" entry, decoded as UTF-8.
    EXPECT_EQ(layouts[2].text, QString::fromUtf8(PackContentOf(U("Layouts\\EYFS.pfl"))));
}

TEST_F(ShippedCatalogue, AnUnlistableFolderLeavesTheBuiltInCatalogueWhole) {
    const FixtureFolder holder({{U("not a folder"), "x"}});
    // The three paths run through a plain file, to a folder that does not exist, and nowhere at
    // all. None of them may cost the catalogue its built-in banks.
    for (const QString& folder : {holder.Path() + U("not a folder/"), holder.Path() + U("missing/"), QString()}) {
        Build(0, folder);
        EXPECT_EQ(bankLists.statementBankList.size(), 92) << folder.toStdString();
        EXPECT_EQ(bankLists.bankNameList.size(), 69);
    }
}

TEST_F(ShippedCatalogue, BuildingAgainKeepsTheFavouritesEntryAndItsText) {
    // Set before the first build, so the list already has its favourites entry at index 0 when the
    // test starts.
    bankLists.statementBankList[0].text = "T\tMaths\r";
    Build(0, emptyFolder_.Path());
    Build(0, emptyFolder_.Path());
    // A second favourites entry would make this 93 or more.
    EXPECT_EQ(bankLists.statementBankList.size(), 92);
    EXPECT_EQ(bankLists.statementBankList[0].text, QByteArray("T\tMaths\r"));
}

TEST_F(ShippedCatalogue, CataloguingRebuildsTheSubjectMap) {
    // A single line ending in a carriage return, which has to give exactly one link. The test
    // calls nothing but the catalogue build.
    schoolDetails.banks = U("Science\r");
    Build(0, emptyFolder_.Path());
    ASSERT_EQ(bankLists.subjectBankLinks.size(), 1);
    EXPECT_EQ(bankLists.subjectBankLinks[0].subject, U("Science"));
}

// ---- own bank files ----

struct OwnFileCase {
    const char* name;      // as listed in the statements folder
    const char* file;      // the element's file, or null when it adds none
    const char* bankName;
    int standalone;
};

TEST_F(ShippedCatalogue, OwnBankFiles) {
    // Each name tests one rule: a file named like a built-in bank, the favourites file, an empty
    // file, a wrong extension, a folder, a name that is not accepted, or a second spelling of an
    // earlier name.
    const FixtureFolder own({
        {U("science.txt"), "own science"},
        {U("favourites.txt"), "T\tMaths\r"},
        {U("Homework.txt"), "own"},
        {U("Science (Full).txt"), "own"},
        {U("Year_6-.txt"), "own"},
        {U("NOTES.TXT"), "own"},
        {U("Notes.txt"), "own, listed after NOTES.TXT"},
        {U("x.txt"), ""},
        {U("readme.md"), "own"},
        {U("folder.txt/"), ""},
        {U(".hidden.txt"), "own"},
        {U("a..b.txt"), "own"},
        {U("Back\\slash.txt"), "own"},
        {U("!Early.txt"), "own"},
    });
    Build(0, own.Path());
    const OwnFileCase cases[] = {
        {"science.txt", nullptr, nullptr, 0},
        {"favourites.txt", nullptr, nullptr, 0},
        {"Homework.txt", "Homework", "Homework", 0},  // joins the Full-only family
        {"Science (Full).txt", "Science (Full)", "Science (Full)", 1},
        {"Year_6-.txt", "Year_6-", "Year(6)", 1},
        {"NOTES.TXT", "NOTES", "NOTES", 1},
        {"Notes.txt", nullptr, nullptr, 0},
        {"x.txt", nullptr, nullptr, 0},
        {"readme.md", nullptr, nullptr, 0},
        {"folder.txt/", nullptr, nullptr, 0},
        {".hidden.txt", nullptr, nullptr, 0},
        {"a..b.txt", nullptr, nullptr, 0},
        {"Back\\slash.txt", nullptr, nullptr, 0},
        {"!Early.txt", "!Early", "!Early", 1},
    };
    for (const OwnFileCase& c : cases) {
        // Files that should add nothing are not looked up by name. The total below would reveal
        // any that slipped in.
        if (!c.file) continue;
        const StatementBank* bank = BankByFile(U(c.file));
        ASSERT_NE(bank, nullptr) << c.name;
        EXPECT_EQ(bank->name, U(c.bankName)) << c.name;
        // Own banks have type 0, even one whose name ends in "(Full)".
        EXPECT_EQ(bank->bankType, 0) << c.name;
        EXPECT_EQ(bank->standalone, c.standalone) << c.name;
    }
    // Five of the fourteen add an element; "science" stays the built-in one.
    EXPECT_EQ(bankLists.statementBankList.size(), 92 + 5);
    // Still in its family of variants with flag 0, as it is without the own file.
    EXPECT_EQ(BankByFile(U("Science"))->standalone, 0);
    // "!" sorts below "*": the own bank comes before the favourites.
    EXPECT_EQ(bankLists.statementBankList[0].file, U("!Early"));
    EXPECT_EQ(bankLists.statementBankList[1].file, U("Favourites"));
}

// ---- loading ----

class BankLoading : public BankTest {
protected:
    FixturePack pack_{{U("Subjects\\Science.txt"), U("Subjects\\History.txt")}};
};

TEST_F(BankLoading, OwnFileFirstThenThePack) {
    const FixtureFolder own({{U("SCIENCE.txt"), "own science"}, {U("History.txt"), ""}, {U("Mine.txt"), "mine"}});
    const BankSources sources{pack_.Pack(), own.Path(), 0};
    struct Case {
        const char* file;
        int result;
        QByteArray text;
    };
    // An own file wins over the pack, but an empty one counts as absent, so History is taken from
    // the pack.
    const Case cases[] = {
        {"Science", 1, "own science"},                               // case ignored
        {"History", 1, PackContentOf(U("Subjects\\History.txt"))},  // empty own file
        {"Mine", 1, "mine"},
        {"Nowhere", 0, QByteArray()},
    };
    for (const Case& c : cases) {
        StatementBank bank;
        bank.file = U(c.file);
        // A marker text that the call must leave alone, since none of these banks is the
        // favourites bank.
        QString favourites = U("kept");
        EXPECT_EQ(LoadStatementBank(bank, sources, &favourites), c.result) << c.file;
        EXPECT_EQ(bank.text, c.text) << c.file;
        // A bank that was not found keeps a null text, which an empty QByteArray would not be.
        // Comparing the contents alone cannot tell the two apart.
        EXPECT_EQ(bank.text.isNull(), c.result == 0) << c.file;
        EXPECT_EQ(bank.textSize, c.text.size()) << c.file;
        EXPECT_EQ(favourites, U("kept")) << c.file;  // not the favourites bank
    }
}

TEST_F(BankLoading, FavouritesFileReplacesTheFavouritesText) {
    // Holds an accented letter as two UTF-8 bytes, so a wrong decoding would show in the
    // comparison with text.
    const QByteArray file = "T\tScience\rL\tGeneral\rS\tLoves caf\xC3\xA9 science.\r";
    const FixtureFolder own({{U("favourites.txt"), file}});
    StatementBank favourites = FavouritesBankEntry();
    QString text = U("T\tOld\r");
    ASSERT_EQ(LoadStatementBank(favourites, BankSources{pack_.Pack(), own.Path(), 0}, &text), 1);
    EXPECT_EQ(text, QString::fromUtf8(file));
    // The bank keeps the raw bytes, while the separate favourites text receives the decoded
    // string.
    EXPECT_EQ(favourites.text, file);

    const FixtureFolder none;
    StatementBank again = FavouritesBankEntry();
    QString kept = U("T\tOld\r");
    // With no favourites file the call reports 0 and leaves the text that was passed in as it was.
    EXPECT_EQ(LoadStatementBank(again, BankSources{pack_.Pack(), none.Path(), 0}, &kept), 0);
    EXPECT_EQ(kept, U("T\tOld\r"));
    EXPECT_TRUE(again.text.isNull());
}

TEST_F(BankLoading, NamesNeverReachOutsideTheStatementsFolder) {
    // The file outside the folder really exists, so opening "../outside" fails because the name is
    // refused and not because nothing is there.
    const FixtureFolder outer({{U("outside.txt"), "outside"}, {U("statements/"), ""}});
    const QString folder = outer.Path() + U("statements/");
    for (const char* file : {"../outside", "..\\outside", ".."}) {
        StatementBank bank;
        bank.file = U(file);
        // Opening refuses the name by itself, and loading, checked next, then finds no text for
        // the bank either.
        EXPECT_EQ(OpenBankFile(folder, bank.file), nullptr) << file;
        EXPECT_EQ(LoadStatementBank(bank, BankSources{pack_.Pack(), folder, 0}, nullptr), 0) << file;
        EXPECT_TRUE(bank.text.isNull()) << file;
    }
}

TEST_F(BankLoading, PackEntrySize) {
    const ResourcePack pack = pack_.Pack();
    // Entry names match without regard to case. A missing entry has size 0, the same as an empty
    // one would have.
    EXPECT_EQ(GetPackEntrySize(pack, U("subjects/science.TXT")), PackContentOf(U("Subjects\\Science.txt")).size());
    EXPECT_EQ(GetPackEntrySize(pack, U("Subjects\\Missing.txt")), 0);
}

}  // namespace
}  // namespace qm
