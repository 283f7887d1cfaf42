// The conflict dialog: its answers, its own event loop with the page still
// drawn, and one window reused for every conflict.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <vector>

#include "editor/conflict_dialog.h"
#include "editor/page_drawing.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/section_list.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "render/page_fixture.h"
#include "render/page_item_widgets.h"
#include "render/section_rendering_state.h"
#include "support/named_records.h"
#include "support/opened_pages.h"
#include "support/test_paths.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/timer_dispatch.h"
#include "ui/window_headers_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Two windows serve as possible parents. The first is the default of Run; the second lets a test
// show the dialog over another window and check that this one is then held and remembered.
constexpr int kParent = 7;
constexpr int kOtherParent = 44;

// Builds the event that a click on one of the dialog's controls gives. It can be queued before the
// dialog opens, so the dialog's loop finds the answer already waiting and Run returns.
tk::Event ConflictClick(int control) {
    tk::Event event;
    event.kind = tk::kEventControl;
    event.window = kConflictWindow;
    event.control = control;
    event.subtype = tk::kSubClick;
    return event;
}

// Makes an event that carries just a kind and a window. The other fields keep their defaults, and
// a caller that needs more, such as the timer number of a tick, sets it afterwards.
tk::Event OfKind(int kind, int window) {
    tk::Event event;
    event.kind = kind;
    event.window = window;
    return event;
}

// Runs `whileShown` from inside the dialog's loop, once it waits.
void ConflictWhileShown(std::function<void()> whileShown) { QTimer::singleShot(0, std::move(whileShown)); }

// Clicks the real widget behind a control, so the press travels through Qt, whereas ConflictClick
// starts from a finished event. The assertion leaves this helper before a null button could be
// used.
void PressButton(int control) {
    auto* button = qobject_cast<QAbstractButton*>(tk::detail::ControlWidget(control));
    ASSERT_NE(button, nullptr);
    button->click();
}

// Each test starts with two pupils, two subjects, two users and two open parents. The dialog's
// state is global, so it is reset here, and a test that reuses the window does so within its own
// body.
class ConflictDialog : public test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        conflictDialog.reset();
        LoadInterfaceFonts();
        // The handler runs at the moment a help page is opened and records whether the dialog is
        // still visible then, so one list tells both how often help opened and in what state.
        pages.onOpen = [this] { helpShownOpen << tk::WindowVisible(kConflictWindow); };
        StudentRecord ann;
        ann.id = 8;
        ann.knownas = u"Ann"_s;
        ann.surname = u"Smith"_s;
        // Ben is copied from Ann and keeps her surname, which is why the label for pupil 9 reads
        // "Ben Smith".
        StudentRecord ben = ann;
        ben.id = 9;
        ben.knownas = u"Ben"_s;
        schoolRecords.studentList = {ann, ben};
        // The two ids differ in sign, and the labels expected below differ with them: subject 12
        // is shown as "* Maths" and subject -3 as plain "Art".
        schoolRecords.subjectList = {test::NamedRecord<SubjectRecord>(12, "Maths"),
                                     test::NamedRecord<SubjectRecord>(-3, "Art")};
        UserRecord other;
        other.id = 40;
        other.login = u"jb"_s;
        other.fullname = u"Jo Brown"_s;
        UserRecord third = other;
        third.id = 41;
        third.fullname = u"Al Green"_s;
        schoolRecords.userList = {other, third};
        ASSERT_TRUE(tk::OpenWindow(kParent, 1000, 700, u"Main"_s, 0));
        ASSERT_TRUE(tk::OpenWindow(kOtherParent, 600, 400, u"Other"_s, 0));
        tk::ShowWindow(kParent);
    }
    void TearDown() override {
        // Queued events and the redraw work go first, so that nothing left over from a test is
        // handled once its windows are closed.
        tk::ClearEvents();
        SetTimerWork(kRedrawTimer, nullptr);
        tk::CloseWindow(kConflictWindow);
        // The header table outlives the window, so its entry is put back to a default one by hand.
        windowHeaderTable.windowHeaders[kConflictWindow] = WindowHeader();
        tk::CloseWindow(kOtherParent);
        tk::CloseWindow(kParent);
        PageTest::TearDown();
    }
    // Blocks until the dialog is answered, so the answer must be queued or scheduled before the
    // call. The defaults name Ann, Maths and Jo Brown over the main parent.
    int Run(int parent = kParent, qint32 student = 8, qint32 subject = 12, qint32 user = 40,
            const QString& yours = u"Mine <b>bold</b>"_s, const QString& theirs = u"Theirs"_s) {
        return RunConflictDialog(student, subject, user, yours, theirs, 0, parent);
    }
    // Holds one entry for each help page opened, true when the dialog was visible at that moment.
    QList<bool> helpShownOpen;
    test::OpenedPages pages;
};

