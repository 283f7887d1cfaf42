// The edit text field dialog (window 66) over a custom surface editor
// stand-in (window 32), run by its own loop while timers post clicks, keys
// and window events to it as the user would.

#include "layout/text_field_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTimer>

#include <functional>

#include "model/session_state.h"
#include "model/vocabulary_tables.h"
#include "support/opened_pages.h"
#include "support/widget_clicks.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

// Each test opens the main window and the editor window, then calls the dialog, which blocks until
// the user's part ends it. That part is a callback queued on a zero timer beforehand, so it gets
// its turn only when the dialog's own loop handles events. The editor control holds the text with
// newlines, while the text passed in and handed back uses one bar per line break. After the call
// the tests look at the returned text, the state of the windows and what is left in the event
// queue.
constexpr qint32 kEditTextIcon = 16515;  // the text icon with the edit mark

// A fresh pair of windows for each test. The main window and the editor window must both be open
// and shown before Run, because the tests check that the editor window is disabled while the
// dialog is up and enabled again afterwards.
struct TextFieldDialog : ::testing::Test {
    void SetUp() override {
        FillVocabularyTables();
        programIdentity.programTitle = u"Quillmark"_s;
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 300, 200, programIdentity.programTitle, tk::kWindowCloseBox));
        ASSERT_TRUE(tk::OpenWindow(kCustomSurfaceEditorWindow, 400, 300, programIdentity.programTitle,
                                   tk::kWindowCloseBox));
        tk::ShowWindow(kMainWindow);
        tk::ShowWindow(kCustomSurfaceEditorWindow);
        // Whatever opening and showing the windows queued is dropped here, so that the dialog's
        // loop and LeftForTheMainLoop meet only events the test itself caused.
        tk::ClearEvents();
    }
    void TearDown() override {
        // The dialog comes first and the main window last, the reverse of the order they were
        // opened in. The header table is shared by the whole program, so it is reset as well, or
        // one test's dialog title would still be there in the next.
        for (int w : {kEditTextFieldWindow, kCustomSurfaceEditorWindow, kMainWindow}) tk::CloseWindow(w);
        windowHeaderTable.reset();
        tk::ClearEvents();
    }
    // Runs the dialog; `meanwhile` runs inside its loop.
    static QString Run(const QString& text, std::function<void()> meanwhile) {
        // The timer has to be set before the dialog is called, since that call returns only once
        // the dialog has ended. Callbacks may capture the test's locals by reference as long as
        // the dialog is still running when they fire.
        QTimer::singleShot(0, qApp, std::move(meanwhile));
        return RunEditTextFieldDialog(text, u"Edit text field"_s, kEditTextIcon);
    }
    static void Type(const QString& keys) {
        // A failed ASSERT leaves only this helper, not the test that called it, so the callback
        // then goes on to its click and the dialog still ends.
        QWidget* editor = tk::detail::ControlWidget(kEditTextFieldEditor);
        ASSERT_NE(editor, nullptr);
        for (QChar c : keys) {
            const bool line = c == u'\n';
            // Qt numbers letter keys by their capitals: 'a' (0x61) goes out as key 0x41,
            // Qt::Key_A, while the event's text keeps the small letter to insert. Return carries
            // no text and is known by its key alone.
            const int key = line ? int(Qt::Key_Return) : int(c.toUpper().unicode());
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, line ? QString() : QString(c));
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, line ? QString() : QString(c));
            QApplication::sendEvent(editor, &press);
            QApplication::sendEvent(editor, &release);
        }
    }
    // Sends Ctrl+End, so that what Type sends next follows the text already there: "one\ntwo"
    // grows to "one\ntwo\nthree" instead of being changed somewhere before its end.
    static void MoveToEnd() {
        QWidget* editor = tk::detail::ControlWidget(kEditTextFieldEditor);
        QKeyEvent end(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QApplication::sendEvent(editor, &end);
    }
};

// What the dialog should have taken, if still queued once it is gone:
// closes, timers, menus and its own controls' events.
QString LeftForTheMainLoop() {
    QStringList left;
    // Polling takes events off the queue, so one call empties it, including the events that are
    // not reported. A second call would see only what was queued since.
    for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) {
        // The range test relies on the dialog's control numbers having the editor lowest and
        // Cancel highest. A control numbered outside that range would go unnoticed here.
        // Lost-focus events are left out, so one still queued does not count as a leftover.
        const bool own = e.kind == tk::kEventControl && e.control >= kEditTextFieldEditor &&
                         e.control <= kEditTextFieldCancelButton && e.subtype != tk::kSubLostFocus;
        if (e.kind == tk::kEventClose || e.kind == tk::kEventTimer || e.kind == tk::kEventMenu || own)
            left << QStringLiteral("%1 %2 %3").arg(e.kind).arg(e.window).arg(e.control);
    }
    return left.join(u", ");
}

