// The custom surface editor's events.

#include "handlers/custom_surface_editor_controls.h"

#include <QStringList>

#include <algorithm>

#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/server_text.h"
#include "layout/custom_surface_editor.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "layout/text_field_dialog.h"
#include "model/session_state.h"
#include "model/surface_edits.h"
#include "model/vocabulary_tables.h"
#include "net/help_pages.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/windows.h"
#include "ui/window_headers.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {

constexpr int kSurfaceFooterPaletteRow = 10;

// The script as the pointer input and the line commands see it, after SurfaceEditScript. Line
// numbers such as surfaceSelectedLine refer to this text, so code that edits by line has to start
// from it and not from the field's raw text.
QString SurfaceScriptText() { return SurfaceEditScript(tk::GetText(kSurfaceScript)); }

// Pointer input works with the spin's height cut to the page: with a page height of 800, a spin at
// 900 gives 800 and one at 300 stays 300.
qint64 SurfaceHeight() {
    const qint64 height = tk::GetState(kSurfaceHeightSpin);
    return std::min<qint64>(height, startupState.layoutPageHeight);
}

SurfacePointer SurfacePointerOf(int subtype) {
    switch (subtype) {
    case tk::kSubLeftDown: return SurfacePointer::Press;
    case tk::kSubLeftUp: return SurfacePointer::Release;
    case tk::kSubMouseMove: return SurfacePointer::Move;
    case tk::kSubMouseEnter: return SurfacePointer::Enter;
    case tk::kSubMouseLeave: return SurfacePointer::Leave;
    case tk::kSubClick: return SurfacePointer::Click;
    case tk::kSubRightClick: return SurfacePointer::RightClick;
    case tk::kSubDoubleClick: return SurfacePointer::DoubleClick;
    default: return SurfacePointer::Other;
    }
}

// The first toggle down, in the order Logo, Portrait, Frame, Text, Image,
// Circle, Box; -1 when none is.
int ArmedSurfaceElement() {
    // Bit 0 of a toggle's state means down. With several down the lowest element number wins; the
    // result is used as a SurfaceElement again when the toggle is released.
    for (int e = 0; e < int(SurfaceElement::Count); ++e)
        if ((tk::GetState(SurfaceElementToggle(SurfaceElement(e))) & 1) != 0) return e;
    return -1;
}

QString EditSurfaceElementText(const QString& text) {
    return RunEditTextFieldDialog(text, QStringLiteral("Edit text field"), IconCode(kSurfaceTextFieldIcon, kOverlayEdit));
}

// One pointer event runs in two halves: StartSurfacePreviewInput decides whether anything is to be
// redrawn and may place an element, then FinishSurfacePreviewInput takes the line hit in the
// resulting script. Both work on the shared surfaceEditor and on `out`, and the controls are
// written only at the end.
void SurfacePreviewEvent(const tk::Event& event) {
    SurfacePointerInput input;
    input.kind = SurfacePointerOf(event.subtype);
    input.x = event.x;
    input.y = event.y;
    input.height = SurfaceHeight();
    input.scale = SurfacePreviewScale();
    // A toggle that is down counts only for a press; moves and releases carry -1, whatever the
    // toggles show.
    input.armed = input.kind == SurfacePointer::Press ? ArmedSurfaceElement() : -1;
    SurfaceInputOutcome out = StartSurfacePreviewInput(surfaceEditor, SurfaceScriptText(), input);
    if (!out.redraw) return;
    // The placed text is fitted before the hit test, so the test sees the element where it will
    // stay. Dividing by the scale turns preview positions into script positions: at scale 0.5, a
    // pointer at y 100 is at 200 in the script.
    if (out.placed) out.script = FitPlacedSurfaceText(out.script, input.y / input.scale);
    const qint64 hit = HitTestSurfacePreview(out.script, input.x / input.scale, input.y / input.scale);
    FinishSurfacePreviewInput(surfaceEditor, input, hit, out);
    if (out.textLine != 0) {
        const QString edited = SetSurfaceLineText(
            out.script, out.textLine, EditSurfaceElementText(SurfaceLineText(out.script, out.textLine)));
        // The earlier flag is kept: an element just placed has changed the script even when the
        // dialog gives back the same text.
        out.scriptChanged = out.scriptChanged || edited != out.script;
        out.script = edited;
    }
    // Placing releases the toggle, so the next press does not start with the same element armed.
    if (out.placed) tk::SetState(SurfaceElementToggle(SurfaceElement(input.armed)), 0);
    // The drawing call below is given no script, so the field has to hold the new one before it.
    if (out.scriptChanged) tk::SetText(kSurfaceScript, out.script);
    tk::SetPointer(kSurfacePreview, out.hand ? tk::kPointerHand : tk::kPointerArrow);
    DrawCustomSurfacePreview({.pointX = input.x, .pointY = input.y, .selectedLine = out.highlight});
}

void ClearSurfaceSelection() {
    surfaceEditor.surfaceSelectedLine = 0;
    surfaceEditor.surfaceDragging = 0;
}

void ShowSurfaceScript(const QString& script, qint64 highlight) {
    tk::SetText(kSurfaceScript, script);
    DrawCustomSurfacePreview(
        {.pointX = surfaceEditor.lastMouseX, .pointY = surfaceEditor.lastMouseY, .selectedLine = highlight});
}

