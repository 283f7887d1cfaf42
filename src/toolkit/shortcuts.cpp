/*
 * Turns key presses into posted menu events, button clicks, window closing or a full-screen
 * switch. Shortcuts are kept per window number in a table keyed by one integer, modifier bits
 * above a 16-bit key; AddShortcut and the key press path both reduce keys to the same lower-case
 * form, so lookup is one hash probe. HandleShortcutKey is the entry: it tries plain F11, then the
 * window's table, then Return on a focused button, and at the window itself the dialog keys.
 * Returning true means the key was used; false lets it go on.
 */
#include "toolkit/shortcuts.h"
#include "toolkit/toolkit_state.h"

#include "toolkit/controls.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>

#include <algorithm>
#include <initializer_list>

namespace tk {

namespace {

struct Shortcut {
    int menu = 0;
    // Number of the control that must have the focus; a negative value sets no condition.
    int focus = -1;
};

// An inner table may be empty after its last shortcut is removed; HandleTableKey treats that like
// no table.
QHash<int, QHash<int, Shortcut>> tables;  // window -> code -> shortcut
QSet<int> fullScreenKeyWindows;

// Gives the key part of a shortcut code, or 0 for a key that has none. Letters come out in lower
// case whatever Shift does: Qt::Key_A is 65 and gives 97. Shift is carried only by ModifierBits.
int KeyOf(const QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 'a';
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return kShortcutEscape;
    case Qt::Key_F1: return kShortcutF1;
    case Qt::Key_F2: return kShortcutF2;
    case Qt::Key_F3: return kShortcutF3;
    case Qt::Key_F4: return kShortcutF4;
    case Qt::Key_F5: return kShortcutF5;
    case Qt::Key_F6: return kShortcutF6;
    case Qt::Key_F7: return kShortcutF7;
    case Qt::Key_F8: return kShortcutF8;
    case Qt::Key_F9: return kShortcutF9;
    case Qt::Key_F10: return kShortcutF10;
    case Qt::Key_F11: return kShortcutF11;
    case Qt::Key_F12: return kShortcutF12;
    case Qt::Key_Left: return kShortcutLeft;
    case Qt::Key_Right: return kShortcutRight;
    case Qt::Key_Down: return kShortcutDown;
    case Qt::Key_Up: return kShortcutUp;
    default: break;
    }
    // Qt's key values equal the character codes in this range, so Qt::Key_Plus gives 43. Space and
    // everything from 127 up give 0.
    return key > 32 && key < 127 ? QChar(key).toLower().unicode() : 0;
}

// Ctrl+Shift gives 0x80000 | 0x10000 = 0x90000. The keypad flag has no bit here, so a keypad digit
// matches the same shortcut as the digit above the letters.
int ModifierBits(Qt::KeyboardModifiers mods) {
    int bits = 0;
    if (mods & Qt::ShiftModifier) bits |= kShortcutShift;
    if (mods & Qt::MetaModifier) bits |= kShortcutControl;
    if (mods & Qt::AltModifier) bits |= kShortcutOption;
    if (mods & Qt::ControlModifier) bits |= kShortcutCommand;
    return bits;
}

bool IsTextEntry(const QWidget* widget) {
    return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget);
}

// Select all, copy, cut and paste belong to a focused text field.
bool IsFieldEditingKey(int code) {
    const int key = code & 0xFFFF;
    // The modifiers must be Command alone: Ctrl+V (0x80076) is an editing key, Ctrl+Shift+V
    // (0x90076) is not and stays usable as a shortcut in a text field.
    return (code & ~0xFFFF) == kShortcutCommand && (key == 'a' || key == 'c' || key == 'x' || key == 'v');
}

// The exact code is tried first, so a shortcut made with both Command and Option wins over the
// Control reading. The result points into `table` and must not be kept past a change to it.
const Shortcut* Match(const QHash<int, Shortcut>& table, int key, int mods) {
    auto it = table.constFind(key | mods);
    if (it != table.constEnd()) return &*it;
    // Ctrl+Alt also stands for Control when the code has no Option bit.
    if ((mods & kShortcutCommand) && (mods & kShortcutOption)) {
        // Both bits are swapped for Control and Shift is kept: 0xC0000 becomes 0x20000, 0xD0000
        // becomes 0x30000.
        const int alias = (mods & ~(kShortcutCommand | kShortcutOption)) | kShortcutControl;
        it = table.constFind(key | alias);
        if (it != table.constEnd()) return &*it;
    }
    return nullptr;
}

