// The administration frame offscreen on a list window and an edit dialog
// built here: the opening over an owner, the strip and the list laid out at
// two sizes, Refresh, Add, Edit and Delete driven by clicks, row colours on
// a grab, and the refill of the list windows that exist.

#include "admin/admin_frame.h"

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QTreeWidget>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "model/content_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/framed_lists.h"
#include "ui/icon_buttons.h"
#include "ui/images_list.h"
#include "ui/window_frame.h"
#include "ui/window_frame_state.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr int kListWindow = 23;
constexpr int kReportDialog = 44;
constexpr int kTeacherList = 514;
enum : int { kHelp = 515, kRefresh = 517, kAdd = 518, kEdit = 519, kDelete = 520 };

struct Teacher {
    qint32 id;
    QString cells;
    bool hidden = false;
};

// What the window's own procedures saw; they are plain functions, as a
// window passes them.
struct WindowSide {
    std::vector<Teacher> teachers;
    std::vector<qint32> refusedIds;
    std::vector<qint32> writes;  // every delete asked for, refused ones too
    std::vector<int> downloadForces;
    int fills = 0;
    std::vector<std::pair<qint32, int>> editorsOpened;  // id, owner
} side;

int DownloadTeachers(const QString&, const qm::Credentials&, int, int force) {
    side.downloadForces.push_back(force);
    return 1;
}

void FillTeachers() {
    if (!tk::ControlExists(kTeacherList)) return;
    ++side.fills;
    tk::ClearItems(kTeacherList);
    for (const Teacher& t : side.teachers)
        AddListRow(kTeacherList, t.id, t.cells, t.hidden ? RowTone::Muted : RowTone::Normal);
}

void OpenTeacherDialog(qint32 id, int owner) { side.editorsOpened.push_back({id, owner}); }

RequestResult DeleteTeacher(const Credentials&, qint32 id) {
    side.writes.push_back(id);
    if (std::count(side.refusedIds.begin(), side.refusedIds.end(), id) != 0)
        return RequestResult::Failed(u"Record not found."_s);
    std::erase_if(side.teachers, [id](const Teacher& t) { return t.id == id; });
    return RequestResult::Ok();
}

AdminList TeachersList() {
    AdminList admin;
    admin.window = kListWindow;
    admin.list = kTeacherList;
    admin.downloadText = u"Downloading latest teacher list"_s;
    admin.recordWord = u" teacher"_s;
    admin.deleteFailure = u"Unable to delete teacher."_s;
    admin.download = DownloadTeachers;
    admin.fill = FillTeachers;
    admin.openEditor = OpenTeacherDialog;
    admin.deleteRecord = DeleteTeacher;
    return admin;
}

// A small list window of the test's own, built the way every list window is.
FramedOpening OpenTeachersWindow(int owner, int width = 850, int height = 400) {
    const FramedWindow frame{kListWindow, width, height, FramedKind::List, 254, u"Teachers"_s};
    const FramedOpening opening = OpenFramedWindow(frame, owner);
    if (opening == FramedOpening::Created) {
        CreateIconButton(kHelp, StripButtonPlace(kListWindow, 0), u"Help"_s);
        CreateIconButton(kRefresh, StripButtonPlace(kListWindow, 1), u"Refresh"_s);
        CreateIconButton(kAdd, StripButtonPlace(kListWindow, 2), u"Add"_s);
        CreateIconButton(kEdit, StripButtonPlace(kListWindow, 3), u"Edit"_s);
        CreateIconButton(kDelete, StripButtonPlace(kListWindow, 4), u"Delete"_s);
        AddFramedList(kTeacherList, kListWindow, height - 89, {u"Username"_s, u"Full Name"_s, u"[Form]"_s},
                      {100, 200, 100}, true);
    }
    if (opening != FramedOpening::Refused) {
        FillTeachers();
        ShowFramedWindow(kListWindow);
    }
    return opening;
}

