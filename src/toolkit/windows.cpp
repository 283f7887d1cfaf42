#include "toolkit/windows.h"

#include "toolkit/colour.h"
#include "toolkit/controls.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"

#include <QApplication>
#include <QColor>
#include <QPalette>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

#include <cstdlib>

namespace tk {

using detail::TkWindow;

namespace {

TkWindow* WindowsFind(int n) { return static_cast<TkWindow*>(detail::WindowWidget(n)); }

// An owned window is a dialog to the platform: only then does X carry the
// owner as its transient parent, which keeps it above the owner.
Qt::WindowType TypeFor(const QWidget* owner) { return owner ? Qt::Dialog : Qt::Window; }

Qt::WindowFlags FlagsFor(int flags, const QWidget* owner) {
    if (flags & kWindowBorderless) return TypeFor(owner) | Qt::FramelessWindowHint;
    Qt::WindowFlags result = TypeFor(owner) | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    if (flags & kWindowCloseBox) result |= Qt::WindowCloseButtonHint;
    if (flags & kWindowResizable)
        result |= Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint;
    return result;
}

bool IsFixed(int flags) {
    return (flags & (kWindowTitleOnly | kWindowFixedDialog)) != 0 ||
           (flags & (kWindowCloseBox | kWindowResizable | kWindowBorderless)) == 0;
}

int ClampSize(int v) { return v < 0 ? 0 : v; }

bool IsTopLevel(const QWidget* window) { return window->windowFlags() & Qt::Window; }

// The owner's top-level window, or none.
QWidget* OwnerOf(const QWidget* window) {
    QWidget* owner = window->parentWidget();
    return owner ? owner->window() : nullptr;
}

// Qt greys a window with its greyed owner; here each window keeps its own
// state, so a dialog opened over an owner that waits for it takes input.
void KeepOwnEnabledState(QWidget* window) {
    if (IsTopLevel(window) && !window->property("tkDisabled").toBool()) window->setEnabled(true);
}

// Re-parents a top-level window, its type following whether it has an owner.
void Reparent(QWidget* window, QWidget* owner) {
    Qt::WindowFlags flags = window->windowFlags();
    if (flags & Qt::Window) flags = (flags & ~Qt::WindowType_Mask) | TypeFor(owner);
    window->setParent(owner, flags);
    KeepOwnEnabledState(window);
}

// Qt ties a window to its owner only when both native windows exist at the
// first show, and never unties it: done here before every show.
void TieToOwner(QWidget* window) {
    if (!IsTopLevel(window)) return;
    window->winId();
    QWindow* native = window->windowHandle();
    QWidget* owner = OwnerOf(window);
    QWindow* ownerNative = nullptr;
    if (owner) {
        owner->winId();
        ownerNative = owner->windowHandle();
    }
    if (native && native->transientParent() != ownerNative) native->setTransientParent(ownerNative);
}

// The window below a closing one takes the keyboard, not whichever one the
// platform picks (on X often the main window behind): `owner`, or the first
// of its own owners on screen.
void HandKeyboardTo(QWidget* owner) {
    for (; owner; owner = OwnerOf(owner)) {
        if (owner->isVisible() && !owner->isMinimized()) {
            owner->activateWindow();
            return;
        }
    }
}

bool HoldsKeyboard(const QWidget* window) { return IsTopLevel(window) && detail::KeyboardWindow() == window; }

// A window over an owner keeps at least the size the program gave it, so the
// user cannot shrink it over its own controls; limits the program set win.
void KeepLeastSize(TkWindow* window, const QSize& size) {
    if (window->property("tkOwnLimits").toBool() || !IsTopLevel(window) || OwnerOf(window) == nullptr) return;
    QSize least = size;
    if (const QScreen* screen = window->screen()) least = least.boundedTo(screen->availableGeometry().size());
    window->setMinimumSize(least);
}

// Controls that take typing come first when a window opens.
bool TakesTyping(int kind) {
    switch (kind) {
    case kTextField:
    case kTextEditor:
    case kSpin:
    case kEditableCombo:
    case kDateField: return true;
    default: return false;
    }
}

bool IsPushButton(int kind) { return kind == kButton || kind == kImageButton; }

void ShowTied(TkWindow* window) {
    TieToOwner(window);
    window->show();
}

void WindowsCentre(TkWindow* window) {
    QRect area;
    QWidget* owner = window->parentWidget();
    const bool onOwner = detail::FindWindow(window->number())->centreOnOwner && owner;
    if (onOwner) area = owner->frameGeometry();
    else if (QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty()) return;
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
}

}  // namespace

namespace detail {

// A window shown with nothing focused starts in its first field that takes
// typing, else in its first other control that takes the focus (a list, a
// chooser, the page view, one of a window's answers), never on another
// button: the first one made is often Help, which Return would press.
// "First" is where the eye starts, top row then left, not the order the
// controls were made in. With none of them the window itself has the
// keyboard, and Return means its default button.
void FocusFirstEntry(TkWindow* window) {
    if (window->focusWidget() != nullptr || !IsTopLevel(window)) return;
    const detail::ControlRecord* first = nullptr;
    bool firstTypes = false;
    QPoint firstAt;
    const auto before = [](const QPoint& a, const QPoint& b) {
        constexpr int kSameRow = 6;
        if (std::abs(a.y() - b.y()) > kSameRow) return a.y() < b.y();
        return a.x() < b.x();
    };
    for (const int control : detail::ControlsOfWindow(window->number())) {
        const detail::ControlRecord* record = detail::FindControl(control);
        if (record == nullptr) continue;
        if (IsPushButton(record->kind) && !record->widget->property("tkChoice").toBool()) continue;
        QWidget* widget = record->widget;
        if (!widget->isVisibleTo(window) || !widget->isEnabled() || !(widget->focusPolicy() & Qt::TabFocus)) continue;
        const bool types = TakesTyping(record->kind);
        const QPoint at = widget->mapTo(window, QPoint(0, 0));
        if (first == nullptr || (types && !firstTypes) || (types == firstTypes && before(at, firstAt))) {
            first = record;
            firstTypes = types;
            firstAt = at;
        }
    }
    if (first) first->widget->setFocus(Qt::OtherFocusReason);
    else window->setFocus(Qt::OtherFocusReason);
}

}  // namespace detail

bool OpenWindow(int n, int width, int height, const QString& title, int flags, int owner) {
    if (n < 0 || n >= detail::kWindowSlots) return false;
    detail::EnsureInstalled();
    TkWindow* window = WindowsFind(n);
    QWidget* ownerWidget = owner >= 0 && owner != n ? detail::WindowWidget(owner) : nullptr;
    // Where top-level windows cannot be placed (Wayland), an overlay that
    // follows its owner is a plain child of the owner's content.
    const Qt::WindowFlags qtFlags =
        (flags & kWindowInsideOwner) && ownerWidget ? Qt::Widget : FlagsFor(flags, ownerWidget);
    if (window == nullptr) {
        window = new TkWindow(n, ownerWidget, qtFlags);
    } else {
        const bool visible = window->isVisible();
        window->setParent(ownerWidget, qtFlags);
        if (visible) ShowTied(window);
    }
    KeepOwnEnabledState(window);
    detail::WindowRecord* record = detail::FindWindow(n);
    record->centreOnOwner = (flags & kWindowCentredOnOwner) != 0;
    window->setProperty("tkOwnLimits", false);
    // Centred once, at the first show: after that it comes back where it was.
    const bool shownBefore = window->property("tkShown").toBool();
    window->setProperty("tkCentre", !shownBefore && (flags & (kWindowCentred | kWindowCentredOnOwner)) != 0);
    window->setWindowTitle(title);
    const QSize size(ClampSize(width), ClampSize(height));
    window->setMinimumSize(0, 0);
    window->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    window->resize(size);
    if (IsFixed(flags)) window->setFixedSize(size);
    else KeepLeastSize(window, size);
    const bool translucent = (flags & kWindowBorderless) && (flags & kWindowNonOpaque);
    window->setAttribute(Qt::WA_TranslucentBackground, translucent);
    window->setAttribute(Qt::WA_ShowWithoutActivating, (flags & kWindowNoActivate) != 0);
    return true;
}

bool WindowExists(int n) { return WindowsFind(n) != nullptr; }

void ShowWindow(int n) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    if (!window->isVisible() && window->property("tkCentre").toBool()) {
        window->winId();  // a native window gives a frame size to centre with
        WindowsCentre(window);
        window->setProperty("tkCentre", false);
    }
    window->setProperty("tkShown", true);
    if (window->testAttribute(Qt::WA_ShowWithoutActivating) && QApplication::activeWindow() != window)
        window->keyboardOwner = QApplication::activeWindow();
    ShowTied(window);
    // Once shown, where its splitters and layouts put the controls is known.
    detail::FocusFirstEntry(window);
    if (!window->isWindow()) window->raise();
}

