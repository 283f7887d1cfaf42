#include "toolkit/shortcuts.h"
#include "toolkit/toolkit_state.h"

#include "toolkit/registry.h"
#include "toolkit/windows.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSet>
#include <QTextEdit>

namespace tk {

namespace {

struct Shortcut {
    int menu = 0;
    int focus = -1;
};

QHash<int, QHash<int, Shortcut>> tables;  // window -> code -> shortcut
QSet<int> fullScreenKeyWindows;

int KeyOf(const QKeyEvent* event) {
    const int key = event->key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 'a';
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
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
    return key > 32 && key < 127 ? QChar(key).toLower().unicode() : 0;
}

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
    return (code & ~0xFFFF) == kShortcutCommand && (key == 'a' || key == 'c' || key == 'x' || key == 'v');
}

const Shortcut* Match(const QHash<int, Shortcut>& table, int key, int mods) {
    auto it = table.constFind(key | mods);
    if (it != table.constEnd()) return &*it;
    // Ctrl+Alt also stands for Control when the code has no Option bit.
    if ((mods & kShortcutCommand) && (mods & kShortcutOption)) {
        const int alias = (mods & ~(kShortcutCommand | kShortcutOption)) | kShortcutControl;
        it = table.constFind(key | alias);
        if (it != table.constEnd()) return &*it;
    }
    return nullptr;
}

}  // namespace

namespace detail {

bool HandleShortcutKey(QObject* receiver, QKeyEvent* event) {
    const int window = WindowOf(static_cast<QWidget*>(receiver));
    if (event->key() == Qt::Key_F11 && event->modifiers() == Qt::NoModifier && fullScreenKeyWindows.contains(window)) {
        QWidget* widget = WindowWidget(window);
        if (widget == nullptr) return false;
        SetFullScreen(window, !widget->isFullScreen());
        return true;
    }
    auto table = tables.constFind(window);
    if (table == tables.constEnd() || table->isEmpty()) return false;
    const int key = KeyOf(event);
    if (key == 0) return false;
    const Shortcut* shortcut = Match(*table, key, ModifierBits(event->modifiers()));
    if (shortcut == nullptr) return false;
    QWidget* focus = QApplication::focusWidget();
    if (IsFieldEditingKey(key | ModifierBits(event->modifiers())) && IsTextEntry(focus)) return false;
    if (shortcut->focus >= 0 && ControlOf(focus) != shortcut->focus) return false;
    PostEvent(window, shortcut->menu);
    return true;
}

void ForgetWindowShortcuts(int window) {
    tables.remove(window);
    fullScreenKeyWindows.remove(window);
}

}  // namespace detail

void AddShortcut(int window, int code, int menu, int onlyWhileFocused) {
    detail::EnsureInstalled();
    const int key = code & 0xFFFF;
    const int normalised = (code & ~0xFFFF) | (key < 128 ? QChar(key).toLower().unicode() : key);
    tables[window].insert(normalised, Shortcut{menu, onlyWhileFocused});
}

void RemoveShortcut(int window, int code) {
    auto it = tables.find(window);
    if (it == tables.end()) return;
    const int key = code & 0xFFFF;
    it->remove((code & ~0xFFFF) | (key < 128 ? QChar(key).toLower().unicode() : key));
}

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
