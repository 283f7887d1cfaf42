// Window 7 as the post-login start-up builds it: its control tree in the
// order of creation, the calls made between the steps, the two editions, the
// group captions, the splitters, the scroll callbacks, and grabs of the
// window as shown.

#include "app/main_window_test_support.h"
#include "model/signed_in.h"

#include "app/main_loop.h"
#include "app/main_window_start.h"
#include "editor/editor_state.h"
#include "model/school_records.h"
#include "support/upward_stand_ins.h"
#include "support/widget_clicks.h"
#include "toolkit/control_tree.h"
#include "toolkit/status_bar.h"
#include "ui/main_window_layout.h"
#include "ui/main_window_place.h"
#include "ui/message_requester.h"
#include "model/report_page_state.h"
#include "ui/toolbar_state.h"
#include "model/school_details.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QScrollBar>
#include <QSplitter>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using namespace qm;
using main_window_test::MainWindowTest;

// Only x is compared with this value, yet a row carrying it has all four geometry numbers skipped,
// so its y, w and h are mere fillers. It has to stay clear of positions that are really expected,
// and those do go below zero here, such as -94 for the Search button.
constexpr int kBySplitter = -99999;  // geometry a splitter gives its pane
// The tree test looks this caption up by number like any other control, so the value must equal
// the number the build gives the label.
constexpr int kNoNumber = 300000;    // the "Report" caption

// One expected control. The place of a row in the table is itself an expectation, because the
// numbers are collected row by row and compared with the order in which the controls were created.
// Moving a row therefore changes what the test demands.
struct ControlRow {
    int number;
    int kind;
    int holder;  // -1: the window
    int x, y, w, h;
    // A null skips the comparison, while "" demands an empty caption; the unused group buttons and
    // the radios rely on that difference.
    const char* text;     // nullptr: none compared
    // Unlike the text, a null here still checks something: the control must then have an empty
    // tool tip.
    const char* tooltip;  // nullptr: none
};