// The script is split at carriage returns, and the last line that is not empty is cut after its
// first colon only, so the colons inside the text, as in "Pupil: ", survive. A line with no colon
// is taken whole, since indexOf gives -1 and mid starts at 0. With no page of that name the result
// is empty, which the caller's ASSERT catches.
QString ClassicFrontPageText() {
    for (const FrontPageTemplate& page : std::as_const(frontPageTemplates))
        if (page.name == u"Classic"_s) {
            const QString last = page.script.split(u'\r', Qt::SkipEmptyParts).constLast();
            return last.mid(last.indexOf(u':') + 1);
        }
    return QString();
}

TEST_F(TextFieldDialog, TheClassicFrontPagesLastTextOpensAsSevenLinesAndComesBackUnchanged) {
    const QString stored = ClassicFrontPageText();
    ASSERT_EQ(stored, u"Pupil: [forename] [surname]||Teacher[teachers]: [teacher]||Class: [class]||Date: [report]"_s);
    QStringList shown;
    bool ownerEnabled = true, visible = false;
    const QString result = Run(stored, [&] {
        // These readings must be taken while the dialog is running: once Run returns, the dialog
        // is hidden and its owner is enabled again.
        shown = tk::GetText(kEditTextFieldEditor).split(u'\n');
        ownerEnabled = tk::WindowEnabled(kCustomSurfaceEditorWindow);
        visible = tk::WindowVisible(kEditTextFieldWindow);
        // The picture goes to the temporary directory for a person to look at. It replaces the one
        // from an earlier run, and the test does not depend on its being saved.
        tk::detail::WindowWidget(kEditTextFieldWindow)->grab().save(QDir::temp().filePath(u"text_field_dialog.png"_s));
        test::ClickControl(kEditTextFieldOkButton);
    });
    EXPECT_EQ(result, stored);
    ASSERT_EQ(shown.size(), 7);
    // The stored text has six bars in three pairs, which makes seven lines: 0, 2, 4 and 6 hold
    // text, and 1, 3 and 5 are the empty lines between the two bars of each pair.
    for (int line = 0; line < 7; ++line) EXPECT_EQ(shown[line].isEmpty(), line % 2 == 1) << line;
    EXPECT_EQ(shown[2], u"Teacher[teachers]: [teacher]"_s);
    EXPECT_TRUE(visible);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_TRUE(tk::WindowEnabled(kCustomSurfaceEditorWindow));
    EXPECT_FALSE(tk::WindowVisible(kEditTextFieldWindow));
    // The title given to the dialog goes into the header table, while the window's own title stays
    // that of the program.
    EXPECT_EQ(windowHeaderTable.windowHeaders[size_t(kEditTextFieldWindow)].title, u"Edit text field"_s);
    EXPECT_EQ(tk::WindowTitle(kEditTextFieldWindow), u"Quillmark"_s);
}

