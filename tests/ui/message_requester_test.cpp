/*
 * Puts the message requester through its answers, layout, scrolling, form fields, holds on other
 * windows, timers and late building, then draws message markup into images and measures the
 * pixels. ShowMessageRequester does not return until something answers the message, so a test
 * either queues the answering event before the call or queues it from onShown, which runs while
 * the message is on screen. Visibility and the check box have to be read inside onShown; positions
 * and sizes can also be read after the call, because answering hides window 0 without destroying
 * it. The state the tests look at, such as requesterState and windowDisableState, belongs to the
 * whole program, so SetUp empties the event queue and sets the owner and the hook again for each
 * test.
 */
#include "ui_support.h"

#include "core/messages.h"
#include "model/school_details.h"
#include "support/text_fit.h"
#include "support/test_paths.h"
#include "support/widget_clicks.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/timers.h"
#include "ui/message_markup.h"
#include "ui/main_window_state.h"
#include "ui/message_requester.h"
#include "ui/timer_dispatch.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

#include <QStringList>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace qm {
namespace {

using uitest::Bgr;
using uitest::Near;

const QChar kEsc(kHeadlineSeparator);

// Queues a click instead of pressing a button, so it can be called before the message exists: the
// event waits until the message's own loop takes it. The window is given as the requester's even
// for control numbers that belong elsewhere, as the tutorial test does with 145 to 148.
void MessageClick(int control) {
    tk::Event e;
    e.kind = tk::kEventControl;
    e.window = kRequesterWindow;
    e.control = control;
    e.subtype = tk::kSubClick;
    tk::QueueEvent(e);
}

void CloseBox(int window) {
    tk::Event e;
    e.kind = tk::kEventClose;
    e.window = window;
    tk::QueueEvent(e);
}

// Return reaches the requester as a menu event of its window, not as a key press, so posting that
// event is enough and no keyboard focus is needed.
void PressReturn() { tk::PostEvent(kRequesterWindow, kRequesterReturnMenu); }

QString Lines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("Line %1").arg(i);
    return lines.join(QLatin1Char('\r'));
}

// Window 0 placed over a login window 1, as start-up places it: built at
// the first message.
class Requester : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        tk::ClearEvents();
        ASSERT_TRUE(tk::OpenWindow(kLoginWindow, 600, 400, QStringLiteral("Quillmark"), tk::kWindowCloseBox));
        tk::ShowWindow(kLoginWindow);
        // This only notes the owner; window 0 is built by the first message or by
        // EnsureRequesterWindow. A test that needs the window's controls before a message must
        // build it first.
        PlaceRequesterWindow(kLoginWindow);
        // The hook notes the title and body as the message shows them, after headline, star and
        // terminology have been dealt with, and then runs the test's own step. A test that shows
        // several messages finds them here in the order they appeared.
        requesterState.shownHook = [this](const QString& title, const QString& body) {
            shown.push_back({title, body});
            if (onShown) onShown();
        };
    }
    void TearDown() override {
        for (int w : {kLoginWindow, 2, 3, 53}) tk::CloseWindow(w);
        tk::ClearEvents();
    }

    struct Shown {
        QString title;
        QString body;
    };
    std::vector<Shown> shown;
    // Runs while the message is open and before it waits for an answer. It may stay empty when the
    // answer is already queued; otherwise it has to queue one, or the call would go on waiting.
    std::function<void()> onShown;
};

// ---- buttons and answers ----

constexpr int kMargin = 4;  // between the window's edge and its controls, and between buttons

struct LayoutCase {
    const char* name;
    int style;
    std::vector<int> answers;  // the answer buttons offered, left to right
    bool help;
    int returnAnswer;          // -1: Return answers nothing
};

// The answer buttons stand in a row at the bottom right, one margin apart,
// with Help alone at the left.
TEST_F(Requester, EachStyleOffersItsButtonsRightAligned) {
    // Each case is answered with Return, so returnAnswer also tells which button is the default:
    // Yes for the plain questions, No once kMessageNoByDefault is added, and Ok where it is the
    // one answer button.
    const LayoutCase cases[] = {
        {"Ok", kMessageOk, {kRequesterOk}, false, kAnswerOk},
        {"YesNo", kMessageQuestion | kMessageYesNo, {kRequesterYes, kRequesterNo}, false, kAnswerYes},
        {"YesNoCancel", kMessageYesNoCancel, {kRequesterYes, kRequesterNo, kRequesterCancel}, false, kAnswerYes},
        // A change to many records: one Return must not make it.
        {"YesNo, No the default", kMessageQuestion | kMessageYesNo | kMessageNoByDefault, {kRequesterYes, kRequesterNo},
         false, kAnswerNo},
        {"YesNoCancel, No the default", kMessageYesNoCancel | kMessageNoByDefault,
         {kRequesterYes, kRequesterNo, kRequesterCancel}, false, kAnswerNo},
        {"unknown buttons give Ok", 3, {kRequesterOk}, false, kAnswerOk},
        {"Help", kMessageError | kMessageHelp, {kRequesterOk}, true, kAnswerOk},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<int, int>> row;  // control, x
        // Visibility is read here because the window is hidden again by the time the call returns,
        // and by then no button would count as visible.
        onShown = [&row] {
            for (int control : {kRequesterHelp, kRequesterOk, kRequesterYes, kRequesterNo, kRequesterCancel})
                if (tk::detail::ControlWidget(control)->isVisible()) row.push_back({control, tk::ControlX(control)});
            // Sorting by x turns the fixed order of the loop above into the order on screen.
            // Without it the comparison with the expected buttons would say nothing about where
            // they stand.
            std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.second < b.second; });
        };
        PressReturn();
        EXPECT_EQ(ShowMessageRequester(QStringLiteral("Layout"), c.style), c.returnAnswer);
        std::vector<int> expected = c.answers;
        // Help stands at the far left, so it goes in front of the answer buttons in the expected
        // order.
        if (c.help) expected.insert(expected.begin(), kRequesterHelp);
        std::vector<int> seen;
        for (const auto& [control, x] : row) seen.push_back(control);
        EXPECT_EQ(seen, expected);
        // Asked after the message has been answered: what was offered stays known until the next
        // message, and buttons left out of the style must say no.
        for (int control : {kRequesterHelp, kRequesterOk, kRequesterYes, kRequesterNo, kRequesterCancel}) {
            const bool offered = std::find(expected.begin(), expected.end(), control) != expected.end();
            EXPECT_EQ(RequesterButtonOffered(control), offered) << control;
        }

        const int width = tk::InnerWidth(kRequesterWindow);
        const int height = tk::InnerHeight(kRequesterWindow);
        for (int control : expected) {
            EXPECT_EQ(tk::ControlY(control) + tk::ControlHeight(control), height - kMargin) << control;
            // The width is compared with that of Ok even when Ok is not offered, so a hidden
            // button has to keep the common width as well.
            EXPECT_EQ(tk::ControlWidth(control), tk::ControlWidth(kRequesterOk)) << control;
        }
        const int last = c.answers.back();
        EXPECT_EQ(tk::ControlX(last) + tk::ControlWidth(last), width - kMargin);
        // Compares each button with its left neighbour: for Yes, No and Cancel it checks Yes
        // against No, then No against Cancel. With a single answer button the loop does not run.
        for (size_t i = 1; i < c.answers.size(); ++i) {
            const int left = c.answers[i - 1];
            EXPECT_EQ(tk::ControlX(left) + tk::ControlWidth(left) + kMargin, tk::ControlX(c.answers[i])) << left;
        }
        if (c.help) {
            EXPECT_EQ(tk::ControlX(kRequesterHelp), kMargin);
        }
        EXPECT_FALSE(tk::WindowVisible(kRequesterWindow));
    }
}

