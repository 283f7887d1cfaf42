/*
 * Lets a test drive the save list and local restore windows in two ways: by putting a control
 * event straight on the toolkit's queue, or by sending Qt mouse events to the widgets themselves.
 * Queued events have no effect until ServeEvents takes them off and hands them to the handlers, so
 * a test acts first, then serves, then checks. Folders, owners and window headers are globals
 * shared between tests, which is why SetUp and TearDown put them back.
 */
#pragma once

// Window 7 offscreen as the owner of the save list and local restore
// windows, a teacher's folder of its own, recorded messages, and events
// taken from the queue and handed to the handlers the main loop would call.

#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "editor/edit_queue_state.h"
#include "editor/local_restore_window.h"
#include "editor/save_list_window.h"
#include "editor_window_fixture.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "net/net_state.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/window_frame_state.h"
#include "ui/window_headers_state.h"

namespace qm::test {

class EditQueueWindowTest : public EditorWindowTest {
protected:
    void SetUp() override {
        EditorWindowTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        dataFolders.reset();
        dataFolders.userFolder = folder.path() + QStringLiteral("/");
        sessionFolders.reset();
        sessionFolders.backupFolder = dataFolders.userFolder + QStringLiteral("backups/");
        localRestore.reset();
        windowOwners.reset();
        firstValues.darkMode = 0;
        // Events left by an earlier test or by opening the main window are thrown away, so
        // ServeEvents meets just those of this test.
        while (tk::PollEvent().kind != tk::kEventNone) {
        }
    }
    void TearDown() override {
        tk::CloseWindow(kSaveListWindow);
        tk::CloseWindow(kLocalRestoreWindow);
        // The header table is global and outlives the closed windows, so their entries are emptied
        // here.
        for (int w : {kSaveListWindow, kLocalRestoreWindow}) windowHeaderTable.windowHeaders[size_t(w)] = WindowHeader();
        firstValues.darkMode = 0;
        EditorWindowTest::TearDown();
    }

    // Serves the events waiting on the queue as the main loop would.
    void ServeEvents() {
        // Polls until the queue is empty, so events that a handler adds are served in the same
        // call. A control event goes to the save list first and reaches the local restore handler
        // if the first one returns false; events of other kinds are dropped.
        for (tk::Event event = tk::PollEvent(); event.kind != tk::kEventNone; event = tk::PollEvent()) {
            if (event.kind == tk::kEventMenu && event.menu == kDeleteQueueEntriesMenu) DeleteSelectedQueueEntries(event);
            else if (event.kind == tk::kEventControl && !HandleSaveListControl(event)) HandleLocalRestoreControl(event);
        }
    }
    static void PostControl(int window, int control, int subtype) {
        tk::Event event;
        event.kind = tk::kEventControl;
        event.window = window;
        event.control = control;
        event.subtype = subtype;
        tk::QueueEvent(event);
    }
    // Null when the control has no widget or its widget is not a tree.
    static QTreeWidget* Tree(int control) { return qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(control)); }
    // A left click (with Ctrl to add to the selection) on row `row` of a list or tree.
    static void ClickRow(int control, int row, bool add = false) {
        QTreeWidget* tree = Tree(control);
        ASSERT_NE(tree, nullptr);
        // The iterator visits children right after their parent, collapsed or not, so `row` counts
        // from 0 over all items, not just the top level.
        QTreeWidgetItemIterator it(tree);
        for (int i = 0; i < row && *it; ++i) ++it;
        ASSERT_NE(*it, nullptr);
        // Has to come before the rectangle is taken: that is in viewport coordinates, and the
        // centre of a row scrolled out of sight would miss the viewport.
        tree->scrollToItem(*it);
        const QPoint at = tree->visualItemRect(*it).center();
        const Qt::KeyboardModifiers mods = add ? Qt::ControlModifier : Qt::NoModifier;
        QWidget* view = tree->viewport();
        QMouseEvent press(QEvent::MouseButtonPress, at, view->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, mods);
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, mods);
        QApplication::sendEvent(view, &press);
        QApplication::sendEvent(view, &release);
    }
    static void ClickButton(int control) {
        QWidget* button = tk::detail::ControlWidget(control);
        ASSERT_NE(button, nullptr);
        const QPoint at(button->width() / 2, button->height() / 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, at, button->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                            Qt::NoModifier);
        QApplication::sendEvent(button, &press);
        QApplication::sendEvent(button, &release);
    }
    static QImage GrabWindow(int window, const QString& pngName) {
        QWidget* widget = tk::detail::WindowWidget(window);
        // A window that is not open gives a null image, which the caller can test for.
        if (widget == nullptr) return QImage();
        const QImage image = widget->grab().toImage();
        image.save(qm_test::BinaryPath(u"/") + pngName);
        return image;
    }

    QTemporaryDir folder;
    RecordingSinks recorded{kAnswerYes};
};

}  // namespace qm::test
