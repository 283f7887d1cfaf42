/*
 * Lays out numbered windows and paints the strip across their top, working from the records in
 * windowHeaderTable. SetWindowHeader only stores icon and title; DrawWindowHeader then composes
 * the icon, takes the gradient colour from it, moves the window's bars and content, and has
 * PaintStrip draw on the canvas. Composing goes through the one mask buffer in iconCache, which
 * ReadIconMask fills and CutMaskedPixels uses straight after. ResetWindowHeader gives the controls
 * back and empties the record.
 */
#include "ui/window_headers.h"

#include "core/icon_numbers.h"
#include "model/font_sizes_state.h"
#include "model/session_state.h"
#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/image.h"
#include "toolkit/status_bar.h"
#include "toolkit/windows.h"
#include "ui/icon_cache_state.h"
#include "ui/terminology.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

#include <QImage>

#include <algorithm>
#include <array>

namespace qm {

namespace {


// Returns nullptr for a number outside the table, which callers must check.
WindowHeader* HeaderOf(int window) {
    std::vector<WindowHeader>& headers = windowHeaderTable.windowHeaders;
    if (window < 0 || size_t(window) >= headers.size()) return nullptr;
    return &headers[size_t(window)];
}

// Fills the shared icon mask with the alpha of the mask image; pixels outside
// the mask image cut nothing.
void ReadIconMask(int maskImage) {
    std::vector<quint8>& mask = iconCache.iconMask;
    // Zeroing the whole mask first keeps the previous badge's mask from showing through where the
    // new image is smaller.
    mask.assign(size_t(kIconMaskSize) * kIconMaskSize, quint8(0));
    const QImage image = tk::ImageCopy(maskImage);
    const int w = std::min(image.width(), kIconMaskSize);
    const int h = std::min(image.height(), kIconMaskSize);
    // The mask is stored column by column, x * kIconMaskSize + y; CutMaskedPixels must index it
    // the same way.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) mask[size_t(x) * kIconMaskSize + size_t(y)] = quint8(qAlpha(image.pixel(x, y)));
}

void CutMaskedPixels(int image) {
    const std::vector<quint8>& mask = iconCache.iconMask;
    if (mask.empty()) return;
    const int w = std::min(tk::ImageWidth(image), kIconMaskSize);
    const int h = std::min(tk::ImageHeight(image), kIconMaskSize);
    // Any alpha above 0 in the mask clears the pixel completely; there is no partial cut.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask[size_t(x) * kIconMaskSize + size_t(y)] != 0) tk::SetImagePixel(image, x, y, 0);
}

// 0xBBGGRR of a pixel of a straight-alpha image.
quint32 Bgr(QRgb p) { return quint32(qBlue(p)) << 16 | quint32(qGreen(p)) << 8 | quint32(qRed(p)); }

// Red must differ from both green and blue, so no grey passes, and neither does a colour such as
// 200, 200, 50.
bool Coloured(QRgb p) { return qRed(p) != qGreen(p) && qRed(p) != qBlue(p); }

// A title wider than the strip steps down in size; below kOneLineFloor it
// goes on two lines, so that no word runs off the window's edge.
constexpr double kOneLineFloor = 16;
constexpr double kSmallestTitle = 10;
constexpr quint32 kTitleColour = 0xFFFFFF;

// False when a line starts in the middle of a word, that is, when the character before its start
// is not a space.
bool WrapsBetweenWords(const QString& title, const QList<int>& starts) {
    for (int start : starts)
        if (start > 0 && !title.at(start - 1).isSpace()) return false;
    return true;
}

void DrawTitle(const QString& title, int width) {
    // Leaves 8 free at the right edge: a strip 600 wide has 600 - 60 - 8 = 532 for the title.
    const double room = width - kHeaderTitleX - 8;
    const std::vector<double>& sizes = fontSizeTable.fontSizes;
    const double full = size_t(kHeaderTitleFont) < sizes.size() && sizes[kHeaderTitleFont] > 0
                            ? sizes[kHeaderTitleFont] : 22;
    // From 22 this tries 22, 21 and so on down to 16. A table size below 16 skips the loop and
    // goes straight to the paragraph.
    for (double size = full; size >= kOneLineFloor; size -= 1) {
        tk::SelectFont(kHeaderTitleFont, size);
        if (tk::TextWidth(title) > room) continue;
        tk::DrawText(kHeaderTitleX, (kHeaderHeight - qRound(tk::TextHeight())) / 2, title, kTitleColour);
        return;
    }
    double size = kOneLineFloor;
    // Tries 16 down to 11. If none fits on two lines, the size ends at 10, which is used without a
    // test.
    for (; size > kSmallestTitle; size -= 1) {
        tk::SelectFont(kHeaderTitleFont, size);
        const QList<int> starts = tk::ParagraphLineStarts(title, room);
        if (starts.size() <= 2 && 2 * tk::TextHeight() <= kHeaderHeight - 4 && WrapsBetweenWords(title, starts))
            break;
    }
    // Needed when the loop ran out: the font selected last is then still the one a step larger.
    tk::SelectFont(kHeaderTitleFont, size);
    // Capping the height at the strip's keeps the top of the paragraph from going negative.
    const double height = std::min(tk::ParagraphHeight(title, room), double(kHeaderHeight));
    tk::DrawParagraph(kHeaderTitleX, (kHeaderHeight - height) / 2, room, kHeaderHeight, title, kTitleColour);
}

void PaintStrip(const WindowHeader& header, int width, int composed) {
    if (!tk::StartDrawingCanvas(header.canvas)) return;
    const std::array<tk::GradientStop, 2> stops{{{0, 0}, {1, quint32(header.colour)}}};
    tk::FillBoxGradient(0, 0, width, kHeaderHeight, 0, 0, width, 0, stops);
    // 0 means that no icon could be composed; the plain image is then drawn if it exists, with
    // image 0 over it.
    if (composed != 0) {
        tk::DrawImageScaled(composed, 4, 4, kHeaderIconSize, kHeaderIconSize);
    } else {
        if (tk::ImageExists(header.icon)) tk::DrawImageScaled(header.icon, 4, 4, kHeaderIconSize, kHeaderIconSize);
        if (tk::ImageExists(kShadedImage))
            tk::DrawImageScaled(kShadedImage, 4, 4, kHeaderIconSize, kHeaderIconSize);
    }
    DrawTitle(ApplyTerminology(header.title), width);
    tk::StopDrawing();
}

}  // namespace

// Code 8268 is 2 * 4096 + 76: base image 76 and pair 2, so mask image 3 and badge image 4.
int ComposeIconImage(qint32 code, int useOverlay) {
    int base = code;
    int pair = 0;
    if (useOverlay != 0) {
        base = IconImage(code);
        pair = IconOverlay(code);
    }
    if (pair != 0) ReadIconMask(2 * pair - 1);
    if (!tk::ImageExists(base)) return 0;
    // Works on a copy, because the cut and the badge would otherwise change the base image for its
    // other users.
    const int copy = tk::CreateImage(tk::kNewImage, tk::ImageWidth(base), tk::ImageHeight(base), 32);
    if (copy == 0) return 0;
    if (tk::StartDrawingImage(copy)) {
        tk::SetDrawingMode(tk::DrawMode::Plain);
        tk::DrawImage(base, 0, 0);
        tk::StopDrawing();
    }
    if (pair != 0) {
        // The cut must come before the badge is drawn, or it would clear the badge's own pixels
        // too.
        CutMaskedPixels(copy);
        if (tk::ImageExists(2 * pair) && tk::StartDrawingImage(copy)) {
            tk::DrawImage(2 * pair, 0, 0);
            tk::StopDrawing();
        }
    }
    return copy;
}

int UpdateHighlightImage() {
    int& image = startupResources.updateHighlightImage;
    // A failed composition leaves 0 here, so the next call tries again. Callers share the image
    // and must not free it.
    if (image == 0) image = ComposeIconImage(kUpdateHighlightCode, 1);
    return image;
}

qint32 ScanHeaderColour(int image) {
    qint32 colour = kGreyHeaderColour;
    // ARGB32 has straight alpha and one QRgb per pixel, which the row pointer below relies on.
    const QImage pixels = tk::ImageCopy(image).convertToFormat(QImage::Format_ARGB32);
    if (pixels.isNull()) return colour;
    quint32 candidate = kGreyHeaderColour;
    int run = 0;
    // Stopping at 10 keeps row[x - 10] inside the image; one of 10 columns or fewer gives grey.
    for (int x = pixels.width() - 1; x >= 10; --x) {
        for (int y = pixels.height() - 1; y >= 0; --y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
            if (!Coloured(row[x])) {
                run = 0;
                continue;
            }
            const quint32 c = Bgr(row[x]);
            // Happens once: a coloured pixel never equals the grey start value.
            if (colour == kGreyHeaderColour) colour = qint32(c);
            bool runLeft = true;
            for (int i = 1; i <= 10 && runLeft; ++i) runLeft = Bgr(row[x - i]) == c;
            // A pixel without ten equal neighbours to its left is passed over and leaves the count
            // as it is; a grey one sets it to 0.
            if (!runLeft) continue;
            if (c == candidate) {
                // The first position only sets the candidate with run 0. Eleven more bring run to
                // 11, so the twelfth returns.
                if (++run > 10) return qint32(c);
            } else {
                candidate = c;
                run = 0;
            }
        }
    }
    return colour;
}

int DrawWindowHeader(int window) {
    WindowHeader* header = HeaderOf(window);
    if (header == nullptr || header->icon == 0) return 0;
    // A window built when first needed draws its header then.
    if (!tk::WindowExists(window)) return 0;

    const int width = tk::InnerWidth(window);
    int height = tk::InnerHeight(window);
    // Height is used up from the bottom: 500 less a status bar of 24 is 476, a button bar of 33
    // then starts at 443, and the content gets 443 - 56 = 387.
    if (header->statusBar != 0 && tk::StatusBarExists(header->statusBar)) height -= kStatusBarHeight;
    if (header->buttonBar != 0 && tk::ControlExists(header->buttonBar)) {
        height = std::max(height - tk::ControlHeight(header->buttonBar), 0);
        tk::MoveControl(header->buttonBar, tk::kLeaveUnchanged, height, width, tk::kLeaveUnchanged);
    }

    const int useOverlay = window == kStudentAssessmentWindow ? 0 : 1;  // its icon is a whole image number
    const int composed = ComposeIconImage(header->icon, useOverlay);
    // The scan can read many pixels, so it runs only for a changed icon. It must come before
    // paintedIcon is updated below.
    if (header->icon != header->paintedIcon) {
        const int pair = useOverlay != 0 ? IconOverlay(header->icon) : 0;
        const int base = useOverlay != 0 ? IconImage(header->icon) : header->icon;
        // A badged icon takes its colour from the badge image, not from the base.
        const int sample = pair != 0 ? 2 * pair : (composed != 0 ? composed : base);
        header->colour = ScanHeaderColour(sample);
    }

    if (header->content != 0 && tk::ControlExists(header->content))
        tk::MoveControl(header->content, tk::kLeaveUnchanged, tk::kLeaveUnchanged, width,
                        std::max(height - kHeaderHeight, 0));

    // The recorded number may outlive its canvas, so existence is checked as well.
    if (header->canvas == 0 || !tk::ControlExists(header->canvas)) {
        header->canvas = tk::AddDynamicCanvas(tk::Place{window, 0, 0, width, kHeaderHeight});
        header->canvasWidth = width;
        header->canvasHeight = kHeaderHeight;
        header->repaintPending = 1;
    } else if (width != header->canvasWidth || header->canvasHeight != kHeaderHeight) {
        tk::MoveControl(header->canvas, tk::kLeaveUnchanged, tk::kLeaveUnchanged, width, kHeaderHeight);
        header->canvasWidth = width;
        header->canvasHeight = kHeaderHeight;
        header->repaintPending = 1;
    }

    if (header->title != header->paintedTitle || header->icon != header->paintedIcon) {
        header->paintedTitle = header->title;
        header->paintedIcon = header->icon;
        header->repaintPending = 1;
    }

    if (header->repaintPending != 0 && header->canvas != 0) PaintStrip(*header, width, composed);
    // The composed image belongs to this call; each drawing makes its own.
    if (composed != 0) tk::FreeImage(composed);
    return 0;
}

void SetWindowHeader(int window, qint32 icon, const QString& title) {
    if (WindowHeader* header = HeaderOf(window)) {
        header->icon = icon;
        header->title = title;
    }
}

void SetAndDrawWindowHeader(int window, qint32 icon, const QString& title) {
    SetWindowHeader(window, icon, title);
    DrawWindowHeader(window);
}

int ResetWindowHeader(int window) {
    WindowHeader* header = HeaderOf(window);
    if (header == nullptr) return 0;
    header->icon = 0;
    // With 0 here, the next icon set counts as changed and has its colour scanned again.
    header->paintedIcon = 0;
    if (header->statusBar != 0 && tk::StatusBarExists(header->statusBar)) tk::FreeStatusBar(header->statusBar);
    // The existence check passes over numbers whose control is already gone.
    for (qint32* control : {&header->buttonBar, &header->content, &header->canvas})
        if (*control != 0 && tk::ControlExists(*control)) tk::FreeControl(*control);
    header->statusBar = header->buttonBar = header->content = header->canvas = 0;
    header->canvasWidth = header->canvasHeight = 0;
    header->repaintPending = 0;
    header->title.clear();
    header->paintedTitle.clear();
    return 0;
}

}  // namespace qm
