#include "pdf/pdf_images.h"

#include "pdf/pdf_buffer.h"
#include "pdf/pdf_byte_order.h"
#include "pdf/pdf_metafile.h"

#include <QFile>

#include <climits>
#include <cstring>

namespace qm {

namespace {

// Status codes this reader leaves.
constexpr int kPngDepth = 1;
constexpr int kPngColourType = 2;
constexpr int kPngCompression = 3;
constexpr int kPngFilter = 4;
constexpr int kPngInterlace = 5;
constexpr int kPngNoPalette = 6;
constexpr int kNoBytes = 8;
constexpr int kShortRead = 9;
constexpr int kJpegNoFrame = 11;
constexpr int kPngDamaged = 12;
constexpr int kMetafileEmpty = 13;
constexpr int kUnknownKind = 14;
constexpr int kPdfImagesNoMemory = 18;

enum class Kind { Jpeg2000, Jpeg, Png, Metafile, Unknown };

Kind KindOf(const unsigned char* b) {
    static const struct {
        unsigned char signature[4];
        Kind kind;
    } kSignatures[] = {
        {{0xFF, 0x4F, 0xFF, 0x51}, Kind::Jpeg2000},  // SOC then SIZ: a bare codestream
        {{0xFF, 0xD8, 0xFF, 0xE0}, Kind::Jpeg},      // APP0 first
        {{0x89, 0x50, 0x4E, 0x47}, Kind::Png},
        {{0xD7, 0xCD, 0xC6, 0x9A}, Kind::Metafile},  // placeable header
        {{0x01, 0x00, 0x09, 0x00}, Kind::Metafile},  // metafile header alone: in memory, 9 words
        {{0x02, 0x00, 0x09, 0x00}, Kind::Metafile},  // the same, on disk
    };
    for (const auto& s : kSignatures)
        if (std::memcmp(b, s.signature, 4) == 0)
            return s.kind;
    return Kind::Unknown;
}

quint16 Read16(const unsigned char* at) {
    return quint16(at[0] << 8 | at[1]);
}

// A size of the image as the PDF writes it: 1 up to the largest i32.
bool UsableSize(quint32 value) {
    return value >= 1 && value <= quint32(INT_MAX);
}

// The image's bytes into `copy`: 0, or the status to fail with.
int ObtainBytes(PdfDocument& doc, const PdfImage& image, PdfByteBuffer& copy) {
    if (image.source) {
        if (image.sourceSize <= 0 || !PdfBufferReserve(doc, copy, image.sourceSize))
            return kNoBytes;
        std::memcpy(copy.data, image.source, size_t(image.sourceSize));
        copy.length = image.sourceSize;
        return 0;
    }
    QFile file(image.name);
    if (!file.open(QIODevice::ReadOnly))
        return kNoBytes;
    const qint64 size = file.size();
    if (!PdfBufferReserve(doc, copy, size))
        return kNoBytes;  // also a file of 0 bytes
    const qint64 read = file.read(reinterpret_cast<char*>(copy.data), size);
    copy.length = size;
    return read == size ? 0 : kShortRead;
}

// Xsiz and Ysiz of the SIZ marker, which follows SOC at once.
int ReadJpeg2000Header(PdfImage& image, PdfByteBuffer& bytes) {
    if (bytes.length < 16)
        return 0;
    const quint32 width = PdfReadBigEndian32(bytes.data + 8);
    const quint32 height = PdfReadBigEndian32(bytes.data + 12);
    if (!UsableSize(width) || !UsableSize(height))
        return 0;
    image.width = int(width);
    image.height = int(height);
    image.bitsPerComponent = 8;
    image.colourSpace = QStringLiteral("DeviceRGB");
    image.data = std::move(bytes);
    return 1;
}

bool IsFrameHeader(int marker) {
    return marker == 0xFFC0 || marker == 0xFFC1 || marker == 0xFFC2;
}

// Markers followed by a length: every frame type, tables, scans, APPn and
// comments. Markers without one (RST, DNL's neighbours, fill) are stepped over.
bool HasLength(int marker) {
    return (marker >= 0xFFC0 && marker <= 0xFFCF) || marker == 0xFFDA || marker == 0xFFDB ||
           (marker >= 0xFFE0 && marker <= 0xFFEF) || marker == 0xFFFE;
}

QString PngColourSpace(int colourType) {
    switch (colourType) {
    case 0: return QStringLiteral("DeviceGray");
    case 2: return QStringLiteral("DeviceRGB");
    case 3: return QStringLiteral("Indexed");
    default: return QString();
    }
}

// The IHDR checks in the order that decides which status a PNG gets. 0 when
// the header is usable.
int CheckPngHeader(const unsigned char* b) {
    if (PdfReadBigEndian32(b + 8) != 13 || !UsableSize(PdfReadBigEndian32(b + 16)) ||
        !UsableSize(PdfReadBigEndian32(b + 20)))
        return kPngDamaged;
    if (b[24] > 8)
        return kPngDepth;
    if (PngColourSpace(b[25]).isEmpty())
        return kPngColourType;
    if (b[26] != 0)
        return kPngCompression;
    if (b[27] != 0)
        return kPngFilter;
    if (b[28] != 0)
        return kPngInterlace;
    return 0;
}

// Walks the chunks behind IHDR up to IEND, collecting PLTE and IDAT. A chunk
// (with its CRC) must lie within the bytes; a zero-length chunk is legal and
// passed over. 0, or the status to fail with.
int CollectPngChunks(PdfDocument& doc, PdfImage& image, const PdfByteBuffer& bytes) {
    const unsigned char* b = bytes.data;
    const qint64 n = bytes.length;
    qint64 q = 33;
    while (q + 12 <= n) {
        const quint32 length = PdfReadBigEndian32(b + q);
        if (length > quint32(INT_MAX) || q + 12 + qint64(length) > n)
            return kPngDamaged;
        const unsigned char* type = b + q + 4;
        const unsigned char* data = b + q + 8;
        if (std::memcmp(type, "IEND", 4) == 0)
            return image.data.length > 0 ? 0 : kPngDamaged;
        PdfByteBuffer* target = nullptr;
        if (std::memcmp(type, "PLTE", 4) == 0)
            target = &image.palette;
        else if (std::memcmp(type, "IDAT", 4) == 0)
            target = &image.data;
        if (target && !PdfBufferAppendBytes(doc, *target, data, qint64(length)))
            return kPdfImagesNoMemory;
        q += 12 + qint64(length);
    }
    return kPngDamaged;  // no IEND before the end of the bytes
}

// Leaves the status and no buffer behind; returns 0.
int Fail(PdfDocument& doc, PdfImage& image, int status) {
    doc.status = status;
    image.palette.reset();
    image.data.reset();
    return 0;
}

}  // namespace

int PdfReadJpegHeader(PdfImage& image, PdfByteBuffer& bytes) {
    const unsigned char* b = bytes.data;
    const qint64 n = bytes.data ? bytes.length : 0;
    qint64 p = 0;
    while (p + 2 <= n) {
        const int marker = Read16(b + p);
        if (marker == 0xFFD8) {
            p += 2;
            continue;
        }
        if (marker == 0xFFD9)
            return 0;
        if (!HasLength(marker)) {
            ++p;
            continue;
        }
        if (p + 4 > n)
            return 0;
        const qint64 length = Read16(b + p + 2);  // counts its own two bytes
        if (length < 2 || p + 2 + length > n)
            return 0;
        if (IsFrameHeader(marker)) {
            if (length < 8)
                return 0;
            const int components = b[p + 9];
            image.bitsPerComponent = b[p + 4];
            image.height = Read16(b + p + 5);
            image.width = Read16(b + p + 7);
            image.colourSpace = components == 1   ? QStringLiteral("DeviceGray")
                                : components == 3 ? QStringLiteral("DeviceRGB")
                                                  : QStringLiteral("DeviceCMYK");
            image.data = std::move(bytes);
            return 1;
        }
        p += 2 + length;
    }
    return 0;
}

int PdfReadPng(PdfDocument& doc, PdfImage& image, const PdfByteBuffer& bytes) {
    const unsigned char* b = bytes.data;
    if (!b || bytes.length < 33)
        return Fail(doc, image, kPngDamaged);
    if (const int status = CheckPngHeader(b))
        return Fail(doc, image, status);
    const int depth = b[24];
    const int colourType = b[25];
    image.width = int(PdfReadBigEndian32(b + 16));
    image.height = int(PdfReadBigEndian32(b + 20));
    image.bitsPerComponent = depth;
    image.colourSpace = PngColourSpace(colourType);
    const int colours = colourType == 2 ? 3 : 1;
    image.decodeParms = QLatin1String("/DecodeParms <</Predictor 15 /Colors ") + QString::number(colours) +
                        QLatin1String(" /BitsPerComponent ") + QString::number(depth) +
                        QLatin1String(" /Columns ") + QString::number(image.width) + QLatin1String(">>");
    if (const int status = CollectPngChunks(doc, image, bytes))
        return Fail(doc, image, status);
    if (colourType == 3 && image.palette.length == 0)
        return Fail(doc, image, kPngNoPalette);
    return 1;
}

int PdfLoadImage(PdfDocument& doc, PdfImage& image) {
    PdfByteBuffer bytes;
    if (const int status = ObtainBytes(doc, image, bytes))
        return Fail(doc, image, status);
    return PdfReadImageBytes(doc, image, bytes);
}

int PdfReadImageBytes(PdfDocument& doc, PdfImage& image, PdfByteBuffer& bytes) {
    if (!bytes.data || bytes.length < 4)
        return Fail(doc, image, kUnknownKind);
    switch (KindOf(bytes.data)) {
    case Kind::Jpeg2000:
        image.filter = QStringLiteral("JPXDecode");
        return ReadJpeg2000Header(image, bytes) ? 1 : Fail(doc, image, kUnknownKind);
    case Kind::Jpeg:
        image.filter = QStringLiteral("DCTDecode");
        return PdfReadJpegHeader(image, bytes) ? 1 : Fail(doc, image, kJpegNoFrame);
    case Kind::Png:
        image.filter = QStringLiteral("FlateDecode");
        if (bytes.length < 16 || std::memcmp(bytes.data + 12, "IHDR", 4) != 0)
            return Fail(doc, image, kPngDamaged);
        return PdfReadPng(doc, image, bytes);
    case Kind::Metafile:
        image.filter = QStringLiteral("WMF");
        return PdfConvertWmf(image, bytes) ? 1 : Fail(doc, image, kMetafileEmpty);
    case Kind::Unknown:
        break;
    }
    return Fail(doc, image, kUnknownKind);
}

}  // namespace qm
