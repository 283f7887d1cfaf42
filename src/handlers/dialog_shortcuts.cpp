#include "handlers/dialog_shortcuts.h"

#include "toolkit/shortcuts.h"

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

}  // namespace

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
