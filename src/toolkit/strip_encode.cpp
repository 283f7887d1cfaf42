#include "toolkit/strip_encode.h"

#include "toolkit/codec_callbacks.h"

#include <QImage>

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace tk {

namespace {

// Rows as four bytes a pixel in memory order: B, G, R, X on a little-endian
// machine, X, R, G, B on a big-endian one, X ignored.
struct RowSource {
    const QImage* image = nullptr;
    std::vector<uchar>* scratch = nullptr;  // one composed row, when the image has alpha
    bool compose = false;                   // premultiplied alpha over white
};

// The row as the encoders read it: the image's own memory when it is opaque.
const uchar* SourceRow(const RowSource& source, int y) {
    const uchar* row = source.image->constScanLine(y);
    if (!source.compose)
        return row;
    const QRgb* in = reinterpret_cast<const QRgb*>(row);
    QRgb* out = reinterpret_cast<QRgb*>(source.scratch->data());
    const int width = source.image->width();
    for (int x = 0; x < width; ++x) {
        // Premultiplied: over white is colour + (255 - alpha).
        const QRgb p = in[x];
        const int white = 255 - qAlpha(p);
        out[x] = qRgb(qRed(p) + white, qGreen(p) + white, qBlue(p) + white);
    }
    return source.scratch->data();
}

// The image in a form whose rows SourceRow reads; `held` keeps a converted
// copy of the rare other formats alive.
RowSource PrepareRows(const QImage& image, QImage& held, std::vector<uchar>& scratch) {
    RowSource source;
    const QImage* rows = &image;
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32_Premultiplied) {
        held = image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                             : QImage::Format_RGB32);
        rows = &held;
    }
    source.image = rows;
    source.compose = rows->format() == QImage::Format_ARGB32_Premultiplied;
    if (source.compose)
        scratch.resize(size_t(rows->width()) * 4);
    source.scratch = &scratch;
    return source;
}

// ---------------------------------------------------------------- JPEG

// ---------------------------------------------------------------- PNG

constexpr int kMostPaletteColours = 256;

// The colours of a strip that has at most 256, and their indices; open
// addressing at a quarter full at most, so a lookup nearly always hits at once.
class StripPalette {
public:
    // The colour's index, added as the next one when new; -1 when it would be
    // the 257th.
    int Find(quint32 colour) {
        // Keys carry alpha 255, so 0 marks an empty slot.
        const quint32 key = colour | 0xFF000000u;
        for (quint32 slot = (key * 0x9E3779B1u) >> (32 - kSlotBits);; slot = (slot + 1) & (kSlots - 1)) {
            if (keys_[slot] == key)
                return values_[slot];
            if (keys_[slot] != 0)
                continue;
            if (count_ == kMostPaletteColours)
                return -1;
            keys_[slot] = key;
            values_[slot] = png_byte(count_);
            colours_[count_] = {png_byte(qRed(key)), png_byte(qGreen(key)), png_byte(qBlue(key))};
            return count_++;
        }
    }

    png_colorp Colours() { return colours_; }
    int Count() const { return count_; }

private:
    static constexpr int kSlotBits = 10;
    static constexpr quint32 kSlots = 1u << kSlotBits;
    quint32 keys_[kSlots] = {};
    png_byte values_[kSlots] = {};
    png_color colours_[kMostPaletteColours] = {};
    int count_ = 0;
};

// The source's pixels as palette indices, one byte each, into `to` (width x
// height); false as soon as a 257th colour turns up. Cost: one lookup per
// change of colour along a row; the runs of one colour (white between words
// and lines) are compared four pixels at a time.
bool IndexColours(const RowSource& source, StripPalette& palette, png_byte* to) {
    const int width = source.image->width();
    for (int y = 0; y < source.image->height(); ++y, to += width) {
        const QRgb* row = reinterpret_cast<const QRgb*>(SourceRow(source, y));
        quint32 last = 0;  // no pixel read has this value: all carry alpha 255
        png_byte index = 0;
        int x = 0;
        while (x < width) {
            const quint32 pixel = row[x] | 0xFF000000u;
            if (pixel != last) {
                const int found = palette.Find(pixel);
                if (found < 0)
                    return false;
                last = pixel;
                index = png_byte(found);
            }
            to[x++] = index;
            while (x + 4 <= width && (row[x] | 0xFF000000u) == last && (row[x + 1] | 0xFF000000u) == last &&
                   (row[x + 2] | 0xFF000000u) == last && (row[x + 3] | 0xFF000000u) == last) {
                std::memset(to + x, index, 4);
                x += 4;
            }
        }
    }
    return true;
}

