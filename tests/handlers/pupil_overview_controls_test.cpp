// Clicks on the pupil overview (canvas 15) by real mouse input, in window 7
// signed in to the stand-in's demo school: the pupils left current and
// selected, the report opened, Batchscribe's group, the record dialog of a
// double click, and the popup of a right click.

#include "handlers/pupil_overview_controls.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMouseEvent>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <string>
#include <vector>

#include "admin/pupils_window.h"
#include "core/clock.h"
#include "core/resource_pack.h"
#include "editor/editor_state.h"
#include "editor/image_boxes.h"
#include "editor/pupil_overview_state.h"
#include "editor/stand_in_pupils.h"
#include "handlers/dispatch_tables.h"
#include "handlers/event_dispatch.h"
#include "model/editor_choices_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/signed_in.h"
#include "support/menu_input.h"
#include "support/test_paths.h"
#include "sync/download_test_support.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/icon_buttons.h"
#include "ui/icon_cache_state.h"
#include "ui/main_window_controls.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using download_test::kPassword;

constexpr qint32 kSchoolSet = 41;  // the demo school's current report set
constexpr qint32 kPastSet = 40;
// The program's clock is made to return this moment throughout, so nothing that depends on the
// time differs from run to run.
constexpr qint64 kNow = 1741600800;
const QString kTeacher = u"jpatel"_s;

// The overview's geometry: wide enough for the tall header, rows of 27 below it.
constexpr int kOverviewWidth = 800;
constexpr int kHeader = 100;
// RowPoint() builds on this and on kHeader: row 3 is clicked at y = 100 + 27 * 3 + 13 = 194. If
// the overview is drawn with other measures, clicks land on the wrong pupil.
constexpr int kRowHeight = 27;
constexpr int kNameX = 90;

constexpr Qt::KeyboardModifiers kPlain = Qt::NoModifier;
constexpr Qt::KeyboardModifiers kShift = Qt::ShiftModifier;
// Qt reports the Command key as ControlModifier on macOS and the Ctrl key elsewhere, so this one
// value serves both.
constexpr Qt::KeyboardModifiers kCommand = Qt::ControlModifier;

// Menu icons by the program's image numbers, as the start-up loads them.
struct MenuIcon {
    int image;
    const char* entry;
    const char* tag;
};
// The number is what the picture is decoded under and what GetSmallIcon() is asked for later; the
// tag is only how the expected menu texts below write it.
constexpr MenuIcon kMenuIcons[] = {{138, "icons/sort.png", "sort"},
                                   {141, "icons/attendance.png", "attendance"},
                                   {260, "icons/profiles.png", "layouts"}};

// Tells which icon a menu entry carries by comparing pixels. Both sides are brought to one format
// first, since images in different formats would not compare equal. An entry without an icon, or
// with an unlisted one, gives an empty text and so adds nothing to the description.
QString IconTag(const QImage& icon) {
    const QImage shown = icon.convertToFormat(QImage::Format_ARGB32);
    for (const MenuIcon& known : kMenuIcons) {
        const ImageHandle small = GetSmallIcon(known.image);
        if (small && small->convertToFormat(QImage::Format_ARGB32) == shown) return u'<' + QString::fromLatin1(known.tag) + u'>';
    }
    return QString();
}

// The popup as built: "number text" items, "-" separators, "Name<icon>[...]" submenus.
QString PupilDescribe(const std::vector<tk::MenuEntry>& entries) {
    QStringList parts;
    for (const tk::MenuEntry& entry : entries) {
        switch (entry.kind) {
        // The + binds tighter than <<, so the number, text and icon tag go in as a single part.
        case tk::MenuEntry::kItem: parts << u"%1 %2"_s.arg(entry.number).arg(entry.text) + IconTag(entry.icon); break;
        case tk::MenuEntry::kSeparator: parts << u"-"_s; break;
        case tk::MenuEntry::kSubmenu:
            // A submenu is described by the same function and put in brackets, so nesting of any
            // depth comes out as one line that can be compared.
            parts << entry.text + IconTag(entry.icon) + u'[' + PupilDescribe(entry.entries) + u']';
            break;
        }
    }
    return parts.join(u'|');
}

