#include "toolkit/draw.h"

#include "toolkit/colour.h"
#include "toolkit/draw_detail.h"
#include "toolkit/font.h"
#include "toolkit/image.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QImage>
#include <QtMath>
#include <QLinearGradient>
#include <QList>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QRect>
#include <QTransform>
#include <QString>
#include <QTextLayout>
#include <QTextOption>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

namespace tk {

namespace {

// Texts of one font laid out once at the reference size. The layouts keep
// their shaped glyphs (cache enabled), so drawing one again only places them.
struct ShapedTexts {
    QFont font;
    int dpi = 0;  // the device's, which the layouts' font is resolved for
    QHash<QString, std::shared_ptr<QTextLayout>> layouts;
};

// Kept across outputs on each thread, the most recently used font last: every
// canvas of a page opens an output of its own, and a pupil opened again draws
// the same words into new ones.
thread_local std::vector<ShapedTexts> shapedTexts;

// Text blocks drawn on boxes of one colour (FillBoxWithText), by what
// decides their pixels: met once they are only counted; met again, the
// pixels they gave are kept with those left of the box they lay on, and
// copied wherever the same block meets the same pixels.
struct TextBlockPixels {
    QImage before;  // left of the box, under the glyphs; null when none
    QImage after;   // the block as drawn
};
struct TextBlockEntry {
    QRect ink;  // device pixels, from the whole pixel of the first line's corner
    int seen = 0;
    std::vector<TextBlockPixels> variants;
};
struct TextBlocks {
    QHash<QByteArray, TextBlockEntry> entries;
    qint64 keptBytes = 0;
    QFont keyFont;  // the font whose key was made last, and the key
    QByteArray fontKey;
};

// The thread's blocks outlive its outputs: a page drawn again finds them.
thread_local TextBlocks textBlocks;

// Bands of whole device rows (CopyBand): met once only counted; met again,
// the rows before and after drawing are kept; from then on copied wherever
// the same key meets the same rows before.
struct KeptBand {
    int seen = 0;
    QImage before;
    QImage after;
};
struct Bands {
    QHash<QByteArray, KeptBand> entries;
    qint64 keptBytes = 0;
    QByteArray pendingKey;  // drawn now, kept by KeepBand
    QRect pendingRows;
};

struct DrawingContext {
    detail::OutputKind kind = detail::OutputKind::Image;
    QImage* image = nullptr;              // image-backed outputs
    std::unique_ptr<QPainter> ownPainter;  // image-backed outputs
    QPainter* painter = nullptr;           // the painter in use
    int number = 0;                        // image number or canvas control
    QPointer<QObject> shownBy;             // told when the output closes
    QRegion changed;                       // ShowOnlyBox's boxes, in points
    int width = 0, height = 0;             // printer page size
    int savedDepth = 0;                    // SaveDrawingState calls not yet restored
    DrawMode mode = DrawMode::AlphaBlend;
    QPainterPath path;
    QFont font;            // the selected font at kReferenceSize
    double fontScale = 1;  // selected size / kReferenceSize
    std::optional<QFontMetricsF> metrics;
    QHash<QString, double>* widths = nullptr;  // the metrics' font's, with them
    Bands bands;
};

thread_local std::unique_ptr<DrawingContext> drawCurrent;

// The widths of texts measured on this thread, by font (every font is laid
// out at one reference size): a report's words are measured when its items
// are paginated, laid out and drawn, and most words come again. Each costs a
// shaping of the text the first time, a lookup after. Emptied (never freed:
// contexts point into it) once it holds many texts.
struct FontHash {
    size_t operator()(const QFont& font) const { return size_t(qHash(font)); }
};
struct TextWidths {
    std::unordered_map<QFont, QHash<QString, double>, FontHash> byFont;
    qsizetype count = 0;
};
thread_local TextWidths textWidths;
constexpr qsizetype kMostTextWidths = 20000;

// Every output is 72 dpi, so that a font's point size is its size in user
// units; QPainter resolves fonts for its device's dpi.
constexpr int kDotsPerMetre72 = 2835;

// Qt rounds a font's size to whole pixels when it loads it, so text is
// always laid out at this one size and scaled to the size asked for. With
// hinting off, every size and every output then measures and breaks lines
// exactly in proportion.
constexpr double kReferenceSize = 1000;

QColor Colour(quint32 colour, int alpha) {
    QColor c = ToQColor(colour & 0xFFFFFFu);
    c.setAlpha(qBound(0, alpha, 255));
    return c;
}

QPen Pen(quint32 colour, double width, int alpha) {
    QPen pen(Colour(colour, alpha), width);
    pen.setCapStyle(Qt::SquareCap);  // one cap on every output, as in the PDFs
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

QPainter::CompositionMode CompositionFor(DrawMode mode) {
    switch (mode) {
    case DrawMode::Plain: return QPainter::CompositionMode_Source;
    case DrawMode::AlphaChannel: return QPainter::CompositionMode_DestinationIn;
    case DrawMode::AlphaBlend: break;
    }
    return QPainter::CompositionMode_SourceOver;
}

void PreparePainter(DrawingContext& context) {
    QPainter& painter = *context.painter;
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(Qt::NoPen);
    context.font = SlotFont(-1, kReferenceSize);
    context.fontScale = 10 / kReferenceSize;
    painter.setFont(context.font);
    context.metrics.reset();
}

bool OnUiThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && QThread::currentThread() == app->thread();
}

void CloseCurrent() {
    if (!drawCurrent) return;
    std::unique_ptr<DrawingContext> context = std::move(drawCurrent);
    if (context->ownPainter) {
        context->ownPainter->end();
    } else if (context->painter != nullptr) {
        while (context->savedDepth-- > 0) context->painter->restore();
        context->painter->restore();
    }
    if (context->shownBy && OnUiThread()) {
        detail::OutputClosed closed;
        closed.changed = context->changed;
        QCoreApplication::sendEvent(context->shownBy.data(), &closed);
    }
}

DrawingContext* Open() { return drawCurrent.get(); }

// Metrics at the reference size: multiply by fontScale.
const QFontMetricsF& Metrics(DrawingContext& context) {
    // The painter's font is the selected font resolved for the 72-dpi device.
    if (!context.metrics) {
        context.metrics.emplace(context.painter->font());
        context.widths = &textWidths.byFont[context.painter->font()];
    }
    return *context.metrics;
}

// Scales the painter from user units at (x, y) to reference-size units.
void EnterTextSpace(DrawingContext& context, double x, double y) {
    context.painter->save();
    context.painter->translate(x, y);
    context.painter->scale(context.fontScale, context.fontScale);
}

// Text that a laid-out line shows as drawText does: no controls, no soft
// hyphen, no right-to-left script (so "auto" direction means left to right).
bool IsPlainLine(const QString& text) {
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u < 0x20 || (u >= 0x7F && u < 0xA0) || u == 0xAD || u >= 0x590) return false;
    }
    return true;
}