// The window's controls in the order of creation, with the school's words
// "Pupil" and "Class". Geometry is as built, then laid out by the calls
// between the steps: the pupil side (step 3) and the bank and statement
// areas (step 9) are arranged while their containers still have no size.
const ControlRow kControls[] = {
    {7, tk::kContainer, 6, kBySplitter, 0, 0, 0, nullptr, nullptr},
    {8, tk::kCanvas, 7, 0, 0, 0, 33, nullptr, nullptr},
    {9, tk::kContainer, 7, 0, 33, 0, 0, nullptr, nullptr},
    {kNoNumber, tk::kLabel, 9, 4, 8, 65, 25, "Report", nullptr},
    {10, tk::kDropDown, 9, 73, 4, 209, 25, nullptr, "Change the current reporting period / view a past report."},
    {11, tk::kLabel, 9, 4, 37, 65, 25, "Class", nullptr},
    {12, tk::kDropDown, 9, 73, 33, 209, 25, nullptr, "Change the current class."},
    {13, tk::kImageButton, 9, 73, 62, 184, 25, "Edit Attendance", nullptr},
    {14, tk::kContainer, 9, 0, 91, 0, 0, nullptr, nullptr},
    {15, tk::kCanvas, 14, 0, 0, 0, 0, nullptr, nullptr},
    {16, tk::kTextField, 15, 100, 100, 60, 27, "Test", nullptr},
    {17, tk::kScrollBar, 14, -25, 0, 25, 0, nullptr, nullptr},
    // The sideways bar is placed as the list's width asks, once it has one.
    {40, tk::kScrollBar, 14, kBySplitter, 0, 0, 0, nullptr, nullptr},
    {18, tk::kContainer, 6, kBySplitter, 0, 0, 0, nullptr, nullptr},
    {19, tk::kCanvas, 18, 0, 0, 0, 33, nullptr, nullptr},
    {20, tk::kContainer, 18, 0, 0, 0, 33, nullptr, nullptr},
    {33, tk::kImageButton, 20, 4, 4, 90, 25, "Add", nullptr},
    {32, tk::kImageButton, 20, 98, 4, 90, 25, "Delete", nullptr},
    {31, tk::kImageButton, 20, 192, 4, 90, 25, "Select All", nullptr},
    {21, tk::kButton, 20, 286, 4, 90, 25, "Reading", nullptr},
    {22, tk::kButton, 20, 380, 4, 90, 25, "Maths group", nullptr},
    {23, tk::kButton, 20, 474, 4, 90, 25, "", nullptr},
    {24, tk::kButton, 20, 568, 4, 90, 25, "", nullptr},
    {25, tk::kButton, 20, 662, 4, 90, 25, "", nullptr},
    {26, tk::kButton, 20, 756, 4, 90, 25, "", nullptr},
    {27, tk::kButton, 20, 850, 4, 90, 25, "", nullptr},
    {28, tk::kButton, 20, 944, 4, 90, 25, "", nullptr},
    {29, tk::kButton, 20, 1038, 4, 90, 25, "", nullptr},
    {30, tk::kButton, 20, 1132, 4, 90, 25, "", nullptr},
    {34, tk::kScrollArea, 18, 0, 0, 0, 0, nullptr, nullptr},
    {35, tk::kContainer, 18, 0, 0, 0, 33, nullptr, nullptr},
    {37, tk::kImageButton, 35, 4, 4, 90, 25, "Help", nullptr},
    {38, tk::kImageButton, 35, 4, 4, 184, 25, "Add using AI", nullptr},
    {39, tk::kImageButton, 35, 192, 4, 90, 25, "Add", nullptr},
    {36, tk::kImageButton, 35, 286, 4, 184, 25, "Exit Batchscribe", nullptr},
    {6, tk::kSplitter, 5, kBySplitter, 0, 0, 0, nullptr, nullptr},
    {42, tk::kContainer, 41, kBySplitter, 0, 0, 0, nullptr, nullptr},
    // (0 - 16) / 3 = -5 for the thirds of an area 0 wide.
    {43, tk::kDropDown, 42, 4, 4, 0, 25, nullptr, "Change the current statement bank."},
    {44, tk::kImageButton, 42, 4, 33, 14, 25, "Favourites", nullptr},
    {45, tk::kImageButton, 42, 22, 33, 0, 25, "Curriculum", nullptr},
    {46, tk::kImageButton, 42, 21, 33, 0, 25, "General", nullptr},
    {47, tk::kTextField, 42, 4, 62, 0, 25, "", "Enter a word you want to search all statements for."},
    {48, tk::kImageButton, 42, -94, 62, 90, 25, "Search", "Click to start the search."},
    {49, tk::kList, 42, 4, 91, 0, 0, nullptr, "Easy access to past searches."},
    {50, tk::kContainer, 41, kBySplitter, 0, 0, 0, nullptr, nullptr},
    {51, tk::kTabStrip, 50, 0, 0, 0, 0, nullptr, nullptr},
    {52, tk::kContainer, 50, 0, 0, 0, 0, nullptr, nullptr},
    {53, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr}, {54, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr},
    {55, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr}, {56, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr},
    {57, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr}, {58, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr},
    {59, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr}, {60, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr},
    {61, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr}, {62, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr},
    {63, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr}, {64, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr},
    {65, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr}, {66, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr},
    {67, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr}, {68, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr},
    {69, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr}, {70, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr},
    {71, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr}, {72, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr},
    {73, tk::kRadio, 52, 0, 0, 0, 0, "", nullptr},
    {74, tk::kCanvas, 50, 0, 0, 0, 0, nullptr, nullptr},
    {75, tk::kScrollBar, 50, -20, 0, 18, 0, nullptr, nullptr},
    {41, tk::kSplitter, 5, kBySplitter, 0, 0, 0, nullptr, nullptr},
    {5, tk::kSplitter, 2, kBySplitter, 0, 0, 0, nullptr, nullptr},
    {3, tk::kContainer, 2, kBySplitter, 0, 0, 0, nullptr, nullptr},
    {4, tk::kCanvas, 3, 0, 0, 0, 0, nullptr, nullptr},
    {2, tk::kSplitter, -1, 0, 0, 0, 0, nullptr, nullptr},
};

