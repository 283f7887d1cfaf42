#pragma once

// Windows Metafiles written record by record, for the converter's tests, its
// fuzz seeds and the sample files of tools/wmfgen.

#include <QByteArray>
#include <QList>
#include <QPoint>

#include <algorithm>
#include <initializer_list>

namespace qm::test::wmf {

class WmfBuilder {
public:
    // A record of 3 + parameters words, its size written as it should be.
    WmfBuilder& Record(quint16 function, const QList<qint16>& parameters) {
        return Raw(3 + qint32(parameters.size()), function, parameters);
    }
    // A record whose size field says `words`, whatever follows it.
    WmfBuilder& Raw(qint32 words, quint16 function, const QList<qint16>& parameters) {
        largestRecord_ = std::max(largestRecord_, quint32(3 + parameters.size()));
        if (CreatesObject(function))
            ++objects_;
        Put32(records_, quint32(words));
        Put16(records_, function);
        for (const qint16 value : parameters)
            Put16(records_, quint16(value));
        return *this;
    }
    // Another builder's records, with their objects counted.
    WmfBuilder& Append(const WmfBuilder& other) {
        objects_ += other.objects_;
        largestRecord_ = std::max(largestRecord_, other.largestRecord_);
        records_ += other.records_;
        return *this;
    }
    WmfBuilder& Bytes(const QByteArray& bytes) {
        largestRecord_ = std::max(largestRecord_, quint32(bytes.size() / 2));
        records_ += bytes;
        return *this;
    }

    WmfBuilder& WindowOrg(qint16 x, qint16 y) { return Record(0x020B, {y, x}); }
    WmfBuilder& WindowExt(qint16 x, qint16 y) { return Record(0x020C, {y, x}); }
    WmfBuilder& Pen(qint16 style, qint16 width, quint8 red, quint8 green, quint8 blue) {
        return Record(0x02FA, {style, width, 0, Pair(red, green), Pair(blue, 0)});
    }
    WmfBuilder& Brush(qint16 style, quint8 red, quint8 green, quint8 blue, qint16 hatch = 0) {
        return Record(0x02FC, {style, Pair(red, green), Pair(blue, 0), hatch});
    }
    // A whole font record: height 12, weight 400, face "Arial".
    WmfBuilder& Font() {
        QList<qint16> parameters{12, 0, 0, 0, 400, 0, 0, 0, 0};
        const char face[32] = "Arial";
        for (int i = 0; i < 32; i += 2)
            parameters.append(Pair(quint8(face[i]), quint8(face[i + 1])));
        return Record(0x02FB, parameters);
    }
    WmfBuilder& Select(qint16 index) { return Record(0x012D, {index}); }
    WmfBuilder& Delete(qint16 index) { return Record(0x01F0, {index}); }
    WmfBuilder& FillMode(qint16 mode) { return Record(0x0106, {mode}); }
    WmfBuilder& MoveTo(qint16 x, qint16 y) { return Record(0x0214, {y, x}); }
    WmfBuilder& LineTo(qint16 x, qint16 y) { return Record(0x0213, {y, x}); }
    WmfBuilder& Rectangle(qint16 left, qint16 top, qint16 right, qint16 bottom) {
        return Record(0x041B, {bottom, right, top, left});
    }
    WmfBuilder& Polygon(const QList<QPoint>& points) { return Record(0x0324, WithCount(points)); }
    WmfBuilder& Polyline(const QList<QPoint>& points) { return Record(0x0325, WithCount(points)); }
    WmfBuilder& PolyPolygon(const QList<QList<QPoint>>& polygons) {
        QList<qint16> parameters{qint16(polygons.size())};
        for (const QList<QPoint>& polygon : polygons)
            parameters.append(qint16(polygon.size()));
        for (const QList<QPoint>& polygon : polygons)
            AppendPoints(parameters, polygon);
        return Record(0x0538, parameters);
    }
    WmfBuilder& Arc(QPoint topLeft, QPoint bottomRight, QPoint start, QPoint end) {
        return Record(0x0817, {qint16(end.y()), qint16(end.x()), qint16(start.y()), qint16(start.x()),
                               qint16(bottomRight.y()), qint16(bottomRight.x()), qint16(topLeft.y()),
                               qint16(topLeft.x())});
    }
    WmfBuilder& Ellipse(qint16 left, qint16 top, qint16 right, qint16 bottom) {
        return Record(0x0418, {bottom, right, top, left});
    }
    WmfBuilder& Eof() { return Record(0x0000, {}); }

