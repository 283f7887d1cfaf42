/*
 * Checks a status bar's place in the window, its fields' text and progress display, and that
 * unknown bars and fields are ignored.
 */
#include "tk_fixture.h"

#include "toolkit/status_bar.h"

#include <QProgressBar>
#include <QStatusBar>

using namespace tk;
using namespace tktest;

namespace {

TEST_F(ExampleWindow, StatusBarFieldsSitAtTheBottomAndSwitchToProgress) {
    ASSERT_TRUE(AddStatusBar(0, kWin, {130, 100, kLeaveUnchanged, 180, 30, 80}));
    // Bar number 0 is already taken, so a second one is refused.
    EXPECT_FALSE(AddStatusBar(0, kWin, {10}));
    EXPECT_EQ(StatusBarHeight(0), 24);
    auto* status = window->findChild<QStatusBar*>();
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->geometry().bottom(), window->height() - 1);
    SetInnerSize(kWin, 800, 600);
    // QRect's bottom() is the last row inside, hence 599 for a height of 600.
    EXPECT_EQ(status->geometry().bottom(), 599);
    EXPECT_EQ(status->width(), 800);

    SetStatusText(0, 0, QStringLiteral("12 words"));
    EXPECT_EQ(StatusText(0, 0), QStringLiteral("12 words"));
    SetStatusProgress(0, 2, 40);
    const auto bars = status->findChildren<QProgressBar*>();
    int visible = 0;
    // Counts the bars both shown and at 40, so progress must appear in exactly one field.
    for (QProgressBar* bar : bars) visible += bar->isVisible() && bar->value() == 40;
    EXPECT_EQ(visible, 1);
    // A negative value takes the progress display away again.
    SetStatusProgress(0, 2, -1);
    for (QProgressBar* bar : bars) EXPECT_FALSE(bar->isVisible());

    SetStatusText(0, 99, QStringLiteral("no field"));
    SetStatusText(5, 0, QStringLiteral("no bar"));
    EXPECT_EQ(StatusText(5, 0), QString());
    EXPECT_EQ(StatusBarHeight(5), 0);
    // Only the resize may post events; changing text or progress must stay silent.
    for (const Event& e : Drain()) EXPECT_EQ(e.kind, kEventSize);
    FreeStatusBar(0);
    EXPECT_FALSE(StatusBarExists(0));
}

}  // namespace