// Goes from a control number to its Qt widget, for what these tests read straight from Qt: tool
// tips, focus policy, scroll ranges and grabs. Several callers use the result without a null
// check, so the control must have been built first.
QWidget* MainWidget(int control) { return tk::detail::ControlWidget(control); }

// Tests of the window as BuildMainWindow makes it. The build takes captions, list rows and edition
// from global state, so each test first puts that state in place and then calls the build itself;
// a change made afterwards would come too late for it.
struct MainWindowBuild : MainWindowTest {
    void SetUp() override {
        // Has to come first: it resets schoolDetails and teacherGroups, and would wipe the values
        // given below.
        MainWindowTest::SetUp();
        // The base set-up does not reset these hooks, so any left by an earlier test are dropped
        // here.
        pupilListHooks.reset();
        schoolDetails.pupil = 1;
        schoolDetails.class_ = 1;
        // Entries are parted by "|" and a caption is the part before the first comma.
        // "Reading,12,40" gives "Reading" on button 21, and "Maths group", having no comma, goes
        // whole on button 22. The other eight buttons stay empty, as the table expects.
        teacherGroups.groupNames = QStringLiteral("Reading,12,40|Maths group|");
    }
    void TearDown() override {
        MainWindowTest::TearDown();
    }

    // Two report sets, the second the school's; forms 3 and 4; pupils 501,
    // 502 and 504 in form 4, 503 in form 3, with form 4 and the school's set
    // to be chosen. The administrator may see every form, and pupil 501 is
    // open already, so that listing opens no document.
    static void GiveSchool() {
        for (const auto& [id, name] : {std::pair{30, "Spring 2025"}, std::pair{31, "Summer 2025"}}) {
            ReportRecord set;
            set.id = id;
            set.name = QString::fromLatin1(name);
            schoolRecords.reportList.append(set);
        }
        // The chosen set is the second of the two, so a drop-down that merely selected its first
        // entry would show 30 and not the expected 31. The same holds for form 4 further down.
        schoolDetails.report = 31;
        schoolRecords.currentReportId = 31;
        for (const auto& [id, name] : {std::pair{3, "4B"}, std::pair{4, "4P"}}) {
            FormRecord form;
            form.id = id;
            form.name = QString::fromLatin1(name);
            schoolRecords.formList.append(form);
        }
        editorChoices.currentFormId = 4;
        // Pupil 503 is in the other form and stands between the rest, so a list for form 4 reads
        // 501, 502, 504. Those three rows have positions 0 to 2, which is where the list's scroll
        // maximum of 2 comes from.
        const std::pair<qint32, qint32> pupils[] = {{501, 4}, {502, 4}, {503, 3}, {504, 4}};
        for (const auto& [id, form] : pupils) {
            StudentRecord pupil;
            pupil.id = id;
            pupil.forename = QStringLiteral("Pupil%1").arg(id);
            pupil.form_id = form;
            schoolRecords.studentList.append(pupil);
        }
        signedIn.isAdministrator = 1;
        reportPage.currentStudentId = 501;
    }

    // Reduces the listed rows to their ids and keeps their order, so one comparison checks both
    // which pupils are listed and how they are sorted.
    static std::vector<qint32> ListedIds() {
        std::vector<qint32> ids;
        for (const StudentRecord& row : ListedStudentRows()) ids.push_back(row.id);
        return ids;
    }
};