void HideWindow(int n) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    // Handed over while still on screen: once it is gone the window manager
    // picks another, and a later request of ours comes too late for X.
    if (window->isVisible() && HoldsKeyboard(window)) HandKeyboardTo(OwnerOf(window));
    window->hide();
    // The next opening starts on the first field again, not on the button the
    // keys were left on (which Return would press), unless the program
    // chooses a control before it shows the window.
    if (QWidget* focus = window->focusWidget()) focus->clearFocus();
}

bool WindowVisible(int n) {
    TkWindow* window = WindowsFind(n);
    return window && window->isVisible();
}

void CloseWindow(int n) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    for (int control : detail::ControlsOfWindow(n)) FreeControl(control);
    detail::ForgetWindowTimers(n);
    detail::ForgetWindowShortcuts(n);
    // Owned windows survive their owner: they are numbered and freed by number.
    for (QObject* child : window->children()) {
        if (child->isWidgetType() && static_cast<QWidget*>(child)->isWindow())
            Reparent(static_cast<QWidget*>(child), nullptr);
    }
    if (window->isVisible() && HoldsKeyboard(window)) HandKeyboardTo(OwnerOf(window));
    window->hide();
    detail::WindowRecord* record = detail::FindWindow(n);
    record->data = 0;
    record->disableCount = 0;
    record->disabledBeforeCount = false;
    delete window;
}