bool IsPlain(const QKeyEvent* event, std::initializer_list<int> keys) {
    // The keypad's Enter carries the keypad flag, which must not count as a modifier or that key
    // would never pass.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
    return std::find(keys.begin(), keys.end(), event->key()) != keys.end();
}

bool IsReturn(const QKeyEvent* event) { return IsPlain(event, {Qt::Key_Return, Qt::Key_Enter}); }

bool IsPushButton(const detail::ControlRecord& record) {
    return record.kind == kButton || record.kind == kImageButton;
}

// Both Qt tests take the parents into account, so a button on a hidden page or in a disabled group
// fails.
bool Clickable(const QWidget* widget) { return widget->isVisible() && widget->isEnabled(); }

// Push buttons leave Return alone outside Qt's own dialogs; here it clicks a
// focused one as Space does.
bool ClickFocusedButton(QWidget* receiver) {
    const int control = detail::ControlOf(receiver);
    const detail::ControlRecord* record = detail::FindControl(control);
    // The record must belong to the receiver itself, and its kind must be a push button, before
    // the cast below may be made.
    if (record == nullptr || record->widget != receiver || !IsPushButton(*record)) return false;
    if (!receiver->hasFocus() || !Clickable(receiver)) return false;
    static_cast<QAbstractButton*>(receiver)->click();
    return true;
}

// The earliest-made shown, enabled push button of `window` that passes `test`.
template <typename Test>
QAbstractButton* FindButton(int window, Test test) {
    const detail::ControlRecord* found = nullptr;
    for (const int control : detail::ControlsOfWindow(window)) {
        const detail::ControlRecord* record = detail::FindControl(control);
        if (record == nullptr || !IsPushButton(*record) || !Clickable(record->widget) || !test(*record)) continue;
        // The lowest serial wins, so the result does not depend on the order ControlsOfWindow
        // gives: of serials 7 and 3, 3 is taken.
        if (found == nullptr || record->serial < found->serial) found = record;
    }
    return found ? static_cast<QAbstractButton*>(found->widget.data()) : nullptr;
}

bool CancelWindow(QWidget* widget, int window) {
    if (detail::ClickCancelButton(window)) return true;
    // Only a window with an owner is a dialog; the main and sign-in windows stay.
    if (!widget->isWindow() || widget->parentWidget() == nullptr) return false;
    // The result of close() is not passed on: Escape counts as used even when the window refuses
    // to close.
    widget->close();  // the window's close request, as from its close box
    return true;
}

// The default button, else the window's Ok: Return accepts a dialog.
bool ClickDefaultButton(int window) {
    // A button without the property yields an invalid variant, which reads as false.
    QAbstractButton* button =
        FindButton(window, [](const detail::ControlRecord& r) { return r.widget->property("tkDefault").toBool(); });
    if (button == nullptr)
        button = FindButton(window, [](const detail::ControlRecord& r) {
            return r.caption.compare(QLatin1String("Ok"), Qt::CaseInsensitive) == 0;
        });
    if (button == nullptr) return false;
    button->click();
    return true;
}

// Reached only by a key that every control on the way passed on.
bool HandleWindowKey(QWidget* widget, int window, const QKeyEvent* event) {
    // A held key keeps repeating, and each repeat could otherwise click or close something in
    // whichever window has the focus by then.
    if (event->isAutoRepeat()) return false;
    if (IsPlain(event, {Qt::Key_Escape})) return CancelWindow(widget, window);
    if (IsReturn(event)) return ClickDefaultButton(window);
    return false;
}

