// The Batchscribe group bar and buttons of the main window, clicked for real
// offscreen and served by their handler: groups added, deleted and chosen,
// every listed pupil selected, and the Batchscribe buttons' calls.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "support/opened_pages.h"
#include "editor/canvas_mouse_state.h"
#include "editor/group_buttons.h"
#include "editor/pupil_list.h"
#include "editor/pupil_list_fixture.h"
#include "handlers/event_dispatch.h"
#include "handlers/statement_area_controls.h"
#include "handlers/statement_area_state.h"
#include "model/editor_choices_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "support/input_requester.h"
#include "support/recording_sinks.h"
#include "support/upward_stand_ins.h"
#include "text/text_state.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "ui/window_numbers.h"
#include "ui/main_window_state.h"

namespace qm::test {
namespace {

using namespace Qt::StringLiterals;

// Each group button as "caption" (up), "caption*" (down) or "-" (hidden).
QStringList Buttons() {
    QStringList shown;
    // Visibility is asked relative to the main window, so a button counts as shown by its own
    // state even if the window is not on screen. Bit 1 of the state means the button is down.
    for (int i = 0; i < kGroupButtons; ++i) {
        const int button = kFirstGroupButton + i;
        if (!tk::detail::ControlWidget(button)->isVisibleTo(tk::detail::WindowWidget(kMainWindow))) shown << u"-"_s;
        else shown << tk::GetText(button) + (tk::GetState(button) & 1 ? u"*"_s : QString());
    }
    return shown;
}

// Fills up an expected list: with four groups shown, six hidden buttons make up the ten that
// Buttons() returns.
QStringList Hidden(int count) { return QStringList(count, u"-"_s); }

// Ids come in the order of the rows, not in the order a group names them: the group "Some,8,2"
// gives 2, 8.
QList<qint32> SelectedIds() {
    QList<qint32> ids;
    for (const StudentRecord& row : ListedStudentRows())
        if (row.selected != 0) ids << row.id;
    return ids;
}

class GroupBar : public PupilListFixture {
protected:
    void SetUp() override {
        PupilListFixture::SetUp();
        ResetHandlerState();
        const struct {
            int control;
            const char* caption;
        } buttons[] = {{kSelectAllButton, "Select All"}, {kDeleteGroupButton, "Delete"}, {kAddGroupButton, "Add"},
                       {kExitBatchscribeButton, "Exit Batchscribe"}, {kBatchscribeHelpButton, "Help"},
                       {kAddUsingAiButton, "Add using AI"}, {kAddGroupTextButton, "Add"}};
        int x = 4;
        for (const auto& b : buttons) {
            // Each button is 90 wide with a gap of 4, hence the step of 94. Click uses these
            // widgets without checking for null, so a failure has to stop here.
            ASSERT_TRUE(tk::AddButton(b.control, tk::Place{kMainWindow, x, 80, 90, 25}, QString::fromUtf8(b.caption)));
            x += 94;
        }
        tk::ShowWindow(kMainWindow);
        // Drops whatever adding the controls and showing the window have queued, so that the first
        // Click serves just its own events.
        tk::ClearEvents();
        drawing.pupilGrid = [this] { calls << u"overview"_s; };
        drawing.Install();
        RefreshStudentList(qm::Credentials{});  // pupils 1, 2, 6, 7, 8
        calls.clear();
    }
    void TearDown() override {
        tk::ClearEvents();
        ResetHandlerState();
        PupilListFixture::TearDown();
    }
    // Run before and after each test, so the state of the handlers neither comes in from an
    // earlier test nor stays for a later one.
    static void ResetHandlerState() {
        statementAreaHooks.reset();
        batchscribeEntry.reset();
        openPupil.reset();
    }