// Up (-1) or Down (+1): the selected line swaps with its neighbour.
void MoveSelectedSurfaceLine(int step) {
    const QString script = SurfaceScriptText();
    const qint64 selected = surfaceEditor.surfaceSelectedLine;
    const qint64 other = selected + step;
    if (selected < 1 || selected > SurfaceLineCount(script) || other < 1 || other > SurfaceLineCount(script))
        return;
    surfaceEditor.surfaceSelectedLine = other;
    ShowSurfaceScript(SwapSurfaceLines(script, selected, other), other);
}

void DeleteSelectedSurfaceLine() {
    const QString script = SurfaceScriptText();
    const qint64 selected = surfaceEditor.surfaceSelectedLine;
    if (selected < 1 || selected > SurfaceLineCount(script)) return;
    // No neighbour is selected in its place: a second Delete does nothing until another line is
    // chosen.
    surfaceEditor.surfaceSelectedLine = 0;
    tk::SetText(kSurfaceScript, DeleteSurfaceLine(script, selected));
    DrawCustomSurfacePreview();
}

// Makes the toggles exclude each other while leaving the pressed one as the click set it, so all
// of them can also be up.
void PressSurfaceToggle(int toggle) {
    for (int other = kSurfaceFirstToggle; other <= kSurfaceLastToggle; ++other)
        if (other != toggle) tk::SetState(other, 0);
    surfaceEditor.surfaceSelectedLine = 0;
    DrawCustomSurfacePreview();
}

// Only spaces count as blank. A tab or a line break makes the script count as content, and loading
// a template then asks first.
bool SurfaceBoxEmpty(const QString& text) {
    for (QChar c : text)
        if (c != u' ') return false;
    return true;
}

void LoadSurfaceTemplate() {
    const int entry = tk::GetState(kSurfaceTemplateCombo);
    if (entry <= 0) return;
    // The item data is the template's index plus one: data 3 loads frontPageTemplates[2], and data
    // 0 gives -1, which the range test below refuses.
    const qint64 index = tk::ItemData(kSurfaceTemplateCombo, entry) - 1;
    if (index >= 0 && index < frontPageTemplates.size() &&
        (SurfaceBoxEmpty(tk::GetText(kSurfaceScript)) ||
         ConfirmLoss(QStringLiteral("load this template, it will replace what you have now (you may have to "
                                      "adjust the custom fonts and/or margins)")) != 0)) {
        const FrontPageTemplate& t = frontPageTemplates[index];
        tk::SetText(kSurfaceScript, t.script);
        tk::SetState(kSurfaceHeightSpin, t.height);
        tk::SetState(kSurfaceBreakCombo, t.breakAfter);
        ClearSurfaceSelection();
        RefreshCustomSurfacePreview();
    }
    // The combo goes back to its first entry even when the question was declined, so the same
    // template can be chosen again.
    tk::SetState(kSurfaceTemplateCombo, 0);
}

// The window's data holds the number of the window it was opened for, which decides the form of
// the record.
bool SurfaceForAdvancedLayout() { return tk::WindowData(kCustomSurfaceEditorWindow) == kAdvancedLayoutWindow; }

void AcceptSurface() {
    const QString record = CustomSurfaceRecord();
    if (layoutEdit.sectionEditIsNew == 1 && SurfaceForAdvancedLayout()) tk::SetState(kSectionPalette, kSurfaceFooterPaletteRow);
    StoreSectionRecord(kCustomSurfaceEditorWindow, record);
}

}  // namespace

// The two forms differ in order and in one field. With height 300, the advanced layout gets "11",
// border, 300, script, while the other gets "F", script, 300, break. The script is encoded as it
// stands in the field, without SurfaceEditScript.
QString CustomSurfaceRecord() {
    const QString height = QString::number(tk::GetState(kSurfaceHeightSpin));
    const QString script = EncodeServerText(tk::GetText(kSurfaceScript));
    const QStringList fields =
        SurfaceForAdvancedLayout()
            ? QStringList{QStringLiteral("11"), QString::number(tk::GetState(kSurfaceBorderCombo)), height, script}
            : QStringList{QStringLiteral("F"), script, height, QString::number(tk::GetState(kSurfaceBreakCombo))};
    return fields.join(u',');
}

void HandleCustomSurfaceEditorControl(const tk::Event& event) {
    const int control = event.control;
    if (control >= kSurfaceFirstToggle && control <= kSurfaceLastToggle) {
        PressSurfaceToggle(control);
        return;
    }
    switch (control) {
    case kSurfaceHeightSpin:
    case kSurfaceScaleSlider: RefreshCustomSurfacePreview(); break;
    case kSurfaceScript:
        // Typing can shift or remove lines, so a remembered line number might point at another
        // element.
        ClearSurfaceSelection();
        DrawCustomSurfacePreview();
        break;
    case kSurfacePreview: SurfacePreviewEvent(event); break;
    case kSurfaceUpButton: MoveSelectedSurfaceLine(-1); break;
    case kSurfaceDownButton: MoveSelectedSurfaceLine(1); break;
    case kSurfaceHelpButton: OpenHelpTopic(QString()); break;
    case kSurfaceTemplateCombo:
        LoadSurfaceTemplate();
        break;
    case kSurfaceDeleteButton: DeleteSelectedSurfaceLine(); break;
    case kSurfaceOkButton: AcceptSurface(); break;
    case kSurfaceCancelButton: CloseSectionEditor(kCustomSurfaceEditorWindow); break;
    default: break;
    }
}

}  // namespace qm
