// The pupil list: who is listed for a report set and a form, the values each
// row derives, what becomes of the open pupil, and the report set made
// current when none is.

#include <gtest/gtest.h>

#include <QScrollBar>

#include "editor/pupil_list.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/user_settings.h"
#include "grid_windows.h"
#include "pupil_list_fixture.h"
#include "support/recording_sinks.h"
#include "support/test_names.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "ui/combo_fillers.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"

namespace qm::test {
namespace {

// The refresh hands both on to the openStudentDocument hook, and the lines in `opened` show that
// they arrive there.
const QString kLogin = QStringLiteral("jpatel");
const QString kPupilPassword = QStringLiteral("Bluebell2024");

// Asks the Qt widget itself for its range. The cast is unchecked, so the window with the scroll
// bar has to be open.
int ScrollMaximum() { return static_cast<QScrollBar*>(tk::detail::ControlWidget(kPupilGridScroll))->maximum(); }

struct ListCase {
    const char* name;
    qint32 reportSet;
    qint32 form;  // 0 "All [forms]", -1 the no-form entry, -2 nothing chosen
    QList<qint32> listed;
};

// Takes its records and window from the fixture and one ListCase per run.
class WhoIsListed : public PupilListFixture, public ::testing::WithParamInterface<ListCase> {};

// In the school's set the pupil's own form decides, with or without a document. In a past set a
// document is required and its form decides, with the pupil's own form used when the document
// names none: pupil 7 is found under 3P that way. The no-form entry always goes by the pupil's own
// form, so pupil 4 appears there and under 4M in the past set.
TEST_P(WhoIsListed, ListsThePupilsOfTheSetAndFormInListOrder) {
    const ListCase& c = GetParam();
    ShowReportSet(c.reportSet);
    // Turns the table's codes into chooser entries: -1 becomes the last entry, while -2 becomes
    // entry -1, which leaves nothing chosen.
    ChooseForm(c.form == 0 ? 0 : c.form == -1 ? NoFormEntry() : c.form == -2 ? -1 : EntryOf(c.form));
    RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
    EXPECT_EQ(ListedIds(), c.listed);
    // The bar runs over row indexes, so five pupils give 4. An empty list gives 0 and not -1.
    EXPECT_EQ(ScrollMaximum(), std::max<int>(int(c.listed.size()) - 1, 0));
}

// Pupil 3 is deleted, 4 has no form of his own (a past document files him
// under 4M), 5 is in a form the teacher may not see, 6 has no documents,
// 7's past document names no form, 8 moved from 3P to 4M since the past set.
INSTANTIATE_TEST_SUITE_P(
    PupilList, WhoIsListed,
    ::testing::Values(ListCase{"school set, all forms: with or without a document", kSchoolSet, 0, {1, 2, 6, 7, 8}},
                      ListCase{"school set, one form", kSchoolSet, kForm3P, {1, 2, 7}},
                      ListCase{"school set, the other form", kSchoolSet, kForm4M, {6, 8}},
                      ListCase{"school set, a form the teacher may not see", kSchoolSet, kFormUnseen, {}},
                      ListCase{"school set, no form", kSchoolSet, -1, {4}},
                      ListCase{"school set, nothing chosen", kSchoolSet, -2, {}},
                      ListCase{"past set, all forms: only pupils with a document there", kPastSet, 0, {1, 4, 7, 8}},
                      ListCase{"past set, a form takes the document's form", kPastSet, kForm3P, {1, 7, 8}},
                      ListCase{"past set, the document's form over an empty own form", kPastSet, kForm4M, {4}},
                      ListCase{"past set, no form goes by the pupil's own form", kPastSet, -1, {4}},
                      ListCase{"past set, nothing chosen", kPastSet, -2, {}}),
    [](const ::testing::TestParamInfo<ListCase>& info) { return CaseName(info.param.name); });

using PupilRows = PupilListFixture;

TEST_F(PupilRows, SchoolSetRowsFollowThePupilAndBringTheDocumentInLine) {
    // Pupil 6 has no document in any set, so nothing could overwrite this figure; the refresh has
    // to clear it.
    ListRecord(6).attended = 77;  // left from another report set
    RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});

