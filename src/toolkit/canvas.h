#pragma once

// Canvas back stores: the drawing code paints into a canvas's QImage outside
// paint events; the canvas widget only copies that image to the screen. While
// no one sees a canvas (its window hidden, or a drawing ended with it out of
// view) its pixels are kept packed; showing or drawing it takes them back.

class QImage;

namespace tk {

// Unnumbered canvases (page items) get handles from this range, so they never
// collide with the program's documented control numbers.
inline constexpr int kFirstDynamicControl = 100000;
inline constexpr int kLastDynamicControl = 199999;

// True for a handle of the dynamic range.
inline constexpr bool IsDynamicControl(int control) {
    return control >= kFirstDynamicControl && control <= kLastDynamicControl;
}

// The back store of canvas `control`, or nullptr when there is no such canvas.
// The image is sized to the canvas in device pixels (logical size times the
// device pixel ratio, which is set on the image). It stays valid until the
// canvas is resized, freed or packed (above). Safe to draw on from a worker
// thread while the UI thread does not resize, free or hide the canvas. The
// store is made, or follows a new size, at the first call after the canvas
// was created or resized, not before; make that call on the UI thread. A
// canvas without a store shows its background colour.
QImage* CanvasBackStore(int control);

// True once canvas `control` has a back store; false for a missing control.
bool CanvasHasBackStore(int control);

// Opens the calling thread's drawing output (toolkit/draw.h) on the canvas's
// back store at its device pixel ratio; the canvas is updated on StopDrawing
// when that runs on the UI thread.
bool StartDrawingCanvas(int control);

// Parks canvas `control` for later reuse, or takes it back: a parked canvas
// lets go of its back store (the next drawing makes a new one) and takes no
// keyboard focus. Keeping a canvas spares the window the cost of making and
// showing a new one. UI thread only; a missing control is a no-op.
void ParkCanvas(int control, bool parked);

// Tells that canvas `control` only ever shows opaque pixels, so nothing
// behind it is painted first. UI thread only; a missing control is a no-op.
void MarkCanvasOpaque(int control);

// Asks the canvas to copy its back store to the screen at the next paint.
// UI thread only; a missing control is a no-op.
void CanvasUpdated(int control);

}  // namespace tk
