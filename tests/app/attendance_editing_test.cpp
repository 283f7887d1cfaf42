// Attendance editing in the pupil overview of the main window, signed in to
// the stand-in and wired as start-up wires it: the "Edit Attendance" button
// clicked, figures typed into the cell field the pointer placed, the
// "Set ... for all listed" commands answered, and what reaches the service.

#include "app/session_window_fixture.h"
#include "admin/documents_window.h"
#include "app/wiring.h"

#include "editor/editor_state.h"
#include "editor/leave_main_window.h"
#include "editor/leave_main_window_state.h"
#include "editor/pupil_list.h"
#include "editor/pupil_overview_state.h"
#include "handlers/attendance_editing_state.h"
#include "handlers/dispatch_tables.h"
#include "model/report_page_state.h"
#include "support/menu_input.h"
#include "support/test_paths.h"
#include "support/window_keys.h"
#include "toolkit/requesters.h"
#include "ui/main_window_layout.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenu>

#include <string>

namespace {

using namespace qm;
using session_test::SessionWindow;
using namespace Qt::StringLiterals;

// PointAt, and the pointer position for the context menu, measure down from this height, so the
// overview must be drawn at the fixture's 800 wide size before either is used.
constexpr int kAttendanceHeader = 100;  // the overview's header over a canvas 282 or more wide
constexpr int kRowHeight = 27;

// The four figures of a row, in the order attended, authorised, unauthorised,
// late, total as the overview shows them.
struct AttendanceShown {
    // Tables of cases fill these by position, so the order must stay as it is. Attended,
    // authorised and unauthorised add up to the total, while late is a figure of its own: 118 + 5
    // + 1 = 124 with 2 late.
    qint32 attended, authorised, unauthorised, late, total;
    bool operator==(const AttendanceShown&) const = default;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// AttendanceShown; a failed comparison then prints the five figures instead of raw bytes.
void PrintTo(const AttendanceShown& s, std::ostream* out) {
    *out << '{' << s.attended << ", " << s.authorised << ", " << s.unauthorised << ", " << s.late << ", " << s.total
         << '}';
}
// Authorised is worked out here from three stored figures: 124 - 118 - 1 gives 5. A change to
// attended, unauthorised or total therefore moves it too, and it would come out negative if
// attended and unauthorised together passed the total.
AttendanceShown ShownOf(const StudentRecord& row) {
    return {row.attended, row.total - row.attended - row.unauthorised, row.unauthorised, row.late, row.total};
}

// The helpers send Qt events to the real controls and let them settle, and the tests then read the
// program's global state. Their ASSERT checks leave just the helper, not the test that called it,
// so a missing control may bring further failures after the first.
struct AttendanceEditing : SessionWindow {
    void SetUp() override {
        SessionWindow::SetUp();
        WireProgram();
        // The script is global, so answers and calls left by an earlier test are dropped before it
        // is switched on. ChooseForAllListed supplies the answers later.
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
        // Wide enough for every attendance column.
        tk::MoveControl(kPupilGrid, tk::kLeaveUnchanged, tk::kLeaveUnchanged, 800, 600);
        // PointAt counts on the columns of the widened grid, so the overview is redrawn and
        // settled after the resize and before a test points at a cell.
        DrawStudentOverviewGrid();
        Settle();
        // Cleared last, so that requests, messages and progress lines from setting up are not
        // counted as the work of a test.
        hub->ClearLog();
        recorded.messages.clear();
        recorded.progress.clear();
    }

    void TearDown() override {
        // Undone in the reverse order of SetUp: the dispatch tables are reset first, and the base
        // fixture takes down its own part last.
        ResetDispatchTables();
        SessionWindow::TearDown();
    }

    // The same click starts and finishes editing, as the button is a toggle. When figures have
    // changed, the finishing click asks whether to save them, so a test that wants a given answer
    // must put it in recorded.answers beforehand.
    void ClickAttendanceButton() {
        QWidget* button = Widget(kAttendanceToggle);
        ASSERT_NE(button, nullptr);
        const QPoint centre(button->width() / 2, button->height() / 2);
        SendMouse(kAttendanceToggle, QEvent::MouseButtonPress, centre, Qt::NoModifier);
        SendMouse(kAttendanceToggle, QEvent::MouseButtonRelease, centre, Qt::NoModifier);
        Settle();
    }

    // The pointer over data column `column` of the row shown `shownRow` rows
    // below the header.
    void PointAt(int shownRow, int column) {
        // Aims at the middle of a cell, with data columns 60 wide from x = 180. Column 5 of row 0
        // gives x = 180 + 300 + 30 = 510 and y = 100 + 0 + 13 = 113; column 9 gives x = 750, still
        // inside the width of 800.
        SendMouse(kPupilGrid, QEvent::MouseMove,
                  QPoint(180 + 60 * column + 30, kAttendanceHeader + kRowHeight * shownRow + kRowHeight / 2), Qt::NoModifier);
        Settle();
    }