TEST_F(MainWindowBuild, ControlTreeFollowsTheTableInCreationOrder) {
    BuildMainWindow();
    QList<int> expectedOrder;
    for (const ControlRow& row : kControls) expectedOrder.append(row.number);
    // Compared as one whole list, because the loop below looks up only numbers the table names. An
    // extra control in the window would show here and nowhere else in this test.
    EXPECT_EQ(tk::ControlsInCreationOrder(kMainWindow), expectedOrder);
    for (const ControlRow& row : kControls) {
        SCOPED_TRACE(row.number);
        EXPECT_EQ(tk::ControlKindOf(row.number), row.kind);
        EXPECT_EQ(tk::ControlHolder(row.number), row.holder);
        if (row.x != kBySplitter) {
            EXPECT_EQ(tk::ControlX(row.number), row.x);
            EXPECT_EQ(tk::ControlY(row.number), row.y);
            EXPECT_EQ(tk::ControlWidth(row.number), row.w);
            EXPECT_EQ(tk::ControlHeight(row.number), row.h);
        }
        if (row.text) {
            EXPECT_EQ(tk::GetText(row.number), QString::fromUtf8(row.text));
        }
        // Runs for every row, with or without a tip in the table, so giving a control a new tool
        // tip means adding it to its row as well.
        EXPECT_EQ(MainWidget(row.number)->toolTip(), row.tooltip ? QString::fromUtf8(row.tooltip) : QString());
    }
    EXPECT_FALSE(tk::WindowVisible(kMainWindow)) << "built hidden";
    // The first start's size for the test platform's screen.
    EXPECT_EQ(tk::InnerWidth(kMainWindow), FirstMainWindowArea(tk::ScreenArea()).width);
    EXPECT_EQ(tk::InnerHeight(kMainWindow), FirstMainWindowArea(tk::ScreenArea()).height);
    EXPECT_EQ(tk::WindowTitle(kMainWindow), windowDisableState.mainWindowTitle);
}

// The school must be given before the build, since the pupil list is filled while the window is
// being built and its scroll range follows from the rows.
TEST_F(MainWindowBuild, ControlsHaveTheirStatesRangesAndFocus) {
    GiveSchool();
    BuildMainWindow();
    // qobject_cast yields null for a widget that is not a QAbstractButton, and the answer is then
    // false instead of a crash. Whether each number has the right kind of control is left to the
    // tree test.
    const auto checkable = [](int control) {
        auto* button = qobject_cast<QAbstractButton*>(MainWidget(control));
        return button && button->isCheckable();
    };
    for (int toggle : {13, 21, 30, 44, 45, 46, 48}) EXPECT_TRUE(checkable(toggle)) << toggle;
    for (int button : {31, 32, 33, 36, 37, 39}) EXPECT_FALSE(checkable(button)) << button;
    // Only the lowest bit tells whether the button is pressed; the mask keeps other bits of the
    // state out of the comparison.
    EXPECT_EQ(tk::GetState(44) & 1, 1) << "Favourites pressed";
    EXPECT_EQ(tk::GetState(45) & 1, 0);
    struct Range {
        int bar, maximum, page;
    };
    // The pupil list's bar reaches its last listed row: three pupils of form 4.
    for (const Range r : {Range{17, 2, 1}, Range{75, 5, 1}}) {
        // The static_cast checks nothing at run time. It holds because 17 and 75 are created as
        // scroll bars, so a bar added to the list above must be one too.
        auto* bar = static_cast<QScrollBar*>(MainWidget(r.bar));
        EXPECT_EQ(bar->orientation(), Qt::Vertical);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), r.maximum);
        EXPECT_EQ(bar->pageStep(), r.page);
    }
    // The pupil list and the statement list take keys, reached by F6 or Tab and
    // not by a click; the toolbars are pointed at (F10 gives the main one keys).
    for (int canvas : {15, 74}) EXPECT_EQ(MainWidget(canvas)->focusPolicy(), Qt::TabFocus) << canvas;
    for (int canvas : {4, 8, 19}) EXPECT_EQ(MainWidget(canvas)->focusPolicy(), Qt::NoFocus) << canvas;
    EXPECT_EQ(tk::ItemCount(kHeadingTabs), 0);
    // The window is still hidden, so isVisible would be false for every control. isVisibleTo asks
    // instead whether the field would appear once its grid does, which is the point of interest.
    EXPECT_FALSE(MainWidget(kGridCellField)->isVisibleTo(MainWidget(kPupilGrid))) << "no grid cell is being edited";
}

