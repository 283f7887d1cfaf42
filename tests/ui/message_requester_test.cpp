#include "ui_support.h"

#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/events.h"
#include "toolkit/timers.h"
#include "ui/message_markup.h"
#include "ui/message_requester.h"
#include "core/messages.h"
#include "ui/timer_dispatch.h"
#include "ui/window_headers.h"
#include "ui/window_state.h"

#include <QStringList>

#include <vector>

namespace qm {
namespace {

using uitest::Bgr;
using uitest::Near;

const QChar kEsc(kHeadlineSeparator);

void Click(int control) {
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

void PressReturn() { tk::PostEvent(kRequesterWindow, kRequesterReturnMenu); }

QString Lines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i) lines << QStringLiteral("Line %1").arg(i);
    return lines.join(QLatin1Char('\r'));
}

// Window 0 over a login window 1, as start-up builds it.
class Requester : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        tk::ClearEvents();
        ASSERT_TRUE(tk::OpenWindow(kLoginWindow, 600, 400, QStringLiteral("Quillmark"), tk::kWindowCloseBox));
        tk::ShowWindow(kLoginWindow);
        OpenRequesterWindow(kLoginWindow);
        ASSERT_TRUE(tk::WindowExists(kRequesterWindow));
        requesterState.shownHook = [this](const QString& title, const QString& body) {
            shown.push_back({title, body});
            if (onShown) onShown();
        };
    }
    void TearDown() override {
        for (int w : {kLoginWindow, 2, 3, 53}) tk::CloseWindow(w);
        tk::ClearEvents();
        requesterState.reset();
    }

    struct Shown {
        QString title;
        QString body;
    };
    std::vector<Shown> shown;
    std::function<void()> onShown;
    static constexpr int kLoginWindow = 1;
};

// ---- buttons and answers ----

struct LayoutCase {
    int style;
    std::vector<std::pair<int, int>> buttons;  // offered control, x
    int returnAnswer;                          // -1: Return answers nothing
};

TEST_F(Requester, EachStyleOffersItsButtonsRightAligned) {
    const LayoutCase cases[] = {
        {kMessageOk, {{kRequesterOk, 662}}, kAnswerOk},
        {kMessageQuestion | kMessageYesNo, {{kRequesterYes, 568}, {kRequesterNo, 662}}, kAnswerYes},
        {kMessageYesNoCancel, {{kRequesterYes, 474}, {kRequesterNo, 568}, {kRequesterCancel, 662}}, kAnswerYes},
        {3, {{kRequesterOk, 662}}, kAnswerOk},
        {kMessageError | kMessageHelp, {{kRequesterHelp, 4}, {kRequesterOk, 662}}, kAnswerOk},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.style);
        PressReturn();
        EXPECT_EQ(ShowMessageRequester(QStringLiteral("Layout"), c.style), c.returnAnswer);
        for (int control : {kRequesterHelp, kRequesterOk, kRequesterYes, kRequesterNo, kRequesterCancel}) {
            const auto offered = std::find_if(c.buttons.begin(), c.buttons.end(),
                                              [control](const auto& b) { return b.first == control; });
            EXPECT_EQ(RequesterButtonOffered(control), offered != c.buttons.end()) << control;
            if (offered == c.buttons.end()) continue;
            EXPECT_EQ(tk::ControlX(control), offered->second) << control;
            EXPECT_EQ(tk::ControlY(control), tk::InnerHeight(kRequesterWindow) - 29) << control;
            EXPECT_EQ(tk::ControlWidth(control), 90);
        }
        EXPECT_FALSE(tk::WindowVisible(kRequesterWindow));
    }
}

TEST_F(Requester, ButtonsAnswerAndClosingAnswersCancel) {
    const std::pair<int, int> cases[] = {{kRequesterYes, kAnswerYes}, {kRequesterNo, kAnswerNo},
                                         {kRequesterCancel, kAnswerCancel}, {kRequesterOk, kAnswerOk},
                                         {kRequesterHelp, kAnswerHelp}};
    for (const auto& [control, answer] : cases) {
        Click(control);
        EXPECT_EQ(ShowMessageRequester(QStringLiteral("Choose"), kMessageYesNoCancel | kMessageHelp), answer) << control;
    }
    CloseBox(kRequesterWindow);
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("Close me"), kMessageQuestion | kMessageYesNo), kAnswerCancel);
    CloseBox(kLoginWindow);  // the close box of any window
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("Close me"), kMessageOk), kAnswerCancel);
}

