#pragma once

// Custom surfaces: a Custom Surface section's script drawn for the open pupil
// (the school's name and logo, frames, the pupil's name and portrait), and the
// same pass finding the script line whose object lies under a point, marking
// it and naming the resize handle under the point, for the surface editor.
//
// Units are tenths of a millimetre of the page, x from the page's left edge,
// y from the section's top; the caller has scaled its output to them.

#include <QString>
#include <QtGlobal>

#include <span>

namespace qm {

class TextOutput;
struct PageContext;

// Handle codes of a selection result: the edges and corners of the selected
// object's box that the point is near.
enum SurfaceHandle : int {
    kNoHandle = 0,
    kRightHandle = 1,
    kLeftHandle = 2,
    kBottomHandle = 4,
    kBottomRightHandle = 5,
    kBottomLeftHandle = 6,
    kTopHandle = 8,
    kTopRightHandle = 9,
    kTopLeftHandle = 10,
};

struct SurfacePoint {
    double x = 0;
    double y = 0;
};

// How a shape is painted: filled when `fill` is set, then outlined when
// lineWidth is above 0 (the outline centred on the shape's edge). Colours are
// 0xBBGGRR with alpha 0-255.
struct SurfacePaint {
    bool fill = false;
    quint32 fillColour = 0;
    int fillAlpha = 255;
    double lineWidth = 0;
    quint32 lineColour = 0;
    int lineAlpha = 255;
};

// The shapes of a surface: frames, discs, boxes, the highlight and handles.
// Text and pictures go to the TextOutput. The toolkit's shapes draw on the
// calling thread's open output; tests record them.
class SurfaceShapes {
public:
    virtual ~SurfaceShapes() = default;
    virtual void Rectangle(double x, double y, double width, double height, const SurfacePaint& paint) = 0;
    virtual void Circle(double centreX, double centreY, double radius, const SurfacePaint& paint) = 0;
    // An open path through the points, only ever outlined.
    virtual void Polyline(std::span<const SurfacePoint> points, const SurfacePaint& paint) = 0;
};
SurfaceShapes& ToolkitSurfaceShapes();

// Runs the script onto the calling thread's output and returns the selection
// result: the selected line in the low 16 bits plus 65536 times the handle
// code, 0 when nothing is selected.
// - editorMode 1: the page of the layout being edited, and the built-in
//   figures for missing portraits on screen; 0: the document's page.
// - select -1 hit-tests at (pointX, pointY); n > 0 selects line n; 0 neither,
//   and nothing is highlighted.
// - draw 1 draws, lines last to first so that earlier lines lie on top; 0
//   only measures and tests, first to last.
// Only reads shared data (the image table, school details, the page's
// pictures and pupil values, settings, font slots), so drawing threads may call it
// at once, each with its own output. Never downloads. Cost: linear in the
// script, plus one image-table search a named image.
qint64 DrawCustomSurface(int editorMode, const QString& script, qint64 select, int draw, double pointX,
                         double pointY);
// The same for `page` rather than the open page.
qint64 DrawCustomSurface(const PageContext& page, int editorMode, const QString& script, qint64 select, int draw,
                         double pointX, double pointY);

// The box of the script's line `line` (from 1) as the editor's hit test
// sees it, in surface units; false when the line draws nothing that can be
// chosen. Measures on the current drawing target.
bool CustomSurfaceLineBox(int editorMode, const QString& script, qint64 line, double& x, double& y, double& width,
                          double& height);

// The same onto the given outputs.
qint64 DrawCustomSurfaceOn(TextOutput& text, SurfaceShapes& shapes, int editorMode, const QString& script,
                           qint64 select, int draw, double pointX, double pointY);
qint64 DrawCustomSurfaceOn(const PageContext& page, TextOutput& text, SurfaceShapes& shapes, int editorMode,
                           const QString& script, qint64 select, int draw, double pointX, double pointY);

}  // namespace qm
