/*
 * Draws icons and three larger pictures with QPainter from a short list of words. DrawResource
 * uses the first word to choose a drawing function and passes it a transparent canvas and the
 * remaining words; the function returns false when they do not suit it. Icon coordinates are
 * written for a 32 by 32 square, and the path helpers are shared between icons, badges and the
 * larger pictures. ShiftHue works apart from this, on an image already made.
 */
#include "icon_painter.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <cmath>
#include <functional>
#include <map>

namespace qm {

namespace {

const QColor kInk(0x2e, 0x34, 0x36);
const QColor kPaper(0xff, 0xff, 0xff);
const QColor kPaperEdge(0x88, 0x8a, 0x85);

// A new QImage has undefined pixels, so the fill is needed before anything is painted with
// transparency.
QImage NewCanvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// Render hints belong to the painter, so setting them here spares each drawing function from doing
// it. Painting ends when the object goes out of scope, so an icon function has finished with its
// image when it returns.
struct IconPainter : QPainter {
    explicit IconPainter(QImage* image) : QPainter(image) {
        setRenderHint(QPainter::Antialiasing);
        setRenderHint(QPainter::TextAntialiasing);
    }
};

// The gradient is fixed to the coordinates of `r`, not to the shape filled later. `r` should
// therefore bound that shape, or the shape shows only part of the change from light at the top to
// dark at the bottom.
QBrush Shaded(const QColor& base, const QRectF& r) {
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, base.lighter(135));
    g.setColorAt(1, base.darker(110));
    return QBrush(g);
}

QFont BoldFont(qreal pixelSize) {
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    // Qt takes whole pixel sizes above zero, so the value is rounded and held at 1 or more.
    font.setPixelSize(std::max(1, int(std::lround(pixelSize))));
    // Without hinting the letter shapes keep their proportions at each size instead of snapping to
    // the pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

// Text centred in `box`, shrunk until it fits.
void DrawFittedText(QPainter& p, const QRectF& box, const QString& text, const QColor& colour,
                    qreal startSize) {
    // This first font serves a start size of 5 or less, for which the loop does not run.
    QFont font = BoldFont(startSize);
    // From 20 the sizes tried are 20, 19 and so on down to 6. If none fits, the text is drawn at 6
    // and may run over the box.
    for (qreal size = startSize; size > 5; size -= 1) {
        font = BoldFont(size);
        const QFontMetricsF m(font);
        // The line height includes room for accents and descenders that short labels seldom fill,
        // so it may exceed the box by 4.
        if (m.horizontalAdvance(text) <= box.width() && m.height() <= box.height() + 4)
            break;
    }
    p.setFont(font);
    // A faint black copy, moved 0.8 right and down, goes first so that the coloured text lies over
    // its own shadow.
    p.setPen(QColor(0, 0, 0, 90));
    p.drawText(box.translated(0.8, 0.8), Qt::AlignCenter, text);
    p.setPen(colour);
    p.drawText(box, Qt::AlignCenter, text);
}

void Tile(QPainter& p, const QColor& colour) {
    // Edges at half coordinates make a pen of width 1 cover whole pixels: a line at 2.5 fills the
    // span from 2 to 3. The other icons place their thin outlines in the same way.
    const QRectF r(2.5, 2.5, 27, 27);
    p.setPen(QPen(colour.darker(150), 1));
    p.setBrush(Shaded(colour, r));
    p.drawRoundedRect(r, 6, 6);
}

// A thick stroke with a darker outline, as ticks, crosses and hands are drawn.
void OutlinedStroke(QPainter& p, const QPainterPath& path, const QColor& colour, qreal width) {
    // An open path would still be filled by a brush, so the brush is taken away.
    p.setBrush(Qt::NoBrush);
    // The darker stroke is 2 wider and drawn first, so 1 unit of it shows on each side of the
    // coloured one.
    p.setPen(QPen(colour.darker(160), width + 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

QPainterPath TickPath(const QRectF& r) {
    // The points are fractions of `r`, so the tick scales with it. In the 26 by 24 box at (3, 4)
    // used by Tick, the low corner falls at about (13.4, 23.7).
    QPainterPath path;
    path.moveTo(r.left() + r.width() * 0.12, r.top() + r.height() * 0.55);
    path.lineTo(r.left() + r.width() * 0.40, r.top() + r.height() * 0.82);
    path.lineTo(r.left() + r.width() * 0.88, r.top() + r.height() * 0.18);
    return path;
}

QPainterPath CrossPath(const QRectF& r) {
    QPainterPath path;
    // Each diagonal is a subpath of its own; the second moveTo keeps a line from joining them
    // along the side.
    path.moveTo(r.topLeft());
    path.lineTo(r.bottomRight());
    path.moveTo(r.topRight());
    path.lineTo(r.bottomLeft());
    return path;
}

// Block arrow pointing up inside `r`, turned to `direction`.
QPolygonF ArrowPolygon(const QRectF& r, const QString& direction) {
    const qreal w = r.width(), h = r.height();
    QPolygonF up;
    // The outline is built pointing up, with its box starting at (0, 0); the transform below turns
    // it and puts it in place.
    up << QPointF(0.5 * w, 0) << QPointF(w, 0.5 * h) << QPointF(0.68 * w, 0.5 * h)
       << QPointF(0.68 * w, h) << QPointF(0.32 * w, h) << QPointF(0.32 * w, 0.5 * h)
       << QPointF(0, 0.5 * h);
    // A word other than the three tested leaves the angle at 0, so it points up. Callers check the
    // word before they get here.
    qreal angle = 0;
    if (direction == QLatin1String("right"))
        angle = 90;
    else if (direction == QLatin1String("down"))
        angle = 180;
    else if (direction == QLatin1String("left"))
        angle = 270;
    // The steps apply to a point from the last to the first: centre the arrow on the origin, turn
    // it, then move it to the centre of `r`. In the 25 unit square at (3.5, 3.5), the tip of a
    // "right" arrow goes from (12.5, 0) to (0, -12.5), then (12.5, 0), and ends at (28.5, 16). The
    // callers pass squares; in an oblong box a quarter turn would reach outside `r`.
    QTransform t;
    t.translate(r.center().x(), r.center().y());
    t.rotate(angle);
    t.translate(-w / 2, -h / 2);
    return t.map(up);
}

QPolygonF StarPolygon(const QPointF& centre, qreal outer, qreal inner) {
    QPolygonF star;
    // Ten points, 36 degrees apart, begin straight above the centre because y grows downwards.
    // Even ones lie on the outer radius and odd ones on the inner, which gives five rays.
    for (int i = 0; i < 10; ++i) {
        const qreal radius = i % 2 == 0 ? outer : inner;
        const qreal a = -M_PI / 2 + i * M_PI / 5;
        star << centre + QPointF(radius * std::cos(a), radius * std::sin(a));
    }
    return star;
}

QPainterPath HeartPath(const QRectF& r) {
    QPainterPath path;
    const qreal x = r.left(), y = r.top(), w = r.width(), h = r.height();
    // Starts at the bottom tip, curves up the left side to the notch a quarter of the way down,
    // and returns by the mirrored right side. Some control points lie outside `r`; they pull the
    // curve and are not points on it.
    path.moveTo(x + w / 2, y + h);
    path.cubicTo(x - w * 0.1, y + h * 0.55, x + w * 0.05, y - h * 0.1, x + w / 2, y + h * 0.25);
    path.cubicTo(x + w * 0.95, y - h * 0.1, x + w * 1.1, y + h * 0.55, x + w / 2, y + h);
    path.closeSubpath();
    return path;
}

QPainterPath PersonPath(const QRectF& r) {
    QPainterPath path;
    const qreal w = r.width(), h = r.height();
    // The head ends at 0.42 of the height and the shoulders begin at 0.46, so a narrow gap
    // separates them: about 1 unit in a figure 27 high.
    path.addEllipse(QRectF(r.left() + w * 0.32, r.top(), w * 0.36, h * 0.42));
    QPainterPath body;
    body.moveTo(r.left(), r.bottom());
    body.cubicTo(r.left(), r.top() + h * 0.5, r.left() + w * 0.25, r.top() + h * 0.46,
                 r.left() + w * 0.5, r.top() + h * 0.46);
    body.cubicTo(r.left() + w * 0.75, r.top() + h * 0.46, r.right(), r.top() + h * 0.5,
                 r.right(), r.bottom());
    body.closeSubpath();
    return path.united(body);
}

void DrawPerson(QPainter& p, const QRectF& r, const QColor& colour) {
    p.setPen(QPen(colour.darker(160), 1));
    p.setBrush(Shaded(colour, r));
    p.drawPath(PersonPath(r));
}

QRectF SheetRect(bool landscape) {
    return landscape ? QRectF(2.5, 6.5, 27, 20) : QRectF(6.5, 2.5, 20, 27);
}

void DrawSheet(QPainter& p, const QRectF& r) {
    p.setPen(QPen(kPaperEdge, 1));
    p.setBrush(kPaper);
    p.drawRect(r);
}

void DrawTextLines(QPainter& p, const QRectF& r, qreal from, qreal to) {
    p.setPen(QPen(QColor(0xba, 0xbd, 0xb6), 1));
    // Lines are 3 apart and stop at `to`: from 6.5 to 26.5 gives seven, the last at 24.5. They
    // keep 3 units clear of both sides of `r`.
    for (qreal y = from; y <= to; y += 3)
        p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// The mask cuts a ring around the badge out of the icon below it.
const QPointF kBadgeCentre(23, 23);
constexpr qreal kBadgeRadius = 8;
// The mask is 1.5 larger than the badge and shares its centre, so that is the width of the clear
// ring. The badge spans 15 to 31; the mask reaches 32.5 and is cut off by the canvas edge.
constexpr qreal kMaskRadius = 9.5;

// Draws a named white sign in a 9 unit square at the middle of the badge. A word that is not one
// of the names is not an error: it is written out as text, which is how numbers and letters get
// onto a badge.
void DrawBadgeGlyph(QPainter& p, const QString& glyph) {
    const QRectF inner(kBadgeCentre.x() - 4.5, kBadgeCentre.y() - 4.5, 9, 9);
    const QPen white(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setBrush(Qt::NoBrush);
    p.setPen(white);
    if (glyph == QLatin1String("plus")) {
        p.drawLine(QPointF(inner.center().x(), inner.top()), QPointF(inner.center().x(), inner.bottom()));
        p.drawLine(QPointF(inner.left(), inner.center().y()), QPointF(inner.right(), inner.center().y()));
    } else if (glyph == QLatin1String("minus")) {
        p.drawLine(QPointF(inner.left(), inner.center().y()), QPointF(inner.right(), inner.center().y()));
    } else if (glyph == QLatin1String("tick")) {
        p.drawPath(TickPath(inner));
    } else if (glyph == QLatin1String("cross")) {
        p.drawPath(CrossPath(inner.adjusted(0.5, 0.5, -0.5, -0.5)));
    } else if (glyph == QLatin1String("up") || glyph == QLatin1String("down") ||
               glyph == QLatin1String("left") || glyph == QLatin1String("right")) {
        // Filled signs use no pen, as the 2.2 wide one set above would fatten them and blunt their
        // points.
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(ArrowPolygon(inner, glyph));
    } else if (glyph == QLatin1String("star")) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(StarPolygon(kBadgeCentre, 5.5, 2.3));
    } else if (glyph == QLatin1String("heart")) {
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPath(HeartPath(inner));
    } else if (glyph == QLatin1String("browse")) {
        p.setPen(QPen(Qt::white, 1.8));
        // A small circle in the top left corner, then a handle to the bottom right corner that
        // starts just inside the circle's box.
        p.drawEllipse(QRectF(inner.left(), inner.top(), 6, 6));
        p.setPen(white);
        p.drawLine(QPointF(inner.left() + 5.5, inner.top() + 5.5), inner.bottomRight());
    } else if (glyph == QLatin1String("edit")) {
        p.setPen(QPen(Qt::white, 2.6, Qt::SolidLine, Qt::FlatCap));
        // The shaft stops 1.5 units short of the bottom left corner, measured each way, and the
        // small triangle drawn below fills that corner as the pencil's point.
        p.drawLine(inner.topRight() + QPointF(-0.5, 0.5), inner.bottomLeft() + QPointF(1.5, -1.5));
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::white);
        p.drawPolygon(QPolygonF() << inner.bottomLeft() << inner.bottomLeft() + QPointF(0, -3)
                                  << inner.bottomLeft() + QPointF(3, 0));
    } else {
        // Text gets a box 1.5 larger on each side, 12 by 12, since it needs more room than the
        // signs.
        DrawFittedText(p, inner.adjusted(-1.5, -1.5, 1.5, 1.5), glyph, Qt::white, 11);
    }
}

bool ParseColour(const QString& text, QColor& colour, QString& error) {
    // Takes the forms Qt knows, such as colour names and "#rrggbb". `colour` is overwritten even
    // when the text is wrong. The message set here is more exact than the general one that
    // DrawResource adds only when `error` is empty.
    colour = QColor::fromString(text);
    if (!colour.isValid())
        error = QStringLiteral("unknown colour: ") + text;
    return colour.isValid();
}

// ---- the drawn kinds; each takes the arguments after the kind ----

using Args = QStringList;

bool Letters(QImage& img, const Args& a, QString& error) {
    QColor c;
    // The count is tested first because a[0] may not be read from an empty list; the other icon
    // functions rely on the same order.
    if (a.size() != 2 || !ParseColour(a[0], c, error))
        return false;
    IconPainter p(&img);
    Tile(p, c);
    // The box lies inside the tile's border, and a long label is shrunk from size 20 to fit it.
    DrawFittedText(p, QRectF(4, 5, 24, 22), a[1], Qt::white, 20);
    return true;
}

bool Tick(QImage& img, const Args& a, QString& error) {
    QColor c;
    if (a.size() != 1 || !ParseColour(a[0], c, error))
        return false;
    IconPainter p(&img);
    OutlinedStroke(p, TickPath(QRectF(3, 4, 26, 24)), c, 5);
    return true;
}

bool Cross(QImage& img, const Args& a, QString& error) {
    QColor c;
    if (a.size() != 1 || !ParseColour(a[0], c, error))
        return false;
    IconPainter p(&img);
    OutlinedStroke(p, CrossPath(QRectF(8, 8, 16, 16)), c, 5);
    return true;
}

bool Arrow(QImage& img, const Args& a, QString& error) {
    QColor c;
    if (a.size() != 2 || !ParseColour(a[1], c, error))
        return false;
    // Checked here because ArrowPolygon would draw an unknown direction as up.
    if (a[0] != QLatin1String("up") && a[0] != QLatin1String("down") &&
        a[0] != QLatin1String("left") && a[0] != QLatin1String("right"))
        return false;
    IconPainter p(&img);
    const QRectF r(3.5, 3.5, 25, 25);
    // The miter join keeps the corners of the arrow sharp.
    p.setPen(QPen(c.darker(160), 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Shaded(c, r));
    p.drawPolygon(ArrowPolygon(r, a[0]));
    return true;
}

bool Shape(QImage& img, const Args& a, QString& error) {
    QColor c;
    if (a.size() != 2 || !ParseColour(a[1], c, error))
        return false;
    const QString& kind = a[0];
    IconPainter p(&img);
    const QRectF r(4.5, 4.5, 23, 23);
    const QPen edge(c.darker(160), 1);
    // This pen and brush suit the filled shapes; the outlined ones replace them in their own
    // branch.
    p.setPen(edge);
    p.setBrush(Shaded(c, r));
    if (kind == QLatin1String("disc")) {
        p.drawEllipse(r);
    } else if (kind == QLatin1String("ring")) {
        p.setPen(QPen(c, 3.5));
        p.setBrush(Qt::NoBrush);
        // A pen is centred on its line, so a width of 3.5 reaches 1.75 outwards. Drawing the
        // circle 1 unit further in keeps the ring nearly level with the edge of the disc.
        p.drawEllipse(r.adjusted(1, 1, -1, -1));
    } else if (kind == QLatin1String("square")) {
        p.drawRect(r);
    } else if (kind == QLatin1String("box")) {
        p.setPen(QPen(c, 3, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(1, 1, -1, -1));
    } else if (kind == QLatin1String("round")) {
        p.drawRoundedRect(r, 7, 7);
    } else if (kind == QLatin1String("frame")) {
        // Built from the back: the shaded frame, a pale blue pane inside it, then a green outline
        // of hills standing on the bottom of the pane.
        p.drawRect(QRectF(2.5, 5.5, 27, 21));
        p.setBrush(QColor(0xdd, 0xee, 0xff));
        p.drawRect(QRectF(6.5, 9.5, 19, 13));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x73, 0xd2, 0x16));
        p.drawPolygon(QPolygonF() << QPointF(7, 22) << QPointF(13, 14) << QPointF(17, 19)
                                  << QPointF(20, 16) << QPointF(25, 22));
    } else if (kind == QLatin1String("star")) {
        // The centre lies 1 below the middle because a five-pointed star reaches its full radius
        // only upwards: the top is at 3 and the lower points are near 28.3.
        p.drawPolygon(StarPolygon(QPointF(16, 17), 14, 6));
    } else if (kind == QLatin1String("heart")) {
        p.drawPath(HeartPath(QRectF(3.5, 5.5, 25, 22)));
    } else if (kind == QLatin1String("diamond")) {
        p.drawPolygon(QPolygonF() << QPointF(16, 3) << QPointF(29, 16) << QPointF(16, 29)
                                  << QPointF(3, 16));
    } else {
        // The painter has been created by now, but nothing is lost: DrawResource discards the
        // canvas when false comes back.
        error = QStringLiteral("unknown shape: ") + kind;
        return false;
    }
    return true;
}

bool Smile(QImage& img, const Args& a, QString&) {
    bool ok = false;
    // With a wrong count toInt is not called, so `ok` stays false and the test below refuses the
    // arguments.
    const int n = a.size() == 1 ? a[0].toInt(&ok) : 0;
    if (!ok || n < 1 || n > 5)
        return false;
    // Face 1 is the happiest ("Outstanding" in the key), face 5 the saddest.
    static const QColor faces[5] = {QColor(0x4e, 0x9a, 0x06), QColor(0x8a, 0xe2, 0x34),
                                    QColor(0xed, 0xd4, 0x00), QColor(0xf5, 0x79, 0x00),
                                    QColor(0xef, 0x29, 0x29)};
    const QColor c = faces[n - 1];
    IconPainter p(&img);
    const QRectF face(2.5, 2.5, 27, 27);
    p.setPen(QPen(c.darker(170), 1));
    p.setBrush(Shaded(c, face));
    p.drawEllipse(face);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawEllipse(QRectF(10, 9.5, 3.5, 4.5));
    p.drawEllipse(QRectF(18.5, 9.5, 3.5, 4.5));
    const qreal bend = (3 - n) * 3.5;  // +7 (grin) to -7 (frown)
    QPainterPath mouth;
    // The ends move against the middle, which makes the curve deeper. Face 1 has bend 7: ends near
    // 18.2 and control point at 27.5, a smile. Face 3 has bend 0, a straight line at 20.5. Face 5
    // has ends near 22.8 and control point at 13.5.
    mouth.moveTo(9.5, 20.5 - bend / 3);
    mouth.quadTo(16, 20.5 + bend, 22.5, 20.5 - bend / 3);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawPath(mouth);
    return true;
}

bool Bullet(QImage& img, const Args& a, QString&) {
    bool ok = false;
    const int n = a.size() == 1 ? a[0].toInt(&ok) : -1;
    if (!ok || n < 0 || n > 15)
        return false;
    IconPainter p(&img);
    const QRectF r(9, 9, 14, 14);
    const QPen pen(kInk, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    // Bullets are filled and have no outline by default; the cases drawn as lines set a pen, and
    // clear the brush where their path would enclose an area.
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    switch (n) {
    case 0: p.drawEllipse(r.adjusted(2, 2, -2, -2)); break;
    case 1: p.setPen(pen); p.setBrush(Qt::NoBrush); p.drawEllipse(r.adjusted(2, 2, -2, -2)); break;
    case 2: p.drawRect(r.adjusted(2.5, 2.5, -2.5, -2.5)); break;
    case 3: p.setPen(pen); p.setBrush(Qt::NoBrush); p.drawRect(r.adjusted(2.5, 2.5, -2.5, -2.5)); break;
    case 4:
        p.drawPolygon(QPolygonF() << QPointF(16, 9) << QPointF(23, 16) << QPointF(16, 23) << QPointF(9, 16));
        break;
    case 5:
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(QPolygonF() << QPointF(16, 10) << QPointF(22, 16) << QPointF(16, 22) << QPointF(10, 16));
        break;
    case 6:
        p.drawPolygon(QPolygonF() << QPointF(11, 9) << QPointF(23, 16) << QPointF(11, 23));
        break;
    case 7: p.drawPolygon(ArrowPolygon(r, QStringLiteral("right"))); break;
    case 8: p.drawRect(QRectF(9, 14.5, 14, 3)); break;
    case 9: p.drawPolygon(StarPolygon(QPointF(16, 16.5), 8, 3.4)); break;
    case 10: p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin)); p.setBrush(Qt::NoBrush); p.drawPath(TickPath(r)); break;
    // The brush may stay set here, since two separate straight lines enclose nothing to fill.
    case 11: p.setPen(QPen(kInk, 2.6, Qt::SolidLine, Qt::RoundCap)); p.drawPath(CrossPath(r.adjusted(2, 2, -2, -2))); break;
    case 12: p.drawPath(HeartPath(r.adjusted(0, 1, 0, 0))); break;
    case 13:
        p.setPen(QPen(kInk, 3, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(16, 9), QPointF(16, 23));
        p.drawLine(QPointF(9, 16), QPointF(23, 16));
        break;
    case 14: {
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        QPainterPath chevrons;
        chevrons.moveTo(10, 10); chevrons.lineTo(15, 16); chevrons.lineTo(10, 22);
        chevrons.moveTo(17, 10); chevrons.lineTo(22, 16); chevrons.lineTo(17, 22);
        p.drawPath(chevrons);
        break;
    }
    // Only 15 gets here, as the other numbers from 0 to 14 have a case and the rest were refused
    // above. It is a dot 6 units wide, smaller than bullet 0 at 10.
    default: p.drawEllipse(r.adjusted(4, 4, -4, -4)); break;
    }
    return true;
}

bool Page(QImage& img, const Args& a, QString& error) {
    QColor c;
    bool okTop = false, okBottom = false;
    if (a.size() != 3 || !ParseColour(a[0], c, error))
        return false;
    const qreal top = a[1].toDouble(&okTop), bottom = a[2].toDouble(&okBottom);
    // The two numbers are fractions of the page height, measured from the top, and must satisfy 0
    // <= top < bottom <= 1.
    if (!okTop || !okBottom || top < 0 || bottom > 1 || top >= bottom)
        return false;
    IconPainter p(&img);
    const QRectF sheet = SheetRect(false);
    DrawSheet(p, sheet);
    const QRectF inside = sheet.adjusted(1.5, 1.5, -1.5, -1.5);
    // The area inside the sheet's edge starts at 4 and is 24 high, so 0.25 and 0.5 give a band
    // from 10 to 16. A very thin band is raised to 2 units so that it can still be seen.
    const QRectF band(inside.left(), inside.top() + inside.height() * top, inside.width(),
                      std::max<qreal>(2, inside.height() * (bottom - top)));
    // The lines come before the band, which then covers those it crosses.
    DrawTextLines(p, sheet, sheet.top() + 4, sheet.bottom() - 3);
    p.setPen(QPen(c.darker(150), 1));
    p.setBrush(Shaded(c, band));
    p.drawRect(band);
    return true;
}

bool Sheet(QImage& img, const Args& a, QString&) {
    if (a.size() != 1 || (a[0] != QLatin1String("portrait") && a[0] != QLatin1String("landscape")))
        return false;
    IconPainter p(&img);
    const QRectF r = SheetRect(a[0] == QLatin1String("landscape"));
    DrawSheet(p, r);
    // The lines follow the sheet's own edges, so the landscape page gets fewer and longer ones.
    DrawTextLines(p, r, r.top() + 4, r.bottom() - 3);
    return true;
}

bool Margins(QImage& img, const Args& a, QString& error) {
    QColor c;
    if (a.size() != 1 || !ParseColour(a[0], c, error))
        return false;
    IconPainter p(&img);
    const QRectF r = SheetRect(false);
    DrawSheet(p, r);
    // The lines begin 5 units in from the sheet's sides, 2 from this adjustment and 3 from
    // DrawTextLines. The dashed frame lies 3 in, so the text stays within the margins shown.
    DrawTextLines(p, r.adjusted(2, 0, -2, 0), r.top() + 6, r.bottom() - 6);
    p.setPen(QPen(c, 1.2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(3, 3, -3, -3));
    return true;
}

bool Stack(QImage& img, const Args& a, QString&) {
    if (!a.isEmpty())
        return false;
    IconPainter p(&img);
    // Goes from back to front: the sheet at i = 2 is furthest right and down, and each later one
    // covers most of the one before. Only the front sheet gets text, since little of the others
    // shows.
    for (int i = 2; i >= 0; --i) {
        const QRectF r(4.5 + i * 3, 2.5 + i * 2, 19, 24);
        DrawSheet(p, r);
        if (i == 0)
            DrawTextLines(p, r, r.top() + 4, r.bottom() - 3);
    }
    return true;
}

bool Grid(QImage& img, const Args& a, QString& error) {
    QColor c;
    if (a.size() != 1 || !ParseColour(a[0], c, error))
        return false;
    IconPainter p(&img);
    const QRectF r(3.5, 5.5, 25, 21);
    // The order matters: paper, then the tinted heading, then the border and lines, which would be
    // covered if the fills came after them.
    p.setPen(Qt::NoPen);
    p.setBrush(kPaper);
    p.drawRect(r);
    p.setBrush(c.lighter(150));
    // 7 is a third of the height of 21, so the heading fills exactly the first of the three rows.
    p.drawRect(QRectF(r.left(), r.top(), r.width(), 7));
    p.setPen(QPen(c.darker(140), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
    for (int i = 1; i < 3; ++i) {
        // i = 1 and 2 put the dividing lines at one and two thirds of each side.
        p.drawLine(QPointF(r.left() + r.width() * i / 3, r.top()), QPointF(r.left() + r.width() * i / 3, r.bottom()));
        p.drawLine(QPointF(r.left(), r.top() + r.height() * i / 3), QPointF(r.right(), r.top() + r.height() * i / 3));
    }
    return true;
}

bool Person(QImage& img, const Args& a, QString& error) {
    QColor c;
    if (a.size() != 1 || !ParseColour(a[0], c, error))
        return false;
    IconPainter p(&img);
    DrawPerson(p, QRectF(5.5, 2.5, 21, 27), c);
    return true;
}

bool People(QImage& img, const Args& a, QString& error) {
    QColor back, front;
    if (a.size() != 2 || !ParseColour(a[0], back, error) || !ParseColour(a[1], front, error))
        return false;
    IconPainter p(&img);
    // The two at the back come first, so that the larger front figure overlaps them both.
    DrawPerson(p, QRectF(1.5, 2.5, 15, 20), back);
    DrawPerson(p, QRectF(15.5, 2.5, 15, 20), back);
    DrawPerson(p, QRectF(7.5, 8.5, 17, 21), front);
    return true;
}

bool Pie(QImage& img, const Args& a, QString& error) {
    QColor c;
    bool ok = false;
    const int percent = a.size() == 2 ? a[0].toInt(&ok) : -1;
    // `ok` can be true only when there are two arguments, so a[1] is not read from a shorter list.
    if (!ok || percent < 0 || percent > 100 || !ParseColour(a[1], c, error))
        return false;
    IconPainter p(&img);
    const QRectF r(3.5, 3.5, 25, 25);
    p.setPen(QPen(c.darker(150), 1.5));
    p.setBrush(kPaper);
    p.drawEllipse(r);
    if (percent > 0) {
        p.setPen(Qt::NoPen);
        p.setBrush(Shaded(c, r));
        // drawPie counts in sixteenths of a degree, from three o'clock and anticlockwise. The
        // start of 90 * 16 is therefore the top, and a negative span runs clockwise: 25 percent
        // gives -25 * 5760 / 100 = -1440, a quarter turn ending at three o'clock. 100 percent is
        // drawn as a plain ellipse.
        if (percent == 100)
            p.drawEllipse(r.adjusted(2, 2, -2, -2));
        else
            p.drawPie(r.adjusted(2, 2, -2, -2), 90 * 16, -percent * 360 * 16 / 100);
    }
    return true;
}

bool Clock(QImage& img, const Args& a, QString& error) {
    QColor c;
    if (a.size() != 1 || !ParseColour(a[0], c, error))
        return false;
    IconPainter p(&img);
    const QRectF r(2.5, 2.5, 27, 27);
    p.setPen(QPen(c.darker(130), 3));
    p.setBrush(kPaper);
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    p.setPen(QPen(kInk, 1));
    for (int h = 0; h < 12; ++h) {
        // The twelve marks are 30 degrees apart, starting at three o'clock, and each runs from
        // radius 9.5 to 11, inside the rim.
        const qreal a12 = h * M_PI / 6;
        p.drawLine(QPointF(16 + 9.5 * std::cos(a12), 16 + 9.5 * std::sin(a12)),
                   QPointF(16 + 11 * std::cos(a12), 16 + 11 * std::sin(a12)));
    }
    p.setPen(QPen(kInk, 2.2, Qt::SolidLine, Qt::RoundCap));
    // The long hand points to twelve and the short one to nearly four.
    p.drawLine(QPointF(16, 16), QPointF(16, 8));
    p.drawLine(QPointF(16, 16), QPointF(21.5, 18.5));
    return true;
}

bool Ruler(QImage& img, const Args& a, QString&) {
    if (a.size() != 1 || (a[0] != QLatin1String("h") && a[0] != QLatin1String("v")))
        return false;
    const bool vertical = a[0] == QLatin1String("v");
    IconPainter p(&img);
    if (vertical) {
        // Set before anything is drawn, so the code below serves both directions. The turn is
        // applied to a point first and the shift second, so (x, y) lands on (32 - y, x): the
        // ruler's top edge at 9.5 becomes its right edge at 22.5, and the marks start from there.
        p.translate(32, 0);
        p.rotate(90);
    }
    const QColor wood(0xed, 0xd4, 0x00);
    const QRectF r(1.5, 9.5, 29, 13);
    p.setPen(QPen(wood.darker(170), 1));
    p.setBrush(Shaded(wood, r));
    p.drawRect(r);
    p.setPen(QPen(kInk, 1));
    for (int i = 0; i <= 12; ++i) {
        // Thirteen marks from 3.5 to 29.3, inside the ruler's ends at 1.5 and 30.5. Each fourth
        // mark is 7 long, the even ones between are 5, and the odd ones 3.
        const qreal x = 3.5 + i * 2.15;
        p.drawLine(QPointF(x, r.top()), QPointF(x, r.top() + (i % 4 == 0 ? 7 : i % 2 == 0 ? 5 : 3)));
    }
    return true;
}

bool Bubble(QImage& img, const Args& a, QString& error) {
    QColor c;
    if (a.size() != 2 || !ParseColour(a[0], c, error))
        return false;
    IconPainter p(&img);
    QPainterPath bubble;
    bubble.addRoundedRect(QRectF(2.5, 3.5, 27, 19), 6, 6);
    QPainterPath tail;
    // The tail starts at 20, above the body's lower edge at 22.5. The overlap lets the two join
    // into one outline, with no line across the root of the tail.
    tail.moveTo(8, 20);
    tail.lineTo(7, 29);
    tail.lineTo(16, 20);
    tail.closeSubpath();
    p.setPen(QPen(c.darker(150), 1));
    // The gradient covers body and tail together, so the shading has no break where they meet.
    p.setBrush(Shaded(c, QRectF(2, 3, 28, 26)));
    p.drawPath(bubble.united(tail));
    // The text box ends at 20, so the label is centred in the body and not in the body with its
    // tail.
    DrawFittedText(p, QRectF(4, 5, 24, 15), a[1], Qt::white, 12);
    return true;
}

bool Separator(QImage& img, const Args& a, QString&) {
    if (!a.isEmpty())
        return false;
    IconPainter p(&img);
    p.setPen(QPen(kPaperEdge, 1));
    // The white line directly below the grey one makes the rule look cut into the surface. At 15.5
    // and 16.5 they fill two neighbouring rows of pixels.
    p.drawLine(QPointF(3, 15.5), QPointF(29, 15.5));
    p.setPen(QPen(Qt::white, 1));
    p.drawLine(QPointF(3, 16.5), QPointF(29, 16.5));
    return true;
}

bool ShadedVeil(QImage& img, const Args& a, QString&) {
    if (!a.isEmpty())
        return false;
    // Covers the whole canvas with grey at about half opacity, so whatever it is laid over still
    // shows through.
    img.fill(QColor(0x80, 0x80, 0x80, 0x80));
    return true;
}

bool Empty(QImage& img, const Args& a, QString&) {
    if (!a.isEmpty())
        return false;
    IconPainter p(&img);
    p.setPen(QPen(kPaperEdge, 1.2, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(4.5, 4.5, 23, 23), 4, 4);
    return true;
}

// The points are fractions of `r`, so one scrawl serves the small icon, the slate and the wide
// sample, stretched to each. The second moveTo begins a separate flourish below the writing.
QPainterPath SignatureStroke(const QRectF& r) {
    const qreal w = r.width(), h = r.height();
    auto at = [&](qreal fx, qreal fy) { return QPointF(r.left() + fx * w, r.top() + fy * h); };
    QPainterPath path;
    path.moveTo(at(0.02, 0.70));
    path.cubicTo(at(0.08, 0.10), at(0.16, 0.05), at(0.14, 0.55));
    path.cubicTo(at(0.12, 0.95), at(0.24, 0.80), at(0.30, 0.45));
    path.cubicTo(at(0.34, 0.25), at(0.38, 0.85), at(0.44, 0.60));
    path.cubicTo(at(0.50, 0.35), at(0.52, 0.80), at(0.58, 0.55));
    path.cubicTo(at(0.64, 0.20), at(0.66, 0.90), at(0.74, 0.50));
    path.cubicTo(at(0.80, 0.25), at(0.86, 0.75), at(0.98, 0.40));
    path.moveTo(at(0.10, 0.88));
    path.cubicTo(at(0.40, 0.80), at(0.70, 0.95), at(0.95, 0.82));
    return path;
}

bool SignatureIcon(QImage& img, const Args& a, QString& error) {
    QColor c(0x20, 0x4a, 0x87);
    // The colour is optional: with no argument the blue above is kept, and ParseColour replaces it
    // when one is given.
    if (a.size() > 1 || (a.size() == 1 && !ParseColour(a[0], c, error)))
        return false;
    IconPainter p(&img);
    p.setPen(QPen(c, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(SignatureStroke(QRectF(2, 6, 28, 20)));
    return true;
}

bool Slate(QImage& img, const Args& a, QString&) {
    if (!a.isEmpty())
        return false;
    IconPainter p(&img);
    const QRectF frame(1.5, 4.5, 29, 23);
    p.setPen(QPen(QColor(0x8f, 0x59, 0x02), 1));
    p.setBrush(QColor(0xc1, 0x7d, 0x11));
    p.drawRoundedRect(frame, 2, 2);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2e, 0x3b, 0x36));
    // The board is inset by 2.5 on each side, which leaves the brown of the frame showing around
    // it.
    p.drawRect(frame.adjusted(2.5, 2.5, -2.5, -2.5));
    p.setPen(QPen(QColor(0xee, 0xee, 0xec), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.setBrush(Qt::NoBrush);
    p.drawPath(SignatureStroke(QRectF(7, 10, 18, 11)));
    return true;
}

bool Windows(QImage& img, const Args& a, QString&) {
    if (!a.isEmpty())
        return false;
    IconPainter p(&img);
    const QColor panes[4] = {QColor(0xef, 0x29, 0x29), QColor(0x73, 0xd2, 0x16),
                             QColor(0x34, 0x65, 0xa4), QColor(0xed, 0xd4, 0x00)};
    for (int i = 0; i < 4; ++i) {
        // i % 2 gives the column and i / 2 the row, so pane 3 starts at (16.5, 16.5). Panes are 12
        // wide and 13 apart, so their 1 unit outlines just touch.
        const QRectF r(3.5 + (i % 2) * 13, 3.5 + (i / 2) * 13, 12, 12);
        p.setPen(QPen(panes[i].darker(150), 1));
        p.setBrush(Shaded(panes[i], r));
        p.drawRect(r);
    }
    return true;
}

bool Mask(QImage& img, const Args& a, QString&) {
    if (!a.isEmpty())
        return false;
    IconPainter p(&img);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    // Uses the badge's centre, so a mask and a badge drawn as separate images line up when laid on
    // the same icon.
    p.drawEllipse(kBadgeCentre, kMaskRadius, kMaskRadius);
    return true;
}

bool Badge(QImage& img, const Args& a, QString& error) {
    QColor c;
    if (a.size() != 2 || !ParseColour(a[0], c, error))
        return false;
    IconPainter p(&img);
    // drawEllipse gets the bounding square here because the shading needs the same rectangle.
    const QRectF disc(kBadgeCentre.x() - kBadgeRadius, kBadgeCentre.y() - kBadgeRadius,
                      2 * kBadgeRadius, 2 * kBadgeRadius);
    p.setPen(QPen(c.darker(170), 1));
    p.setBrush(Shaded(c, disc));
    p.drawEllipse(disc);
    DrawBadgeGlyph(p, a[1]);
    return true;
}

// ---- the three larger images ----

QImage Crest() {
    // This format has no transparency, so the area around the shield has to be filled with white.
    QImage img(240, 240, QImage::Format_RGB32);
    img.fill(Qt::white);
    IconPainter p(&img);
    QPainterPath shield;
    shield.moveTo(40, 30);
    shield.lineTo(200, 30);
    shield.lineTo(200, 120);
    shield.cubicTo(200, 175, 160, 200, 120, 222);
    shield.cubicTo(80, 200, 40, 175, 40, 120);
    shield.closeSubpath();
    const QColor navy(0x20, 0x4a, 0x87), gold(0xc4, 0xa0, 0x00);
    p.setPen(Qt::NoPen);
    p.setBrush(navy);
    p.drawPath(shield);
    p.save();
    // The chevron runs the full width from 40 to 200, but the shield already narrows below 120;
    // the clip trims the ends to its curve. The save and restore keep the clip from affecting what
    // is drawn later.
    p.setClipPath(shield);
    p.setBrush(gold);
    p.drawPolygon(QPolygonF() << QPointF(40, 150) << QPointF(120, 95) << QPointF(200, 150)
                              << QPointF(200, 175) << QPointF(120, 120) << QPointF(40, 175));
    p.restore();
    // An open book above the chevron.
    p.setPen(QPen(navy.darker(150), 2));
    p.setBrush(Qt::white);
    QPainterPath book;
    // The outline starts at the top of the spine, goes round the left page and returns by the
    // right one, mirrored about x = 120. The spine itself is a separate line drawn afterwards.
    book.moveTo(120, 62);
    book.cubicTo(105, 52, 85, 52, 72, 58);
    book.lineTo(72, 96);
    book.cubicTo(85, 90, 105, 90, 120, 100);
    book.cubicTo(135, 90, 155, 90, 168, 96);
    book.lineTo(168, 58);
    book.cubicTo(155, 52, 135, 52, 120, 62);
    book.closeSubpath();
    p.drawPath(book);
    p.drawLine(QPointF(120, 62), QPointF(120, 100));
    // Three stars in the base.
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawPolygon(StarPolygon(QPointF(120, 175), 13, 5.5));
    p.setPen(QPen(gold.darker(130), 5));
    p.setBrush(Qt::NoBrush);
    // The border comes last so that it covers the cut ends of the chevron along the shield's edge.
    p.drawPath(shield);
    return img;
}

QImage Portrait() {
    QImage img(150, 190, QImage::Format_ARGB32_Premultiplied);
    IconPainter p(&img);
    QLinearGradient backdrop(0, 0, 0, 190);
    backdrop.setColorAt(0, QColor(0xd3, 0xdd, 0xe8));
    backdrop.setColorAt(1, QColor(0x9f, 0xb1, 0xc6));
    // The opaque backdrop covers every pixel, so this image needs no clearing first, unlike the
    // canvases from NewCanvas.
    p.fillRect(img.rect(), backdrop);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x6d, 0x7f, 0x94));
    // The figure's box ends at 190, the bottom of the picture, so the shoulders run down to its
    // edge.
    p.drawPath(PersonPath(QRectF(15, 30, 120, 160)));
    return img;
}

QImage Sample() {
    // Keeps a transparent background, so the signature can be laid over a page.
    QImage img = NewCanvas(300, 100);
    IconPainter p(&img);
    p.setPen(QPen(QColor(0x1a, 0x2a, 0x6c), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(SignatureStroke(QRectF(15, 12, 270, 76)));
    return img;
}

}  // namespace

QImage DrawResource(const QStringList& args, QString& error) {
    using Painter = std::function<bool(QImage&, const Args&, QString&)>;
    // Built once, at the first call. Adding an icon takes a function with this signature and an
    // entry here.
    static const std::map<QString, Painter> icons = {
        {QStringLiteral("letters"), Letters},   {QStringLiteral("tick"), Tick},
        {QStringLiteral("cross"), Cross},       {QStringLiteral("arrow"), Arrow},
        {QStringLiteral("shape"), Shape},       {QStringLiteral("smile"), Smile},
        {QStringLiteral("bullet"), Bullet},     {QStringLiteral("page"), Page},
        {QStringLiteral("sheet"), Sheet},       {QStringLiteral("margins"), Margins},
        {QStringLiteral("stack"), Stack},       {QStringLiteral("grid"), Grid},
        {QStringLiteral("person"), Person},     {QStringLiteral("people"), People},
        {QStringLiteral("pie"), Pie},           {QStringLiteral("clock"), Clock},
        {QStringLiteral("ruler"), Ruler},       {QStringLiteral("bubble"), Bubble},
        {QStringLiteral("separator"), Separator}, {QStringLiteral("shaded"), ShadedVeil},
        {QStringLiteral("empty"), Empty},       {QStringLiteral("signature"), SignatureIcon},
        {QStringLiteral("slate"), Slate},       {QStringLiteral("windows"), Windows},
        {QStringLiteral("mask"), Mask},         {QStringLiteral("badge"), Badge},
    };
    if (args.isEmpty()) {
        error = QStringLiteral("draw: kind missing");
        return QImage();
    }
    const QString& kind = args.front();
    const QStringList rest = args.mid(1);
    // The large pictures take no arguments. With extra words their names fall through to the
    // table, which does not hold them, and are reported as an unknown kind.
    if (rest.isEmpty()) {
        if (kind == QLatin1String("crest"))
            return Crest();
        if (kind == QLatin1String("portrait"))
            return Portrait();
        if (kind == QLatin1String("sample"))
            return Sample();
    }
    const auto it = icons.find(kind);
    if (it == icons.end()) {
        error = QStringLiteral("draw: unknown kind ") + kind;
        return QImage();
    }
    QImage image = NewCanvas(kIconSize, kIconSize);
    if (!it->second(image, rest, error)) {
        // A message from the drawing function is kept, and the general one is used only when there
        // is none. The caller must pass `error` in empty, or an old message would stand in for
        // this one.
        if (error.isEmpty())
            error = QStringLiteral("draw: bad arguments for ") + args.join(QLatin1Char(':'));
        return QImage();
    }
    return image;
}

QImage ShiftHue(const QImage& image, int degrees) {
    // Plain ARGB32 keeps colours unmultiplied by alpha, so the hue of a half-transparent pixel can
    // be read and written directly. The work is done on `out`, and the image passed in stays as it
    // was.
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            QColor c = QColor::fromRgba(line[x]);
            int h, s, v, a;
            c.getHsv(&h, &s, &v, &a);
            // Qt gives greys, black and white a hue of -1; they have no hue to turn and are left
            // alone.
            if (h < 0)
                continue;
            // The remainder of a negative number is negative, so 360 is added before the last one.
            // Hue 20 turned by -400 is 20 - 40 + 360 = 340, and hue 350 turned by 30 is 740, which
            // wraps to 20.
            c.setHsv((h + degrees % 360 + 360) % 360, s, v, a);
            line[x] = c.rgba();
        }
    }
    return out;
}

}  // namespace qm