TEST_F(Requester, ButtonsAnswerAndClosingAnswersCancel) {
    // The Ok event is sent to a message that offers Yes, No, Cancel and Help, and still answers
    // Ok. The waiting loop goes by the control's number and does not ask whether that button is on
    // offer.
    const std::pair<int, int> cases[] = {{kRequesterYes, kAnswerYes}, {kRequesterNo, kAnswerNo},
                                         {kRequesterCancel, kAnswerCancel}, {kRequesterOk, kAnswerOk},
                                         {kRequesterHelp, kAnswerHelp}};
    for (const auto& [control, answer] : cases) {
        MessageClick(control);
        EXPECT_EQ(ShowMessageRequester(QStringLiteral("Choose"), kMessageYesNoCancel | kMessageHelp), answer) << control;
    }
    // Closing answers Cancel even on a question that has no Cancel button. Escape differs from
    // this: on the same style it answers No.
    CloseBox(kRequesterWindow);
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("Close me"), kMessageQuestion | kMessageYesNo), kAnswerCancel);
    CloseBox(kLoginWindow);  // the close box of any window
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("Close me"), kMessageOk), kAnswerCancel);
}

// Three events that mean nothing to the message stand in the queue before the click on No. They
// must neither answer it nor be put back for later, which is why the queue has to be empty after
// the call.
TEST_F(Requester, OtherEventsAreConsumedWhileWaiting) {
    tk::PostEvent(kLoginWindow, 2);  // Return of another window
    MessageClick(555);                      // some other control
    tk::PostEvent(kRequesterWindow, 9);
    MessageClick(kRequesterNo);
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("Sure?"), kMessageYesNo), kAnswerNo);
    EXPECT_EQ(tk::PendingEvents(), 0);
}

TEST_F(Requester, TheCheckBoxAddsItsBitAndLivesOnlyForTheCall) {
    // The check box exists only while the message is open, so it can be found and ticked nowhere
    // but here. The click on Ok comes after the tick, since the state of the box is read for the
    // answer.
    onShown = [] {
        ASSERT_TRUE(tk::ControlExists(kRequesterCheckBox));
        EXPECT_EQ(tk::GetText(kRequesterCheckBox), QStringLiteral("Don't show me this again."));
        tk::SetState(kRequesterCheckBox, 1);
        MessageClick(kRequesterOk);
    };
    // The leading star asks for the check box and is taken off the text. Ok with the box ticked
    // comes back as kAnswerDontShowAgain itself.
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("*Tip of the day"), kMessageOk), kAnswerDontShowAgain);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].body, QStringLiteral("Tip of the day"));
    EXPECT_FALSE(tk::ControlExists(kRequesterCheckBox));

    // The box was ticked in the message before, but this one gets a new box that starts clear, so
    // No comes back without the extra bit.
    onShown = [] { MessageClick(kRequesterNo); };
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("*Again?"), kMessageYesNo), kAnswerNo);
    onShown = nullptr;
    MessageClick(kRequesterOk);
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("No star"), kMessageOk), kAnswerOk);
    EXPECT_FALSE(tk::ControlExists(kRequesterCheckBox));
}

