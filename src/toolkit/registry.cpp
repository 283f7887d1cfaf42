#include "toolkit/registry.h"
#include "toolkit/toolkit_state.h"

#include "toolkit/draw.h"
#include "toolkit/threads.h"
#include "toolkit/timers.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QBackingStore>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <array>
#include <utility>
#include <vector>

namespace tk::detail {

namespace {

std::array<WindowRecord, kWindowSlots> windows;
QHash<int, ControlRecord> registryControls;
Qt::FocusReason lastFocusReason = Qt::OtherFocusReason;
quint64 controlsCreated = 0;
// The window that last took the keyboard: it keeps it while the platform
// reports none active (a file dialog just closed) or one of Qt's own.
QPointer<TkWindow> keyboardWindow;

QWidget* OwnerWindow(const QWidget* window) {
    QWidget* owner = window->parentWidget();
    return owner ? owner->window() : nullptr;
}

// How many owners stand below `window` up to `below`; -1 when `below` is none
// of them.
int DepthOver(const QWidget* window, const QWidget* below) {
    int depth = 0;
    for (const QWidget* w = OwnerWindow(window); w; w = OwnerWindow(w)) {
        ++depth;
        if (w == below) return depth;
    }
    return -1;
}

// The window that takes the keys over a window held disabled under it (a
// message, a dialog waiting for an answer): the uppermost one it owns that is
// on screen and takes input.
TkWindow* HolderOver(const QWidget* held) {
    if (held->isEnabled()) return nullptr;
    TkWindow* holder = nullptr;
    int deepest = 0;
    for (const WindowRecord& record : windows) {
        auto* window = static_cast<TkWindow*>(record.widget.data());
        if (window == nullptr || window == held || !window->isWindow() || !window->isVisible() ||
            !window->isEnabled() || window->isMinimized())
            continue;
        const int depth = DepthOver(window, held);
        if (depth > deepest) holder = window, deepest = depth;
    }
    return holder;
}

// A window the program hid lets go of its pixels: Qt holds a hidden window's
// whole picture until the window is freed, and most are kept for their next
// opening (every window and menu once opened, the login window through the
// session). Its canvases' pixels are kept packed. Shown again, it is sized
// and drawn whole before it appears, as at its first showing. A minimised
// window is hidden by the platform, not here.
void LetGoOfPixels(QObject* watched) {
    if (!watched->isWidgetType()) return;
    auto* widget = static_cast<QWidget*>(watched);
    if (!widget->isWindow() || widget->isVisible()) return;
    if (QBackingStore* store = widget->backingStore(); store != nullptr && !store->size().isEmpty())
        store->resize(QSize(0, 0));  // QSize() would ask X for a picture 65535 pixels square
    detail::PackCanvasesOf(widget);
}

class ApplicationFilter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
            lastFocusReason = static_cast<QFocusEvent*>(event)->reason();
            break;
        case QEvent::KeyPress:
            if (watched->isWidgetType() && HandleShortcutKey(watched, static_cast<QKeyEvent*>(event)))
                return true;
            break;
        case QEvent::ApplicationPaletteChange:
        case QEvent::ThemeChange:
            detail::WakeAppearanceTimers();
            break;
        case QEvent::Hide:
            if (!event->spontaneous()) LetGoOfPixels(watched);
            break;
        default:
            break;
        }
        return false;
    }
};