TEST_F(Requester, OtherEventsAreConsumedWhileWaiting) {
    tk::PostEvent(kLoginWindow, 2);  // Return of another window
    Click(555);                      // some other control
    tk::PostEvent(kRequesterWindow, 9);
    Click(kRequesterNo);
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("Sure?"), kMessageYesNo), kAnswerNo);
    EXPECT_EQ(tk::PendingEvents(), 0);
}

TEST_F(Requester, TheCheckBoxAddsItsBitAndLivesOnlyForTheCall) {
    onShown = [] {
        ASSERT_TRUE(tk::ControlExists(kRequesterCheckBox));
        EXPECT_EQ(tk::GetText(kRequesterCheckBox), QStringLiteral("Don't show me this again."));
        tk::SetState(kRequesterCheckBox, 1);
        Click(kRequesterOk);
    };
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("*Tip of the day"), kMessageOk), kAnswerDontShowAgain);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].body, QStringLiteral("Tip of the day"));
    EXPECT_FALSE(tk::ControlExists(kRequesterCheckBox));

    onShown = [] { Click(kRequesterNo); };
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("*Again?"), kMessageYesNo), kAnswerNo);
    onShown = nullptr;
    Click(kRequesterOk);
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
        shown.clear();
        Click(kRequesterOk);
        ShowMessageRequester(c.text, c.style);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, QString::fromLatin1(c.title));
        EXPECT_EQ(shown[0].body, c.body);
        EXPECT_EQ(globalContainers.windowHeaders[0].icon, c.icon);
    }
}

TEST_F(Requester, AHeaderIconIsUsedOnlyWhenItsImageExists) {
    Click(kRequesterOk);
    ShowMessageRequester(QStringLiteral("AI"), kMessageInformation, IconCode(255, kOverlayAdd));
    EXPECT_EQ(globalContainers.windowHeaders[0].icon, IconCode(255, kOverlayAdd));
    Click(kRequesterOk);
    ShowMessageRequester(QStringLiteral("AI"), kMessageInformation, 250);
    EXPECT_EQ(globalContainers.windowHeaders[0].icon, IconCode(kCommentImage, kOverlayInformation));
}

TEST_F(Requester, TerminologyAndLineEndsAreAppliedFirst) {
    schoolDetails.pupil = 0;
    Click(kRequesterOk);
    ShowMessageRequester(QStringLiteral("[Student]\r\nnext\nline"), 0);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].body, QStringLiteral("Student\rnext\nline"));
}

// ---- measuring and scrolling ----

int LineHeight() {
    tk::StartDrawingScratch();
    tk::SelectFont(kMessageFont);
    const int h = qRound(tk::TextHeight());
    tk::StopDrawing();
    return h;
}

TEST_F(Requester, TheWindowGrowsWithTheMessageAndLongOnesScroll) {
    const int h = LineHeight();
    ASSERT_GT(h, 10);
    struct HeightCase {
        int lines;
        bool checkBox;
        int inner;   // scroll area content height
        int window;  // window inner height
    };
    const auto windowFor = [](int inner, bool box) { return 56 + std::clamp(inner, 50, 570) + 8 + 4 + (box ? 29 : 0) + 29; };
    const HeightCase cases[] = {
        {0, false, 50, windowFor(50, false)},
        {1, false, std::max(8 + h + 8, 50), windowFor(8 + h + 8, false)},
        {30, false, 8 + 30 * h + 8, windowFor(8 + 30 * h + 8, false)},
        {100, false, 8 + 100 * h + 8, 667},
        {100, true, 8 + 100 * h + 8, 696},
    };
    for (const HeightCase& c : cases) {
        SCOPED_TRACE(c.lines);
        Click(kRequesterOk);
        ShowMessageRequester((c.checkBox ? QStringLiteral("*") : QString()) + Lines(c.lines), 0);
        EXPECT_EQ(tk::ScrollInnerHeight(kRequesterScrollArea), c.inner);
        EXPECT_EQ(tk::ControlHeight(kRequesterCanvas), c.inner);
        EXPECT_EQ(tk::ControlHeight(kRequesterScrollArea), std::clamp(c.inner, 50, 570) + 8);
        EXPECT_EQ(tk::ControlY(kRequesterScrollArea), 56);
        EXPECT_EQ(tk::InnerHeight(kRequesterWindow), c.window);
        EXPECT_EQ(tk::InnerWidth(kRequesterWindow), kRequesterWidth);
    }
}

