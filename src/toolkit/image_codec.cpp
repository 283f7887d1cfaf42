// Encoders of stored images. Decoding goes through QImageReader (image.cpp);
// these writers exist because the program needs control Qt does not give:
// the PNG row filter, the palette encoder and a JPEG whose first segment is
// APP0. The RGB and JPEG ones read the image's rows in place
// (strip_encode.cpp) rather than copying a whole page first.
#include "toolkit/image.h"
#include "toolkit/codec_callbacks.h"
#include "toolkit/strip_encode.h"

#include <QByteArray>
#include <QImage>

#include <png.h>


#include <algorithm>
#include <array>
#include <csetjmp>
#include <cstdint>
#include <cstdlib>
#include <unordered_set>
#include <vector>

namespace tk {

namespace {

// The picture as 8-bit RGB rows, transparent parts composed over white.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 3
};

RgbPicture FlattenOverWhite(const QImage& source) {
    RgbPicture picture;
    if (source.isNull()) return picture;
    const QImage image = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    picture.width = image.width();
    picture.height = image.height();
    picture.pixels.resize(size_t(picture.width) * size_t(picture.height) * 3);
    uint8_t* out = picture.pixels.data();
    for (int y = 0; y < picture.height; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < picture.width; ++x) {
            // Premultiplied: over white is colour + (255 - alpha).
            const QRgb p = row[x];
            const int white = 255 - qAlpha(p);
            *out++ = uint8_t(qRed(p) + white);
            *out++ = uint8_t(qGreen(p) + white);
            *out++ = uint8_t(qBlue(p) + white);
        }
    }
    return picture;
}

// ---------------------------------------------------------------- PNG

struct PngJob {
    const RgbPicture* picture = nullptr;
    const std::vector<uint8_t>* indices = nullptr;
    const std::vector<std::array<uint8_t, 3>>* palette = nullptr;
    QByteArray* out = nullptr;
};

// Writes the palette PNG; only trivially destructible locals live here
// because a libpng error returns through longjmp.
bool RunPngWrite(const PngJob* job) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    const RgbPicture* picture = job->picture;
    png_set_write_fn(png, job->out, codec::PngAppend, codec::PngFlushNothing);
    png_set_IHDR(png, info, png_uint_32(picture->width), png_uint_32(picture->height), 8, PNG_COLOR_TYPE_PALETTE,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color colours[256];
    const int count = int(job->palette->size());
    for (int i = 0; i < count; ++i) {
        colours[i].red = (*job->palette)[size_t(i)][0];
        colours[i].green = (*job->palette)[size_t(i)][1];
        colours[i].blue = (*job->palette)[size_t(i)][2];
    }
    png_set_PLTE(png, info, colours, count);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    const size_t stride = size_t(picture->width);
    const uint8_t* base = job->indices->data();
    for (int y = 0; y < picture->height; ++y) {
        png_write_row(png, const_cast<png_bytep>(base + stride * size_t(y)));
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ------------------------------------------------------- palette choice

// Median cut over a 5-bit-per-channel histogram; each palette entry is the
// mean of the real colours that fell into its box.
struct ColourBin {
    uint32_t count = 0;
    uint64_t red = 0, green = 0, blue = 0;
};

struct ColourBox {
    std::vector<int> bins;  // histogram indices
    uint64_t population = 0;
};

int BinIndex(int r, int g, int b) { return ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3); }

int BinChannel(int bin, int channel) { return (bin >> (10 - 5 * channel)) & 31; }

// The channel with the widest range in the box and that range.
std::pair<int, int> WidestChannel(const ColourBox& box) {
    int best = 0, bestRange = -1;
    for (int channel = 0; channel < 3; ++channel) {
        int low = 31, high = 0;
        for (const int bin : box.bins) {
            const int v = BinChannel(bin, channel);
            low = std::min(low, v);
            high = std::max(high, v);
        }
        if (high - low > bestRange) {
            bestRange = high - low;
            best = channel;
        }
    }
    return {best, bestRange};
}

std::vector<std::array<uint8_t, 3>> MedianCutPalette(const std::vector<ColourBin>& histogram) {
    std::vector<ColourBox> boxes(1);
    for (int bin = 0; bin < int(histogram.size()); ++bin) {
        if (histogram[size_t(bin)].count == 0) continue;
        boxes[0].bins.push_back(bin);
        boxes[0].population += histogram[size_t(bin)].count;
    }
    while (boxes.size() < 256) {
        // Split the most populous box that still spans more than one bin.
        int pick = -1;
        uint64_t pickScore = 0;
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[size_t(i)].bins.size() < 2) continue;
            const uint64_t score = boxes[size_t(i)].population *
                                   uint64_t(WidestChannel(boxes[size_t(i)]).second + 1);
            if (score > pickScore) {
                pickScore = score;
                pick = i;
            }
        }
        if (pick < 0) break;
        ColourBox& box = boxes[size_t(pick)];
        const int channel = WidestChannel(box).first;
        std::sort(box.bins.begin(), box.bins.end(), [channel](int a, int b) {
            return BinChannel(a, channel) < BinChannel(b, channel);
        });
        uint64_t running = 0;
        size_t cut = 1;
        for (size_t i = 0; i + 1 < box.bins.size(); ++i) {
            running += histogram[size_t(box.bins[i])].count;
            cut = i + 1;
            if (running * 2 >= box.population) break;
        }
        ColourBox upper;
        upper.bins.assign(box.bins.begin() + std::ptrdiff_t(cut), box.bins.end());
        box.bins.resize(cut);
        for (const int bin : upper.bins) upper.population += histogram[size_t(bin)].count;
        box.population -= upper.population;
        boxes.push_back(std::move(upper));
    }
    std::vector<std::array<uint8_t, 3>> palette;
    for (const ColourBox& box : boxes) {
        uint64_t r = 0, g = 0, b = 0, n = 0;
        for (const int bin : box.bins) {
            const ColourBin& c = histogram[size_t(bin)];
            r += c.red;
            g += c.green;
            b += c.blue;
            n += c.count;
        }
        if (n == 0) continue;
        palette.push_back({uint8_t((r + n / 2) / n), uint8_t((g + n / 2) / n), uint8_t((b + n / 2) / n)});
    }
    return palette;
}

