#include "core/exif_orientation.h"

#include <cstring>

namespace qm {

namespace {

constexpr int kStartOfImage = 0xFFD8;
constexpr int kStartOfScan = 0xFFDA;
constexpr int kApp1 = 0xFFE1;
constexpr int kRestartInterval = 0xFFDD;
constexpr int kFirstRestart = 0xFFD0;
constexpr int kLastRestart = 0xFFD7;
constexpr int kSearchSteps = 1024;

int BigEndian16(const unsigned char* bytes, qint64 at) { return (bytes[at] << 8) | bytes[at + 1]; }

// The Orientation entry (tag 0x0112, SHORT, count 1) in each byte order.
const unsigned char kLittleEndianEntry[8] = {0x12, 0x01, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00};
const unsigned char kBigEndianEntry[8] = {0x01, 0x12, 0x00, 0x03, 0x00, 0x00, 0x00, 0x01};

// Walks the markers from just after the start of image up to the first APP1
// or the start of scan; the position of the APP1 segment's length field, or
// -1 when there is none before the scan or a marker or length lies outside.
qint64 FindFirstApp1(const unsigned char* bytes, qint64 size) {
    qint64 p = 2;
    int marker = 0;
    while (p < size && marker != kStartOfScan) {
        if (p + 2 > size) return -1;
        marker = BigEndian16(bytes, p);
        p += 2;
        if (marker == kApp1) return p;
        if (marker == kRestartInterval) {
            p += 4;
        } else if (marker >= kFirstRestart && marker <= kLastRestart) {
            // no length
        } else {
            if (p + 2 > size) return -1;
            p += BigEndian16(bytes, p);
        }
    }
    return -1;
}

}  // namespace

int ReadExifOrientation(const char* data, qint64 size) {
    if (data == nullptr || size < 2) return 0;
    const auto* bytes = reinterpret_cast<const unsigned char*>(data);
    if (BigEndian16(bytes, 0) != kStartOfImage) return 0;
    const qint64 p = FindFirstApp1(bytes, size);
    // Room for the length, "Exif", two zero bytes and the byte-order mark.
    if (p < 0 || p >= size - 14) return 0;
    if (std::memcmp(bytes + p + 2, "Exif", 4) != 0) return 0;

    qint64 t = p + 8;  // the TIFF data
    const unsigned char* entry = nullptr;
    qint64 valueOffset = 0;
    if (bytes[t] == 'I' && bytes[t + 1] == 'I') {
        entry = kLittleEndianEntry;
        valueOffset = 12;
    } else if (bytes[t] == 'M' && bytes[t + 1] == 'M') {
        entry = kBigEndianEntry;
        valueOffset = 13;
    } else {
        return 0;
    }
    // Every read below ends at t + 13, which t < size - 14 keeps inside.
    int result = 0;
    for (int step = 0; step < kSearchSteps && t < size - 14; ++step, ++t)
        if (std::memcmp(bytes + t + 4, entry, 8) == 0) result = bytes[t + valueOffset];
    return result;
}

}  // namespace qm