// ---- fields ----

TEST_F(Requester, FieldModesShowTheirFieldsAndKeepWhatTheyHold) {
    tk::SetText(kRequesterName, QStringLiteral("Ann Other"));
    tk::SetText(kRequesterEmail, QStringLiteral("ann@example.org"));
    struct FieldCase {
        int mode;
        std::vector<int> visible;
    };
    const FieldCase cases[] = {
        {kNameAndPosition, {861, 862, 863, 864}},
        {kNameAndEmail, {861, 862, 865, 866}},
        {kNoFields, {}},
    };
    for (const FieldCase& c : cases) {
        std::vector<int> seen;
        onShown = [&seen] {
            for (int control = 861; control <= 866; ++control)
                if (tk::detail::ControlWidget(control)->isVisible()) seen.push_back(control);
            Click(kRequesterOk);
        };
        ShowMessageRequester(QStringLiteral("Who are you?"), 0, 0, c.mode);
        EXPECT_EQ(seen, c.visible) << c.mode;
        const int row = tk::InnerHeight(kRequesterWindow) - 29;
        EXPECT_EQ(tk::ControlY(kRequesterName), row);
        EXPECT_EQ(tk::ControlY(kRequesterNameCaption), row + 4);
        EXPECT_EQ(tk::ControlX(kRequesterEmail), 380);
    }
    EXPECT_EQ(tk::GetText(kRequesterName), QStringLiteral("Ann Other"));
    EXPECT_EQ(tk::GetText(kRequesterEmail), QStringLiteral("ann@example.org"));
    EXPECT_EQ(tk::GetText(kRequesterPosition), QStringLiteral("Head Teacher"));
    EXPECT_EQ(tk::ItemCount(kRequesterPosition), 9);
}

// ---- other windows ----

TEST_F(Requester, OtherWindowsAreDisabledWhileAMessageIsOpen) {
    ASSERT_TRUE(tk::OpenWindow(2, 200, 100, QStringLiteral("Another title"), tk::kWindowCloseBox));
    ASSERT_TRUE(tk::OpenWindow(3, 200, 100, QStringLiteral("Quillmark"), tk::kWindowCloseBox));
    ASSERT_TRUE(tk::OpenWindow(53, 200, 100, QStringLiteral("Tutorial"), tk::kWindowCloseBox));
    SetWindowDisabled(3, 1);  // its own dialog is open
    EXPECT_EQ(tk::WindowTitle(3), QString());
    std::vector<bool> during;
    onShown = [&during] {
        for (int w : {1, 2, 3, 53}) during.push_back(tk::WindowEnabled(w));
        // Window 0 and its buttons take input although its owner is disabled.
        EXPECT_TRUE(tk::WindowEnabled(kRequesterWindow));
        EXPECT_TRUE(tk::detail::ControlWidget(kRequesterOk)->isEnabled());
        Click(kRequesterOk);
    };
    ShowMessageRequester(QStringLiteral("Hello"), 0);
    EXPECT_EQ(during, (std::vector<bool>{false, false, false, true}));
    EXPECT_TRUE(tk::WindowEnabled(1));
    EXPECT_TRUE(tk::WindowEnabled(2));  // a title of its own does not keep it disabled
    EXPECT_FALSE(tk::WindowEnabled(3));  // still waiting for its own dialog
    EXPECT_TRUE(tk::WindowEnabled(53));
    SetWindowDisabled(3, 0);
    EXPECT_TRUE(tk::WindowEnabled(3));
    EXPECT_EQ(tk::WindowTitle(3), QStringLiteral("Quillmark"));
}