    const StudentRecord& ann = Row(1);
    // The document's state_id is 2 and the row shows 3. Fay's row below shows 0, the value for a
    // pupil without a document.
    EXPECT_EQ(ann.documentState, 3);
    EXPECT_EQ(ann.effectiveFormId, kForm3P) << "the school's set files a pupil under his own form";
    EXPECT_EQ(ann.effectiveProfileId, 100) << "no profile of her own: the form's Summer layout";
    EXPECT_EQ(ann.formName, QStringLiteral("3P"));
    EXPECT_EQ(ann.profileName, QStringLiteral("Layout 100"));
    // The figures come from the document, as the pupil's own record was created without them.
    EXPECT_EQ((QList<qint32>{ann.attended, ann.late, ann.unauthorised, ann.total}), (QList<qint32>{150, 3, 1, 160}));
    EXPECT_EQ(ann.app1, QStringLiteral("Good"));
    EXPECT_EQ(ann.selected, 0);
    // The refresh writes to the source record as well as to the row.
    EXPECT_EQ(ListRecord(1).attended, 150) << "the page reads attendance from the pupil's record";
    const DocumentRecord& document = reportContent.documentMap[DocumentKey(kSchoolSet, 1)];
    // The document began with profile 999 and form 99. The refresh replaces them with the pupil's
    // own values, so the profile becomes 0 and not the 100 that the row works out from the form.
    EXPECT_EQ((QList<qint32>{document.profile_id, document.year, document.form_id}), (QList<qint32>{0, 7, kForm3P}));

    // His form 3P would give 100 in summer.
    EXPECT_EQ(Row(2).effectiveProfileId, 200) << "a pupil's own layout wins";

    const StudentRecord& fay = Row(6);
    EXPECT_EQ(fay.documentState, 0);
    // The summer layout of her form, 4M, found without any document.
    EXPECT_EQ(fay.effectiveProfileId, 110);
    EXPECT_EQ(fay.attended, 0);
    EXPECT_EQ(ListRecord(6).attended, 0);
    EXPECT_TRUE(fay.app1.isEmpty());
}

// Here the document leads: its own layout first, then the layout its form has for the season,
// whatever form the pupil is in now.
TEST_F(PupilRows, PastSetRowsFollowTheDocument) {
    ShowReportSet(kPastSet);  // a Spring set
    RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
    EXPECT_EQ(Row(1).effectiveProfileId, 105) << "the document's own layout";
    EXPECT_EQ(Row(8).effectiveFormId, kForm3P);
    EXPECT_EQ(Row(8).formName, QStringLiteral("3P"));
    // Her present form 4M would give 111; the document's form 3P gives 101.
    EXPECT_EQ(Row(8).effectiveProfileId, 101) << "the document's form in Spring";
    // He has no form of his own, so 111 can only come from 4M, the form in his document.
    EXPECT_EQ(Row(4).effectiveProfileId, 111);
    EXPECT_EQ(reportContent.documentMap[DocumentKey(kPastSet, 8)].form_id, kForm3P) << "a past document is left alone";
}

// Only the season number changes while the school's set stays current, so any difference in the
// layout comes from the season alone.
TEST_F(PupilRows, APupilWithoutALayoutTakesHisFormsLayoutOfTheSeason) {
    const struct {
        qint32 season;
        qint32 profile;
    } cases[] = {{0, 100}, {1, 101}, {2, 102}};
    for (const auto& c : cases) {
        schoolRecords.currentSeason = c.season;
        RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
        EXPECT_EQ(Row(1).effectiveProfileId, c.profile) << "season " << c.season;
    }
}