constexpr qsizetype kShapedTextsPerFont = 1024;
constexpr size_t kShapedFonts = 8;

// The text laid out on one line in the selected font, shaped once per thread:
// shaping costs more than placing a short text's glyphs, and pages draw the
// same words again and again (grid entries, headings, a pupil opened again).
// Raster outputs only: the printer and PDF engines get drawText, which they
// record with its characters. nullptr: draw the text with drawText.
const QTextLayout* ShapedText(DrawingContext& context, const QString& text) {
    QPainter& p = *context.painter;
    const QPaintEngine* engine = p.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster || p.layoutDirection() == Qt::RightToLeft ||
        !IsPlainLine(text))
        return nullptr;
    const QFont& font = p.font();
    const int dpi = p.device()->logicalDpiY();
    std::vector<ShapedTexts>& kept = shapedTexts;
    auto cache = std::find_if(kept.begin(), kept.end(),
                              [&](const ShapedTexts& texts) { return texts.dpi == dpi && texts.font == font; });
    if (cache == kept.end()) {
        if (kept.size() >= kShapedFonts) kept.erase(kept.begin());
        kept.push_back(ShapedTexts{font, dpi, {}});
        cache = kept.end() - 1;
    } else if (cache != kept.end() - 1) {
        std::rotate(cache, cache + 1, kept.end());
        cache = kept.end() - 1;
    }
    if (const auto found = cache->layouts.constFind(text); found != cache->layouts.constEnd()) return found->get();
    if (cache->layouts.size() >= kShapedTextsPerFont) cache->layouts.clear();

    auto layout = std::make_shared<QTextLayout>(text, font, p.device());
    QTextOption option;
    option.setTextDirection(p.layoutDirection());  // as drawText lays it out
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    layout->createLine();
    layout->endLayout();
    if (layout->lineCount() != 1) return nullptr;
    return cache->layouts.insert(text, std::move(layout))->get();
}

// DrawText's drawing, on `painter`: the output's own, or an image that
// stands in for a part of it.
void PaintText(DrawingContext& context, QPainter& painter, double x, double y, const QString& text,
               const QColor& pen, int back) {
    const QFontMetricsF& m = Metrics(context);
    const QTextLayout* shaped = ShapedText(context, text);
    painter.save();
    painter.translate(x, y);
    painter.scale(context.fontScale, context.fontScale);
    if (back != kTransparent)
        painter.fillRect(QRectF(0, 0, m.horizontalAdvance(text), m.ascent() + m.descent()), Colour(quint32(back), 255));
    painter.setPen(pen);
    if (shaped != nullptr)
        shaped->lineAt(0).draw(&painter, QPointF(0, 0));
    else
        painter.drawText(QPointF(0, m.ascent()), text);
    painter.restore();
}

// A level or upright line whose square-capped outline falls on whole
// device pixels covers them whole and nothing else: filled as that box, with
// the pixels the stroke gives, at a fraction of its cost (a grid's rules).
bool FillLineOnPixels(QPainter& p, double x1, double y1, double x2, double y2, double width, const QColor& colour) {
    if ((x1 != x2) == (y1 != y2) || p.worldTransform().type() > QTransform::TxScale || p.viewTransformEnabled() ||
        p.paintEngine() == nullptr || p.paintEngine()->type() != QPaintEngine::Raster)
        return false;
    const double half = width / 2;
    const QRectF box = QRectF(QPointF(std::min(x1, x2) - half, std::min(y1, y2) - half),
                              QPointF(std::max(x1, x2) + half, std::max(y1, y2) + half));
    const QRectF device = p.worldTransform().mapRect(box);
    const auto whole = [](double v) { return v == std::floor(v); };
    if (!whole(device.left()) || !whole(device.top()) || !whole(device.right()) || !whole(device.bottom())) return false;
    p.fillRect(box, colour);
    return true;
}