TEST_F(Requester, TheHeadlineBeforeEscBecomesTheHeaderTitle) {
    struct HeadCase {
        QString text;
        int style;
        const char* title;
        QString body;
        qint32 icon;
    };
    // One separator splits headline and body. With two, the first part is the headline, the second
    // the body, and the third appears in neither. With three, the text is not split at all: it
    // stays whole as the body, and the title comes from the style, here "Error". Styles 0 and 64
    // both give "Information".
    const HeadCase cases[] = {
        {QStringLiteral("Sure?") + kEsc + QStringLiteral("Delete it?"), kMessageQuestion, "Sure?",
         QStringLiteral("Delete it?"), IconCode(kCommentImage, kOverlayQuestion)},
        {QStringLiteral("A") + kEsc + QStringLiteral("B") + kEsc + QStringLiteral("C"), kMessageWarning, "A",
         QStringLiteral("B"), IconCode(kCommentImage, kOverlayWarning)},
        {QStringLiteral("A") + kEsc + QStringLiteral("B") + kEsc + QStringLiteral("C") + kEsc, kMessageError, "Error",
         QStringLiteral("A") + kEsc + QStringLiteral("B") + kEsc + QStringLiteral("C") + kEsc,
         IconCode(kCommentImage, kOverlayError)},
        {QStringLiteral("Plain"), 0, "Information", QStringLiteral("Plain"), IconCode(kCommentImage, kOverlayInformation)},
        {QStringLiteral("Plain"), 64, "Information", QStringLiteral("Plain"), IconCode(kCommentImage, kOverlayInformation)},
    };
    for (const HeadCase& c : cases) {
        // The hook adds to the list, so it is emptied for each case; otherwise shown[0] would
        // still be the first case's message.
        shown.clear();
        MessageClick(kRequesterOk);
        ShowMessageRequester(c.text, c.style);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(shown[0].body, c.body);
        // Entry 0 of the table belongs to the requester, whose window number is 0.
        EXPECT_EQ(windowHeaderTable.windowHeaders[0].icon, c.icon);
    }
}

// The third argument replaces the icon that the style would give. A code whose image is there is
// kept as passed; 250 has none, so the header falls back to the comment image with the Information
// overlay, as if no icon had been passed.
TEST_F(Requester, AHeaderIconIsUsedOnlyWhenItsImageExists) {
    MessageClick(kRequesterOk);
    ShowMessageRequester(QStringLiteral("AI"), kMessageInformation, IconCode(255, kOverlayAdd));
    EXPECT_EQ(windowHeaderTable.windowHeaders[0].icon, IconCode(255, kOverlayAdd));
    MessageClick(kRequesterOk);
    ShowMessageRequester(QStringLiteral("AI"), kMessageInformation, 250);
    EXPECT_EQ(windowHeaderTable.windowHeaders[0].icon, IconCode(kCommentImage, kOverlayInformation));
}

TEST_F(Requester, TerminologyAndLineEndsAreAppliedFirst) {
    // With pupil at 0 the bracketed word becomes "Student". The pair of return and line feed
    // shrinks to one return, while the line feed standing alone is left as it is.
    schoolDetails.pupil = 0;
    MessageClick(kRequesterOk);
    ShowMessageRequester(QStringLiteral("[Student]\r\nnext\nline"), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].body, QStringLiteral("Student\rnext\nline"));
}

// ---- measuring and scrolling ----

int LineHeight() {
    // A font can be measured only while a drawing is open. The scratch drawing serves for that
    // without a window, so this also works in tests that open none.
    tk::StartDrawingScratch();
    tk::SelectFont(kMessageFont);
    const int h = qRound(tk::TextHeight());
    tk::StopDrawing();
    return h;
}

struct MessageLayout {
    int content;     // the message's height inside the scroll area
    int shown;       // the scroll area's height
    int window;      // the window's inner height
    // Both stay at -1 when the message has no check box, so a missing box cannot be taken for one
    // at the top of the window.
    int checkBoxTop = -1, checkBoxBottom = -1;
};

// Shows `text`, answers it and tells where its parts were.
MessageLayout LayoutOf(const QString& text, std::function<void()>& onShown) {
    MessageLayout layout{};
    // The check box is measured in the hook because it is gone after the answer. The other parts
    // outlive the message and are read after the call.
    onShown = [&layout] {
        if (tk::ControlExists(kRequesterCheckBox)) {
            layout.checkBoxTop = tk::ControlY(kRequesterCheckBox);
            layout.checkBoxBottom = layout.checkBoxTop + tk::ControlHeight(kRequesterCheckBox);
        }
        MessageClick(kRequesterOk);
    };
    ShowMessageRequester(text, 0);
    // The hook holds a reference to this function's own layout, so it must not stay set once the
    // function returns.
    onShown = nullptr;
    layout.content = tk::ScrollInnerHeight(kRequesterScrollArea);
    layout.shown = tk::ControlHeight(kRequesterScrollArea);
    layout.window = tk::InnerHeight(kRequesterWindow);
    EXPECT_EQ(tk::ControlHeight(kRequesterCanvas), layout.content) << "the canvas holds the whole message";
    EXPECT_EQ(tk::ControlY(kRequesterScrollArea), kHeaderHeight) << "under the header strip";
    EXPECT_EQ(tk::InnerWidth(kRequesterWindow), kRequesterWidth);
    EXPECT_LE(kHeaderHeight + layout.shown, tk::ControlY(kRequesterOk)) << "above the buttons";
    return layout;
}

