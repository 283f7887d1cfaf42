// Window 33, the grid layout editor: its controls, its opening, its layout
// at any size and its preview.

#include "layout/grid_layout_editor.h"

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/icon_numbers.h"
#include "core/server_text.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "model/page_items.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/vocabulary_tables.h"
#include "render/section_render.h"
#include "render/section_render_hooks.h"
#include "toolkit/canvas.h"
#include "toolkit/control_tree.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/windows.h"
#include "ui/colour_buttons.h"
#include "ui/combo_fillers.h"
#include "ui/icon_buttons.h"
#include "ui/window_numbers.h"
#include "ui/window_headers.h"

namespace qm {

namespace {

// Edits a table section of a page layout: its rows, columns, gaps, lines, colours and cell texts,
// with a scaled preview above the text. Opening fills the controls from a comma-separated record,
// or tops up what they still hold when a section is added; then come placing, sizing and drawing.
// The controls are the only store of the edited values, and each drawing gathers them afresh into
// a settings text for the section drawer. The section's height is kept as data on its label, and a
// measuring pass can replace it with the height the drawer returns.
constexpr int kGridKeep = tk::kLeaveUnchanged;
constexpr int kGridRowHeight = 25;
constexpr int kGridPreviewInset = 25;
constexpr int kGridPreviewMargin = 75;
// The lists start 147 under the header strip and end 33 above the window's bottom, together 180.
constexpr int kGridListsLess = 180 + kHeaderHeight;
// Counted from the window's right edge: the gap label runs from w - 204 to w - 98, 4 before its
// spin at w - 94. The count spins at w - 282 are 74 wide and end at w - 208, 4 before the gap
// label, so these widths change only together.
constexpr int kGapLabelLeft = 204;
constexpr int kGapLabelWidth = 106;
constexpr int kCountSpinWidth = 74;
// Added to everything right of the subject chooser in its row: the plus button, the type label and
// the type chooser. The type chooser loses the same amount of width so that it still ends at w -
// 380.
constexpr int kSubjectWider = 150;  // the subject chooser shows longer names
constexpr qint32 kNewGridHeight = 250;
constexpr int kDefaultColumns = 5;
constexpr int kDefaultRows = 4;
constexpr int kDefaultGap = 10;
const GridEditorSettings kFirstUseLines{};  // line width 3, black, light grey, white

// Rows are placed from the top of the area under the header strip, which
// shows the window's title.
tk::Place GridAt(int x, int y, int w, int h = kGridRowHeight) {
    return tk::Place{kGridLayoutEditorWindow, x, kHeaderHeight + y, w, h};
}

void AddGridLabel(int control, int x, int y, int w, const char* text) {
    if (control != 0) tk::AddLabel(control, GridAt(x, y, w), QLatin1String(text), tk::kAlignRight);
    else tk::AddCaption(GridAt(x, y, w), QLatin1String(text), tk::kAlignRight);
}

void AddGridButton(int control, int x, int w, const char* caption) {
    CreateIconButton(control, GridAt(x, 4, w), QLatin1String(caption));
}

// The type entries stand in the order of the type numbers 0 to 3 used by GridEditorSettings, so
// reordering them would change what stored grids mean. Template i is entry i + 1, after the
// prompt.
void AddGridChoosers(int w) {
    tk::AddDropDown(kGridTemplateCombo, GridAt(380, 4, w - 572));
    tk::AddItem(kGridTemplateCombo, QString::fromUtf16(kLoadTemplateEntry), 0);
    for (qsizetype i = 0; i < gridTemplates.size(); ++i) tk::AddItem(kGridTemplateCombo, gridTemplates[i].name, i + 1);
    tk::SetState(kGridTemplateCombo, 0);
    tk::AddDropDown(kGridBorderCombo, GridAt(98, 60, 184));
    for (int border = 0; border < 3; ++border) {
        const ImageHandle icon = GetSmallIcon(borderStyleIcons[size_t(border)]);
        tk::AddItem(kGridBorderCombo, borderStyleNames[size_t(border)], border, icon ? *icon : QImage());
    }
    tk::SetState(kGridBorderCombo, 0);
    tk::AddDropDown(kGridTypeCombo, GridAt(380 + kSubjectWider, 89, w - 760 - kSubjectWider));
    for (const char* type : {"Grid", "Grid (top header)", "Grid (left header)", "Grid (both headers)"})
        tk::AddItem(kGridTypeCombo, QLatin1String(type));
    tk::SetState(kGridTypeCombo, 0);
}

void AddGridSpinColumn(int w, int label, const char* labelText, int spin, int y, int maximum, int value) {
    // The spin's number decides its column and its range: gaps stand at the right edge and may be
    // 0, while column and row counts start at 1.
    const bool right = spin == kGridOuterGapSpin || spin == kGridInnerGapSpin;
    // The gaps' labels are the longer: they take room from the counts' spins.
    AddGridLabel(label, right ? w - kGapLabelLeft : w - 376, y + 4, right ? kGapLabelWidth : 90, labelText);
    tk::AddSpin(spin, GridAt(right ? w - 94 : w - 282, y, right ? 90 : kCountSpinWidth), right ? 0 : 1, maximum, value);
}

void BuildGridLayoutEditor() {
    const int w = kGridEditorWidth;
    const int h = kGridEditorHeight;
    AddGridButton(kGridHelpButton, 4, 90, "Help");
    AddGridButton(kGridCalcHeightButton, 98, 115, "Calc height");
    AddGridLabel(kGridHeightLabel, 217, 8, 65, "Height:");
    tk::AddLabel(kGridHeightText, GridAt(286, 8, 90), QString());
    AddGridButton(kGridOkButton, w - 188, 90, "Ok");
    AddGridButton(kGridCancelButton, w - 94, 90, "Cancel");
    AddGridChoosers(w);
    AddGridLabel(kGridBorderLabel, 4, 64, 90, "Border:");
    AddGridLabel(0, 286, 64, 43, "Scale:");
    tk::AddSlider(kGridScaleSlider, GridAt(380, 60, w - 760), 0, 9, 0);
    AddGridSpinColumn(w, kGridColumnLabel, "Column:", kGridColumnSpin, 60, 30, kDefaultColumns);
    AddGridSpinColumn(w, kGridOuterGapLabel, "Outer gap:", kGridOuterGapSpin, 60, 64, kDefaultGap);
    AddGridLabel(kGridSubjectLabel, 4, 93, 90, "Subject:");
    tk::AddDropDown(kGridSubjectCombo, GridAt(98, 89, 184 + kSubjectWider));
    CreateIconButton(kGridAddSubjectButton, GridAt(286 + kSubjectWider, 89, 25), QString(), IconButtonLook{.icon = kPlusIcon});
    tk::SetTooltip(kGridAddSubjectButton, QStringLiteral("Add subject"));
    AddGridLabel(kGridTypeLabel, 315 + kSubjectWider, 93, 61, "Type:");
    AddGridSpinColumn(w, kGridRowsLabel, "Rows:", kGridRowsSpin, 89, 20, kDefaultRows);
    AddGridSpinColumn(w, kGridInnerGapLabel, "Inner gap:", kGridInnerGapSpin, 89, 64, kDefaultGap);
    AddGridLabel(0, 4, 122, 90, "Line width:");
    // A new window starts with the first use's lines and colours.
    tk::AddSpin(kGridLineWidthSpin, GridAt(98, 118, 90), 0, 8, kFirstUseLines.lineWidth);
    // The three colour fields are canvases used as buttons. They have no picture until
    // DrawColourButton is called for them at the end of the build.
    tk::AddCanvas(kGridLineColour, GridAt(192, 118, 90));
    AddGridLabel(0, 286, 122, 90, "Image scale:");
    tk::AddCheckBox(kGridImageScaleBox, GridAt(380, 118, 90), QString());
    AddGridLabel(0, 568, 122, 90, "Header:");
    tk::AddCanvas(kGridHeaderColour, GridAt(662, 118, 90));
    AddGridLabel(0, 756, 122, 90, "Cell:");
    tk::AddCanvas(kGridCellColour, GridAt(850, 118, 90));
    tk::AddScrollArea(kGridPreviewArea, GridAt(4, 147, w - 8, (h - kGridListsLess) * 3 / 5));
    // Starts at 1 by 1; RefreshGridPreview sets the real size from the page width and the section
    // height.
    tk::AddCanvas(kGridPreview, tk::Place{kGridLayoutEditorWindow, kGridPreviewInset, kGridPreviewInset, 1, 1, kGridPreviewArea});
    tk::AddTextEditor(kGridCellText, GridAt(4, 147, w - 8, 100), QString(), 0);
    // The panes are stacked here, with the preview above the cell text, so the splitter's state is
    // a height: three fifths of the room for the lists.
    tk::AddSplitterOf(kGridSplitter, GridAt(4, 147, w - 8, h - kGridListsLess), kGridPreviewArea, kGridCellText,
                      tk::kVertical);
    tk::SetState(kGridSplitter, (h - kGridListsLess) * 3 / 5);
    DrawColourButton(kGridLineColour, kFirstUseLines.lineColour);
    DrawColourButton(kGridHeaderColour, kFirstUseLines.headerColour);
    DrawColourButton(kGridCellColour, kFirstUseLines.cellColour);
    tk::SetInnerSizeLimits(kGridLayoutEditorWindow, w, h, 0, 0);
}

// n counts from 1, and a field the record lacks is read as an empty string.
qint32 GridRecordNumber(const QStringList& fields, int n) { return SectionNumber(fields.value(n - 1).trimmed()); }
QString GridRecordText(const QStringList& fields, int n) { return DecodeServerText(fields.value(n - 1).trimmed()); }

// Height and settings are fields 4 and 5 in both layouts. An advanced record has border, subject
// and cells in 2, 3 and 6; a normal one has subject and cells in 2 and 3. The cells and settings
// are decoded after the split, so their own commas must be encoded in the record.
void FillGridFromRecord(const QString& record, bool advanced) {
    const QStringList f = record.split(u',');
    if (advanced) {
        tk::SetState(kGridBorderCombo, GridRecordNumber(f, 2));
        FillSubjectCombo(kGridSubjectCombo, GridRecordNumber(f, 3), kGridSubjectCombo, 0);
        tk::SetText(kGridCellText, GridRecordText(f, 6));
    } else {
        // A normal layout's record carries no border, so the layout's own is used. The chooser is
        // hidden then but must still be set, because GridLimits reads it for the drawing width.
        tk::SetState(kGridBorderCombo, layoutEdit.editedLayoutBorder);
        FillSubjectCombo(kGridSubjectCombo, GridRecordNumber(f, 2), kGridSubjectCombo, 0);
        tk::SetText(kGridCellText, GridRecordText(f, 3));
    }
    SetGridSectionHeight(GridRecordNumber(f, 4));
    ShowGridSettings(ReadGridEditorSettings(GridRecordText(f, 5)));
}

// Replaces a value only when it is below the minimum: with minimum 1 and value 10, a gap of 0
// becomes 10 and a gap of 3 stays.
void RaiseGridSpinBelow(int spin, int minimum, int value) {
    if (tk::GetState(spin) < minimum) tk::SetState(spin, value);
}

// Counts, gaps, lines and colours left by the last grid carry over to the new one; only values
// below 1 among height, counts and gaps get the starting numbers. The subject and the image scale
// are reset each time.
void FillGridForAdding(bool advanced) {
    if (!advanced) tk::SetState(kGridBorderCombo, layoutEdit.editedLayoutBorder);
    FillSubjectCombo(kGridSubjectCombo, 0, kGridSubjectCombo, 0);
    if (tk::ControlData(kGridHeightText) < 1) SetGridSectionHeight(kNewGridHeight);
    RaiseGridSpinBelow(kGridColumnSpin, 1, kDefaultColumns);
    RaiseGridSpinBelow(kGridRowsSpin, 1, kDefaultRows);
    RaiseGridSpinBelow(kGridOuterGapSpin, 1, kDefaultGap);
    RaiseGridSpinBelow(kGridInnerGapSpin, 1, kDefaultGap);
    tk::SetState(kGridImageScaleBox, 0);
}

int GridPageWidth() { return startupState.layoutPageWidth; }

// Taken from the canvas's rounded width, so the drawing fills exactly the canvas that
// RefreshGridPreview made. It falls back to 1 rather than scale by 0.
double GridPreviewScale() {
    const int page = GridPageWidth();
    const double scale = page != 0 ? double(tk::ControlWidth(kGridPreview)) / page : 0.0;
    return scale != 0 ? scale : 1.0;
}

// Fills a temporary page item with just the type and the border to ask for the left and right
// content edges, in page units. Another border can thus change the width the grid is drawn in.
void GridLimits(int& left, int& right) {
    PageItem item;
    item.type = kGridSection;
    item.border = tk::GetState(kGridBorderCombo);
    SectionContentEdges(item, GridPageWidth(), left, right);
}

}  // namespace

// The editor's line feeds become carriage returns, the form in which PreviewGridSection passes the
// cells to the drawer.
QString GridCellText() { return tk::GetText(kGridCellText).replace(u'\n', u'\r'); }

qint32 GridSectionHeight() { return qint32(tk::ControlData(kGridHeightText)); }

// Number and shown text are set together, and GridSectionHeight reads the number. Nothing is
// redrawn here, so callers that need the canvas resized call RefreshGridPreview afterwards.
void SetGridSectionHeight(qint32 height) {
    tk::SetControlData(kGridHeightText, height);
    tk::SetText(kGridHeightText, QString::number(height));
}

GridEditorSettings GridSettingsOfControls() {
    GridEditorSettings s;
    // A negative state of the chooser is taken as type 0, the plain grid.
    s.type = std::max(tk::GetState(kGridTypeCombo), 0);
    s.columns = tk::GetState(kGridColumnSpin);
    s.rows = tk::GetState(kGridRowsSpin);
    s.outerGap = tk::GetState(kGridOuterGapSpin);
    s.innerGap = tk::GetState(kGridInnerGapSpin);
    s.lineWidth = tk::GetState(kGridLineWidthSpin);
    // Colours are read from the canvases' control data, since a canvas has no state of its own to
    // hold them.
    s.lineColour = quint32(tk::ControlData(kGridLineColour));
    s.headerColour = quint32(tk::ControlData(kGridHeaderColour));
    s.cellColour = quint32(tk::ControlData(kGridCellColour));
    s.imageScale = tk::GetState(kGridImageScaleBox) & 1;
    return s;
}

void ShowGridSettings(const GridEditorSettings& s) {
    // The type can come from a stored record, so a number outside the four entries is brought to
    // the nearest: 7 selects entry 3.
    tk::SetState(kGridTypeCombo, std::clamp(s.type, 0, 3));
    tk::SetState(kGridColumnSpin, s.columns);
    tk::SetState(kGridRowsSpin, s.rows);
    tk::SetState(kGridOuterGapSpin, s.outerGap);
    tk::SetState(kGridInnerGapSpin, s.innerGap);
    tk::SetState(kGridLineWidthSpin, s.lineWidth);
    DrawColourButton(kGridLineColour, s.lineColour);
    DrawColourButton(kGridHeaderColour, s.headerColour);
    DrawColourButton(kGridCellColour, s.cellColour);
    tk::SetState(kGridImageScaleBox, s.imageScale);
}

void OpenGridLayoutEditorWindow(qint32 row, int owner) {
    const QString record = SectionRecordToEdit(row);
    const bool editing = !record.isEmpty();
    // Must be found out before OpenSectionEditorFrame, which may build the window. A new window
    // forces the placing below even if its size equals the last one seen.
    const bool created = !tk::WindowExists(kGridLayoutEditorWindow);
    const SectionEditorFrame frame{kGridLayoutEditorWindow,
                                   kGridEditorWidth,
                                   kGridEditorHeight,
                                   kGridSection,
                                   editing,
                                   editing ? QStringLiteral("Edit Grid Layout") : QStringLiteral("Add Grid Layout"),
                                   BuildGridLayoutEditor,
                                   true,
                                   false};
    if (!OpenSectionEditorFrame(frame, owner)) return;
    // The window's data tells the kind of layout once the frame is open. It decides which fields
    // the record has and whether the border can be chosen.
    const bool advanced = tk::WindowData(kGridLayoutEditorWindow) == kAdvancedLayoutWindow;
    tk::ShowControl(kGridBorderLabel, advanced);
    tk::ShowControl(kGridBorderCombo, advanced);
    if (editing) FillGridFromRecord(record, advanced);
    else FillGridForAdding(advanced);
    ResizeGridLayoutEditor(created);
    // Needed even after the resize, which does nothing when the size is unchanged and would leave
    // the preview of the section edited before.
    RefreshGridPreview();
    ShowSectionEditor(kGridLayoutEditorWindow, kGridCellText);
}

void ResizeGridLayoutEditor(bool force) {
    if (!tk::WindowExists(kGridLayoutEditorWindow)) return;
    const int w = tk::InnerWidth(kGridLayoutEditorWindow);
    const int h = tk::InnerHeight(kGridLayoutEditorWindow);
    SectionEditorSizes& seen = sectionEditorSizes;
    // The last size is shared state, so a repeated call at the same size costs no redraw.
    if (!force && w == seen.gridWidth && h == seen.gridHeight) return;
    seen.gridWidth = w;
    seen.gridHeight = h;
    // The widths mirror the builder's. At w = 1000 the slider is 240 wide, from 380 to 620, and
    // the type chooser 90, from 530 to 620, both 4 before the count labels at 624.
    tk::MoveControl(kGridScaleSlider, kGridKeep, kGridKeep, std::max(w - 760, 0), kGridKeep);
    tk::MoveControl(kGridTypeCombo, kGridKeep, kGridKeep, std::max(w - 760 - kSubjectWider, 0), kGridKeep);
    for (int label : {kGridColumnLabel, kGridRowsLabel}) tk::MoveControl(label, w - 376, kGridKeep, kGridKeep, kGridKeep);
    for (int spin : {kGridColumnSpin, kGridRowsSpin}) tk::MoveControl(spin, w - 282, kGridKeep, kGridKeep, kGridKeep);
    for (int label : {kGridOuterGapLabel, kGridInnerGapLabel})
        tk::MoveControl(label, w - kGapLabelLeft, kGridKeep, kGridKeep, kGridKeep);
    for (int spin : {kGridOuterGapSpin, kGridInnerGapSpin}) tk::MoveControl(spin, w - 94, kGridKeep, kGridKeep, kGridKeep);
    tk::MoveControl(kGridTemplateCombo, kGridKeep, kGridKeep, std::max(w - 572, 0), kGridKeep);
    tk::MoveControl(kGridSplitter, kGridKeep, kGridKeep, std::max(w - 8, 0), std::max(h - kGridListsLess, 0));
    tk::MoveControl(kGridCancelButton, w - 94, kGridKeep, kGridKeep, kGridKeep);
    tk::MoveControl(kGridOkButton, w - 188, kGridKeep, kGridKeep, kGridKeep);
    // Comes last because the fitted zoom depends on the preview area's width, which follows from
    // the splitter's new size.
    RefreshGridPreview();
}

void RefreshGridPreview() {
    if (!tk::ControlExists(kGridPreview)) return;
    const int available = std::max(tk::ControlWidth(kGridPreviewArea) - kGridPreviewMargin, 1);
    const int step = tk::GetState(kGridScaleSlider);
    const int page = GridPageWidth();
    // Step 0 fits the page's width into the area; a higher step n draws at 1/n. At step 4, a page
    // of 2100 and a section of 250 give a canvas 525 wide and 62 high, since nearbyint takes the
    // half of 62.5 to the even number.
    const double zoom = step < 1 ? (page != 0 ? double(available) / page : 1.0) : 1.0 / step;
    startupResources.gridPreviewZoom = zoom;
    const int width = int(std::nearbyint(zoom * page));
    const int height = int(std::nearbyint(zoom * GridSectionHeight()));
    tk::MoveControl(kGridPreview, kGridKeep, kGridKeep, std::max(width, 1), std::max(height, 1));
    tk::SetInnerSizeIfChanged(kGridPreviewArea, width + 50, height + 50);
    PreviewGridSection();
}

// Draws what the controls hold now. With `measure` set it draws twice: once to learn the height,
// then again with the new height and the caller's point.
void PreviewGridSection(const GridPreviewPass& pass) {
    const QString cells = GridCellText();
    qint32 height = GridSectionHeight();
    // Without a height nothing is drawn or measured, and the earlier picture stays.
    if (height <= 0) return;
    // Caps only the height given to the drawer. The stored height and the canvas size keep the
    // full value.
    height = std::min(height, qint32(startupState.layoutPageHeight));
    if (!tk::StartDrawingCanvas(kGridPreview)) return;
    const double scale = GridPreviewScale();
    tk::FillOutput(0xFFFFFF);
    tk::ScaleDrawing(scale, scale);
    // The drawer takes the settings as text, the same form that FillGridFromRecord reads from
    // field 5, so the preview goes through the stored format.
    const QString settings = WriteGridEditorSettings(GridSettingsOfControls());
    int left = 0;
    int right = 0;
    GridLimits(left, right);
    // The measuring pass stores the drawer's returned height, which later drawings and the label
    // then use. The canvas is not resized by this.
    if (pass.measure) SetGridSectionHeight(DrawGridSection(left, right, height, settings, cells, 0, -1));
    else DrawGridSection(left, right, height, settings, cells, pass.pointX, pass.pointY);
    tk::StopDrawing();
    // Runs after StopDrawing, so the canvas is not started twice. `measure` is left at its
    // default, which has to be false or the calls would never end.
    if (pass.measure) PreviewGridSection({.pointX = pass.pointX, .pointY = pass.pointY});
}

}  // namespace qm