    // Keys typed into the cell field over whatever it shows; without
    // `settle` their events wait in the queue.
    void Type(const QString& text, bool settle = true) {
        QWidget* field = Widget(kGridCellField);
        ASSERT_NE(field, nullptr);
        // Choosing the whole text first makes the first character replace the old figure; without
        // it, 100 typed into a cell showing 118 would be mixed with the old digits.
        QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
        QApplication::sendEvent(field, &selectAll);
        for (const QChar c : text) {
            // The key code is 0 because the character travels in the event's text, which is what
            // the field takes in, so minus signs, points and letters need no key codes of their
            // own.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(field, &press);
        }
        if (settle) Settle();
    }

    // A "Set ... for all listed" entry chosen from the overview's context
    // menu, with `answer` typed into the requester it opens.
    void ChooseForAllListed(const char* item, const QString& answer) {
        // One answer for the one requester expected; the old calls are cleared so that a test can
        // check that exactly one was opened and what it asked.
        tk::requesterScript.answers = {answer};
        tk::requesterScript.calls.clear();
        // This lies 10 below the header, inside the first listed row, and left of x = 180 where
        // the data columns begin, so the pointer is over the list but not over a figure.
        const QPoint at(50, kAttendanceHeader + 10);
        SendMouse(kPupilGrid, QEvent::MouseMove, at, Qt::NoModifier);
        Settle();
        QWidget* canvas = Widget(kPupilGrid);
        // Built by hand because the right button is needed. Qt's buttons argument is the state
        // after the event: the right button is held on the press and nothing is held on the
        // release.
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, canvas->mapToGlobal(at), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(canvas, &event);
        }
        Settle();
        // The menu is looked up as the open popup rather than kept from an earlier call, so a
        // right click that opened nothing shows up here as null.
        QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions())
            if (action->text() == QLatin1String(item)) chosen = action;
        ASSERT_NE(chosen, nullptr);
        test::ClickMenuEntry(menu, chosen);
        // The choice reaches the program as a queued event. Waiting until one is pending keeps
        // Settle from running over a queue that is still empty and returning before the command
        // has been carried out.
        ASSERT_TRUE(test::WaitUntil([] { return tk::PendingEvents() > 0; }));
        Settle();
    }

    // The control must exist: the widget is used without a null check, so a test that asks about a
    // missing control would crash rather than fail.
    static bool Enabled(int control) { return Widget(control)->isEnabled(); }
    // Gives the live record, not a copy, so a later read shows what an edit did. The index counts
    // records, not places on the screen: after scrolling by one, the top row shown is Row(1).
    static StudentRecord& Row(int index) { return schoolRecords.studentRows[size_t(index)]; }
    // Asks whether the field would show if its window did, so the result does not depend on the
    // test window itself being visible on a screen.
    static bool FieldShown() { return Widget(kGridCellField)->isVisibleTo(Widget(kPupilGrid)->window()); }

    // The "updatedocument" requests' members after the credentials, in order.
    std::vector<std::string> UpdateBodies() {
        // The credentials come before "doc" and are cut off, so the expected bodies hold figures
        // alone. A body without "doc" is kept whole, so that it still counts and appears in the
        // failure.
        std::vector<std::string> bodies;
        for (const auto& entry : hub->Log()) {
            if (entry.command != "updatedocument") continue;
            const size_t fields = entry.body.find("\"doc\"");
            bodies.push_back(fields == std::string::npos ? entry.body : entry.body.substr(fields));
        }
        return bodies;
    }
};

// The demo school's figures of every pupil with a document in its current
// report set, as the overview shows them: 118 attended, 5 authorised, 1
// unauthorised, 2 late, 124 in all.
const AttendanceShown kSeeded{118, 5, 1, 2, 124};
// With a total of 0 there is no room for any attendance, so an attended figure above 0 is refused
// for these pupils until their total has been raised.
const AttendanceShown kNoDocument{0, 0, 0, 0, 0};

// Each case clicks twice without typing. The first click must turn the listed controls off, the
// second must turn them on again, and since no figure changed it gives a plain notice and sends
// nothing.
TEST_F(AttendanceEditing, PressingStopsWhatWouldChangeTheListUntilReleased) {
    const struct {
        const char* name;
        // The two modes differ in one expectation: with 1 the report set list stays off after
        // editing, while the form list and the toolbars come back in both.
        int loginMode;
        bool reportSetsAfter;
    } cases[] = {
        {"online", 0, true},
        {"offline: the report sets stay off", 1, false},
    };
    const QStringList mainOff = {"Manager", "Assessment", "Batchscribe", "Save", "Print", "Backups"};
    const QStringList pupilOff = {"Previous", "Next", "Add", "Edit", "Sort"};
    const QStringList stayOn = {"Spellchecker", "View", "Help", "Quit"};
    // Returns the labels that are off, so comparing with the full list means all of them are off
    // and comparing with an empty one means none is. A failure then names the buttons that differ.
    auto disabled = [](int canvas, const QStringList& labels) {
        QStringList off;
        for (const QString& label : labels)
            if (Item(canvas, label).disabled != 0) off << label;
        return off;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        startupState.loginMode = c.loginMode;
        // Switched on by hand so that each case starts alike, and the list being off a moment
        // later is due to the click and not to the state it was left in.
        tk::EnableControl(kReportSetCombo, true);
        ClickAttendanceButton();
        // The lowest bit of the toggle's state tells whether it is pressed; the other bits are
        // masked out.
        EXPECT_EQ(tk::GetState(kAttendanceToggle) & 1, 1);
        EXPECT_FALSE(Enabled(kReportSetCombo));
        EXPECT_FALSE(Enabled(kFormCombo));
        EXPECT_EQ(disabled(kMainToolbarCanvas, mainOff), mainOff);
        EXPECT_EQ(disabled(kPupilToolbarCanvas, pupilOff), pupilOff);
        EXPECT_EQ(disabled(kMainToolbarCanvas, stayOn), QStringList());

        recorded.messages.clear();
        ClickAttendanceButton();
        EXPECT_EQ(Messages(), QStringList{"No changes to attendance detected.\r\rClick OK to continue..."});
        EXPECT_TRUE(UpdateBodies().empty());
        EXPECT_EQ(tk::GetState(kAttendanceToggle) & 1, 0);
        EXPECT_EQ(Enabled(kReportSetCombo), c.reportSetsAfter);
        EXPECT_TRUE(Enabled(kFormCombo));
        EXPECT_EQ(disabled(kMainToolbarCanvas, mainOff), QStringList());
        EXPECT_EQ(disabled(kPupilToolbarCanvas, pupilOff), QStringList());
    }
}