// Each line of a message makes the window one line taller until it would be
// too tall; from there on the message scrolls in a window of fixed height.
TEST_F(Requester, TheWindowGrowsWithTheMessageAndLongOnesScroll) {
    const int h = LineHeight();
    ASSERT_GT(h, 10);
    // The texts differ only in the number of lines, so the differences between their layouts show
    // what one line adds, whatever margins and header take.
    const MessageLayout empty = LayoutOf(Lines(0), onShown);
    const MessageLayout one = LayoutOf(Lines(1), onShown);
    const MessageLayout ten = LayoutOf(Lines(10), onShown);
    const MessageLayout twenty = LayoutOf(Lines(20), onShown);
    const MessageLayout hundred = LayoutOf(Lines(100), onShown);
    const MessageLayout twoHundred = LayoutOf(Lines(200), onShown);

    // The window has a least height, and one line still fits in it. Growth is therefore measured
    // between ten and twenty lines, where both are above that height.
    EXPECT_EQ(one.window, empty.window) << "a short message gets the smallest window";
    EXPECT_EQ(twenty.content - ten.content, 10 * h);
    EXPECT_EQ(twenty.window - ten.window, 10 * h);
    for (const MessageLayout& fits : {one, ten, twenty}) EXPECT_GT(fits.shown, fits.content) << "no scrolling";

    // The content goes on growing by full lines, 100 more here, although the window and the scroll
    // area have stopped.
    EXPECT_EQ(twoHundred.content - hundred.content, 100 * h);
    EXPECT_LT(hundred.shown, hundred.content) << "a long message scrolls";
    EXPECT_EQ(twoHundred.window, hundred.window);
    EXPECT_GT(hundred.window, twenty.window);

    // The check box takes a row of its own between the message and the buttons.
    const MessageLayout ticked = LayoutOf(QStringLiteral("*") + Lines(100), onShown);
    EXPECT_GT(ticked.window, hundred.window);
    // The message keeps the same room as without the box: the extra row is added to the window's
    // height, not taken from the scroll area.
    EXPECT_EQ(ticked.shown, hundred.shown);
    EXPECT_GE(ticked.checkBoxTop, kHeaderHeight + ticked.shown);
    // The position of Ok is read live and belongs to the message shown last. The starred message
    // must therefore be the last one laid out before this line.
    EXPECT_LE(ticked.checkBoxBottom, tk::ControlY(kRequesterOk));
    EXPECT_EQ(hundred.checkBoxTop, -1);
}

// ---- fields ----

TEST_F(Requester, FieldModesShowTheirFieldsAndKeepWhatTheyHold) {
    // The fields are controls of window 0, so there is nothing to write into until the window is
    // built. The texts set here are looked for again after all three messages.
    ASSERT_TRUE(EnsureRequesterWindow()) << "fields filled before the message need the window built";
    tk::SetText(kRequesterName, QStringLiteral("Ann Other"));
    tk::SetText(kRequesterEmail, QStringLiteral("ann@example.org"));
    struct FieldCase {
        int mode;
        std::vector<int> visible;
    };
    // Controls 861 and 862 are there in both form modes, while 863 and 864 give way to 865 and
    // 866. Without fields none of the six shows.
    const FieldCase cases[] = {
        {kNameAndPosition, {861, 862, 863, 864}},
        {kNameAndEmail, {861, 862, 865, 866}},
        {kNoFields, {}},
    };
    for (const FieldCase& c : cases) {
        std::vector<int> seen;
        QStringList cut;
        onShown = [&seen, &cut, &c] {
            for (int control = 861; control <= 866; ++control)
                if (tk::detail::ControlWidget(control)->isVisible()) seen.push_back(control);
            // The form's row stands whole inside the window, under a message
            // of a few paragraphs as the newsletter's.
            QWidget* window = tk::detail::WindowWidget(kRequesterWindow);
            // Gathers the controls that reach past the window's edges and the texts that do not
            // fit. Both need the laid out window, so this is done before the click that closes the
            // message.
            cut = test::ControlsPastTheEdges(window) + test::CutTexts(window);
            window->grab().save(qm_test::BinaryPath(QStringLiteral("/requester_fields_%1.png").arg(c.mode)));
            MessageClick(kRequesterOk);
        };
        ShowMessageRequester(QStringLiteral("Who are you?") + QChar(kHeadlineSeparator) + Lines(6), 0, 0, c.mode);
        EXPECT_TRUE(cut.isEmpty()) << cut.join(u'\n').toStdString();
        EXPECT_EQ(seen, c.visible) << c.mode;
        // The fields share the buttons' row, left of them, each after its caption.
        const int row = tk::ControlY(kRequesterOk);
        // The places are checked in each mode, for hidden fields too, so the layout has to set
        // them whether or not a field is shown.
        for (int field : {kRequesterName, kRequesterPosition, kRequesterEmail}) {
            EXPECT_EQ(tk::ControlY(field), row) << field;
            EXPECT_LT(tk::ControlX(field) + tk::ControlWidth(field), tk::ControlX(kRequesterOk)) << field;
        }
        EXPECT_GT(tk::ControlY(kRequesterNameCaption), row) << "the caption's text lines up with the field's";
        EXPECT_LE(tk::ControlX(kRequesterNameCaption) + tk::ControlWidth(kRequesterNameCaption),
                  tk::ControlX(kRequesterName));
        EXPECT_EQ(tk::ControlX(kRequesterEmail), tk::ControlX(kRequesterPosition)) << "in turn in one place";
    }
    // The last message showed no fields at all, yet the texts are still there: hiding a field does
    // not clear it.
    EXPECT_EQ(tk::GetText(kRequesterName), QStringLiteral("Ann Other"));
    EXPECT_EQ(tk::GetText(kRequesterEmail), QStringLiteral("ann@example.org"));
    // The test has not touched the position, so this is what the field holds from the moment the
    // window is built.
    EXPECT_EQ(tk::GetText(kRequesterPosition), QStringLiteral("Head Teacher"));
    EXPECT_EQ(tk::ItemCount(kRequesterPosition), 9);
}

// ---- other windows ----