// ---- text blocks on boxes of one colour

constexpr int kTextBlocksKept = 1024;
constexpr size_t kTextBlockVariants = 4;
constexpr qint64 kTextBlockBytesKept = 8 << 20;
constexpr int kInkMargin = 2;  // device pixels around the glyphs' boxes
constexpr qint64 kBandBytesKept = 24 << 20;

// The image the painter draws on, when pixels copied into it stand for
// drawing: plain blending, no clip, no view transform, one pixel a unit.
QImage* CopyableTarget(const DrawingContext& context) {
    const QPainter& p = *context.painter;
    QPaintDevice* device = p.device();
    if (device == nullptr || device->devType() != QInternal::Image || context.mode != DrawMode::AlphaBlend ||
        p.hasClipping() || p.opacity() != 1.0 || p.compositionMode() != QPainter::CompositionMode_SourceOver ||
        p.viewTransformEnabled() || p.worldTransform().type() > QTransform::TxScale)
        return nullptr;
    auto* image = static_cast<QImage*>(device);
    const bool format = image->format() == QImage::Format_RGB32 ||
                        image->format() == QImage::Format_ARGB32_Premultiplied;
    return format && image->devicePixelRatio() == 1.0 ? image : nullptr;
}

// Everything the glyphs' pixels follow from: the scale, the first line's
// corner within its device pixel, the font, the colours and each line's text
// and place from the first.
QByteArray TextBlockKey(const DrawingContext& context, const QTransform& t, QPointF phase, quint32 background,
                        std::span<const BoxTextLine> lines, quint32 colour) {
    QByteArray key;
    const auto add = [&key](const auto& value) { key.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(t.m11());
    add(t.m22());
    add(phase.x());
    add(phase.y());
    add(context.fontScale);
    add(background);
    add(colour);
    TextBlocks& blocks = textBlocks;
    if (blocks.fontKey.isEmpty() || !(blocks.keyFont == context.painter->font())) {
        blocks.keyFont = context.painter->font();
        blocks.fontKey = blocks.keyFont.key().toUtf8();
    }
    key.append(blocks.fontKey);
    for (const BoxTextLine& line : lines) {
        add(line.x - lines.front().x);
        add(line.y - lines.front().y);
        add(line.text.size());
        key.append(reinterpret_cast<const char*>(line.text.constData()), line.text.size() * qsizetype(sizeof(QChar)));
    }
    return key;
}

// The device pixels the lines' glyphs can touch, with a margin.
QRect TextBlockInk(DrawingContext& context, const QTransform& t, std::span<const BoxTextLine> lines) {
    const QFontMetricsF& m = Metrics(context);
    const double scale = context.fontScale;
    QRectF ink;
    for (const BoxTextLine& line : lines) {
        const QRectF glyphs = m.boundingRect(line.text);
        ink |= QRectF(line.x + glyphs.x() * scale, line.y + (m.ascent() + glyphs.y()) * scale,
                      glyphs.width() * scale, glyphs.height() * scale);
    }
    return t.mapRect(ink).toAlignedRect().adjusted(-kInkMargin, -kInkMargin, kInkMargin, kInkMargin);
}

// The device pixels an opaque fill of the box covers whole.
QRect CoveredPixels(const QTransform& t, const FillArea& box) {
    if (box.width <= 0 || box.height <= 0) return QRect();
    const QRectF device = t.mapRect(QRectF(box.x, box.y, box.width, box.height));
    return QRect(QPoint(qCeil(device.left()), qCeil(device.top())),
                 QPoint(qFloor(device.right()) - 1, qFloor(device.bottom()) - 1));
}

bool SamePixels(const QImage& image, const QRect& area, const QImage& kept) {
    if (kept.size() != area.size() || kept.format() != image.format()) return false;
    const size_t bytes = size_t(area.width()) * 4;
    for (int y = 0; y < area.height(); ++y)
        if (std::memcmp(image.constScanLine(area.y() + y) + size_t(area.x()) * 4, kept.constScanLine(y), bytes) != 0)
            return false;
    return true;
}

// Draws the block by copying the pixels it gave when drawn before onto the
// same pixels; false when it must be drawn. The glyphs may reach left of the
// box (over what is drawn there) and right of it only where the next fill
// covers them; above and below they stay in the box. What the glyphs left of
// the box lie on is compared before each copy; the box's own pixels are its
// colour.
bool CopyTextBlock(DrawingContext& context, const FillArea& box, quint32 background,
                   std::span<const BoxTextLine> lines, quint32 colour, const FillArea& coveredNext) {
    QImage* target = CopyableTarget(context);
    if (target == nullptr) return false;
    const QTransform t = context.painter->worldTransform();
    const QPointF corner = t.map(QPointF(lines.front().x, lines.front().y));
    const QPoint whole(qFloor(corner.x()), qFloor(corner.y()));
    const QByteArray key = TextBlockKey(context, t, corner - QPointF(whole), background, lines, colour);
    TextBlocks& blocks = textBlocks;
    auto found = blocks.entries.find(key);
    if (found == blocks.entries.end()) {
        if (blocks.entries.size() >= kTextBlocksKept || blocks.keptBytes >= kTextBlockBytesKept) blocks = TextBlocks();
        found = blocks.entries.insert(key, TextBlockEntry{TextBlockInk(context, t, lines).translated(-whole), 0, {}});
    }
    TextBlockEntry& entry = *found;
    const QRect ink = entry.ink.translated(whole);
    const QRect inside = CoveredPixels(t, box);
    if (ink.top() < inside.top() || ink.bottom() > inside.bottom() || ink.right() < inside.left()) return false;
    if (ink.right() > inside.right()) {
        const QRect beyond(QPoint(inside.right() + 1, ink.top()), ink.bottomRight());
        if (!CoveredPixels(t, coveredNext).contains(beyond & target->rect())) return false;
    }
    const QRect block = QRect(ink.topLeft(), QPoint(std::min(ink.right(), inside.right()), ink.bottom())) &
                        target->rect();
    const QRect before = QRect(block.topLeft(), QPoint(std::min(block.right(), inside.left() - 1), block.bottom()));
    for (const TextBlockPixels& kept : entry.variants) {
        if (kept.after.size() != block.size() || (before.isValid() && !SamePixels(*target, before, kept.before)))
            continue;
        QPainter& p = *context.painter;
        p.save();
        p.setWorldTransform(QTransform());
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(block.topLeft(), kept.after);
        p.restore();
        return true;
    }
    // Met for the first time, nothing kept; met again, kept as drawn.
    if (entry.seen++ == 0 || entry.variants.size() >= kTextBlockVariants || blocks.keptBytes >= kTextBlockBytesKept)
        return false;
    TextBlockPixels kept;
    if (before.isValid()) kept.before = target->copy(before);
    for (const BoxTextLine& line : lines)
        PaintText(context, *context.painter, line.x, line.y, line.text, Colour(colour, 255), kTransparent);
    kept.after = target->copy(block);
    blocks.keptBytes += kept.before.sizeInBytes() + kept.after.sizeInBytes();
    entry.variants.push_back(std::move(kept));
    return true;
}

QString WithLineSeparators(QString text) {
    text.replace(QLatin1String("\r\n"), QString(QChar::LineSeparator));
    text.replace(QLatin1Char('\r'), QChar::LineSeparator);
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    return text;
}

// Lays text out in lines of width, one lineHeight apart from y 0 down.
void LayOut(QTextLayout& layout, double width, double lineHeight, TextAlign align) {
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    option.setAlignment(align == TextAlign::Right    ? Qt::AlignRight
                        : align == TextAlign::Centre ? Qt::AlignHCenter
                                                     : Qt::AlignLeft);
    layout.setTextOption(option);
    layout.setCacheEnabled(true);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += lineHeight;
    }
    layout.endLayout();
}