TEST(WindowDisabling, SkipsTheRequesterAndTheTutorialAndRestoresTitles) {
    windowDisableState.reset();
    programIdentity.programTitle = QStringLiteral("Quillmark");
    windowDisableState.mainWindowTitle = QStringLiteral("Quillmark 2025 - Ann");
    for (int w : {0, 7, 53}) ASSERT_TRUE(tk::OpenWindow(w == 0 ? 60 : w, 100, 100, QStringLiteral("T"), 0));
    SetWindowDisabled(53, 1);
    EXPECT_TRUE(tk::WindowEnabled(53));
    EXPECT_EQ(tk::WindowTitle(53), QStringLiteral("T"));
    SetWindowDisabled(7, 1);
    EXPECT_FALSE(tk::WindowEnabled(7));
    EXPECT_EQ(tk::WindowTitle(7), QString());
    SetWindowDisabled(7, 0);
    EXPECT_TRUE(tk::WindowEnabled(7));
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
    tk::SetWindowData(60, 7);
    HideDialogWindow(60);
    EXPECT_TRUE(tk::WindowEnabled(7));
    EXPECT_EQ(tk::WindowData(60), 0);
    HideDialogWindow(60);  // owner 0: only hides
    for (int w : {60, 7, 53}) tk::CloseWindow(w);
    windowDisableState.reset();
}

// ---- the event loop ----

TEST_F(Requester, TimerEventsReachOnTimerWhileTheMessageWaits) {
    int ticks = 0;
    SetTimerWork(9, [&ticks] {
        if (++ticks == 3) Click(kRequesterOk);
    });
    ASSERT_TRUE(tk::AddTimer(kLoginWindow, 9, 5));
    EXPECT_EQ(ShowMessageRequester(QStringLiteral("Waiting for the timer"), 0), kAnswerOk);
    tk::RemoveTimer(kLoginWindow, 9);
    EXPECT_EQ(ticks, 3);
}