// Looked up on every call, because each test builds its window anew and a kept pointer would
// outlive its widget.
QWidget* Overview() { return tk::detail::ControlWidget(kPupilGrid); }

// Delivers the event to the canvas at once and directly, so the place of the real pointer does not
// matter. The toolkit's own events that follow from it wait in the queue until Serve() runs.
void PupilSendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::KeyboardModifiers modifiers) {
    QWidget* widget = Overview();
    ASSERT_NE(widget, nullptr);
    // Qt lists a button as held during its press and double click but no longer at its release,
    // and a move names no button of its own. The events here keep to that, so that the widget sees
    // what a real mouse would give.
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick
                                      ? Qt::MouseButtons(button)
                                      : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), type == QEvent::MouseMove ? Qt::NoButton : button,
                      held, modifiers);
    QApplication::sendEvent(widget, &event);
}

// The middle of listed row `row` as shown from the top of the list.
QPoint RowPoint(int row) { return QPoint(kNameX, kHeader + kRowHeight * row + kRowHeight / 2); }

// Shows the demo school's pupils on the overview and clicks them through the same path as the
// program: mouse event, toolkit queue, dispatcher, then the overview's handler. Tests set the
// starting state with SetMarks() and read the outcome with Marks().
class OverviewClicks : public download_test::DownloadFixture {
protected:
    static void SetUpTestSuite() {
        // BatchscribeClicks inherits this function, so it runs once for each of the two suites;
        // the flag keeps the fonts and icons from being loaded a second time.
        static bool loaded = false;
        if (loaded) return;
        loaded = true;
        LoadInterfaceFonts();
        for (const MenuIcon& icon : kMenuIcons)
            ASSERT_EQ(tk::DecodeImage(LoadPackEntry(ProgramPack(), QString::fromLatin1(icon.entry)), icon.image),
                      icon.image);
    }

    void SetUp() override {
        DownloadFixture::SetUp();
        test::ResetOpenedPupil();
        ResetOverview();
        programClock.secondsNow = [] { return kNow; };
        test::OpenEditorWithEveryForm(900, 700);
        AddOverview();
        ASSERT_EQ(SignIn(kTeacher).validated, 1);
        signedIn.isAdministrator = 0;
        signedIn.userAccess = u"*"_s;
        signedIn.userPastAccess = u"*"_s;
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials.user = kTeacher;
        signedIn.credentials.password = kPassword;
        ShowReportSet(kSchoolSet);
        // The tests describe six rows, and Marks() and SetMarks() index the list without checking
        // its length.
        ASSERT_GE(Count(), 6);
        // Ties the canvas to its handler in the dispatch table. Without this entry Serve() would
        // have nothing to pass the clicks to; TearDown clears the table again.
        SetControlRow(kPupilGrid, kPupilGrid, HandlePupilOverviewCanvas, kWithPointer);
        // Emptied last, so the requests and messages a test counts are those of its own clicks.
        hub->ClearLog();
        recorded.messages.clear();
    }

    void TearDown() override {
        // The dialog and the popup go before the queue is cleared, so that events they leave
        // behind are thrown away with the rest.
        tk::CloseWindow(kStudentEditWindow);
        tk::FreePopup(kOverviewPopup);
        tk::ClearEvents();
        ResetDispatchTables();
        test::CloseEditorWindow();
        ResetOverview();
        test::ResetOpenedPupil();
        DownloadFixture::TearDown();
    }

    // Runs both before and after each test, as these states are shared by the whole program and
    // would carry marks, modes or a hovered pupil over.
    static void ResetOverview() {
        pupilOverview.reset();
        batchscribeEntry.reset();
        reportPage.reset();
        // Empties every slot but keeps the cache's length.
        iconCache.smallIconCache.assign(iconCache.smallIconCache.size(), nullptr);
    }