TEST_F(Requester, OtherWindowsAreDisabledWhileAMessageIsOpen) {
    ASSERT_TRUE(tk::OpenWindow(2, 200, 100, QStringLiteral("Another title"), tk::kWindowCloseBox));
    ASSERT_TRUE(tk::OpenWindow(3, 200, 100, QStringLiteral("Quillmark"), tk::kWindowCloseBox));
    ASSERT_TRUE(tk::OpenWindow(53, 200, 100, QStringLiteral("Tutorial"), tk::kWindowCloseBox));
    // Disabling a window also empties its title, and enabling it brings a title back. The message
    // must not do the latter here, because this window is disabled for a reason of its own.
    SetWindowDisabled(3, 1);  // its own dialog is open
    EXPECT_EQ(tk::WindowTitle(3), QString());
    std::vector<bool> during;
    onShown = [&during] {
        // The tutorial's window 53 is the one that stays enabled during a message. Window 3 was
        // disabled before, so for it this shows no change; what matters is its state after the
        // message.
        for (int w : {1, 2, 3, 53}) during.push_back(tk::WindowEnabled(w));
        // Window 0 and its buttons take input although its owner is disabled.
        EXPECT_TRUE(tk::WindowEnabled(kRequesterWindow));
        EXPECT_TRUE(tk::detail::ControlWidget(kRequesterOk)->isEnabled());
        MessageClick(kRequesterOk);
    };
    ShowMessageRequester(QStringLiteral("Hello"), 0);
    EXPECT_EQ(during, (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(tk::WindowEnabled(1));
    EXPECT_TRUE(tk::WindowEnabled(2));  // a title of its own does not keep it disabled
    // The message's hold is kept apart from the window's own disabling. If the message simply
    // enabled what it found, window 3 would take input while its own dialog is still open.
    EXPECT_FALSE(tk::WindowEnabled(3));  // still waiting for its own dialog
    EXPECT_TRUE(tk::WindowEnabled(53));
    SetWindowDisabled(3, 0);
    EXPECT_TRUE(tk::WindowEnabled(3));
    EXPECT_EQ(tk::WindowTitle(3), QStringLiteral("Quillmark"));
}

// Works on the disabling functions alone, with no message and without the Requester class, so it
// sets the titles and closes its windows itself.
TEST(WindowDisabling, SkipsTheRequesterAndTheTutorialAndRestoresTitles) {
    programIdentity.programTitle = QStringLiteral("Quillmark");
    windowDisableState.mainWindowTitle = QStringLiteral("Quillmark 2025 - Ann");
    // Window 0 is not opened: 60 takes its place in the loop, so the windows are 60, 7 and 53.
    for (int w : {0, 7, 53}) ASSERT_TRUE(tk::OpenWindow(w == 0 ? 60 : w, 100, 100, QStringLiteral("T"), 0));
    SetWindowDisabled(53, 1);
    EXPECT_TRUE(tk::WindowEnabled(53));
    EXPECT_EQ(tk::WindowTitle(53), QStringLiteral("T"));
    SetWindowDisabled(7, 1);
    EXPECT_FALSE(tk::WindowEnabled(7));
    EXPECT_EQ(tk::WindowTitle(7), QString());
    SetWindowDisabled(7, 0);
    EXPECT_TRUE(tk::WindowEnabled(7));
    // The window was opened as "T" but gets the main window's title from windowDisableState. The
    // title is not remembered from the window; it is set again from the program's state.
    EXPECT_EQ(tk::WindowTitle(7), QStringLiteral("Quillmark 2025 - Ann"));
    SetWindowDisabled(61, 1);  // no such window: nothing
    EXPECT_FALSE(tk::WindowExists(61));

    // Held twice by nested messages, the window comes back only after both.
    HoldWindowDisabled(60);
    HoldWindowDisabled(60);
    ReleaseWindowDisabled(60);
    EXPECT_FALSE(tk::WindowEnabled(60));
    ReleaseWindowDisabled(60);
    EXPECT_TRUE(tk::WindowEnabled(60));
    ReleaseWindowDisabled(60);  // one release too many is harmless
    EXPECT_TRUE(tk::WindowEnabled(60));

    // A dialog hidden gives control back to its owner.
    SetWindowDisabled(7, 1);
    // The number kept with window 60 is its owner. Hiding the dialog enables window 7 and sets the
    // number back to 0, so hiding it a second time finds no owner to enable.
    tk::SetWindowData(60, 7);
    HideDialogWindow(60);
    EXPECT_TRUE(tk::WindowEnabled(7));
    EXPECT_EQ(tk::WindowData(60), 0);
    HideDialogWindow(60);  // owner 0: only hides
    for (int w : {60, 7, 53}) tk::CloseWindow(w);
}

// ---- the event loop ----

TEST_F(Requester, TimerEventsReachOnTimerWhileTheMessageWaits) {
    int ticks = 0;
    // Nothing else answers this message, so it would wait without end if its loop did not pass
    // timer events on. The click is queued at the third tick, and the count of exactly 3 shows
    // that the message ended before a fourth.
    SetTimerWork(9, [&ticks] {
        if (++ticks == 3) MessageClick(kRequesterOk);
    });
    ASSERT_TRUE(tk::AddTimer(kLoginWindow, 9, 5));
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("Waiting for the timer"), 0), kAnswerOk);
    tk::RemoveTimer(kLoginWindow, 9);
    EXPECT_EQ(ticks, 3);
}

TEST_F(Requester, ASecondMessageDuringTheFirstIsShownAfterIt) {
    int second = -1;
    int ticks = 0;
    // This work runs inside the wait of the first message, so the second call is nested in the
    // first. The events are taken in order: Yes answers the open message, and Ok is left for the
    // warning. The nested call returns first, and AskYesNo comes back with Yes only after that.
    SetTimerWork(9, [&] {
        // The timer keeps ticking while the warning waits, and without this check each tick would
        // start another message.
        if (++ticks != 1) return;
        // The first message is still open: the teacher answers it, then
        // sees the warning and confirms it.
        MessageClick(kRequesterYes);
        MessageClick(kRequesterOk);
        second = ShowWarningMessage(QStringLiteral("Light/Dark mode has changed") + kEsc + QStringLiteral("Restart."));
        // No message may be marked as open by now, although the outer call has not returned yet.
        EXPECT_EQ(requesterState.shown, nullptr);
    });
    ASSERT_TRUE(tk::AddTimer(kLoginWindow, 9, 5));
    const int first = AskYesNo(QStringLiteral("Keep going?"));
    tk::RemoveTimer(kLoginWindow, 9);
    EXPECT_EQ(first, kAnswerYes);
    EXPECT_EQ(second, kAnswerOk);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].title, QStringLiteral("Question"));
    EXPECT_EQ(shown[0].body, QStringLiteral("Keep going?"));
    EXPECT_EQ(shown[1].title, QStringLiteral("Light/Dark mode has changed"));
    EXPECT_FALSE(tk::WindowVisible(kRequesterWindow));
    EXPECT_TRUE(tk::WindowEnabled(kLoginWindow));
    // Both messages held the login window. The count has to be back at 0, or the window would stay
    // disabled after a later message.
    EXPECT_EQ(windowDisableState.requesterHolds[kLoginWindow], 0);
}

