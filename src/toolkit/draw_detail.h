#pragma once

// Internal to the toolkit: how the printer, the canvases and the Slate open
// drawing outputs.

#include <QEvent>
#include <QRegion>

class QImage;
class QObject;
class QPainter;

namespace tk::detail {

enum class OutputKind { Image, Scratch, Canvas, Printer, Sprite };

// Opens drawing on an image the caller owns (kept alive until StopDrawing).
// When the output closes on the UI thread, `shownBy` (when given and still
// alive) is sent an OutputClosedEvent, so that a canvas shows its store
// again without this window-free code knowing about widgets.
bool StartDrawingOnImage(QImage* image, OutputKind kind, int number, QObject* shownBy = nullptr);
QEvent::Type OutputClosedEvent();
// What the output that closed changed, in its points: empty when the drawing
// said nothing of it (ShowOnlyBox), so all of it is to be shown again.
struct OutputClosed : QEvent {
    QRegion changed;
    OutputClosed() : QEvent(OutputClosedEvent()) {}
};
// Opens drawing on a painter that is already active (the print job's); its
// state is saved now and restored on StopDrawing.
bool StartDrawingOnPainter(QPainter* painter, OutputKind kind, int width, int height);

// Closes the calling thread's output when it is drawing through painter.
void StopDrawingOnPainter(const QPainter* painter);
// Closes the calling thread's output when it is drawing into image.
void StopDrawingOnImage(const QImage* image);

}  // namespace tk::detail
