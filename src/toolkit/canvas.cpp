#include "toolkit/canvas.h"

#include "toolkit/controls.h"
#include "toolkit/draw_detail.h"
#include "toolkit/registry.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPen>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <optional>
#include <vector>

namespace tk {

namespace {

// Control+click stands for a right click: Meta, or Ctrl+Alt.
bool IsControlChord(Qt::KeyboardModifiers mods) {
    return (mods & Qt::MetaModifier) || ((mods & Qt::ControlModifier) && (mods & Qt::AltModifier));
}

int KeyCodeOf(const QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return kKeyReturn;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return kKeyTab;
    case Qt::Key_Backspace: return kKeyBackspace;
    case Qt::Key_Delete: return kKeyDelete;
    case Qt::Key_Escape: return kKeyEscape;
    case Qt::Key_Left: return kKeyLeft;
    case Qt::Key_Right: return kKeyRight;
    case Qt::Key_Up: return kKeyUp;
    case Qt::Key_Down: return kKeyDown;
    case Qt::Key_Home: return kKeyHome;
    case Qt::Key_End: return kKeyEnd;
    case Qt::Key_PageUp: return kKeyPageUp;
    case Qt::Key_PageDown: return kKeyPageDown;
    default: break;
    }
    if (event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z) return event->key() - Qt::Key_A + 'a';
    const QString text = event->text();
    if (!text.isEmpty() && text[0].unicode() >= 32) return text[0].unicode();
    return event->key() < 0x01000000 ? event->key() : 0;
}

// Modifier keys alone give no key events, as on the original platform.
bool IsModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R: return true;
    default: return false;
    }
}

// The one printable character a key press types, or 0. Control, Meta and
// Alt chords are commands (X gives an Alt chord its letter's text all the
// same). AltGr is no Alt: X reports it as the group switch, which a composed
// character keeps even where the keymap adds Alt to it, and Wayland not at all.
char16_t TypedCharacter(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if (mods & (Qt::ControlModifier | Qt::MetaModifier)) return 0;
    if ((mods & Qt::AltModifier) && !(mods & Qt::GroupSwitchModifier)) return 0;
    const QString text = event->text();
    if (text.isEmpty()) return 0;
    const char16_t c = text[0].unicode();
    return c >= 32 && c != 127 ? c : 0;
}

// Pixels kept while no one sees them, as runs: a word of 0x80000000 | n then
// one pixel repeated n times; a word of 0x40000000 | n for n pixels as in the
// row above (a shaded strip, a column of stripes); or a word of n then n
// pixels as they are. Drawn canvases are mostly flat paper and panels, which
// this packs many times over at the speed of a copy.
constexpr quint32 kRunFlag = 0x80000000u;
constexpr quint32 kAboveFlag = 0x40000000u;
constexpr quint32 kLengthMask = kAboveFlag - 1;
constexpr qsizetype kShortestRun = 3;

std::vector<quint32> PackPixels(const quint32* pixels, qsizetype count, qsizetype stride) {
    std::vector<quint32> packed;
    packed.reserve(size_t(count / 8 + 16));
    qsizetype literalStart = 0;
    const auto flushLiterals = [&](qsizetype end) {
        for (qsizetype at = literalStart; at < end;) {
            const qsizetype n = std::min<qsizetype>(end - at, kLengthMask);
            packed.push_back(quint32(n));
            packed.insert(packed.end(), pixels + at, pixels + at + n);
            at += n;
        }
    };
    const auto code = [&](qsizetype at, quint32 flag, qsizetype n) {
        flushLiterals(at);
        packed.push_back(flag | quint32(n));
        if (flag == kRunFlag) packed.push_back(pixels[at]);
        literalStart = at + n;
    };
    qsizetype i = 0;
    while (i < count) {
        qsizetype run = 1;
        while (i + run < count && pixels[i + run] == pixels[i] && run < qsizetype(kLengthMask)) ++run;
        qsizetype above = 0;
        if (i >= stride && stride > 0)
            while (i + above < count && pixels[i + above] == pixels[i + above - stride] && above < qsizetype(kLengthMask))
                ++above;
        if (above >= kShortestRun && above >= run) {
            code(i, kAboveFlag, above);
            i += above;
            continue;
        }
        if (run >= kShortestRun) code(i, kRunFlag, run);
        i += run;
    }
    flushLiterals(count);
    packed.shrink_to_fit();
    return packed;
}