// Each attendance column of its own pupil, the field placed by the pointer;
// "No" then puts every figure back and sends nothing.
TEST_F(AttendanceEditing, EachColumnChangesItsFigureAndNoPutsThemBack) {
    const struct {
        const char* column;
        // Data column numbers as PointAt takes them: 5 attended, 6 authorised, 7 unauthorised, 8
        // late, 9 total.
        int number;
        const char* typed;
        AttendanceShown after;
    } cases[] = {
        {"Attended", 5, "100", {100, 23, 1, 2, 124}},
        {"Authorised changes the unauthorised ones", 6, "2", {118, 2, 4, 2, 124}},
        {"Unauthorised", 7, "3", {118, 3, 3, 2, 124}},
        {"Late", 8, "9", {118, 5, 1, 9, 124}},
        {"Total", 9, "130", {118, 11, 1, 2, 130}},
        {"Late, no number: refused", 8, "n/a", {118, 5, 1, 2, 124}},
    };
    // All cases share one editing session, and case i uses row i, so no result rests on an earlier
    // one. Authorised typed as 2 leaves 118 attended of 124, which makes unauthorised 124 - 118 -
    // 2 = 4; a total of 130 makes authorised 130 - 118 - 1 = 11.
    ClickAttendanceButton();
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].column);
        PointAt(int(i), cases[i].number);
        ASSERT_TRUE(FieldShown());
        Type(QString::fromLatin1(cases[i].typed));
        EXPECT_EQ(ShownOf(Row(int(i))), cases[i].after);
    }
    // Rows 6 and 7 were not pointed at, so this shows that typing in the rows above did not spill
    // into them.
    for (int i = int(std::size(cases)); i < 8; ++i) EXPECT_EQ(ShownOf(Row(i)), kNoDocument) << i;
    // Brings the field back over a cell for the picture saved next; the picture is for looking at
    // and no check reads it.
    PointAt(2, 7);
    Widget(kPupilGrid)->grab().save(qm_test::BinaryPath(u"/attendance_editing_field.png"));
    PointAt(0, 3);  // the date of birth: no field
    EXPECT_FALSE(FieldShown());

    recorded.answers = {kAnswerNo};
    ClickAttendanceButton();
    ASSERT_EQ(recorded.messages.size(), 1);
    // Six cells were typed in but five changes are counted, as the refused "n/a" is none. The \x1b
    // parts the heading from the text, and the literal is split after it because a hex escape runs
    // on as long as hex digits follow: it would swallow the A of "Are".
    EXPECT_EQ(recorded.messages[0].notice.text,
              QStringLiteral("Sure?\x1b" "Are you sure you want to save 5 change(s) to attendance?\r\r") +
                  Row(0).displayName + QStringLiteral(": attended 118 to 100, authorised 5 to 23\r") +
                  Row(1).displayName + QStringLiteral(": authorised 5 to 2, unauthorised 1 to 4\r") +
                  Row(2).displayName + QStringLiteral(": authorised 5 to 3, unauthorised 1 to 3\r") +
                  Row(3).displayName + QStringLiteral(": late 2 to 9\r") + Row(4).displayName +
                  QStringLiteral(": authorised 5 to 11, total 124 to 130"));
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(ShownOf(Row(int(i))), kSeeded) << cases[i].column;
    EXPECT_TRUE(UpdateBodies().empty());
    EXPECT_EQ(pupilOverview.attendanceEditing, 0);
    EXPECT_FALSE(FieldShown());
}

