#pragma once

// Internal to the toolkit: how the printer and the Slate open drawing outputs.

class QImage;
class QPainter;

namespace tk::detail {

enum class OutputKind { Image, Scratch, Canvas, Printer, Sprite };

// Opens drawing on an image the caller owns (kept alive until StopDrawing).
bool StartDrawingOnImage(QImage* image, OutputKind kind, int number);
// Opens drawing on a painter that is already active (the print job's); its
// state is saved now and restored on StopDrawing.
bool StartDrawingOnPainter(QPainter* painter, OutputKind kind, int width, int height);

// Closes the calling thread's output when it is drawing through painter.
void StopDrawingOnPainter(const QPainter* painter);
// Closes the calling thread's output when it is drawing into image.
void StopDrawingOnImage(const QImage* image);

}  // namespace tk::detail
