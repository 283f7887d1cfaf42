/*
 * Turns the records of a Windows metafile into PDF drawing operators, which become the image's
 * data. PdfConvertWmf walks the records in order and hands each to a Converter, whose Act picks a
 * handler by function number. Selecting a pen or brush updates the shared WmfConversion and writes
 * its colour at once; shapes build a path that Paint fills and strokes from that state, so the
 * order of records matters. Coordinates stay in the metafile's own units, and the window is passed
 * on with the image for the placing code to scale. A damaged record fails the whole conversion and
 * leaves the image untouched.
 */
#include "pdf/pdf_metafile.h"

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_output.h"
#include "pdf/pdf_state.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace qm {
namespace {

constexpr unsigned char kPlaceableKey[4] = {0xD7, 0xCD, 0xC6, 0x9A};
// Where the first record starts: 22 bytes of placeable header plus the 18 of the plain header, or
// the plain header alone.
constexpr qint64 kPlaceableStart = 40;
constexpr qint64 kPlainStart = 18;
constexpr qint64 kShortestRecord = 6;  // size and function: 3 words
// Without a placeable header the logical units are taken as a screen's pixels.
constexpr int kScreenPixelsPerInch = 96;

// Values of WmfObject::kind. Only brushes and pens have an effect when selected; the third kind
// just occupies its slot.
constexpr quint32 kBrush = 66;
constexpr quint32 kPen = 80;
constexpr quint32 kOtherObject = 68;

// One record: its bytes are all within the metafile, so an offset checked
// against `size` is safe to read.
struct Record {
    const unsigned char* bytes;
    qint64 size;