// False, with `pixels` partly written, when `packed` does not hold `count`
// pixels of rows `stride` pixels long.
bool UnpackPixels(const std::vector<quint32>& packed, quint32* pixels, qsizetype count, qsizetype stride) {
    qsizetype out = 0;
    for (size_t at = 0; at < packed.size();) {
        const quint32 word = packed[at++];
        const qsizetype n = qsizetype(word & kLengthMask);
        if (n > count - out) return false;
        if (word & kRunFlag) {
            if (at >= packed.size()) return false;
            std::fill_n(pixels + out, n, packed[at++]);
        } else if (word & kAboveFlag) {
            if (out < stride || stride <= 0) return false;
            // A row at a time, so that no copy reads what it writes.
            for (qsizetype done = 0; done < n;) {
                const qsizetype part = std::min(n - done, stride);
                std::copy_n(pixels + out + done - stride, part, pixels + out + done);
                done += part;
            }
        } else {
            if (qsizetype(packed.size() - at) < n) return false;
            std::copy_n(packed.data() + at, n, pixels + out);
            at += size_t(n);
        }
        out += n;
    }
    return out == count;
}

class CanvasWidget : public QWidget {
public:
    CanvasWidget(QWidget* parent, int flags) : QWidget(parent) {
        setMouseTracking(true);
        setKeys(flags);
    }

    // A text takes the keys on a click; another part that takes keys only by
    // Tab or the program (a click on a list of statements or a toolbar is
    // pointing, and the typing goes on in the text); a canvas for the
    // pointer never.
    void setKeys(int flags) {
        const bool takes = (flags & kTakesKeys) != 0;
        const bool caret = takes && (flags & kShowsCaret) != 0;
        if (keysSet_ && takes == takesKeys_ && caret == showsCaret_) return;
        keysSet_ = true;
        takesKeys_ = takes;
        showsCaret_ = caret;
        setAttribute(Qt::WA_InputMethodEnabled, takesKeys_);
        if (!parked_) setFocusPolicy(keyPolicy());
        if (!takesKeys_ && window()->focusWidget() == this) clearFocus();
        update();
    }

    // A store kept while a drawing is open on it: replacing it would free the
    // pixels the open painter writes to. A canvas of no size keeps one pixel.
    QImage* store() {
        unpack();
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (QSizeF(size()) * ratio).toSize().expandedTo(QSize(1, 1));
        if (store_.size() != pixels && !store_.paintingActive()) {
            QImage fresh(pixels, QImage::Format_ARGB32_Premultiplied);
            fresh.setDevicePixelRatio(ratio);
            fresh.fill(palette().color(QPalette::Window));
            if (!store_.isNull()) {
                QPainter painter(&fresh);
                painter.setCompositionMode(QPainter::CompositionMode_Source);
                painter.drawImage(QPointF(0, 0), store_);
            }
            store_ = std::move(fresh);
        }
        return &store_;
    }

    bool hasStore() const { return !store_.isNull() || packed_.has_value(); }

    // While no one sees the canvas, its pixels are kept packed; the next
    // drawing or showing takes them back bit for bit. Never under an open
    // drawing, which writes to the store's pixels.
    void pack() {
        if (store_.isNull() || store_.paintingActive() || packed_.has_value() ||
            store_.format() != QImage::Format_ARGB32_Premultiplied)
            return;
        const auto* pixels = reinterpret_cast<const quint32*>(store_.constBits());
        const qsizetype count = store_.sizeInBytes() / qsizetype(sizeof(quint32));
        std::vector<quint32> packed = PackPixels(pixels, count, store_.bytesPerLine() / qsizetype(sizeof(quint32)));
        // Only what packs smaller: a photograph would only cost time.
        if (qsizetype(packed.size()) * 2 > count) return;
        packed_ = Packed{std::move(packed), store_.size(), store_.devicePixelRatio()};
        store_ = QImage();
    }

