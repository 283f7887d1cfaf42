#pragma once

// The custom surface editor (window 32): a front page of a normal layout or
// a Custom Surface section of an advanced one, as a script beside a scaled
// preview on which elements are placed, selected, dragged and resized
// (handlers/custom_surface_editor_controls.h). Built once, then hidden and
// shown again. User-interface thread only.

#include <QString>
#include <QtGlobal>

#include "model/surface_edits.h"

namespace qm {

inline constexpr int kSurfaceBorderLabel = 686;
inline constexpr int kSurfaceBorderCombo = 687;
inline constexpr int kSurfaceBreakLabel = 688;
inline constexpr int kSurfaceBreakCombo = 689;
inline constexpr int kSurfaceHeightSpin = 690;
inline constexpr int kSurfaceScaleSlider = 691;
inline constexpr int kSurfacePreviewArea = 692;
inline constexpr int kSurfacePreview = 693;
inline constexpr int kSurfaceScript = 694;
inline constexpr int kSurfaceSplitter = 695;
inline constexpr int kSurfaceUpButton = 696;
inline constexpr int kSurfaceDownButton = 697;
inline constexpr int kSurfaceFirstToggle = 698;  // Logo, Portrait, Frame, Text, Image, Circle, Box
inline constexpr int kSurfaceLastToggle = 704;
inline constexpr int kSurfaceHelpButton = 705;
inline constexpr int kSurfaceTemplateCombo = 706;
inline constexpr int kSurfaceDeleteButton = 707;
inline constexpr int kSurfaceOkButton = 708;
inline constexpr int kSurfaceCancelButton = 709;

inline constexpr int kSurfaceEditorWidth = 850;
inline constexpr int kSurfaceEditorHeight = 696;  // 640 under the header strip

// The toggle that places `element`.
constexpr int SurfaceElementToggle(SurfaceElement element) { return kSurfaceFirstToggle + int(element); }

// Opens window 32 for record `row` of editedSectionList (-1, or an empty
// record: a new one) over `owner` (29 or 30; 0 the last owner).
void OpenCustomSurfaceEditorWindow(qint32 row, int owner);
// Places the controls that follow the client size when it changed since
// the last call, or when forced, then refreshes the preview.
void ResizeCustomSurfaceEditor(bool force);
// Sizes the preview to the page width by the section height at the scale
// slider's zoom and draws it without a selection.
void RefreshCustomSurfacePreview();
// What one drawing of the surface preview shows besides the script.
struct SurfacePreviewPass {
    double pointX = 0;  // the preview point whose nearby handles are shown
    double pointY = 0;
    qint64 selectedLine = 0;  // the script line highlighted; 0: none
    bool clear = true;        // the preview cleared to white first
};
// Draws the script of the text box on the preview as `pass` asks; returns
// DrawCustomSurface's result, 0 when the height is 0 or the preview cannot
// be drawn on.
qint64 DrawCustomSurfacePreview(const SurfacePreviewPass& pass = {});
// Preview points per tenth of a millimetre: the preview's width over the
// page width (1 when that is 0).
double SurfacePreviewScale();
// DrawCustomSurface's hit test on the preview at a page point.
qint64 HitTestSurfacePreview(const QString& script, double pageX, double pageY);
// The script with its first line, a text just placed by a click (centred
// across on it), moved so that its lines are centred on the click's height
// and lie wholly across the page: the pointer is on it, and none of it runs
// past an edge; a text wider than the page is broken into lines between its
// words. Any other first line is left as it is.
QString FitPlacedSurfaceText(const QString& script, double pageY);

}  // namespace qm
