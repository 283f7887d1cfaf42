/*
 * Keeps pictures under integer numbers in one registry, either as QImage pixels or as encoded
 * bytes waiting to be decoded. Most calls look up their image through ImageFind, which turns kept
 * bytes into pixels on first use, and put results back through StoreImage and Store, which fix the
 * pixel format and resolution. A number sits in at most one of the two maps, so storing in one
 * clears the other. The mutex covers the maps and the numbering but not the pixels behind a
 * pointer that ImageFind has returned, and it is not recursive, so a function must release it
 * before calling another that locks.
 */
#include "toolkit/image.h"
#include "toolkit/base_state.h"

#include <algorithm>

#include "toolkit/draw_detail.h"
#include "toolkit/image_decode.h"

#include <QByteArray>
#include <QImage>
#include <QTransform>

#include <memory>
#include <mutex>
#include <utility>
#include <unordered_map>

namespace tk {

namespace {

// A picture kept encoded, decoded when first asked for; with a width, then
// resized to width x height as CopyImage and ResizeImage would.
struct Encoded {
    QByteArray data;
    // Zero means the decoded size is kept; height is read only when width is not 0.
    int width = 0;
    int height = 0;
};

struct ImageRegistry {
    std::mutex mutex;
    // Held by pointer so that a QImage keeps its address when the map grows or rehashes.
    std::unordered_map<int, std::unique_ptr<QImage>> images;
    std::unordered_map<int, Encoded> encoded;
    int nextNumber = kFirstDynamicImage;
};

ImageRegistry& Registry() {
    static ImageRegistry registry;
    return registry;
}

// Every stored image is in one of these two formats: depth 24 is RGB32,
// depth 32 is ARGB32 premultiplied (fast to draw on).
QImage Normalised(const QImage& image) {
    if (image.isNull()) return {};
    const QImage::Format format =
        image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32;
    return image.format() == format ? image : image.convertToFormat(format);
}

// Stores a normalised image under number (kNewImage: a new number); an
// existing object is assigned in place so that pointers handed out by
// ImageObject stay valid. Returns the number, 0 on failure.
int Store(QImage&& image, int number) {
    if (image.isNull() || number < kNewImage) return 0;
    ImageRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // Taking the number under the same lock as the insertion keeps two threads from getting the
    // same one.
    const int target = number == kNewImage ? registry.nextNumber++ : number;
    // Bytes still kept under this number belong to the picture being replaced and must not outlive
    // it.
    registry.encoded.erase(target);
    auto& slot = registry.images[target];
    if (slot) {
        detail::StopDrawingOnImage(slot.get());
        *slot = std::move(image);
    } else {
        slot = std::make_unique<QImage>(std::move(image));
    }
    return target;
}

// 2835 dots per metre is about 72 dots per inch (2835 x 0.0254 = 72.0). The pixels do not change.
void SetPrintResolution(QImage& image) {
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(2835);
}

// What the registry stores: one of its two formats, at print resolution.
QImage Registered(const QImage& image) {
    QImage normalised = Normalised(image);
    SetPrintResolution(normalised);
    return normalised;
}

QImage Scaled(const QImage& image, int width, int height, bool smooth) {
    return image.scaled(width, height, Qt::IgnoreAspectRatio, smooth ? Qt::SmoothTransformation : Qt::FastTransformation);
}

// The pixels of a kept picture, made as the eager calls would have made them.
QImage DecodeKept(const Encoded& kept) {
    // The first Registered matches what CopyImage stores before ResizeImage scales it, so
    // filtering runs on the same pixel format and a late decode gives the same result as an
    // immediate one.
    QImage decoded = DecodeImageBytes(kept.data);
    if (decoded.isNull() || kept.width == 0) return decoded;
    return Registered(Scaled(Registered(decoded), kept.width, kept.height, true));  // CopyImage, ResizeImage
}

// Forgets the pixels of image `number`, if it has any. Caller holds the
// registry's mutex.
void DropPixels(ImageRegistry& registry, int number) {
    const auto it = registry.images.find(number);
    if (it == registry.images.end()) return;
    detail::StopDrawingOnImage(it->second.get());
    registry.images.erase(it);
}

// Returns the stored object or null, decoding kept bytes if there are any. Decoding runs under the
// mutex, so two threads asking for the same image decode it once, while other registry calls wait.
QImage* ImageFind(int number) {
    ImageRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    const auto it = registry.images.find(number);
    if (it != registry.images.end()) return it->second.get();
    const auto kept = registry.encoded.find(number);
    if (kept == registry.encoded.end()) return nullptr;
    QImage decoded = DecodeKept(kept->second);
    // Erased whether or not decoding worked: bytes that fail are tried once, and from then on the
    // number does not exist. The reference kept->second must not be used after this.
    registry.encoded.erase(kept);
    if (decoded.isNull()) return nullptr;
    return registry.images.emplace(number, std::make_unique<QImage>(std::move(decoded))).first->second.get();
}

// The signatures of the formats DecodeImageBytes reads.
bool LooksLikePicture(const QByteArray& data) {
    // Only the leading bytes are tested, so a truncated picture passes here and fails later in
    // DecodeKept.
    return data.startsWith("\x89PNG\r\n\x1a\n") || data.startsWith("\xFF\xD8\xFF") || data.startsWith("BM");
}

// Swaps the red and blue places: 0x80112233 (alpha 80, blue 11, green 22, red 33) becomes the QRgb
// 0x80332211. FromQRgb is the inverse.
QRgb ToQRgb(quint32 abgr) {
    return qRgba(int(abgr & 0xFF), int((abgr >> 8) & 0xFF), int((abgr >> 16) & 0xFF),
                 int(abgr >> 24));
}

quint32 FromQRgb(QRgb rgb) {
    return quint32(qRed(rgb)) | (quint32(qGreen(rgb)) << 8) | (quint32(qBlue(rgb)) << 16) |
           (quint32(qAlpha(rgb)) << 24);
}

}  // namespace

int CreateImage(int number, int width, int height, int depth, quint32 colour) {
    if (width < 1 || height < 1 || (depth != 24 && depth != 32)) return 0;
    // Widened before multiplying, because 65536 x 65536 does not fit in an int.
    if (qint64(width) * height > kMaxDecodePixels) return 0;
    QImage image(width, height,
                 depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (image.isNull()) return 0;
    SetPrintResolution(image);
    if (depth == 32) {
        image.fill(Qt::transparent);
    } else {
        // Callers pass 0xBBGGRR without alpha, so it is set to opaque here: 0x0000FF gives opaque
        // red.
        image.fill(ToQRgb(colour | 0xFF000000u));
    }
    return Store(std::move(image), number);
}

bool ImageExists(int number) {
    ImageRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // Looks without decoding, so a kept picture counts as existing until a first use shows that
    // its bytes cannot be decoded.
    return registry.images.count(number) != 0 || registry.encoded.count(number) != 0;
}

bool StoreEncodedImage(const QByteArray& data, int number) {
    if (number < 0 || !LooksLikePicture(data)) return false;
    ImageRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    // ImageFind looks at the pixels first, so old ones left here would hide the new bytes.
    // Pointers from ImageObject for this number end here.
    DropPixels(registry, number);
    registry.encoded[number] = Encoded{data};
    return true;
}

bool ImageKeptEncoded(int number) {
    ImageRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    return registry.encoded.count(number) != 0;
}

// Two ways: a source still kept at its own size passes on its bytes with the wanted size noted;
// any other source is copied and resized at once. The first way returns the number before knowing
// whether the bytes decode.
int CopyImageResized(int source, int number, int width, int height) {
    if (width < 1 || height < 1 || number < kNewImage) return 0;
    {
        ImageRegistry& registry = Registry();
        std::lock_guard lock(registry.mutex);
        const auto kept = registry.encoded.find(source);
        // An entry holds one size only, so a kept picture that already has a resize pending (width
        // not 0) takes the immediate path, which decodes it first. So does resizing an image onto
        // itself.
        if (kept != registry.encoded.end() && kept->second.width == 0 && number != source) {
            const int target = number == kNewImage ? registry.nextNumber++ : number;
            // Built before the map is written, since inserting the target may rehash and make the
            // iterator kept invalid.
            Encoded copy{kept->second.data, width, height};
            DropPixels(registry, target);
            registry.encoded[target] = std::move(copy);
            return target;
        }
    }
    // Reached with the lock released by the block above; CopyImage locks the same mutex and would
    // otherwise deadlock.
    const int copy = CopyImage(source, number);
    if (copy != 0) ResizeImage(copy, width, height, true);
    return copy;
}

void FreeImage(int number) {
    ImageRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    registry.encoded.erase(number);
    DropPixels(registry, number);
}

void FreeAllImages() {
    ImageRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    for (const auto& entry : registry.images) detail::StopDrawingOnImage(entry.second.get());
    registry.images.clear();
    registry.encoded.clear();
}

// Asking for the size of a kept picture decodes it in full, as it does for the height and depth.
int ImageWidth(int number) {
    const QImage* image = ImageFind(number);
    return image ? image->width() : 0;
}

int ImageHeight(int number) {
    const QImage* image = ImageFind(number);
    return image ? image->height() : 0;
}

int ImageDepth(int number) {
    const QImage* image = ImageFind(number);
    if (!image) return 0;
    // Reliable because stored pixels are either RGB32 or premultiplied ARGB32.
    return image->hasAlphaChannel() ? 32 : 24;
}

QImage* ImageObject(int number) { return ImageFind(number); }

QImage ImageCopy(int number) {
    const QImage* image = ImageFind(number);
    return image ? image->copy() : QImage();
}

int StoreImage(const QImage& image, int number) {
    QImage registered = Registered(image);
    if (registered.isNull()) return 0;
    return Store(std::move(registered), number);
}

// Copying an image onto itself only confirms that it exists, without storing anything.
int CopyImage(int source, int number) {
    const QImage* image = ImageFind(source);
    if (!image) return 0;
    if (number == source) return source;
    return StoreImage(image->copy(), number);
}

bool ResizeImage(int number, int width, int height, bool smooth) {
    QImage* image = ImageFind(number);
    if (!image || width < 1 || height < 1) return false;
    // Scaled into a separate image first, so a failure leaves the old pixels and any drawing on
    // them untouched. The result is then assigned into the same object, which keeps pointers from
    // ImageObject valid.
    QImage scaled = Scaled(*image, width, height, smooth);
    if (scaled.isNull()) return false;
    detail::StopDrawingOnImage(image);
    *image = Registered(scaled);
    return true;
}

int MirrorImage(int source, int number) {
    const QImage* image = ImageFind(source);
    if (!image) return 0;
    return StoreImage(image->mirrored(true, false), number);
}

int FlipImage(int source, int number) {
    const QImage* image = ImageFind(source);
    if (!image) return 0;
    return StoreImage(image->mirrored(false, true), number);
}

int RotateImage(int source, int angle, int number) {
    const QImage* image = ImageFind(source);
    if (!image || angle % 90 != 0) return 0;
    // Brings negative and large angles into 0 to 359: -90 gives 270, and 450 gives 90.
    const int turn = ((angle % 360) + 360) % 360;
    if (turn == 0) return StoreImage(image->copy(), number);
    // Whole quarter turns take Qt's exact pixel-moving path (no filtering).
    return StoreImage(image->transformed(QTransform().rotate(turn)), number);
}

// Turned sizes swap: a 3 x 2 source needs a 2 x 3 target. Both formats use 4 bytes a pixel, so
// pixels move as whole quint32 values without conversion.
int TurnImageInto(int source, bool clockwise, int target) {
    const QImage* from = ImageFind(source);
    if (!from || source == target) return 0;
    const int width = from->width();
    const int height = from->height();
    QImage* to = target == kNewImage ? nullptr : ImageFind(target);
    // A target that differs in size or format is replaced by a new image. Its pixels start
    // uninitialised, which is fine because the loops below write each one.
    if (!to || to->width() != height || to->height() != width || to->format() != from->format()) {
        QImage made(height, width, from->format());
        if (made.isNull()) return 0;
        target = StoreImage(made, target);
        to = ImageFind(target);
        if (!to) return 0;
    }
    const uchar* in = from->constBits();
    const qsizetype inStride = from->bytesPerLine();
    // Rows of the target run along columns of the source, so a plain loop would touch a new source
    // row for each pixel. Working in 64 x 64 blocks keeps the rows in use few; a side of 150 is
    // cut at 64 and 128, and std::min ends the last block at 150.
    constexpr int kTile = 64;
    // Row v of the turned image is column width-1-v (counter-clockwise) or
    // column v read upwards (clockwise) of the source.
    for (int v0 = 0; v0 < width; v0 += kTile) {
        const int v1 = std::min(v0 + kTile, width);
        for (int u0 = 0; u0 < height; u0 += kTile) {
            const int u1 = std::min(u0 + kTile, height);
            for (int v = v0; v < v1; ++v) {
                auto* out = reinterpret_cast<quint32*>(to->scanLine(v));
                const int column = clockwise ? v : width - 1 - v;
                for (int u = u0; u < u1; ++u) {
                    // For a source 3 wide and 2 high, target pixel u=0, v=0 comes from row 1,
                    // column 0 (bottom left) when clockwise, and from row 0, column 2 (top right)
                    // otherwise.
                    const int row = clockwise ? height - 1 - u : u;
                    out[u] = reinterpret_cast<const quint32*>(in + row * inStride)[column];
                }
            }
        }
    }
    return target;
}

int DecodeImage(const QByteArray& data, int number) {
    const QImage image = DecodeImageBytes(data);
    return image.isNull() ? 0 : StoreImage(image, number);
}

// 32-bit images hold premultiplied colour, which is divided by alpha again here. A pixel with
// alpha 0 has lost its colour and reads as 0, whatever was written.
quint32 ImagePixel(int number, int x, int y) {
    const QImage* image = ImageFind(number);
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) return 0;
    const QRgb raw = reinterpret_cast<const QRgb*>(image->constScanLine(y))[x];
    if (image->format() == QImage::Format_ARGB32_Premultiplied) return FromQRgb(qUnpremultiply(raw));
    // The top byte of an RGB32 pixel carries no alpha, so it is set to 0xFF rather than passed on.
    return FromQRgb(raw | 0xFF000000u);
}

void SetImagePixel(int number, int x, int y, quint32 abgr) {
    QImage* image = ImageFind(number);
    if (!image || x < 0 || y < 0 || x >= image->width() || y >= image->height()) return;
    QRgb& pixel = reinterpret_cast<QRgb*>(image->scanLine(y))[x];
    const QRgb rgb = ToQRgb(abgr);
    pixel = image->format() == QImage::Format_ARGB32_Premultiplied ? qPremultiply(rgb)
                                                                    : (rgb | 0xFF000000u);
}

}  // namespace tk

namespace tk::detail {

// Images made with a new number go; the numbered ones below stay (see
// toolkit_state.h).
void ResetImageState() {
    ImageRegistry& registry = Registry();
    std::lock_guard lock(registry.mutex);
    std::erase_if(registry.images, [](const auto& entry) { return entry.first >= kFirstDynamicImage; });
    std::erase_if(registry.encoded, [](const auto& entry) { return entry.first >= kFirstDynamicImage; });
    // Restarting is possible because both maps have just lost every number from kFirstDynamicImage
    // up, so a new number cannot land on a stored image.
    registry.nextNumber = kFirstDynamicImage;
}

}  // namespace tk::detail
