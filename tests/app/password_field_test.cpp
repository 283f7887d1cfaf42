// The password field switched between masked and plain on real widgets
// offscreen: what it keeps, and who gets the keyboard.

#include "app/support_links.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "toolkit/controls.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"

namespace qm {
namespace {

constexpr int kSwitchWindow = 3;
constexpr int kSwitchedField = 900;
constexpr int kNeighbourField = 901;

// The widget is looked up again on each call, so a check after the switch sees whatever widget now
// stands for the field, even if the switch built a new one. The cast gives null when there is no
// such control or it is no line edit.
QLineEdit* SwitchedField() { return qobject_cast<QLineEdit*>(tk::detail::ControlWidget(kSwitchedField)); }

TEST(PasswordField, SwitchingKeepsTheFieldAndFocusesItOnlyWhenEnabled) {
    struct Case {
        int visible;
        qint64 data;  // the field's disabled state
        QLineEdit::EchoMode echo;
    };
    const Case cases[] = {
        {1, 0, QLineEdit::Normal},
        {0, 0, QLineEdit::Password},
        {1, 1, QLineEdit::Normal},
        {0, 1, QLineEdit::Password},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "visible " << c.visible << ", data " << c.data);
        ASSERT_TRUE(tk::OpenWindow(kSwitchWindow, 300, 120, QStringLiteral("Sign in"), tk::kWindowCloseBox));
        ASSERT_TRUE(tk::AddTextField(kNeighbourField, tk::Place{kSwitchWindow, 10, 10, 200, 25}, QString()));
        // The field starts in the opposite state to the one asked for: visible 1 begins masked and
        // visible 0 begins plain. The echo mode therefore has to change in each case.
        ASSERT_TRUE(tk::AddTextField(kSwitchedField, tk::Place{kSwitchWindow, 20, 50, 180, 24},
                                     QStringLiteral("Bluebell2024"), c.visible ? tk::kTextMasked : 0));
        tk::SetControlData(kSwitchedField, c.data);
        tk::ShowWindow(kSwitchWindow);
        tk::ActivateWindow(kSwitchWindow);
        // With the keyboard on the neighbour beforehand, focus found on the switched field can
        // only have come from the switch. For data 1 it has to stay here.
        tk::SetFocus(kNeighbourField);
        QApplication::processEvents();

        SetPasswordVisible(kSwitchWindow, kSwitchedField, c.visible);
        QApplication::processEvents();
        ASSERT_NE(SwitchedField(), nullptr);
        EXPECT_EQ(SwitchedField()->echoMode(), c.echo);
        EXPECT_EQ(tk::GetText(kSwitchedField), QStringLiteral("Bluebell2024"));
        EXPECT_EQ(tk::ControlX(kSwitchedField), 20);
        EXPECT_EQ(tk::ControlY(kSwitchedField), 50);
        EXPECT_EQ(tk::ControlWidth(kSwitchedField), 180);
        EXPECT_EQ(tk::ControlHeight(kSwitchedField), 24);
        EXPECT_EQ(tk::ControlData(kSwitchedField), c.data);
        EXPECT_EQ(SwitchedField()->isEnabled(), c.data == 0);
        EXPECT_EQ(tk::FocusedControl(kSwitchWindow), c.data == 0 ? kSwitchedField : kNeighbourField);
        // The next case opens the same window number and adds the same two control numbers.
        tk::CloseWindow(kSwitchWindow);
    }
}

TEST(PasswordField, AMissingWindowOrFieldIsLeftAlone) {
    // Here even the window is missing. The second call below has the window but no field in it,
    // and must not create one.
    SetPasswordVisible(kSwitchWindow, kSwitchedField, 1);
    ASSERT_TRUE(tk::OpenWindow(kSwitchWindow, 300, 120, QStringLiteral("Sign in"), tk::kWindowCloseBox));
    SetPasswordVisible(kSwitchWindow, kSwitchedField, 1);
    EXPECT_FALSE(tk::ControlExists(kSwitchedField));
    tk::CloseWindow(kSwitchWindow);
}

}  // namespace
}  // namespace qm
