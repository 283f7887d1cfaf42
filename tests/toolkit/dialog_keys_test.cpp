// The desktop's dialog keys in toolkit windows: Escape cancels, Return
// presses the focused button or accepts, and the controls that use those
// keys themselves keep them.

#include "tk_fixture.h"

#include "toolkit/shortcuts.h"

#include <QAbstractButton>
#include <QImage>
#include <QPlainTextEdit>

#include <functional>

namespace {

using namespace tk;
using tktest::Drain;

constexpr int kOwner = 30;
constexpr int kDialog = 31;

enum : int {
    cName = 3101,
    cNotes = 3102,
    cKeys = 3103,
    cHelp = 3104,
    cOk = 3105,
    cCancel = 3106,
    cApply = 3107,
};

constexpr int kReturnMenu = 594;

// What a key press left on the queue.
struct Outcome {
    int kind = kEventNone;
    int id = 0;  // the control clicked or the menu posted
    bool operator==(const Outcome&) const = default;
};

Outcome Clicked(int control) { return {kEventControl, control}; }
Outcome Closing() { return {kEventClose, 0}; }
Outcome Menu(int menu) { return {kEventMenu, menu}; }
Outcome Nothing() { return {}; }

std::ostream& operator<<(std::ostream& out, const Outcome& o) { return out << "kind " << o.kind << " id " << o.id; }

// The one click, close request or menu event the key raised; canvas keys
// and focus moves are no answer.
Outcome AnswerOf(const std::vector<Event>& events) {
    Outcome found;
    for (const Event& e : events) {
        if (e.kind == kEventControl && e.subtype == kSubClick) found = Clicked(e.control);
        else if (e.kind == kEventClose) found = Closing();
        else if (e.kind == kEventMenu) found = Menu(e.menu);
    }
    return found;
}

void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr) << "no widget has the focus";
    QTest::keyClick(focus, Qt::Key(key), mods);
}

// A dialog as the program builds them: fields, a multi-line editor, a canvas
// that takes keys, and Help, Ok and Cancel buttons, the drawn kind or plain.
class DialogKeys : public ::testing::Test {
protected:
    void TearDown() override { Close(); }

    static void Close() {
        CloseWindow(kDialog);
        CloseWindow(kOwner);
        ClearEvents();
    }

    struct Build {
        bool owned = true;
        bool cancel = true;
        bool ok = true;
        bool drawnButtons = true;
        int defaultButton = 0;   // a button made with kButtonDefault
        bool returnShortcut = false;
        bool lowerFieldMadeFirst = false;
    };

    void Open(const Build& b) {
        ASSERT_TRUE(OpenWindow(kOwner, 500, 400, QStringLiteral("Owner"), kWindowCloseBox));
        ShowWindow(kOwner);
        ASSERT_TRUE(OpenWindow(kDialog, 400, 200, QStringLiteral("Dialog"), kWindowFixedDialog,
                               b.owned ? kOwner : -1));
        const auto at = [](int x, int y, int w, int h) { return Place{kDialog, x, y, w, h}; };
        const auto button = [&b](int n, const Place& place, const char* caption) {
            const int flags = b.defaultButton == n ? kButtonDefault : 0;
            if (!b.drawnButtons) return AddButton(n, place, QString::fromLatin1(caption), flags);
            const bool made = AddImageButton(n, place, QString::fromLatin1(caption), flags);
            QImage face(place.w, place.h, QImage::Format_ARGB32);
            face.fill(Qt::lightGray);
            SetButtonFaces(n, face);
            return made;
        };
        ASSERT_TRUE(button(cHelp, at(4, 170, 90, 25), "Help"));
        if (b.lowerFieldMadeFirst) {
            ASSERT_TRUE(AddTextEditor(cNotes, at(4, 32, 200, 60), QStringLiteral("notes")));
            ASSERT_TRUE(AddTextField(cName, at(4, 4, 200, 24), QStringLiteral("name")));
        } else {
            ASSERT_TRUE(AddTextField(cName, at(4, 4, 200, 24), QStringLiteral("name")));
            ASSERT_TRUE(AddTextEditor(cNotes, at(4, 32, 200, 60), QStringLiteral("notes")));
        }
        ASSERT_TRUE(AddCanvas(cKeys, at(210, 4, 100, 80), kTakesKeys));
        ASSERT_TRUE(button(cApply, at(120, 170, 90, 25), "Apply"));
        if (b.ok) {
            ASSERT_TRUE(button(cOk, at(212, 170, 90, 25), "Ok"));
        }
        if (b.cancel) {
            ASSERT_TRUE(button(cCancel, at(306, 170, 90, 25), "Cancel"));
        }
        if (b.returnShortcut) AddShortcut(kDialog, 13, kReturnMenu);
        ShowWindow(kDialog);
        QWidget* dialog = detail::WindowWidget(kDialog);
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        Drain();
    }
};

