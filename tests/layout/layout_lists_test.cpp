// The fillers on real list controls offscreen: a rebuild, a refresh in place
// that keeps the rows and selects by the mask, the Unhide toggles, the dark
// appearance, and lists whose control is missing.

#include "layout/layout_lists.h"

#include <gtest/gtest.h>

#include "layout/layout_state.h"
#include "model/records_state.h"
#include "model/school_records.h"
#include "model/settings_state.h"
#include "model/statement_banks_state.h"
#include "model/vocabulary_tables.h"
#include "toolkit/controls.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"

#include <QTreeWidget>

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Runs the list fillers against live toolkit controls in an offscreen window and checks rows,
// text, ticks, selection and colours. The fixture opens the window and loads three subjects before
// each test; a test then adds the controls it needs, sets the shared globals such as layoutEdit
// and schoolRecords, and calls a filler. The fillers take their input from those globals, so the
// assignments must come before the call. Mask and Ticks turn a list's row states into
// one-character-per-row strings that can be compared in a single expectation.
constexpr int kWindow = 29;

SubjectRecord Subject(qint32 id, const QString& name) {
    SubjectRecord s;
    s.id = id;
    s.name = name;
    return s;
}

struct LayoutLists : ::testing::Test {
    void SetUp() override {
        FillVocabularyTables();
        // A leading '!' in a name marks the record as hidden, so subject 14 stays out of the lists
        // until its Unhide toggle is on.
        schoolRecords.subjectList = {Subject(-17, u"English"_s), Subject(12, u"Forest School"_s),
                                     Subject(14, u"!Old Latin"_s)};
        ASSERT_TRUE(tk::OpenWindow(kWindow, 900, 600, u"Quillmark"_s, tk::kWindowCloseBox));
    }
    void TearDown() override { tk::CloseWindow(kWindow); }

    // A failed ASSERT here returns from this helper only, not from the calling test. The callers
    // that go on to read cells by index assert the row count first.
    static void AddList(int list, int columns) {
        QStringList titles;
        QList<int> widths;
        for (int c = 0; c < columns; ++c) titles << QString::number(c), widths << 80;
        ASSERT_TRUE(tk::AddMultiList(list, {kWindow, 0, 0, 600, 400}, titles, widths,
                                     tk::kMultiSelect | tk::kTickBoxes));
    }
    // Produces the same format the fillers accept as their mask: '.' for a selected row, a space
    // for an unselected one.
    static QString Mask(int list) {
        QString mask;
        for (int row = 0; row < tk::ItemCount(list); ++row)
            mask += (tk::ItemState(list, row) & tk::kRowSelected) ? u'.' : u' ';
        return mask;
    }
    // The row's text colour as 0xBBGGRR.
    static quint32 RowColour(int list, int row, int column = 0) {
        auto* tree = qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(list));
        const QColor c = tree->topLevelItem(row)->foreground(column).color();
        return quint32(c.red()) | quint32(c.green()) << 8 | quint32(c.blue()) << 16;
    }
    static QString Ticks(int list) {
        QString ticks;
        for (int row = 0; row < tk::ItemCount(list); ++row)
            ticks += (tk::ItemState(list, row) & tk::kRowTicked) ? u'x' : u'-';
        return ticks;
    }
};

TEST_F(LayoutLists, TheSummaryIsRebuiltOrRefreshedInPlace) {
    AddList(kSectionSummaryList, 3);
    ASSERT_TRUE(tk::AddTree(kAvailableSubjectsList, {kWindow, 610, 0, 200, 400}));
    // Colons separate records and commas separate fields, giving three rows: "F,,2500,1", "*S,12"
    // and "B". The '*' leaves its row unticked, hence "x-x" below.
    layoutEdit.editedSectionList = u"F,,2500,1:*S,12:B"_s;
    SummariseLayout(QString());
    ASSERT_EQ(tk::ItemCount(kSectionSummaryList), 3);
    EXPECT_EQ(tk::ItemText(kSectionSummaryList, 1), u"Forest School\t- - -\t- - -"_s);
    EXPECT_EQ(tk::ItemData(kSectionSummaryList, 0), 11);
    EXPECT_EQ(RowColour(kSectionSummaryList, 0), 0x00468Cu);
    EXPECT_EQ(RowColour(kSectionSummaryList, 1, 0), 0x307020u);  // a school subject's name
    EXPECT_EQ(RowColour(kSectionSummaryList, 1, 1), 0xBD5818u);
    EXPECT_EQ(Ticks(kSectionSummaryList), u"x-x"_s);
    EXPECT_EQ(Mask(kSectionSummaryList), u"   "_s);
    ASSERT_EQ(tk::ItemCount(kAvailableSubjectsList), 1);  // 12 is used, 14 hidden
    EXPECT_EQ(tk::ItemData(kAvailableSubjectsList, 0), -17);

    // A row the handler added first is filled by the refresh; the mask selects.
    layoutEdit.editedSectionList = u"F,,2500,1:*S,12:S,-17:B"_s;
    // The new record is third in the string, so its blank row must go in at index 2 to keep rows
    // and records aligned before the refresh.
    tk::InsertItem(kSectionSummaryList, 2, QString());
    SummariseLayout(u"  . "_s);
    EXPECT_EQ(tk::ItemText(kSectionSummaryList, 2), u"English\t- - -\t- - -"_s);
    EXPECT_EQ(tk::ItemData(kSectionSummaryList, 2), 0);
    EXPECT_EQ(Mask(kSectionSummaryList), u"  . "_s);
    EXPECT_EQ(Ticks(kSectionSummaryList), u"x-xx"_s);
    EXPECT_EQ(tk::ItemCount(kAvailableSubjectsList), 0);

    // A refresh never adds rows: a record without its row is not shown.
    layoutEdit.editedSectionList += u":B"_s;
    // The mask is a single space rather than an empty string, which would ask for a rebuild. There
    // are now five records but still four rows.
    SummariseLayout(u" "_s);
    EXPECT_EQ(tk::ItemCount(kSectionSummaryList), 4);
}

