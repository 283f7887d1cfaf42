// The Layouts window offscreen over the demo school on a stand-in on
// loopback, driven by clicks and scripted requesters: its rows and Unhide,
// the editors it opens, Refresh, Tidy, Delete, a dragged column, the
// command, and layout files exported from one account and imported into
// another.

#include "admin/layouts_window.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "../sync/download_test_support.h"
#include "admin_window_fixture.h"
#include "core/file_writer.h"
#include "core/json.h"
#include "core/resource_pack.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "layout/layout_files.h"
#include "layout/layout_lists.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/signed_in.h"
#include "support/pack_icons.h"
#include "support/test_paths.h"
#include "support/text_printers.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

// The tail that the success messages carry; the failure messages checked below come without it.
const QString kClickOk = u"\r\rClick OK to continue..."_s;

// Looks the widget up afresh at each call, since a test may close the window and open it again.
// Null when the control is not a tree.
QTreeWidget* LayoutsTree() { return qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(kLayoutsList)); }

void LoadWindowIcons() {
    test::LoadPackIcons({
        {3, "icons/m_add.png"},    {4, "icons/o_add.png"},    {7, "icons/m_edit.png"},  {8, "icons/o_edit.png"},
        {52, "icons/refresh.png"}, {53, "icons/ok.png"},      {54, "icons/cancel.png"}, {64, "icons/help.png"},
        {147, "icons/import.png"}, {148, "icons/export.png"}, {194, "icons/tidy.png"},  {200, "icons/plus.png"},
        {201, "icons/edit.png"},   {202, "icons/clone.png"},  {203, "icons/remove.png"}, {206, "icons/wizard.png"},
        {260, "icons/profiles.png"},
    });
}

// Reads one top-level member of a JSON request body as text. A body that does not parse and a key
// that is absent both give an empty text, so a comparison with QString() also passes for a missing
// member.
QString MemberOf(const std::string& body, const char* key) {
    JsonDocument doc;
    JsonError error;
    if (!ParseJson(QByteArray::fromStdString(body), doc, error)) return {};
    for (const JsonMember& member : doc.Root().Members())
        if (member.first == QLatin1String(key)) return member.second.Text();
    return {};
}

// The subject ids a layout's records name, in record order.
QList<qint32> NamedSubjects(const ProfileRecord& layout);

// The layout's section list with every subject id mapped.
template <typename Map>
QString WithSubjectIds(const ProfileRecord& layout, Map map) {
    // The two kinds of layout store sections differently. A normal list has one leading character,
    // set aside here, before its records; an advanced list starts with a record at once. Records
    // are split by ':' and their fields by ','.
    const bool advanced = layout.advanced != 0;
    QStringList records = (advanced ? layout.sectionlist : layout.sectionlist.mid(1)).split(u':');
    for (QString& record : records) {
        QStringList fields = record.split(u',');
        const QString kind = fields.value(0).toLower();
        // The field that holds the subject id, or -1 for a record that names none. It depends on
        // the record's kind: in an advanced list "5,0,31" has kind 5, so field 2 is mapped and 31
        // becomes map(31); in a normal list "s,7" has its id in field 1.
        qsizetype at = -1;
        if (!advanced && (kind == u"s"_s || kind == u"g"_s || kind == u"<"_s || kind == u">"_s)) at = 1;
        if (advanced && (kind == u"0"_s || kind == u"5"_s || kind == u"6"_s || kind == u"12"_s)) at = 2;
        if (advanced && (kind == u"9"_s || kind == u"10"_s)) at = 3;
        // A record too short to have the field passes through unchanged instead of being indexed
        // past its end.
        if (at >= 0 && at < fields.size()) fields[at] = QString::number(map(fields[at].toInt()));
        record = fields.join(u',');
    }
    return (advanced ? QString() : layout.sectionlist.left(1)) + records.join(u':');
}

// Runs WithSubjectIds with a map that notes each id and returns it unchanged, then drops the
// resulting text. The id positions are thus kept in one place. An id named twice is listed twice.
QList<qint32> NamedSubjects(const ProfileRecord& layout) {
    QList<qint32> ids;
    WithSubjectIds(layout, [&](qint32 id) {
        ids << id;
        return id;
    });
    return ids;
}

// The pointer goes into the caller's list, so it holds only until that list is changed or
// replaced. Null when no subject has the id.
const SubjectRecord* FindSubjectIn(const QList<SubjectRecord>& subjects, qint32 id) {
    for (const SubjectRecord& s : subjects)
        if (s.id == id) return &s;
    return nullptr;
}