    void unpack() {
        if (!packed_.has_value()) return;
        const Packed packed = std::move(*packed_);
        packed_.reset();
        QImage image(packed.size, QImage::Format_ARGB32_Premultiplied);
        if (image.isNull()) return;
        if (!UnpackPixels(packed.pixels, reinterpret_cast<quint32*>(image.bits()),
                          image.sizeInBytes() / qsizetype(sizeof(quint32)),
                          image.bytesPerLine() / qsizetype(sizeof(quint32))))
            image.fill(palette().color(QPalette::Window));
        image.setDevicePixelRatio(packed.ratio);
        store_ = std::move(image);
    }

    void park(bool parked) {
        parked_ = parked;
        if (parked) store_ = QImage(), packed_.reset();
        setFocusPolicy(parked ? Qt::NoFocus : keyPolicy());
    }

    bool event(QEvent* event) override {
        if (event->type() != detail::OutputClosedEvent()) return QWidget::event(event);
        const QRegion& changed = static_cast<const detail::OutputClosed*>(event)->changed;
        const QRegion seen = Uncovered(changed.isEmpty() ? QRegion(rect()) : changed);
        if (!seen.isEmpty()) update(seen);
        // Drawn out of view (a page scrolled away): kept packed until it is
        // scrolled back or drawn again. Not in a window yet to be shown,
        // whose first showing would only unpack it again.
        if (isVisible() && OutOfView()) pack();
        return true;
    }
    bool takesKeys() const { return takesKeys_; }

    int pointerShape = -1;

protected:
    // The store is made by the first drawing, not on creation or resizing: a
    // long column of page canvases would otherwise hold every page's pixels.
    void paintEvent(QPaintEvent* event) override {
        unpack();
        QPainter painter(this);
        if (store_.isNull()) {
            painter.fillRect(event->rect(), palette().color(QPalette::Window));
        } else {
            painter.drawImage(event->rect(), *store(),
                              QRectF(QPointF(event->rect().topLeft()) * store_.devicePixelRatio(),
                                     QSizeF(event->rect().size()) * store_.devicePixelRatio()));
        }
        // Drawn over the picture, never into the store the program draws on.
        if (takesKeys_ && !showsCaret_ && window()->focusWidget() == this) {
            painter.setPen(QPen(palette().color(QPalette::Highlight), kRingWidth));
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(QRectF(rect()).adjusted(kRingWidth / 2.0, kRingWidth / 2.0, -kRingWidth / 2.0,
                                                     -kRingWidth / 2.0));
        }
    }

    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        if (IsControlChord(event->modifiers())) {
            emulatedRight_ = true;
            return;
        }
        queueMouse(kSubLeftDown, event);
    }

    void mouseDoubleClickEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton) return;
        if (IsControlChord(event->modifiers())) {
            emulatedRight_ = true;
            return;
        }
        queueMouse(kSubLeftDown, event);
        pendingDouble_ = true;
    }

    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::RightButton) {
            queueMouse(kSubRightClick, event);
        } else if (event->button() == Qt::LeftButton) {
            if (emulatedRight_) {
                emulatedRight_ = false;
                queueMouse(kSubRightClick, event);
                return;
            }
            queueMouse(kSubLeftUp, event);
            queueMouse(pendingDouble_ ? kSubDoubleClick : kSubClick, event);
            pendingDouble_ = false;
        }
    }

    void mouseMoveEvent(QMouseEvent* event) override { queueMouse(kSubMouseMove, event); }

    void enterEvent(QEnterEvent* event) override {
        Event e = base(kSubMouseEnter);
        e.x = int(event->position().x());
        e.y = int(event->position().y());
        QueueEvent(e);
    }

    void leaveEvent(QEvent*) override { QueueEvent(base(kSubMouseLeave)); }

    void wheelEvent(QWheelEvent* event) override {
        wheelRest_ += event->angleDelta().y();
        const int notches = wheelRest_ / 120;
        wheelRest_ -= notches * 120;
        if (notches == 0) return;
        Event e = base(kSubWheel);
        e.wheel = notches;
        e.x = int(event->position().x());
        e.y = int(event->position().y());
        e.modifiers = detail::ModifierFlags(event->modifiers());
        QueueEvent(e);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (!takesKeys_) {
            QWidget::keyPressEvent(event);
            return;
        }
        if (IsModifierKey(event->key())) return;
        // The typed character comes just before the key-down of the same press.
        if (const char16_t c = TypedCharacter(event)) {
            Event text = keyEvent(kSubTextInput, event);
            text.character = c;
            text.keyCode = c;
            QueueEvent(text);
        }
        QueueEvent(keyEvent(kSubKeyDown, event));
    }

    void keyReleaseEvent(QKeyEvent* event) override {
        if (!takesKeys_ || event->isAutoRepeat() || IsModifierKey(event->key())) return;
        QueueEvent(keyEvent(kSubKeyUp, event));
    }

    // A canvas that takes keys keeps Tab for itself. A field placed on it (a
    // cell being edited) is left by Tab and Shift+Tab, as any field is, and
    // the keyboard comes back to the canvas the field belongs to.
    bool focusNextPrevChild(bool next) override {
        if (!takesKeys_) return QWidget::focusNextPrevChild(next);
        QWidget* focus = QApplication::focusWidget();
        if (focus == nullptr || focus == this || !isAncestorOf(focus)) return false;
        setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }

