// Counted disabling: a window shown over its owner disables it and enables it
// again without undoing a disable that another part made.

#include <gtest/gtest.h>

#include <QString>

#include <vector>

#include "toolkit/windows.h"

namespace {

constexpr int kOwner = 7;

// Counted holds and the plain enabled state are separate, and the window takes input only when
// there is no hold and the plain state is on. With PlainDisable, Disable, Enable the holds go 0,
// 1, 0, yet the window stays off. With Enable, Disable the first step must leave the count at 0:
// at -1, the hold after it would only bring it back to 0 and the window would wrongly take input.
TEST(WindowDisableCount, TheOwnerTakesInputOnlyWhenEveryHoldIsReleased) {
    enum Step { Disable, Enable, PlainDisable, PlainEnable };
    const struct {
        const char* what;
        std::vector<Step> steps;
        bool enabled;
    } cases[] = {
        {"one hold released", {Disable, Enable}, true},
        {"two holds, one released", {Disable, Disable, Enable}, false},
        {"two holds released", {Disable, Disable, Enable, Enable}, true},
        {"an extra release changes nothing", {Enable, Disable}, false},
        {"disabled before the hold", {PlainDisable, Disable, Enable}, false},
        {"disabled before, then enabled after", {PlainDisable, Disable, Enable, PlainEnable}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case opens the window anew, so neither holds nor a plain disable carry over from
        // the case before.
        ASSERT_TRUE(tk::OpenWindow(kOwner, 300, 200, QStringLiteral("Owner"), 0));
        for (const Step step : c.steps) {
            switch (step) {
            case Disable: tk::DisableWindowCounted(kOwner); break;
            case Enable: tk::EnableWindowCounted(kOwner); break;
            case PlainDisable: tk::SetWindowEnabled(kOwner, false); break;
            case PlainEnable: tk::SetWindowEnabled(kOwner, true); break;
            }
        }
        EXPECT_EQ(tk::WindowEnabled(kOwner), c.enabled);
        tk::CloseWindow(kOwner);
    }
}

TEST(WindowDisableCount, AClosedWindowStartsAgainWithoutHolds) {
    ASSERT_TRUE(tk::OpenWindow(kOwner, 300, 200, QStringLiteral("Owner"), 0));
    tk::DisableWindowCounted(kOwner);
    tk::CloseWindow(kOwner);
    ASSERT_TRUE(tk::OpenWindow(kOwner, 300, 200, QStringLiteral("Owner"), 0));
    EXPECT_EQ(tk::WindowDisableCount(kOwner), 0);
    tk::DisableWindowCounted(kOwner);
    // One release is enough only if the count began at 0; a hold left from before the close would
    // still keep the window off.
    tk::EnableWindowCounted(kOwner);
    EXPECT_TRUE(tk::WindowEnabled(kOwner));
    tk::CloseWindow(kOwner);
}

}  // namespace