// Covers in one save a pupil with one changed figure, one with two, one without a document, and
// one whose figure was typed again unchanged.
TEST_F(AttendanceEditing, YesSendsEachChangedRowWithADocumentAndReopensThePupil) {
    ClickAttendanceButton();
    // Pupils 1 and 2 have documents; pupil 7 (row 6) has not started a report.
    ASSERT_EQ(Row(0).id, 1);
    ASSERT_EQ(Row(1).id, 2);
    ASSERT_EQ(Row(6).id, 7);
    ASSERT_EQ(Row(6).documentId, 0);
    PointAt(0, 5);
    Type("100");
    PointAt(1, 8);
    Type("5");
    // Late and total both change for this pupil, and authorised follows from the total: 126 - 118
    // - 1 = 7.
    PointAt(1, 9);
    Type("126");
    // This pupil has no document, so the change is counted and listed but not sent. With nothing
    // attended or unauthorised, all 150 become authorised.
    PointAt(6, 9);
    Type("150");
    PointAt(3, 5);
    Type("118");  // the figure it had
    const QString upn1 = Row(0).upn, upn2 = Row(1).upn;
    // Cleared so that a pupil's id found here after the save shows that the report was opened
    // again during it.
    openReport.openedStudentId = 0;
    // Opened before the log is cleared, so that whatever the window asks of the service on opening
    // does not stand ahead of the updates in the command order checked below.
    OpenDocumentsWindow(kMainWindow);
    hub->ClearLog();
    recorded.answers = {kAnswerYes};
    ClickAttendanceButton();
    // The Documents window's list is refilled from the documents downloaded again.
    int documentRow = -1;
    // Looks for the document's id, 101, in the row data, as the place of the document in the list
    // is not something the test should rely on.
    for (int row = 0; row < tk::ItemCount(kDocumentsList); ++row)
        if (tk::ItemData(kDocumentsList, row) == 101) documentRow = row;
    ASSERT_GE(documentRow, 0);
    EXPECT_EQ(tk::CellText(kDocumentsList, documentRow, 1), QStringLiteral("100"));
    EXPECT_EQ(reportContent.documentMap.value(DocumentKey(session_test::kSchoolSet, 1)).attended, 100);

    // The count of 4 is of stored figures that changed, not of pupils: attended for the first,
    // late and total for the second, total for the seventh. Row 3 was given the 118 it already
    // had, so it is neither counted nor named. value(0) turns a missing message into a text
    // mismatch instead of an access out of range.
    EXPECT_EQ(recorded.messages.value(0).notice.text,
              QStringLiteral("Sure?\x1b" "Are you sure you want to save 4 change(s) to attendance?\r\r") +
                  Row(0).displayName + QStringLiteral(": attended 118 to 100, authorised 5 to 23\r") +
                  Row(1).displayName + QStringLiteral(": authorised 5 to 7, late 2 to 5, total 124 to 126\r") +
                  Row(6).displayName +
                  QStringLiteral(": authorised 0 to 150, total 0 to 150 (not sent: the report has not been started)"));
    // Each changed pupil with a document is sent once, with all four stored figures, even the
    // unchanged ones. Two edits to pupil 2 thus make one request, and authorised is not sent
    // because it follows from the others.
    EXPECT_EQ(UpdateBodies(),
              (std::vector<std::string>{
                  R"("doc":"101","report":"41","attended":"100","late":"2","unauthorised":"1","total":"124"})",
                  R"("doc":"102","report":"41","attended":"118","late":"5","unauthorised":"1","total":"126"})",
              }));
    EXPECT_EQ(recorded.progress,
              (QStringList{"Processing data. [3]", "Updating Document: " + upn1, "Updating Document: " + upn2, ""}));
    // mid(1) passes over the question itself. One skipped pupil is enough for this notice to stand
    // in place of "Attendance saved."
    EXPECT_EQ(Messages().mid(1),
              QStringList{"Some [students] (1) were skipped because their report has not been started yet."});
    // The documents come again, forced, after the writes.
    const std::vector<std::string> commands = Commands();
    // Compares the first three commands and leaves open what follows them. Taking the smaller of 3
    // and the log's size keeps a short log from being read past its end.
    EXPECT_EQ(std::vector<std::string>(commands.begin(), commands.begin() + std::min<size_t>(3, commands.size())),
              (std::vector<std::string>{"updatedocument", "updatedocument", "getdocuments"}));
    const DocumentRecord first = reportContent.documentMap.value(DocumentKey(session_test::kSchoolSet, 1));
    EXPECT_EQ(first.attended, 100);
    const DocumentRecord second = reportContent.documentMap.value(DocumentKey(session_test::kSchoolSet, 2));
    EXPECT_EQ(second.late, 5);
    EXPECT_EQ(second.total, 126);
    for (const StudentRecord& pupil : schoolRecords.studentList) {
        if (pupil.id == 1) {
            EXPECT_EQ(pupil.savedAttended, 100) << "the saved copy of the list's record";
        }
    }
    EXPECT_EQ(ShownOf(Row(6)).total, 150) << "kept until the list is rebuilt";
    EXPECT_EQ(openReport.openedStudentId, reportPage.currentStudentId);
    EXPECT_NE(openReport.openedStudentId, 0);
    EXPECT_EQ(pupilOverview.attendanceEditing, 0);
    EXPECT_TRUE(Enabled(kReportSetCombo));
}

