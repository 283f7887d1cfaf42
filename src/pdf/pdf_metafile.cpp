#include "pdf/pdf_metafile.h"

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_output.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>

namespace qm {
namespace {

constexpr unsigned char kPlaceableKey[4] = {0xD7, 0xCD, 0xC6, 0x9A};
constexpr qint64 kPlaceableStart = 40;
constexpr qint64 kPlainStart = 18;
constexpr qint64 kShortestRecord = 6;  // size and function: 3 words

constexpr quint32 kBrush = 66;
constexpr quint32 kPen = 80;
constexpr quint32 kOtherObject = 68;

// One record: its bytes are all within the metafile, so an offset checked
// against `size` is safe to read.
struct Record {
    const unsigned char* bytes;
    qint64 size;

    bool Holds(qint64 end) const { return end >= 0 && end <= size; }
    qint16 Word(qint64 offset) const { return qint16(quint16(bytes[offset] | (bytes[offset + 1] << 8))); }
    quint8 Byte(qint64 offset) const { return bytes[offset]; }
};

void AppendInteger(QByteArray& out, qint64 value) {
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

void AppendPaint(WmfConversion& c) {
    c.content += c.nullPen ? (c.nullBrush ? 'n' : 'f') : (c.nullBrush ? 's' : 'b');
    if (!c.nullBrush && c.polyFillMode == 1)
        c.content += '*';
    c.content += '\n';
}

// The points of one polygon from `offset`, last to first.
void AppendPointsBackwards(WmfConversion& c, const Record& r, qint64 offset, qint64 count) {
    for (qint64 i = count - 1; i >= 0; --i) {
        const qint64 at = offset + 4 * i;
        AppendPoint(c.content, r.Word(at), r.Word(at + 2), i == count - 1 ? "m" : "l");
    }
}

void AppendColour(QByteArray& out, const WmfObject& object, const char* op) {
    for (const quint8 value : {object.red, object.green, object.blue}) {
        AppendNumber(out, 3, float(value / 255.0));
        out += ' ';
    }
    out += op;
    out += '\n';
}

void Select(WmfConversion& c, const WmfObject& object, float scale) {
    c.dashPattern = "[] 0 d";
    if (object.kind == kBrush) {
        c.nullBrush = object.style == 1;
        if (c.nullBrush)
            return;
        AppendColour(c.content, object, "rg");
        c.content += c.dashPattern + '\n';
        return;
    }
    if (object.kind != kPen)
        return;
    static const std::vector<int> kDashes[] = {{}, {60, 20}, {10, 10}, {40, 20, 10, 20}, {40, 20, 10, 20, 10, 20}};
    c.nullPen = object.style == 5;
    if (c.nullPen)
        return;
    if (object.style >= 1 && object.style <= 4) {
        c.dashPattern = "[";
        const std::vector<int>& lengths = kDashes[object.style];
        for (size_t i = 0; i < lengths.size(); ++i) {
            if (i > 0)
                c.dashPattern += ' ';
            AppendNumber(c.dashPattern, 3, float(lengths[i] * double(scale)));
        }
        c.dashPattern += "] 0 d";
    }
    AppendColour(c.content, object, "RG");
    AppendNumber(c.content, 2, float(object.width * double(scale)));
    c.content += " w\n";
    c.content += c.dashPattern + '\n';
}

// The direction from the centre to (x, y) in degrees, counter-clockwise as
// the metafile is viewed (its y grows downward).
double Direction(float cx, float cy, float x, float y) {
    const double dx = double(x) - cx;
    const double dy = double(cy) - y;
    const double angle = PdfVectorAngle(1, 0, dx, dy);
    return dy < 0 ? -angle : angle;
}

void AppendArc(WmfConversion& c, const Record& r) {
    const float left = r.Word(20), top = r.Word(18), right = r.Word(16), bottom = r.Word(14);
    const float cx = float(left + std::fabs(double(right) - left) / 2);
    const float cy = float(top + std::fabs(double(bottom) - top) / 2);
    const float rx = float(std::fabs(double(right) - cx));
    const float ry = float(std::fabs(double(bottom) - cy));
    float a1 = float(Direction(cx, cy, r.Word(12), r.Word(10)));
    float a2 = float(Direction(cx, cy, r.Word(8), r.Word(6)));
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
    if (sweep == 0)
        sweep = float(2 * std::numbers::pi);

    const auto x = [&](float t) { return float(cx + rx * std::cos(double(t))); };
    const auto y = [&](float t) { return float(cy - ry * std::sin(double(t))); };
    const auto point = [&](float px, float py, const char* op) {
        AppendNumber(c.content, 3, px);
        c.content += ' ';
        AppendNumber(c.content, 3, py);
        c.content += ' ';
        c.content += op;
        c.content += '\n';
    };
    point(x(a1), y(a1), "m");

    const int curves = quarterOrMore ? 4 : 1;
    const float theta = float(double(sweep) / curves);
    const float kappa = float(4.0 / 3 * (1 - std::cos(theta / 2.0)) / std::sin(theta / 2.0));
    const float kx = float(double(kappa) * rx);
    const float ky = float(double(kappa) * ry);
    constexpr double kQuarter = std::numbers::pi / 2;
    float u = a1;
    for (int k = 1; k <= curves; ++k) {
        const float v = k == curves ? a2 : float(a1 + double(sweep) * k / curves);
        AppendNumber(c.content, 3, float(x(u) + kx * std::cos(u + kQuarter)));
        c.content += ' ';
        AppendNumber(c.content, 3, float(y(u) - ky * std::sin(u + kQuarter)));
        c.content += ' ';
        AppendNumber(c.content, 3, float(x(v) + kx * std::cos(v - kQuarter)));
        c.content += ' ';
        AppendNumber(c.content, 3, float(y(v) - ky * std::sin(v - kQuarter)));
        c.content += ' ';
        point(x(v), y(v), "c");
        u = v;
    }
    c.content += "S\n";
}

class Converter {
public:
    explicit Converter(float scale) : scale_(scale) {}

    // False when the record is damaged.
    bool Act(const Record& r, quint16 function) {
        switch (function) {
        case 0x0000:
            c.ended = true;
            return true;
        case 0x020B:
        case 0x020C:
            if (!r.Holds(10))
                return false;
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
        case 0x0213:
        case 0x0214:
            if (!r.Holds(10))
                return false;
            AppendPoint(c.content, r.Word(8), r.Word(6), function == 0x0213 ? "l" : "m");
            if (function == 0x0213)
                AppendPaint(c);
            return true;
        case 0x041B:
            return Rectangle(r);
        case 0x0324:
        case 0x0325:
            return Polygon(r, function == 0x0325);
        case 0x0538:
            return PolyPolygon(r);
        case 0x0817:
            if (!r.Holds(22))
                return false;
            AppendArc(c, r);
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
        pen.width = scale_ > 0 ? float(r.Word(8) / (20.0 * scale_)) : 0;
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
        if (index < 0 || index >= qint64(table_.wmfObjects.size()))
            return true;
        WmfObject& object = table_.wmfObjects[size_t(index)];
        if (remove) {
            object = WmfObject();
            object.free = 1;
            table_.freeSlots.insert(index);
        } else {
            Select(c, object, scale_);
        }
        return true;
    }

    bool Rectangle(const Record& r) {
        if (!r.Holds(14))
            return false;
        const qint64 bottom = r.Word(6), right = r.Word(8), top = r.Word(10), left = r.Word(12);
        for (const qint64 value : {left, top, right - left, bottom - top}) {
            AppendInteger(c.content, value);
            c.content += ' ';
        }
        c.content += "re\n";
        AppendPaint(c);
        return true;
    }

    bool Polygon(const Record& r, bool polyline) {
        if (!r.Holds(8))
            return false;
        const qint64 count = r.Word(6);
        if (count < 0 || !r.Holds(8 + 4 * count))
            return false;
        AppendPointsBackwards(c, r, 8, count);
        if (polyline)
            c.content += "s\n";
        else
            AppendPaint(c);
        return true;
    }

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
        for (qint64 k = 0; k < polygons; ++k) {
            const qint64 count = r.Word(8 + 2 * k);
            AppendPointsBackwards(c, r, offset, count);
            offset += 4 * count;
        }
        AppendPaint(c);
        return true;
    }

    float scale_;
    WmfObjectTable table_;
};

}  // namespace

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
    Converter converter(pdfWriter.scale);
    qint64 position = placeable ? kPlaceableStart : kPlainStart;
    while (position < bytes.length && !converter.c.ended) {
        const qint64 left = bytes.length - position;
        if (left < kShortestRecord)
            return 0;
        const unsigned char* at = bytes.data + position;
        const qint64 words = qint32(quint32(at[0]) | quint32(at[1]) << 8 | quint32(at[2]) << 16 | quint32(at[3]) << 24);
        const qint64 size = 2 * words;
        if (size < kShortestRecord || size > left)
            return 0;
        if (!converter.Act(Record{at, size}, quint16(at[4] | at[5] << 8)))
            return 0;
        position += size;
    }
    const WmfConversion& c = converter.c;
    if (c.content.isEmpty() || c.windowExtX == 0 || c.windowExtY == 0)
        return 0;
    const qint64 length = c.content.size();
    unsigned char* data = PdfAllocate(length + 1);
    if (!data)
        return 0;
    std::memcpy(data, c.content.constData(), size_t(length));
    std::free(image.data.data);
    image.data.data = data;
    image.data.length = length;
    image.data.capacity = length + 1;
    image.originX = c.windowOrgX;
    image.originY = c.windowOrgY;
    image.width = c.windowExtX;
    image.height = c.windowExtY;
    return 1;
}

double PdfDistance(double x1, double y1, double x2, double y2) {
    return std::hypot(x2 - x1, y2 - y1);
}

double PdfVectorAngle(double x1, double y1, double x2, double y2) {
    const double lengths = PdfDistance(0, 0, x1, y1) * PdfDistance(0, 0, x2, y2);
    if (lengths == 0)
        return 0;
    const double cosine = std::clamp((x1 * x2 + y1 * y2) / lengths, -1.0, 1.0);
    return 180 / std::numbers::pi * std::acos(cosine);
}

}  // namespace qm