FramedOpening OpenDialog(int window, int owner) {
    const FramedWindow frame{window, 500, 300, FramedKind::Dialog, 261, u"Edit"_s, FramedUse::Exclusive};
    const FramedOpening opening = OpenFramedWindow(frame, owner);
    if (opening == FramedOpening::Created) {
        tk::AddButton(window * 100 + 1, StripEndButtonPlace(window, 1), u"Ok"_s);
        tk::AddButton(window * 100 + 2, StripEndButtonPlace(window, 0), u"Cancel"_s);
    }
    if (opening != FramedOpening::Refused) ShowFramedWindow(window);
    return opening;
}


QTreeWidget* Tree() { return qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(kTeacherList)); }

void ClickRow(int row, bool add = false) {
    QTreeWidget* tree = Tree();
    ASSERT_NE(tree, nullptr);
    QTreeWidgetItem* item = tree->topLevelItem(row);
    ASSERT_NE(item, nullptr);
    test::ClickAt(tree->viewport(), tree->visualItemRect(item).center(), add ? Qt::ControlModifier : Qt::NoModifier);
}

void ClickButton(int control) {
    QWidget* button = tk::detail::ControlWidget(control);
    ASSERT_NE(button, nullptr);
    test::ClickAt(button, button->rect().center());
}

class AdminFrame : public ::testing::Test {
protected:
    static void ResetWindowSide() {
        side = WindowSide();
        side.teachers = {{11, u"jpatel\tJaya Patel\t7A"_s}, {12, u"sbaker\tSam Baker\t8B"_s},
                         {13, u"tokafor\tTobi Okafor\t9C"_s}, {14, u"!old\tOld Account\t"_s, true}};
    }
    void SetUp() override {
        ResetWindowSide();
        programIdentity.programTitle = u"Quillmark"_s;
        schoolDetails.class_ = 1;
        signedIn.credentials.user = u"larkspur"_s;
        startupState.loginMode = 0;
        for (int w : {kMainWindow, kSchoolDetailsWindow})
            ASSERT_TRUE(tk::OpenWindow(w, 300, 200, programIdentity.programTitle, tk::kWindowCloseBox));
        tk::ShowWindow(kMainWindow);
        while (tk::PollEvent().kind != tk::kEventNone) {
        }
    }
    void TearDown() override {
        for (int w : {kTeacherEditWindow, kReportDialog, kListWindow, kImagesWindow, kSchoolDetailsWindow, kMainWindow})
            tk::CloseWindow(w);
        windowHeaderTable.reset();
        tk::ClearEvents();
    }

    // Serves the list window's events as the dispatcher would hand them on.
    void Serve() {
        QCoreApplication::processEvents();
        const AdminList admin = TeachersList();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) {
            if (e.kind != tk::kEventControl || e.subtype != tk::kSubClick) {
                if (e.kind == tk::kEventControl) HandleAdminListEvent(admin, e);
                continue;
            }
            switch (e.control) {
            case kRefresh: RefreshAdminList(admin); break;
            case kAdd: AddAdminRecord(admin); break;
            case kEdit: EditAdminRecord(admin); break;
            case kDelete: DeleteAdminRecords(admin); break;
            default: HandleAdminListEvent(admin, e); break;
            }
        }
    }

    static QStringList ListedIds() {
        QStringList ids;
        for (int row = 0; row < tk::ItemCount(kTeacherList); ++row)
            ids << QString::number(tk::ItemData(kTeacherList, row));
        return ids;
    }
    static bool Usable(int window) { return tk::WindowEnabled(window) && !tk::WindowTitle(window).isEmpty(); }

    test::RecordingSinks recorded{kAnswerYes};
};

// ---- opening ----

