// The year-group combos of the form and pupil dialogs on real controls:
// what each lists and which entry each shows after a fill.

#include "ui/form_lists.h"

#include <gtest/gtest.h>

#include "model/school_details.h"
#include "model/vocabulary_tables.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui_support.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr int kYearsWin = 3;
// The data of the pupil's "Use class setting" entry. It lies below -2, the data of the first year
// group, so it cannot be taken for a year, and it is a value to select, not a request to keep the
// present choice.
constexpr qint64 kUseFormSetting = -3;

class YearCombos : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The vocabulary and the word for a class are set before any fill: class_ = 1 makes the
        // pupil's first entry read "Use class setting".
        FillVocabularyTables();
        schoolDetails.class_ = 1;
        ASSERT_TRUE(tk::OpenWindow(kYearsWin, 500, 100, u"Years"_s, 0));
        ASSERT_TRUE(tk::AddDropDown(kFormYearCombo, tk::Place{kYearsWin, 8, 8, 228, 26}));
        ASSERT_TRUE(tk::AddDropDown(kStudentYearCombo, tk::Place{kYearsWin, 244, 8, 228, 26}));
    }
    void TearDown() override {
        tk::CloseWindow(kYearsWin);
        schoolDetails.reset();
    }
    static qint64 Chosen(int combo) { return tk::ItemData(combo, tk::GetState(combo)); }
};

// An entry's data is the year and not its position: Reception is at position 2 with data 0. The
// pupil's combo has one entry more, at the top, so the same year lies one place lower there, which
// is why the choice is compared by data.
TEST_F(YearCombos, ThePupilsComboOffersTheFormsYearFirstAndBothListEveryYearGroup) {
    FillYearCombos(4, -1);
    ASSERT_EQ(tk::ItemCount(kFormYearCombo), 17);
    EXPECT_EQ(tk::ItemText(kFormYearCombo, 0), u"Nursery 1"_s);
    EXPECT_EQ(tk::ItemText(kFormYearCombo, 2), u"Reception"_s);
    EXPECT_EQ(tk::ItemData(kFormYearCombo, 2), 0);
    EXPECT_EQ(tk::ItemCount(kStudentYearCombo), tk::ItemCount(kFormYearCombo) + 1);
    EXPECT_EQ(tk::ItemText(kStudentYearCombo, 0), u"Use class setting"_s);
    EXPECT_EQ(tk::ItemData(kStudentYearCombo, 0), kUseFormSetting);
    EXPECT_EQ(Chosen(kFormYearCombo), 4);
    EXPECT_EQ(Chosen(kStudentYearCombo), 4);
}

// Each row: the year asked for, the control named, and what each combo
// shows after it had 6 (form) and the form's setting (pupil).
TEST_F(YearCombos, TheNamedComboTakesTheYearAndTheOtherKeepsItsChoice) {
    // In the last row 99 matches nothing and each combo falls to its own first entry: -2 in the
    // form's, and -3, the form's setting, in the pupil's.
    const struct Case {
        const char* what;
        qint32 year;
        int onlyControl;
        qint64 form, pupil;
    } cases[] = {
        {"both", 2, -1, 2, 2},
        {"the form's only", 2, kFormYearCombo, 2, kUseFormSetting},
        {"the pupil's only", 2, kStudentYearCombo, 6, 2},
        {"the pupil's back to its form's setting", -3, kStudentYearCombo, 6, kUseFormSetting},
        {"a year no group has: the first entry", 99, -1, -2, kUseFormSetting},
    };
    for (const Case& c : cases) {
        // Sets both combos again before each row, so the rows do not depend on one another. A
        // control that the row does not name must still show 6 or -3 afterwards.
        FillYearCombo(kFormYearCombo, 6, -1);
        FillYearCombo(kStudentYearCombo, -3, -1);
        FillYearCombos(c.year, c.onlyControl);
        EXPECT_EQ(Chosen(kFormYearCombo), c.form) << c.what;
        EXPECT_EQ(Chosen(kStudentYearCombo), c.pupil) << c.what;
    }
}

TEST_F(YearCombos, AMissingComboIsLeftAlone) {
    // Both combos go with the window, and the fill must neither fail nor bring them back.
    tk::CloseWindow(kYearsWin);
    FillYearCombos(3, -1);
    EXPECT_FALSE(tk::ControlExists(kFormYearCombo));
}

}  // namespace
}  // namespace qm