// A list, text, scroll area or drop-down that has the keys is ringed in the
// highlight colour, as a focused button is: the style marks only a current
// row, which a list entered without a choice does not have, and a text or a
// closed drop-down nothing at all.
class KeyRing : public QWidget {
public:
    explicit KeyRing(QWidget* area) : QWidget(area) {
        setObjectName(QStringLiteral("tkKeyRing"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        area->installEventFilter(this);
        Fit();
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Resize) Fit();
        return false;
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }

private:
    void Fit() {
        setGeometry(parentWidget()->rect());
        raise();
    }
};

// An editable drop-down shows its caret instead.
bool TakesARing(QWidget* widget) {
    if (qobject_cast<QAbstractScrollArea*>(widget)) return true;
    const auto* dropDown = qobject_cast<QComboBox*>(widget);
    return dropDown != nullptr && !dropDown->isEditable();
}

void RingKeys(QWidget* widget, bool on) {
    QWidget* area = widget;
    if (area == nullptr || !TakesARing(area) || ControlOf(area) < 0) return;
    // By its name: a class without its own meta-object would match any child.
    QWidget* ring = area->findChild<QWidget*>(QStringLiteral("tkKeyRing"), Qt::FindDirectChildrenOnly);
    if (on && ring == nullptr) ring = new KeyRing(area);  // goes with the area
    if (ring == nullptr) return;
    if (on) ring->raise();
    ring->setVisible(on);
}

// Focus moves between registryControls become 512/256 events; moves caused only by a
// window (de)activation or a popup opening are not reported.
void OnFocusChanged(QWidget* old, QWidget* now) {
    RingKeys(old, false);
    RingKeys(now, true);
    // The style marks a focused button, box or slider only after Tab in its
    // window; the keys put on a window's first entry at its opening, or
    // moved by a click, must show as well.
    if (now != nullptr) now->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    const Qt::FocusReason reason = lastFocusReason;
    lastFocusReason = Qt::OtherFocusReason;
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    const int from = ControlOf(old);
    const int to = ControlOf(now);
    if (from == to) return;
    if (from >= 0) QueueControlEvent(from, kSubLostFocus);
    if (to >= 0) QueueControlEvent(to, kSubGotFocus);
}

}  // namespace

void EnsureInstalled() {
    AssertUiThread("tk::EnsureInstalled");
    static bool installed = false;
    if (installed || qApp == nullptr) return;
    installed = true;
    // A dialog's native window would otherwise make every child of its owner
    // native, and a see-through overlay with a native window shows the corner
    // of the window behind on X instead of its own picture.
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    qApp->installEventFilter(new ApplicationFilter(qApp));  // goes with the application
    QObject::connect(qApp, &QApplication::focusChanged, qApp, &OnFocusChanged);
}

// Every window and control function comes through these lookups, so the
// user-interface thread is checked here (debug builds only).
WindowRecord* FindWindow(int n) {
    AssertUiThread("tk::FindWindow");
    if (n < 0 || n >= kWindowSlots || windows[size_t(n)].widget.isNull()) return nullptr;
    return &windows[size_t(n)];
}

QWidget* WindowWidget(int n) {
    WindowRecord* record = FindWindow(n);
    return record ? record->widget.data() : nullptr;
}

ControlRecord* FindControl(int n) {
    AssertUiThread("tk::FindControl");
    auto it = registryControls.find(n);
    if (it == registryControls.end() || it->widget.isNull()) return nullptr;
    return &*it;
}

QWidget* ControlWidget(int n) {
    ControlRecord* record = FindControl(n);
    return record ? record->widget.data() : nullptr;
}

int ControlOf(const QObject* object) {
    for (; object != nullptr; object = object->parent()) {
        const QVariant value = object->property("tkControl");
        if (value.isValid()) {
            const int n = value.toInt();
            return FindControl(n) ? n : -1;
        }
        // A window drawn inside another is a window of its own too.
        if (object->property("tkWindow").isValid()) break;
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow()) break;
    }
    return -1;
}

int WindowOf(const QWidget* widget) {
    // The nearest window: one drawn inside another's content counts as itself.
    for (; widget != nullptr; widget = widget->parentWidget()) {
        const QVariant value = widget->property("tkWindow");
        if (value.isValid()) return value.toInt();
        if (widget->isWindow()) break;
    }
    return -1;
}

void RegisterControl(int n, ControlRecord record) {
    AssertUiThread("tk::RegisterControl");
    record.widget->setProperty("tkControl", n);
    record.serial = ++controlsCreated;
    registryControls.insert(n, std::move(record));
}

void ForgetControl(int n) {
    AssertUiThread("tk::ForgetControl");
    registryControls.remove(n);
}

QList<int> ControlsOfWindow(int n) {
    AssertUiThread("tk::ControlsOfWindow");
    QList<int> result;
    for (auto it = registryControls.cbegin(); it != registryControls.cend(); ++it)
        if (it->window == n) result.append(it.key());
    return result;
}