    // `end` is the offset just past the last byte wanted: reading the word at 8 needs Holds(10).
    // Word and Byte check nothing themselves, so each handler asks first.
    bool Holds(qint64 end) const { return end >= 0 && end <= size; }
    // Little-endian and signed: the bytes FE FF read as -2.
    qint16 Word(qint64 offset) const { return qint16(quint16(bytes[offset] | (bytes[offset + 1] << 8))); }
    quint8 Byte(qint64 offset) const { return bytes[offset]; }
};

void AppendInteger(QByteArray& out, qint64 value) {
    // A qint64 takes at most 20 characters with its sign, so the conversion can't run out of room.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
    out.append(digits, end - digits);
}

void AppendNumber(QByteArray& out, int decimals, float value) {
    out += PdfNumber(decimals, value).toLatin1();
}

void AppendPoint(QByteArray& out, qint16 x, qint16 y, const char* op) {
    AppendInteger(out, x);
    out += ' ';
    AppendInteger(out, y);
    out += ' ';
    out += op;
    out += '\n';
}

void AppendWmfNumberPoint(QByteArray& out, double x, double y, const char* op) {
    AppendNumber(out, 3, float(x));
    out += ' ';
    AppendNumber(out, 3, float(y));
    out += ' ';
    out += op;
    out += '\n';
}

// Channels go from 0..255 to 0..1, so 128 becomes about 0.502. `op` decides whether the colour is
// for filling (rg) or stroking (RG).
void AppendColour(QByteArray& out, const WmfObject& object, const char* op) {
    for (const quint8 value : {object.red, object.green, object.blue}) {
        AppendNumber(out, 3, float(value / 255.0));
        out += ' ';
    }
    out += op;
    out += '\n';
}

// The area a path covers, for the lines of a hatch.
struct WmfBounds {
    double left = 0, top = 0, right = 0, bottom = 0;
    bool empty = true;
    void Add(double x, double y) {
        // The first point sets all four sides; otherwise the box would always stretch to include
        // (0, 0).
        if (empty) {
            left = right = x;
            top = bottom = y;
            empty = false;
            return;
        }
        left = std::min(left, x);
        right = std::max(right, x);
        top = std::min(top, y);
        bottom = std::max(bottom, y);
    }
};

// A closed shape's path, kept so that a hatched fill can draw it twice (as a
// clip and as an outline).
struct WmfShape {
    QByteArray path;
    WmfBounds bounds;
};

// Appends one closed subpath, four bytes a point with x first. The caller has checked that the
// points lie within the record. Repeated calls on one shape gather several polygons in a single
// path.
void AddWmfPolygon(WmfShape& shape, const Record& r, qint64 offset, qint64 count) {
    for (qint64 i = 0; i < count; ++i) {
        const qint64 at = offset + 4 * i;
        AppendPoint(shape.path, r.Word(at), r.Word(at + 2), i == 0 ? "m" : "l");
        shape.bounds.Add(r.Word(at), r.Word(at + 2));
    }
    if (count > 0)
        shape.path += "h\n";
}

// Four curves round the ellipse in the box, closed.
void AddWmfEllipse(WmfShape& shape, double left, double top, double right, double bottom) {
    const double cx = (left + right) / 2, cy = (top + bottom) / 2;
    const double rx = (right - left) / 2, ry = (bottom - top) / 2;
    // Distance of a control point from its end point, as a share of the radius, for a quarter
    // circle: 4/3 * (sqrt(2) - 1). A radius of 100 gives about 55.228.
    constexpr double kKappa = 0.5522847498;
    const double kx = kKappa * rx, ky = kKappa * ry;
    QByteArray& p = shape.path;
    AppendWmfNumberPoint(p, cx + rx, cy, "m");
    // Each row holds two control points and an end point, and starts where the row before ended:
    // from the right to the top, left, bottom and back to the right.
    const double quarters[4][6] = {
        {cx + rx, cy - ky, cx + kx, cy - ry, cx, cy - ry},
        {cx - kx, cy - ry, cx - rx, cy - ky, cx - rx, cy},
        {cx - rx, cy + ky, cx - kx, cy + ry, cx, cy + ry},
        {cx + kx, cy + ry, cx + rx, cy + ky, cx + rx, cy},
    };
    for (const auto& q : quarters) {
        for (int k = 0; k < 4; ++k) {
            AppendNumber(p, 3, float(q[k]));
            p += ' ';
        }
        AppendWmfNumberPoint(p, q[4], q[5], "c");
    }
    p += "h\n";
    shape.bounds.Add(left, top);
    shape.bounds.Add(right, bottom);
}

// The lines of a hatch over the bounds: horizontal, vertical, the two
// diagonals, or two of them crossed. Their spacing follows the window, as a
// device draws a hatch a few pixels apart whatever the shape's size; no
// shape takes more than a few hundred lines.
void AppendHatchLines(QByteArray& out, const WmfBounds& b, int hatch, double windowSize) {
    const double width = b.right - b.left, height = b.bottom - b.top;
    // A window of 4800 and a shape of 1000 by 600 give max(100, 4, 1) = 100, so 17 lines in one
    // direction. The second term caps a direction at about 400 lines; the 1 keeps the step above
    // zero, without which the loop below would not end for a shape of no extent.
    const double spacing = std::max({windowSize / 48, (width + height) / 400, 1.0});
    const auto lines = [&](double dx, double dy) {
        // Lines through the box along (dx, dy), stepped across it.
        const double nx = -dy, ny = dx;
        // Width plus height is never less than the diagonal, so lines of this reach cover the box
        // at any angle. What sticks out is cut by the clip that Paint has set.
        const double reach = width + height;
        const double cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
        for (double t = -reach / 2; t <= reach / 2; t += spacing) {
            const double x = cx + nx * t, y = cy + ny * t;
            AppendWmfNumberPoint(out, x - dx * reach, y - dy * reach, "m");
            AppendWmfNumberPoint(out, x + dx * reach, y + dy * reach, "l");
        }
    };
    // Makes (d, d) a vector of length 1, so diagonal lines lie as far apart as horizontal ones.
    const double d = std::numbers::sqrt2 / 2;
    if (hatch == 0 || hatch == 4)
        lines(1, 0);
    if (hatch == 1 || hatch == 4)
        lines(0, 1);
    if (hatch == 2 || hatch == 5)
        lines(d, d);
    if (hatch == 3 || hatch == 5)
        lines(d, -d);
    out += "S\n";
}

// The direction from the centre to (x, y) in degrees, counter-clockwise as
// the metafile is viewed (its y grows downward).
double Direction(float cx, float cy, float x, float y) {
    const double dx = double(x) - cx;
    const double dy = double(cy) - y;
    // PdfVectorAngle gives 0 to 180 without a side, so the sign comes from dy: a point straight
    // above the centre gives 90, one straight below -90.
    const double angle = PdfVectorAngle(1, 0, dx, dy);
    return dy < 0 ? -angle : angle;
}

// Strokes the part of the ellipse in the box that runs counter-clockwise from the direction of the
// first point (offsets 12 and 10) to that of the second (8 and 6). The points need not lie on the
// ellipse, as only their directions count. The caller must have checked for 22 bytes.
void AppendArc(QByteArray& out, const Record& r) {
    const float left = r.Word(20), top = r.Word(18), right = r.Word(16), bottom = r.Word(14);
    const float cx = float(left + std::fabs(double(right) - left) / 2);
    const float cy = float(top + std::fabs(double(bottom) - top) / 2);
    const float rx = float(std::fabs(double(right) - cx));
    const float ry = float(std::fabs(double(bottom) - cy));
    float a1 = float(Direction(cx, cy, r.Word(12), r.Word(10)));
    float a2 = float(Direction(cx, cy, r.Word(8), r.Word(6)));
    // Makes both angles positive and then puts the end behind the start: from 90 to -90 becomes
    // 450 and 270, then 450 and 630, a sweep of 180 degrees.
    a1 = float(360 + std::fmod(double(a1), 360.0));
    a2 = float(360 + std::fmod(double(a2), 360.0));
    if (a1 > a2)
        a2 = float(a2 + 360.0);
    // Counted in degrees, where a quarter turn is exact; in single-precision
    // radians it comes out just below the quarter and would take one curve.
    const bool quarterOrMore = a2 == a1 || double(a2) - a1 >= 90;
    constexpr double kRadiansPerDegree = 2 * std::numbers::pi / 360;
    a1 = float(a1 * kRadiansPerDegree);
    a2 = float(a2 * kRadiansPerDegree);
    float sweep = float(double(a2) - a1);
    // Equal directions mean the whole ellipse, not an empty arc. This also keeps the sine in
    // kappa's divisor from being zero.
    if (sweep == 0)
        sweep = float(2 * std::numbers::pi);

    const auto x = [&](float t) { return float(cx + rx * std::cos(double(t))); };
    const auto y = [&](float t) { return float(cy - ry * std::sin(double(t))); };
    AppendWmfNumberPoint(out, x(a1), y(a1), "m");

    // One curve serves for less than a quarter turn; split in four, even a full turn leaves no
    // curve more than 90 degrees.
    const int curves = quarterOrMore ? 4 : 1;
    const float theta = float(double(sweep) / curves);
    // The control distance for a curve of angle theta, as a share of the radius. For 90 degrees it
    // comes to about 0.5523, the constant used for whole ellipses.
    const float kappa = float(4.0 / 3 * (1 - std::cos(theta / 2.0)) / std::sin(theta / 2.0));
    const float kx = float(double(kappa) * rx);
    const float ky = float(double(kappa) * ry);
    constexpr double kQuarter = std::numbers::pi / 2;
    float u = a1;
    for (int k = 1; k <= curves; ++k) {
        // The last curve ends at a2 itself rather than at a computed sum, so rounding can't shift
        // the arc's end.
        const float v = k == curves ? a2 : float(a1 + double(sweep) * k / curves);
        // The control points lie on the tangents: a quarter turn ahead of the start angle and a
        // quarter turn behind the end angle. The y terms are subtracted because y grows downward.
        AppendNumber(out, 3, float(x(u) + kx * std::cos(u + kQuarter)));
        out += ' ';
        AppendNumber(out, 3, float(y(u) - ky * std::sin(u + kQuarter)));
        out += ' ';
        AppendNumber(out, 3, float(x(v) + kx * std::cos(v - kQuarter)));
        out += ' ';
        AppendNumber(out, 3, float(y(v) - ky * std::sin(v - kQuarter)));
        out += ' ';
        AppendWmfNumberPoint(out, x(v), y(v), "c");
        u = v;
    }
    out += "S\n";
}

constexpr qint16 kWmfAlternate = 1;
constexpr qint16 kWmfNullPen = 5;
constexpr qint16 kWmfNullBrush = 1;
constexpr qint16 kWmfHatchedBrush = 2;

// Carries out records one at a time. Act has to be called in file order, because selected objects,
// the current point and the fill mode all carry over to later records. The result collects in `c`,
// which PdfConvertWmf reads once the walk is over.
class Converter {
public:
    // False when the record is damaged.
    bool Act(const Record& r, quint16 function) {
        // A function without a case is passed over and counts as success. Only a record too short
        // for its fields, or one with a negative count, is reported as damaged.
        switch (function) {
        case 0x0000:
            c.ended = true;
            return true;
        case 0x020B:
        case 0x020C:
            if (!r.Holds(10))
                return false;
            // The whole picture is placed with one window, so the window is fixed once content
            // exists; a later change would rescale what is already drawn. Selecting a pen or brush
            // that writes its colour counts as content.
            if (c.content.isEmpty()) {
                (function == 0x020B ? c.windowOrgY : c.windowExtY) = r.Word(6);
                (function == 0x020B ? c.windowOrgX : c.windowExtX) = r.Word(8);
            }
            return true;
        case 0x02FC:
            return CreateBrush(r);
        case 0x02FA:
            return CreatePen(r);
        case 0x00F7:
        case 0x00F8:
        case 0x0142:
        case 0x01F9:
        case 0x02FB:
        case 0x02FD:
        case 0x06FE:
        case 0x06FF:
            // These objects draw nothing here but must still take a slot: records refer to objects
            // by index, and skipping one would shift the index of those created after it.
            Slot().kind = kOtherObject;
            return true;
        case 0x01F0:
        case 0x012D:
            return ActOnObject(r, function == 0x01F0);
        case 0x0106:
            if (!r.Holds(8))
                return false;
            c.polyFillMode = r.Word(6);
            return true;
        case 0x0214:
            if (!r.Holds(10))
                return false;
            // Parameters are stored last first, so y comes before x, and a box reads bottom,
            // right, top, left.
            c.currentX = r.Word(8);
            c.currentY = r.Word(6);
            return true;
        case 0x0213:
            return LineTo(r);
        case 0x041B:
        case 0x0418:
            return Box(r, function == 0x0418);
        case 0x0324:
            return Polygon(r);
        case 0x0325:
            return Polyline(r);
        case 0x0538:
            return PolyPolygon(r);
        case 0x0817:
            if (!r.Holds(22))
                return false;
            if (!c.nullPen)
                AppendArc(c.content, r);
            return true;
        default:
            return true;
        }
    }

