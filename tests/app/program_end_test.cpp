#include "app/login_account_view.h"
#include "app/login_test_support.h"
#include "app/startup.h"
#include "core/program_end.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"

namespace {

using login_test::LoginTest;
using namespace qm;

// A teacher who keeps typing a wrong password: after each message the
// password is typed again and Login pressed, as the teacher would.
struct ProgramEndTest : LoginTest {
    void PressLoginAgainAfterEachMessage() {
        qm::requesterState.systemBox = [this](const QString& title, const QString& text, int style) {
            shown.push_back({title, text, style});
            tk::SetText(kPasswordField, QStringLiteral("Snowdrop"));
            for (const int subtype : {int(tk::kSubChange), int(tk::kSubClick)}) {
                tk::Event event;
                event.kind = tk::kEventControl;
                event.window = kLoginWindow;
                event.control = subtype == tk::kSubChange ? int(kPasswordField) : int(kLoginButton);
                event.subtype = subtype;
                tk::QueueEvent(event);
            }
            return 0;
        };
    }
};

// The fifth failed sign-in ends the program the way every end goes: the
// login loop unwinds, start-up stops, and the code comes back to main, which
// closes the windows. Ending the process from inside the Login callback
// killed it with its windows and threads alive.
TEST_F(ProgramEndTest, FifthFailedSignInUnwindsToMainWithExitCodeOne) {
    Build();
    tk::SetText(kAccountCombo, QStringLiteral("larkspur"));
    Settle();
    Post(kSearchButton);
    Choose(QStringLiteral("jpatel"));
    Type(kPasswordField, QStringLiteral("Snowdrop"));
    PressLoginAgainAfterEachMessage();

    StartupSequence sequence = {
        {QStringLiteral("PressLogin"), [] {
             tk::Event event;
             event.kind = tk::kEventControl;
             event.window = kLoginWindow;
             event.control = kLoginButton;
             event.subtype = tk::kSubClick;
             tk::QueueEvent(event);
             return StepResult::Continue;
         }}};
    for (const StartupStep& step : DefaultStartupSequence())
        if (step.name == QLatin1String("RunLoginLoop")) sequence.push_back(step);
    bool stepAfterTheLoopRan = false;
    sequence.push_back({QStringLiteral("AfterTheLoop"), [&] {
                            stepAfterTheLoopRan = true;
                            return StepResult::Continue;
                        }});
    ASSERT_EQ(sequence.size(), 3u);

    int argc = 1;
    char name[] = "Quillmark";
    char* argv[] = {name, nullptr};
    EXPECT_EQ(RunStartupSequence(sequence, argc, argv), 1);

    EXPECT_EQ(startupState.signInAttempts, 5);
    EXPECT_EQ(startupState.signedIn, 0);
    EXPECT_FALSE(stepAfterTheLoopRan) << "start-up stops at the end request";
    const QStringList failures = Messages().filter(QStringLiteral("Unable to log in (attempt"));
    ASSERT_EQ(failures.size(), 5) << Messages().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(failures.last().contains(QStringLiteral("(attempt 5/5)")));
    EXPECT_TRUE(tk::WindowExists(kLoginWindow)) << "windows are closed by main, not by the callback";
}

}  // namespace