int ModifierFlags(Qt::KeyboardModifiers mods) {
    int flags = 0;
    if (mods & Qt::ShiftModifier) flags |= kModShift;
    if (mods & Qt::AltModifier) flags |= kModOption;
    if (mods & Qt::MetaModifier) flags |= kModControl;
    if (mods & Qt::ControlModifier) flags |= kModCommand;
    return flags;
}

void QueueControlEvent(int control, int subtype, qint64 data) {
    const ControlRecord* record = FindControl(control);
    if (record == nullptr) return;
    Event event;
    event.kind = kEventControl;
    event.window = record->window;
    event.control = control;
    event.subtype = subtype;
    event.data = data;
    event.modifiers = ModifierFlags(QGuiApplication::keyboardModifiers());
    QueueEvent(event);
}

// --- windows -----------------------------------------------------------------

TkWindow::TkWindow(int number, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), number_(number) {
    AssertUiThread("tk::TkWindow");
    setProperty("tkWindow", number);
    setAttribute(Qt::WA_DeleteOnClose, false);
    windows[size_t(number)].widget = this;
}

void TkWindow::placeStatusBar() {
    if (statusBar == nullptr) return;
    const int h = statusBar->height();
    statusBar->setGeometry(0, height() - h, width(), h);
}

namespace {
void QueueWindowEvent(int window, int kind) {
    Event event;
    event.kind = kind;
    event.window = window;
    QueueEvent(event);
}
}  // namespace

void TkWindow::closeEvent(QCloseEvent* event) {
    // The program decides: a close box only asks. In a window with a Cancel
    // button it is that button, as Escape is: closed otherwise, a settings
    // window would keep what was typed there unsent, for the next Ok of
    // another window to send.
    event->ignore();
    if (ClickCancelButton(number_)) return;
    QueueWindowEvent(number_, kEventClose);
}

void TkWindow::moveEvent(QMoveEvent*) {
    if (isVisible()) QueueWindowEvent(number_, kEventMove);
}

void TkWindow::resizeEvent(QResizeEvent*) {
    placeStatusBar();
    if (isVisible()) QueueWindowEvent(number_, kEventSize);
}

void TkWindow::changeEvent(QEvent* event) {
    if (event->type() == QEvent::WindowStateChange) {
        const auto old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const auto now = windowState();
        if (now & Qt::WindowMinimized) QueueWindowEvent(number_, kEventMinimise);
        else if (now & (Qt::WindowMaximized | Qt::WindowFullScreen)) QueueWindowEvent(number_, kEventMaximise);
        else if (old & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
            QueueWindowEvent(number_, kEventRestore);
    } else if (event->type() == QEvent::ActivationChange) {
        QueueWindowEvent(number_, isActiveWindow() ? kEventActivate : kEventDeactivate);
        if (isActiveWindow()) {
            // The window manager activates a window clicked on, also one held
            // under a message: the keys stay with the window on top.
            if (TkWindow* holder = HolderOver(this)) {
                holder->raise();
                holder->activateWindow();
            } else if (testAttribute(Qt::WA_ShowWithoutActivating) && keyboardOwner && keyboardOwner->isVisible() &&
                       keyboardOwner->isEnabled()) {
                keyboardOwner->activateWindow();
            } else if (isWindow()) {
                keyboardWindow = this;
                // Comes before Qt picks a focus for a dialog that has none (its
                // focused button was greyed while a message held it): not a button.
                if (parentWidget() != nullptr) FocusFirstEntry(this);
            }
        }
    }
    QWidget::changeEvent(event);
}

namespace {
constexpr QPoint kShadowOffset(3, 4);
constexpr int kShadowAlpha = 110;
constexpr int kShadowBlur = 4;

// The picture's coverage blurred by two box passes, in black.
QImage ShadowOf(const QImage& picture) {
    const QImage source = picture.convertToFormat(QImage::Format_ARGB32);
    const int w = source.width(), h = source.height();
    std::vector<int> alpha(size_t(w) * h), pass(size_t(w) * h);
    for (int y = 0; y < h; ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(source.constScanLine(y));
        for (int x = 0; x < w; ++x) alpha[size_t(y) * w + x] = qAlpha(line[x]);
    }
    const int span = 2 * kShadowBlur + 1;
    // Running sums: linear in the picture whatever the blur.
    for (int y = 0; y < h; ++y) {
        int sum = 0;
        for (int x = -kShadowBlur; x < w + kShadowBlur; ++x) {
            if (x + kShadowBlur < w) sum += alpha[size_t(y) * w + x + kShadowBlur];
            if (x - kShadowBlur - 1 >= 0) sum -= alpha[size_t(y) * w + x - kShadowBlur - 1];
            if (x >= 0 && x < w) pass[size_t(y) * w + x] = sum / span;
        }
    }
    QImage shadow(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < w; ++x) {
        int sum = 0;
        for (int y = -kShadowBlur; y < h + kShadowBlur; ++y) {
            if (y + kShadowBlur < h) sum += pass[size_t(y + kShadowBlur) * w + x];
            if (y - kShadowBlur - 1 >= 0) sum -= pass[size_t(y - kShadowBlur - 1) * w + x];
            if (y >= 0 && y < h)
                reinterpret_cast<QRgb*>(shadow.scanLine(y))[x] = qRgba(0, 0, 0, sum / span * kShadowAlpha / 255);
        }
    }
    return shadow;
}
}  // namespace

void TkWindow::setBackground(const QImage& image, bool withShadow) {
    backgroundImage = image;
    backgroundShadow = withShadow && !image.isNull() && image.hasAlphaChannel() ? ShadowOf(image) : QImage();
    update();
}

void TkWindow::paintEvent(QPaintEvent* event) {
    if (backgroundImage.isNull()) return QWidget::paintEvent(event);
    QPainter painter(this);
    if (!backgroundShadow.isNull()) painter.drawImage(kShadowOffset, backgroundShadow);
    painter.drawTiledPixmap(rect(), QPixmap::fromImage(backgroundImage));
}

void TkWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) QueueWindowEvent(number_, kEventLeftUpOnWindow);
    else if (event->button() == Qt::RightButton) QueueWindowEvent(number_, kEventRightUpOnWindow);
}

