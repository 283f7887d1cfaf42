/*
 * Keeps an off-screen buffer that sprites are drawn onto and shows copies of it in a child widget
 * laid over a window. The path of a frame is OpenSlateScreen, then clearing and DisplaySprite on
 * the back buffer, then FlipSlateScreen, which copies it to the view and waits. All state sits in
 * one static object; sprites live in it apart from the screen, so they outlast closing and
 * reopening it. Closing the screen and freeing or replacing a sprite by number first end any
 * drawing on the image concerned.
 */
#include "toolkit/slate.h"
#include "toolkit/toolkit_state.h"

#include "toolkit/colour.h"
#include "toolkit/draw_detail.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"

#include <QEvent>
#include <QImage>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <map>
#include <memory>
#include <thread>

namespace tk {

namespace {

// Shows the last flipped frame stretched over the whole window.
class SlateView : public QWidget {
public:
    explicit SlateView(QWidget* parent) : QWidget(parent) {
        // paintEvent covers the whole rectangle, so Qt need not erase the background first, which
        // could flicker.
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Mouse input passes through to the window underneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(parent->size());
        // The view is in no layout; watching the parent's resize events is what keeps it covering
        // the window.
        parent->installEventFilter(this);
    }
    QImage front;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The frame keeps the size it was opened with and is scaled here: 640 x 480 in a window
        // grown to 1280 x 960 is drawn at twice the size.
        painter.drawImage(rect(), front);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == parentWidget() && event->type() == QEvent::Resize) resize(parentWidget()->size());
        // The event is only observed; returning true would keep the window from handling its own
        // resize.
        return false;
    }
};

struct Sprite {
    QImage image;
    // The size DisplaySprite draws at. It is separate from the image, whose pixels zooming never
    // changes.
    int zoomWidth = 0, zoomHeight = 0;
};

struct SlateState {
    // The window owns the view and may destroy it first; the pointer then turns null and
    // SlateScreenOpen reports false.
    QPointer<SlateView> view;
    QImage back;
    bool linear = false;
    std::map<int, std::unique_ptr<Sprite>> sprites;
    // Counts upward from 100000, so handed-out numbers stay clear of callers' own numbers below
    // that.
    int nextSprite = 100000;
};

SlateState& SlateModuleState() {
    static SlateState state;
    return state;
}

Sprite* FindSprite(int number) {
    SlateState& state = SlateModuleState();
    const auto it = state.sprites.find(number);
    return it == state.sprites.end() ? nullptr : it->second.get();
}

}  // namespace

bool InitSlateScreen() { return true; }

bool OpenSlateScreen(int window) {
    // There is one screen at most. The old one goes even when the new window then turns out to be
    // unusable.
    CloseSlateScreen();
    QWidget* host = detail::WindowWidget(window);
    if (host == nullptr || host->width() < 1 || host->height() < 1) return false;
    SlateState& state = SlateModuleState();
    state.back = QImage(host->size(), QImage::Format_RGB32);
    state.back.fill(Qt::black);
    state.view = new SlateView(host);  // owned by the window
    state.view->front = state.back.copy();
    state.view->show();
    state.view->raise();
    return true;
}

void CloseSlateScreen() {
    SlateState& state = SlateModuleState();
    // Drawing has to end before the buffer is dropped at the end of this function.
    detail::StopDrawingOnImage(&state.back);
    delete state.view.data();
    state.view = nullptr;
    state.back = QImage();
}

bool SlateScreenOpen() { return SlateModuleState().view != nullptr; }

int SlateScreenWidth() { return SlateScreenOpen() ? SlateModuleState().back.width() : 0; }

int SlateScreenHeight() { return SlateScreenOpen() ? SlateModuleState().back.height() : 0; }

void ClearSlateScreen(quint32 colour) {
    if (!SlateScreenOpen()) return;
    // Nothing changes on the display until the next flip.
    SlateModuleState().back.fill(ToQColor(colour));
}