struct ChosenPalette {
    std::vector<std::array<uint8_t, 3>> colours;
    bool exact = false;  // every colour of the picture is in it
};

// The picture's own colours when there are at most 256 of them, else a
// median cut. Cost: one pass over the pixels.
ChosenPalette ChoosePalette(const RgbPicture& picture) {
    std::unordered_set<uint32_t> seen;
    seen.reserve(512);
    std::vector<uint32_t> order;
    std::vector<ColourBin> histogram(32768);
    bool few = true;
    uint32_t previous = 0xFFFFFFFFu;
    const size_t count = size_t(picture.width) * size_t(picture.height);
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* p = &picture.pixels[i * 3];
        ColourBin& bin = histogram[size_t(BinIndex(p[0], p[1], p[2]))];
        ++bin.count;
        bin.red += p[0];
        bin.green += p[1];
        bin.blue += p[2];
        const uint32_t key = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
        if (few && key != previous && seen.insert(key).second) {
            order.push_back(key);
            few = order.size() <= 256;
        }
        previous = key;
    }
    ChosenPalette chosen;
    if (few) {
        chosen.exact = true;
        for (const uint32_t key : order) {
            chosen.colours.push_back({uint8_t(key >> 16), uint8_t(key >> 8), uint8_t(key)});
        }
        return chosen;
    }
    chosen.colours = MedianCutPalette(histogram);
    return chosen;
}

// Nearest palette entry, cached per 6-bit-a-channel cell (cost: one palette
// scan per distinct cell, then a table lookup).
class NearestColour {
public:
    explicit NearestColour(const std::vector<std::array<uint8_t, 3>>& palette)
        : palette_(palette), cache_(size_t(1) << 18, -1) {}