// Runs the same two-pupil save with none, one and both uploads failing, and expects the success
// notice just for the first.
TEST_F(AttendanceEditing, AttendanceSavedOnlyWhenEveryUploadSucceeded) {
    const struct {
        const char* name;
        int failing;
        QStringList messages;
    } cases[] = {
        {"all sent", 0, {"Attendance saved.\r\rClick OK to continue..."}},
        {"one refused", 1, {"Some [students] (1) could not be saved. Please try again."}},
        {"both refused", 2, {"Some [students] (2) could not be saved. Please try again."}},
    };
    // Raised before each use, giving 61 and 62, then 63 and 64, then 65 and 66. Each typed figure
    // therefore differs from whatever the pupil holds after the case before, whether that upload
    // went through or not, and both pupils count as changed each time.
    int figure = 60;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.failing > 0) {
            localhub::Fault fault;
            fault.endpoint = "updatedocument";
            fault.mode = "statustext";
            fault.text = "The service is busy.";
            // The fault is used up after this many uploads, so 1 refuses one of the two and lets
            // the other through.
            fault.count = c.failing;
            hub->AddFault(fault);
        }
        ClickAttendanceButton();
        for (const int shownRow : {0, 1}) {
            PointAt(shownRow, 5);
            Type(QString::number(++figure));
        }
        hub->ClearLog();
        recorded.messages.clear();
        recorded.answers = {kAnswerYes};
        ClickAttendanceButton();
        // Two requests are expected even in the failing cases: a refused upload must not keep the
        // next pupil from being tried.
        EXPECT_EQ(UpdateBodies().size(), 2u);
        EXPECT_EQ(Messages().mid(1), c.messages);
        hub->ClearFaults();
    }
}

TEST_F(AttendanceEditing, AFigureTypedBeforeAScrollLandsOnItsPupil) {
    ClickAttendanceButton();
    PointAt(0, 8);
    ASSERT_EQ(pupilOverview.editedStudentId, Row(0).id);
    // The typing is still queued when a click on the scroll bar's arrow
    // scrolls the list, which redraws at once.
    Type(QStringLiteral("7"), false);
    QWidget* bar = Widget(kPupilGridScroll);
    // Four pixels above the bottom edge, which puts the click on the bar's lower arrow, so the
    // list moves on by one row.
    const QPoint arrow(bar->width() / 2, bar->height() - 4);
    SendMouse(kPupilGridScroll, QEvent::MouseButtonPress, arrow, Qt::NoModifier);
    SendMouse(kPupilGridScroll, QEvent::MouseButtonRelease, arrow, Qt::NoModifier);
    Settle();
    // Without this step the later checks would prove nothing, as the field would still be over the
    // pupil it was typed for.
    ASSERT_EQ(tk::GetState(kPupilGridScroll), 1);

    EXPECT_EQ(Row(0).late, 7) << "the pupil it was typed for";
    EXPECT_EQ(Row(1).late, kSeeded.late) << "the pupil under the field now";
    // The field stays in its place on the screen while the list moves under it, so it must now
    // belong to the second pupil and show that pupil's own 2, not the 7 typed before.
    EXPECT_EQ(pupilOverview.editedStudentId, Row(1).id);
    EXPECT_EQ(tk::GetText(kGridCellField), QString::number(kSeeded.late));
    // Typing after the scroll must reach the new pupil alone, so the first one's 7 is checked
    // again as well.
    Type(QStringLiteral("4"));
    EXPECT_EQ(Row(1).late, 4);
    EXPECT_EQ(Row(0).late, 7);
}

// The cases build on each other in one session. " 100 " is taken without its spaces and gives 124
// - 100 - 1 = 23 authorised; the blank answer leaves that as it is; a total of 110 then gives 110
// - 100 - 1 = 9.
TEST_F(AttendanceEditing, SettingAFigureForAllListedAsksForIt) {
    ClickAttendanceButton();
    const struct {
        const char* item;
        const char* answer;
        AttendanceShown after;
    } cases[] = {
        {"Set attended for all listed", " 100 ", {100, 23, 1, 2, 124}},
        {"Set total for all listed", "", {100, 23, 1, 2, 124}},  // blank: nothing changes
        {"Set total for all listed", "110", {100, 9, 1, 2, 110}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.item) + " '" + c.answer + "'");
        ChooseForAllListed(c.item, QString::fromLatin1(c.answer));
        ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
        // Takes the second word of the menu entry, "attended" or "total", which the requester's
        // title and prompt must both repeat.
        const QString what = QString::fromLatin1(c.item).section(' ', 1, 1);
        EXPECT_EQ(tk::requesterScript.calls[0].title, "Set " + what + " for all listed.");
        EXPECT_EQ(tk::requesterScript.calls[0].prompt, "Enter " + what + " value (blank to cancel)");
        EXPECT_EQ(tk::requesterScript.calls[0].start, QString());
        // Just the six pupils seeded with figures are compared here; those with 0 of 0 cannot take
        // an attended figure of 100.
        for (int i = 0; i < 6; ++i) EXPECT_EQ(ShownOf(Row(i)), c.after) << i;
    }
}