// The id of the subject of the list with the same name (hidden or not) and
// bank, without regard to case; 0 for none.
qint32 SameSubjectIn(const QList<SubjectRecord>& subjects, const SubjectRecord& wanted) {
    // Reduces a name to what is compared: " !!Dance" is trimmed to "!!Dance", loses its leading
    // marks and ends as "dance". The trim comes first, because a leading space would hide the
    // marks from the loop.
    auto bare = [](QString name) {
        name = name.trimmed();
        while (name.startsWith(u'!')) name.remove(0, 1);
        return name.toLower();
    };
    // The first match wins when several subjects share a name and bank.
    for (const SubjectRecord& s : subjects)
        if (bare(s.name) == bare(wanted.name) && s.bank.trimmed().toLower() == wanted.bank.trimmed().toLower())
            return s.id;
    return 0;
}

// Where a layout file lands a subject of another account: a built-in subject
// on the same built-in one, whatever either school calls it.
qint32 CounterpartIn(const QList<SubjectRecord>& subjects, const SubjectRecord& wanted) {
    // Built-in subjects have negative ids: -5 comes back as -5 without a look at the list. For the
    // others, 0 means the account lacks the subject.
    return wanted.id < 0 ? wanted.id : SameSubjectIn(subjects, wanted);
}

// Starts a test as a signed-in administrator with the main window open. The tests then act by
// clicks and judge the result in three places: the rows of the list, the messages and progress
// texts recorded in answers, and the requests logged by hub.
struct LayoutsWindowTest : test::AdminWindowTest<LayoutsWindowTest> {
    QTemporaryDir files;

    void SetUp() override {
        DownloadFixture::SetUp();
        ASSERT_EQ(SignIn(u"larkspur"_s).validated, 1);
        BecomeAdministrator(download_test::kAccount);
        LoadWindowIcons();
        // A fatal assertion inside a called function ends that function alone; this wrapper makes
        // SetUp stop as well.
        ASSERT_NO_FATAL_FAILURE(OpenMainWindow());
        ShowMainWindow();
    }
    void TearDown() override {
        // The editors are closed before the Layouts window that opens them.
        for (int w : {kLayoutEditorWindow, kAdvancedLayoutWindow, kLayoutsWindow}) tk::CloseWindow(w);
        // The fault is global, so one left set would break file writes in later tests.
        fileWriterFault.reset();
        AdminWindowTest::TearDown();
    }

    // The next requester answers `path` (a null text: Cancel).
    static void ScriptAnswer(const QString& path) {
        // Starts a new script first, so that calls.front() in a test is the requester opened after
        // this point and not an earlier one.
        ScriptRequesters();
        tk::requesterScript.answers = {path};
    }
    // Fills in the signed-in state directly, without a request to the service. ForceDownloads
    // takes its account from here, so this has to run first when a test changes account.
    static void BecomeAdministrator(const QString& account) {
        signedIn.accountCode = account;
        signedIn.credentials = {account, kPassword};
        signedIn.isAdministrator = 1;
    }

    // The events served as the dispatcher hands them on.
    static void Serve() {
        // Hands on control events whose id lies in the Layouts window's range and drops the rest.
        ServeEvents([](const tk::Event& e) {
            if (e.kind == tk::kEventControl && e.control >= kFirstLayoutsControl && e.control <= kLastLayoutsControl)
                HandleLayoutsWindowControl(e);
        });
    }
    // Matches the first column exactly and gives -1 when nothing fits. Hidden layouts are listed
    // without their "!", so they are looked up by the bare name.
    static int RowOf(const QString& name) {
        for (int row = 0; row < tk::ItemCount(kLayoutsList); ++row)
            if (tk::CellText(kLayoutsList, row, 0) == name) return row;
        return -1;
    }
    static QStringList ListedNames() {
        QStringList names;
        for (int row = 0; row < tk::ItemCount(kLayoutsList); ++row) names << tk::CellText(kLayoutsList, row, 0);
        return names;
    }
    // Clicks the rows of these layouts, the later ones with Ctrl held.
    static void SelectRows(const QStringList& names) { SelectNamedRows(LayoutsTree(), names, RowOf); }
    static void DoubleClickAt(const QPoint& at) {
        test::DoubleClickAt(LayoutsTree()->viewport(), at);
        Serve();
    }
    // The logged requests that matter to the tests, in order: whatever does not start with "get",
    // plus the two list downloads that follow a change. A log of getforms, uploadprofile,
    // getprofiles gives uploadprofile, getprofiles.
    std::vector<std::string> Writes() {
        std::vector<std::string> commands;
        for (const std::string& c : Commands())
            if (c.rfind("get", 0) != 0 || c == "getprofiles" || c == "getsubjects") commands.push_back(c);
        return commands;
    }
    QStringList SentNames(const char* command) {
        QStringList names;
        for (const auto& entry : hub->Log())
            if (entry.command == command) names << MemberOf(entry.body, "name");
        return names;
    }
    // Searches by the stored name, so a hidden layout needs its "!" here, unlike in RowOf. The
    // pointer goes into schoolRecords.profileList; ask again after a click that may download the
    // list.
    static const ProfileRecord* Layout(const QString& name) {
        for (const ProfileRecord& p : schoolRecords.profileList)
            if (p.name == name) return &p;
        return nullptr;
    }
    void Open() {
        RunLayoutsCommand();
        Serve();
        ASSERT_TRUE(tk::WindowVisible(kLayoutsWindow));
        // Clears what opening the window sent, so that Writes and SentNames report the test's own
        // actions.
        hub->ClearLog();
    }
    // Brings schoolRecords in line with the service, either after Mutate has changed records there
    // or after a change of account.
    void ForceDownloads() {
        const QString& a = signedIn.accountCode;
        DownloadForms(a, qm::Credentials{a, kPassword}, 8, 1);
        DownloadStudents(a, qm::Credentials{a, kPassword}, 8, 1);
        DownloadProfiles(a, qm::Credentials{a, kPassword}, 8, 1);
        DownloadSubjects(a, qm::Credentials{a, kPassword}, 8, 1);
    }
};