    WmfConversion c;

private:
    WmfObject& Slot() {
        const qint64 index = PdfWmfObjectSlot(table_);
        return table_.wmfObjects[size_t(index)];
    }

    bool CreateBrush(const Record& r) {
        if (!r.Holds(14))
            return false;
        WmfObject& brush = Slot();
        brush.kind = kBrush;
        brush.style = r.Word(6);
        brush.red = r.Byte(8);
        brush.green = r.Byte(9);
        brush.blue = r.Byte(10);
        brush.reserved = r.Byte(11);
        brush.hatch = r.Word(12);
        return true;
    }

    bool CreatePen(const Record& r) {
        if (!r.Holds(16))
            return false;
        WmfObject& pen = Slot();
        pen.kind = kPen;
        pen.style = r.Word(6);
        // The width is the first word of a pair; the second, at offset 10, is not read.
        pen.width = float(std::abs(r.Word(8)));
        pen.red = r.Byte(12);
        pen.green = r.Byte(13);
        pen.blue = r.Byte(14);
        pen.reserved = r.Byte(15);
        return true;
    }

    bool ActOnObject(const Record& r, bool remove) {
        if (!r.Holds(8))
            return false;
        const qint64 index = r.Word(6);
        // An index outside the table is ignored and does not fail the picture.
        if (index < 0 || index >= qint64(table_.wmfObjects.size()))
            return true;
        WmfObject& object = table_.wmfObjects[size_t(index)];
        if (remove) {
            // Deleting an object that is still selected doesn't disturb later drawing, since
            // selecting it copied what is needed into `c`.
            object = WmfObject();
            object.free = 1;
            table_.freeSlots.insert(index);
        } else if (object.kind == kBrush) {
            SelectBrush(object);
        } else if (object.kind == kPen) {
            SelectPen(object);
        }
        return true;
    }