    // Canvas 15 with field 16 on it and scroll bar 17 beside it, as the main
    // window has them; the canvas is made tall enough for every listed row.
    static void AddOverview() {
        // The frame comes first because the canvas and the scroll bar are placed in it, and the
        // field in turn sits on the canvas. Its width of 825 holds the 800 of the canvas and the
        // 25 of the bar.
        ASSERT_TRUE(tk::AddContainer(kPupilGridFrame, tk::Place{kMainWindow, 0, 0, kOverviewWidth + 25, 400}));
        ASSERT_TRUE(tk::AddCanvas(kPupilGrid, tk::Place{kMainWindow, 0, 0, kOverviewWidth, 400, kPupilGridFrame},
                                  tk::kTakesKeys));
        ASSERT_TRUE(tk::AddTextField(kGridCellField, tk::Place{kMainWindow, 100, 100, 60, 27, kPupilGrid}, QString()));
        tk::ShowControl(kGridCellField, false);
        ASSERT_TRUE(tk::AddScrollBar(kPupilGridScroll, tk::Place{kMainWindow, kOverviewWidth, 0, 25, 400, kPupilGridFrame},
                                     tk::kVertical));
        tk::SetRange(kPupilGridScroll, 0, 100);
        tk::SetPageStep(kPupilGridScroll, 1);
    }

    // The report set shown, its pupils listed and none of them open yet.
    void ShowReportSet(qint32 reportId) {
        // Set before the listing and before any DocumentOf() call, since a pupil's document is
        // looked up by report set and pupil together.
        schoolRecords.currentReportId = reportId;
        if (reportId != kSchoolSet)
            DownloadDocuments(download_test::kAccount, qm::Credentials{kTeacher, kPassword}, reportId, {.statusBar = 8});
        test::ListPupilsWithoutOpening();
        // Two rows more than there are pupils, to leave blank canvas for clicks below the list.
        // With 6 pupils the height is 100 + 27 * 8 = 316, and the first blank row is clicked at y
        // = 275.
        tk::MoveControl(kPupilGrid, 0, 0, kOverviewWidth, kHeader + kRowHeight * (Count() + 2));
        // Clears whatever the listing left, so each test begins with no current and no selected
        // pupil.
        reportPage.currentStudentId = 0;
        for (StudentRecord& row : ListedStudentRows()) row.selected = 0;
    }

    static int Count() { return int(ListedStudentRows().size()); }
    static qint32 IdOf(int row) { return ListedStudentRows()[size_t(row)].id; }

    // The first rows: "C" current and selected, "c" current, "s" selected, "." neither.
    static std::string Marks(int rows) {
        // The row count must not exceed Count(). As an example, ".Cs" means that row 1 is current
        // and selected, row 2 is selected only and row 0 is neither.
        std::string marks;
        for (int i = 0; i < rows; ++i) {
            const StudentRecord& row = ListedStudentRows()[size_t(i)];
            const bool current = row.id == reportPage.currentStudentId;
            marks += current ? (row.selected != 0 ? 'C' : 'c') : (row.selected != 0 ? 's' : '.');
        }
        return marks;
    }
    // Sets the first rows as Marks shows them; every other row is unselected
    // and, without a "C" or "c", no pupil is current.
    static void SetMarks(const QString& marks) {
        reportPage.currentStudentId = 0;
        for (StudentRecord& row : ListedStudentRows()) row.selected = 0;
        for (int i = 0; i < marks.size(); ++i) {
            StudentRecord& row = ListedStudentRows()[size_t(i)];
            row.selected = marks[i] == u'C' || marks[i] == u's' ? 1 : 0;
            // Both letters make the pupil current, but only the capital also selects it, so a
            // pupil can be current without being selected.
            if (marks[i].toLower() == u'c') reportPage.currentStudentId = row.id;
        }
    }
    // Catches selections outside the rows that Marks() spells out, such as a range that runs too
    // far.
    static int SelectedBeyond(int rows) {
        int selected = 0;
        for (int i = rows; i < Count(); ++i) selected += ListedStudentRows()[size_t(i)].selected != 0 ? 1 : 0;
        return selected;
    }

    // The main loop's passes: control events through the dispatcher, menu
    // events kept.
    void Serve() {
        // Lets Qt finish its own pending work first, so that what it adds to the toolkit's queue
        // is handled in this call. The limit of 200 ends the loop even if handling one event keeps
        // raising another.
        QApplication::processEvents();
        for (int i = 0; i < 200 && tk::PendingEvents() > 0; ++i) {
            const tk::Event event = tk::PollEvent();
            if (event.kind == tk::kEventControl) HandleControlEvent(event);
            else if (event.kind == tk::kEventMenu) menus << event.menu;
        }
    }

