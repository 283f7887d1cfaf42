#include "render/image_fitting.h"

#include <QByteArray>
#include <QImage>
#include <QPainter>

#include <cmath>

#include "model/theme.h"
#include "render/page_measure.h"
#include "render/upload_encoding.h"
#include "toolkit/files.h"
#include "toolkit/image.h"

namespace qm {

namespace {

constexpr qint64 kMaxPictureFileBytes = 64LL * 1024 * 1024;
constexpr qint64 kTrimCanvasPixelLimit = 786432;
constexpr int kPortraitKind = 3;
constexpr int kSignatureKind = 2;

QColor FittingColour(quint32 bgr) { return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)); }

void DrawScaled(QPainter& painter, const QImage& picture, int x, int y, QSize size) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(QPoint(x, y), size), picture);
}

}  // namespace

QSize FittedSize(QSize source, QSize box) {
    if (source.isEmpty()) return QSize();
    const double scale =
        std::min(double(box.width()) / source.width(), double(box.height()) / source.height());
    return QSize(RoundHalfEven(source.width() * scale), RoundHalfEven(source.height() * scale));
}

int FitImageIntoBox(const QImage* source, int target, int width, int height, int style, int shift, bool frame) {
    const int number = tk::CreateImage(target, width, height, 32, 0xFFFFFF);
    if (number == 0) return 0;
    QImage* box = tk::ImageObject(number);
    if (box == nullptr) return 0;
    box->fill(Qt::white);  // a 32-bit image starts transparent
    if (source == nullptr || source->isNull()) return number;
    QPainter painter(box);
    if (style == kBackdropBox) {
        if (const QImage* backdrop = tk::ImageObject(kPortraitBackdropImage))
            DrawScaled(painter, *backdrop, 0, 0, QSize(width, height));
    }
    // Always blended: a transparent part shows what lies under it, the
    // backdrop or the white box, never a hole in the box.
    const QSize drawn = FittedSize(source->size(), QSize(width, height));
    DrawScaled(painter, *source, (width - drawn.width()) / 2, (height - drawn.height()) / 2 + shift, drawn);
    if (style == kSignatureLineBox) painter.fillRect(0, SignatureLineY(height), width, 2, Qt::black);
    if (frame) {
        painter.setPen(QPen(FittingColour(DarkTheme() ? 0x404040 : 0x808080), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(0, 0, width - 1, height - 1);
    }
    return number;
}

QSize TrimCanvasSize(int kind, QSize picture) {
    switch (kind) {
    case 1: return QSize(372, 344);
    case kSignatureKind: return QSize(466, 228);
    case kPortraitKind: return QSize(345, 423);
    default: break;
    }
    if (picture.isEmpty()) return QSize(500, 400);
    qint64 w = picture.width(), h = picture.height();
    while (w * h >= kTrimCanvasPixelLimit) {
        w = RoundHalfEven(w / 1.1);
        h = RoundHalfEven(h / 1.1);
    }
    return QSize(int(w), int(h));
}

double TrimZoomFor(int kind, QSize canvas, QSize picture) {
    if (picture.isEmpty() || canvas.isEmpty()) return 1.0;
    const double sx = double(canvas.width()) / picture.width();
    const double sy = double(canvas.height()) / picture.height();
    // A portrait fills the frame's height whatever its proportions, so every
    // captured portrait is framed alike.
    if (kind == kPortraitKind) return sy;
    return std::min(sx, sy);
}

void DrawTrimCanvasInto(QImage& canvas, const QImage* picture, double zoom, bool guide) {
    if (canvas.isNull()) return;
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    // A canvas's back store counts in device pixels; the drawing in canvas pixels.
    const QSizeF logical = canvas.deviceIndependentSize();
    const int cw = int(logical.width()), ch = int(logical.height());
    if (picture != nullptr && !picture->isNull()) {
        const QSize drawn(RoundHalfEven(picture->width() * zoom), RoundHalfEven(picture->height() * zoom));
        DrawScaled(painter, *picture, (cw - drawn.width()) / 2, (ch - drawn.height()) / 2, drawn);
    }
    if (guide) painter.fillRect(0, SignatureLineY(ch), cw, 2, Qt::black);
}

QString CaptureTrimPicture(int picture, int kind, QSize canvas, double zoom) {
    if (!tk::ImageExists(picture)) return QString();
    if (kind == kPortraitKind) {
        QImage frame(canvas, QImage::Format_RGB32);
        DrawTrimCanvasInto(frame, tk::ImageObject(picture), zoom, false);
        tk::StoreImage(frame, picture);
        zoom = 1.0;
    }
    const int w = RoundHalfEven(tk::ImageWidth(picture) * zoom);
    const int h = RoundHalfEven(tk::ImageHeight(picture) * zoom);
    QString text;
    if (tk::ResizeImage(picture, w, h, true)) text = EncodeImageForUpload(picture);
    tk::FreeImage(picture);
    return text;
}

int LoadImageWithAlpha(int number, const QString& path) {
    if (path.isEmpty()) return 0;
    const qint64 size = tk::FileSize(path);
    if (size < 1 || size > kMaxPictureFileBytes) return 0;
    QByteArray bytes;
    if (!tk::ReadWholeFile(path, bytes)) return 0;
    // Decoded into a scratch number first, so that a failure leaves the
    // image as it was. Pictures with alpha are kept premultiplied, in which
    // every fully transparent pixel is the same: transparent black can no
    // longer darken the edges when the picture is scaled, and the upload
    // encoding composes it over white.
    const int scratch = tk::DecodeImage(bytes, tk::kNewImage);
    if (scratch == 0) return 0;
    if (number == tk::kNewImage) return scratch;
    const int stored = tk::CopyImage(scratch, number);
    tk::FreeImage(scratch);
    return stored;
}

}  // namespace qm
