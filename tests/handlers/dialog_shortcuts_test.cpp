// Return in the edit dialogs, pressed in a real field: each dialog posts its
// own menu event, to itself; a window without one keeps Return for its field.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include "handlers/dialog_shortcuts.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/shortcuts.h"
#include "toolkit/windows.h"

namespace {

using namespace qm;

// Each row is tried on a real window with one text field: the dialog's Return shortcut is added,
// Return is pressed in the field, and the event queue is read for the menu event and the window it
// names. Rows share one field number, so each round removes its shortcuts and closes its window
// before the next begins.
struct DialogCase {
    const char* what;
    int window;
    int menu;  // 0: Return posts nothing
};

// As the program documents them.
const DialogCase kDialogs[] = {
    {"teacher edit", 24, 593}, {"form edit", 27, 594},   {"layout editor", 29, 595},
    {"advanced layout", 30, 596}, {"subject edit", 42, 598}, {"report edit", 44, 599},
    {"pupil edit", 38, 600},   {"subjects window", 41, 0}, {"grades window", 45, 0},
};

TEST(DialogShortcuts, ReturnInAFieldPostsTheDialogsOwnMenuEvent) {
    constexpr int kField = 990;
    for (const DialogCase& c : kDialogs) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(tk::OpenWindow(c.window, 300, 100, QStringLiteral("Dialog"), 0));
        ASSERT_TRUE(tk::AddTextField(kField, tk::Place{c.window, 10, 10, 200, 24}, QString()));
        AddDialogReturnShortcut(c.window);
        tk::ShowWindow(c.window);
        QWidget* field = tk::detail::ControlWidget(kField);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        QCoreApplication::processEvents();
        // Showing the window and focusing the field may queue events of their own; only what the
        // key press causes should be read.
        tk::ClearEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(field, &press);
        // Zero stays if no menu event comes, which is what a row with menu 0 expects.
        int posted = 0, window = -1;
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
            if (e.kind == tk::kEventMenu) {
                posted = e.menu;
                window = e.window;
            }
        EXPECT_EQ(posted, c.menu);
        // Without a menu event `window` is still -1, so it is compared only where one is due.
        if (c.menu != 0) {
            EXPECT_EQ(window, c.window);
        }
        tk::RemoveAllShortcuts(c.window);
        tk::CloseWindow(c.window);
    }
    tk::ClearEvents();
}

}  // namespace
