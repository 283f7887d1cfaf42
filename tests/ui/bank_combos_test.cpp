// The two statement-bank combos on real controls, filled from the catalogue
// of the program's own pack and the built-in subjects of the catalogue.

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/resource_pack.h"
#include "model/catalogue_tables.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/statement_banks.h"
#include "model/statement_banks_state.h"
#include "model/subject_bank_map.h"
#include "model/subject_catalogue.h"
#include "model/user_settings.h"
#include "support/utf8.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/bank_combos.h"

namespace qm {
namespace {

using qm::test::U;

// Runs the real fill functions against two real drop-downs. The banks, subjects and settings they
// read are globals, so they are reset both before and after each test.
class BankCombos : public ::testing::Test {
protected:
    static constexpr int kWin = 3;
    void SetUp() override {
        Reset();
        // The tables and the built-in subjects are loaded before the catalogues are built, and the
        // combos are filled later by the tests. The statement folder is a new, empty temporary
        // directory, so no statement files from the machine get in. Its path has no closing slash,
        // hence the one added.
        FillCatalogueTables();
        LoadBankSubjects();
        BuildCatalogues(BankSources{ProgramPack(), statements_.path() + u'/', 0});
        ASSERT_TRUE(tk::OpenWindow(kWin, 400, 120, U("Banks"), 0));
        ASSERT_TRUE(tk::AddDropDown(kSubjectBankCombo, tk::Place{kWin, 8, 8, 380, 28}));
        ASSERT_TRUE(tk::AddDropDown(kStatementBankCombo, tk::Place{kWin, 8, 48, 380, 28}));
    }
    void TearDown() override {
        // The window goes before the lists, so no combo is left whose item data refers to banks
        // that have been cleared.
        tk::CloseWindow(kWin);
        Reset();
    }
    static void Reset() {
        bankLists.reset();
        schoolRecords.reset();
        schoolDetails = SchoolDetails();
        userSettings = UserSettings();
    }
    // GetState gives the index of the selected row, which ItemText turns into its text.
    static QString Shown(int combo) { return tk::ItemText(combo, tk::GetState(combo)); }
    static QStringList Items(int combo) {
        QStringList items;
        for (int i = 0; i < tk::ItemCount(combo); ++i) items.append(tk::ItemText(combo, i));
        return items;
    }
    // Goes by the item's data rather than its text, so a test can also check properties such as
    // bankType that the text need not show.
    static const StatementBank* ShownBank(int combo) {
        return BankFromComboData(tk::ItemData(combo, tk::GetState(combo)));
    }
    // The directory is deleted with the fixture object, after TearDown.
    QTemporaryDir statements_;
};

TEST_F(BankCombos, EveryShippedBankIsFoundByTheSubjectsThatNameIt) {
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) {
        const bool shipped = std::any_of(
            bankLists.statementBankList.cbegin(), bankLists.statementBankList.cend(),
            [&](const StatementBank& bank) { return bank.name.compare(subject.bank, Qt::CaseInsensitive) == 0; });
        // A subject may name a bank that is not among the statement banks; there is nothing to
        // select for it.
        if (!shipped) continue;
        FillStatementBankCombo(kStatementBankCombo, subject.bank, -1);
        // Both sides are lowered because a subject may spell its bank's name in another case than
        // the bank does.
        EXPECT_EQ(Shown(kStatementBankCombo).toLower(), subject.bank.toLower()) << subject.name.toStdString();
        ASSERT_NE(ShownBank(kStatementBankCombo), nullptr) << subject.name.toStdString();
    }
}

TEST_F(BankCombos, ArtAndDesignFallsBackToNone) {
    const auto artLink = [] {
        for (const SubjectBankLink& link : std::as_const(bankLists.subjectBankLinks))
            if (link.subject == U("Art")) return link.state;
        // Neither of the expected states is -1, so a missing link fails the comparison below.
        return -1;
    };
    for (const char* setting : {"", "Art\r"}) {
        schoolDetails.banks = U(setting);
        // The links are made from schoolDetails.banks, so the map has to be rebuilt after each
        // change before artLink reads it.
        BuildSubjectBankMap();
        // The first character picks the expected state: for "Art\r" it is 'A', which is not zero,
        // so 0 is expected.
        EXPECT_EQ(artLink(), *setting ? 0 : 2) << setting;
        FillStatementBankCombo(kStatementBankCombo, U("Art"), -1);
        // Whatever the link's state, the list holds no bank called Art, so the selection lands on
        // row 0, the dashes.
        EXPECT_EQ(tk::GetState(kStatementBankCombo), 0);
        EXPECT_EQ(Shown(kStatementBankCombo), U("- - -"));
        EXPECT_FALSE(Items(kStatementBankCombo).contains(U("Art")));
    }
}

TEST_F(BankCombos, WhichTextIsSelected) {
    FillBankCombos(U("Science"), -1);
    EXPECT_EQ(Shown(kSubjectBankCombo), U("Science"));
    EXPECT_EQ(Shown(kStatementBankCombo), U("Science"));
    struct Case {
        int combo;
        const char* text;
        int source;
        const char* shown;
    };
    // The rows run in order on the same combos, so each starts from the choice the one before
    // left. "History" sent with the other combo as source leaves Science in place, while "
    // history " with the combo's own number as source selects History, so spaces and case do not
    // count in the match.
    const Case cases[] = {
        {kStatementBankCombo, "History", kSubjectBankCombo, "Science"},  // another control's refill
        {kStatementBankCombo, "", -1, "Science"},                         // keeps the choice
        {kStatementBankCombo, "  history ", kStatementBankCombo, "History"},
        {kSubjectBankCombo, "Nothing like it", -1, "- - -"},
        {kSubjectBankCombo, "", -1, "- - -"},
    };
    for (const Case& c : cases) {
        if (c.combo == kSubjectBankCombo)
            FillSubjectBankCombo(c.combo, U(c.text), c.source);
        else
            FillStatementBankCombo(c.combo, U(c.text), c.source);
        EXPECT_EQ(Shown(c.combo), U(c.shown)) << c.text;
        // The dashes must still be row 0 after every refill, whatever was selected.
        EXPECT_EQ(tk::ItemText(c.combo, 0), U("- - -"));
    }
    // Filling a number that has no control must neither fail nor create one.
    FillStatementBankCombo(999, U("Science"), -1);  // no such control
    EXPECT_FALSE(tk::ControlExists(999));
}

TEST_F(BankCombos, SubjectEditorListsEveryNameAndTheMainComboTheBankType) {
    FillSubjectBankCombo(kSubjectBankCombo, QString(), -1);
    // Row 0 is the dashes and the names follow in list order, so row i shows bankNameList entry i
    // - 1.
    EXPECT_EQ(Items(kSubjectBankCombo), QStringList(U("- - -")) + bankLists.bankNameList);
    // Starts at 1 because row 0 stands for no bank.
    for (int i = 1; i < tk::ItemCount(kSubjectBankCombo); ++i) {
        const StatementBank* bank = BankFromComboData(tk::ItemData(kSubjectBankCombo, i));
        ASSERT_NE(bank, nullptr);
        EXPECT_EQ(bank->name, tk::ItemText(kSubjectBankCombo, i));
    }
    // Going back to 0 after 1 shows that each fill reads the setting afresh and keeps nothing from
    // the fill before. The catalogues are not rebuilt in between.
    for (const int type : {0, 1, 0}) {
        userSettings.RenderBankType = type;
        FillStatementBankCombo(kStatementBankCombo, U("Mathematics"), -1);
        ASSERT_NE(ShownBank(kStatementBankCombo), nullptr);
        EXPECT_EQ(ShownBank(kStatementBankCombo)->bankType, type);
    }
}

}  // namespace
}  // namespace qm