// --- image buttons -----------------------------------------------------------

namespace {
// A drawn face hides the style's focus frame: the focused button, which Space
// and Return press, is ringed in the highlight colour.
void DrawFocusRing(QPainter& painter, const QWidget* button) {
    if (!button->hasFocus()) return;
    painter.setOpacity(1.0);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(button->palette().color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(button->rect()).adjusted(1, 1, -1, -1), 3, 3);
}
}  // namespace

QSize ImageButton::sizeHint() const {
    if (!face.isNull()) return face.deviceIndependentSize().toSize();
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    const QSize text = fontMetrics().size(Qt::TextShowMnemonic, option.text);
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, text + QSize(16, 6), this);
}

void ImageButton::paintEvent(QPaintEvent*) {
    const bool down = isDown() || isChecked();
    // Drawing the face takes the one drawing slot: while the program draws
    // (pumping events meanwhile), the plain face shows instead.
    if (down && pressedFace.isNull() && pressedFaceWaits && !DrawingOpen()) {
        pressedFaceWaits = false;
        pressedFace = DrawWaitingPressedFace(ControlOf(this));
    }
    const QImage& image = down && !pressedFace.isNull() ? pressedFace : face;
    if (!image.isNull()) {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // A drawn face has no disabled look of its own: it fades, as a
        // platform button greys out.
        if (!isEnabled()) painter.setOpacity(0.4);
        painter.drawImage(rect(), image);
        DrawFocusRing(painter, this);
        return;
    }
    // No face drawn yet: a plain push button with the caption.
    QStylePainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = text();
    if (down) option.state |= QStyle::State_Sunken;
    else option.state |= QStyle::State_Raised;
    painter.drawControl(QStyle::CE_PushButton, option);
    DrawFocusRing(painter, this);
}

}  // namespace tk::detail

namespace tk::detail {

// Runs after every window closed, so no control is left to free.
QWidget* KeyboardWindow() {
    QWidget* active = QApplication::activeWindow();
    if (WindowOf(active) >= 0) return active;
    for (QWidget* window = keyboardWindow; window; window = OwnerWindow(window))
        if (window->isVisible() && !window->isMinimized()) return window;
    return nullptr;
}

void ResetRegistryState() {
    keyboardWindow = nullptr;
    registryControls.clear();
    windows.fill(WindowRecord());
    lastFocusReason = Qt::OtherFocusReason;
    controlsCreated = 0;
}

}  // namespace tk::detail