// ---- opening, rows and Unhide

TEST_F(LayoutsWindowTest, RowsShowTheLayoutsAndUnhideAddsTheHiddenOnesInRed) {
    Open();
    EXPECT_EQ(tk::detail::WindowWidget(kLayoutsWindow)->parentWidget(), tk::detail::WindowWidget(kMainWindow));
    QTreeWidget* tree = LayoutsTree();
    ASSERT_EQ(tree->columnCount(), 6);
    QStringList titles;
    for (int c = 0; c < 6; ++c) titles << tree->headerItem()->text(c) + u' ' + QString::number(tree->columnWidth(c));
    // The last column takes the list's spare width.
    EXPECT_EQ(titles, QStringList({u"Name 280"_s, u"Sections 90"_s, u"Mode 110"_s, u"Orientation 130"_s,
                                   u"Created 190"_s, u"Updated 198"_s}));
    // The first five columns add up to 280 + 90 + 110 + 130 + 190 = 800 of the list's 1000, and
    // the last one ends at 198, two short of the remaining 200.
    EXPECT_EQ(tree->geometry(), QRect(0, 56, 1000, 450 - 118));
    EXPECT_TRUE(tree->header()->sectionsMovable());
    EXPECT_EQ(ListedNames(), QStringList({u"Booklet with personal qualities"_s, u"EYFS Profile"_s,
                                          u"Standard KS2"_s}));
    const int standard = RowOf(u"Standard KS2"_s);
    // The row's data is the layout's id, the same 20 that the Tidy test writes into the forms.
    EXPECT_EQ(tk::ItemData(kLayoutsList, standard), 20);
    EXPECT_EQ(tk::CellText(kLayoutsList, standard, 1), u"12"_s);
    EXPECT_EQ(tk::CellText(kLayoutsList, standard, 2), u"Normal"_s);
    EXPECT_EQ(tk::CellText(kLayoutsList, RowOf(u"EYFS Profile"_s), 2), u"Advanced"_s);
    // Every layout shows when it was made, the demo school's as well.
    EXPECT_EQ(tk::CellText(kLayoutsList, standard, 4), u"01/09/24 08:00:00"_s);
    for (const QString& name : ListedNames())
        EXPECT_TRUE(tk::CellText(kLayoutsList, RowOf(name), 4).contains(u'/')) << name.toStdString();
    EXPECT_FALSE(tk::detail::ControlWidget(kLayoutsWizardButton)->isEnabled());
    Grab(kLayoutsWindow, u"layouts_window.png"_s);

    Click(kLayoutsUnhideToggle);
    const int hidden = RowOf(u"Old 2019 layout"_s);
    ASSERT_GE(hidden, 0) << ListedNames().join(u',').toStdString();
    const QColor red = tree->topLevelItem(hidden)->foreground(0).color();
    // Packs the colour with red in the lowest byte, so 0x0000A0 means red 160 with no green and no
    // blue.
    EXPECT_EQ(quint32(red.red()) | quint32(red.green()) << 8 | quint32(red.blue()) << 16, 0x0000A0u);
    EXPECT_NE(tree->topLevelItem(standard)->foreground(0).color(), red);
    // Unhide changes the view alone; no layout is uploaded or downloaded for it.
    EXPECT_TRUE(Writes().empty());
    Grab(kLayoutsWindow, u"layouts_window_unhidden.png"_s);
    Click(kLayoutsUnhideToggle);
    EXPECT_EQ(RowOf(u"Old 2019 layout"_s), -1);

}

TEST_F(LayoutsWindowTest, TheCommandIsTheAdministratorsAlone) {
    signedIn.isAdministrator = 0;
    RunLayoutsCommand();
    Serve();
    EXPECT_FALSE(tk::WindowExists(kLayoutsWindow));
    // The refusal is silent. The flag is read at each run of the command, so setting it again is
    // enough for the window to open in the same session.
    EXPECT_TRUE(answers.messages.isEmpty());
    signedIn.isAdministrator = 1;
    RunLayoutsCommand();
    Serve();
    EXPECT_TRUE(tk::WindowVisible(kLayoutsWindow));
    EXPECT_EQ(tk::detail::WindowWidget(kLayoutsWindow)->parentWidget(), tk::detail::WindowWidget(kMainWindow));
}

