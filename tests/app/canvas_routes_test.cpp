// The page canvases' events reach their handlers through the main loop's
// control entry: real key presses type into the active text, a mouse press
// goes to the mouse handler, and the events of other controls are left to
// the routes after them. The undo keys become menu events of window 7 that
// the main loop's menu entry hands to Undo and Redo.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QString>

#include "app/end_of_startup.h"
#include "app/wiring.h"
#include "editor/canvas_mouse_state.h"
#include "editor/undo_redo.h"
#include "handlers/dispatch_tables.h"
#include "handlers/event_dispatch.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/undo_lists_state.h"
#include "render/page_item_widgets.h"
#include "render/word_positions_state.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/shortcuts.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Only this canvas is tied to a page item; the other one takes keys too but has no item behind it.
constexpr int kTextCanvas = 4001;
constexpr int kOtherCanvas = 4002;

// The page items, undo lists, caret state and dispatch tables are globals shared by all tests in
// the process, so they are cleared both before and after each test.
class CanvasRoutes : public ::testing::Test {
protected:
    void SetUp() override {
        pageItemList.TakeAll();
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        wordPositions.wordPositionList.clear();
        canvasInput.reset();
        editorChoices.reset();
        // The undo test pushes its entries under this same pupil, 12, and under subject 3, the
        // subject of the item made below.
        schoolDetails.report = schoolRecords.currentReportId = 5;
        reportPage.currentStudentId = 12;
        // The tables are emptied before wiring; the other way round, the routes just registered
        // would be lost.
        ResetDispatchTables();
        WireProgram();

        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 600, 400, u"Quillmark"_s, 0));
        ASSERT_TRUE(tk::AddCanvas(kTextCanvas, {kMainWindow, 0, 0, 500, 200, -1}, tk::kTakesKeys));
        ASSERT_TRUE(tk::AddCanvas(kOtherCanvas, {kMainWindow, 0, 200, 500, 100, -1}, tk::kTakesKeys));
        tk::ShowWindow(kMainWindow);
        AddMainWindowShortcuts();
        PageItem& item = pageItemList.Add();
        item.type = kReportTextSection;
        item.subjectId = 3;
        // The link runs both ways: the item holds its canvas number, and the canvas gets the
        // item's address as its control data further down.
        WidgetOf(item).gadget = kTextCanvas;
        // At half size a pointer position doubles in page units: a press at (50, 30) lands on
        // (100, 60).
        item.zoom = 0.5;
        item.active = 1;
        item.text = u"Go"_s;
        // The caret stands after the two letters of "Go", and equal selection ends mean nothing is
        // selected.
        item.caret = item.selectionStart = item.selectionEnd = 2;
        // The address is stored as a plain integer, so the item has to stay where it is for as
        // long as the canvas can report events.
        tk::SetControlData(kTextCanvas, qint64(quintptr(&item)));
        text = &item;
        // Drops what building the window has queued, so that a test handles its own input.
        tk::ClearEvents();
    }
    void TearDown() override {
        tk::RemoveAllShortcuts(kMainWindow);
        // The window goes before the page items do, because its canvas still holds the address of
        // one of them.
        tk::CloseWindow(kMainWindow);
        tk::ClearEvents();
        ResetDispatchTables();
        pageItemList.TakeAll();
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        wordPositions.wordPositionList.clear();
        // One test sets the pupil's gender code, which would otherwise carry over to the next.
        openPupil = OpenPupilValues();
    }

    // Every queued control event through the main loop's control entry, and
    // every menu event of window 7 through its menu entry.
    static void Dispatch() {
        // Polls until the queue is empty, so events that a handler queues while it runs are
        // handled in the same call.
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) {
            if (e.kind == tk::kEventControl) HandleControlEvent(e);
            if (e.kind == tk::kEventMenu && e.window == kMainWindow) HandleMenuEvent(e);
        }
    }
    static void Key(int canvas, Qt::Key key, const QString& typed,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The events go straight to the canvas's widget and sendEvent returns once they are
        // delivered, so what they queue is there for Dispatch to read.
        QWidget* widget = tk::detail::ControlWidget(canvas);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, typed);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, typed);
        QApplication::sendEvent(widget, &release);
        Dispatch();
    }

    // Points into pageItemList; valid from SetUp until TearDown empties the list.
    PageItem* text = nullptr;
};