// Sort values 1 and 3 put the surname first with a comma, and 0 puts the known-as name first. A
// surname of spaces counts as missing, so no comma is left behind.
TEST_F(PupilRows, NamesAreShownInTheChosenOrder) {
    const struct {
        qint64 sortStudents;
        const char* surname;
        const char* shown;
    } cases[] = {{1, "Smith", "Smith, Ann"}, {3, "Smith", "Smith, Ann"}, {0, "Smith", "Ann Smith"},
                 {1, "  ", "Ann"}};
    for (const auto& c : cases) {
        userSettings.SortStudents = c.sortStudents;
        // Changed in the source record, because the refresh derives the row's display name anew
        // from there.
        ListRecord(1).surname = QString::fromUtf8(c.surname);
        RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
        EXPECT_EQ(Row(1).displayName, QString::fromUtf8(c.shown)) << c.sortStudents << " " << c.surname;
    }
}

// A kept pupil is not opened again, but the grids are still rebuilt to mark his row. When the list
// is empty the hook is called with pupil 0 and no grid is built. Pupil 8 is in 4M, so choosing 3P
// drops him and opens pupil 1, the first in the list.
TEST_F(PupilRows, TheOpenPupilStaysWhileListedElseTheFirstListedOpens) {
    const struct {
        const char* name;
        qint32 open;
        qint32 form;  // -2 nothing chosen
        qint32 openAfter;
        QStringList opened;
        QStringList grids;
    } cases[] = {
        {"kept", 7, kForm3P, 7, {}, {QStringLiteral("status 7"), QStringLiteral("assessment 7")}},
        {"not listed: the first opens",
         8,
         kForm3P,
         1,
         {QStringLiteral("1 jpatel Bluebell2024 0")},
         {QStringLiteral("status 1"), QStringLiteral("assessment 1")}},
        {"none open: the first opens",
         0,
         kForm4M,
         6,
         {QStringLiteral("6 jpatel Bluebell2024 0")},
         {QStringLiteral("status 6"), QStringLiteral("assessment 6")}},
        {"empty list: no pupil, no grids", 7, -2, 0, {QStringLiteral("0 jpatel Bluebell2024 0")}, {}},
    };
    // The grids show the open pupil's row marked.
    OpenGridWindows();
    for (const auto& c : cases) {
        // Both logs are emptied for each case, so that the lines compared belong to this refresh
        // alone.
        opened.clear();
        ForgetGridBuilds();
        // Set before the refresh, which compares this pupil with the new list and may replace him.
        reportPage.currentStudentId = c.open;
        ChooseForm(c.form == -2 ? -1 : EntryOf(c.form));
        RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
        EXPECT_EQ(reportPage.currentStudentId, c.openAfter) << c.name;
        EXPECT_EQ(opened, c.opened) << c.name;
        EXPECT_EQ(GridBuilds(), c.grids) << c.name;
    }
    CloseGridWindows();
}

TEST_F(PupilRows, ARebuildClearsTheSelection) {
    RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
    // Set on the derived row, not on the pupil's record, so rebuilding the rows loses it.
    schoolRecords.studentRows[0].selected = 1;
    RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
    EXPECT_EQ(schoolRecords.studentRows[0].selected, 0);
}

// A "!" at the start of a name hides a report set. The current set keeps its id, yet no pupil is
// listed and the open one is let go.
TEST_F(PupilRows, NoVisibleReportSetListsNobody) {
    for (ReportRecord& report : schoolRecords.reportList) report.name.prepend(u'!');
    reportPage.currentStudentId = 2;
    RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
    EXPECT_TRUE(ListedIds().isEmpty());
    EXPECT_EQ(reportPage.currentStudentId, 0);
    EXPECT_EQ(ScrollMaximum(), 0);
}