    // The pointer moves to the place first, as a real one must. All three events are queued before
    // Serve() handles any of them.
    void Click(QPoint at, Qt::KeyboardModifiers modifiers = kPlain) {
        PupilSendMouse(QEvent::MouseMove, at, Qt::NoButton, modifiers);
        PupilSendMouse(QEvent::MouseButtonPress, at, Qt::LeftButton, modifiers);
        PupilSendMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, modifiers);
        Serve();
    }
    void DoubleClick(QPoint at) {
        PupilSendMouse(QEvent::MouseMove, at, Qt::NoButton, kPlain);
        // In Qt the second press of a double click arrives as MouseButtonDblClick in place of a
        // press, so the handler sees one ordinary click followed by the double click.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease})
            PupilSendMouse(type, at, Qt::LeftButton, kPlain);
        Serve();
    }
    // Returns with the popup still open, so that it can be looked at. The caller closes it with
    // CloseShownMenus() before clicking on.
    void RightClick(QPoint at) {
        PupilSendMouse(QEvent::MouseMove, at, Qt::NoButton, kPlain);
        PupilSendMouse(QEvent::MouseButtonPress, at, Qt::RightButton, kPlain);
        PupilSendMouse(QEvent::MouseButtonRelease, at, Qt::RightButton, kPlain);
        Serve();
    }

    // The documents the stand-in was asked for, by id.
    QStringList DocumentRequests() const {
        QStringList ids;
        for (const auto& entry : hub->Log()) {
            if (entry.command != "downloaddocument") continue;
            const size_t at = entry.body.find("\"document\":\"");
            if (at == std::string::npos) continue;
            // The searched text is 12 characters long, so the id starts at at + 12. With
            // "document":"123" found at 0 the closing quote is at 15, and 15 - 0 - 12 = 3
            // characters are taken.
            ids << QString::fromStdString(entry.body.substr(at + 12, entry.body.find('"', at + 12) - at - 12));
        }
        return ids;
    }
    static qint32 DocumentOf(qint32 studentId) {
        // A pupil without a document gives a default record here, and callers read an id of 0 as
        // "no report".
        return reportContent.documentMap.value(DocumentKey(schoolRecords.currentReportId, studentId)).id;
    }

    static std::string PopupShown() {
        // Asks whether the popup was shown and not merely built; a popup that never appeared
        // counts as empty.
        return tk::PopupShowCount(kOverviewPopup) > 0 ? PupilDescribe(tk::PopupEntries(kOverviewPopup)).toStdString()
                                                      : std::string();
    }

    // The pupil dialog opened since the last look, as "<pupil id> <owner>";
    // a look closes it.
    static QStringList Dialogs() {
        if (!tk::WindowVisible(kStudentEditWindow)) return {};
        // The dialog keeps the pupil's id as the data of its UPN field, and its owner window as
        // the data of the window itself.
        const QStringList opened{
            u"%1 %2"_s.arg(tk::ControlData(kStudentUpnField)).arg(tk::WindowData(kStudentEditWindow))};
        HideDialogWindow(kStudentEditWindow);
        return opened;
    }
    QList<int> menus;
};