// The cell's rule holds for the figure set for all: it lands on each pupil
// whose figures can take it, and the others keep theirs and are named.
TEST_F(AttendanceEditing, AFigureForAllListedSkipsThePupilsItDoesNotFit) {
    ClickAttendanceButton();
    const int listed = int(ListedStudentRows().size());
    // There must be pupils beyond the six seeded ones, or the cases in which one group takes the
    // figure and the other refuses it would have nothing to compare.
    ASSERT_GT(listed, 7);
    QStringList noDocument;  // every listed pupil after the six seeded has 0 of 0
    for (int i = 6; i < listed; ++i) noDocument << Row(i).displayName;
    // Builds the lines the notice should hold, one for each name in list order, all with the same
    // reason.
    const auto each = [](const QStringList& names, const QString& why) {
        QStringList lines;
        for (const QString& name : names) lines << name + u": "_s + why;
        return lines;
    };
    QStringList seeded;
    for (int i = 0; i < 6; ++i) seeded << Row(i).displayName;
    // The order of the cases matters, as figures carry over. A total of 100 is refused by the
    // seeded pupils, who need 120 + 1 = 121, but taken by the others. That is why "lots" is then
    // answered with a limit of 124 for the first group and 100 for the second.
    const struct {
        const char* what;
        const char* item;
        const char* answer;
        AttendanceShown seededAfter, othersAfter;
        QString headline;
        QStringList skipped;
    } cases[] = {
        {"attended beyond a total of 0", "Set attended for all listed", "120", {120, 3, 1, 2, 124}, kNoDocument,
         u"Attended set for 6 of %1 [students]."_s.arg(listed), each(noDocument, u"120 refused: at most 0, the total"_s)},
        {"a total under attended and unauthorised", "Set total for all listed", "100", {120, 3, 1, 2, 124},
         {0, 100, 0, 0, 100}, u"Total set for %1 of %2 [students]."_s.arg(listed - 6).arg(listed),
         each(seeded, u"100 refused: at least 121, attended and unauthorised"_s)},
        {"no number", "Set attended for all listed", "lots", {120, 3, 1, 2, 124}, {0, 100, 0, 0, 100},
         u"Attended not set."_s,
         each(seeded, u"lots refused: a whole number from 0 to 124 only"_s) +
             each(noDocument, u"lots refused: a whole number from 0 to 100 only"_s)},
        {"a negative figure", "Set total for all listed", "-1", {120, 3, 1, 2, 124}, {0, 100, 0, 0, 100},
         u"Total not set."_s, each(seeded + noDocument, u"-1 refused: a whole number only"_s)},
        {"fits everyone", "Set total for all listed", "130", {120, 9, 1, 2, 130}, {0, 130, 0, 0, 130}, QString(), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        recorded.messages.clear();
        ChooseForAllListed(c.item, QString::fromLatin1(c.answer));
        for (int i = 0; i < listed; ++i) EXPECT_EQ(ShownOf(Row(i)), i < 6 ? c.seededAfter : c.othersAfter) << i;
        // When every pupil took the figure there must be no notice at all.
        if (c.skipped.isEmpty()) {
            EXPECT_TRUE(recorded.messages.isEmpty());
            continue;
        }
        ASSERT_EQ(recorded.messages.size(), 1);
        // The notice names at most fifteen pupils and sums up the rest: with 20 skipped, fifteen
        // lines are followed by "... and 5 more".
        QStringList lines = c.skipped.mid(0, 15);
        if (c.skipped.size() > 15) lines << u"... and %1 more"_s.arg(c.skipped.size() - 15);
        EXPECT_EQ(recorded.messages[0].notice.text,
                  c.headline + u"\x1b"_s + u"Left as they were:\r"_s + lines.join(u'\r'));
    }
    Widget(kPupilGrid)->grab().save(qm_test::BinaryPath(u"/attendance_for_all_listed.png"));
}

TEST_F(AttendanceEditing, LeavingWhileEditingAsksAboutTheTypedFiguresFirst) {
    const struct {
        const char* name;
        bool closeBox;  // else the Quit command
        int answer;
        const char* typed;
        // The total carries over between cases: 200 is kept, 210 is dropped and leaves 200, and
        // 220 is kept on top of that.
        qint32 totalAfter;
        size_t sent;
    } cases[] = {
        {"Quit, kept", false, kAnswerYes, "200", 200, 1},
        {"Quit, dropped", false, kAnswerNo, "210", 200, 0},
        {"close box, kept", true, kAnswerYes, "220", 220, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClickAttendanceButton();
        PointAt(0, 9);
        Type(QString::fromLatin1(c.typed));
        hub->ClearLog();
        recorded.messages.clear();
        recorded.answers = {c.answer};
        // The close box and the Quit command reach the program by different events, yet both must
        // end in quitRequested with the typed figure still waiting to be asked about.
        if (c.closeBox) {
            QCloseEvent close;
            QApplication::sendEvent(tk::detail::WindowWidget(kMainWindow), &close);
        } else {
            tk::PostEvent(kMainWindow, 0, 0, 0);
        }
        Settle();
        ASSERT_NE(startupState.quitRequested, 0);
        // What the program does once its main loop has ended.
        LeaveMainWindow();
        ASSERT_FALSE(recorded.messages.isEmpty());
        // Just the start is compared, because the figures after "authorised" differ from case to
        // case: the first reads 5 to 81, as 200 - 118 - 1 = 81, and the third sets out from that
        // 81.
        EXPECT_TRUE(recorded.messages[0].notice.text.startsWith(
            QStringLiteral("Sure?\x1b" "Are you sure you want to save 1 change(s) to attendance?\r\r") +
            Row(0).displayName + QStringLiteral(": authorised ")))
            << recorded.messages[0].notice.text.toStdString();
        EXPECT_EQ(UpdateBodies().size(), c.sent);
        EXPECT_EQ(Row(0).total, c.totalAfter);
        EXPECT_EQ(pupilOverview.attendanceEditing, 0);
        // Cleared so that the check in the next case sees a request made by that case and not this
        // one.
        startupState.quitRequested = 0;
    }
}

// Keys as X delivers them, to the main window: Tab and Shift+Tab leave the
// cell with its figure taken, so what is typed next never joins it, and
// finishing offers both figures to save.
TEST_F(AttendanceEditing, TabAndShiftTabLeaveTheCellTakingItsFigure) {
    ClickAttendanceButton();
    const struct {
        const char* what;
        Qt::Key key;
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
        Qt::KeyboardModifiers modifiers;
        int row;
        const char* typed;
        AttendanceShown after;
    } cases[] = {
        {"Tab", Qt::Key_Tab, Qt::NoModifier, 0, "120", {120, 3, 1, 2, 124}},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, 1, "117", {117, 6, 1, 2, 124}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(ShownOf(Row(c.row)), kSeeded);
        PointAt(c.row, 5);
        // Widened for the test, the overview runs under the editor side: the
        // click goes to the field, with the focus a click gives.
        QWidget* field = Widget(kGridCellField);
        // The keys below go to the active window, not straight to the field, so the window has to
        // be active and the field focused first; the two ASSERT lines after the click make sure of
        // it.
        field->window()->activateWindow();
        const QPoint middle = field->rect().center();
        SendMouse(kGridCellField, QEvent::MouseButtonPress, middle, Qt::NoModifier);
        field->setFocus(Qt::MouseFocusReason);
        SendMouse(kGridCellField, QEvent::MouseButtonRelease, middle, Qt::NoModifier);
        Settle();
        ASSERT_EQ(QGuiApplication::focusWindow(), field->window()->windowHandle());
        ASSERT_EQ(tk::FocusedControl(kMainWindow), kGridCellField);
        // Nothing is selected by the test here, so the figure comes out as 120 just because the
        // click on the field had chosen the old 118 for replacement.
        test::TypeInActiveWindow(QString::fromLatin1(c.typed));
        Settle();
        test::PressKeyInActiveWindow(c.key, c.modifiers);
        Settle();
        EXPECT_NE(tk::FocusedControl(kMainWindow), kGridCellField) << "the cell was left";
        // A stray key after the cell was left. If the field still had the focus, its text would
        // change and the next check would fail.
        test::TypeInActiveWindow(u"3"_s);
        Settle();
        EXPECT_EQ(tk::GetText(kGridCellField), QString::fromLatin1(c.typed));
        EXPECT_EQ(ShownOf(Row(c.row)), c.after);
    }
    recorded.messages.clear();
    ClickAttendanceButton();
    ASSERT_FALSE(recorded.messages.isEmpty());
    EXPECT_TRUE(recorded.messages[0].notice.text.startsWith(
        u"Sure?\x1b" "Are you sure you want to save 2 change(s) to attendance?"_s))
        << recorded.messages[0].notice.text.toStdString();
}

// A click near the middle of a figure, then typing and Tab, as a teacher
// enters a cell: the typing replaces the figure. A figure outside 0 to the
// total, or one that would make a count negative, is refused at the cell
// with a note saying why, and the pupil keeps the figure it had.
TEST_F(AttendanceEditing, TypingReplacesTheFigureAndAWrongOneIsRefusedWithWhy) {
    // Unlike the test before, this gives the field no focus by hand and moves straight from the
    // click to the keys.
    const auto clickField = [&] {
        QWidget* field = Widget(kGridCellField);
        field->window()->activateWindow();
        const QPoint middle(field->width() / 2, field->height() / 2);
        SendMouse(kGridCellField, QEvent::MouseButtonPress, middle, Qt::NoModifier);
        SendMouse(kGridCellField, QEvent::MouseButtonRelease, middle, Qt::NoModifier);
        Settle();
    };
    // Unlike Type, this does not choose the old text first. What the click alone selects is under
    // test, and selecting here would hide a click that merely placed the cursor among the digits.
    const auto keys = [&](const QString& text) {
        for (const QChar c : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QApplication::sendEvent(Widget(kGridCellField), &press);
        }
        Settle();
    };
    // No note control and a hidden note both give an empty string, so a figure that was taken can
    // be checked by comparing with nothing.
    const auto note = [] {
        QWidget* label = pupilOverview.attendanceNote != 0 ? Widget(pupilOverview.attendanceNote) : nullptr;
        return label != nullptr && label->isVisibleTo(Widget(kPupilGrid)->window()) ? tk::GetText(pupilOverview.attendanceNote).trimmed()
                                                                                  : QString();
    };
    ClickAttendanceButton();
    ASSERT_EQ(ShownOf(Row(0)), kSeeded);
    ASSERT_EQ(ShownOf(Row(6)), kNoDocument);

    // Oliver's 118: clicked in its middle, 120 typed, then Tab.
    PointAt(0, 5);
    clickField();
    keys(QStringLiteral("120"));
    EXPECT_EQ(tk::GetText(kGridCellField), QStringLiteral("120"));
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(Widget(kGridCellField), &tab);
    Settle();
    EXPECT_EQ(ShownOf(Row(0)), (AttendanceShown{120, 3, 1, 2, 124}));
    EXPECT_EQ(note(), QString());

    // A cell placed anew under the focused field: its figure is chosen too.
    PointAt(6, 5);
    clickField();
    keys(QStringLiteral("100"));
    EXPECT_EQ(tk::GetText(kGridCellField), QStringLiteral("100"));
    EXPECT_EQ(ShownOf(Row(6)), kNoDocument) << "refused: the total is 0";
    EXPECT_EQ(note(), QStringLiteral("100 refused: at most 0, the total"));
    Widget(kPupilGrid)->grab().save(qm_test::BinaryPath(u"/attendance_refused_figure.png"));
    // Tab away: the refused text and its note stay with the cell.
    QKeyEvent tabAgain(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(Widget(kGridCellField), &tabAgain);
    Settle();
    EXPECT_EQ(tk::GetText(kGridCellField), QStringLiteral("100"));
    EXPECT_EQ(note(), QStringLiteral("100 refused: at most 0, the total"));
    EXPECT_EQ(ShownOf(Row(6)), kNoDocument);

    // Each column's limits on a pupil of 118 attended, 1 unauthorised, 2
    // late of 124; a refusal leaves every figure as it was.
    const struct {
        // The limits come from authorised staying at 0 or above. Attended may reach 124 - 1 = 123,
        // authorised and unauthorised may each reach 124 - 118 = 6, and the total may fall to 118
        // + 1 = 119. Late is held by the total alone. Each limit is tried at its edge and one
        // beyond.
        int column;
        const char* typed;
        const char* why;  // empty: taken
        AttendanceShown after;
    } cases[] = {
        {5, "125", "125 refused: at most 124, the total", kSeeded},
        {5, "124", "124 refused: at most 123 with 1 unauthorised of 124", kSeeded},
        {5, "123", "", {123, 0, 1, 2, 124}},
        {5, "-5", "-5 refused: a whole number from 0 to 124 only", kSeeded},
        {5, "12.5", "12.5 refused: a whole number from 0 to 124 only", kSeeded},
        {5, "", "Type a whole number from 0 to 124", kSeeded},
        {6, "7", "7 refused: at most 6 with 118 attended of 124", kSeeded},
        {6, "6", "", {118, 6, 0, 2, 124}},
        {7, "7", "7 refused: at most 6 with 118 attended of 124", kSeeded},
        {8, "125", "125 refused: at most 124, the total", kSeeded},
        {8, "124", "", {118, 5, 1, 124, 124}},
        {9, "118", "118 refused: at least 119, attended and unauthorised", kSeeded},
        {9, "119", "", {118, 0, 1, 2, 119}},
        {9, "x", "x refused: a whole number only", kSeeded},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(testing::Message() << "column " << c.column << " '" << c.typed << "'");
        // Row 0 is left out because it holds the 120 typed above, which the save at the end must
        // find as the one change.
        const int shownRow = 1 + int(i % 4);  // rows 1 to 4 hold the seeded figures
        ASSERT_EQ(ShownOf(Row(shownRow)), kSeeded);
        PointAt(shownRow, c.column);
        clickField();
        if (std::string(c.typed).empty()) {
            // The click has chosen the whole figure, so a single Backspace empties the cell.
            QKeyEvent erase(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(Widget(kGridCellField), &erase);
            Settle();
        } else {
            keys(QString::fromLatin1(c.typed));
        }
        EXPECT_EQ(ShownOf(Row(shownRow)), c.after);
        EXPECT_EQ(note(), QString::fromLatin1(c.why));
        EXPECT_GE(ShownOf(Row(shownRow)).authorised, 0);
        // Put back for the next case on this row, each figure typed over.
        for (const auto& [column, figure] : {std::pair{9, "124"}, {5, "118"}, {7, "1"}, {8, "2"}}) {
            PointAt(shownRow, column);
            Type(QString::fromLatin1(figure));
        }
    }

    // Only what was taken is listed and sent: Oliver's 120.
    recorded.answers = {kAnswerYes};
    hub->ClearLog();
    ClickAttendanceButton();
    // Rows 1 to 4 were typed in many times but hold their first figures again, so they are not
    // listed: what counts is the difference from the saved figures, not that a cell was edited.
    // The refused 100 of row 6 is left out too.
    EXPECT_EQ(recorded.messages.value(0).notice.text,
              QStringLiteral("Sure?\x1b" "Are you sure you want to save 1 change(s) to attendance?\r\r") +
                  Row(0).displayName + QStringLiteral(": attended 118 to 120, authorised 5 to 3"));
    EXPECT_EQ(UpdateBodies(), (std::vector<std::string>{
                                  R"("doc":"101","report":"41","attended":"120","late":"2","unauthorised":"1","total":"124"})"}));
    // Finishing must also clear the note's control, or a refusal from this session could still be
    // shown in the next.
    EXPECT_EQ(pupilOverview.attendanceNote, 0);
}


}  // namespace