TEST_F(LayoutLists, TheAdvancedListSkipsTypesOutsideTheTable) {
    AddList(kAdvancedSectionList, 5);
    // Six records give five rows, because type 13 is skipped. The rows are then 1, 3, 0, *7 and 2,
    // which puts "0,1,12" at row 2 and the unticked '*' record at row 3. The mask counts these
    // displayed rows, not the records in the string.
    layoutEdit.editedSectionList = u"1:13,1:3,1:0,1,12:*7,1:2"_s;
    FillAdvancedSectionList(QString());
    ASSERT_EQ(tk::ItemCount(kAdvancedSectionList), 5);
    EXPECT_EQ(tk::ItemText(kAdvancedSectionList, 2), u"Title\tForest School\tSquare\t\t"_s);
    EXPECT_EQ(Ticks(kAdvancedSectionList), u"xxx-x"_s);
    FillAdvancedSectionList(u".   ."_s);
    EXPECT_EQ(Mask(kAdvancedSectionList), u".   ."_s);
}

// No list is added here, so each filler must cope with an absent control; the two that return a
// value give 0, even when passed a mask.
TEST_F(LayoutLists, MissingControlsAreLeftAlone) {
    layoutEdit.editedSectionList = u"S,12"_s;
    EXPECT_EQ(SummariseLayout(QString()), 0);
    EXPECT_EQ(FillAdvancedSectionList(u"."_s), 0);
    FillLayoutsList();
    FillSubjectsList();
    bankLists.subjectBankLinks.clear();
    FillStatementBankLists();  // the links are still rebuilt
    EXPECT_FALSE(tk::ControlExists(kIncludedBanksList));
}

TEST_F(LayoutLists, UnhideListsHiddenRecordsInRedAndDarkColoursFollowTheAppearance) {
    AddList(kLayoutsList, 6);
    ASSERT_TRUE(tk::AddButton(kLayoutsUnhideToggle, {kWindow, 0, 500, 80, 25}, u"Unhide"_s, tk::kButtonToggle));
    ProfileRecord shown, hidden;
    shown.id = 20, shown.name = u"KS2"_s, shown.sectionlist = u"1S,-17"_s, shown.advanced = 0;
    hidden.id = 21, hidden.name = u"!Old"_s, hidden.sectionlist = u"1:2"_s, hidden.advanced = 1;
    schoolRecords.profileList = {shown, hidden};
    FillLayoutsList();
    ASSERT_EQ(tk::ItemCount(kLayoutsList), 1);
    EXPECT_EQ(tk::ItemData(kLayoutsList, 0), 20);
    // Changing the toggle or the appearance is followed by another fill, which is where the new
    // values are picked up. The hidden record then appears without its '!'.
    tk::SetState(kLayoutsUnhideToggle, 1);
    firstValues.darkMode = 1;
    FillLayoutsList();
    ASSERT_EQ(tk::ItemCount(kLayoutsList), 2);
    EXPECT_EQ(tk::CellText(kLayoutsList, 1, 0), u"Old"_s);
    EXPECT_EQ(tk::ItemData(kLayoutsList, 1), 21);
    EXPECT_EQ(RowColour(kLayoutsList, 0), 0xFF8040u);
    EXPECT_EQ(RowColour(kLayoutsList, 1), 0x3030FFu);

    AddList(kSubjectsList, 4);
    ASSERT_TRUE(tk::AddButton(kSubjectsUnhideToggle, {kWindow, 100, 500, 80, 25}, u"Unhide"_s, tk::kButtonToggle));
    // The layouts toggle is still on at this point, yet only two subjects are expected: each list
    // follows its own toggle.
    FillSubjectsList();
    EXPECT_EQ(tk::ItemCount(kSubjectsList), 2);
    tk::SetState(kSubjectsUnhideToggle, 1);
    FillSubjectsList();
    EXPECT_EQ(tk::ItemCount(kSubjectsList), 3);
}

}  // namespace
}  // namespace qm