TEST_F(ConflictDialog, EachWayOutGivesItsAnswer) {
    struct Case {
        const char* name;
        std::vector<tk::Event> events;
        int answer;
    };
    // The last case puts four events that must not answer in front of one that does. If one of
    // them ended the dialog, the result would not come from the final click and events would be
    // left in the queue.
    const std::vector<Case> cases = {
        {"use your text", {ConflictClick(kConflictUseYours)}, kConflictKeepYours},
        {"use the other teacher's", {ConflictClick(kConflictUseOthers)}, kConflictKeepOthers},
        {"decide later", {ConflictClick(kConflictDecideLater)}, kConflictLater},
        {"the close box", {OfKind(tk::kEventClose, kConflictWindow)}, kConflictLater},
        {"help, menus and another window's close change nothing",
         {ConflictClick(kConflictHelp), OfKind(tk::kEventMenu, kParent), OfKind(tk::kEventClose, kParent),
          OfKind(tk::kEventMove, kConflictWindow), ConflictClick(kConflictUseOthers)},
         kConflictKeepOthers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, so the check after the loop sees what the last case recorded.
        helpShownOpen.clear();
        for (const tk::Event& event : c.events) tk::QueueEvent(event);
        EXPECT_EQ(Run(), c.answer);
        // The loop must have taken the events up to and including the answer, leaving none for the
        // window behind.
        EXPECT_EQ(tk::PendingEvents(), 0);
        EXPECT_FALSE(tk::WindowVisible(kConflictWindow));
        EXPECT_TRUE(tk::WindowEnabled(kParent));
    }
    // Exactly one help page was opened, by the last case, and the dialog was still up when it
    // happened.
    EXPECT_EQ(helpShownOpen, QList<bool>{true});
}

TEST_F(ConflictDialog, ButtonsPressedOnScreenAnswerWithTheParentHeld) {
    // Both flags start at the opposite of what is expected, so a callback that did not run makes
    // the test fail.
    bool parentEnabled = true;
    bool shown = false;
    ConflictWhileShown([&] {
        parentEnabled = tk::WindowEnabled(kParent);
        shown = tk::WindowVisible(kConflictWindow);
        QWidget* window = tk::detail::WindowWidget(kConflictWindow);
        // The picture is saved for looking at; no check depends on it.
        if (window) window->grab().save(qm_test::BinaryPath(u"/conflict_dialog.png"));
        PressButton(kConflictUseYours);
    });
    EXPECT_EQ(Run(), kConflictKeepYours);
    EXPECT_TRUE(shown);
    EXPECT_FALSE(parentEnabled);
    EXPECT_TRUE(tk::WindowEnabled(kParent));
    // The keys go back to the window the teacher typed in.
    for (int i = 0; i < 50 && tk::ActiveWindow() != kParent; ++i) tk::PumpEventsFor(10);
    // Activation may arrive late, so the loop above pumps events up to 50 times for 10 ms, half a
    // second in all, before this check decides.
    EXPECT_EQ(tk::ActiveWindow(), kParent);

    ConflictWhileShown([] { PressButton(kConflictUseOthers); });
    EXPECT_EQ(Run(), kConflictKeepOthers);
}

TEST_F(ConflictDialog, ShowsBothTextsUnderItsHeader) {
    // The answer is queued first, so Run returns at once. The window is hidden but not destroyed,
    // which is why its header, texts and sizes can still be read afterwards.
    tk::QueueEvent(ConflictClick(kConflictDecideLater));
    Run();
    const WindowHeader& header = windowHeaderTable.windowHeaders[kConflictWindow];
    EXPECT_EQ(header.title, u"Subject updated whilst you were editing.  Decide which version to keep?"_s);
    EXPECT_EQ(header.icon, 95);
    EXPECT_EQ(tk::GetText(kConflictPupilLabel), u"Pupil: Ann Smith"_s);
    EXPECT_EQ(tk::GetText(kConflictSubjectLabel), u"Subject: * Maths"_s);
    EXPECT_EQ(tk::GetText(kConflictYouWroteLabel), u"You wrote:"_s);
    EXPECT_EQ(tk::GetText(kConflictOtherWroteLabel), u"Jo Brown wrote:"_s);
    EXPECT_EQ(tk::GetText(kConflictYourText), u"Mine <b>bold</b>"_s);  // markup shown as it is
    EXPECT_EQ(tk::GetText(kConflictOtherText), u"Theirs"_s);
    struct Place {
        int control, x, y, w, h;
    };
    // Two equal columns: the left one ends at 4 + 466 = 470, the right one starts at 474 and ends
    // at 940, and a margin of 4 gives the inner width of 944 checked below.
    for (const Place& p : {Place{kConflictYourText, 4, 118, 466, 141}, Place{kConflictOtherText, 474, 118, 466, 141},
                           Place{kConflictPupilLabel, 4, 64, 466, 25}, Place{kConflictSubjectLabel, 474, 64, 466, 25}}) {
        SCOPED_TRACE(p.control);
        EXPECT_EQ(tk::ControlWindowX(p.control), p.x);
        EXPECT_EQ(tk::ControlWindowY(p.control), p.y);
        EXPECT_EQ(tk::ControlWidth(p.control), p.w);
        EXPECT_EQ(tk::ControlHeight(p.control), p.h);
    }
    EXPECT_EQ(tk::InnerWidth(kConflictWindow), 944);
    EXPECT_EQ(tk::InnerHeight(kConflictWindow), 300);
}

// A teacher compares the texts as the page reads them for the conflict's
// pupil, named in full, whichever pupil is open.
TEST_F(ConflictDialog, TextsReadInThePupilsWordsUnderTheFullName) {
    StudentRecord cara;
    cara.id = 10;
    // Only the forename is set and the known-as name stays empty, so the texts have to take "Cara"
    // from the forename.
    cara.forename = u"Cara"_s;
    cara.surname = u"Jones"_s;
    cara.gender = 1;
    schoolRecords.studentList << cara;
    // The open pupil differs from the conflict's pupil in name and gender. A dialog that read the
    // texts with these values would show "Ben" and "his".
    openPupil.currentStudentKnownAs = u"Ben"_s;
    openPupil.currentStudentGender = 0;
    const struct {
        const char* markup;
        const char* shown;
    } cases[] = {
        {"[*He/She] knows [his/her] tables.", "Cara knows her tables."},
        {"[He/She] reads well; [he/she] tries.", "Cara reads well; she tries."},
        {"[His/Her] spelling is [b]careful[/b].", "Cara's spelling is careful."},
        {"No placeholders at all.", "No placeholders at all."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.markup);
        QString yours, theirs, pupil;
        // The texts are copied while the dialog waits and compared after Run returns, so a failed
        // check cannot leave the dialog open.
        ConflictWhileShown([&] {
            yours = tk::GetText(kConflictYourText);
            theirs = tk::GetText(kConflictOtherText);
            pupil = tk::GetText(kConflictPupilLabel);
            PressButton(kConflictDecideLater);
        });
        const QString markup = QString::fromUtf8(c.markup);
        // The stored text gets a prefix, so the two boxes cannot be mistaken for each other. The
        // first pronoun must still become the name behind that prefix.
        EXPECT_EQ(Run(kParent, 10, 12, 40, markup, u"Theirs: "_s + markup), kConflictLater);
        EXPECT_EQ(yours, QString::fromUtf8(c.shown));
        EXPECT_EQ(theirs, u"Theirs: "_s + QString::fromUtf8(c.shown));
        EXPECT_EQ(pupil, u"Pupil: Cara Jones"_s);
    }
    EXPECT_EQ(openPupil.currentStudentKnownAs, u"Ben"_s) << "the open pupil's values are put back";
    EXPECT_EQ(openPupil.currentStudentGender, 0);
}

TEST_F(ConflictDialog, ASecondConflictReusesTheWindowWithItsOwnTexts) {
    tk::QueueEvent(ConflictClick(kConflictDecideLater));
    Run();
    // The widget's address is kept to compare after each later showing: the same address means the
    // window was refilled and not built again.
    QWidget* first = tk::detail::WindowWidget(kConflictWindow);
    QString shownYours;
    ConflictWhileShown([&] {
        shownYours = tk::GetText(kConflictYourText);
        PressButton(kConflictUseOthers);
    });
    // Parent 0: the parent of the previous showing, held again.
    EXPECT_EQ(Run(0, 9, -3, 41, u"Second"_s, u"Other second"_s), kConflictKeepOthers);
    EXPECT_EQ(tk::detail::WindowWidget(kConflictWindow), first);
    EXPECT_EQ(shownYours, u"Second"_s);
    // Pupil 9, subject -3 and user 41 all differ from the first showing, so a label that was not
    // refilled would still carry Ann, Maths or Jo Brown.
    EXPECT_EQ(tk::GetText(kConflictPupilLabel), u"Pupil: Ben Smith"_s);
    EXPECT_EQ(tk::GetText(kConflictSubjectLabel), u"Subject: Art"_s);
    EXPECT_EQ(tk::GetText(kConflictOtherWroteLabel), u"Al Green wrote:"_s);
    EXPECT_EQ(tk::GetText(kConflictOtherText), u"Other second"_s);
    // Passing 0 leaves the remembered parent as it was, so it is still the first window.
    EXPECT_EQ(conflictDialog.parent, kParent);

    // Over another window: that one is held, and remembered.
    bool otherEnabled = true;
    ConflictWhileShown([&] {
        otherEnabled = tk::WindowEnabled(kOtherParent);
        PressButton(kConflictDecideLater);
    });
    EXPECT_EQ(Run(kOtherParent), kConflictLater);
    EXPECT_FALSE(otherEnabled);
    EXPECT_EQ(conflictDialog.parent, kOtherParent);
    EXPECT_EQ(tk::detail::WindowWidget(kConflictWindow), first);
}

// The service names the signed-in teacher as the writer of the stored text:
// the dialog says it is the teacher's own text, from another save or
// computer, and says so only for that teacher.
TEST_F(ConflictDialog, TheTeachersOwnStoredTextIsNamedAsTheirs) {
    // User 40 is Jo Brown in the fixture, so the same writer id that gave "Jo Brown wrote:"
    // elsewhere now means the signed-in teacher.
    signedIn.currentUserId = 40;
    struct Case {
        qint32 writer;
        QString label;
        QString keepHere, keepStored;  // the two buttons name what each keeps
    };
    // The first case comes back as the third, so the label and both buttons must change to the
    // other teacher's wording and back again in the one reused window.
    const Case cases[] = {
        {40, u"Your own text, from another save or computer:"_s, u"Use the text written here"_s,
         u"Use your saved text"_s},
        {41, u"Al Green wrote:"_s, u"Use your text"_s, u"Use other teacher's text"_s},
        {40, u"Your own text, from another save or computer:"_s, u"Use the text written here"_s,
         u"Use your saved text"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.writer);
        QString shown, here, stored;
        ConflictWhileShown([&] {
            shown = tk::GetText(kConflictOtherWroteLabel);
            here = tk::GetText(kConflictUseYours);
            stored = tk::GetText(kConflictUseOthers);
            PressButton(kConflictUseOthers);
        });
        // Only the wording depends on the writer; the same button gives the same answer in each
        // case.
        EXPECT_EQ(Run(kParent, 8, 12, c.writer), kConflictKeepOthers);
        EXPECT_EQ(shown, c.label);
        EXPECT_EQ(here, c.keepHere);
        EXPECT_EQ(stored, c.keepStored);
    }
    // The signed-in teacher is global state and has to be forgotten before another test runs.
    signInState.reset();
    ForgetSignedInTeacher();
}

TEST_F(ConflictDialog, PageItemsAreDrawnWhileItWaits) {
    sectionRendering.draw = [](PageItem& item) { item.drawn = 1; };
    PageItem& item = pageItemList.Add();
    item.type = kReportTextSection;
    item.height = 100;
    item.zoom = 0.5;
    item.overrun = -1;
    // The canvas is 50 high, the item's height of 100 at a zoom of 0.5.
    WidgetOf(item).gadget = tk::AddDynamicCanvas({kParent, 0, 0, 1050, 50, -1});
    SetTimerWork(kRedrawTimer, [] { DrawPageItems(); });
    tk::Event tick = OfKind(tk::kEventTimer, kParent);
    tick.timer = kRedrawTimer;
    // The tick is queued before the dialog opens and nothing else handles events in between, so
    // only the dialog's own loop can pass it to the redraw work.
    tk::QueueEvent(tick);
    // Stays -1 if the callback does not run, which sets that failure apart from an item that was
    // not drawn.
    int drawnBeforeAnswer = -1;
    ConflictWhileShown([&] {
        drawnBeforeAnswer = item.drawn;
        PressButton(kConflictDecideLater);
    });
    EXPECT_EQ(Run(), kConflictLater);
    EXPECT_EQ(drawnBeforeAnswer, 1);
}

}  // namespace
}  // namespace qm