// Uses the key only when a shortcut matches, no text field claims it and its focus condition
// holds. Repeats are not filtered, so holding a shortcut posts its menu event again each time.
bool HandleTableKey(int window, const QKeyEvent* event) {
    auto table = tables.constFind(window);
    if (table == tables.constEnd() || table->isEmpty()) return false;
    const int key = KeyOf(event);
    if (key == 0) return false;
    const Shortcut* shortcut = Match(*table, key, ModifierBits(event->modifiers()));
    if (shortcut == nullptr) return false;
    QWidget* focus = QApplication::focusWidget();
    // With no focus widget the casts in IsTextEntry yield null, so the shortcut goes ahead.
    if (IsFieldEditingKey(key | ModifierBits(event->modifiers())) && IsTextEntry(focus)) return false;
    if (shortcut->focus >= 0 && detail::ControlOf(focus) != shortcut->focus) return false;
    PostEvent(window, shortcut->menu);
    return true;
}

}  // namespace

namespace detail {

// A button marked tkCancel comes before one captioned "Cancel". That caption must match exactly,
// unlike the "Ok" of ClickDefaultButton, which ignores case.
bool ClickCancelButton(int window) {
    QAbstractButton* cancel =
        FindButton(window, [](const ControlRecord& r) { return r.widget->property("tkCancel").toBool(); });
    if (cancel == nullptr)
        cancel = FindButton(window, [](const ControlRecord& r) { return r.caption == QLatin1String("Cancel"); });
    if (cancel == nullptr) return false;
    cancel->click();
    return true;
}

// Seen once for each widget a key press climbs through, from the focused
// control up to its window.
bool HandleShortcutKey(QObject* receiver, QKeyEvent* event) {
    auto* widget = static_cast<QWidget*>(receiver);
    const int window = WindowOf(widget);
    // Tested ahead of the table, so while the switch is on, a shortcut on plain F11 is not
    // reached.
    if (event->key() == Qt::Key_F11 && event->modifiers() == Qt::NoModifier && fullScreenKeyWindows.contains(window)) {
        QWidget* shown = WindowWidget(window);
        if (shown == nullptr) return false;
        SetFullScreen(window, !shown->isFullScreen());
        return true;
    }
    if (window < 0) return false;
    if (HandleTableKey(window, event)) return true;
    // The table has had its turn by now, so a window's own Return shortcut beats the focused
    // button.
    if (IsReturn(event) && !event->isAutoRepeat() && ClickFocusedButton(widget)) return true;
    // Dialog keys wait for the last stop of the climb; acting at an earlier widget would take
    // Return or Escape from controls that use them.
    return widget == WindowWidget(window) && HandleWindowKey(widget, window, event);
}

// Drops the full-screen switch too, so a later window given the same number inherits neither.
void ForgetWindowShortcuts(int window) {
    tables.remove(window);
    fullScreenKeyWindows.remove(window);
}

}  // namespace detail

void AddShortcut(int window, int code, int menu, int onlyWhileFocused) {
    detail::EnsureInstalled();
    const int key = code & 0xFFFF;
    // Brings ASCII keys to the form KeyOf returns: Command with 'S' (0x80053) is stored as
    // 0x80073. Keys from 128 up, such as kShortcutF1, are codes rather than characters and stay as
    // they are.
    const int normalised = (code & ~0xFFFF) | (key < 128 ? QChar(key).toLower().unicode() : key);
    tables[window].insert(normalised, Shortcut{menu, onlyWhileFocused});
}

void RemoveShortcut(int window, int code) {
    auto it = tables.find(window);
    if (it == tables.end()) return;
    const int key = code & 0xFFFF;
    // Reduced just as in AddShortcut, so 'S' and 's' remove the same entry; an unknown code
    // removes nothing.
    it->remove((code & ~0xFFFF) | (key < 128 ? QChar(key).toLower().unicode() : key));
}

// Leaves the F11 switch as it is, unlike ForgetWindowShortcuts.
void RemoveAllShortcuts(int window) { tables.remove(window); }

void SetFullScreenKey(int window, bool on) {
    detail::EnsureInstalled();
    if (on) fullScreenKeyWindows.insert(window);
    else fullScreenKeyWindows.remove(window);
}

}  // namespace tk

namespace tk::detail {

void ResetShortcutState() {
    tables.clear();
    fullScreenKeyWindows.clear();
}

}  // namespace tk::detail