    int Find(int r, int g, int b) {
        const size_t cell = (size_t(r >> 2) << 12) | (size_t(g >> 2) << 6) | size_t(b >> 2);
        int& cached = cache_[cell];
        if (cached >= 0) return cached;
        // Search from the cell's centre so that the cache is order-independent.
        const int cr = (r & ~3) + 2, cg = (g & ~3) + 2, cb = (b & ~3) + 2;
        int best = 0, bestDistance = 1 << 30;
        for (int i = 0; i < int(palette_.size()); ++i) {
            const auto& p = palette_[size_t(i)];
            const int dr = p[0] - cr, dg = p[1] - cg, db = p[2] - cb;
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        cached = best;
        return best;
    }

private:
    const std::vector<std::array<uint8_t, 3>>& palette_;
    std::vector<int> cache_;
};

// Floyd-Steinberg error diffusion onto the palette, left to right.
std::vector<uint8_t> DitherToPalette(const RgbPicture& picture,
                                     const std::vector<std::array<uint8_t, 3>>& palette,
                                     bool exact) {
    const int w = picture.width, h = picture.height;
    std::vector<uint8_t> indices(size_t(w) * size_t(h));
    if (exact) {
        // Every colour is in the palette: map without error.
        std::vector<std::pair<uint32_t, uint8_t>> lookup;
        for (size_t i = 0; i < palette.size(); ++i) {
            lookup.emplace_back((uint32_t(palette[i][0]) << 16) | (uint32_t(palette[i][1]) << 8) | palette[i][2],
                                uint8_t(i));
        }
        std::sort(lookup.begin(), lookup.end());
        for (size_t i = 0; i < indices.size(); ++i) {
            const uint8_t* p = &picture.pixels[i * 3];
            const uint32_t key = (uint32_t(p[0]) << 16) | (uint32_t(p[1]) << 8) | p[2];
            const auto it = std::lower_bound(lookup.begin(), lookup.end(), std::make_pair(key, uint8_t(0)));
            indices[i] = it->second;
        }
        return indices;
    }
    NearestColour nearest(palette);
    // Errors in 1/16 units for this row and the next, with a guard at each end.
    std::vector<int> current(size_t(w + 2) * 3, 0), next(size_t(w + 2) * 3, 0);
    for (int y = 0; y < h; ++y) {
        std::fill(next.begin(), next.end(), 0);
        for (int x = 0; x < w; ++x) {
            const uint8_t* p = &picture.pixels[(size_t(y) * size_t(w) + size_t(x)) * 3];
            int want[3];
            for (int c = 0; c < 3; ++c) {
                want[c] = std::clamp(int(p[c]) + current[size_t(x + 1) * 3 + size_t(c)] / 16, 0, 255);
            }
            const int index = nearest.Find(want[0], want[1], want[2]);
            indices[size_t(y) * size_t(w) + size_t(x)] = uint8_t(index);
            for (int c = 0; c < 3; ++c) {
                const int error = want[c] - palette[size_t(index)][size_t(c)];
                current[size_t(x + 2) * 3 + size_t(c)] += error * 7;
                next[size_t(x) * 3 + size_t(c)] += error * 3;
                next[size_t(x + 1) * 3 + size_t(c)] += error * 5;
                next[size_t(x + 2) * 3 + size_t(c)] += error * 1;
            }
        }
        std::swap(current, next);
    }
    return indices;
}

}  // namespace

QByteArray EncodePng24(int number) {
    const QImage* image = ImageObject(number);
    return image ? EncodePngRgbRows(*image) : QByteArray();
}

QByteArray EncodePng8(int number) {
    const QImage* image = ImageObject(number);
    if (!image) return {};
    const RgbPicture picture = FlattenOverWhite(*image);
    if (picture.pixels.empty()) return {};
    const ChosenPalette chosen = ChoosePalette(picture);
    if (chosen.colours.empty()) return {};
    const std::vector<std::array<uint8_t, 3>>& palette = chosen.colours;
    const std::vector<uint8_t> indices = DitherToPalette(picture, palette, chosen.exact);
    QByteArray out;
    PngJob job;
    job.picture = &picture;
    job.indices = &indices;
    job.palette = &palette;
    job.out = &out;
    if (!RunPngWrite(&job)) return {};
    return out;
}

QByteArray EncodeJpeg(int number, int quality) {
    const QImage* image = ImageObject(number);
    return image ? EncodeJpegRows(*image, quality) : QByteArray();
}

}  // namespace tk