// The base set-up chooses the main edition, so both flags are switched before the build reads
// them. What remains in the bar is the main edition's order 37, 38, 39, 36 without 38.
TEST_F(MainWindowBuild, SecondEditionHasNoAiButton) {
    programIdentity.mainEditionFlag = 0;
    programIdentity.secondEditionFlag = 1;
    BuildMainWindow();
    EXPECT_FALSE(tk::ControlExists(kAddUsingAiButton));
    // Filtering the creation order by holder keeps the sequence, so this also shows that the
    // remaining buttons are created in the same order as in the main edition.
    QList<int> bar;
    for (int control : tk::ControlsInCreationOrder(kMainWindow))
        if (tk::ControlHolder(control) == kBatchscribeBar) bar.append(control);
    EXPECT_EQ(bar, (QList<int>{37, 39, 36}));
}

// Every case builds the window anew from its own string and reads all ten captions, the empty ones
// included, so a name that slipped to a later button would be seen.
TEST_F(MainWindowBuild, GroupCaptionsComeFromTheGroupNames) {
    struct Case {
        const char* what;
        QString names;
        QStringList captions;  // buttons 21 to 30
    };
    QStringList twelve;
    // Joined with "|", these become "G1,x|G2,x|" and so on up to "G12,x". The part from the comma
    // is dropped, leaving G1 to G10 for buttons 21 to 30; G11 and G12 have no button to go to.
    for (int i = 1; i <= 12; ++i) twelve << QStringLiteral("G%1,x").arg(i);
    QStringList firstTen;
    for (int i = 1; i <= 10; ++i) firstTen << QStringLiteral("G%1").arg(i);
    const Case cases[] = {
        {"no groups", QString(), QStringList(10, QString())},
        {"ten empty slots", QStringLiteral("||||||||||"), QStringList(10, QString())},
        {"an entry without a comma", QStringLiteral("Year 3 readers|"),
         QStringList{QStringLiteral("Year 3 readers")} + QStringList(9, QString())},
        {"twelve entries: the first ten", twelve.join(QLatin1Char('|')), firstTen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        teacherGroups.groupNames = c.names;
        BuildMainWindow();
        QStringList captions;
        // Relies on the ten group buttons having consecutive numbers, 21 to 30.
        for (int i = 0; i < 10; ++i) captions << tk::GetText(kFirstGroupButton + i);
        EXPECT_EQ(captions, c.captions);
        // The captions are set when the window is built, so it is closed here for the next case to
        // start from a fresh build.
        tk::CloseWindow(kMainWindow);
    }
}

TEST_F(MainWindowBuild, PupilSideIsFilledBeforeTheEditorSideExists) {
    GiveSchool();
    QList<ToolbarItem>* const toolbars[] = {&toolbarItems.mainToolbarItems, &toolbarItems.editorToolbarItems,
                                            &toolbarItems.studentToolbarItems};
    // Emptied first, so that items found after the build must have been put there by it.
    for (QList<ToolbarItem>* items : toolbars) items->clear();
    // The filled list draws itself: what exists at its first drawing with
    // rows is what existed when it was filled.
    std::vector<int> existingAtFill;
    bool toolbarsAtFill = true;
    qm_test::StandInDrawing drawing;
    drawing.Install();
    drawing.pupilGrid = [&] {
        // An empty existingAtFill doubles as the mark for "not recorded yet". Drawings before the
        // list has rows are passed over, and so is every drawing after the first one recorded.
        if (!existingAtFill.empty() || ListedStudentRows().empty()) return;
        // This range covers the table's controls except the "Report" caption with its number
        // 300000. That label exists by then too, but is therefore absent from the expected list
        // below.
        for (int control = 2; control <= 75; ++control)
            if (tk::ControlExists(control)) existingAtFill.push_back(control);
        toolbarsAtFill = std::any_of(std::begin(toolbars), std::end(toolbars),
                                     [](const QList<ToolbarItem>* items) { return !items->isEmpty(); });
    };
    BuildMainWindow();
    // The state of a drop-down is the position of its chosen entry, and the item data is the
    // record id kept with that entry. Comparing ids makes the check independent of where the entry
    // stands.
    EXPECT_EQ(tk::ItemData(kReportSetCombo, tk::GetState(kReportSetCombo)), 31);
    EXPECT_EQ(tk::ItemData(kFormCombo, tk::GetState(kFormCombo)), 4);
    EXPECT_EQ(ListedIds(), (std::vector<qint32>{501, 502, 504})) << "listed by the form already chosen";
    EXPECT_FALSE(toolbarsAtFill) << "the toolbars come after the pupil side";
    for (const QList<ToolbarItem>* items : toolbars) EXPECT_FALSE(items->isEmpty());
    EXPECT_EQ(existingAtFill, (std::vector<int>{7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 40}))
        << "the report page and the statement areas do not exist yet";
}

// Checks each splitter three times over: its position after start-up, which pane keeps its length
// when the window grows, and how far a pane can be squeezed. The positions hold only at the first
// size, so they are read before the window is resized.
TEST_F(MainWindowBuild, SplittersKeepTheirPanesAndMinimums) {
    BuildMainWindow();
    ShowMainWindowAtStart();
    QCoreApplication::processEvents();
    struct Case {
        int splitter, first, second;
        Qt::Orientation orientation;
        int position;         // after start-up at the first size
        // 0 stands for the first pane and 1 for the second; minimumPane is read the same way.
        int keptPane;         // the pane that keeps its size when the window grows
        int minimumPane, minimum;
    };
    const Case cases[] = {
        {2, 3, 5, Qt::Vertical, 66, 0, 0, 20},
        {5, 6, 41, Qt::Vertical, FirstMainWindowArea(tk::ScreenArea()).height - 290, 1, 1, 5},
        {6, 7, 18, Qt::Horizontal, FirstPupilSideWidth(1020), 0, 0, kLeastPupilSideWidth},
        {41, 42, 50, Qt::Horizontal, 286, 0, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.splitter);
        auto* splitter = qobject_cast<QSplitter*>(MainWidget(c.splitter));
        ASSERT_NE(splitter, nullptr);
        ASSERT_EQ(splitter->count(), 2);
        EXPECT_EQ(splitter->widget(0), MainWidget(c.first));
        EXPECT_EQ(splitter->widget(1), MainWidget(c.second));
        EXPECT_EQ(splitter->orientation(), c.orientation);
        EXPECT_EQ(tk::GetState(c.splitter), c.position);
    }
    // Panes of a vertical splitter lie one above the other, so the length it controls is their
    // height; for a horizontal one it is their width.
    const auto paneLength = [](int pane, Qt::Orientation o) {
        return o == Qt::Vertical ? tk::ControlHeight(pane) : tk::ControlWidth(pane);
    };
    std::vector<int> before;
    // Measured at the first size, before the resize below, to have something to hold the kept
    // panes against.
    for (const Case& c : cases) before.push_back(paneLength(c.keptPane == 0 ? c.first : c.second, c.orientation));
    tk::SetInnerSize(kMainWindow, 1400, 900);
    Settle();
    // Each pass leaves its splitter pushed over before the next one is measured. The later kept
    // panes must therefore hold their length through the earlier pushes as well as through the
    // growth to 1400 by 900.
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.splitter);
        EXPECT_EQ(paneLength(c.keptPane == 0 ? c.first : c.second, c.orientation), before[i]);
        // Pushed against the pane with the minimum.
        tk::SetState(c.splitter, c.minimumPane == 0 ? 0 : 100000);
        // At position 0 the first pane is squeezed, and 100000 lies far beyond the 1400 by 900
        // window, so there it is the second. Either way the divider stops where the pane reaches
        // its minimum, for instance 20 for the toolbar pane of splitter 2.
        EXPECT_EQ(paneLength(c.minimumPane == 0 ? c.first : c.second, c.orientation), c.minimum);
    }
    // The page side keeps a readable page beside the pupil side.
    tk::SetState(kSideSplitter, 100000);
    EXPECT_EQ(tk::ControlWidth(kEditorSide), kLeastPageSideWidth);
    // The pupil side over the statements keeps its list in view.
    tk::SetState(kStatementSplitter, 0);
    EXPECT_EQ(tk::ControlHeight(kSideSplitter), kLeastPupilSideHeight);
}

