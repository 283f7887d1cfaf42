// The message requester and the keyboard: Escape backs out with the answer
// the message's own buttons give, Return answers with the focused button, and
// the message stands over the window it interrupts and gives the keyboard
// back to it.

#include "ui_support.h"
#include "focus_keys.h"

#include "core/messages.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/message_requester.h"
#include "ui/window_numbers.h"

#include <QApplication>

#include <vector>

namespace qm {
namespace {



// The login window with an edit dialog over it that has the keyboard, as a
// message finds them.
class MessageKeys : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        tk::ClearEvents();
        ASSERT_TRUE(tk::OpenWindow(kLoginWindow, 600, 400, QStringLiteral("Quillmark"), tk::kWindowCloseBox));
        tk::ShowWindow(kLoginWindow);
        ASSERT_TRUE(tk::OpenWindow(kTeacherEditWindow, 300, 200, QStringLiteral("Editor"), tk::kWindowCloseBox,
                                   kLoginWindow));
        ASSERT_TRUE(tk::AddTextField(2401, tk::Place{kTeacherEditWindow, 4, 4, 200, 24}, QString()));
        tk::ShowWindow(kTeacherEditWindow);
        uitest::ActivateNow(kTeacherEditWindow);
        ASSERT_EQ(tk::ActiveWindow(), kTeacherEditWindow);
        PlaceRequesterWindow(kLoginWindow);
    }
    void TearDown() override {
        for (int w : {kRequesterWindow, kTeacherEditWindow, kLoginWindow}) tk::CloseWindow(w);
        requesterState.shownHook = nullptr;
        tk::ClearEvents();
    }

    // Shows a message and, once it is on screen, presses `keys` where the
    // keyboard's focus is.
    int Answer(int style, std::vector<int> keys) {
        requesterState.shownHook = [this, keys](const QString&, const QString&) {
            QCoreApplication::processEvents();  // the message takes the keyboard
            tiedTo = uitest::NativeOf(kRequesterWindow)->transientParent();
            for (const int key : keys) uitest::PressKeyInFocus(key);
        };
        return ShowMessageRequester(QStringLiteral("Sure?"), style);
    }

    QWindow* tiedTo = nullptr;
};

TEST_F(MessageKeys, EscapeBacksOutAndReturnAnswersWithTheFocusedButton) {
    struct Case {
        const char* what;
        int style;
        std::vector<int> keys;
        int answer;
    };
    const Case cases[] = {
        {"Escape on a notice is its Ok", kMessageOk, {Qt::Key_Escape}, kAnswerOk},
        {"Escape on a question is No", kMessageQuestion | kMessageYesNo, {Qt::Key_Escape}, kAnswerNo},
        {"Escape with Cancel offered is Cancel", kMessageYesNoCancel, {Qt::Key_Escape}, kAnswerCancel},
        {"Escape with Help offered is still Ok", kMessageError | kMessageHelp, {Qt::Key_Escape}, kAnswerOk},
        {"Return is Yes", kMessageQuestion | kMessageYesNo, {Qt::Key_Return}, kAnswerYes},
        {"Return on No after Tab is No", kMessageQuestion | kMessageYesNo, {Qt::Key_Tab, Qt::Key_Return}, kAnswerNo},
        {"Return on Cancel is Cancel", kMessageYesNoCancel, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return},
         kAnswerCancel},
        {"Return on a question that loses work is No", kMessageQuestion | kMessageYesNo | kMessageNoByDefault,
         {Qt::Key_Return}, kAnswerNo},
        {"Return with Cancel offered too is still No", kMessageYesNoCancel | kMessageNoByDefault, {Qt::Key_Return},
         kAnswerNo},
        {"Yes is one Shift+Tab away", kMessageQuestion | kMessageYesNo | kMessageNoByDefault,
         {Qt::Key_Backtab, Qt::Key_Return}, kAnswerYes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Answer(c.style, c.keys), c.answer);
    }
}

// The message stays above the dialog it interrupts, and once answered that
// dialog, not the window below it, takes the keyboard again.
TEST_F(MessageKeys, TheMessageStandsOverTheActiveWindowAndHandsItBack) {
    EXPECT_EQ(Answer(kMessageOk, {Qt::Key_Return}), kAnswerOk);
    EXPECT_EQ(tiedTo, uitest::NativeOf(kTeacherEditWindow));
    QCoreApplication::processEvents();
    EXPECT_EQ(tk::ActiveWindow(), kTeacherEditWindow);
    EXPECT_TRUE(tk::WindowEnabled(kTeacherEditWindow)) << "released from the message's hold";
    EXPECT_EQ(uitest::NativeOf(kTeacherEditWindow)->transientParent(), uitest::NativeOf(kLoginWindow))
        << "still tied to its own owner";

    // With nothing active it stands over the window it was built over.
    tk::HideWindow(kTeacherEditWindow);
    QCoreApplication::processEvents();
    EXPECT_EQ(Answer(kMessageOk, {Qt::Key_Escape}), kAnswerOk);
    EXPECT_EQ(tiedTo, uitest::NativeOf(kLoginWindow));
}

}  // namespace
}  // namespace qm
