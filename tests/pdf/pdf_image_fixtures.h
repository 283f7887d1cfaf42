#pragma once

// Small images for the writer's tests, written out byte by byte: JPEG
// segments, PNG chunks (with zero CRCs, which the writer does not check) and
// zlib streams of a few image rows.

#include <QByteArray>

namespace qm::test::image_fixtures {

inline QByteArray Hex(const char* hex) {
    return QByteArray::fromHex(hex);  // blanks between bytes are skipped
}

// ---- JPEG pieces ----
inline constexpr char kSoi[] = "FFD8";
inline constexpr char kEoi[] = "FFD9";
inline constexpr char kApp0[] = "FFE0 0010 4A46494600 0101 00 0001 0001 0000";  // JFIF
inline constexpr char kApp1[] = "FFE1 0008 457869660000";                       // Exif

inline QByteArray Dqt() {
    return Hex("FFDB 0043 00") + QByteArray(64, '\x01');
}

// A frame header of `marker` (C0, C1, C2, ...) for height x width samples.
inline QByteArray Frame(const char* marker, int precision, int height, int width, int components) {
    QByteArray frame = Hex("FF") + Hex(marker);
    const int length = 8 + 3 * components;
    frame += char(length >> 8);
    frame += char(length & 0xFF);
    frame += char(precision);
    frame += char(height >> 8);
    frame += char(height & 0xFF);
    frame += char(width >> 8);
    frame += char(width & 0xFF);
    frame += char(components);
    for (int c = 1; c <= components; ++c) {
        frame += char(c);
        frame += Hex("11 00");  // sampling, quantisation table
    }
    return frame;
}

inline QByteArray Jpeg(const QByteArray& afterApp0) {
    return Hex(kSoi) + Hex(kApp0) + afterApp0 + Hex("FFDA 0008 01 01 00 00 3F 00") + Hex("D2CF20") + Hex(kEoi);
}

// A whole JPEG that a viewer decodes: 8 x 8 samples of mid grey.
inline constexpr char kGreyJpeg8x8[] =
    "FFD8"
    "FFE0 0010 4A46494600 0101 00 0001 0001 0000"
    "FFDB 0043 00"
    "100B0C0E0C0A100E0D0E1211101318281A181616183123251D283A333D3C3933383740485C4E40445745"
    "3738506D51575F626768673E4D71797064785C656763"
    "FFC0 000B 08 0008 0008 01 011100"
    "FFC4 0014 00 01000000000000000000000000000000 00"
    "FFC4 0014 10 01000000000000000000000000000000 00"
    "FFDA 0008 01 0100 00 3F 00"
    "3F"
    "FFD9";

// ---- PNG pieces (the reader ignores CRCs; these carry zeros) ----
inline constexpr char kPngSignature[] = "89504E470D0A1A0A";

inline QByteArray Chunk(const char* type, const QByteArray& data) {
    QByteArray chunk;
    const quint32 length = quint32(data.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk += char((length >> shift) & 0xFF);
    return chunk + QByteArray(type) + data + Hex("00000000");
}

inline QByteArray Ihdr(quint32 width, quint32 height, int depth, int colourType, int interlace = 0) {
    QByteArray data;
    for (const quint32 value : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            data += char((value >> shift) & 0xFF);
    data += char(depth);
    data += char(colourType);
    data += Hex("00 00");
    data += char(interlace);
    return Hex(kPngSignature) + Chunk("IHDR", data);
}

inline QByteArray Png(const QByteArray& header, const QByteArray& chunks) {
    return header + chunks + Chunk("IEND", QByteArray());
}

// zlib streams of the image rows (filter byte, then samples).
inline constexpr char kGrey1x1[] = "78da6368000000820081";            // 00 80
inline constexpr char kIndexed2x2[] = "78da636060044200000c0003";      // 00 00 01, 00 01 00
inline constexpr char kRgb2x1[] = "78da63f8cf0004ff01070001ff";          // 00 FF0000 0000FF
inline constexpr char kTwoColours[] = "FF0000 0000FF";

// ---- JPEG 2000: SOC, then SIZ of a 600 x 300 image ----
inline constexpr char kCodestream[] = "FF4FFF51 0029 0000 00000258 0000012C 00000000 00000000";

}  // namespace qm::test::image_fixtures