// Shift selects the rows between the current pupil and the clicked one and drops the rest, without
// changing who is current: from ".C..s." a Shift click on row 4 gives ".Csss.". Command adds or
// removes one pupil. A small c in a result means the pupil stays current but is no longer
// selected.
TEST_F(OverviewClicks, ClicksPickTheCurrentAndSelectedPupils) {
    const struct {
        const char* name;
        const char* before;
        int row;  // -1: below the last listed row
        Qt::KeyboardModifiers modifiers;
        const char* after;
    } cases[] = {
        {"plain click: the only one, current", ".Cs.s.", 3, kPlain, "...C.."},
        {"plain click on the current pupil", "sC.s..", 1, kPlain, ".C...."},
        {"plain click without a current pupil", ".s.s..", 2, kPlain, "..C..."},
        {"shift below the current pupil", ".C..s.", 4, kShift, ".Csss."},
        {"shift above the current pupil", "s...C.", 1, kShift, ".sssc."},
        {"shift on the current pupil", "sC.s..", 1, kShift, ".C...."},
        {"command on another pupil", ".Cs...", 4, kCommand, ".Cs.s."},
        {"command on a selected pupil", ".Cs...", 2, kCommand, ".C...."},
        {"command on the current pupil", ".Cs...", 1, kCommand, ".Cs..."},
        {"command without a current pupil", "..s...", 4, kCommand, "..s.C."},
        {"plain click below the last row", ".Cs.s.", -1, kPlain, ".c...."},
        {"command below the last row", ".Cs.s.", -1, kCommand, ".Cs.s."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetMarks(QString::fromLatin1(c.before));
        // RowPoint(Count()) is the middle of the first blank row, which the spare height of the
        // canvas leaves free.
        Click(c.row < 0 ? RowPoint(Count()) : RowPoint(c.row), c.modifiers);
        EXPECT_EQ(Marks(6), c.after);
        EXPECT_EQ(SelectedBeyond(6), 0);
        // The page follows the pupil left current.
        EXPECT_EQ(openReport.openedStudentId, reportPage.currentStudentId);
    }
    EXPECT_TRUE(Dialogs().isEmpty());
    EXPECT_TRUE(menus.isEmpty());

    // For a look: a Shift range from the current pupil down.
    SetMarks(u".C"_s);
    Click(RowPoint(4), kShift);
    test::GrabControl(kPupilGrid, u"pupil_overview_shift_click.png"_s);
}

TEST_F(OverviewClicks, TheClickedPupilsReportIsFetchedAndOpened) {
    // Starts at row 1 because row 0 is made current below, so that the click really changes the
    // pupil.
    int row = 1;
    while (row < Count() && DocumentOf(IdOf(row)) == 0) ++row;
    ASSERT_LT(row, Count()) << "the demo school lists no pupil with a report";
    SetMarks(u"Cs"_s);
    Click(RowPoint(row));
    EXPECT_EQ(reportPage.currentStudentId, IdOf(row));
    // The fetch rebuilds the list; the click's marks stay.
    for (int i = 0; i < Count(); ++i)
        EXPECT_EQ(ListedStudentRows()[size_t(i)].selected, i == row ? 1 : 0) << "row " << i;
    EXPECT_EQ(openReport.openedStudentId, IdOf(row));
    // One request and no more: the clicked pupil's document, with none for the pupil who was
    // current before.
    EXPECT_EQ(DocumentRequests(), QStringList{QString::number(DocumentOf(IdOf(row)))});
    EXPECT_EQ(openDocument.currentDocumentId, DocumentOf(IdOf(row)));
}

// Moving over a row and clicking another: the click's own place decides.
TEST_F(OverviewClicks, TheClickCountsWhereItIsNotWhereThePointerLastMoved) {
    SetMarks(u".C"_s);
    PupilSendMouse(QEvent::MouseMove, RowPoint(4), Qt::NoButton, kPlain);
    Serve();
    // Makes sure the hover has settled on row 4 before the press comes at row 2 without a move, so
    // that the two places truly differ.
    EXPECT_EQ(pupilOverview.hoveredStudentId, IdOf(4));
    PupilSendMouse(QEvent::MouseButtonPress, RowPoint(2), Qt::LeftButton, kPlain);
    PupilSendMouse(QEvent::MouseButtonRelease, RowPoint(2), Qt::LeftButton, kPlain);
    Serve();
    EXPECT_EQ(Marks(6), "..C...");
}

// The pointer leaving the list, as it does when a menu opens over it, takes
// the row's tint with it: no row stays lit under a closed menu.
TEST_F(OverviewClicks, LeavingTheListTakesTheRowsTintAway) {
    PupilSendMouse(QEvent::MouseMove, RowPoint(3), Qt::NoButton, kPlain);
    Serve();
    ASSERT_EQ(pupilOverview.hoveredStudentId, IdOf(3));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(Overview(), &leave);
    Serve();
    EXPECT_EQ(pupilOverview.hoveredStudentId, 0);
}

class BatchscribeClicks : public OverviewClicks {
protected:
    void SetUp() override {
        OverviewClicks::SetUp();
        // Batchscribe started from the pupil of row 1.
        SetMarks(u".C"_s);
        // Which pupil Batchscribe was started from matters later: back in the group, that pupil
        // becomes current again. The mode is switched on last, so the shared set-up runs in the
        // ordinary mode.
        batchscribeEntry.batchscribeReturnStudentId = IdOf(1);
        reportPage.batchscribeMode = 1;
    }
};

// A plain click toggles membership here instead of picking a single pupil. From "sC.s.." a click
// on row 1 takes the current pupil out, and row 0, the first member left, becomes current:
// "C..s..". From "...C.." the same click brings back the starting pupil, who takes over as current
// while row 3 stays a member.
TEST_F(BatchscribeClicks, ClicksPutPupilsIntoAndOutOfTheGroup) {
    const struct {
        const char* name;
        const char* before;
        qint32 started;  // row of the pupil Batchscribe started from
        int row;
        const char* after;
    } cases[] = {
        {"the lone current pupil stays in", ".C....", 1, 1, ".C...."},
        {"another pupil joins", ".C....", 1, 3, ".C.s.."},
        {"a member leaves", ".C.s..", 1, 3, ".C...."},
        {"the current pupil leaves: the first other member becomes current", "sC.s..", 1, 1, "C..s.."},
        {"the starting pupil back in the group is current again", "...C..", 1, 1, ".C.s.."},
        {"a click below the last row changes nothing", ".C.s..", 1, -1, ".C.s.."},
        {"the current pupil that did not start leaves", ".s.C..", 1, 3, ".C...."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SetMarks(QString::fromLatin1(c.before));
        // Set for each case, since an earlier one may have started from another row.
        batchscribeEntry.batchscribeReturnStudentId = IdOf(c.started);
        Click(c.row < 0 ? RowPoint(Count()) : RowPoint(c.row));
        EXPECT_EQ(Marks(6), c.after);
        EXPECT_EQ(SelectedBeyond(6), 0);
    }
    // Batchscribe's page is not replaced by a pupil's report.
    EXPECT_EQ(openReport.openedStudentId, 0);
    EXPECT_TRUE(DocumentRequests().isEmpty());
}

TEST_F(BatchscribeClicks, ANewCurrentPupilsNamesAreMerged) {
    SetMarks(u"sC"_s);
    // A made-up name, so that finding the new pupil's forename shows that the fields were filled
    // again.
    openPupil.currentStudentForename = u"Started"_s;
    Click(RowPoint(1));
    ASSERT_EQ(reportPage.currentStudentId, IdOf(0));
    const StudentRecord& now = ListedStudentRows()[0];
    EXPECT_EQ(openPupil.currentStudentForename, now.forename);
    EXPECT_EQ(openPupil.currentStudentSurname, now.surname);
    // A pupil without a known-as name is called by the forename.
    EXPECT_EQ(openPupil.currentStudentKnownAs, now.knownas.isEmpty() ? now.forename : now.knownas);
    EXPECT_EQ(openPupil.currentStudentGender, now.gender);
}

TEST_F(BatchscribeClicks, ThePressedGroupIsRewrittenAsNameAndIds) {
    // Groups are parted by | and each is a name followed by pupil ids. Maths starts with the
    // pupils of rows 0 and 4.
    teacherGroups.groupNames = u"Readers,%1|Maths,%2,%3|||||||||"_s.arg(IdOf(5)).arg(IdOf(0)).arg(IdOf(4));
    // The button's offset is the group's place in the text, so this presses Maths, section 1.
    tk::SetState(kFirstGroupButton + 1, 1);
    SetMarks(u".C.s"_s);
    Click(RowPoint(0));
    EXPECT_EQ(teacherGroups.groupNames.section(u'|', 0, 0), u"Readers,%1"_s.arg(IdOf(5)));
    // Rows 0, 1 and 3 are the group after the click. Row 4 was stored before but is not selected,
    // so it is gone: the ids are written from the selection and not added to the old ones.
    EXPECT_EQ(teacherGroups.groupNames.section(u'|', 1, 1),
              u"Maths,%1,%2,%3"_s.arg(IdOf(0)).arg(IdOf(1)).arg(IdOf(3)));

    // No group pressed: the groups stay as they are.
    tk::SetState(kFirstGroupButton + 1, 0);
    // The next click still changes who is in the group, so an equal text shows that storing
    // depends on a pressed button.
    const QString kept = teacherGroups.groupNames;
    Click(RowPoint(3));
    EXPECT_EQ(teacherGroups.groupNames, kept);
}

TEST_F(OverviewClicks, ADoubleClickOpensTheRecordForAnAdministratorOrWithTheSetting) {
    const struct {
        int administrator;
        int studentedit;
        bool opens;
    } cases[] = {{0, 1, true}, {0, 0, false}, {1, 0, true}, {1, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "administrator " << c.administrator << ", studentedit " << c.studentedit);
        signedIn.isAdministrator = c.administrator;
        schoolDetails.studentedit = c.studentedit;
        SetMarks(u".C"_s);
        DoubleClick(RowPoint(3));
        EXPECT_EQ(Marks(6), "...C..");
        // Dialogs() also closes what it finds, so the next case starts without an open dialog.
        EXPECT_EQ(Dialogs(), c.opens ? QStringList{u"%1 %2"_s.arg(IdOf(3)).arg(kMainWindow)} : QStringList());
    }
    // A single click never opens it.
    Click(RowPoint(2));
    // The last case left both permissions on, so it is the single click alone that keeps the
    // dialog shut.
    EXPECT_TRUE(Dialogs().isEmpty());
}

TEST_F(BatchscribeClicks, ADoubleClickOpensNoRecord) {
    // An administrator could open the record outside Batchscribe, so the mode is the only thing
    // that prevents it here.
    signedIn.isAdministrator = 1;
    DoubleClick(RowPoint(3));
    EXPECT_TRUE(Dialogs().isEmpty());
}

TEST_F(OverviewClicks, ClicksWhileAttendanceIsEditedChangeNoPupil) {
    pupilOverview.attendanceEditing = 1;
    SetMarks(u".Cs"_s);
    Click(RowPoint(4), kShift);
    DoubleClick(RowPoint(3));
    EXPECT_EQ(Marks(6), ".Cs...");
    // The hover still follows the pointer, which shows that the mouse events did arrive and that
    // only their effect on the pupils was held back.
    EXPECT_EQ(pupilOverview.hoveredStudentId, IdOf(3));
    EXPECT_EQ(openReport.openedStudentId, 0);
    EXPECT_TRUE(Dialogs().isEmpty());
}

// ---- the popup of a right click ----

QMenu* ShownMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

// A submenu and its parent can be open together; closing the front one brings up the next, until
// no menu is left.
void CloseShownMenus() {
    while (QMenu* menu = ShownMenu()) menu->close();
}

// Searches this one level only and gives null when nothing matches; entries of a submenu are found
// through the menu of its own action.
QAction* ActionNamed(const QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions())
        if (action->text() == text) return action;
    return nullptr;
}

// Written in the form PupilDescribe() gives, where each number is the one its item posts when
// chosen.
const QString kSortMenu =
    u"Sort<sort>[33 Forename, Surname|34 Surname, Forename|-|"
    u"Class[43 Forename, Surname|44 Surname, Forename]|Year[45 Forename, Surname|46 Surname, Forename]]"_s;

// The layouts come in the order of the school's list, which is by name.
TEST_F(OverviewClicks, TheRightClickPopupFollowsTheTeacherTheReportSetAndTheMode) {
    const QString pupilLayouts =
        u"Set layout to...<layouts>[85 Class setting|-|66 Booklet with personal qualities|67 EYFS Profile|"
        u"68 Standard KS2]"_s;
    // The old layout appears only in this list. Numbers run on from 47 in the order shown, just as
    // the pupil layouts run on from 66, with 85 apart for the class setting.
    const QString oldDocumentLayouts =
        u"Force old document layout to<layouts>[47 !Old 2019 layout|48 Booklet with personal qualities|"
        u"49 EYFS Profile|50 Standard KS2]"_s;
    const QString attendance = u"147 Set attended for all listed<attendance>|148 Set total for all listed<attendance>"_s;
    const struct {
        const char* name;
        int administrator;
        qint32 reportSet;
        int editing;
        int batchscribe;
        QString menu;  // empty: no popup shown
    } cases[] = {
        {"a teacher", 0, kSchoolSet, 0, 0, kSortMenu},
        {"a teacher in a past report set", 0, kPastSet, 0, 0, kSortMenu},
        {"the administrator", 1, kSchoolSet, 0, 0, kSortMenu + u'|' + pupilLayouts},
        {"the administrator in a past report set", 1, kPastSet, 0, 0, kSortMenu + u'|' + oldDocumentLayouts},
        {"editing attendance", 0, kSchoolSet, 1, 0, attendance},
        {"the administrator editing attendance", 1, kSchoolSet, 1, 0, attendance},
        {"Batchscribe", 1, kSchoolSet, 0, 1, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees the popup of the previous case, so that one shown earlier is not taken for this
        // one's. The Batchscribe case, which expects none, depends on it.
        tk::FreePopup(kOverviewPopup);
        signedIn.isAdministrator = c.administrator;
        ShowReportSet(c.reportSet);
        pupilOverview.attendanceEditing = c.editing;
        reportPage.batchscribeMode = c.batchscribe;
        // Comes after ShowReportSet(), which clears all marks.
        SetMarks(u".C"_s);
        RightClick(RowPoint(3));
        EXPECT_EQ(PopupShown(), c.menu.toStdString());
        CloseShownMenus();
        // The right click picks no pupil.
        EXPECT_EQ(Marks(6), ".C....");
    }
    EXPECT_EQ(openReport.openedStudentId, 0);
}

// Nineteen is all the numbering has room for: 47 + 18 = 65 stops just short of 66, where the pupil
// layouts begin, and 66 + 18 = 84 just short of 85, the class setting. The twentieth layout is
// left out of both lists.
TEST_F(OverviewClicks, TwentyLayoutsGiveNineteenItemsEach) {
    schoolRecords.profileList.clear();
    for (int i = 1; i <= 20; ++i) {
        ProfileRecord profile;
        profile.id = 100 + i;
        profile.name = u"Layout %1"_s.arg(i);
        schoolRecords.profileList << profile;
    }
    const auto layouts = [](int from) {
        QStringList items;
        for (int i = 0; i < 19; ++i) items << u"%1 Layout %2"_s.arg(from + i).arg(i + 1);
        return items.join(u'|');
    };
    signedIn.isAdministrator = 1;

    RightClick(RowPoint(0));
    EXPECT_EQ(PopupShown(), (kSortMenu + u"|Set layout to...<layouts>[85 Class setting|-|"_s + layouts(66) + u']').toStdString());
    CloseShownMenus();

    tk::FreePopup(kOverviewPopup);
    ShowReportSet(kPastSet);
    RightClick(RowPoint(0));
    EXPECT_EQ(PopupShown(), (kSortMenu + u"|Force old document layout to<layouts>["_s + layouts(47) + u']').toStdString());
}

TEST_F(OverviewClicks, AChosenItemPostsItsNumberToTheMainWindow) {
    signedIn.isAdministrator = 1;
    RightClick(RowPoint(2));
    QMenu* menu = ShownMenu();
    ASSERT_NE(menu, nullptr);
    QAction* layouts = ActionNamed(menu, u"Set layout to..."_s);
    ASSERT_NE(layouts, nullptr);
    test::ClickMenuEntry(menu, layouts);
    QMenu* submenu = layouts->menu();
    // The submenu may open a moment after the click, so it is waited for before an entry in it is
    // clicked.
    ASSERT_TRUE(test::WaitUntil([submenu] { return submenu->isVisible(); }));
    menu->grab().save(qm_test::BinaryPath(u"/pupil_overview_popup.png"));
    QAction* chosen = ActionNamed(submenu, u"EYFS Profile"_s);
    ASSERT_NE(chosen, nullptr);
    // Drops what the right click and the opening menus queued, so the event waited for below comes
    // from the chosen item.
    tk::ClearEvents();
    test::ClickMenuEntry(submenu, chosen);
    const tk::Event event = tk::WaitEvent(1000);
    EXPECT_EQ(event.kind, tk::kEventMenu);
    EXPECT_EQ(event.window, kMainWindow);
    // EYFS Profile is the second layout in the list, and the first has number 66.
    EXPECT_EQ(event.menu, 67);
    CloseShownMenus();
}

}  // namespace
}  // namespace qm