TEST_F(MainWindowBuild, AreasAreLaidOutAsShownEvenWhenTheirEventsAreLost) {
    BuildMainWindow();
    ShowMainWindowAtStart();
    // From here on the sizes must already be right, since no queued resize event is left that
    // could correct them later.
    tk::ClearEvents();  // as a message's own loop would consume them
    EXPECT_EQ(tk::ControlWidth(kPupilChoices), FirstPupilSideWidth(1020));
    EXPECT_EQ(tk::ControlY(kPupilGridFrame), 91) << "the form choice and Edit Attendance on rows of their own";
    // The bank pane starts 286 wide and the list keeps a margin of 4 on both sides: 286 - 2 * 4 =
    // 278.
    EXPECT_EQ(tk::ControlWidth(kSearchHistoryList), 278);
    EXPECT_EQ(tk::ControlWidth(kMainToolbarCanvas), 1020);
    EXPECT_EQ(tk::ControlHeight(kMainToolbarCanvas), tk::ControlHeight(kToolbarFrame));
    EXPECT_TRUE(tk::WindowVisible(kMainWindow));
    EXPECT_FALSE(tk::WindowExists(kRequesterWindow)) << "built at the first message";
    // The hook presses OK as the message appears; without it the call below would wait for an
    // answer nobody gives. The base set-up resets requesterState, so the hook does not reach the
    // next test.
    requesterState.shownHook = [](const QString&, const QString&) { test::ClickShownControl(kRequesterOk); };
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("Over the main window"), 0), kAnswerOk);
    // The requester's window is still there after its answer. This has to be certain before the
    // next check goes through its widget, hence the ASSERT.
    ASSERT_TRUE(tk::WindowExists(kRequesterWindow));
    EXPECT_EQ(tk::detail::WindowWidget(kRequesterWindow)->parentWidget(), tk::detail::WindowWidget(kMainWindow))
        << "messages stand over the main window from now on";
}