TEST_F(Requester, ASecondMessageDuringTheFirstIsShownAfterIt) {
    int second = -1;
    int ticks = 0;
    SetTimerWork(9, [&] {
        if (++ticks != 1) return;
        // The first message is still open: the teacher answers it, then
        // sees the warning and confirms it.
        Click(kRequesterYes);
        Click(kRequesterOk);
        second = ShowWarningMessage(QStringLiteral("Light/Dark mode has changed") + kEsc + QStringLiteral("Restart."));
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
    EXPECT_EQ(windowDisableState.requesterHolds[kLoginWindow], 0);
}

TEST_F(Requester, TheTutorialButtonsStayUsable) {
    ASSERT_TRUE(tk::OpenWindow(7, 300, 200, QStringLiteral("Main"), tk::kWindowCloseBox));
    ASSERT_TRUE(tk::OpenWindow(53, 200, 100, QStringLiteral("Tutorial"), tk::kWindowCloseBox));
    ASSERT_TRUE(tk::AddButton(145, tk::Place{53, 4, 4, 60, 25}, QStringLiteral("Play"), tk::kButtonToggle));
    std::vector<int> steps;
    int stops = 0;
    requesterState.tutorialStep = [&steps](int step) { steps.push_back(step); };
    requesterState.tutorialStop = [&stops] { ++stops; };
    Click(145);  // play: the next step and the tip timer
    Click(147);  // next: stops playing first
    Click(146);
    Click(145);
    Click(148);  // stop tutorial
    Click(kRequesterOk);
    ShowMessageRequester(QStringLiteral("Tutorial step"), 0);
    EXPECT_EQ(steps, (std::vector<int>{1, 1, -1, 1}));
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(tk::TimerExists(7, kTipTimer));
    EXPECT_EQ(tk::GetState(145) & 1, 0);
    tk::CloseWindow(7);
}

// ---- before window 0 exists ----

TEST_F(Requester, BeforeWindowZeroThePlatformBoxIsUsed) {
    tk::CloseWindow(kRequesterWindow);
    struct BoxCase {
        QString text;
        int style;
        const char* title;
        QString message;
    };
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
    EXPECT_TRUE(shown.empty());
}

// ---- markup ----

// Draws text into a white 32-bit image of 760 by 200 and returns it.
QImage DrawnMarkup(const QString& text, int* height = nullptr) {
    const int image = tk::CreateImage(tk::kNewImage, 760, 200, 24, 0xFFFFFF);
    tk::StartDrawingImage(image);
    const int h = DrawMessageMarkup(8, 4, 748, text, 1);
    tk::StopDrawing();
    if (height) *height = h;
    QImage result = tk::ImageCopy(image).convertToFormat(QImage::Format_RGB32);
    tk::FreeImage(image);
    return result;
}

struct Ink {
    int left = 10000, right = -1, top = 10000, bottom = -1, count = 0;
};

Ink InkOf(const QImage& image, const std::function<bool(QRgb)>& is) {
    Ink ink;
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

bool Reddish(QRgb p) { return qRed(p) > 120 && qGreen(p) < 90 && qBlue(p) < 90; }
bool Blackish(QRgb p) { return qRed(p) < 60 && qGreen(p) < 60 && qBlue(p) < 60; }
bool Greyish(QRgb p) { return qGray(p) > 50 && qGray(p) < 110 && std::abs(qRed(p) - qBlue(p)) < 10; }

class Markup : public uitest::UiTest {};

TEST_F(Markup, CodesBetweenSpacesTakeNoRoomAndColourTheNextWords) {
    const int h = LineHeight();
    int height = 0;
    const QImage image =
        DrawnMarkup(QStringLiteral("You are about to spell check: ~red \rMathematics ~black \r"), &height);
    EXPECT_EQ(height, 3 * h);
    const Ink red = InkOf(image, Reddish);
    const Ink black = InkOf(image, Blackish);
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
    const Ink grey = InkOf(small, Greyish);
    const Ink dark = InkOf(normal, Blackish);
    ASSERT_GT(grey.count, 20);
    EXPECT_EQ(InkOf(small, Blackish).count, 0);
    EXPECT_LT(grey.right - grey.left, dark.right - dark.left);
    EXPECT_LT(grey.bottom - grey.top, dark.bottom - dark.top);
    EXPECT_LE(grey.left, 4 + 3);

    const Ink tabbed = InkOf(DrawnMarkup(QStringLiteral("\t\tIndented")), Blackish);
    EXPECT_GE(tabbed.left, 4 + 60);
    EXPECT_LE(tabbed.left, 4 + 63);
}

TEST_F(Markup, WordsWrapAtTheRightEdgeAndTheHeightIsCapped) {
    const int h = LineHeight();
    tk::StartDrawingScratch();
    QString many;
    for (int i = 0; i < 200; ++i) many += QStringLiteral("word ");
    const int wrapped = DrawMessageMarkup(8, 4, 748, many, 0);
    const int oneLine = DrawMessageMarkup(8, 4, 748, QStringLiteral("word word"), 0);
    // A word wider than the line leaves an empty line above it.
    const int wide = DrawMessageMarkup(8, 4, 60, QStringLiteral("Unbreakableword"), 0);
    const int capped = DrawMessageMarkup(8, 4, 748, QString(2000, QLatin1Char('\r')), 0);
    const int empty = DrawMessageMarkup(8, 4, 748, QString(), 0);
    tk::StopDrawing();
    EXPECT_EQ(oneLine, h);
    EXPECT_GT(wrapped, 5 * h);
    EXPECT_EQ(wrapped % h, 0);
    EXPECT_EQ(wide, 2 * h);
    EXPECT_EQ(capped, kMaxMarkupHeight);
    EXPECT_EQ(empty, h);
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
    onShown = [] {
        const QImage grab = uitest::Grab(kRequesterWindow);
        const QString path = QStringLiteral(QM_BINARY_DIR) + QStringLiteral("/requester_grab.png");
        EXPECT_TRUE(grab.save(path));
        // The message sits on white inside its frame, under the header strip.
        EXPECT_TRUE(Near(Bgr(grab, 2, 60), 0xFFFFFF, 4) || Near(Bgr(grab, 3, 61), 0xFFFFFF, 4));
        Click(kRequesterYes);
    };
    EXPECT_EQ(ShowMessageRequester(text, kMessageQuestion | kMessageYesNo | kMessageHelp), kAnswerYes);
}

}  // namespace
}  // namespace qm
