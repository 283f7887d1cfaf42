// The grid layout editor's events.

#include "handlers/grid_layout_editor_controls.h"

#include <QStringList>

#include <cmath>

#include "admin/record_dialogs_state.h"
#include "admin/subjects_window.h"
#include "core/messages.h"
#include "core/server_text.h"
#include "layout/grid_layout_editor.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "model/grid_cell_edits.h"
#include "model/session_state.h"
#include "model/vocabulary_tables.h"
#include "net/help_pages.h"
#include "render/section_rendering_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/colour_buttons.h"
#include "ui/grid_cell_question.h"
#include "ui/combo_fillers.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {

// The section palette's row selected once a new grid for the advanced layout is accepted.
constexpr int kGridSubjectStartPaletteRow = 2;

// The editor's window data holds the number of the window it works for. This decides both the form
// of the record and whether the palette is set.
bool GridForAdvancedLayout() { return tk::WindowData(kGridLayoutEditorWindow) == kAdvancedLayoutWindow; }

// Undoes the zoom to get a point of the unscaled grid: at zoom 0.5 a click at 100 is point 200.
// The old hit is cleared first, so that it cannot pass for this click's. The first preview call
// looks for the cell at the point, and the second draws without a point, after any change of the
// text.
void ClickGridPreviewCell(const tk::Event& event) {
    const double zoom = startupResources.gridPreviewZoom;
    if (zoom == 0) return;
    const int x = int(std::nearbyint(event.x / zoom));
    const int y = int(std::nearbyint(event.y / zoom));
    gridHit.reset();
    PreviewGridSection({.pointX = x, .pointY = y});
    if (gridHit.gridHitColumn > 0)
        tk::SetText(kGridCellText, ClickedGridCellText(GridCellText(), gridHit.gridHitColumn, gridHit.gridHitRow));
    PreviewGridSection();
}

void PickGridColour(int button) {
    // The button's control data is its present colour, offered as the start. The result is wider
    // than a colour, so a negative value can mean cancelled without clashing with one.
    const qint64 chosen = tk::ChooseColour(quint32(tk::ControlData(button)));
    if (chosen < 0) return;
    DrawColourButton(button, quint32(chosen));
    RefreshGridPreview();
}

// The measuring comes first, so that the refresh already works with its result.
void MeasureGridAndRefresh() {
    PreviewGridSection({.measure = true});
    RefreshGridPreview();
}

// Only spaces count as empty. A tab or line break makes the text count as content, and loading a
// template then asks first.
bool GridBoxEmpty(const QString& text) {
    for (QChar c : text)
        if (c != u' ') return false;
    return true;
}

// Entry 0 is the combo's resting row and loads nothing. An entry's item data is the template's
// number from 1, so data 1 is gridTemplates[0]. The teacher is asked only when the cell text would
// be lost.
void LoadGridTemplate() {
    const int entry = tk::GetState(kGridTemplateCombo);
    if (entry <= 0) return;
    const qint64 index = tk::ItemData(kGridTemplateCombo, entry) - 1;
    if (index >= 0 && index < gridTemplates.size() &&
        (GridBoxEmpty(tk::GetText(kGridCellText)) ||
         ConfirmLoss(QStringLiteral("load this template, it will replace what you have now (you may have to "
                                      "adjust the grid fonts and/or margins)")) != 0)) {
        const GridTemplate& t = gridTemplates[index];
        // All four controls are filled before the grid is measured, so the measuring sees the
        // whole template and not a mix with the old settings.
        tk::SetText(kGridCellText, t.cells);
        tk::SetState(kGridTypeCombo, t.style);
        tk::SetState(kGridRowsSpin, t.rows);
        tk::SetState(kGridColumnSpin, t.columns);
        MeasureGridAndRefresh();
    }
    // Back to the resting row even when the teacher refused, so that the same template can be
    // picked again.
    tk::SetState(kGridTemplateCombo, 0);
}

// The subject's number is the row's item data, not its position; "0" when no row is selected.
QString ChosenGridSubject() {
    const int row = tk::GetState(kGridSubjectCombo);
    return QString::number(row >= 0 ? tk::ItemData(kGridSubjectCombo, row) : 0);
}

// The record is taken from the controls before anything else changes. The palette moves only for a
// section being added, and an edited one leaves it alone.
void AcceptGrid() {
    const QString record = GridLayoutRecord();
    if (layoutEdit.sectionEditIsNew == 1 && GridForAdvancedLayout())
        tk::SetState(kSectionPalette, kGridSubjectStartPaletteRow);
    StoreSectionRecord(kGridLayoutEditorWindow, record);
}


}  // namespace

// Builds the record from the controls as they stand, in one of two field orders. For the advanced
// layout it is "12", border, subject, height, settings, cells; otherwise "G", subject, cells,
// height, settings, with no border field. Settings and cells are encoded before the fields are
// joined with commas. Code that reads a record has to look at the first field before it counts the
// others.
QString GridLayoutRecord() {
    const QString settings = EncodeServerText(WriteGridEditorSettings(GridSettingsOfControls()));
    const QString cells = EncodeServerText(GridCellText());
    const QString height = tk::GetText(kGridHeightText);
    const QStringList fields =
        GridForAdvancedLayout()
            ? QStringList{QStringLiteral("12"), QString::number(tk::GetState(kGridBorderCombo)), ChosenGridSubject(),
                          height, settings, cells}
            : QStringList{QStringLiteral("G"), ChosenGridSubject(), cells, height, settings};
    return fields.join(u',');
}

// Settings that affect only the drawing refresh the preview, while a new grid type also measures
// the grid again. OK and Cancel are the two ways out, and only OK stores a record.
void HandleGridLayoutEditorControl(const tk::Event& event) {
    switch (event.control) {
    case kGridBorderCombo:
    case kGridHeightText:
    case kGridScaleSlider:
    case kGridImageScaleBox: RefreshGridPreview(); break;
    case kGridLineColour:
    case kGridHeaderColour:
    case kGridCellColour:
        if (event.subtype == tk::kSubClick) PickGridColour(event.control);  // a canvas: presses too
        break;
    case kGridPreview:
        if (event.subtype == tk::kSubClick) ClickGridPreviewCell(event);
        break;
    case kGridCellText:
        PreviewGridSection();
        break;
    case kGridTypeCombo:
        MeasureGridAndRefresh();
        break;
    case kGridCalcHeightButton: MeasureGridAndRefresh(); break;
    case kGridAddSubjectButton:
        // Set before the window opens, so that it opens for adding a subject.
        recordDialogs.subjectEditAdding = 1;
        OpenSubjectEditWindow(0, kGridLayoutEditorWindow);
        break;
    case kGridHelpButton: OpenHelpTopic(QString()); break;
    case kGridTemplateCombo:
        LoadGridTemplate();
        break;
    case kGridOkButton: AcceptGrid(); break;
    case kGridCancelButton: CloseSectionEditor(kGridLayoutEditorWindow); break;
    default: break;
    }
}

}  // namespace qm