private:
    // Of `region`, what no sibling stacked above shows over: a scroll bar
    // laid over the canvas's edge would be painted again with every drawing
    // under it, though its pixels did not change.
    QRegion Uncovered(QRegion region) const {
        const QWidget* parent = parentWidget();
        if (parent == nullptr) return region;
        const QObjectList& siblings = parent->children();
        for (qsizetype i = siblings.indexOf(const_cast<CanvasWidget*>(this)) + 1; i < siblings.size(); ++i) {
            const auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
            if (sibling == nullptr || sibling->isWindow() || !sibling->isVisible() || !PaintsAll(sibling)) continue;
            region -= sibling->geometry().translated(-pos());
        }
        return region;
    }
    // Clipped away by a holder, as a page item scrolled off is: no sibling
    // is looked at, so this costs nothing beside a keystroke's drawing.
    bool OutOfView() const {
        QRect seen = rect();
        for (const QWidget* at = this; !at->isWindow() && at->parentWidget() != nullptr; at = at->parentWidget()) {
            seen = seen.translated(at->pos()) & at->parentWidget()->rect();
            if (seen.isEmpty()) return true;
        }
        return false;
    }
    static bool PaintsAll(const QWidget* widget) {
        return widget->testAttribute(Qt::WA_OpaquePaintEvent) || widget->autoFillBackground() ||
               qobject_cast<const QScrollBar*>(widget) != nullptr;
    }

    Event base(int subtype) const {
        Event e;
        e.kind = kEventControl;
        e.control = detail::ControlOf(this);
        e.window = ControlWindow(e.control);
        e.subtype = subtype;
        return e;
    }

    Event keyEvent(int subtype, const QKeyEvent* event) const {
        Event e = base(subtype);
        e.keyCode = KeyCodeOf(event);
        e.modifiers = detail::ModifierFlags(event->modifiers());
        return e;
    }

    void queueMouse(int subtype, const QMouseEvent* event) {
        Event e = base(subtype);
        if (e.control < 0) return;
        e.x = int(event->position().x());
        e.y = int(event->position().y());
        e.modifiers = detail::ModifierFlags(event->modifiers());
        if (subtype == kSubRightClick && !(e.modifiers & kModControl) && IsControlChord(event->modifiers()))
            e.modifiers = (e.modifiers & ~(kModCommand | kModOption)) | kModControl;
        const Qt::MouseButtons held = event->buttons() | event->button();
        e.buttons = ((held & Qt::LeftButton) ? 1 : 0) | ((held & Qt::RightButton) ? 2 : 0);
        QueueEvent(e);
    }

    Qt::FocusPolicy keyPolicy() const {
        return !takesKeys_ ? Qt::NoFocus : showsCaret_ ? Qt::StrongFocus : Qt::TabFocus;
    }

    static constexpr int kRingWidth = 2;

    struct Packed {
        std::vector<quint32> pixels;
        QSize size;
        qreal ratio = 1;
    };

    QImage store_;
    std::optional<Packed> packed_;
    bool takesKeys_ = false;
    bool showsCaret_ = false;
    bool parked_ = false;
    bool keysSet_ = false;
    bool pendingDouble_ = false;
    bool emulatedRight_ = false;
    int wheelRest_ = 0;
};

