// Window 32, the custom surface editor: its controls, its opening, its
// layout at any size and its preview.

#include "layout/custom_surface_editor.h"

#include <QImage>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/icon_numbers.h"
#include "core/server_text.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "layout/section_editors.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/vocabulary_tables.h"
#include "render/custom_surface.h"
#include "toolkit/canvas.h"
#include "toolkit/control_tree.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/window_numbers.h"
#include "ui/window_headers.h"

namespace qm {

namespace {

// Builds and runs a window in which a script is edited beside a scaled drawing of it. Opening
// fills the controls from a comma-separated record or with starting values; then the controls are
// placed, the preview is sized and the script drawn, in that order, because the later steps read
// sizes set by the earlier ones. The controls themselves hold the edited values. Drawing, hit
// testing and the fitting of a placed text share one scale, taken from the preview's real width,
// so that page units and preview points convert alike in all three.
constexpr int kSurfaceKeep = tk::kLeaveUnchanged;
constexpr int kSurfaceRowHeight = 25;
constexpr int kSurfacePreviewInset = 25;     // the preview's place in its scroll area
constexpr int kSurfacePreviewMargin = 75;    // scroll area width not given to a fitted page
// The lists start 89 under the header strip and end 62 above the window's bottom, 4 above the
// button row at h - 58; 89 + 62 makes the 151.
constexpr int kSurfaceListsLess = 151 + kHeaderHeight;
constexpr int kNewSurfaceHeight = 2500;

// Rows are placed from the top of the area under the header strip, which
// shows the window's title; the bottom row keeps to the window's bottom.
tk::Place SurfaceAt(int x, int y, int w, int h = kSurfaceRowHeight) {
    return tk::Place{kCustomSurfaceEditorWindow, x, kHeaderHeight + y, w, h};
}
// Unlike SurfaceAt, this adds no header height: y counts from the window's top edge, so callers
// pass h - 58 as it is.
tk::Place SurfaceBottomAt(int x, int bottomY, int w) {
    return tk::Place{kCustomSurfaceEditorWindow, x, bottomY, w, kSurfaceRowHeight};
}

// Control 0 makes a caption without a number, for text that is never shown, hidden or moved by
// number. The border and break labels need numbers because opening the window shows one and hides
// the other.
void AddSurfaceLabel(int control, int x, int y, int w, const char* text) {
    if (control != 0) tk::AddLabel(control, SurfaceAt(x, y, w), QLatin1String(text), tk::kAlignRight);
    else tk::AddCaption(SurfaceAt(x, y, w), QLatin1String(text), tk::kAlignRight);
}

// One toggle of the bottom row. Its control number comes from the element through
// SurfaceElementToggle, so the order on screen (x) is free of the order of the numbers.
struct SurfaceToggleSpec {
    SurfaceElement element;
    int x;
    const char* caption;
    int icon;
};
// Left to right as the window shows them.
constexpr SurfaceToggleSpec kSurfaceToggles[] = {
    {SurfaceElement::Text, 192, "Text", kArtTextIcon},
    {SurfaceElement::Box, 286, "Box", 253},
    {SurfaceElement::Logo, 380, "Logo", 248},
    {SurfaceElement::Image, 474, "Image", 247},
    {SurfaceElement::Portrait, 568, "Portrait", 249},
    {SurfaceElement::Frame, 662, "Frame", 251},
    {SurfaceElement::Circle, 756, "Circle", 252},
};

// The entries stand in the order of the border numbers 0 to 2, so a record's border number can be
// set as the state directly. An icon that cannot be had leaves its entry without a picture.
void AddSurfaceBorderChooser(int combo) {
    tk::AddDropDown(combo, SurfaceAt(98, 60, 184));
    for (int border = 0; border < 3; ++border) {
        const ImageHandle icon = GetSmallIcon(borderStyleIcons[size_t(border)]);
        tk::AddItem(combo, borderStyleNames[size_t(border)], border, icon ? *icon : QImage());
    }
    tk::SetState(combo, 0);
}

// Shares its row with the border chooser, and both end at x = 282 (192 + 90 and 98 + 184).
// OpenCustomSurfaceEditorWindow must therefore show just one of them.
void AddSurfaceBreakChooser() {
    tk::AddDropDown(kSurfaceBreakCombo, SurfaceAt(192, 60, 90));
    const ImageHandle no = GetSmallIcon(kCancelIcon);
    const ImageHandle yes = GetSmallIcon(kOkIcon);
    tk::AddItem(kSurfaceBreakCombo, QStringLiteral("No"), 0, no ? *no : QImage());
    tk::AddItem(kSurfaceBreakCombo, QStringLiteral("Yes"), 1, yes ? *yes : QImage());
    tk::SetState(kSurfaceBreakCombo, 1);
}

// Entry 0 is the prompt, so template i stands at entry i + 1; whoever reads the choice has to take
// 1 off again.
void AddSurfaceTemplateChooser() {
    tk::AddDropDown(kSurfaceTemplateCombo, SurfaceAt(98, 4, 372));
    tk::AddItem(kSurfaceTemplateCombo, QString::fromUtf16(kLoadTemplateEntry), 0);
    for (qsizetype i = 0; i < frontPageTemplates.size(); ++i)
        tk::AddItem(kSurfaceTemplateCombo, frontPageTemplates[i].name, i + 1);
    tk::SetState(kSurfaceTemplateCombo, 0);
}

void AddSurfaceButton(int control, int x, int y, const char* caption, qint32 icon = 0) {
    CreateIconButton(control, SurfaceAt(x, y, 90), QLatin1String(caption), IconButtonLook{.icon = icon});
}

// Handed to OpenSectionEditorFrame as the builder. Whatever is placed here from w or h must also
// be moved in ResizeCustomSurfaceEditor, or it stays behind when the window grows.
void BuildCustomSurfaceEditor() {
    const int w = kSurfaceEditorWidth;
    const int h = kSurfaceEditorHeight;
    AddSurfaceButton(kSurfaceHelpButton, 4, 4, "Help");
    AddSurfaceTemplateChooser();
    AddSurfaceButton(kSurfaceDeleteButton, 474, 4, "Delete");
    AddSurfaceButton(kSurfaceOkButton, w - 188, 4, "Ok");
    AddSurfaceButton(kSurfaceCancelButton, w - 94, 4, "Cancel");
    AddSurfaceLabel(kSurfaceBorderLabel, 4, 64, 90, "Border:");
    AddSurfaceBorderChooser(kSurfaceBorderCombo);
    AddSurfaceLabel(kSurfaceBreakLabel, 4, 64, 184, "Break after front page:");
    AddSurfaceBreakChooser();
    AddSurfaceLabel(0, 286, 64, 90, "Height:");
    tk::AddSpin(kSurfaceHeightSpin, SurfaceAt(380, 60, 90), 1, 2970, kNewSurfaceHeight);
    AddSurfaceLabel(0, 474, 64, 90, "Scale:");
    tk::AddSlider(kSurfaceScaleSlider, SurfaceAt(568, 60, w - 572), 0, 9, 0);
    tk::AddScrollArea(kSurfacePreviewArea, SurfaceAt(4, 89, (w - 8) * 3 / 5, h - kSurfaceListsLess));
    // The size 1 by 1 is a placeholder; RefreshCustomSurfacePreview gives the canvas its real size
    // once page width, height and zoom are known.
    tk::AddCanvas(kSurfacePreview, tk::Place{kCustomSurfaceEditorWindow, kSurfacePreviewInset, kSurfacePreviewInset, 1, 1,
                                             kSurfacePreviewArea});
    tk::AddTextEditor(kSurfaceScript, SurfaceAt(4, 89, 200, h - kSurfaceListsLess), QString(), 0);
    // The splitter takes two controls that exist already, so the scroll area and the text editor
    // have to be added before it.
    tk::AddSplitterOf(kSurfaceSplitter, SurfaceAt(4, 89, w - 8, h - kSurfaceListsLess), kSurfacePreviewArea,
                      kSurfaceScript);
    tk::SetState(kSurfaceSplitter, (w - 8) * 3 / 5);
    CreateIconButton(kSurfaceUpButton, SurfaceBottomAt(4, h - 58, 90), QStringLiteral("Up"), IconButtonLook{.icon = kUpIcon});
    tk::SetTooltip(kSurfaceUpButton, QStringLiteral("Higher in drawing list (drawn above)"));
    CreateIconButton(kSurfaceDownButton, SurfaceBottomAt(98, h - 58, 90), QStringLiteral("Down"),
                     IconButtonLook{.icon = kDownIcon});
    tk::SetTooltip(kSurfaceDownButton, QStringLiteral("Lower in drawing list (drawn below)"));
    for (const SurfaceToggleSpec& t : kSurfaceToggles)
        CreateIconButton(SurfaceElementToggle(t.element), SurfaceBottomAt(t.x, h - 58, 90), QLatin1String(t.caption),
                         IconButtonLook{.flags = tk::kButtonToggle, .icon = t.icon});
    tk::SetInnerSizeLimits(kCustomSurfaceEditorWindow, w, h, 0, 0);
}

// Fields count from 1. A record with too few fields yields an empty string for the absent ones
// instead of an out-of-range access.
qint32 SurfaceRecordNumber(const QStringList& fields, int n) { return SectionNumber(fields.value(n - 1).trimmed()); }
QString SurfaceRecordText(const QStringList& fields, int n) { return DecodeServerText(fields.value(n - 1).trimmed()); }

// Field 3 is the height in both layouts, but the others differ: an advanced record has the border
// in 2 and the script in 4, a normal one the script in 2 and the break in 4. The record is split
// before the script is decoded, so a comma within the script must be encoded in the record or the
// later fields would shift.
void FillSurfaceFromRecord(const QString& record, bool advanced) {
    const QStringList f = record.split(u',');
    tk::SetState(kSurfaceHeightSpin, SurfaceRecordNumber(f, 3));
    if (advanced) {
        tk::SetState(kSurfaceBorderCombo, SurfaceRecordNumber(f, 2));
        tk::SetText(kSurfaceScript, SurfaceRecordText(f, 4));
    } else {
        tk::SetState(kSurfaceBreakCombo, SurfaceRecordNumber(f, 4));
        tk::SetText(kSurfaceScript, SurfaceRecordText(f, 2));
    }
}

int SurfacePageWidth() { return startupState.layoutPageWidth; }

}  // namespace

// Uses the canvas's width after rounding, not the stored zoom, so that drawing and pointer
// conversion match the real pixels. A page 2100 wide at slider step 4 gives 525 / 2100 = 0.25.
double SurfacePreviewScale() {
    const int page = SurfacePageWidth();
    const double scale = page != 0 ? double(tk::ControlWidth(kSurfacePreview)) / page : 0.0;
    return scale != 0 ? scale : 1.0;
}

void OpenCustomSurfaceEditorWindow(qint32 row, int owner) {
    const QString record = SectionRecordToEdit(row);
    const bool editing = !record.isEmpty();
    // Asked before the frame is opened, since opening may build the window and the answer would
    // then be lost.
    const bool created = !tk::WindowExists(kCustomSurfaceEditorWindow);
    const SectionEditorFrame frame{kCustomSurfaceEditorWindow,
                                   kSurfaceEditorWidth,
                                   kSurfaceEditorHeight,
                                   kCustomSurfaceSection,
                                   editing,
                                   editing ? QStringLiteral("Edit Custom Surface") : QStringLiteral("Add Custom Surface"),
                                   BuildCustomSurfaceEditor,
                                   true,
                                   false};
    if (!OpenSectionEditorFrame(frame, owner)) return;
    // Read from the window after the frame has opened, not from `owner`, which may be 0 for the
    // last owner.
    const bool advanced = tk::WindowData(kCustomSurfaceEditorWindow) == kAdvancedLayoutWindow;
    tk::ShowControl(kSurfaceBorderLabel, advanced);
    tk::ShowControl(kSurfaceBorderCombo, advanced);
    tk::ShowControl(kSurfaceBreakLabel, !advanced);
    tk::ShowControl(kSurfaceBreakCombo, !advanced);
    if (editing) {
        FillSurfaceFromRecord(record, advanced);
    } else {
        // The window is reused, so without this a new surface would start with the break and
        // height of the one edited before.
        tk::SetState(kSurfaceBreakCombo, 1);
        tk::SetState(kSurfaceHeightSpin, kNewSurfaceHeight);
    }
    surfaceEditor.surfaceSelectedLine = 0;
    surfaceEditor.surfaceDragging = 0;
    // Resizing returns early when the size has not changed, so the refresh below is still needed
    // to show the newly filled script and height.
    ResizeCustomSurfaceEditor(created);
    RefreshCustomSurfacePreview();
    ShowSectionEditor(kCustomSurfaceEditorWindow, kSurfaceScript);
}

void ResizeCustomSurfaceEditor(bool force) {
    if (!tk::WindowExists(kCustomSurfaceEditorWindow)) return;
    const int w = tk::InnerWidth(kCustomSurfaceEditorWindow);
    const int h = tk::InnerHeight(kCustomSurfaceEditorWindow);
    SectionEditorSizes& seen = sectionEditorSizes;
    if (!force && w == seen.surfaceWidth && h == seen.surfaceHeight) return;
    seen.surfaceWidth = w;
    seen.surfaceHeight = h;
    tk::MoveControl(kSurfaceScaleSlider, kSurfaceKeep, kSurfaceKeep, std::max(w - 572, 0), kSurfaceKeep);
    tk::MoveControl(kSurfaceSplitter, kSurfaceKeep, kSurfaceKeep, std::max(w - 8, 0), std::max(h - kSurfaceListsLess, 0));
    // Relies on the Up, Down and toggle buttons having consecutive numbers, 696 to 704. A control
    // numbered in between would be moved to the bottom row as well.
    for (int control = kSurfaceUpButton; control <= kSurfaceLastToggle; ++control)
        tk::MoveControl(control, kSurfaceKeep, h - 58, kSurfaceKeep, kSurfaceKeep);
    tk::MoveControl(kSurfaceCancelButton, w - 94, kSurfaceKeep, kSurfaceKeep, kSurfaceKeep);
    tk::MoveControl(kSurfaceOkButton, w - 188, kSurfaceKeep, kSurfaceKeep, kSurfaceKeep);
    RefreshCustomSurfacePreview();
}

// Step 0 of the slider fits the page to the scroll area. With an area 505 wide and a page of 2100,
// 430 are available, the zoom is about 0.205, and a height of 2500 becomes 512.
void RefreshCustomSurfacePreview() {
    if (!tk::ControlExists(kSurfacePreview)) return;
    const int available = std::max(tk::ControlWidth(kSurfacePreviewArea) - kSurfacePreviewMargin, 1);
    const int step = tk::GetState(kSurfaceScaleSlider);
    const int page = SurfacePageWidth();
    // Steps 1 to 9 draw at 1/1 down to 1/9. A page width of 0 falls back to zoom 1 and so avoids a
    // division by zero.
    const double zoom = step < 1 ? (page != 0 ? double(available) / page : 1.0) : 1.0 / step;
    startupResources.customPreviewZoom = zoom;
    const int width = int(std::nearbyint(zoom * page));
    const int height = int(std::nearbyint(zoom * tk::GetState(kSurfaceHeightSpin)));
    tk::MoveControl(kSurfacePreview, kSurfaceKeep, kSurfaceKeep, std::max(width, 1), std::max(height, 1));
    // The 50 is the inset of 25 on both sides of the preview. A fitted page leaves another 25 of
    // the area's width unused.
    tk::SetInnerSizeIfChanged(kSurfacePreviewArea, width + 50, height + 50);
    DrawCustomSurfacePreview();
}

qint64 DrawCustomSurfacePreview(const SurfacePreviewPass& pass) {
    const QString script = SurfaceEditScript(tk::GetText(kSurfaceScript));
    // The height is tested first, so that drawing is not started on a path that returns without
    // StopDrawing.
    if (tk::GetState(kSurfaceHeightSpin) <= 0 || !tk::StartDrawingCanvas(kSurfacePreview)) return 0;
    const double scale = SurfacePreviewScale();
    if (pass.clear) tk::FillOutput(0xFFFFFF);
    tk::ScaleDrawing(scale, scale);
    // The pass gives its point in preview points while the drawing works in page units, hence the
    // division: 105 at scale 0.25 is 420 on the page.
    const qint64 result =
        DrawCustomSurface(1, script, pass.selectedLine, pass.clear ? 1 : 0, pass.pointX / scale, pass.pointY / scale);
    tk::StopDrawing();
    return result;
}

namespace {

// The words in `lines` lines of about the same length, "|" between them.
QString BrokenInto(const QStringList& words, int lines) {
    // Each word counts with one separator, and the total is divided by the lines, rounded up.
    // "Annual School Report" in 2 lines has a total of 21 and a target of 11, which gives
    // "Annual|School Report".
    qsizetype total = 0;
    for (const QString& word : words) total += word.size() + 1;
    const qsizetype each = (total + lines - 1) / lines;
    QStringList out;
    QString current;
    for (const QString& word : words) {
        // A word longer than the target still gets a line without an empty one before it. The last
        // line takes all that is left, so there are never more than `lines` lines.
        if (!current.isEmpty() && current.size() + 1 + word.size() > each && out.size() < lines - 1) {
            out << current;
            current.clear();
        }
        current += (current.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    if (!current.isEmpty()) out << current;
    return out.join(u'|');
}

}  // namespace

QString FitPlacedSurfaceText(const QString& script, double pageY) {
    SurfaceEditLine line = ReadSurfaceEditLine(script.section(u'\n', 0, 0));
    if (line.command != QLatin1String("text")) return script;
    QStringList fields = line.arguments.split(u',');
    bool numbers = fields.size() >= 2;
    const double x = numbers ? fields[0].trimmed().toDouble(&numbers) : 0;
    if (!numbers) return script;  // an aligned x keeps its place
    const double y = fields[1].trimmed().toDouble(&numbers);
    if (!numbers) return script;
    // The box is measured with the preview's drawing open and scaled, so a canvas that cannot be
    // drawn on leaves the script unchanged.
    if (!tk::StartDrawingCanvas(kSurfacePreview)) return script;
    const double scale = SurfacePreviewScale();
    tk::ScaleDrawing(scale, scale);
    const double page = startupState.layoutPageWidth;
    const double room = page * 0.9;
    double left = 0, top = 0, width = 0, height = 0;
    bool measured = CustomSurfaceLineBox(1, script, 1, left, top, width, height);
    // A sample wider than the page is broken into lines between its words.
    const QStringList words = line.text.split(u' ', Qt::SkipEmptyParts);
    // Has to be settled before the loop, because the loop itself puts "|" into line.text. A text
    // with breaks of its own is never broken anew.
    const bool ownLines = line.text.contains(u'|');
    // Breaking starts above 90% of the page width, 1890 of 2100, and adds a line per round until
    // the text fits or each word could have its own line.
    for (int lines = 2; measured && width > room && !ownLines && lines <= words.size(); ++lines) {
        SurfaceEditLine broken = line;
        broken.text = BrokenInto(words, lines);
        const QString tried = ReplaceSurfaceLine(script, 1, WriteSurfaceEditLine(broken));
        double l = 0, t = 0, w = 0, h = 0;
        if (!CustomSurfaceLineBox(1, tried, 1, l, t, w, h)) break;
        // Box and text are taken over together and only after a successful measurement, so a
        // failed round leaves the last measured pair intact.
        left = l, top = t, width = w, height = h;
        line.text = broken.text;
    }
    tk::StopDrawing();
    if (!measured) return script;
    double dx = 0;
    // A text still as wide as the page is centred, overlapping both edges equally. Otherwise it
    // moves just far enough: on a page of 2100, a box from 1700 with width 600 ends at 2300 and
    // moves by -200.
    if (width >= page) dx = page / 2 - (left + width / 2);
    else if (left < 0) dx = -left;
    else if (left + width > page) dx = page - (left + width);
    // The position is shifted by a difference instead of being set, because the box need not begin
    // at the written x and y. With top 1000, height 120 and a click at 1000, dy is -60.
    const double dy = pageY - (top + height / 2);
    fields[0] = QString::number(qRound64(x + dx));
    fields[1] = QString::number(qRound64(y + dy));
    line.arguments = fields.join(u',');
    return ReplaceSurfaceLine(script, 1, WriteSurfaceEditLine(line));
}

// The point is already in page units and is not divided by the scale, unlike the one in
// DrawCustomSurfacePreview. A result of 0 also covers a canvas that cannot be drawn on.
qint64 HitTestSurfacePreview(const QString& script, double pageX, double pageY) {
    if (!tk::StartDrawingCanvas(kSurfacePreview)) return 0;
    const double scale = SurfacePreviewScale();
    tk::ScaleDrawing(scale, scale);
    const qint64 hit = DrawCustomSurface(1, script, -1, 0, pageX, pageY);
    tk::StopDrawing();
    return hit;
}

}  // namespace qm