TEST_F(MainWindowBuild, ScrollingEitherBarRedrawsItsListAtOnceAlsoInsideAPump) {
    GiveSchool();  // enough pupils for the list to scroll
    BuildMainWindow();
    ShowMainWindowAtStart();
    // Works off what building and showing have queued, so that the redraws recorded below come
    // from the scroll bars.
    Settle();
    QStringList drawn;
    qm_test::StandInDrawing drawing;
    drawing.pupilGrid = [&] { drawn << QStringLiteral("pupils"); };
    drawing.statements = [&] { drawn << QStringLiteral("statements"); };
    drawing.Install();
    auto* pupils = static_cast<QScrollBar*>(MainWidget(kPupilGridScroll));
    auto* statements = static_cast<QScrollBar*>(MainWidget(kStatementScroll));
    // triggerAction moves the bar as a user's step would, and Qt calls the connected slots before
    // it returns. The list of drawings is therefore complete right after the two calls, with no
    // loop run in between.
    pupils->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    statements->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("pupils"), QStringLiteral("statements")}));
    EXPECT_EQ(tk::PendingEvents(), 0) << "a bound event is never queued";
    // As while a server request is waited for: bound callbacks run in the pump.
    drawn.clear();
    // A timer of 0 fires as soon as events are processed, which here means inside the pump and not
    // before it. The bars are captured as pointers by value, and both live until the window is
    // closed in TearDown.
    QTimer::singleShot(0, pupils, [=] {
        pupils->triggerAction(QAbstractSlider::SliderPageStepAdd);
        statements->triggerAction(QAbstractSlider::SliderPageStepAdd);
    });
    tk::PumpEventsFor(30);
    // The record was cleared before the pump, so this demands exactly one redraw of each list from
    // within it.
    EXPECT_EQ(drawn, (QStringList{QStringLiteral("pupils"), QStringLiteral("statements")}));
}