TEST_F(Requester, TheTutorialButtonsStayUsable) {
    ASSERT_TRUE(tk::OpenWindow(7, 300, 200, QStringLiteral("Main"), tk::kWindowCloseBox));
    ASSERT_TRUE(tk::OpenWindow(53, 200, 100, QStringLiteral("Tutorial"), tk::kWindowCloseBox));
    // A toggle, because the test reads at the end whether the button still stands pressed.
    ASSERT_TRUE(tk::AddButton(145, tk::Place{53, 4, 4, 60, 25}, QStringLiteral("Play"), tk::kButtonToggle));
    workingValues.tutorialStep = 0;
    timerWorkState.tutorialActive = 1;
    // Neither the assessment step nor the administrator's: 0 -> 3 -> 4 -> 3 -> 4.
    MessageClick(145);  // play: the next step and the tip timer
    // Each tutorial click is acted on while the message goes on waiting. Play moves from step 0 to
    // 3, this one to 4, the next click back to 3, and playing again to 4.
    MessageClick(147);  // next: stops playing first
    MessageClick(146);
    MessageClick(145);
    MessageClick(148);  // stop tutorial
    // The tutorial clicks do not answer the message, so one that does must follow them in the
    // queue.
    MessageClick(kRequesterOk);
    ShowMessageRequester(QStringLiteral("Tutorial step"), 0);
    EXPECT_EQ(workingValues.tutorialStep, 4);
    EXPECT_EQ(timerWorkState.tutorialActive, 0);
    EXPECT_FALSE(tk::WindowVisible(53));
    // The tip timer belongs to window 7 and was started by play. Stopping the tutorial has to
    // remove it and release the play button as well.
    EXPECT_FALSE(tk::TimerExists(7, kTipTimer));
    EXPECT_EQ(tk::GetState(145) & 1, 0);
    for (int window : {52, 53, 7}) tk::CloseWindow(window);
}

// ---- built when first needed ----

QWidget* OwnerOfWindowZero() { return tk::detail::WindowWidget(kRequesterWindow)->parentWidget(); }

// Placing builds nothing; the first message builds window 0 over the owner
// chosen, a new owner lets the old window go, and an owner that has gone by
// the first message leaves window 0 a window of its own.
TEST_F(Requester, TheFirstMessageBuildsWindowZeroOverItsOwner) {
    EXPECT_FALSE(tk::WindowExists(kRequesterWindow)) << "placing builds nothing";
    bool shownOnScreen = false;
    // Here the button on the screen is clicked instead of an event being queued, so the window
    // must really be visible and Yes must be in reach.
    onShown = [&shownOnScreen] {
        shownOnScreen = tk::WindowVisible(kRequesterWindow);
        test::ClickShownControl(kRequesterYes);
    };
    EXPECT_EQ(AskYesNo(QStringLiteral("First?")), kAnswerYes);
    EXPECT_TRUE(shownOnScreen);
    ASSERT_TRUE(tk::WindowExists(kRequesterWindow));
    EXPECT_EQ(OwnerOfWindowZero(), tk::detail::WindowWidget(kLoginWindow));
    EXPECT_FALSE(tk::WindowVisible(kRequesterWindow)) << "hidden once answered, kept for the next";

    ASSERT_TRUE(tk::OpenWindow(2, 300, 200, QStringLiteral("Main"), tk::kWindowCloseBox));
    // Window 0 is a child of its owner's window, so a new owner means a new window: the old one is
    // dropped now, and the next message builds another over window 2.
    PlaceRequesterWindow(2);
    EXPECT_FALSE(tk::WindowExists(kRequesterWindow)) << "the window over the old owner goes";
    onShown = [] { test::ClickShownControl(kRequesterOk); };
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("Second"), 0), kAnswerOk);
    EXPECT_EQ(OwnerOfWindowZero(), tk::detail::WindowWidget(2));

    // The owner is chosen while its window exists and is closed before the message. The message
    // has to notice this when it is shown and do without a parent.
    PlaceRequesterWindow(2);
    tk::CloseWindow(2);
    // The hook set for the second message is still in place and answers this one as well.
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("Third"), 0), kAnswerOk);
    EXPECT_EQ(OwnerOfWindowZero(), nullptr);
    EXPECT_EQ(shown.size(), 3u);
}