CanvasWidget* FindCanvas(int control) {
    detail::ControlRecord* record = detail::FindControl(control);
    return record && record->kind == kCanvas ? static_cast<CanvasWidget*>(record->widget.data()) : nullptr;
}

}  // namespace

namespace detail {

QWidget* CreateCanvasWidget(QWidget* parent, int flags) { return new CanvasWidget(parent, flags); }

void PackCanvasesOf(QWidget* window) {
    // By dynamic_cast: the canvas has no meta-object of its own, so
    // findChildren<CanvasWidget*> would take every widget for one.
    for (QWidget* child : window->findChildren<QWidget*>())
        if (auto* canvas = dynamic_cast<CanvasWidget*>(child)) canvas->pack();
}

int KeyCanvasInFocus() {
    // While no window is active (one just closed, the window manager not yet
    // done) the keys go to the focus of the window that holds the keyboard.
    const QWidget* focus = QApplication::focusWidget();
    if (focus == nullptr)
        if (const QWidget* window = KeyboardWindow()) focus = window->focusWidget();
    const auto* canvas = dynamic_cast<const CanvasWidget*>(focus);
    return canvas != nullptr && canvas->takesKeys() ? ControlOf(canvas) : -1;
}

void SetCanvasPointer(QWidget* widget, int shape) {
    auto* canvas = dynamic_cast<CanvasWidget*>(widget);
    if (canvas && canvas->pointerShape == shape) return;
    if (canvas) canvas->pointerShape = shape;
    switch (shape) {
    case kPointerHand: widget->setCursor(Qt::PointingHandCursor); break;
    case kPointerBusy: widget->setCursor(Qt::BusyCursor); break;
    case kPointerText: widget->setCursor(Qt::IBeamCursor); break;
    default: widget->setCursor(Qt::ArrowCursor); break;
    }
}

}  // namespace detail

QImage* CanvasBackStore(int control) {
    CanvasWidget* canvas = FindCanvas(control);
    return canvas ? canvas->store() : nullptr;
}

bool CanvasHasBackStore(int control) {
    const CanvasWidget* canvas = FindCanvas(control);
    return canvas && canvas->hasStore();
}

bool StartDrawingCanvas(int control) {
    CanvasWidget* canvas = FindCanvas(control);
    // Nothing of a canvas of no size is seen, so nothing is drawn into it.
    const bool seen = canvas != nullptr && !canvas->size().isEmpty();
    return detail::StartDrawingOnImage(seen ? canvas->store() : nullptr, detail::OutputKind::Canvas, control, canvas);
}

void ParkCanvas(int control, bool parked) {
    if (CanvasWidget* canvas = FindCanvas(control)) canvas->park(parked);
}

void SetCanvasKeys(int control, int flags) {
    if (CanvasWidget* canvas = FindCanvas(control)) canvas->setKeys(flags);
}

void MarkCanvasOpaque(int control) {
    if (CanvasWidget* canvas = FindCanvas(control)) canvas->setAttribute(Qt::WA_OpaquePaintEvent);
}

void CanvasUpdated(int control) {
    if (CanvasWidget* canvas = FindCanvas(control)) canvas->update();
}

}  // namespace tk