TEST_F(TextFieldDialog, EveryKindOfLineBreakIsStoredAsOneBar) {
    // A carriage return followed by a newline counts as one break, but only in that order: "\n\r"
    // is two breaks and gives "a||b". A bar already in the text stays a bar, so it cannot be told
    // from a line break afterwards.
    const struct {
        const char* lines;
        const char* stored;
    } cases[] = {
        {"a\r\nb", "a|b"}, {"a\rb", "a|b"},   {"a\nb", "a|b"},     {"a\r\n\r\nb", "a||b"},
        {"a\n\rb", "a||b"}, {"", ""},          {"|", "|"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StoredTextField(QString::fromLatin1(c.lines)), QString::fromLatin1(c.stored)) << c.lines;
    EXPECT_EQ(TextFieldLines(u"a||b"_s), u"a\n\nb"_s);

    // Typed in the dialog: one bar per Return.
    const QString typed = Run(QString(), [] {
        Type(u"ab\ncd\n\ne"_s);
        test::ClickControl(kEditTextFieldOkButton);
    });
    EXPECT_EQ(typed, u"ab|cd||e"_s);
}

TEST_F(TextFieldDialog, CancelAndClosingGiveBackTheTextReceived) {
    // All three ways of ending must act as Cancel, including closing the main window underneath
    // the dialog.
    const struct {
        const char* how;
        void (*end)();
    } cases[] = {
        {"Cancel", [] { test::ClickControl(kEditTextFieldCancelButton); }},
        {"closing window 66", [] { tk::detail::WindowWidget(kEditTextFieldWindow)->close(); }},
        {"closing the main window", [] { tk::detail::WindowWidget(kMainWindow)->close(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        QString edited;
        const QString result = Run(u"one|two"_s, [&] {
            // The text is changed first, and the change is checked through the editor, so that
            // getting "one|two" back shows the edit was thrown away and not that nothing was
            // typed.
            MoveToEnd();
            Type(u"\nthree"_s);
            edited = tk::GetText(kEditTextFieldEditor);
            c.end();
        });
        EXPECT_EQ(edited, u"one\ntwo\nthree"_s);
        EXPECT_EQ(result, u"one|two"_s);
        EXPECT_FALSE(tk::WindowVisible(kEditTextFieldWindow));
        EXPECT_TRUE(tk::WindowEnabled(kCustomSurfaceEditorWindow));
        // The program goes on: the main window is still there and no close is left for the main loop.
        EXPECT_TRUE(tk::WindowVisible(kMainWindow));
        EXPECT_EQ(LeftForTheMainLoop(), QString());
    }
}

TEST_F(TextFieldDialog, OtherEventsAreTakenAndDropped) {
    test::OpenedPages pages;
    QStringList seen;
    const QString result = Run(u"x"_s, [&] {
        tk::Event timer;
        timer.kind = tk::kEventTimer;
        timer.timer = 3;
        tk::QueueEvent(timer);
        tk::PostEvent(kMainWindow, 100);  // a menu command
        // The delay gives the dialog's loop time to take the timer and menu events before the
        // queue is counted. Ok is clicked from a second timer, so that the Help click is dealt
        // with while the dialog is still open.
        QTimer::singleShot(20, qApp, [&] {
            seen << QString::number(tk::PendingEvents());
            test::ClickControl(kEditTextFieldHelpButton);
            QTimer::singleShot(20, qApp, [] { test::ClickControl(kEditTextFieldOkButton); });
        });
    });
    EXPECT_EQ(result, u"x"_s);
    EXPECT_EQ(seen, QStringList{u"0"_s});
    EXPECT_EQ(pages.HelpTopics(), QStringList{QString()});
    EXPECT_EQ(LeftForTheMainLoop(), QString());
}

// The focus passing over Ok, Help and Cancel (Tab, a window manager) ends
// nothing and opens nothing: the typing after it still counts.
TEST_F(TextFieldDialog, FocusPassingOverItsButtonsNeitherEndsItNorOpensHelp) {
    test::OpenedPages pages;
    const QString result = Run(u"one"_s, [] {
        // The editor comes last in the list so that the focus ends up where typing belongs. Events
        // are processed after each step, so every focus change is delivered on its own before the
        // next one.
        for (const int control : {kEditTextFieldOkButton, kEditTextFieldHelpButton, kEditTextFieldCancelButton,
                                  kEditTextFieldEditor}) {
            tk::detail::ControlWidget(control)->setFocus(Qt::TabFocusReason);
            QCoreApplication::processEvents();
        }
        QTimer::singleShot(20, qApp, [] {
            MoveToEnd();
            Type(u" two"_s);
            test::ClickControl(kEditTextFieldOkButton);
        });
    });
    EXPECT_EQ(result, u"one two"_s);
    EXPECT_TRUE(pages.HelpTopics().isEmpty());
}

TEST_F(TextFieldDialog, ResizingMovesTheButtonsAndTheEditor) {
    int width = 0, height = 0, okX = 0, cancelX = 0;
    Run(QString(), [&] {
        tk::SetInnerSize(kEditTextFieldWindow, 900, 400);
        QTimer::singleShot(20, qApp, [&] {
            width = tk::ControlWidth(kEditTextFieldEditor);
            height = tk::ControlHeight(kEditTextFieldEditor);
            okX = tk::ControlX(kEditTextFieldOkButton);
            cancelX = tk::ControlX(kEditTextFieldCancelButton);
            test::ClickControl(kEditTextFieldCancelButton);
        });
    });
    // For an inner size of 900 by 400 the editor is 8 narrower and 97 shorter than the window.
    // Cancel starts 94 from the right edge (900 - 806) and Ok another 94 to its left (806 - 712).
    // A change to the dialog's layout has to be carried over to these four numbers.
    EXPECT_EQ(width, 892);
    EXPECT_EQ(height, 303);  // under the header strip and the buttons
    EXPECT_EQ(cancelX, 806);
    EXPECT_EQ(okX, 712);
}

}  // namespace
}  // namespace qm
