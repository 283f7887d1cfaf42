// Helpers of the list controls, the past-searches list and the setup
// wizard's school page, on real widgets.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "model/session_state.h"
#include "support/utf8.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/list_controls.h"
#include "ui/ui_state.h"

namespace qm {
namespace {

using qm::test::U;

// One control of each sort stands in window 3. The two lists, the tree and the combo box get the
// same three rows, while the button and the last list stay without items, so each helper can be
// tried on filled, empty and unsuitable controls.
class ListControls : public ::testing::Test {
protected:
    static constexpr int kWin = 3;
    enum : int { cList = 901, cMulti = 902, cTree = 903, cCombo = 904, cButton = 905, cEmpty = 906 };
    void SetUp() override {
        using namespace tk;
        ASSERT_TRUE(OpenWindow(kWin, 600, 400, U("Lists"), 0));
        const auto at = [](int y) { return Place{kWin, 4, y, 300, 60}; };
        AddList(cList, at(4));
        AddMultiList(cMulti, at(70), {U("Name"), U("Form"), U("Year")}, {100, 100, 100}, kMultiSelect);
        AddTree(cTree, at(140));
        AddDropDown(cCombo, at(210));
        AddButton(cButton, at(280), U("Ok"));
        AddList(cEmpty, at(340));
        for (const char* row : {"one", "two", "three"}) {
            AddItem(cList, U(row));
            AddItem(cMulti, U(row) + U("\tF\tY"));
            AddTreeItem(cTree, 0, U(row));
            AddItem(cCombo, U(row));
        }
    }
    void TearDown() override { tk::CloseWindow(kWin); }
};

// The last argument is the number of columns to write. With 0 the text decides: "Ann" and "7B"
// fill two columns and the third keeps its "Y". With 3, the single line "Bo" leaves columns 1 and
// 2 blank.
TEST_F(ListControls, SetItemLinesFillsColumns) {
    SetItemLines(cMulti, 1, U("Ann\n7B\n"), 0);  // trailing LF: two lines
    EXPECT_EQ(tk::ItemText(cMulti, 1), U("Ann\t7B\tY"));
    SetItemLines(cMulti, 2, U("Bo"), 3);  // missing lines blank their columns
    EXPECT_EQ(tk::ItemText(cMulti, 2), U("Bo\t\t"));
    // A TAB separates the columns in an item's text, so one kept inside a value would push "c"
    // into the wrong column. It becomes a space.
    SetItemLines(cMulti, 0, U("a\tb\nc"), 2);  // a TAB stays inside its column
    EXPECT_EQ(tk::CellText(cMulti, 0, 0), U("a b"));
    EXPECT_EQ(tk::CellText(cMulti, 0, 1), U("c"));
    SetItemLines(cList, 0, U("first\nsecond"), 0);
    EXPECT_EQ(tk::ItemText(cList, 0), U("first"));
    SetItemLines(cList, 9, U("nothing"), 0);  // row out of range
    SetItemLines(999, 0, U("nothing"), 0);    // no such control
    EXPECT_EQ(tk::ItemCount(cList), 3);
}

// The mask has one character for each row, a dot for a selected one and a space for the rest. Rows
// 0 and 2 of three give ". .", and a combo box with three items still gives three spaces.
TEST_F(ListControls, SelectionCountAndMask) {
    tk::SetItemState(cList, 1, tk::kRowSelected);
    tk::SetItemState(cMulti, 0, tk::kRowSelected);
    tk::SetItemState(cMulti, 2, tk::kRowSelected);
    tk::SetItemState(cTree, 2, tk::kRowSelected);
    const struct {
        int gadget;
        int count;
        const char* mask;
    } cases[] = {
        {cList, 1, " . "},
        {cMulti, 2, ". ."},
        {cTree, 1, "  ."},
        {cCombo, 0, "   "},  // not a list: spaces only
        {cButton, 0, ""},    // no items
        {cEmpty, 0, ""},
        {999, 0, ""},  // missing
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CountSelectedItems(c.gadget), c.count) << c.gadget;
        EXPECT_EQ(GetSelectionMask(c.gadget), U(c.mask)) << c.gadget;
    }
}

// ---- the search history and the setup wizard ----

class SearchHistory : public ::testing::Test {
protected:
    // The history file is looked for under the user folder, so that folder is pointed at a
    // temporary one. The slash is added because file names are appended to it directly.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        dataFolders.userFolder = folder.path() + U("/");
        path = dataFolders.userFolder + U("personal.txt");
    }
    void TearDown() override {
        tk::CloseWindow(kWin);
    }
    // The file closes when the local QFile goes out of scope, so the text is on disk before the
    // caller loads it.
    void WriteFile(const char* text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    static QStringList Items(int n) {
        QStringList items;
        for (int i = 0; i < tk::ItemCount(n); ++i) items << tk::ItemText(n, i);
        return items;
    }
    static constexpr int kWin = 4;
    QTemporaryDir folder;
    QString path;
};

// Items follow the file, not their key numbers: s1, s0, s1 gives three entries, and the repeated
// key replaces nothing. The blanks and the TAB around values are cut, and the other groups are
// passed over. The group name matches in lower case too.
TEST_F(SearchHistory, FilledFromItsGroupInFileOrder) {
    WriteFile("[Settings]\ns9=not a search\n[searches]\ns1= second \ns0=\tfirst\ns1=again\n[Other]\ns2=no\n");
    ASSERT_TRUE(tk::OpenWindow(kWin, 300, 200, U("Main"), 0));
    ASSERT_TRUE(tk::AddList(49, tk::Place{kWin, 0, 0, 200, 100}));
    // This entry is missing from the expected items, which shows that the list is emptied before
    // it is filled.
    tk::AddItem(49, U("old entry"));
    LoadSearchHistory();
    EXPECT_EQ(Items(49), (QStringList{U("second"), U("first"), U("again")}));

    QFile::remove(path);  // no file: the list is emptied
    LoadSearchHistory();
    EXPECT_EQ(tk::ItemCount(49), 0);
}

TEST_F(SearchHistory, WithoutItsListNothingIsMade) {
    WriteFile("[Searches]\ns0=x\n");
    LoadSearchHistory();
    EXPECT_FALSE(tk::ControlExists(49));
}

// This test has no fixture, so it opens and closes window 60 itself. The wizard's record is shared
// state and is filled before either call.
TEST(SetupWizard, SchoolPageFilledOnlyWhenItsWindowExists) {
    setupWizardSchool.name = U("Hillside");
    setupWizardSchool.address = U("1 Road\rTown");
    setupWizardSchool.telephone = U("01234");
    setupWizardSchool.website = U("hillside.example.org");
    setupWizardSchool.email = U("office@hillside.example.org");
    setupWizardSchool.sessions = 1;
    FillSetupWizardSchoolPage();  // no window 60 yet: nothing happens
    EXPECT_FALSE(tk::ControlExists(223));

    ASSERT_TRUE(tk::OpenWindow(60, 500, 400, U("Setup"), 0));
    // The fields start empty, so the texts read back below can come only from the fill. They stand
    // 30 apart, which puts field 227 at 4 + 4 * 30 = 124.
    for (int n = 223; n <= 227; ++n) tk::AddTextField(n, tk::Place{60, 4, 4 + (n - 223) * 30, 300, 25}, QString());
    tk::AddCheckBox(228, tk::Place{60, 4, 200, 300, 25}, U("Sessions"));
    FillSetupWizardSchoolPage();
    EXPECT_EQ(tk::GetText(223), U("Hillside"));
    EXPECT_EQ(tk::GetText(226), U("hillside.example.org"));
    EXPECT_EQ(tk::GetText(227), U("office@hillside.example.org"));
    EXPECT_EQ(tk::GetState(228), 1);
    tk::CloseWindow(60);
}

}  // namespace
}  // namespace qm