void FlipSlateScreen() {
    SlateState& state = SlateModuleState();
    if (!SlateScreenOpen()) return;
    // A deep copy, so drawing the next frame cannot show through in this one.
    state.view->front = state.back.copy();
    // Only schedules the repaint, which runs once control is back in the event loop, after the
    // wait below.
    state.view->update();
    using namespace std::chrono;
    // Wait for the next 1/60 s boundary of the steady clock.
    const auto now = duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
    const long long frame = 1'000'000 / 60;
    // A frame is 16666 microseconds. At now = 50000, 50000 / 16666 is 3, so next is 4 * 16666 =
    // 66664 and the wait is 16664. Exactly on a boundary it waits a whole frame.
    const long long next = (now / frame + 1) * frame;
    std::this_thread::sleep_for(microseconds(next - now));
}

QImage SlateFrame() { return SlateScreenOpen() ? SlateModuleState().view->front : QImage(); }

int CreateSprite(int number, int width, int height) {
    if (width < 1 || height < 1 || number < kNewSprite) return -1;
    SlateState& state = SlateModuleState();
    // The number is taken before the image is made, so a failed creation still uses one up.
    const int target = number == kNewSprite ? state.nextSprite++ : number;
    auto sprite = std::make_unique<Sprite>();
    sprite->image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    if (sprite->image.isNull()) return -1;
    sprite->image.fill(Qt::transparent);
    sprite->zoomWidth = width;
    sprite->zoomHeight = height;
    // The assignment below destroys the old sprite, so drawing on its image must stop first.
    if (Sprite* old = FindSprite(target)) detail::StopDrawingOnImage(&old->image);
    state.sprites[target] = std::move(sprite);
    return target;
}

bool SpriteExists(int number) { return FindSprite(number) != nullptr; }

void FreeSprite(int number) {
    if (Sprite* sprite = FindSprite(number)) {
        detail::StopDrawingOnImage(&sprite->image);
        SlateModuleState().sprites.erase(number);
    }
}

int SpriteFromImage(int image, int number) {
    const QImage* source = ImageObject(image);
    if (source == nullptr) return -1;
    const int sprite = CreateSprite(number, source->width(), source->height());
    if (sprite < 0) return -1;
    // Replaces the transparent image with the picture; the size is the same, so the zoom set by
    // CreateSprite still fits.
    FindSprite(sprite)->image = source->convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return sprite;
}

bool StartDrawingSprite(int number) {
    Sprite* sprite = FindSprite(number);
    return detail::StartDrawingOnImage(sprite ? &sprite->image : nullptr, detail::OutputKind::Sprite,
                                       number);
}

// One setting for all sprites, read at each DisplaySprite; what is already in the buffer stays as
// drawn.
void SetSpriteQuality(bool linear) { SlateModuleState().linear = linear; }

void ZoomSprite(int number, int width, int height) {
    Sprite* sprite = FindSprite(number);
    if (sprite == nullptr || width < 1 || height < 1) return;
    sprite->zoomWidth = width;
    sprite->zoomHeight = height;
}

void DisplaySprite(int number, int x, int y) {
    SlateState& state = SlateModuleState();
    const Sprite* sprite = FindSprite(number);
    if (!SlateScreenOpen() || sprite == nullptr) return;
    QPainter painter(&state.back);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, state.linear);
    // A sprite zoomed to 32 x 32 at (10, 20) covers columns 10 to 41 and rows 20 to 51. Its
    // transparent pixels leave the buffer as it was.
    painter.drawImage(QRect(x, y, sprite->zoomWidth, sprite->zoomHeight), sprite->image);
}

}  // namespace tk

namespace tk::detail {

void ResetSlateState() {
    // Must come before the state is overwritten: the view pointer does not own the widget, which
    // would stay on the window.
    CloseSlateScreen();
    SlateModuleState() = SlateState();
}

}  // namespace tk::detail
