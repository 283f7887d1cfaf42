// Framed windows of every kind, built as the administration windows are:
// above their owner, Escape cancels, Return accepts, shown again where they
// were, and never shrunk over their strip of buttons.

#include "ui_support.h"
#include "focus_keys.h"

#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "ui/icon_buttons.h"
#include "ui/window_frame.h"
#include "ui/window_frame_state.h"
#include "ui/window_numbers.h"

#include <QApplication>

namespace qm {
namespace {

constexpr int kFramed = kFormsWindow;
enum : int { cField = 2601, cOk = 2602, cCancel = 2603 };



// The control the key clicked; -1 when none.
int ClickedBy(int key) {
    // Work still queued from opening or focusing runs first, so the events it raises are cleared
    // here and not taken for the key's click.
    QCoreApplication::processEvents();
    tk::ClearEvents();
    uitest::PressKeyInFocus(key);
    int clicked = -1;
    // The queue is drained to its end; were there several clicks, the last would be returned.
    for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent())
        if (e.kind == tk::kEventControl && e.subtype == tk::kSubClick) clicked = e.control;
    return clicked;
}

class FramedKeys : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // The owner records live outside the fixture, so those of an earlier test must not carry
        // over.
        windowOwners.reset();
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 900, 700, QStringLiteral("Main"), tk::kWindowCloseBox));
        tk::ShowWindow(kMainWindow);
    }
    void TearDown() override {
        // The framed window goes before the main window that owns it, and a test that stopped
        // early has it closed here.
        for (int w : {kFramed, kMainWindow}) tk::CloseWindow(w);
        tk::ClearEvents();
    }

    // Opens (or reopens) the framed window over the main window and shows it
    // with the keyboard.
    static void Open(FramedKind kind) {
        const FramedWindow frame{kFramed, 500, 300, kind, 0, QStringLiteral("Forms")};
        // Controls are added only to a newly created window. A reopened one still has them, and
        // adding them again would use the same numbers twice.
        if (OpenFramedWindow(frame, kMainWindow) == FramedOpening::Created) {
            ASSERT_TRUE(tk::AddTextField(cField, ContentPlace(kFramed, 24), QStringLiteral("3P")));
            tk::Place ok = StripEndButtonPlace(kFramed, 1);
            tk::Place cancel = StripEndButtonPlace(kFramed, 0);
            // A holder below 0 means the kind has no strip to hold the buttons, so both go on a
            // row at 300 - 29 = 271 in the window itself.
            if (ok.holder < 0) ok.y = cancel.y = 300 - 29;  // a dialog's own row
            ASSERT_NE(CreateIconButton(cOk, ok, QStringLiteral("Ok")), 0);
            ASSERT_NE(CreateIconButton(cCancel, cancel, QStringLiteral("Cancel")), 0);
        }
        ShowFramedWindow(kFramed);
        uitest::ActivateNow(kFramed);
        ASSERT_EQ(tk::ActiveWindow(), kFramed);
    }
};

constexpr FramedKind kKinds[] = {FramedKind::List,     FramedKind::Resizable, FramedKind::Dialog,
                                 FramedKind::Settings, FramedKind::Editor,    FramedKind::GrowingDialog};

TEST_F(FramedKeys, EveryKindIsAboveItsOwnerAndAnswersEscapeAndReturn) {
    for (const FramedKind kind : kKinds) {
        SCOPED_TRACE(int(kind));
        Open(kind);
        EXPECT_EQ(uitest::NativeOf(kFramed)->transientParent(), uitest::NativeOf(kMainWindow));
        // Focus in the text field means neither button has it, so Escape and Return must reach
        // Cancel and Ok through the window.
        tk::SetFocus(cField);
        EXPECT_EQ(ClickedBy(Qt::Key_Escape), cCancel);
        EXPECT_EQ(ClickedBy(Qt::Key_Return), cOk);
        tk::SetFocus(cCancel);
        EXPECT_EQ(ClickedBy(Qt::Key_Return), cCancel) << "the focused button";
        // Every kind uses the same window number, so it is closed to make the next Open create the
        // window and its controls afresh.
        tk::CloseWindow(kFramed);
    }
}

TEST_F(FramedKeys, EveryKindComesBackWhereItWasAndKeepsItsSize) {
    for (const FramedKind kind : kKinds) {
        SCOPED_TRACE(int(kind));
        Open(kind);
        const QRect first = uitest::WindowOf(kFramed)->geometry();
        // The owner moves while the framed window keeps its place, so a position worked out again
        // from the owner on reopening would differ from the first one.
        tk::MoveWindow(kMainWindow, tk::FrameX(kMainWindow) + 40, tk::FrameY(kMainWindow) + 30);
        tk::HideWindow(kFramed);
        Open(kind);  // reopened: refilled, not rebuilt
        EXPECT_EQ(uitest::WindowOf(kFramed)->geometry(), first);
        // 200 by 120 is below the 500 by 300 it was created with, so each kind, the resizable ones
        // included, must hold its created size.
        uitest::WindowOf(kFramed)->resize(200, 120);
        EXPECT_EQ(uitest::WindowOf(kFramed)->size(), QSize(500, 300)) << "the strip and its buttons stay in view";
        tk::CloseWindow(kFramed);
        // Without this the moves would add up over the six kinds, to 240 across and 180 down.
        tk::MoveWindow(kMainWindow, 0, 0);
    }
}

}  // namespace
}  // namespace qm