void CloseAllWindows() {
    for (int n = detail::kWindowSlots - 1; n >= 0; --n) CloseWindow(n);
}

void SetWindowTitle(int n, const QString& title) {
    if (TkWindow* window = WindowsFind(n)) window->setWindowTitle(title);
}

QString WindowTitle(int n) {
    TkWindow* window = WindowsFind(n);
    return window ? window->windowTitle() : QString();
}

void SetInnerSize(int n, int width, int height) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    const int w = width == kLeaveUnchanged ? window->width() : ClampSize(width);
    const int h = height == kLeaveUnchanged ? window->height() : ClampSize(height);
    const bool fixed = window->minimumSize() == window->maximumSize();
    if (fixed) {
        window->setFixedSize(w, h);
        return;
    }
    KeepLeastSize(window, QSize(w, h));
    window->resize(w, h);
}

void SetInnerHeight(int n, int height) { SetInnerSize(n, kLeaveUnchanged, height); }

int InnerWidth(int n) {
    TkWindow* window = WindowsFind(n);
    return window ? window->width() : 0;
}

int InnerHeight(int n) {
    TkWindow* window = WindowsFind(n);
    return window ? window->height() : 0;
}

void SetInnerSizeLimits(int n, int minWidth, int minHeight, int maxWidth, int maxHeight) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    window->setProperty("tkOwnLimits", true);
    window->setMinimumSize(ClampSize(minWidth), ClampSize(minHeight));
    window->setMaximumSize(maxWidth > 0 ? maxWidth : QWIDGETSIZE_MAX,
                           maxHeight > 0 ? maxHeight : QWIDGETSIZE_MAX);
}

void MoveWindow(int n, int x, int y) {
    if (TkWindow* window = WindowsFind(n)) window->move(x, y);
}

int FrameX(int n) {
    TkWindow* window = WindowsFind(n);
    return window ? window->frameGeometry().x() : 0;
}

int FrameY(int n) {
    TkWindow* window = WindowsFind(n);
    return window ? window->frameGeometry().y() : 0;
}

int FrameWidth(int n) {
    TkWindow* window = WindowsFind(n);
    return window ? window->frameGeometry().width() : 0;
}

int FrameHeight(int n) {
    TkWindow* window = WindowsFind(n);
    return window ? window->frameGeometry().height() : 0;
}

int ContentX(int n) {
    TkWindow* window = WindowsFind(n);
    return window ? window->geometry().x() : 0;
}

int ContentY(int n) {
    TkWindow* window = WindowsFind(n);
    return window ? window->geometry().y() : 0;
}

int TitleBarHeight(int n) {
    TkWindow* window = WindowsFind(n);
    return window ? window->geometry().y() - window->frameGeometry().y() : 0;
}

void ActivateWindow(int n) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    window->raise();
    window->activateWindow();
}

void BringProgramForward() {
    QWidget* front = detail::KeyboardWindow();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isMinimized()) window->showNormal();
        if (front == nullptr && window->isVisible()) front = window;
    }
    if (front == nullptr) return;
    front->raise();
    front->activateWindow();
}

int ActiveWindow() { return detail::WindowOf(detail::KeyboardWindow()); }