TEST_F(Requester, BeforeAnOwnerIsChosenThePlatformBoxIsUsed) {
    // Takes back the owner chosen in SetUp, which puts the requester in the state it has before
    // start-up places it.
    requesterState.owner = kNoRequesterOwner;
    struct BoxCase {
        QString text;
        int style;
        const char* title;
        QString message;
    };
    // The box splits the text a little differently from window 0: a third part is kept and joined
    // to the second by an empty line, where window 0 leaves it out of the body. With three
    // separators the text again stays whole, under the program's title. The star is dropped and
    // line ends are settled here too.
    const BoxCase cases[] = {
        {QStringLiteral("Just text"), 0, "Quillmark", QStringLiteral("Just text")},
        {QStringLiteral("Head") + kEsc + QStringLiteral("Body"), 48, "Head", QStringLiteral("Body")},
        {QStringLiteral("Head") + kEsc + QStringLiteral("Body") + kEsc + QStringLiteral("More"), 1, "Head",
         QStringLiteral("Body\r\rMore")},
        {QStringLiteral("a") + kEsc + QStringLiteral("b") + kEsc + QStringLiteral("c") + kEsc + QStringLiteral("d"), 2,
         "Quillmark", QStringLiteral("a") + kEsc + QStringLiteral("b") + kEsc + QStringLiteral("c") + kEsc + QStringLiteral("d")},
        {QStringLiteral("*Hint\r\nline"), 0, "Quillmark", QStringLiteral("Hint\rline")},
    };
    for (const BoxCase& c : cases) {
        QString title, message;
        int style = -1;
        // Stands in for the platform's box, so that none opens and waits for a user. The 7 is
        // passed back unchanged as the answer, and the style arrives as the caller gave it.
        requesterState.systemBox = [&](const QString& t, const QString& m, int s) {
            title = t;
            message = m;
            style = s;
            return 7;
        };
        EXPECT_EQ(ShowMessageRequester(c.text, c.style), 7);
        EXPECT_EQ(title, QString::fromLatin1(c.title));
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(style, c.style);
    }
    // The box replaces the requester altogether: the hook was not called and window 0 was not
    // built.
    EXPECT_TRUE(shown.empty());
    EXPECT_FALSE(tk::WindowExists(kRequesterWindow));
}

// ---- markup ----

// Draws text into a white 32-bit image of 760 by 200 and returns it.
QImage DrawnMarkup(const QString& text, int* height = nullptr) {
    const int image = tk::CreateImage(tk::kNewImage, 760, 200, 24, 0xFFFFFF);
    tk::StartDrawingImage(image);
    // The numbers are the top, the left edge and the right edge, in that order, so a line has 748
    // - 4 = 744 pixels. The last argument is 1 to draw and 0 to measure only; the height comes
    // back either way.
    const int h = DrawMessageMarkup(8, 4, 748, text, 1);
    tk::StopDrawing();
    if (height) *height = h;
    // The pixels are copied out before the image is freed, so the result does not depend on the
    // toolkit's image.
    QImage result = tk::ImageCopy(image).convertToFormat(QImage::Format_RGB32);
    tk::FreeImage(image);
    return result;
}

// The bounds start the wrong way round so that the first pixel found sets all four. With no pixel
// found they stay at 10000 and -1, so a test should check count before it trusts an edge.
struct MessageInk {
    int left = 10000, right = -1, top = 10000, bottom = -1, count = 0;
};