// From "Go" with the caret at 2: "Goo" at 3, "Goo " at 4, the space deleted again at 3, then one
// step left to 2.
TEST_F(CanvasRoutes, KeysOfAPageCanvasTypeIntoItsText) {
    Key(kTextCanvas, Qt::Key_O, u"o"_s);
    Key(kTextCanvas, Qt::Key_Space, u" "_s);
    Key(kTextCanvas, Qt::Key_Backspace, QString());
    Key(kTextCanvas, Qt::Key_Left, QString());

    EXPECT_EQ(text->text, u"Goo"_s);
    EXPECT_EQ(text->caret, 2);
    EXPECT_EQ(canvasInput.currentPageItem, text);
    EXPECT_EQ(undoLists.undoList.size(), 2) << "before the first letter and before the space";
}

TEST_F(CanvasRoutes, AMousePressGoesToTheMouseHandler) {
    QWidget* widget = tk::detail::ControlWidget(kTextCanvas);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 30), widget->mapToGlobal(QPointF(50, 30)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    Dispatch();

    // Only the mouse handler turns the pointer into page units.
    EXPECT_EQ(canvasInput.canvasMouseX, 100);
    EXPECT_EQ(canvasInput.canvasMouseY, 60);
    EXPECT_EQ(canvasInput.currentPageItem, text);
}

TEST_F(CanvasRoutes, ACanvasOfNoPageItemIsLeftAlone) {
    Dispatch();  // focus events of the page's own canvas
    // Clears the current item that those focus events may have set, so a null at the end shows
    // that the key press set none.
    canvasInput.reset();
    Key(kOtherCanvas, Qt::Key_X, u"x"_s);

    EXPECT_EQ(text->text, u"Go"_s);
    EXPECT_EQ(canvasInput.currentPageItem, nullptr);
}

TEST_F(CanvasRoutes, CommandZUndoesAndCommandYOrShiftZRedoes) {
    // The current text is on neither list. The last check finds "Now." and caret 4 again, so the
    // first undo must have kept both for redo.
    text->text = u"Now."_s;
    text->caret = text->selectionStart = text->selectionEnd = 4;
    PushUndoEntry(12, 3, u"Before."_s, 7, 1);
    PushUndoEntry(12, 3, u"Before, again."_s, 14, 1);

    // Qt reports the Command key as ControlModifier on macOS.
    Key(kTextCanvas, Qt::Key_Z, QString(), Qt::ControlModifier);
    EXPECT_EQ(text->text, u"Before, again."_s);
    Key(kTextCanvas, Qt::Key_Z, QString(), Qt::ControlModifier);
    EXPECT_EQ(text->text, u"Before."_s);
    Key(kTextCanvas, Qt::Key_Y, QString(), Qt::ControlModifier);
    EXPECT_EQ(text->text, u"Before, again."_s);
    Key(kTextCanvas, Qt::Key_Z, QString(), Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(text->text, u"Now."_s);
    EXPECT_EQ(text->caret, 4);
}

TEST_F(CanvasRoutes, APressCorrectsTheWordTheCaretLeaves) {
    openPupil.currentStudentGender = 1;
    text->text = u"Well done her"_s;
    // 13 is the length of the text, so the caret touches the end of "her", the word the press
    // makes it leave.
    text->caret = text->selectionStart = text->selectionEnd = 13;
    QWidget* widget = tk::detail::ControlWidget(kTextCanvas);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(50, 30), widget->mapToGlobal(QPointF(50, 30)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
    Dispatch();
    EXPECT_EQ(text->text, u"Well done [=him/her]"_s);
}

}  // namespace
}  // namespace qm