    void SelectBrush(const WmfObject& brush) {
        c.nullBrush = brush.style == kWmfNullBrush;
        // -1 stands for a solid fill. A hatched brush with a hatch outside 0 to 5 therefore fills
        // solid, as does any style other than null or hatched.
        c.brushHatch = brush.style == kWmfHatchedBrush && brush.hatch >= 0 && brush.hatch <= 5 ? brush.hatch : -1;
        if (c.nullBrush)
            return;
        // The colour is also kept as text because Paint reuses it to stroke hatch lines.
        c.brushColour.clear();
        AppendColour(c.brushColour, brush, "rg");
        c.content += c.brushColour;
    }

    // The dashes are counted in pen widths; a pen of one pixel dashes in
    // steps of a small part of the window, which is about a pixel or two
    // wherever the picture is placed.
    void SelectPen(const WmfObject& pen) {
        static const std::vector<int> kDashes[] = {{}, {6, 2}, {1, 1}, {6, 2, 1, 2}, {6, 2, 1, 2, 1, 2}};
        // Only the low four bits choose the line style. Styles without a dash pattern, 0 and 6
        // upwards, draw solid.
        const int style = pen.style & 0x0F;
        c.nullPen = style == kWmfNullPen;
        if (c.nullPen)
            return;
        // Written for solid pens too, or the dashes of the pen selected before would stay in
        // force.
        c.dashPattern = "[] 0 d";
        if (style >= 1 && style <= 4) {
            const double window = std::max(std::abs(c.windowExtX), std::abs(c.windowExtY));
            // With a window of 2000 and a pen of width 1 the step is 10, so style 1 gives dashes
            // of 60 with gaps of 20. A pen of width 3 steps by 3: 18 and 6.
            const double step = pen.width > 1 ? double(pen.width) : std::max(window / 200, 1.0);
            c.dashPattern = "[";
            const std::vector<int>& lengths = kDashes[style];
            for (size_t i = 0; i < lengths.size(); ++i) {
                if (i > 0)
                    c.dashPattern += ' ';
                AppendNumber(c.dashPattern, 3, float(lengths[i] * step));
            }
            c.dashPattern += "] 0 d";
        }
        AppendColour(c.content, pen, "RG");
        AppendNumber(c.content, 3, pen.width);
        c.content += " w\n";
        c.content += c.dashPattern + '\n';
    }