QGradientStops Stops(std::span<const GradientStop> stops) {
    QGradientStops result;
    for (const GradientStop& stop : stops) {
        result.append({qBound(0.0, stop.at, 1.0), Colour(stop.colour, stop.alpha)});
    }
    return result;
}

// Sets the alpha of the device pixels whose centres lie inside rect (user
// units) to alpha, keeping their colour. Image outputs only.
void SetAlphaInRect(DrawingContext& context, const QRectF& rect, int alpha) {
    QImage* image = context.image;
    if (image == nullptr || image->format() != QImage::Format_ARGB32_Premultiplied) return;
    const QRectF device = context.painter->deviceTransform().mapRect(rect);
    const int x0 = qMax(0, qRound(device.left())), x1 = qMin(image->width(), qRound(device.right()));
    const int y0 = qMax(0, qRound(device.top())), y1 = qMin(image->height(), qRound(device.bottom()));
    for (int y = y0; y < y1; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image->scanLine(y));
        for (int x = x0; x < x1; ++x) {
            const QRgb plain = qUnpremultiply(row[x]);
            row[x] = qPremultiply(qRgba(qRed(plain), qGreen(plain), qBlue(plain), alpha));
        }
    }
}

}  // namespace

namespace detail {

QEvent::Type OutputClosedEvent() {
    static const auto type = QEvent::Type(QEvent::registerEventType());
    return type;
}

bool StartDrawingOnImage(QImage* image, OutputKind kind, int number, QObject* shownBy) {
    CloseCurrent();
    if (image == nullptr || image->isNull()) return false;
    if (image->dotsPerMeterX() != kDotsPerMetre72) image->setDotsPerMeterX(kDotsPerMetre72);
    if (image->dotsPerMeterY() != kDotsPerMetre72) image->setDotsPerMeterY(kDotsPerMetre72);
    auto context = std::make_unique<DrawingContext>();
    context->kind = kind;
    context->image = image;
    context->number = number;
    context->shownBy = shownBy;
    context->ownPainter = std::make_unique<QPainter>();
    if (!context->ownPainter->begin(image)) return false;
    context->painter = context->ownPainter.get();
    PreparePainter(*context);
    drawCurrent = std::move(context);
    return true;
}

bool StartDrawingOnPainter(QPainter* painter, OutputKind kind, int width, int height) {
    CloseCurrent();
    if (painter == nullptr || !painter->isActive()) return false;
    auto context = std::make_unique<DrawingContext>();
    context->kind = kind;
    context->painter = painter;
    context->width = width;
    context->height = height;
    painter->save();
    PreparePainter(*context);
    drawCurrent = std::move(context);
    return true;
}

void StopDrawingOnPainter(const QPainter* painter) {
    if (drawCurrent && drawCurrent->painter == painter) CloseCurrent();
}

void StopDrawingOnImage(const QImage* image) {
    if (drawCurrent && drawCurrent->image == image) CloseCurrent();
}

}  // namespace detail

