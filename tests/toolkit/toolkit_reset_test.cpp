// What one test leaves in the toolkit is gone before the next: the reset the
// test mains make before each test closes and empties everything a test can
// open, queue or arm, while the program's own numbered pictures stay.
#include <gtest/gtest.h>

#include <QWidget>

#include <functional>

#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/status_bar.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/windows.h"

namespace tk {
namespace {

// kKeptPicture is a number chosen by the caller, unlike kNewImage, which asks CreateImage to pick
// one and return it.
constexpr int kLeftWindow = 7, kLeftButton = 700, kLeftPopup = 9, kLeftBar = 3, kKeptPicture = 5;

// One row of the table: leave makes the state, then the reset runs, then gone looks at the result.
// As gone runs after the reset, it has to clear up whatever it opens itself.
struct Leftover {
    const char* what;
    std::function<void()> leave;
    std::function<bool()> gone;  // the toolkit is as at start again
};

// Returns void because the ASSERT macros need that. A failed assertion leaves only this helper,
// and the row that called it goes on.
void OpenLeftWindow() {
    ASSERT_TRUE(OpenWindow(kLeftWindow, 200, 100, QStringLiteral("Left open"), 0));
    ASSERT_TRUE(AddButton(kLeftButton, Place{kLeftWindow, 4, 4, 80, 24}, QStringLiteral("Ok")));
    ShowWindow(kLeftWindow);
}

TEST(ToolkitReset, NothingATestLeavesOpenQueuedOrArmedReachesTheNext) {
    // It lives on the stack and is asked for its visibility after the reset, so the reset may hide
    // it but must not delete it.
    QWidget stray;  // a window made outside the toolkit's tables
    // Written by the image row's leave and read by its gone. It starts at 0 so that an image that
    // was never made fails the row instead of passing as freed.
    int newImage = 0;
    const Leftover leftovers[] = {
        {"a shown window and its control", OpenLeftWindow,
         [] { return !WindowExists(kLeftWindow) && detail::ControlWidget(kLeftButton) == nullptr; }},
        {"a window reopened under the same number", OpenLeftWindow,
         [] {
             // The button is not added again, so finding its widget here would mean that the old
             // window's control outlived the reset.
             const bool fresh = OpenWindow(kLeftWindow, 200, 100, QStringLiteral("Again"), 0) &&
                                detail::ControlWidget(kLeftButton) == nullptr;
             CloseWindow(kLeftWindow);
             return fresh;
         }},
        {"a queued event", [] { PostEvent(kLeftWindow, 5); }, [] { return PendingEvents() == 0; }},
        {"a popup menu",
         [] {
             CreatePopup(kLeftPopup);
             AddMenuItem(kLeftPopup, 1, QStringLiteral("One"));
         },
         [] { return !PopupExists(kLeftPopup); }},
        {"a status bar",
         [] {
             // The bar needs a window to stand in, so this row opens one first.
             OpenLeftWindow();
             AddStatusBar(kLeftBar, kLeftWindow, {60, 60});
         },
         [] { return !StatusBarExists(kLeftBar); }},
        {"a requester script",
         [] {
             requesterScript.active = true;
             requesterScript.answers.push_back(QStringLiteral("answer"));
         },
         [] { return !requesterScript.active && requesterScript.answers.empty() && requesterScript.calls.empty(); }},
        {"an image under a new number", [&] { newImage = CreateImage(kNewImage, 4, 4, 24); },
         [&] { return newImage != 0 && !ImageExists(newImage); }},
        {"a window shown outside the tables", [&] { stray.show(); }, [&] { return !stray.isVisible(); }},
    };
    for (const Leftover& row : leftovers) {
        row.leave();
        ResetToolkitState();
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_TRUE(row.gone()) << row.what;
    }
}

TEST(ToolkitReset, TheProgramsNumberedPicturesStay) {
    ASSERT_EQ(CreateImage(kKeptPicture, 4, 4, 24, 0x123456), kKeptPicture);
    ResetToolkitState();
    EXPECT_TRUE(ImageExists(kKeptPicture));
    // The reset keeps this picture, so the test has to free it itself or it would reach later
    // tests.
    FreeImage(kKeptPicture);
}

}  // namespace
}  // namespace tk