    bool LineTo(const Record& r) {
        if (!r.Holds(10))
            return false;
        const qint16 x = r.Word(8), y = r.Word(6);
        if (!c.nullPen) {
            AppendPoint(c.content, c.currentX, c.currentY, "m");
            AppendPoint(c.content, x, y, "l");
            c.content += "S\n";
        }
        // The current point moves even under a null pen, because the next line starts from it.
        c.currentX = x;
        c.currentY = y;
        return true;
    }

    // Filled with the brush (its hatch clipped to the shape over the white
    // background of an opaque device context), then outlined with the pen.
    void Paint(const WmfShape& shape) {
        if (shape.path.isEmpty())
            return;
        // The star turns f, B and W into their even-odd forms. Any other fill mode uses the
        // nonzero winding rule.
        const char* evenOdd = c.polyFillMode == kWmfAlternate ? "*" : "";
        const bool solid = !c.nullBrush && c.brushHatch < 0;
        if (!c.nullBrush && c.brushHatch >= 0) {
            // q and Q confine the white fill, the clip and the thin undashed stroke to the hatch,
            // so the outline below gets the pen's own settings back.
            c.content += "q\n1 1 1 rg\n" + shape.path + "f" + evenOdd + "\n";
            // Filling uses up the path, so it is written again to become the clip; n ends it
            // without painting.
            c.content += shape.path + "W" + evenOdd + " n\n0 w\n[] 0 d\n";
            c.content += c.brushColour;
            // Swaps the trailing "rg" and line break for the stroking operator: "1 0 0 rg" becomes
            // "1 0 0 RG".
            c.content.chop(3);
            c.content += "RG\n";
            const double window = std::max(std::abs(c.windowExtX), std::abs(c.windowExtY));
            AppendHatchLines(c.content, shape.bounds, c.brushHatch, window);
            c.content += "Q\n";
        }
        // Nothing is left to draw: a hatch is already on the page, and a null brush with a null
        // pen shows nothing.
        if (!solid && c.nullPen)
            return;
        c.content += shape.path;
        // A solid brush with a pen gives B, without a pen f; a hatched or null brush leaves only
        // the outline, S.
        if (solid)
            c.content += QByteArray(c.nullPen ? "f" : "B") + evenOdd + "\n";
        else
            c.content += "S\n";
    }