// ------------------------------------------------------------- outputs

bool StartDrawingImage(int number) {
    return detail::StartDrawingOnImage(ImageObject(number), detail::OutputKind::Image, number);
}

bool StartDrawingScratch() {
    if (!ImageExists(kScratchImage) && CreateImage(kScratchImage, 1, 1, 24, 0xFFFFFF) == 0) {
        CloseCurrent();
        return false;
    }
    return detail::StartDrawingOnImage(ImageObject(kScratchImage), detail::OutputKind::Scratch,
                                       kScratchImage);
}

bool StartDrawingImageObject(QImage* image) {
    return detail::StartDrawingOnImage(image, detail::OutputKind::Image, 0);
}

void StopDrawing() { CloseCurrent(); }

void ShowOnlyBox(double x, double y, double width, double height) {
    DrawingContext* c = Open();
    if (c == nullptr || c->shownBy.isNull() || width <= 0 || height <= 0) return;
    // A pixel more each side: a box off the pixel grid is blended into them.
    const QRect box = c->painter->worldTransform().mapRect(QRectF(x, y, width, height)).toAlignedRect();
    c->changed += box.adjusted(-1, -1, 1, 1);
}

bool DrawingOpen() { return drawCurrent != nullptr; }

int OutputWidth() {
    const DrawingContext* c = Open();
    if (!c) return 0;
    return c->image ? c->image->width() : c->width;
}

int OutputHeight() {
    const DrawingContext* c = Open();
    if (!c) return 0;
    return c->image ? c->image->height() : c->height;
}

double OutputPixelRatio() {
    const DrawingContext* c = Open();
    if (!c) return 1;
    return c->image ? c->image->devicePixelRatio() : 1;
}

// --------------------------------------------------------------- state

void SetDrawingMode(DrawMode mode) {
    DrawingContext* c = Open();
    if (!c) return;
    c->mode = mode;
    // Printer engines without Porter-Duff modes (PDF, PostScript) would warn
    // on every page; what the program prints there is opaque, so source-over
    // draws it the same.
    const QPaintEngine* engine = c->painter->paintEngine();
    if (engine != nullptr && !engine->hasFeature(QPaintEngine::PorterDuff)) return;
    c->painter->setCompositionMode(CompositionFor(mode));
}

void FillOutput(quint32 colour, int alpha) {
    DrawingContext* c = Open();
    if (!c) return;
    QPainter& p = *c->painter;
    p.save();
    p.resetTransform();
    p.setClipping(false);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    if (c->image) {
        p.fillRect(QRectF(0, 0, c->image->width(), c->image->height()), Colour(colour, alpha));
    } else {
        p.fillRect(p.window(), Colour(colour, alpha));
    }
    p.restore();
}

void SaveDrawingState() {
    DrawingContext* c = Open();
    if (!c) return;
    c->painter->save();
    ++c->savedDepth;
}

void RestoreDrawingState() {
    DrawingContext* c = Open();
    if (!c || c->savedDepth == 0) return;
    c->painter->restore();
    --c->savedDepth;
    c->mode = c->painter->compositionMode() == QPainter::CompositionMode_Source          ? DrawMode::Plain
              : c->painter->compositionMode() == QPainter::CompositionMode_DestinationIn ? DrawMode::AlphaChannel
                                                                                          : DrawMode::AlphaBlend;
    if (c->painter->font() != c->font) {
        c->painter->setFont(c->font);
        c->metrics.reset();
    }
}

void ScaleDrawing(double sx, double sy) {
    if (DrawingContext* c = Open()) c->painter->scale(sx, sy);
}

void TranslateDrawing(double dx, double dy) {
    if (DrawingContext* c = Open()) c->painter->translate(dx, dy);
}

void ClipRect(double x, double y, double width, double height) {
    DrawingContext* c = Open();
    if (!c) return;
    const Qt::ClipOperation op = c->painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
    c->painter->setClipRect(QRectF(x, y, width, height), op);
}

void ClipToPath() {
    DrawingContext* c = Open();
    if (!c) return;
    const Qt::ClipOperation op = c->painter->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip;
    c->painter->setClipPath(c->path, op);
    c->path = QPainterPath();
}

// ----------------------------------------------------- boxes and lines

void FillBox(double x, double y, double width, double height, quint32 colour, int alpha) {
    DrawingContext* c = Open();
    if (!c || width <= 0 || height <= 0) return;
    const QRectF rect(x, y, width, height);
    if (c->mode == DrawMode::AlphaChannel) {
        SetAlphaInRect(*c, rect, alpha);
        return;
    }
    c->painter->fillRect(rect, Colour(colour, alpha));
}

