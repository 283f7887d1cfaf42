#pragma once

// Drawing on an output: an image, the scratch image, a canvas
// (toolkit/canvas.h), the printer page or a Slate sprite. The output is the calling thread's own: open one
// with a StartDrawing... call (false: nothing was opened and every drawing
// call below does nothing), draw, then StopDrawing. Opening a new output
// closes the thread's previous one. Worker threads may draw only into images
// (numbered images or canvas back stores), never onto the screen.
//
// Geometry is in points, real numbers, of the output's user space: the
// identity on images, logical pixels on canvases, quarter points on the
// printer page. ScaleDrawing multiplies further. Every output works at 72
// dots per inch, so a font of size s measures the same on each of them.
// Colours are 0xBBGGRR with a separate alpha 0-255.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <span>

class QImage;
template <typename T> class QList;

namespace tk {

constexpr int kTransparent = -1;

// --- Outputs (H1)
bool StartDrawingImage(int number);
// The 1x1 24-bit image 268 (made when missing), for measuring text at one
// unit per dot.
bool StartDrawingScratch();
// An image the caller owns and keeps alive until StopDrawing: a page item's
// output image, or a scratch image of one's own that no other thread shares.
bool StartDrawingImageObject(QImage* image);
void StopDrawing();
// On a canvas: this drawing changed nothing outside the boxes given (in the
// user space as it is now), so only they are shown again when it stops. A
// drawing that gives none shows the whole canvas again. Elsewhere nothing.
void ShowOnlyBox(double x, double y, double width, double height);
bool DrawingOpen();
// Size of the output in device pixels (quarter points for the printer) and
// the ratio of device pixels to points (canvases on high-density screens).
int OutputWidth();
int OutputHeight();
double OutputPixelRatio();

// --- State (H2)
enum class DrawMode {
    AlphaBlend,    // source over (the default)
    Plain,         // the source replaces what is there, alpha included
    AlphaChannel,  // boxes and pixels set only the alpha of what is there
};
void SetDrawingMode(DrawMode mode);
void FillOutput(quint32 colour, int alpha = 255);
void SaveDrawingState();
void RestoreDrawingState();
void ScaleDrawing(double sx, double sy);
void TranslateDrawing(double dx, double dy);
// Clips are intersected with the current clip until RestoreDrawingState.
void ClipRect(double x, double y, double width, double height);
void ClipToPath();

// --- Rectangles and lines (H3). Every stroke has a square cap.
void FillBox(double x, double y, double width, double height, quint32 colour, int alpha = 255);
// A frame of lineWidth drawn inside the box.
void FrameBox(double x, double y, double width, double height, quint32 colour,
              double lineWidth = 1, int alpha = 255);
void DrawLine(double x1, double y1, double x2, double y2, quint32 colour, double lineWidth = 1,
              int alpha = 255);
void FillCircle(double cx, double cy, double radius, quint32 colour, int alpha = 255);

// --- Paths (H4): one current path per output.
void PathMoveTo(double x, double y);
void PathLineTo(double x, double y);
void PathCurveTo(double x1, double y1, double x2, double y2, double x, double y);
void PathClose();
void PathAddRect(double x, double y, double width, double height);
void PathAddCircle(double cx, double cy, double radius);
void ClearPath();
// Adds "M x y", "L x y", "C x1 y1 x2 y2 x y" and "Z" commands (whole or real
// numbers, separated by blanks or commas). A malformed text adds nothing and
// gives false.
bool PathFromText(const QString& text);
// Filling or stroking empties the path unless keep is set.
void FillPath(quint32 colour, int alpha = 255, bool keep = false);
void StrokePath(quint32 colour, double lineWidth, int alpha = 255, bool keep = false);

// --- Gradients (H5)
struct GradientStop {
    double at;  // 0..1
    quint32 colour;
    int alpha = 255;
};
// Fills the path with a linear gradient from (x1, y1) to (x2, y2).
void FillPathGradient(double x1, double y1, double x2, double y2,
                      std::span<const GradientStop> stops, bool keep = false);
void FillBoxGradient(double x, double y, double width, double height, double x1, double y1,
                     double x2, double y2, std::span<const GradientStop> stops);

// --- Text (H6)
// Selects font slot at pointSize (the slot's own size when <= 0). An empty
// slot leaves the current font as it was and gives false.
bool SelectFont(int slot, double pointSize = 0);
// Metrics of the selected font, in user units; 0 with no output open.
// TextWidth costs a lookup for a text this thread measured before in the
// same font, else one shaping of it.
double TextWidth(const QString& text);
// Ascent plus descent, the height of a line box.
double TextHeight();
double TextAscent();
// Width of the first count characters (UTF-16 units) of text.
double TextWidthOfFirst(const QString& text, int count);
// The caret x before each character and after the last: size() + 1 values.
QList<double> TextCaretPositions(const QString& text);
// Draws text with the top-left of its line box at (x, y); back is a colour
// filled behind the line box first, or kTransparent.
void DrawText(double x, double y, const QString& text, quint32 colour, int alpha = 255,
              int back = kTransparent);
// One line of FillBoxWithText: its line box's top-left corner and text.
struct BoxTextLine {
    double x = 0;
    double y = 0;
    QString text;
};
struct FillArea {
    double x = 0;
    double y = 0;
    double width = 0;  // 0: none
    double height = 0;
};
// FillBox of the box, opaque, then DrawText of each line on it, with the
// same pixels. `coveredNext` is what an opaque fill drawn next will cover
// (or none): glyphs that reach into it need not be drawn. An image output
// keeps the pixels of a block met again (same texts, font, colours and place
// within the device pixel) and copies them where the block meets the same
// pixels: a grid blends each distinct entry once, not in every cell.
void FillBoxWithText(const FillArea& box, quint32 background, std::span<const BoxTextLine> lines, quint32 colour,
                     const FillArea& coveredNext = {});
// Whole device rows drawn again and again with the same content, such as a
// grid's repeated rows. CopyBand: when the rows from `top` to `bottom` (user
// units, the output's whole width) were drawn before under `key` (which
// must hold everything the caller draws there) and are now as they were
// then, their pixels are copied and the caller draws nothing (true).
// Otherwise the caller draws them and then calls KeepBand, which keeps the
// rows of a key met the second time. Image outputs only; what is kept goes
// with ForgetBands or when the drawing stops.
bool CopyBand(const QByteArray& key, double top, double bottom);
void KeepBand();
void ForgetBands();
// Text turned a quarter turn to read upwards: (x, y) is the lower-left of
// the turned line box, which spans x to x + TextHeight().
void DrawTextUpwards(double x, double y, const QString& text, quint32 colour, int alpha = 255);

// --- Paragraphs (H7): the text wrapped at word boundaries to width (and
// inside long words when needed); CR and LF break lines.
enum class TextAlign { Left, Right, Centre };
// Height of the lines that fit within maxHeight (no limit when <= 0).
double ParagraphHeight(const QString& text, double width, double maxHeight = 0);
// Where each line starts (UTF-16 positions into text).
QList<int> ParagraphLineStarts(const QString& text, double width);
// Draws the lines that fit inside the box.
void DrawParagraph(double x, double y, double width, double height, const QString& text,
                   quint32 colour, TextAlign align = TextAlign::Left, int alpha = 255);

// --- Images (H8): smooth scaling; alpha 255 draws the image as it is.
void DrawImage(int number, double x, double y, int alpha = 255);
void DrawImageScaled(int number, double x, double y, double width, double height,
                     int alpha = 255);
// The same for a picture the caller holds (not a numbered image).
void DrawImageObjectScaled(const QImage& image, double x, double y, double width, double height,
                           int alpha = 255);

// --- Pixels in device pixels of the output (not on the printer): reads give
// 0xAABBGGRR, 0 outside; writes replace the pixel (in AlphaChannel mode only
// its alpha).
quint32 ReadPixel(int x, int y);
void WritePixel(int x, int y, quint32 colour, int alpha = 255);

}  // namespace tk