// Each row: the dialog's state before, the opening asked for, and what the
// teacher sees after it.
TEST_F(AdminFrame, OpeningRefusesASecondUseOfAnEditDialogAndDisablesOnlyADialogsOwner) {
    enum Before { Missing, Hidden, InUse };
    struct Case {
        const char* name;
        int window;
        Before before;
        int owner;  // as passed
        FramedOpening opening;
        QString message;   // headline-free text shown, empty for none
        int style;         // its kind
        int dataAfter;     // the window's data slot
        bool ownerUsable;  // the owner passed (or the last one for 0)
    } cases[] = {
        {"new dialog", kReportDialog, Missing, kListWindow, FramedOpening::Created, {}, 0, kListWindow, false},
        {"hidden dialog", kReportDialog, Hidden, kListWindow, FramedOpening::Reopened, {}, 0, kListWindow, false},
        {"dialog in use", kReportDialog, InUse, kSchoolDetailsWindow, FramedOpening::Refused,
         u"Cannot open window as it's already in use.\r\rClick OK to continue..."_s, kMessageInformation,
         kListWindow, true},
        {"teacher dialog in use", kTeacherEditWindow, InUse, kSchoolDetailsWindow, FramedOpening::Refused,
         u"Cannot open window as already in use."_s, kMessageWarning, kListWindow, true},
        {"in use, reopened by itself", kReportDialog, InUse, 0, FramedOpening::Reopened, {}, 0, kListWindow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        windowOwners.reset();
        OpenTeachersWindow(kMainWindow);
        if (c.before != Missing) {
            ASSERT_EQ(OpenDialog(c.window, kListWindow), FramedOpening::Created);
            if (c.before == Hidden) HideDialogWindow(c.window);
        }
        recorded.messages.clear();
        const bool listUsableBefore = Usable(kListWindow);

        EXPECT_EQ(OpenDialog(c.window, c.owner), c.opening);

        if (c.message.isEmpty()) {
            EXPECT_TRUE(recorded.messages.isEmpty());
        } else {
            ASSERT_EQ(recorded.messages.size(), 1);
            EXPECT_EQ(recorded.messages[0].notice.text, c.message);
            EXPECT_EQ(recorded.messages[0].notice.style & 0x70, c.style);
        }
        EXPECT_EQ(tk::WindowData(c.window), c.dataAfter);
        EXPECT_TRUE(tk::WindowVisible(c.window));
        const int owner = c.owner != 0 ? c.owner : kListWindow;
        EXPECT_EQ(Usable(owner), c.ownerUsable);
        // A refusal changes nothing: the dialog's owner stays as it was.
        if (c.opening == FramedOpening::Refused) {
            EXPECT_FALSE(listUsableBefore || Usable(kListWindow));
        }
        HideDialogWindow(c.window);
        EXPECT_TRUE(Usable(kListWindow));
        EXPECT_TRUE(Usable(kSchoolDetailsWindow));
        tk::CloseWindow(c.window);
        tk::CloseWindow(kListWindow);
        windowHeaderTable.reset();
    }
}

TEST_F(AdminFrame, AListWindowIsNeverRefusedAndFollowsItsNewOwner) {
    EXPECT_EQ(OpenTeachersWindow(kMainWindow), FramedOpening::Created);
    EXPECT_EQ(tk::WindowData(kListWindow), kMainWindow);
    EXPECT_TRUE(Usable(kMainWindow)) << "a list window leaves its owner usable";
    QWidget* listBefore = tk::detail::ControlWidget(kTeacherList);

    // Over another owner while shown: re-attached, nothing refused.
    EXPECT_EQ(OpenTeachersWindow(kSchoolDetailsWindow), FramedOpening::Reopened);
    EXPECT_TRUE(recorded.messages.isEmpty());
    EXPECT_EQ(tk::WindowData(kListWindow), kSchoolDetailsWindow);
    EXPECT_EQ(windowOwners.lastOwner[kListWindow], kSchoolDetailsWindow);
    EXPECT_EQ(tk::detail::WindowWidget(kListWindow)->parentWidget(), tk::detail::WindowWidget(kSchoolDetailsWindow));
    EXPECT_TRUE(Usable(kSchoolDetailsWindow));

    // Hidden, then opened with owner 0: the last owner, the same controls,
    // refilled with what the records hold now.
    HideDialogWindow(kListWindow);
    EXPECT_EQ(tk::WindowData(kListWindow), 0);
    side.teachers.pop_back();
    side.teachers.push_back({15, u"newbie\tNew Teacher\t7A"_s});
    EXPECT_EQ(OpenTeachersWindow(0), FramedOpening::Reopened);
    EXPECT_EQ(tk::WindowData(kListWindow), kSchoolDetailsWindow);
    EXPECT_EQ(tk::detail::ControlWidget(kTeacherList), listBefore);
    EXPECT_EQ(ListedIds(), (QStringList{u"11"_s, u"12"_s, u"13"_s, u"15"_s}));
    EXPECT_TRUE(tk::WindowVisible(kListWindow));
}

// ---- layout ----

TEST_F(AdminFrame, StripAlongTheBottomAndListUnderTheHeaderAtEitherSize) {
    struct Size {
        int width, height;
    };
    for (const bool resized : {false, true}) {
        for (const Size size : {Size{850, 400}, Size{620, 300}}) {
            SCOPED_TRACE(testing::Message() << size.width << "x" << size.height << (resized ? " resized" : " opened"));
            if (resized) {
                if (!tk::WindowExists(kListWindow)) OpenTeachersWindow(kMainWindow, 700, 350);
                tk::SetInnerSize(kListWindow, size.width, size.height);
                DrawWindowHeader(kListWindow);
            } else {
                OpenTeachersWindow(kMainWindow, size.width, size.height);
            }
            const int strip = windowHeaderTable.windowHeaders[kListWindow].buttonBar;
            ASSERT_TRUE(tk::ControlExists(strip));
            EXPECT_EQ(tk::ControlY(strip), size.height - kButtonStripHeight);
            EXPECT_EQ(tk::ControlHeight(strip), kButtonStripHeight);
            EXPECT_EQ(tk::ControlWidth(strip), size.width);
            for (int i = 0; i < 5; ++i) {
                const int button = kHelp + (i == 0 ? 0 : i + 1);
                EXPECT_EQ(tk::ControlX(button), 4 + 94 * i) << button;
                EXPECT_EQ(tk::ControlY(button), 4) << button;
                EXPECT_EQ(tk::ControlWidth(button), 90) << button;
                EXPECT_EQ(tk::ControlHeight(button), 25) << button;
            }
            EXPECT_EQ(tk::ControlX(kTeacherList), 0);
            EXPECT_EQ(tk::ControlY(kTeacherList), 56);
            EXPECT_EQ(tk::ControlWidth(kTeacherList), size.width);
            EXPECT_EQ(tk::ControlHeight(kTeacherList), size.height - 56 - kButtonStripHeight);
            if (!resized) {
                const tk::Place ok = StripEndButtonPlace(kListWindow, 1);
                const tk::Place cancel = StripEndButtonPlace(kListWindow, 0);
                EXPECT_EQ(ok.x, size.width - 188);
                EXPECT_EQ(cancel.x, size.width - 94);
                EXPECT_EQ(ok.holder, strip);
                const tk::Place text = StripTextPlace(kListWindow, 5, 0);
                EXPECT_EQ(text.x, 4 + 94 * 5);
                EXPECT_EQ(text.y, 8);
                EXPECT_EQ(text.x + text.w, size.width - 4);
                tk::CloseWindow(kListWindow);
                windowHeaderTable.reset();
            }
        }
    }
    QTreeWidget* tree = Tree();
    EXPECT_EQ(tree->toolTip(), u"Click 'Refresh' to see more accurate data."_s);
    EXPECT_EQ(tree->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(tree->headerItem()->text(2), u"Class"_s) << "titles pass through the school's words";
}

// ---- Refresh, Add, Edit, Delete ----

TEST_F(AdminFrame, DeleteAsksForTheCountAndWritesEachSelectedRowInRowOrder) {
    struct Case {
        const char* name;
        std::vector<int> rowsClicked;  // the first a plain click, the others with Ctrl
        std::vector<qint32> refused;
        QString question;
        std::vector<qint32> writes;
        QStringList listedAfter;
        int failures;
    } cases[] = {
        {"two, clicked bottom up", {2, 0}, {}, u"Are you sure you want to delete 2 teachers?"_s, {11, 13},
         {u"12"_s, u"14"_s}, 0},
        {"one", {1}, {}, u"Are you sure you want to delete 1 teacher?"_s, {12}, {u"11"_s, u"13"_s, u"14"_s}, 0},
        {"one refused of three", {0, 1, 3}, {12}, u"Are you sure you want to delete 3 teachers?"_s, {11, 12, 14},
         {u"12"_s, u"13"_s}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetWindowSide();
        OpenTeachersWindow(kMainWindow);
        side.refusedIds = c.refused;
        for (size_t i = 0; i < c.rowsClicked.size(); ++i) ClickRow(c.rowsClicked[i], i > 0);
        recorded.messages.clear();
        recorded.progress.clear();
        const int fillsBefore = side.fills;

        ClickButton(kDelete);
        Serve();

        ASSERT_GE(recorded.messages.size(), 1);
        EXPECT_EQ(recorded.messages[0].kind, test::Recorded::Asked);
        EXPECT_EQ(recorded.messages[0].Headline(), u"Sure?"_s);
        EXPECT_EQ(recorded.messages[0].notice.text.section(QChar(kHeadlineSeparator), 1), c.question);
        EXPECT_EQ(side.writes, c.writes);
        ASSERT_EQ(recorded.messages.size(), 1 + c.failures);
        for (int i = 1; i <= c.failures; ++i) {
            const QString text = recorded.messages[i].notice.text;
            EXPECT_TRUE(text.startsWith(u"Unable to delete teacher."_s)) << text.toStdString();
            EXPECT_TRUE(text.contains(u"Record not found."_s)) << "the service's reason follows";
        }
        // One forced download and one refill after all the writes.
        EXPECT_EQ(side.downloadForces, std::vector<int>{1});
        EXPECT_EQ(side.fills, fillsBefore + 1);
        EXPECT_EQ(recorded.progress, (QStringList{u"Downloading latest teacher list"_s, QString()}));
        EXPECT_EQ(ListedIds(), c.listedAfter);
        tk::CloseWindow(kListWindow);
        windowHeaderTable.reset();
    }
}

TEST_F(AdminFrame, NoAnswerYesNoSelectionMeansNoWrite) {
    OpenTeachersWindow(kMainWindow);
    const QString tip =
        u"\r\rTip: You can usually select more than one item by using the CTRL and/or SHIFT keys whilst clicking."_s;
    struct Case {
        const char* name;
        int button;
        bool select;
        QString shown;  // the body after the headline, empty for a question
    } cases[] = {
        {"Delete, nothing selected", kDelete, false, u"You should select an item first."_s + tip},
        {"Edit, nothing selected", kEdit, false, u"You should select an item first."_s},
        {"Delete answered No", kDelete, true, QString()},
    };
    recorded.answers = {};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Tree()->clearSelection();
        if (c.select) ClickRow(1);
        recorded.messages.clear();
        recorded.answers = {kAnswerNo};
        ClickButton(c.button);
        Serve();
        ASSERT_EQ(recorded.messages.size(), 1);
        if (c.shown.isEmpty()) {
            EXPECT_EQ(recorded.messages[0].kind, test::Recorded::Asked);
        } else {
            EXPECT_EQ(recorded.messages[0].Headline(), u"Nothing selected!"_s);
            EXPECT_EQ(recorded.messages[0].notice.text.section(QChar(kHeadlineSeparator), 1), c.shown);
            EXPECT_EQ(recorded.messages[0].notice.style & 0x70, kMessageWarning);
        }
        EXPECT_TRUE(side.writes.empty());
        EXPECT_TRUE(side.downloadForces.empty());
        EXPECT_TRUE(side.editorsOpened.empty());
    }
}

TEST_F(AdminFrame, AddEditDoubleClickAndRefreshGoToTheWindowsOwnProcedures) {
    OpenTeachersWindow(kMainWindow);
    ClickButton(kAdd);
    Serve();
    ClickRow(2);
    ClickButton(kEdit);
    Serve();
    QTreeWidget* tree = Tree();
    const QPoint at = tree->visualItemRect(tree->topLevelItem(1)).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent twice(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &press);
    QApplication::sendEvent(tree->viewport(), &release);
    QApplication::sendEvent(tree->viewport(), &press);
    QApplication::sendEvent(tree->viewport(), &twice);
    QApplication::sendEvent(tree->viewport(), &release);
    Serve();
    EXPECT_EQ(side.editorsOpened,
              (std::vector<std::pair<qint32, int>>{{-1, kListWindow}, {13, kListWindow}, {12, kListWindow}}));

    side.teachers.erase(side.teachers.begin());
    ClickButton(kRefresh);
    Serve();
    EXPECT_EQ(side.downloadForces, std::vector<int>{1});
    EXPECT_EQ(ListedIds(), (QStringList{u"12"_s, u"13"_s, u"14"_s}));
    EXPECT_TRUE(recorded.messages.isEmpty());
}

// ---- rows ----

// The rows' colours as the screen draws them: the cores of the letters in
// the colour of a record in use or of a hidden one, in either appearance
// (their edges are blended with the background).
TEST_F(AdminFrame, RowsAreDrawnInTheColourOfTheirRecordsState) {
    side.teachers = {{21, u"HHHHHHHH\tIIIIIIII\tMMMM"_s}, {22, u"HHHHHHHH\tIIIIIIII\tMMMM"_s, true}};
    struct Case {
        int darkMode;
        quint32 normal, muted;
    } cases[] = {{0, 0x703020, 0x0000A0}, {1, 0xFF8040, 0x3030FF}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.darkMode);
        firstValues.darkMode = c.darkMode;
        OpenTeachersWindow(kMainWindow);
        QTreeWidget* tree = Tree();
        const QImage grab = tk::detail::WindowWidget(kListWindow)->grab().toImage().convertToFormat(QImage::Format_RGB32);
        grab.save(qm_test::BinaryPath(u"/") + QStringLiteral("admin_list_%1.png").arg(c.darkMode ? u"dark"_s : u"light"_s));
        const auto countOf = [&](int row, quint32 bgr) {
            const QRect r = tree->visualItemRect(tree->topLevelItem(row))
                                .translated(tree->viewport()->mapTo(tree->window(), QPoint(0, 0)));
            const auto near = [bgr](QRgb p) {
                return std::abs(qRed(p) - int(bgr & 0xFF)) <= 40 && std::abs(qGreen(p) - int(bgr >> 8 & 0xFF)) <= 40 &&
                       std::abs(qBlue(p) - int(bgr >> 16 & 0xFF)) <= 40;
            };
            int n = 0;
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x) n += near(grab.pixel(x, y));
            return n;
        };
        EXPECT_GT(countOf(0, c.normal), 20);
        EXPECT_EQ(countOf(0, c.muted), 0);
        EXPECT_GT(countOf(1, c.muted), 20);
        EXPECT_EQ(countOf(1, c.normal), 0);
        EXPECT_EQ(tk::ItemData(kTeacherList, 1), 22);
        tk::CloseWindow(kListWindow);
        windowHeaderTable.reset();
    }
    firstValues.darkMode = 0;
}