void FrameBox(double x, double y, double width, double height, quint32 colour, double lineWidth,
              int alpha) {
    DrawingContext* c = Open();
    if (!c || width <= 0 || height <= 0 || lineWidth <= 0) return;
    if (width <= 2 * lineWidth || height <= 2 * lineWidth) {
        FillBox(x, y, width, height, colour, alpha);
        return;
    }
    // Four boxes that do not overlap, so that a translucent frame is even.
    const double inner = height - 2 * lineWidth;
    FillBox(x, y, width, lineWidth, colour, alpha);
    FillBox(x, y + height - lineWidth, width, lineWidth, colour, alpha);
    FillBox(x, y + lineWidth, lineWidth, inner, colour, alpha);
    FillBox(x + width - lineWidth, y + lineWidth, lineWidth, inner, colour, alpha);
}

void DrawLine(double x1, double y1, double x2, double y2, quint32 colour, double lineWidth,
              int alpha) {
    DrawingContext* c = Open();
    if (!c || lineWidth <= 0) return;
    QPainter& p = *c->painter;
    if (FillLineOnPixels(p, x1, y1, x2, y2, lineWidth, Colour(colour, alpha))) return;
    p.save();
    p.setPen(Pen(colour, lineWidth, alpha));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    p.restore();
}

void FillCircle(double cx, double cy, double radius, quint32 colour, int alpha) {
    DrawingContext* c = Open();
    if (!c || radius <= 0) return;
    QPainterPath disc;
    disc.addEllipse(QPointF(cx, cy), radius, radius);
    c->painter->fillPath(disc, Colour(colour, alpha));
}

// --------------------------------------------------------------- paths

void PathMoveTo(double x, double y) {
    if (DrawingContext* c = Open()) c->path.moveTo(x, y);
}

void PathLineTo(double x, double y) {
    if (DrawingContext* c = Open()) c->path.lineTo(x, y);
}

void PathCurveTo(double x1, double y1, double x2, double y2, double x, double y) {
    if (DrawingContext* c = Open()) c->path.cubicTo(x1, y1, x2, y2, x, y);
}

void PathClose() {
    if (DrawingContext* c = Open()) c->path.closeSubpath();
}

void PathAddRect(double x, double y, double width, double height) {
    if (DrawingContext* c = Open()) c->path.addRect(QRectF(x, y, width, height));
}

void PathAddCircle(double cx, double cy, double radius) {
    if (DrawingContext* c = Open()) c->path.addEllipse(QPointF(cx, cy), radius, radius);
}

void ClearPath() {
    if (DrawingContext* c = Open()) c->path = QPainterPath();
}

bool PathFromText(const QString& text) {
    DrawingContext* c = Open();
    if (!c) return false;
    QString spaced = text;
    spaced.replace(QLatin1Char(','), QLatin1Char(' '));
    const QStringList tokens = spaced.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QPainterPath path;
    qsizetype i = 0;
    // Reads n numbers after the command at tokens[i]; false when missing.
    auto numbers = [&](int n, double* out) {
        if (i + n >= tokens.size()) return false;
        for (int k = 0; k < n; ++k) {
            bool ok = false;
            out[k] = tokens[i + 1 + k].toDouble(&ok);
            if (!ok) return false;
        }
        i += n + 1;
        return true;
    };
    while (i < tokens.size()) {
        const QString command = tokens[i].toUpper();
        double v[6];
        if (command == QLatin1String("M")) {
            if (!numbers(2, v)) return false;
            path.moveTo(v[0], v[1]);
        } else if (command == QLatin1String("L")) {
            if (!numbers(2, v)) return false;
            path.lineTo(v[0], v[1]);
        } else if (command == QLatin1String("C")) {
            if (!numbers(6, v)) return false;
            path.cubicTo(v[0], v[1], v[2], v[3], v[4], v[5]);
        } else if (command == QLatin1String("Z")) {
            path.closeSubpath();
            ++i;
        } else {
            return false;
        }
    }
    c->path.addPath(path);
    return true;
}

void FillPath(quint32 colour, int alpha, bool keep) {
    DrawingContext* c = Open();
    if (!c) return;
    c->painter->fillPath(c->path, Colour(colour, alpha));
    if (!keep) c->path = QPainterPath();
}

void StrokePath(quint32 colour, double lineWidth, int alpha, bool keep) {
    DrawingContext* c = Open();
    if (!c) return;
    if (lineWidth > 0) c->painter->strokePath(c->path, Pen(colour, lineWidth, alpha));
    if (!keep) c->path = QPainterPath();
}

void FillPathGradient(double x1, double y1, double x2, double y2, std::span<const GradientStop> stops,
                      bool keep) {
    DrawingContext* c = Open();
    if (!c) return;
    QLinearGradient gradient(QPointF(x1, y1), QPointF(x2, y2));
    gradient.setStops(Stops(stops));
    c->painter->fillPath(c->path, QBrush(gradient));
    if (!keep) c->path = QPainterPath();
}

void FillBoxGradient(double x, double y, double width, double height, double x1, double y1,
                     double x2, double y2, std::span<const GradientStop> stops) {
    DrawingContext* c = Open();
    if (!c || width <= 0 || height <= 0) return;
    QLinearGradient gradient(QPointF(x1, y1), QPointF(x2, y2));
    gradient.setStops(Stops(stops));
    c->painter->fillRect(QRectF(x, y, width, height), QBrush(gradient));
}