    // A real click on the button, then every queued event to the handler.
    static void Click(int control) {
        qobject_cast<QAbstractButton*>(tk::detail::ControlWidget(control))->click();
        Serve();
    }
    // Takes every event off the queue, including those added while one is handled, and passes on
    // just the control events.
    static void Serve() {
        for (tk::Event event = tk::PollEvent(); event.kind != tk::kEventNone; event = tk::PollEvent())
            if (event.kind == tk::kEventControl) HandleControlEvent(event);
    }
    // Returns the row itself, so a test can change its selection in place. An unknown id fails the
    // test but still gives back a valid row, which keeps the caller from using a dangling
    // reference.
    static StudentRecord& RowOf(qint32 id) {
        for (StudentRecord& row : ListedStudentRows())
            if (row.id == id) return row;
        static StudentRecord none;
        ADD_FAILURE() << "pupil " << id << " is not listed";
        return none;
    }

    // Answers the name requester with answer and notes each question in asked as
    // "title|prompt|proposed name". It has to be declared before the two references, which are
    // bound to its members.
    TypedRequesterAnswers typed;
    QStringList& asked = typed.asked;
    QString& answer = typed.answer;
    QStringList calls;
    // Its callback writes into calls, so it is declared after calls and is destroyed before it.
    qm_test::StandInDrawing drawing;
};

// With three groups present the proposed name is "Group 4". A "|" ends a group and a "," parts its
// ids, so both are taken out of the typed "A|B, C", leaving "AB C". The members are the selected
// pupil 2 and the open pupil 7, and the new group's button comes up pressed.
TEST_F(GroupBar, AddProposesTheNextNumberAndKeepsTheCleanedName) {
    reportPage.currentStudentId = 7;
    RowOf(2).selected = 1;
    teacherGroups.groupNames = u"Readers,1|Writers,2|Spellers,6|"_s;
    // The first argument is the group button to set down, -1 for none.
    RefreshGroupButtons(-1, 1);
    answer = u"A|B, C"_s;
    RecordingSinks recorded;
    Click(kAddGroupButton);
    EXPECT_EQ(asked, QStringList{u"New group|Enter the name of the new group.|Group 4"_s});
    EXPECT_EQ(teacherGroups.groupNames, u"Readers,1|Writers,2|Spellers,6|AB C,2,7|"_s);
    EXPECT_EQ(Buttons(), QStringList({u"Readers"_s, u"Writers"_s, u"Spellers"_s, u"AB C*"_s}) + Hidden(6));
    EXPECT_TRUE(recorded.messages.isEmpty());
}

// The limit is tested before the requester opens: asked stays empty, one message appears and the
// group text is the same as before.
TEST_F(GroupBar, AnEleventhGroupIsRefusedBeforeAnyNameIsAsked) {
    QString ten;
    for (int i = 1; i <= 10; ++i) ten += u"G%1,%1|"_s.arg(i);
    teacherGroups.groupNames = ten;
    RefreshGroupButtons(-1, 1);
    RecordingSinks recorded;
    Click(kAddGroupButton);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(recorded.Texts(), QStringList{u"The maximum number of groups is 10."_s});
    EXPECT_EQ(teacherGroups.groupNames, ten);
}

// A button that is down names the one group to delete; with none down the question is about all of
// them. After yes no button is down, since the group it stood for is gone. After no the text and
// the pressed button stay as they were.
TEST_F(GroupBar, DeleteAsksForTheGroupDownOrForEveryGroup) {
    const QString sure = u"Sure?"_s + QChar(kHeadlineSeparator) + u"Are you sure you want to "_s;
    const struct {
        const char* name;
        int down;  // group button set down before, -1 none
        int answer;
        QString question;
        QString groups;
    } cases[] = {
        {"one, yes", 1, kAnswerYes, sure + u"delete the group called 'Writers'?"_s, u"Readers,1|Spellers,6|"_s},
        {"one, no", 1, kAnswerNo, sure + u"delete the group called 'Writers'?"_s,
         u"Readers,1|Writers,2|Spellers,6|"_s},
        {"all, yes", -1, kAnswerYes, sure + u"delete all groups?"_s, QString()},
        {"all, no", -1, kAnswerNo, sure + u"delete all groups?"_s, u"Readers,1|Writers,2|Spellers,6|"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        teacherGroups.groupNames = u"Readers,1|Writers,2|Spellers,6|"_s;
        RefreshGroupButtons(c.down, 1);
        // The recorder both notes the question and gives this answer to it.
        RecordingSinks recorded(c.answer);
        Click(kDeleteGroupButton);
        EXPECT_EQ(recorded.Texts(), QStringList{c.question});
        EXPECT_EQ(teacherGroups.groupNames, c.groups);
        EXPECT_EQ(FindSelectedGroupOption(), c.answer == kAnswerYes ? -1 : c.down);
    }
}

// "Writers" is down at the start, so its button has to go up as the whole list becomes selected.
// The single "overview" shows that the grid is drawn once, not once for each pupil.
TEST_F(GroupBar, SelectAllSelectsEveryListedPupilWithNoGroupDown) {
    teacherGroups.groupNames = u"Readers,1|Writers,2|"_s;
    RefreshGroupButtons(1, 1);
    Click(kSelectAllButton);
    EXPECT_EQ(SelectedIds(), QList<qint32>({1, 2, 6, 7, 8}));
    EXPECT_EQ(Buttons(), QStringList({u"Readers"_s, u"Writers"_s}) + Hidden(8));
    EXPECT_EQ(calls, QStringList{u"overview"_s});
}

// Listed pupils: 1 Ann, 2 Ben, 6 Fay, 7 Gus, 8 Hana; 3 is deleted and 5 in
// a form the teacher may not see.
TEST_F(GroupBar, AGroupSelectsItsListedMembersAndOpensOneOfThem) {
    // Ids 3, 5 and 999 are not in the list, so "Gone" finds nobody. In "Odd" the 0 and the "x" are
    // passed over and " 7 " is read in spite of its blanks. "Empty" has not even a comma.
    teacherGroups.groupNames = u"Gone,3,5,999|Some,8,2|Odd,0,x, 7 |Empty|"_s;
    // The pupil who is selected and opened when a group has no listed member.
    batchscribeEntry.batchscribeReturnStudentId = 6;
    // The selection and the open pupil follow different orders. "Some,8,2" selects 2 and 8, but
    // opens 8, because it comes first in the group's own text. If 2 is already open, 2 is a member
    // and stays open.
    const struct {
        const char* name;
        int group;
        qint32 openBefore;
        QList<qint32> selected;
        qint32 open;
        const char* knownAs;  // the names merged: changed only with the pupil
    } cases[] = {
        {"no member listed: the pupil Batchscribe began with", 0, 1, {6}, 6, "Fay"},
        {"the first member listed", 1, 1, {2, 8}, 8, "Hana"},
        {"the open pupil stays when a member", 1, 2, {2, 8}, 2, "unchanged"},
        {"ids that are 0 or no number are passed over", 2, 1, {7}, 7, "Gus"},
        {"a group of no pupils at all", 3, 1, {6}, 6, "Fay"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reportPage.currentStudentId = c.openBefore;
        // A marker that is overwritten only when another pupil is opened, so the case in which 2
        // stays open must still find it.
        openPupil.currentStudentKnownAs = u"unchanged"_s;
        // Everyone starts selected, so the click has to take the others out as well as keep the
        // members in.
        for (StudentRecord& row : ListedStudentRows()) row.selected = 1;
        RefreshGroupButtons(-1, 1);
        calls.clear();
        Click(kFirstGroupButton + c.group);
        EXPECT_EQ(SelectedIds(), c.selected);
        EXPECT_EQ(reportPage.currentStudentId, c.open);
        EXPECT_EQ(openPupil.currentStudentKnownAs, QString::fromUtf8(c.knownAs));
        EXPECT_EQ(FindSelectedGroupOption(), c.group) << "the clicked button stays down, the others go up";
        EXPECT_EQ(calls, QStringList{u"overview"_s});
    }
}

// The same AI button ends in three ways. With a key it goes through and Batchscribe is left;
// without one an administrator gets the settings window and a teacher gets a message. In the last
// two cases Batchscribe mode is not left.
TEST_F(GroupBar, TheBatchscribeButtonsReachTheirCommands) {
    test::OpenedPages pages;
    // Called for each help page opened; the last topic in the list is the one that has just been
    // added.
    pages.onOpen = [this, &pages] { calls << u"help "_s + pages.HelpTopics().constLast(); };
    const QString sorry = u"Sorry!"_s + QChar(kHeadlineSeparator) +
                          u"Your administrator hasn't entered any AI settings.\r\rAI isn't available until they "
                          u"have done this.\r\rClick OK to continue..."_s;
    const struct {
        const char* name;
        int button;
        const char* key;
        int administrator;
        QStringList calls;
        QStringList messages;
    } cases[] = {
        {"Help", kBatchscribeHelpButton, "", 0, {u"help Using_Batchscribe"_s}, {}},
        {"Add", kAddGroupTextButton, "", 0, {u"overview"_s, u"Batchscribe left"_s}, {}},
        {"Add using AI with a key", kAddUsingAiButton, "sk-1", 0, {u"overview"_s, u"Batchscribe left"_s}, {}},
        {"Add using AI, no key, administrator", kAddUsingAiButton, "", 1, {u"window 16 over 7"_s}, {}},
        {"Add using AI, no key, teacher", kAddUsingAiButton, "", 0, {}, {sorry}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        schoolDetails.openaikey = QString::fromUtf8(c.key);
        signedIn.isAdministrator = c.administrator;
        calls.clear();
        RecordingSinks recorded;
        // Set again for each case, because a case that leaves Batchscribe turns it to 0, and that
        // 0 is how leaving is recognised below.
        reportPage.batchscribeMode = 1;
        Click(c.button);
        // Adding the group text always ends by leaving Batchscribe.
        if (reportPage.batchscribeMode == 0) calls << u"Batchscribe left"_s;
        // The AI Settings window opened over the main window.
        if (tk::WindowExists(kAiSettingsWindow)) {
            // The window's data holds the number of the window it was opened over, here 7 for the
            // main window.
            calls << u"window 16 over "_s + QString::number(tk::WindowData(kAiSettingsWindow));
            // Closed at once, or the teacher's case that follows would find it open and record it
            // as its own.
            tk::CloseWindow(kAiSettingsWindow);
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(recorded.Texts(), c.messages);
        if (!c.messages.isEmpty()) {
            EXPECT_EQ(recorded.messages[0].notice.headerIcon, 218) << "the AI icon";
        }
    }
    // Exit Batchscribe with nothing written leaves at once, asking nothing.
    reportPage.batchscribeMode = 1;
    RecordingSinks recorded;
    Click(kExitBatchscribeButton);
    EXPECT_EQ(reportPage.batchscribeMode, 0);
    EXPECT_TRUE(recorded.messages.isEmpty());
}

// Focus events on the same controls must neither ask for a name, show a message, change the groups
// nor redraw.
TEST_F(GroupBar, OnlyClicksAct) {
    teacherGroups.groupNames = u"Readers,1|"_s;
    tk::Event focus;
    focus.kind = tk::kEventControl;
    focus.window = kMainWindow;
    // The casts give the control numbers one common type, which the braced list needs to be looped
    // over.
    for (int control : {int(kAddGroupButton), int(kDeleteGroupButton), int(kFirstGroupButton)}) {
        focus.control = control;
        for (int subtype : {int(tk::kSubGotFocus), int(tk::kSubLostFocus)}) {
            focus.subtype = subtype;
            RecordingSinks recorded;
            // Handed to the handler directly, since a real click would bring the click event that
            // this test must leave out.
            HandleControlEvent(focus);
            EXPECT_TRUE(recorded.messages.isEmpty()) << control;
        }
    }
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(teacherGroups.groupNames, u"Readers,1|"_s);
    EXPECT_TRUE(calls.isEmpty());
}

}  // namespace
}  // namespace qm::test