    bool Box(const Record& r, bool ellipse) {
        if (!r.Holds(14))
            return false;
        // Held in 64 bits, so the differences below can't overflow: 32767 - (-32768) is 65535.
        const qint64 bottom = r.Word(6), right = r.Word(8), top = r.Word(10), left = r.Word(12);
        WmfShape shape;
        if (ellipse) {
            AddWmfEllipse(shape, double(left), double(top), double(right), double(bottom));
        } else {
            for (const qint64 value : {left, top, right - left, bottom - top}) {
                AppendInteger(shape.path, value);
                shape.path += ' ';
            }
            shape.path += "re\n";
            shape.bounds.Add(double(left), double(top));
            shape.bounds.Add(double(right), double(bottom));
        }
        Paint(shape);
        return true;
    }

    bool Polygon(const Record& r) {
        if (!r.Holds(8))
            return false;
        const qint64 count = r.Word(6);
        // The count comes from the file, so it is checked against the record before any point is
        // read: 3 points need 8 + 12 = 20 bytes.
        if (count < 0 || !r.Holds(8 + 4 * count))
            return false;
        WmfShape shape;
        AddWmfPolygon(shape, r, 8, count);
        Paint(shape);
        return true;
    }

    // An open line: stroked, never closed or filled.
    bool Polyline(const Record& r) {
        if (!r.Holds(8))
            return false;
        const qint64 count = r.Word(6);
        if (count < 0 || !r.Holds(8 + 4 * count))
            return false;
        // Fewer than two points make no line, but the record is still valid.
        if (c.nullPen || count < 2)
            return true;
        for (qint64 i = 0; i < count; ++i)
            AppendPoint(c.content, r.Word(8 + 4 * i), r.Word(10 + 4 * i), i == 0 ? "m" : "l");
        c.content += "S\n";
        return true;
    }

    // The polygon count is followed by one point count for each polygon and then by all the
    // points. Two polygons of 3 and 4 points have counts at 8 and 10 and points from 12, and need
    // 12 + 28 = 40 bytes. All go into one path, so the fill mode decides where overlapping
    // polygons leave holes.
    bool PolyPolygon(const Record& r) {
        if (!r.Holds(8))
            return false;
        const qint64 polygons = r.Word(6);
        if (polygons < 0 || !r.Holds(8 + 2 * polygons))
            return false;
        qint64 points = 0;
        for (qint64 k = 0; k < polygons; ++k) {
            const qint64 count = r.Word(8 + 2 * k);
            if (count < 0)
                return false;
            points += count;
        }
        qint64 offset = 8 + 2 * polygons;
        if (!r.Holds(offset + 4 * points))
            return false;
        WmfShape shape;
        for (qint64 k = 0; k < polygons; ++k) {
            const qint64 count = r.Word(8 + 2 * k);
            AddWmfPolygon(shape, r, offset, count);
            offset += 4 * count;
        }
        Paint(shape);
        return true;
    }