// ---------------------------------------------------------------- text

bool SelectFont(int slot, double pointSize) {
    DrawingContext* c = Open();
    if (!c || !FontLoaded(slot)) return false;
    const double size = pointSize > 0 ? pointSize : FontSlotSize(slot);
    c->font = SlotFont(slot, kReferenceSize);
    c->fontScale = size / kReferenceSize;
    c->painter->setFont(c->font);
    c->metrics.reset();
    return true;
}

double TextWidth(const QString& text) {
    DrawingContext* c = Open();
    if (!c) return 0;
    const QFontMetricsF& metrics = Metrics(*c);
    const auto known = c->widths->constFind(text);
    if (known != c->widths->constEnd()) return *known * c->fontScale;
    if (++textWidths.count > kMostTextWidths) {
        for (auto& font : textWidths.byFont) font.second.clear();
        textWidths.count = 1;
    }
    const double width = metrics.horizontalAdvance(text);
    c->widths->insert(text, width);
    return width * c->fontScale;
}

double TextHeight() {
    DrawingContext* c = Open();
    if (!c) return 0;
    const QFontMetricsF& m = Metrics(*c);
    return (m.ascent() + m.descent()) * c->fontScale;
}

double TextAscent() {
    DrawingContext* c = Open();
    return c ? Metrics(*c).ascent() * c->fontScale : 0;
}

double TextWidthOfFirst(const QString& text, int count) {
    DrawingContext* c = Open();
    if (!c || count <= 0) return 0;
    return Metrics(*c).horizontalAdvance(text.left(count)) * c->fontScale;
}

QList<double> TextCaretPositions(const QString& text) {
    QList<double> positions;
    DrawingContext* c = Open();
    if (!c) return positions;
    QTextLayout layout(text, c->painter->font(), c->painter->device());
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    positions.reserve(text.size() + 1);
    for (int i = 0; i <= text.size(); ++i) {
        positions.append(line.isValid() ? line.cursorToX(i) * c->fontScale : 0);
    }
    return positions;
}

void DrawText(double x, double y, const QString& text, quint32 colour, int alpha, int back) {
    DrawingContext* c = Open();
    if (!c || text.isEmpty()) return;
    PaintText(*c, *c->painter, x, y, text, Colour(colour, alpha), back);
}

void FillBoxWithText(const FillArea& box, quint32 background, std::span<const BoxTextLine> lines, quint32 colour,
                     const FillArea& coveredNext) {
    FillBox(box.x, box.y, box.width, box.height, background, 255);
    DrawingContext* c = Open();
    if (!c || lines.empty() || CopyTextBlock(*c, box, background, lines, colour, coveredNext)) return;
    for (const BoxTextLine& line : lines) DrawText(line.x, line.y, line.text, colour);
}

bool CopyBand(const QByteArray& key, double top, double bottom) {
    DrawingContext* c = Open();
    if (!c) return false;
    Bands& bands = c->bands;
    bands.pendingKey.clear();
    QImage* target = CopyableTarget(*c);
    if (target == nullptr || bottom <= top) return false;
    const QTransform t = c->painter->worldTransform();
    const double deviceTop = t.map(QPointF(0, top)).y();
    const int first = std::max(qFloor(deviceTop), 0);
    const int last = std::min(qCeil(t.map(QPointF(0, bottom)).y()), target->height());
    if (last <= first) return false;
    const QRect rows(0, first, target->width(), last - first);
    // The caller's key holds what it draws; the band's pixels also follow
    // from the scale and from where the band starts within its device pixel.
    QByteArray full = key;
    const auto add = [&full](const auto& value) { full.append(reinterpret_cast<const char*>(&value), sizeof value); };
    add(t.m11());
    add(t.m22());
    add(t.dx());
    add(deviceTop - qFloor(deviceTop));
    add(rows.height());
    KeptBand& kept = bands.entries[full];
    if (!kept.after.isNull() && SamePixels(*target, rows, kept.before)) {
        QPainter& p = *c->painter;
        p.save();
        p.setWorldTransform(QTransform());
        p.setCompositionMode(QPainter::CompositionMode_Source);
        p.drawImage(rows.topLeft(), kept.after);
        p.restore();
        return true;
    }
    if (kept.seen++ == 0 || !kept.after.isNull() || bands.keptBytes >= kBandBytesKept) return false;
    kept.before = target->copy(rows);
    bands.pendingKey = std::move(full);
    bands.pendingRows = rows;
    return false;
}

void KeepBand() {
    DrawingContext* c = Open();
    if (!c || c->bands.pendingKey.isEmpty()) return;
    Bands& bands = c->bands;
    KeptBand& kept = bands.entries[bands.pendingKey];
    bands.pendingKey.clear();
    const QImage* target = CopyableTarget(*c);
    if (target == nullptr || !target->rect().contains(bands.pendingRows)) {
        kept.before = QImage();
        return;
    }
    kept.after = target->copy(bands.pendingRows);
    bands.keptBytes += kept.before.sizeInBytes() + kept.after.sizeInBytes();
}

void ForgetBands() {
    if (DrawingContext* c = Open()) c->bands = Bands();
}