// ---- the editors

TEST_F(LayoutsWindowTest, AddCloneEditAndTheDoubleClickOpenTheEditorsInTheirModes) {
    Open();
    const struct Case {
        const char* what;
        QString row;  // empty: no row chosen
        int button;   // 0: a double click on the row
        LayoutEditMode mode;
        int window;
        QString name;
    } cases[] = {
        {"add", {}, kLayoutsAddButton, LayoutEditMode::Add, kLayoutEditorWindow, QString()},
        {"clone a normal layout", u"Standard KS2"_s, kLayoutsCloneButton, LayoutEditMode::Clone, kLayoutEditorWindow,
         u"Standard KS2 clone"_s},
        {"edit an advanced layout", u"EYFS Profile"_s, kLayoutsEditButton, LayoutEditMode::Edit,
         kAdvancedLayoutWindow, u"EYFS Profile"_s},
        {"double click", u"Booklet with personal qualities"_s, 0, LayoutEditMode::Edit, kAdvancedLayoutWindow,
         u"Booklet with personal qualities"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The mode is first set to something other than the expected one, Clone for Add and Edit,
        // and Edit for Clone. Otherwise a click that left the mode alone could still pass.
        layoutEdit.layoutEditMode = LayoutEditMode::Clone;
        if (c.mode == LayoutEditMode::Clone) layoutEdit.layoutEditMode = LayoutEditMode::Edit;
        if (!c.row.isEmpty()) SelectRows({c.row});
        if (c.button != 0) {
            Click(c.button);
        } else {
            QTreeWidget* tree = LayoutsTree();
            DoubleClickAt(tree->visualItemRect(tree->topLevelItem(RowOf(c.row))).center());
        }
        EXPECT_EQ(layoutEdit.layoutEditMode, c.mode);
        ASSERT_TRUE(tk::WindowVisible(c.window));
        // The two editors have separate name fields, so the field to read follows from the window
        // that opened.
        const int field = c.window == kLayoutEditorWindow ? kLayoutNameField : kAdvancedNameField;
        EXPECT_EQ(tk::GetText(field), c.name);
        // Put away before the next case. The last two cases share the advanced editor, and one
        // left visible would satisfy the second without the double click doing anything.
        HideDialogWindow(c.window);
        Serve();
    }
    // Without a current row: the warning without the tip, nothing opened.
    tk::SetState(kLayoutsList, -1);
    // These buttons act on the current row. Their warning is the bare sentence, while Delete,
    // which works on a selection, adds a tip to it.
    for (int button : {kLayoutsCloneButton, kLayoutsEditButton, kLayoutsExportButton}) {
        answers.messages.clear();
        Click(button);
        EXPECT_EQ(Said(), QStringList({u"You should select an item first."_s})) << button;
    }
    EXPECT_FALSE(tk::WindowVisible(kLayoutEditorWindow));
    // A double click below the rows does nothing.
    layoutEdit.layoutEditMode = LayoutEditMode::Clone;
    // Five pixels above the bottom edge of the list, below its few rows. The mode is set to Clone
    // just before, so a stray edit would show as a change.
    DoubleClickAt(QPoint(20, LayoutsTree()->viewport()->height() - 5));
    EXPECT_FALSE(tk::WindowVisible(kAdvancedLayoutWindow));
    EXPECT_FALSE(tk::WindowVisible(kLayoutEditorWindow));
    EXPECT_EQ(layoutEdit.layoutEditMode, LayoutEditMode::Clone);
}

TEST_F(LayoutsWindowTest, ADraggedColumnLeavesEditOnTheChosenLayout) {
    Open();
    QTreeWidget* tree = LayoutsTree();
    QHeaderView* header = tree->header();
    QWidget* strip = header->viewport();
    // The Name column dragged by its header past Mode.
    const QPoint from(header->sectionViewportPosition(0) + 40, header->height() / 2);
    // With the default widths section 3 starts at 280 + 90 + 110 = 480, so the drop is at x 530
    // and the press at x 40.
    const QPoint to(header->sectionViewportPosition(3) + 50, header->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, from, strip->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(strip, &press);
    // The header sees a drag as a series of moves with the button held. Ten steps divide the 490
    // pixels into moves of 49, the last of them landing on the drop point.
    for (int step = 1; step <= 10; ++step) {
        const QPoint at = from + (to - from) * step / 10;
        QMouseEvent move(QEvent::MouseMove, at, strip->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(strip, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, to, strip->mapToGlobal(to), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(strip, &release);
    Serve();
    // Name keeps its logical index 0 and changes its visual place. The assertion stops the test if
    // the drag did not take, since the checks below would then prove nothing about moved columns.
    ASSERT_NE(header->visualIndex(0), 0);
    Grab(kLayoutsWindow, u"layouts_window_dragged.png"_s);
    EXPECT_EQ(tk::CellText(kLayoutsList, RowOf(u"EYFS Profile"_s), 2), u"Advanced"_s);
    SelectRows({u"EYFS Profile"_s});
    Click(kLayoutsEditButton);
    ASSERT_TRUE(tk::WindowVisible(kAdvancedLayoutWindow));
    EXPECT_EQ(tk::GetText(kAdvancedNameField), u"EYFS Profile"_s);
}

// ---- Refresh, Tidy and Delete

TEST_F(LayoutsWindowTest, RefreshDownloadsTheLayoutsEvenWhenNothingMoved) {
    Open();
    Click(kLayoutsRefreshButton);
    // Nothing has changed since the window opened, yet the click must still send exactly one
    // download.
    EXPECT_EQ(Writes(), std::vector<std::string>{"getprofiles"});
    EXPECT_TRUE(answers.progress.contains(u"Downloading latest layouts list"_s));
    EXPECT_EQ(ListedNames().size(), 3);
}

TEST_F(LayoutsWindowTest, TidyHidesWhatNoVisibleFormOrPupilWithAFormUses) {
    // EYFS only by a hidden form, the booklet only by a pupil without a form.
    Mutate("forms", 10, "profile_id", "20", true);
    // Form 10 has three layout fields, and they are turned to 20 so that it keeps no other layout
    // in use. Layout 21, the EYFS Profile, is then named by the hidden form 13.
    Mutate("forms", 10, "profile1_id", "20", true);
    Mutate("forms", 10, "profile2_id", "20", true);
    Mutate("forms", 13, "profile_id", "21", true);
    // Layout 24 is the booklet. The pupil who has it is taken out of its form below by form_id 0,
    // after which the pupil no longer counts as a user of the layout.
    qint32 bookletPupil = 0;
    for (const StudentRecord& pupil : schoolRecords.studentList)
        if (pupil.profile_id == 24) bookletPupil = pupil.id;
    ASSERT_NE(bookletPupil, 0);
    Mutate("students", bookletPupil, "form_id", "0", true);
    // Mutate changes the service's records, and Tidy decides by the local ones, so they are
    // downloaded before the window opens.
    ForceDownloads();
    Open();
    answers.answers = {kAnswerNo};
    Click(kLayoutsTidyButton);
    EXPECT_EQ(Said(), QStringList({u"Are you sure you want to tidy by hiding any layouts that are not used by any "
                                   u"classes or pupils?"_s}));
    EXPECT_TRUE(Writes().empty());

    // The single scripted No was used up by the first click; this one meets no scripted answer and
    // the tidy goes ahead.
    Click(kLayoutsTidyButton);
    // Hiding is an upload of the layout under its name with "!" in front. The layout that was
    // hidden already is not sent again.
    EXPECT_EQ(SentNames("uploadprofile"),
              QStringList({u"!Booklet with personal qualities"_s, u"!EYFS Profile"_s}));
    EXPECT_EQ(Writes().back(), "getprofiles");
    EXPECT_TRUE(answers.progress.contains(u"Downloading latest layout list"_s));
    EXPECT_EQ(ListedNames(), QStringList({u"Standard KS2"_s}));
    ASSERT_NE(Layout(u"!Old 2019 layout"_s), nullptr);  // never "!!"
}

// The steps build on each other: Standard KS2 is hidden in the third, the booklet deleted in the
// fourth, and the later ones rely on that. The answer to the first question decides the path: Yes
// hides, No leads to a second question before deleting, Cancel ends it.
TEST_F(LayoutsWindowTest, DeleteHidesOrDeletesTheSelectedLayouts) {
    const QString kHideOne = u"Deleting a layout is not recommended as it may permanently affect other report data."
                             u"\r\rWould you rather hide the layout instead?"_s;
    const QString kHideTwo = u"Deleting a layout is not recommended as it may permanently affect other report data."
                             u"\r\rWould you rather hide the layouts instead?"_s;
    Open();
    {
        SCOPED_TRACE("nothing selected");
        Click(kLayoutsDeleteButton);
        EXPECT_TRUE(Said().value(0).startsWith(u"You should select an item first.\r\rTip:"_s));
    }
    {
        SCOPED_TRACE("cancel");
        answers.messages.clear();
        answers.answers = {kAnswerCancel};
        SelectRows({u"Standard KS2"_s});
        Click(kLayoutsDeleteButton);
        EXPECT_EQ(Said(), QStringList({kHideOne}));
        EXPECT_TRUE(Writes().empty());
    }
    {
        SCOPED_TRACE("hide one");
        answers.messages.clear();
        answers.answers = {kAnswerYes};
        SelectRows({u"Standard KS2"_s});
        Click(kLayoutsDeleteButton);
        EXPECT_EQ(Said(), QStringList({kHideOne}));
        EXPECT_EQ(SentNames("uploadprofile"), QStringList({u"!Standard KS2"_s}));
        // One upload for the layout hidden, then one download of the list.
        EXPECT_EQ(Writes(), (std::vector<std::string>{"uploadprofile", "getprofiles"}));
        EXPECT_EQ(RowOf(u"Standard KS2"_s), -1);
    }
    {
        SCOPED_TRACE("delete two, one in use by a document");
        hub->ClearLog();
        answers.messages.clear();
        answers.answers = {kAnswerNo, kAnswerYes};
        ASSERT_FALSE(reportContent.documentMap.isEmpty());
        // Makes a local document use layout 21, the EYFS Profile, so the window itself can refuse
        // that one of the two.
        reportContent.documentMap.begin()->profile_id = 21;
        SelectRows({u"EYFS Profile"_s, u"Booklet with personal qualities"_s});
        Click(kLayoutsDeleteButton);
        EXPECT_EQ(Said(), QStringList({kHideTwo, u"Are you sure you want to delete 2 layouts?"_s,
                                       u"Documents exist that uses it, delete these first!"_s}));
        EXPECT_EQ(answers.Headlines().value(2), u"Unable to delete layout"_s);
        // The refused layout costs no request: the one deletion sent is for 24, the booklet. The
        // refusal does not stop the other layout from being deleted.
        EXPECT_EQ(Writes(), (std::vector<std::string>{"deleteprofile", "getprofiles"}));
        EXPECT_EQ(MemberOf(hub->Log().front().body, "old"), u"24"_s);
        EXPECT_EQ(ListedNames(), QStringList({u"EYFS Profile"_s}));
    }
    {
        SCOPED_TRACE("a refusal by the service");
        hub->ClearLog();
        answers.messages.clear();
        answers.answers = {kAnswerNo, kAnswerYes};
        // Only the service knows that a document uses it now.
        reportContent.documentMap.begin()->profile_id = 0;
        // The local copy of the document now says 0 and the service's says 21. The window's own
        // check therefore passes, the request goes out and the refusal comes back from the
        // service.
        Mutate("documents", reportContent.documentMap.begin()->id, "profile_id", "21", true);
        SelectRows({u"EYFS Profile"_s});
        Click(kLayoutsDeleteButton);
        EXPECT_EQ(Said().value(1), u"Are you sure you want to delete 1 layout?"_s);
        EXPECT_TRUE(Said().value(2).startsWith(u"Unable to delete layout."_s)) << Said().value(2).toStdString();
        EXPECT_TRUE(Said().value(2).endsWith(u"Documents exist that uses it, delete these first!"_s));
        // The list is downloaded after a refusal too, and the layout is still in it.
        EXPECT_EQ(Writes(), (std::vector<std::string>{"deleteprofile", "getprofiles"}));
        EXPECT_EQ(ListedNames(), QStringList({u"EYFS Profile"_s}));
    }
    {
        SCOPED_TRACE("hidden layouts stay as they are");
        hub->ClearLog();
        answers.answers = {kAnswerYes};
        Click(kLayoutsUnhideToggle);
        SelectRows({u"Old 2019 layout"_s, u"Standard KS2"_s});
        Click(kLayoutsDeleteButton);
        // Yes asks to hide, and both layouts are hidden already, so nothing is uploaded and no
        // second "!" is added; the list is still downloaded.
        EXPECT_EQ(Writes(), std::vector<std::string>{"getprofiles"});
        EXPECT_NE(Layout(u"!Old 2019 layout"_s), nullptr);
        EXPECT_NE(Layout(u"!Standard KS2"_s), nullptr);
    }
}

// ---- layout files

TEST_F(LayoutsWindowTest, ExportWritesTheChosenLayoutOrSaysWhyNot) {
    Open();
    const QString path = QDir(files.path()).filePath(u"ks2"_s);
    {
        SCOPED_TRACE("written, with the extension added");
        tk::requesterScript.answers = {path};
        SelectRows({u"Standard KS2"_s});
        Click(kLayoutsExportButton);
        ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
        const tk::RequesterCall& call = tk::requesterScript.calls.front();
        EXPECT_EQ(call.title, u"Export layout"_s);
        EXPECT_EQ(call.prompt, u"Standard KS2.pfl"_s);
        EXPECT_EQ(call.patterns, u"Layout (*.pfl)|*.pfl"_s);
        EXPECT_EQ(Said(), QStringList({u"Layout exported."_s + kClickOk}));
        // The path was answered as "ks2" without an extension, so the file must be found as
        // "ks2.pfl".
        QFile file(path + u".pfl"_s);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), LayoutFileBytes(*Layout(u"Standard KS2"_s)));
        // Other users can read the file; one left with owner-only rights would fail here.
        EXPECT_TRUE(file.permissions() & QFileDevice::ReadOther);
    }
    {
        SCOPED_TRACE("a hidden layout proposes its stored name");
        Click(kLayoutsUnhideToggle);
        ScriptAnswer(QString());
        SelectRows({u"Old 2019 layout"_s});
        Click(kLayoutsExportButton);
        // The list shows the bare name, but the proposed file name comes from the stored one and
        // keeps its "!".
        EXPECT_EQ(tk::requesterScript.calls.front().prompt, u"!Old 2019 layout.pfl"_s);
    }
    {
        SCOPED_TRACE("a write that fails part-way");
        answers.messages.clear();
        ScriptAnswer(path + u"-broken.PFL"_s);
        // The write breaks off after 40 bytes. The export must then report failure and leave no
        // partial file under the chosen name.
        fileWriterFault.failAfterBytes = 40;
        SelectRows({u"Standard KS2"_s});
        Click(kLayoutsExportButton);
        fileWriterFault.reset();
        EXPECT_EQ(Said(), QStringList({u"Cannot create export layout file."_s}));
        EXPECT_FALSE(QFile::exists(path + u"-broken.PFL"_s));
    }
}

// Every layout of the demo school exported, then imported into the other
// account through the window.
TEST_F(LayoutsWindowTest, LayoutsMoveToAnotherAccountThroughTheirFiles) {
    Open();
    Click(kLayoutsUnhideToggle);
    // A copy, because the download for the other account replaces schoolRecords, and the imports
    // are compared with these records.
    const QList<ProfileRecord> exported = schoolRecords.profileList;
    ASSERT_EQ(exported.size(), 4);
    QStringList paths;
    for (const ProfileRecord& layout : exported) {
        paths << QDir(files.path()).filePath(QString::number(layout.id));
        tk::requesterScript.answers = {paths.back()};
        // The list shows a hidden layout without its mark, so the "!" is cut off before the row is
        // looked up.
        SelectRows({layout.name.startsWith(u'!') ? layout.name.mid(1) : layout.name});
        Click(kLayoutsExportButton);
    }
    ASSERT_EQ(Said().count(u"Layout exported."_s + kClickOk), 4);

    // Kept for the same reason: the subject ids in the exported layouts have a meaning only
    // against the demo school's own list.
    QList<SubjectRecord> demoSubjects = schoolRecords.subjectList;

    // The other account, signed in afresh.
    tk::CloseWindow(kLayoutsWindow);
    Restart();
    const QString other = u"hawthorn"_s;
    ASSERT_EQ(ValidateLogin(other, qm::Credentials{other, kPassword}, 0).ok, 1);
    // Has to come before ForceDownloads, which reads the account and credentials from signedIn.
    BecomeAdministrator(other);
    ForceDownloads();
    Open();
    for (qsizetype i = 0; i < exported.size(); ++i) {
        const ProfileRecord& layout = exported[i];
        SCOPED_TRACE(layout.name.toStdString());
        // The subjects this account lacks, by name and bank, in the order the
        // layout first names them.
        QStringList lacking;
        // Worked out before the click, since the import adds the missing subjects to the list
        // consulted here. For the same reason a subject created for one layout is no longer
        // lacking for the next.
        for (const qint32 id : NamedSubjects(layout)) {
            const SubjectRecord* subject = FindSubjectIn(demoSubjects, id);
            if (subject != nullptr && CounterpartIn(schoolRecords.subjectList, *subject) == 0 &&
                !lacking.contains(subject->name))
                lacking << subject->name;
        }
        hub->ClearLog();
        answers.messages.clear();
        ScriptAnswer(paths[i]);  // chosen without ".pfl"
        Click(kLayoutsImportButton);
        EXPECT_EQ(tk::requesterScript.calls.front().title, u"Import layout"_s);
        EXPECT_EQ(Said(), QStringList({u"Completed importing layout."_s + kClickOk}));
        // The expected name goes through the same character filter as the imported one, since the
        // stored name may differ from the exported.
        const QString name = KeepLayoutNameChars(layout.name);
        EXPECT_EQ(layoutFiles.lastImportedLayoutName, name);
        const ProfileRecord* imported = Layout(name);
        ASSERT_NE(imported, nullptr);
        // The section list must be the exported one with its ids exchanged for this account's. By
        // now the uploaded subjects are in the list and are found by name and bank; an id unknown
        // to the demo school becomes 0.
        EXPECT_EQ(imported->sectionlist, WithSubjectIds(layout, [&](qint32 id) {
                      const SubjectRecord* subject = FindSubjectIn(demoSubjects, id);
                      return subject ? CounterpartIn(schoolRecords.subjectList, *subject) : 0;
                  }));
        EXPECT_EQ(imported->advanced, layout.advanced);
        EXPECT_EQ(SentNames("uploadsubject"), lacking);
        // The order of requests counts: the layout needs the new subjects' ids, so subjects go
        // first. With two lacking it is uploadsubject twice, getsubjects, uploadprofile,
        // getprofiles; with none, just the last two.
        std::vector<std::string> wanted(size_t(lacking.size()), "uploadsubject");
        if (!lacking.isEmpty()) wanted.push_back("getsubjects");
        wanted.insert(wanted.end(), {"uploadprofile", "getprofiles"});
        EXPECT_EQ(Writes(), wanted);
        EXPECT_EQ(SentNames("uploadprofile"), QStringList({name}));
    }
    // The steps below use index 3 for Standard KS2, so its place is checked first.
    ASSERT_EQ(exported[3].name, u"Standard KS2"_s);

    {
        SCOPED_TRACE("a second import replaces the layout");
        hub->ClearLog();
        ScriptAnswer(paths[3] + u".pfl"_s);
        Click(kLayoutsImportButton);
        // The subjects exist since the first import, so none are uploaded again.
        EXPECT_EQ(Writes(), (std::vector<std::string>{"uploadprofile", "getprofiles"}));
        std::string body;
        for (const auto& entry : hub->Log())
            if (entry.command == "uploadprofile") body = entry.body;
        // "old" carries the id of the layout already stored under that name, which makes the
        // upload a replacement and not a second layout.
        EXPECT_EQ(MemberOf(body, "old"), QString::number(Layout(u"Standard KS2"_s)->id));
    }
    {
        SCOPED_TRACE("a refused upload");
        answers.messages.clear();
        hub->AddFault({.endpoint = "uploadprofile", .mode = "statustext", .text = "Storage is full."});
        ScriptAnswer(paths[3]);
        Click(kLayoutsImportButton);
        // The message is put together from three levels: the import, the upload and the service's
        // own text.
        EXPECT_EQ(Said(), QStringList({u"Problem importing layout.\r\rUnable to update layout.\r\rStorage is full."_s}));
        // The earlier imports left a name here; a failed one must clear it.
        EXPECT_EQ(layoutFiles.lastImportedLayoutName, QString());
    }
    {
        SCOPED_TRACE("a file that is not one");
        answers.messages.clear();
        // Nothing was written under this name; the import reports such a path as an empty file.
        ScriptAnswer(QDir(files.path()).filePath(u"nothing.pfl"_s));
        Click(kLayoutsImportButton);
        EXPECT_EQ(Said(), QStringList({u"Problem importing layout.\r\rFile is empty!"_s}));
    }
}

// Text from a file travels as a value, whatever quotes and separators it holds.
TEST_F(LayoutsWindowTest, AFilesTextNeverChangesTheRequest) {
    Open();
    // Both texts hold quotes that would end their own string and add an "old" member of 30 if they
    // were pasted into the request unescaped, the name with single quotes and the bank with double
    // ones. 30 is the id of Forest School.
    const QString name = u"Dance', 'old':'30"_s;
    const QString bank = u"club\",\"old\":\"30"_s;
    QFile file(QDir(files.path()).filePath(u"crafted.pfl"_s));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write((u"[Settings]\nAdvanced = 1\nNoSubjects = 1\nName = Crafted\n[Subject1]\nName = "_s + name +
                u"\nBank = "_s + bank + u"\n[Section1]\nType = 5\nSubject = 1\n"_s)
                   .toUtf8());
    file.close();
    ScriptAnswer(file.fileName());
    Click(kLayoutsImportButton);
    EXPECT_EQ(Said(), QStringList({u"Completed importing layout."_s + kClickOk}));
    std::string body;
    for (const auto& entry : hub->Log())
        if (entry.command == "uploadsubject") body = entry.body;
    EXPECT_EQ(MemberOf(body, "name"), name);
    EXPECT_EQ(MemberOf(body, "bank"), bank);
    // No "old" reached the request as a member, so the upload creates a subject and replaces none.
    EXPECT_EQ(MemberOf(body, "old"), QString());
    qint32 created = 0;
    for (const SubjectRecord& s : schoolRecords.subjectList)
        if (s.name == name) created = s.id;
    EXPECT_GT(created, 32);
    // "Subject = 1" in the file is the number of its [Subject1] block, not an id. The import puts
    // the new subject's id in its place: an id of 33 would give "5,0,33".
    EXPECT_EQ(Layout(u"Crafted"_s)->sectionlist, u"5,0,"_s + QString::number(created));
    EXPECT_NE(FindSubjectIn(schoolRecords.subjectList, 30), nullptr);
    // Subject 30 still has its name, so the upload did not touch it.
    EXPECT_EQ(FindSubjectIn(schoolRecords.subjectList, 30)->name, u"Forest School"_s);
}

}  // namespace
}  // namespace qm