// The rows stop at 3000 while the school has 3002 pupils. The list is refreshed twice, yet only
// one message may be recorded.
TEST_F(PupilRows, OverThreeThousandPupilsTheFirstAreListedAndTheTeacherToldOnce) {
    schoolRecords.studentList.clear();
    for (qint32 id = 1; id <= 3002; ++id) schoolRecords.studentList.append(Pupil(id, "Kit", "Moor", kForm3P));
    // Has to exist before the first refresh in order to catch the notice.
    RecordingSinks recorded;
    RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
    RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
    ASSERT_EQ(schoolRecords.studentRowCount, 3000);
    // The last row holds pupil 3000, so the pupils beyond the limit are dropped from the end and
    // the order is kept.
    EXPECT_EQ(schoolRecords.studentRows[2999].id, 3000);
    EXPECT_EQ(ScrollMaximum(), 2999);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages[0].notice.text.contains(QStringLiteral("Only the first 3000")));
}

// The limit itself: with exactly 3000 pupils nobody is dropped, so a notice would be wrong.
TEST_F(PupilRows, ExactlyThreeThousandPupilsAreAllListedWithoutANotice) {
    schoolRecords.studentList.clear();
    for (qint32 id = 1; id <= 3000; ++id) schoolRecords.studentList.append(Pupil(id, "Kit", "Moor", kForm3P));
    RecordingSinks recorded;
    RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
    EXPECT_EQ(schoolRecords.studentRowCount, 3000);
    EXPECT_TRUE(recorded.messages.isEmpty());
}

// The id is that of the pupil's document in the current set, or 0 if he has none there. The cases
// run on the same records, so the last one also shows that ids from the set before are cleared:
// pupil 4 goes from 0 to 2004 and back to 0.
TEST_F(PupilRows, DocumentIdsFollowTheReportSetShown) {
    const struct {
        qint32 reportSet;
        QList<qint32> ids;  // pupils 1, 4 and 6
    } cases[] = {{kSchoolSet, {1001, 0, 0}}, {kPastSet, {2001, 2004, 0}}, {0, {0, 0, 0}}};
    for (const auto& c : cases) {
        schoolRecords.currentReportId = c.reportSet;
        UpdateStudentDocumentIds();
        EXPECT_EQ((QList<qint32>{ListRecord(1).documentId, ListRecord(4).documentId, ListRecord(6).documentId}), c.ids)
            << "report set " << c.reportSet;
    }
    // The last case left every id at 0, so the ids are worked out again for the past set before
    // the refresh copies them into the rows.
    schoolRecords.currentReportId = kPastSet;
    UpdateStudentDocumentIds();
    ShowReportSet(kPastSet);
    RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
    EXPECT_EQ(Row(4).documentId, 2004) << "rows carry the id from the pupil's record";
}

// FillReportCombos makes a report set current when none is.
TEST_F(PupilRows, AReportSetBecomesCurrentWhenNoneIs) {
    // The fixture's window has no report set chooser, so this test adds one.
    ASSERT_TRUE(tk::AddDropDown(kReportSetCombo, tk::Place{kMainWindow, 4, 60, 160, 26}));
    const struct {
        const char* name;
        QStringList names;  // ids 1, 2, 3; layouts 0, 1, 2
        qint32 current;     // before
        qint32 school;      // before
        qint32 currentAfter;
        qint32 seasonAfter;
        qint32 schoolAfter;
    } cases[] = {
        {"the first visible", {"!A", "B", "C"}, 0, 0, 2, 1, 2},
        {"every set hidden: the last", {"!A", "!B", "!C"}, 0, 0, 3, 2, 3},
        {"the school's set is kept", {"A", "B", "C"}, 0, 2, 1, 0, 2},
        {"a current set is kept", {"A", "B", "C"}, 3, 1, 3, -1, 1},
    };
    // Choosing a current set and choosing the school's set are separate steps. In the third case
    // the current set becomes 1, the first visible, while the school keeps 2.
    for (const auto& c : cases) {
        for (int i = 0; i < 3; ++i) schoolRecords.reportList[i].name = c.names[i];
        schoolRecords.currentReportId = c.current;
        // No set has this season, so -1 afterwards proves that the season was not touched when a
        // current set was kept.
        schoolRecords.currentSeason = -1;
        schoolDetails.report = c.school;
        FillReportCombos(-1, -1);
        EXPECT_EQ(schoolRecords.currentReportId, c.currentAfter) << c.name;
        EXPECT_EQ(schoolRecords.currentSeason, c.seasonAfter) << c.name;
        EXPECT_EQ(schoolDetails.report, c.schoolAfter) << c.name;
    }
    // With no sets at all there is not even a last one to fall back on, so the current id must
    // stay 0.
    schoolRecords.reportList.clear();
    schoolRecords.currentReportId = 0;
    FillReportCombos(-1, -1);
    EXPECT_EQ(schoolRecords.currentReportId, 0) << "no report set to choose";
}

