// Exif orientation read from JPEG bytes made by hand: the marker walk, the
// first APP1 segment only, both byte orders, and never a byte past the end.

#include <gtest/gtest.h>

#include <QByteArray>

#include <initializer_list>
#include <memory>
#include <vector>

#include "core/exif_orientation.h"

namespace qm {
namespace {

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (const int v : values) out.append(char(v));
    return out;
}

QByteArray BigEndian16(int value) { return Bytes({(value >> 8) & 0xFF, value & 0xFF}); }

// A marker segment: FF, the marker, its length (counting itself), the payload.
QByteArray Segment(int marker, const QByteArray& payload) {
    return Bytes({0xFF, marker}) + BigEndian16(int(payload.size()) + 2) + payload;
}

const QByteArray kStartOfImage = Bytes({0xFF, 0xD8});
const QByteArray kJfif = Segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14));
const QByteArray kQuantTable = Segment(0xDB, QByteArray(65, '\x10'));
// Start of scan, some entropy-coded bytes, end of image.
const QByteArray kScanAndEnd = Segment(0xDA, QByteArray(10, '\x01')) + QByteArray(40, '\x55') + Bytes({0xFF, 0xD9});

struct Entry {
    int tag;
    int value;
};

// "Exif", two zero bytes and TIFF data whose first IFD holds `entries`,
// placed `ifdOffset` bytes from the start of the TIFF data.
QByteArray ExifPayload(bool bigEndian, std::vector<Entry> entries, int ifdOffset = 8) {
    auto u16 = [&](int v) { return bigEndian ? BigEndian16(v) : Bytes({v & 0xFF, (v >> 8) & 0xFF}); };
    auto u32 = [&](int v) { return bigEndian ? u16(0) + u16(v) : u16(v) + u16(0); };
    QByteArray tiff = QByteArray(bigEndian ? "MM" : "II") + u16(42) + u32(ifdOffset);
    tiff.append(QByteArray(ifdOffset - 8, '\0'));
    tiff += u16(int(entries.size()));
    for (const Entry& e : entries) {
        tiff += u16(e.tag) + u16(3) + u32(1);                // SHORT, count 1
        tiff += bigEndian ? u16(e.value) + u16(0) : u16(e.value) + u16(0);  // value, left-justified
    }
    tiff += u32(0);
    return QByteArray("Exif\0\0", 6) + tiff;
}

QByteArray Jpeg(std::initializer_list<QByteArray> segments) {
    QByteArray out = kStartOfImage;
    for (const QByteArray& s : segments) out += s;
    return out + kScanAndEnd;
}

struct Fixture {
    const char* name;
    QByteArray bytes;
    int orientation;
    std::vector<int> prefixResults;  // what a cut-short copy may give besides 0 and `orientation`
};

std::vector<Fixture> Fixtures() {
    const QByteArray xmp = Segment(0xE1, QByteArray("http://ns.adobe.com/xap/1.0/\0<x:xmpmeta/>", 42));
    // An IFD whose Orientation entry starts at TIFF offset 1,027 or 1,028.
    const QByteArray lastReached = Segment(0xE1, ExifPayload(false, {{0x0112, 6}}, 1027 - 2));
    const QByteArray beyondReach = Segment(0xE1, ExifPayload(false, {{0x0112, 6}}, 1028 - 2));
    return {
        {"little-endian Exif after JFIF", Jpeg({kJfif, Segment(0xE1, ExifPayload(false, {{0x0100, 640}, {0x0112, 6}})), kQuantTable}), 6, {}},
        {"big-endian Exif first", Jpeg({Segment(0xE1, ExifPayload(true, {{0x0112, 8}, {0x0101, 480}})), kQuantTable}), 8, {}},
        {"restart interval and marker before Exif",
         Jpeg({Bytes({0xFF, 0xDD, 0x00, 0x04, 0x00, 0x10}), Bytes({0xFF, 0xD3}), Segment(0xE1, ExifPayload(false, {{0x0112, 3}}))}), 3, {}},
        {"the low byte of a value above 255", Jpeg({Segment(0xE1, ExifPayload(true, {{0x0112, 0x0105}}))}), 5, {}},
        {"a value of 255 is read as it stands", Jpeg({Segment(0xE1, ExifPayload(false, {{0x0112, 255}}))}), 255, {}},
        {"the last of two entries wins", Jpeg({Segment(0xE1, ExifPayload(false, {{0x0112, 1}, {0x0000, 0}, {0x0112, 7}}))}), 7, {1}},
        {"an entry at the far end of the search", Jpeg({lastReached}), 6, {}},
        {"an entry beyond the search", Jpeg({beyondReach}), 0, {}},
        {"XMP in the first APP1, Exif after it", Jpeg({kJfif, xmp, Segment(0xE1, ExifPayload(false, {{0x0112, 6}}))}), 0, {}},
        {"Exif after the start of scan", kStartOfImage + kJfif + kScanAndEnd.left(kScanAndEnd.size() - 2) +
                                             Segment(0xE1, ExifPayload(false, {{0x0112, 6}})) + Bytes({0xFF, 0xD9}), 0, {}},
        {"Exif without an Orientation entry", Jpeg({Segment(0xE1, ExifPayload(false, {{0x0110, 6}}))}), 0, {}},
        {"an unknown byte order", [] {
             QByteArray payload = ExifPayload(false, {{0x0112, 6}});
             payload[6] = 'X';
             return Jpeg({Segment(0xE1, payload)});
         }(), 0, {}},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n", 8) + Segment(0xE1, ExifPayload(false, {{0x0112, 6}})), 0, {}},
        {"a segment length running off the end", kStartOfImage + Bytes({0xFF, 0xE0, 0xFF, 0xF0}) + QByteArray(30, '\0'), 0, {}},
    };
}

// An exact-size copy on the heap, so that a read past the end is caught by
// AddressSanitizer rather than landing in a terminating zero.
int ReadFromExactCopy(const QByteArray& bytes, qsizetype length) {
    const std::unique_ptr<char[]> copy(new char[size_t(length)]);
    std::copy(bytes.constData(), bytes.constData() + length, copy.get());
    return ReadExifOrientation(copy.get(), length);
}

TEST(ExifOrientationTest, HandMadeFiles) {
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(ReadFromExactCopy(f.bytes, f.bytes.size()), f.orientation);
    }
    EXPECT_EQ(ReadExifOrientation(nullptr, 100), 0);
}

TEST(ExifOrientationTest, EveryPrefixGivesNothingOrTheRightValue) {
    for (const Fixture& f : Fixtures()) {
        SCOPED_TRACE(f.name);
        for (qsizetype length = 0; length <= f.bytes.size(); ++length) {
            const int found = ReadFromExactCopy(f.bytes, length);
            const bool allowed = found == 0 || found == f.orientation ||
                                 std::find(f.prefixResults.begin(), f.prefixResults.end(), found) != f.prefixResults.end();
            EXPECT_TRUE(allowed) << "length " << length << " gave " << found;
            if (length <= 18) {
                EXPECT_EQ(found, 0) << "length " << length;
            }
        }
    }
}

}  // namespace
}  // namespace qm