void DrawTextUpwards(double x, double y, const QString& text, quint32 colour, int alpha) {
    DrawingContext* c = Open();
    if (!c || text.isEmpty()) return;
    const QFontMetricsF& m = Metrics(*c);
    QPainter& p = *c->painter;
    EnterTextSpace(*c, x, y);
    p.rotate(-90);
    p.setPen(Colour(colour, alpha));
    p.drawText(QPointF(0, m.ascent()), text);
    p.restore();
}

// ----------------------------------------------------------- paragraphs

// Paragraph lines are TextHeight() apart, as the renderers count them.
double LineHeightAtReference(DrawingContext& context) {
    const QFontMetricsF& m = Metrics(context);
    return m.ascent() + m.descent();
}

double ParagraphHeight(const QString& text, double width, double maxHeight) {
    DrawingContext* c = Open();
    if (!c || text.isEmpty()) return 0;
    QTextLayout layout(WithLineSeparators(text), c->painter->font(), c->painter->device());
    const double lineHeight = LineHeightAtReference(*c);
    LayOut(layout, width / c->fontScale, lineHeight, TextAlign::Left);
    double height = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        const double bottom = (line.y() + lineHeight) * c->fontScale;
        if (maxHeight > 0 && bottom > maxHeight) break;
        height = bottom;
    }
    return height;
}

QList<int> ParagraphLineStarts(const QString& text, double width) {
    QList<int> starts;
    DrawingContext* c = Open();
    if (!c) return starts;
    QTextLayout layout(WithLineSeparators(text), c->painter->font(), c->painter->device());
    LayOut(layout, width / c->fontScale, LineHeightAtReference(*c), TextAlign::Left);
    for (int i = 0; i < layout.lineCount(); ++i) starts.append(layout.lineAt(i).textStart());
    return starts;
}

void DrawParagraph(double x, double y, double width, double height, const QString& text,
                   quint32 colour, TextAlign align, int alpha) {
    DrawingContext* c = Open();
    if (!c || text.isEmpty() || width <= 0) return;
    QTextLayout layout(WithLineSeparators(text), c->painter->font(), c->painter->device());
    const double lineHeight = LineHeightAtReference(*c);
    LayOut(layout, width / c->fontScale, lineHeight, align);
    QPainter& p = *c->painter;
    EnterTextSpace(*c, x, y);
    p.setPen(Colour(colour, alpha));
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (height > 0 && (line.y() + lineHeight) * c->fontScale > height) break;
        line.draw(&p, QPointF(0, 0));
    }
    p.restore();
}

// -------------------------------------------------------------- images

void DrawImage(int number, double x, double y, int alpha) {
    const QImage* image = ImageObject(number);
    if (!image) return;
    DrawImageScaled(number, x, y, image->width(), image->height(), alpha);
}

void DrawImageScaled(int number, double x, double y, double width, double height, int alpha) {
    const QImage* image = ImageObject(number);
    if (image) DrawImageObjectScaled(*image, x, y, width, height, alpha);
}

void DrawImageObjectScaled(const QImage& image, double x, double y, double width, double height, int alpha) {
    DrawingContext* c = Open();
    if (!c || image.isNull() || width <= 0 || height <= 0 || alpha <= 0) return;
    // Drawing an image into itself goes through a copy.
    const QImage source = &image == c->image ? image.copy() : image;
    QPainter& p = *c->painter;
    p.save();
    if (alpha < 255) p.setOpacity(alpha / 255.0);
    p.drawImage(QRectF(x, y, width, height), source);
    p.restore();
}

// -------------------------------------------------------------- pixels

quint32 ReadPixel(int x, int y) {
    const DrawingContext* c = Open();
    if (!c || !c->image) return 0;
    const QImage& image = *c->image;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return 0;
    QRgb raw = reinterpret_cast<const QRgb*>(image.constScanLine(y))[x];
    if (image.format() == QImage::Format_ARGB32_Premultiplied) {
        raw = qUnpremultiply(raw);
    } else if (!image.hasAlphaChannel()) {
        raw |= 0xFF000000u;
    } else {
        raw = image.pixel(x, y);
    }
    return quint32(qRed(raw)) | (quint32(qGreen(raw)) << 8) | (quint32(qBlue(raw)) << 16) |
           (quint32(qAlpha(raw)) << 24);
}

void WritePixel(int x, int y, quint32 colour, int alpha) {
    DrawingContext* c = Open();
    if (!c || !c->image) return;
    QImage& image = *c->image;
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height()) return;
    alpha = qBound(0, alpha, 255);
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32) {
        if (c->mode != DrawMode::AlphaChannel) image.setPixelColor(x, y, Colour(colour, alpha));
        return;
    }
    QRgb& pixel = reinterpret_cast<QRgb*>(image.scanLine(y))[x];
    if (image.format() == QImage::Format_RGB32) {
        if (c->mode != DrawMode::AlphaChannel) pixel = Colour(colour, 255).rgb();
        return;
    }
    if (c->mode == DrawMode::AlphaChannel) {
        const QRgb plain = qUnpremultiply(pixel);
        pixel = qPremultiply(qRgba(qRed(plain), qGreen(plain), qBlue(plain), alpha));
    } else {
        pixel = qPremultiply(Colour(colour, alpha).rgba());
    }
}

}  // namespace tk