void MinimiseWindow(int n) {
    if (TkWindow* window = WindowsFind(n)) window->showMinimized();
}

void MaximiseWindow(int n) {
    if (TkWindow* window = WindowsFind(n)) window->showMaximized();
}

void RestoreWindow(int n) {
    if (TkWindow* window = WindowsFind(n)) window->showNormal();
}

void SetFullScreen(int n, bool on) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    if (on) window->showFullScreen();
    else window->showNormal();
}

void SetParentWindow(int n, int owner) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    QWidget* ownerWidget = owner >= 0 && owner != n ? detail::WindowWidget(owner) : nullptr;
    if (window->parentWidget() == ownerWidget) return;
    const bool visible = window->isVisible();
    const QRect geometry = window->geometry();
    Reparent(window, ownerWidget);
    window->setGeometry(geometry);
    if (visible) ShowTied(window);
}

void SetKeepAbove(int n, bool on) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr || KeepAbove(n) == on) return;
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    // Once the native window exists, the hint goes to it as it stands: the
    // widget's own route re-creates and re-shows it, a tenth of a second on X.
    if (QWindow* native = window->windowHandle()) {
        window->overrideWindowFlags(flags);
        native->setFlags(flags);
        return;
    }
    // Before that, only the widget's record changes.
    const QRect geometry = window->geometry();
    const bool visible = window->isVisible();
    QWidget* focus = window->focusWidget();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, on);
    window->setGeometry(geometry);
    if (visible) window->show();
    if (focus) focus->setFocus(Qt::OtherFocusReason);
}

bool KeepAbove(int n) {
    TkWindow* window = WindowsFind(n);
    return window && window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
}

void SetWindowEnabled(int n, bool enabled) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    window->setProperty("tkDisabled", !enabled);
    if (!enabled && window->isEnabled()) window->focusWhenEnabled = window->focusWidget();
    window->setEnabled(enabled);
    // The keys come back where they were (or were sent meanwhile), not to the
    // first control Qt would pick: typing goes on in the text with the caret.
    if (QWidget* focus = window->focusWhenEnabled; enabled && focus != nullptr) {
        window->focusWhenEnabled = nullptr;
        if (focus->isVisible() && focus->isEnabled() && focus->window() == window) {
            focus->setFocus(Qt::OtherFocusReason);
            // Told, as a window not yet active again reports no focus moving:
            // a text shows its caret again.
            if (const int control = detail::ControlOf(focus); control >= 0)
                detail::QueueControlEvent(control, kSubGotFocus);
        }
    }
    // Qt disables owned windows with their owner; here each window keeps its own
    // state, so a dialog over a disabled owner stays usable.
    for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->isWindow() && !child->property("tkDisabled").toBool()) child->setEnabled(true);
    }
}

bool WindowEnabled(int n) {
    TkWindow* window = WindowsFind(n);
    return window && window->isEnabled();
}

void DisableWindowCounted(int n) {
    detail::WindowRecord* record = detail::FindWindow(n);
    if (record == nullptr || WindowsFind(n) == nullptr) return;
    if (record->disableCount++ == 0) record->disabledBeforeCount = !WindowEnabled(n);
    SetWindowEnabled(n, false);
}

void EnableWindowCounted(int n) {
    detail::WindowRecord* record = detail::FindWindow(n);
    if (record == nullptr || WindowsFind(n) == nullptr || record->disableCount == 0) return;
    if (--record->disableCount == 0 && !record->disabledBeforeCount) SetWindowEnabled(n, true);
}

int WindowDisableCount(int n) {
    const detail::WindowRecord* record = detail::FindWindow(n);
    return record ? record->disableCount : 0;
}

void SetWindowData(int n, qint64 value) {
    if (detail::WindowRecord* record = detail::FindWindow(n)) record->data = value;
}

qint64 WindowData(int n) {
    detail::WindowRecord* record = detail::FindWindow(n);
    return record ? record->data : 0;
}

void SetWindowBackgroundImage(int n, int image) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    const QImage* picture = ImageObject(image);
    window->setBackground(picture != nullptr ? *picture : QImage(), window->property("tkShadow").toBool());
}

void SetWindowShadow(int n, bool on) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    window->setProperty("tkShadow", on);
    window->setBackground(window->backgroundImage, on);
}

void SetWindowBackground(int n, quint32 bgr) {
    TkWindow* window = WindowsFind(n);
    if (window == nullptr) return;
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, ToQColor(bgr));
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

}  // namespace tk