struct PngDeflate {
    int filter;
    int level;
};

// Report strips are mostly blank rows over text. Measured on them, no row
// filter is the fastest and the smallest; Sub, Up and Paeth only add work.
// Indices deflate at level 1 into a third less than RGB at level 2 (and RGB
// at level 1 would be larger).
constexpr PngDeflate kStripIndexed{PNG_FILTER_NONE, 1};
constexpr PngDeflate kStripRgb{PNG_FILTER_NONE, 2};
// Whole pages: the Up filter at a low level halves the time of the adaptive
// filters at 6 and comes out no larger.
constexpr PngDeflate kPageRgb{PNG_FILTER_UP, 3};

// Only trivially destructible locals live here: an error returns through
// longjmp. `palette` null: the source's rows as RGB; else `indexed`, its
// pixels as indices.
bool RunPngRows(const RowSource* source, StripPalette* palette, const png_byte* indexed, const PngDeflate* deflate,
                QByteArray* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const QImage& image = *source->image;
    png_set_write_fn(png, out, codec::PngAppend, codec::PngFlushNothing);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), 8,
                 palette ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (palette)
        png_set_PLTE(png, info, palette->Colours(), palette->Count());
    png_set_filter(png, PNG_FILTER_TYPE_BASE, deflate->filter);
    png_set_compression_level(png, deflate->level);
    png_write_info(png, info);
    if (palette) {
        const size_t width = size_t(image.width());
        for (int y = 0; y < image.height(); ++y)
            png_write_row(png, const_cast<png_bytep>(indexed + width * size_t(y)));
    } else {
        // The rows go in as the image holds them; libpng drops the fourth byte.
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
        png_set_bgr(png);
        png_set_filler(png, 0, PNG_FILLER_AFTER);
#else
        png_set_filler(png, 0, PNG_FILLER_BEFORE);
#endif
        for (int y = 0; y < image.height(); ++y)
            png_write_row(png, const_cast<png_bytep>(SourceRow(*source, y)));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

QByteArray EncodeJpegRows(const QImage& image, int quality) {
    if (image.isNull())
        return {};
    QImage held;
    std::vector<uchar> scratch;
    const RowSource source = PrepareRows(image, held, scratch);
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    constexpr J_COLOR_SPACE kSpace = JCS_EXT_BGRX;
#else
    constexpr J_COLOR_SPACE kSpace = JCS_EXT_XRGB;
#endif
    return codec::CompressJpeg(image.width(), image.height(), 4, kSpace, std::clamp(quality, 0, 10) * 10,
                               [&source](int y) { return SourceRow(source, y); });
}

QByteArray EncodePngRows(const QImage& image) {
    if (image.isNull())
        return {};
    QImage held;
    std::vector<uchar> scratch;
    const RowSource source = PrepareRows(image, held, scratch);
    StripPalette palette;
    // Not zeroed: every byte is written before it is read.
    const std::unique_ptr<png_byte[]> indexed(new png_byte[size_t(image.width()) * size_t(image.height())]);
    const bool fewColours = IndexColours(source, palette, indexed.get());
    QByteArray out;
    out.reserve(qsizetype(image.width()) * image.height() / 4);
    if (!RunPngRows(&source, fewColours ? &palette : nullptr, indexed.get(),
                    fewColours ? &kStripIndexed : &kStripRgb, &out))
        return {};
    return out;
}

QByteArray EncodePngRgbRows(const QImage& image) {
    if (image.isNull())
        return {};
    QImage held;
    std::vector<uchar> scratch;
    const RowSource source = PrepareRows(image, held, scratch);
    QByteArray out;
    out.reserve(qsizetype(image.width()) * image.height() / 8);
    if (!RunPngRows(&source, nullptr, nullptr, &kPageRgb, &out))
        return {};
    return out;
}

}  // namespace tk