    const QByteArray& Records() const { return records_; }

    // The 18-byte metafile header, then the records. Readers size their
    // object table and record buffer from the header, so it counts every
    // object created (an upper bound of those alive at once) and the largest
    // record written.
    QByteArray Plain() const {
        QByteArray file;
        Put16(file, 1);       // in memory
        Put16(file, 9);       // header words
        Put16(file, 0x0300);  // version
        Put32(file, quint32((18 + records_.size()) / 2));
        Put16(file, quint16(std::max(objects_, 1)));
        Put32(file, std::max(largestRecord_, quint32(3)));
        Put16(file, 0);
        return file + records_;
    }

    // The placeable header (key, bounding box, units per inch, checksum), then Plain().
    QByteArray Placeable(qint16 left, qint16 top, qint16 right, qint16 bottom, quint16 unitsPerInch = 1440) const {
        QByteArray header;
        Put32(header, 0x9AC6CDD7);
        Put16(header, 0);
        for (const qint16 value : {left, top, right, bottom})
            Put16(header, quint16(value));
        Put16(header, unitsPerInch);
        Put32(header, 0);
        quint16 checksum = 0;
        for (int i = 0; i < header.size(); i += 2)
            checksum ^= quint16(quint8(header[i]) | quint8(header[i + 1]) << 8);
        Put16(header, checksum);
        return header + Plain();
    }

private:
    static bool CreatesObject(quint16 function) {
        switch (function) {
        case 0x00F7: case 0x0142: case 0x01F9: case 0x02FA: case 0x02FB: case 0x02FC: case 0x06FF:
            return true;
        default:
            return false;
        }
    }
    static qint16 Pair(quint8 low, quint8 high) { return qint16(quint16(low | high << 8)); }
    static void Put16(QByteArray& out, quint16 value) {
        out += char(value & 0xFF);
        out += char(value >> 8);
    }
    static void Put32(QByteArray& out, quint32 value) {
        Put16(out, quint16(value & 0xFFFF));
        Put16(out, quint16(value >> 16));
    }
    static void AppendPoints(QList<qint16>& parameters, const QList<QPoint>& points) {
        for (const QPoint& point : points)
            parameters << qint16(point.x()) << qint16(point.y());
    }
    static QList<qint16> WithCount(const QList<QPoint>& points) {
        QList<qint16> parameters{qint16(points.size())};
        AppendPoints(parameters, points);
        return parameters;
    }

    QByteArray records_;
    int objects_ = 0;
    quint32 largestRecord_ = 0;
};

// A school crest: a yellow shield outlined in blue with a band and a
// chevron, under a blue ring; 1000 x 1200 units.
inline QByteArray DemoCrest() {
    WmfBuilder crest;
    crest.WindowOrg(0, 0)
        .WindowExt(1000, 1200)
        .Pen(0, 10, 0x1F, 0x3A, 0xA0)
        .Brush(0, 0xF5, 0xC5, 0x18)
        .Select(0)
        .Select(1)
        .Polygon({{100, 300}, {900, 300}, {900, 800}, {500, 1150}, {100, 800}})
        .Rectangle(300, 350, 700, 420)
        .Polyline({{300, 500}, {500, 700}, {700, 500}})
        .Arc({400, 50}, {600, 250}, {600, 150}, {600, 150})
        .Eof();
    return crest.Placeable(0, 0, 1000, 1200);
}

}  // namespace qm::test::wmf