TEST_F(DialogKeys, EscapeCancelsAndReturnAccepts) {
    struct Case {
        const char* what;
        Build build;
        int focus;
        int key;
        Outcome outcome;
    };
    const Case cases[] = {
        {"Escape in a field clicks Cancel", {}, cName, Qt::Key_Escape, Clicked(cCancel)},
        {"Escape on a button clicks Cancel", {}, cOk, Qt::Key_Escape, Clicked(cCancel)},
        {"Escape in a multi-line editor clicks Cancel", {}, cNotes, Qt::Key_Escape, Clicked(cCancel)},
        {"Escape with plain buttons", {.drawnButtons = false}, cName, Qt::Key_Escape, Clicked(cCancel)},
        {"Escape without Cancel asks to close", {.cancel = false}, cName, Qt::Key_Escape, Closing()},
        {"Escape leaves a window of its own", {.owned = false, .cancel = false}, cName, Qt::Key_Escape, Nothing()},
        {"Escape in a canvas that takes keys stays there", {}, cKeys, Qt::Key_Escape, Nothing()},
        {"Return in a field clicks Ok", {}, cName, Qt::Key_Return, Clicked(cOk)},
        {"keypad Enter in a field clicks Ok", {}, cName, Qt::Key_Enter, Clicked(cOk)},
        {"Return clicks the default button before Ok", {.defaultButton = cApply}, cName, Qt::Key_Return,
         Clicked(cApply)},
        {"Return clicks a plain default button", {.drawnButtons = false, .defaultButton = cApply}, cName,
         Qt::Key_Return, Clicked(cApply)},
        {"Return on a focused button clicks it", {}, cCancel, Qt::Key_Return, Clicked(cCancel)},
        {"Return on a focused plain button clicks it", {.drawnButtons = false}, cHelp, Qt::Key_Return,
         Clicked(cHelp)},
        {"Return in a multi-line editor stays there", {}, cNotes, Qt::Key_Return, Nothing()},
        {"Return in a canvas that takes keys stays there", {}, cKeys, Qt::Key_Return, Nothing()},
        {"Return without Ok or default does nothing", {.ok = false}, cName, Qt::Key_Return, Nothing()},
        {"the window's Return shortcut comes before Ok", {.returnShortcut = true}, cName, Qt::Key_Return,
         Menu(kReturnMenu)},
        {"the Return shortcut comes before a focused button", {.returnShortcut = true}, cOk, Qt::Key_Return,
         Menu(kReturnMenu)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open(c.build);
        SetFocus(c.focus);
        ASSERT_EQ(QApplication::focusWidget(), detail::ControlWidget(c.focus));
        Drain();
        Key(c.key);
        EXPECT_EQ(AnswerOf(Drain()), c.outcome);
        EXPECT_TRUE(WindowExists(kDialog)) << "the program decides whether it goes";
        Close();
    }
}

TEST_F(DialogKeys, ReturnInAMultiLineEditorMakesANewLine) {
    Open({});
    SetFocus(cNotes);
    auto* notes = qobject_cast<QPlainTextEdit*>(detail::ControlWidget(cNotes));
    ASSERT_NE(notes, nullptr);
    notes->moveCursor(QTextCursor::End);
    Key(Qt::Key_Return);
    EXPECT_EQ(notes->blockCount(), 2);
}

// A key with a modifier, a greyed or hidden Cancel: none of them cancels.
TEST_F(DialogKeys, OnlyAPlainEscapeAndAClickableCancelCount) {
    struct Case {
        const char* what;
        std::function<void()> change;
        Qt::KeyboardModifiers mods;
        Outcome outcome;
    };
    const Case cases[] = {
        {"Shift+Escape", [] {}, Qt::ShiftModifier, Nothing()},
        {"greyed Cancel", [] { EnableControl(cCancel, false); }, Qt::NoModifier, Closing()},
        {"hidden Cancel", [] { ShowControl(cCancel, false); }, Qt::NoModifier, Closing()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Open({});
        c.change();
        SetFocus(cName);
        Drain();
        Key(Qt::Key_Escape, c.mods);
        EXPECT_EQ(AnswerOf(Drain()), c.outcome);
        Close();
    }
}

// The focused drawn button, which Space and Return press, is ringed in the
// highlight colour; the others are drawn as their faces.
TEST_F(DialogKeys, TheFocusedDrawnButtonShowsItsFocus) {
    Open({});
    QWidget* ok = detail::ControlWidget(cOk);
    const QColor highlight = ok->palette().color(QPalette::Highlight);
    const auto edge = [ok] { return ok->grab().toImage().pixelColor(ok->width() / 2, 1); };
    SetFocus(cName);
    EXPECT_EQ(edge(), QColor(Qt::lightGray));
    SetFocus(cOk);
    ASSERT_TRUE(ok->hasFocus());
    EXPECT_EQ(edge(), highlight);
}

// A dialog starts in its first field, not on the Help button made before it;
// the program's own choice of focus stands.
TEST_F(DialogKeys, ADialogStartsInItsFirstField) {
    Open({});
    EXPECT_EQ(FocusedControl(kDialog), cName);
    HideWindow(kDialog);
    SetFocus(cOk);
    ShowWindow(kDialog);
    EXPECT_EQ(detail::WindowWidget(kDialog)->focusWidget(), detail::ControlWidget(cOk));
}

// The first field is the one at the top left, whatever order the window made
// its fields in (the pupil wizard made its date field first).
TEST_F(DialogKeys, TheFirstFieldIsTheTopLeftOneNotTheFirstMade) {
    Open({.lowerFieldMadeFirst = true});
    EXPECT_EQ(FocusedControl(kDialog), cName);
}

}  // namespace