// Joins two rules: with every set hidden the last one becomes current, here 3, but being hidden it
// still lists nobody and closes the open pupil.
TEST_F(PupilRows, EverySetHiddenLeavesTheListEmpty) {
    for (ReportRecord& report : schoolRecords.reportList) report.name.prepend(u'!');
    schoolRecords.currentReportId = 0;
    schoolDetails.report = 0;
    FillReportCombos(-1, -1);
    // An assertion, because the rest is only meaningful once a hidden set is current.
    ASSERT_EQ(schoolRecords.currentReportId, 3);
    reportPage.currentStudentId = 1;
    RefreshStudentList(qm::Credentials{kLogin, kPupilPassword});
    EXPECT_TRUE(ListedIds().isEmpty());
    EXPECT_EQ(reportPage.currentStudentId, 0);
}

// Help and Find are the two labels expected to stay usable. They are last in their lists, so the
// expected texts are the added labels without the final one.
TEST_F(PupilRows, BatchscribeDisablesItsToolbarButtonsAndNoOthers) {
    constexpr int kIcon = 900;
    ASSERT_EQ(tk::CreateImage(kIcon, 16, 16, 32), kIcon);
    for (const char* label : {"Manager", "Assessment", "Save", "Print", "Backups", "Admin", "Help"})
        AddMainToolbarItem(kIcon, QString::fromLatin1(label), 0, QString());
    for (const char* label : {"Previous", "Next", "Add", "Edit", "Sort", "Find"})
        AddStudentToolbarItem(kIcon, QString::fromLatin1(label), 0, QString());
    // Collects labels in toolbar order, so the comparison covers both which buttons are disabled
    // and their order.
    auto disabled = [](const QList<ToolbarItem>& items) {
        QStringList labels;
        for (const ToolbarItem& item : items)
            if (item.disabled != 0) labels << item.label;
        return labels;
    };
    DisableToolbarButtons(1);
    EXPECT_EQ(disabled(toolbarItems.mainToolbarItems),
              (QStringList{"Manager", "Assessment", "Save", "Print", "Backups", "Admin"}));
    EXPECT_EQ(disabled(toolbarItems.studentToolbarItems), (QStringList{"Previous", "Next", "Add", "Edit", "Sort"}));
    // Disabling changes the flag only; the item keeps its image number.
    for (const ToolbarItem& item : toolbarItems.mainToolbarItems) EXPECT_EQ(item.image, kIcon);
    // Passing 0 enables everything again, on both toolbars.
    DisableToolbarButtons(0);
    EXPECT_TRUE(disabled(toolbarItems.mainToolbarItems).isEmpty());
    EXPECT_TRUE(disabled(toolbarItems.studentToolbarItems).isEmpty());
    // The items still hold this number, but no check uses it any more and TearDown clears both
    // lists.
    tk::FreeImage(kIcon);
}

}  // namespace
}  // namespace qm::test
