/*
 * Moves the focus through the fields of an edit dialog when Return is pressed, and clicks the
 * focused button instead when there is one. AddDialogReturnShortcut binds the key to the menu
 * number found by window, and MoveDialogFocus finds the chain by that same number, so both tables
 * have to agree on it.
 */
#include "handlers/dialog_shortcuts.h"

#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/shortcuts.h"

#include <array>

namespace qm {

namespace {

constexpr int kReturnKey = 13;

struct DialogReturn {
    int window;
    int menu;
};

// 595 (the layout editor) has no command: Return does nothing there.
constexpr DialogReturn kDialogReturns[] = {
    {24, 593}, {27, 594}, {29, 595}, {30, 596}, {42, 598}, {44, 599}, {38, 600},
};

struct FocusChain {
    int menu;
    int window;
    std::array<int, 8> controls;  // 0 ends a shorter chain
};

constexpr FocusChain kFocusChains[] = {
    {593, 24, {523, 524, 525, 526, 528, 532, 533, 540}},
    {594, 27, {551, 553, 556, 557, 562}},
    {598, 42, {804, 805, 809}},
    {599, 44, {819, 822}},
    {600, 38, {781, 782, 783, 785, 786, 790, 789, 794}},
};

}  // namespace

void MoveDialogFocus(int menu) {
    for (const FocusChain& chain : kFocusChains) {
        if (chain.menu != menu) continue;
        const int focused = tk::FocusedControl(chain.window);
        // The walk ends at Ok: Return on a focused button is its click.
        const int kind = tk::ControlKindOf(focused);
        // Tested before the chain, so it also holds for buttons that are not in it. The click is
        // queued, and not handled inside this menu event.
        if (kind == tk::kButton || kind == tk::kImageButton) {
            tk::Event click;
            click.kind = tk::kEventControl;
            click.window = chain.window;
            click.control = focused;
            click.subtype = tk::kSubClick;
            tk::QueueEvent(click);
            return;
        }
        // For menu 599, control 819 passes the focus to 822, whose next entry is 0, so it stays
        // there. The bound keeps the eighth entry of a full chain from reading past the array.
        for (size_t i = 0; i + 1 < chain.controls.size(); ++i)
            if (chain.controls[i] == focused && chain.controls[i + 1] != 0) {
                tk::SetFocus(chain.controls[i + 1]);
                return;
            }
        return;
    }
}

int DialogReturnMenu(int window) {
    for (const DialogReturn& d : kDialogReturns)
        if (d.window == window) return d.menu;
    return 0;
}

void AddDialogReturnShortcut(int window) {
    const int menu = DialogReturnMenu(window);
    if (menu != 0) tk::AddShortcut(window, kReturnKey, menu);
}

}  // namespace qm