// The bounds include the outermost pixels: ink in a single column gives left equal to right.
MessageInk InkOf(const QImage& image, const std::function<bool(QRgb)>& is) {
    MessageInk ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (is(image.pixel(x, y))) {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
    return ink;
}

// The red of the markup is 160, 0, 0 and passes. A smoothed edge halfway to white is about 207,
// 127, 127 and is left out, so the strokes count and their soft rims do not.
bool Reddish(QRgb p) { return qRed(p) > 120 && qGreen(p) < 90 && qBlue(p) < 90; }
bool Blackish(QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; }
// Full red has a grey value of 55 and would pass the first two checks. The gap between its red and
// blue, 160, is what keeps it out.
bool Greyish(QRgb p) { return qGray(p) > 50 && qGray(p) < 110 && std::abs(qRed(p) - qBlue(p)) < 10; }

class Markup : public uitest::UiTest {};

TEST_F(Markup, CodesBetweenSpacesTakeNoRoomAndColourTheNextWords) {
    const int h = LineHeight();
    int height = 0;
    const QImage image =
        DrawnMarkup(QStringLiteral("You are about to spell check: ~red \rMathematics ~black \r"), &height);
    // Two returns make three lines, and the last counts although it holds nothing.
    EXPECT_EQ(height, 3 * h);
    const MessageInk red = InkOf(image, Reddish);
    const MessageInk black = InkOf(image, Blackish);
    // Checked first, since without enough ink of each colour the edges compared below would mean
    // nothing.
    ASSERT_GT(red.count, 20);
    ASSERT_GT(black.count, 20);
    EXPECT_GE(black.top, 8);
    EXPECT_LT(black.bottom, 8 + h);  // the first line in the normal colour
    EXPECT_GE(red.top, 8 + h);       // the subject in red on the next line
    EXPECT_LT(red.bottom, 8 + 2 * h);
    EXPECT_LE(red.left, 4 + 3);      // no space drawn before it
    // Opaque: the colour of the red text is 0x0000A0 (0xBBGGRR).
    EXPECT_TRUE(InkOf(image, [](QRgb p) { return qRed(p) > 150 && qRed(p) < 170 && qGreen(p) < 10; }).count > 0);
}

TEST_F(Markup, SmallGreyWordsAndTabs) {
    const QImage small = DrawnMarkup(QStringLiteral("~small ~grey Features Added:"));
    const QImage normal = DrawnMarkup(QStringLiteral("Features Added:"));
    const MessageInk grey = InkOf(small, Greyish);
    const MessageInk dark = InkOf(normal, Blackish);
    ASSERT_GT(grey.count, 20);
    // Grey text must leave no pixel as dark as normal text, so the colour has to hold for both
    // words after the codes.
    EXPECT_EQ(InkOf(small, Blackish).count, 0);
    EXPECT_LT(grey.right - grey.left, dark.right - dark.left);
    EXPECT_LT(grey.bottom - grey.top, dark.bottom - dark.top);
    EXPECT_LE(grey.left, 4 + 3);

    const MessageInk tabbed = InkOf(DrawnMarkup(QStringLiteral("\t\tIndented")), Blackish);
    // Two tabs move the word 60 pixels to the right of the left edge at 4. The 3 pixels of play
    // allow for the gap a letter may have on its left.
    EXPECT_GE(tabbed.left, 4 + 60);
    EXPECT_LE(tabbed.left, 4 + 63);
}

TEST_F(Markup, WordsWrapAtTheRightEdgeAndTheHeightIsCapped) {
    const int h = LineHeight();
    tk::StartDrawingScratch();
    QString many;
    for (int i = 0; i < 200; ++i) many += QStringLiteral("word ");
    // Everything is measured with the last argument at 0, so one scratch drawing serves all the
    // calls and nothing is drawn.
    const int wrapped = DrawMessageMarkup(8, 4, 748, many, 0);
    const int oneLine = DrawMessageMarkup(8, 4, 748, QStringLiteral("word word"), 0);
    // A word wider than the line goes on over the lines it needs.
    const int wide = DrawMessageMarkup(8, 4, 60, QStringLiteral("Unbreakableword"), 0);
    const int wideWidth = qRound(tk::TextWidth(QStringLiteral("Unbreakableword")));
    const int capped = DrawMessageMarkup(8, 4, 748, QString(2000, QLatin1Char('\r')), 0);
    const int empty = DrawMessageMarkup(8, 4, 748, QString(), 0);
    tk::StopDrawing();
    EXPECT_EQ(oneLine, h);
    EXPECT_GT(wrapped, 5 * h);
    EXPECT_EQ(wrapped % h, 0);
    // The line is 60 - 4 = 56 pixels wide, and the division is rounded up: a word of 113 pixels
    // needs (113 + 55) / 56 = 3 lines. The upper limit is looser, 5 lines for the same word,
    // because a line can end early when the next letter does not fit.
    EXPECT_GE(wide, (wideWidth + 55) / 56 * h);
    EXPECT_LE(wide, (wideWidth / 56 + 3) * h);
    // Two thousand returns would be far taller than a message may get, so the height stops at the
    // cap. An empty text still takes one line.
    EXPECT_EQ(capped, kMaxMarkupHeight);
    EXPECT_EQ(empty, h);
}

// A message with a path longer than a line, as a file that could not be
// written is told, is wrapped inside the window's edge, not cut at it, and
// every character of it is drawn.
TEST_F(Markup, AWordLongerThanALineWrapsInsideTheEdge) {
    const int h = LineHeight();
    // The run of 80 wide letters has no space in it, so breaking between words is not enough to
    // keep it inside the edge.
    const QString path = QStringLiteral("/home/teacher/Reports/A123456789012 - ") + QString(80, u'W') +
                         QStringLiteral("-Fotheringham-Montgomery - Spring Term 2025.pdf");
    // The path is tried alone, after a paragraph and between other words, since the room left on
    // its first line differs.
    for (const QString& text : {path, QStringLiteral("These files could not be saved:\r\r") + path,
                                QStringLiteral("Before ") + path + QStringLiteral(" after")}) {
        SCOPED_TRACE(text.toStdString());
        int height = 0;
        const QImage image = DrawnMarkup(text, &height);
        const MessageInk ink = InkOf(image, Blackish);
        ASSERT_GT(ink.count, 100);
        EXPECT_LE(ink.right, 748) << "nothing past the edge";
        tk::StartDrawingScratch();
        tk::SelectFont(kMessageFont);
        const int oneLine = qRound(tk::TextWidth(path));
        tk::StopDrawing();
        // Rounded up to full lines of 744 pixels: a path of 1500 pixels needs (1500 + 743) / 744 =
        // 3. Fewer would mean that part of it was left out.
        EXPECT_GE(height, (oneLine + 743) / 744 * h) << "the lines the path needs";
        EXPECT_GT(ink.bottom, 8 + h) << "drawn on more than one line";
    }
    // Measured and drawn alike: the same height either way.
    tk::StartDrawingScratch();
    // The two must agree, because a height measured too small would cut the end of the message and
    // one too large would leave a gap below it.
    const int measured = DrawMessageMarkup(8, 4, 748, path, 0);
    tk::StopDrawing();
    int drawn = 0;
    DrawnMarkup(path, &drawn);
    EXPECT_EQ(measured, drawn);
}

TEST_F(Requester, TheGrabOfALongMarkedUpMessageReadsRight) {
    const QString text =
        QStringLiteral("*What's new") + kEsc +
        QStringLiteral("~small ~grey Features Added: ~normal ~black \r"
                       "\tA new spelling checker that knows your [students]' names and suggests the words you "
                       "most likely meant, ranked by how they sound and how they are spelt.\r"
                       "\tReports can be printed two pages to a sheet as booklets.\r\r"
                       "~small ~grey Problems Fixed: ~normal ~black \r"
                       "\t ~red Important: ~black  the [form] list now keeps its order after a sync, and a long "
                       "comment no longer runs off the right edge of the page when it holds a very "
                       "long word such as Pneumonoultramicroscopicsilicovolcanoconiosis.\r"
                       "\t ~green Saved ~black  paragraphs are kept safely even when the connection drops.\r\r"
                       "Do you want to read the full list of changes?");
    // The picture has to be taken while the message is open. The click comes last in the hook, so
    // the message is still whole when it is grabbed.
    onShown = [] {
        const QImage grab = uitest::Grab(kRequesterWindow);
        const QString path = qm_test::BinaryPath() + QStringLiteral("/requester_grab.png");
        EXPECT_TRUE(grab.save(path));
        // The message sits on white inside its frame, under the header strip.
        EXPECT_TRUE(Near(Bgr(grab, 2, 60), 0xFFFFFF, 4) || Near(Bgr(grab, 3, 61), 0xFFFFFF, 4));
        MessageClick(kRequesterYes);
    };
    // The star gives this message a check box too, but nobody ticks it, so the answer is plain Yes
    // with no bit added.
    EXPECT_EQ(ShowMessageRequester(text, kMessageQuestion | kMessageYesNo | kMessageHelp), kAnswerYes);
}

}  // namespace
}  // namespace qm