// The five areas of the window in window coordinates.
QRect AreaRect(int control) {
    QWidget* widget = MainWidget(control);
    // The areas sit at different depths of nested splitters. Mapped to the window, their
    // rectangles can be compared with each other and used to cut from a grab of the whole window.
    return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
}

// Goes through both sizes in one window, so the second pass also covers growing from the first. An
// area passes when it lies inside the window, overlaps none of the others and looks in the
// window's grab exactly as it does when grabbed alone.
TEST_F(MainWindowBuild, GrabsAtTwoSizesShowEveryAreaWhole) {
    BuildMainWindow();
    ShowMainWindowAtStart();
    struct Size {
        int w, h;
    };
    const int areas[] = {kToolbarFrame, kPupilSide, kEditorSide, kBankArea, kStatementArea};
    for (const Size size : {Size{1020, 700}, Size{1400, 900}}) {
        SCOPED_TRACE(size.w);
        tk::SetInnerSize(kMainWindow, size.w, size.h);
        Settle();
        const QImage window = main_window_test::Grab(kMainWindow);
        // Everything below uses widget coordinates as pixel coordinates. A grab with another pixel
        // ratio would have another size, and copy(rect) would then cut out the wrong part, so the
        // test stops here.
        ASSERT_EQ(window.size(), QSize(size.w, size.h));
        // Leaves a picture of each size in the build folder for looking at, under names such as
        // main_window_1020x700.png; a later run writes over them.
        window.save(main_window_test::BuildFolder() + QStringLiteral("/main_window_%1x%2.png").arg(size.w).arg(size.h));
        QRect all;
        for (int area : areas) {
            SCOPED_TRACE(area);
            const QRect rect = AreaRect(area);
            EXPECT_FALSE(rect.isEmpty());
            EXPECT_TRUE(QRect(0, 0, size.w, size.h).contains(rect));
            for (int other : areas) {
                if (other == area) continue;
                EXPECT_FALSE(rect.intersects(AreaRect(other))) << other;
            }
            // QRect::united gives the smallest rectangle around both, so the sum tells how far the
            // areas reach and ignores the narrow gaps where the splitters' dividers lie.
            all = all.united(rect);
            // What the window shows there is the area and nothing laid over it.
            const QImage alone = MainWidget(area)->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // QImage compares format as well as pixels; both sides were converted to RGB32, so
            // only a real difference in the picture counts.
            EXPECT_EQ(window.copy(rect), alone);
        }
        EXPECT_EQ(all, QRect(0, 0, size.w, size.h)) << "between them the areas reach every edge";
        // At 1400 wide the expected width is still the one worked out for 1020: the added width
        // goes to the editor side.
        EXPECT_EQ(tk::ControlWidth(kPupilSide), FirstPupilSideWidth(1020)) << "the side panes keep their width";
        EXPECT_EQ(tk::ControlWidth(kBankArea), kFirstSidePaneWidth);
        EXPECT_EQ(tk::ControlWidth(kPupilChoices), FirstPupilSideWidth(1020)) << "laid out again for its new size";
        // The 18 is the width of the statement list's scroll bar, as in the table's row for
        // control 75.
        EXPECT_EQ(tk::ControlWidth(kStatementCanvas), tk::ControlWidth(kStatementArea) - 18);
    }
}

}  // namespace