    WmfObjectTable table_;
};

// What a device context holds before the metafile selects anything: a white
// brush and a black pen one pixel wide; its pens end and join round.
constexpr char kWmfDeviceDefaults[] = "1 1 1 rg\n0 0 0 RG\n0 w\n1 J\n1 j\n";

}  // namespace

// Fills a freed slot before growing the table. With objects in 0, 1 and 2 and number 1 deleted,
// the next object gets 1 and the one after it 3. A reused slot is reset, so nothing of its former
// object remains.
qint64 PdfWmfObjectSlot(WmfObjectTable& table) {
    if (!table.freeSlots.empty()) {
        const qint64 index = *table.freeSlots.begin();
        table.freeSlots.erase(table.freeSlots.begin());
        table.wmfObjects[size_t(index)] = WmfObject();
        return index;
    }
    table.wmfObjects.emplace_back();
    return qint64(table.wmfObjects.size()) - 1;
}

int PdfConvertWmf(PdfImage& image, const PdfByteBuffer& bytes) {
    if (!bytes.data || bytes.length < 0)
        return 0;
    const bool placeable = bytes.length >= 4 && std::memcmp(bytes.data, kPlaceableKey, 4) == 0;
    Converter converter;
    qint64 position = placeable ? kPlaceableStart : kPlainStart;
    // The walk stops at the end record or at the end of the bytes; a metafile without an end
    // record is accepted.
    while (position < bytes.length && !converter.c.ended) {
        const qint64 left = bytes.length - position;
        if (left < kShortestRecord)
            return 0;
        const unsigned char* at = bytes.data + position;
        // The size is a count of 16-bit words. A value of 2^31 or more turns negative here and is
        // refused by the check below.
        const qint64 words = qint32(quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24);
        const qint64 size = 2 * words;
        // The lower limit guarantees that the function number can be read and that the walk moves
        // on; the upper one keeps the record within the bytes.
        if (size < kShortestRecord || size > left)
            return 0;
        if (!converter.Act(Record{at, size}, quint16(at[4] | at[5] << 8)))
            return 0;
        position += size;
    }
    const WmfConversion& c = converter.c;
    // Placing the picture divides by both extents, so a window without width or height is refused
    // along with an empty picture.
    if (c.content.isEmpty() || c.windowExtX == 0 || c.windowExtY == 0)
        return 0;
    const QByteArray content = kWmfDeviceDefaults + c.content;
    const qint64 length = content.size();
    unsigned char* data = PdfAllocate(length + 1);
    if (!data)
        return 0;
    std::memcpy(data, content.constData(), size_t(length));
    // The old buffer goes only once the new one is filled, so a failed allocation leaves the image
    // as it was.
    std::free(image.data.data);
    image.data.data = data;
    image.data.length = length;
    image.data.capacity = length + 1;
    image.originX = c.windowOrgX;
    image.originY = c.windowOrgY;
    // The extents keep their sign: a negative one gives a negative scale when the form is drawn,
    // which mirrors the picture.
    image.width = c.windowExtX;
    image.height = c.windowExtY;
    image.unitsPerInch = kScreenPixelsPerInch;
    if (placeable && bytes.length >= kPlaceableStart) {
        // At 1440 units per inch a window 2880 units wide is naturally 2 inches, or 144 points. A
        // stored 0 keeps the screen value set above.
        const int unitsPerInch = bytes.data[14] | bytes.data[15] << 8;
        if (unitsPerInch > 0)
            image.unitsPerInch = unitsPerInch;
    }
    return 1;
}

double PdfDistance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

// The angle between two vectors in degrees, from 0 to 180 whichever way round they lie; 0 if
// either has no length.
double PdfVectorAngle(double x1, double y1, double x2, double y2) {
    const double lengths = PdfDistance(0, 0, x1, y1) * PdfDistance(0, 0, x2, y2);
    if (lengths == 0)
        return 0;
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
    const double cosine = std::clamp((x1 * x2 + y1 * y2) / lengths, -1.0, 1.0);
    return 180 / std::numbers::pi * std::acos(cosine);
}

}  // namespace qm
