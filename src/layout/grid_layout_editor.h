#pragma once

// The grid layout editor (window 33): a Grid section of either layout form,
// its settings as controls, its cell text, and a live preview on which a
// click changes a cell (handlers/grid_layout_editor_controls.h). Built once,
// then hidden and shown again. User-interface thread only.

#include <QString>
#include <QtGlobal>

#include "model/grid_cell_edits.h"

namespace qm {

inline constexpr int kGridBorderLabel = 710;
inline constexpr int kGridHeightLabel = 711;
inline constexpr int kGridSubjectLabel = 712;
inline constexpr int kGridTypeLabel = 713;
inline constexpr int kGridColumnLabel = 714;
inline constexpr int kGridRowsLabel = 715;
inline constexpr int kGridOuterGapLabel = 716;
inline constexpr int kGridInnerGapLabel = 717;
inline constexpr int kGridBorderCombo = 718;
inline constexpr int kGridHeightText = 719;  // its data: the section height
inline constexpr int kGridScaleSlider = 720;
// 721, the subject chooser, is kGridSubjectCombo (ui/combo_fillers.h).
inline constexpr int kGridTypeCombo = 722;
inline constexpr int kGridColumnSpin = 723;
inline constexpr int kGridRowsSpin = 724;
inline constexpr int kGridOuterGapSpin = 725;
inline constexpr int kGridInnerGapSpin = 726;
inline constexpr int kGridLineWidthSpin = 727;
inline constexpr int kGridLineColour = 728;
inline constexpr int kGridHeaderColour = 729;
inline constexpr int kGridCellColour = 730;
inline constexpr int kGridTemplateCombo = 731;
inline constexpr int kGridPreviewArea = 732;
inline constexpr int kGridPreview = 733;
inline constexpr int kGridCellText = 734;
inline constexpr int kGridSplitter = 735;
inline constexpr int kGridHelpButton = 736;
inline constexpr int kGridAddSubjectButton = 737;
inline constexpr int kGridCalcHeightButton = 738;
inline constexpr int kGridImageScaleBox = 739;
inline constexpr int kGridOkButton = 740;
inline constexpr int kGridCancelButton = 741;

inline constexpr int kGridEditorWidth = 1094;
inline constexpr int kGridEditorHeight = 696;  // 640 under the header strip

// Opens window 33 for record `row` of editedSectionList (-1, or an empty
// record: a new one) over `owner` (29 or 30; 0 the last owner).
void OpenGridLayoutEditorWindow(qint32 row, int owner);
// Places the controls that follow the client size when it changed since
// the last call, or when forced, then refreshes the preview.
void ResizeGridLayoutEditor(bool force);
// Sizes the preview to the page width by the measured height at the scale
// slider's zoom and draws it.
void RefreshGridPreview();
// What one drawing of the grid preview does besides drawing.
struct GridPreviewPass {
    bool measure = false;  // first store the height the grid needs in 719
    int pointX = -1;       // a page point hit-tested into gridHit; -1: none
    int pointY = -1;
};
// Draws the grid of the controls on the preview as `pass` asks. Nothing
// while the height is 0 or less.
void PreviewGridSection(const GridPreviewPass& pass = {});
// The settings as the controls hold them.
GridEditorSettings GridSettingsOfControls();
void ShowGridSettings(const GridEditorSettings& settings);
// The cell text of 734 as records keep it: the box shows a row a line,
// the text separates rows by CR.
QString GridCellText();
// The section height held by 719, and setting it (text and data).
qint32 GridSectionHeight();
void SetGridSectionHeight(qint32 height);

}  // namespace qm