TEST_F(AdminFrame, RecordCombosStartWithNoneAndRowsKeepTheSchoolsWords) {
    ASSERT_TRUE(tk::AddDropDown(900, tk::Place{kMainWindow, 0, 0, 200, 24}));
    tk::AddItem(900, u"stale"_s, 5);
    StartRecordCombo(900);
    AddListRow(900, 31, u"7A"_s, RowTone::Plain);
    ASSERT_EQ(tk::ItemCount(900), 2);
    EXPECT_EQ(tk::ItemText(900, 0), u"- - -"_s);
    EXPECT_EQ(tk::ItemData(900, 0), kNoRecord);
    EXPECT_EQ(tk::ItemData(900, 1), 31);
}

// ---- the refill after every list was downloaded ----

TEST_F(AdminFrame, RefillReachesOnlyTheListWindowsThatExist) {
    reportContent.imageTable.resize(3);
    reportContent.imageTable[0].id = 7;
    reportContent.imageTable[0].name = u"Crest"_s;
    reportContent.imageTable[1].id = 8;
    reportContent.imageTable[1].name = u"Head's signature"_s;
    RefillListWindows();
    EXPECT_FALSE(tk::WindowExists(kImagesWindow));

    ASSERT_TRUE(tk::OpenWindow(kImagesWindow, 600, 300, programIdentity.programTitle, tk::kWindowCloseBox));
    ASSERT_TRUE(AddFramedList(kImagesList, kImagesWindow, 200, {u"Name"_s, u"Kind"_s}, {200, 100}, false));
    FillImagesList(kAllImageKinds);
    reportContent.imageTable[2].id = 9;
    reportContent.imageTable[2].name = u"Sports day"_s;
    RefillListWindows();
    ASSERT_EQ(tk::ItemCount(kImagesList), 3);
    EXPECT_EQ(tk::ItemData(kImagesList, 2), 9);
}

}  // namespace
}  // namespace qm
