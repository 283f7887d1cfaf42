// The custom surface editor's script edits and its pointer input.

#include "model/surface_edits.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

#include "core/outside_text.h"

namespace qm {

namespace {

// Strips plain spaces only; a tab stays part of the text.
QString Stripped(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text[first] == u' ') ++first;
    while (last > first && text[last - 1] == u' ') --last;
    return text.mid(first, last - first);
}

// Nearest whole number, a half to the even neighbour.
qint64 Rounded(double value) { return std::isfinite(value) ? qint64(std::nearbyint(value)) : 0; }

// Coordinates go into the script as whole numbers: 2.5 is written as 2, 3.5 as 4, and an infinite
// or undefined value as 0.
QString Number(double value) { return QString::number(Rounded(value)); }

// A new element's line is start, then "x,y", then ending.
struct ElementLine {
    const char* start;
    const char* ending;
};
// Indexed by SurfaceElement, so the rows must keep the enum's order and there must be one for each
// element before Count.
constexpr ElementLine kElementLines[] = {
    {"logo ", ""},
    {"portrait ", ",500,700"},
    {"frame ", ",500,700"},
    {"text ", ",c:The quick brown fox jumps over the lazy dog."},
    {"image ", ":image.png"},
    {"circle ", ",250,$20,$40,$80,$40,8,$10,$20,$a0,$e0"},
    {"box ", ",850,450,$20,$40,$80,$40,8,$10,$20,$a0,$e0"},
};

// Fields count from 1, and a missing one reads as empty. The resize functions rely on that to
// leave elements without a size field alone.
QString Field(const QString& arguments, int n) { return Stripped(arguments.section(u',', n - 1, n - 1)); }

// Only fields the list has are written: a short list keeps its length.
void SetField(QString& arguments, int n, double value) {
    QStringList fields = arguments.split(u',');
    if (n < 1 || n > fields.size()) return;
    fields[n - 1] = Number(value);
    arguments = fields.join(u',');
}

// An x field may hold one of these letters instead of a number. Dragging must not overwrite the
// letter, or the element would lose its alignment.
bool IsAlignment(const QString& x) { return x == u"c" || x == u"l" || x == u"r"; }

double FieldNumber(const QString& arguments, int n) { return Field(arguments, n).toDouble(); }

// A zero step skips its field altogether, so a value typed as "10.4" is not rounded by a purely
// vertical drag. Steps are divided by the scale: 12 preview points at scale 0.5 move the element
// by 24.
void MoveElement(SurfaceEditLine& line, double dx, double dy, double scale) {
    if (dx != 0 && !IsAlignment(Field(line.arguments, 1)))
        SetField(line.arguments, 1, FieldNumber(line.arguments, 1) + dx / scale);
    if (dy != 0) SetField(line.arguments, 2, FieldNumber(line.arguments, 2) + dy / scale);
}

// True when it resized: a circle then takes no vertical step.
bool ResizeAcross(SurfaceEditLine& line, int handle, double dx, double scale, bool circle) {
    if ((handle & (kSurfaceLeftEdge | kSurfaceRightEdge)) == 0 || dx == 0) return false;
    if (Field(line.arguments, 3).isEmpty()) return false;
    const QString x = Field(line.arguments, 1);
    // A centred element keeps its x and grows on both sides, so its width has to change by twice
    // the step for the edge to follow the pointer. A circle's field 3 is a radius, which takes
    // half.
    double d = x == u"c" ? 2 * dx : dx;
    if (circle) d /= 2;
    double width = FieldNumber(line.arguments, 3);
    width = (handle & kSurfaceLeftEdge) != 0 ? width - d / scale : width + d / scale;
    SetField(line.arguments, 3, std::max(width, double(kSurfaceMinimumSize)));
    // Moving x by half the step holds the opposite edge still. At scale 1, pulling the right edge
    // of a box of width 850 by 10 gives width 860 and x plus 5.
    if (!IsAlignment(x)) SetField(line.arguments, 1, x.toDouble() + dx / (2 * scale));
    return circle;
}

void ResizeDown(SurfaceEditLine& line, int handle, double dy, double scale, bool circle) {
    if ((handle & (kSurfaceTopEdge | kSurfaceBottomEdge)) == 0 || dy == 0) return;
    // A circle has no height of its own, so a vertical pull changes the radius in field 3.
    const int sizeField = circle ? 3 : 4;
    if (Field(line.arguments, sizeField).isEmpty()) return;
    const double d = circle ? dy / 2 : dy;
    double size = FieldNumber(line.arguments, sizeField);
    // Pulling the top edge by dy -10 at scale 1 turns a height of 450 into 460 and moves y by -5.
    size = (handle & kSurfaceTopEdge) != 0 ? size - d / scale : size + d / scale;
    SetField(line.arguments, sizeField, std::max(size, double(kSurfaceMinimumSize)));
    SetField(line.arguments, 2, FieldNumber(line.arguments, 2) + dy / (2 * scale));
}

// The kinds that choose a line afresh in FinishSurfacePreviewInput; Move and Enter keep the line
// already selected.
bool IsButtonEvent(SurfacePointer kind) {
    return kind == SurfacePointer::Click || kind == SurfacePointer::RightClick || kind == SurfacePointer::Press ||
           kind == SurfacePointer::DoubleClick;
}

bool IsHandledEvent(SurfacePointer kind) {
    return IsButtonEvent(kind) || kind == SurfacePointer::Move || kind == SurfacePointer::Enter;
}

}  // namespace

SurfaceEditLine ReadSurfaceEditLine(const QString& line) {
    qsizetype start = 0;
    while (start < line.size() && line[start] == u' ') ++start;
    const QString rest = line.mid(start);
    const qsizetype space = rest.indexOf(u' ');
    // Without a space the whole line is the command, even if it holds a colon.
    if (space < 0) return {Stripped(rest).toLower(), QString(), QString()};
    const QString after = rest.mid(space + 1);
    // Only the first colon divides, and the text keeps its case and blanks: "Text C,400:Time: 9"
    // gives the arguments "c,400" and the text "Time: 9".
    const qsizetype colon = after.indexOf(u':');
    SurfaceEditLine out;
    out.command = Stripped(rest.left(space)).toLower();
    out.arguments = Stripped(colon < 0 ? after : after.left(colon)).toLower();
    out.text = colon < 0 ? QString() : after.mid(colon + 1);
    return out;
}

QString WriteSurfaceEditLine(const SurfaceEditLine& line) {
    QString out = line.command;
    if (!out.isEmpty()) out[0] = out[0].toUpper();
    // The space is written even when only a text follows, because ReadSurfaceEditLine would
    // otherwise take the colon and the text as part of the command.
    if (!line.arguments.isEmpty() || !line.text.isEmpty()) out += u' ' + line.arguments;
    if (!line.text.isEmpty()) out += u':' + line.text;
    return out;
}

QString SurfaceEditScript(const QString& text) {
    return NormaliseLineEnds(text, u"\n");
}

qint64 SurfaceLineCount(const QString& script) { return script.count(u'\n') + 1; }

QString NewSurfaceElementLine(SurfaceElement element, double x, double y) {
    const ElementLine& e = kElementLines[std::clamp(int(element), 0, int(SurfaceElement::Count) - 1)];
    // A box at 10.2, 20.7 starts "box 10,21,850,450". The command gets its capital once
    // WriteSurfaceEditLine writes the line back.
    return QLatin1String(e.start) + Number(x) + u',' + Number(y) + QLatin1String(e.ending);
}

void DragSurfaceLine(SurfaceEditLine& line, int handle, double dx, double dy, double scale) {
    // The scale is a divisor below; written this way, the test also turns away an undefined value.
    if (!(scale > 0)) return;
    if (handle == 0 || line.command == u"text") {
        MoveElement(line, dx, dy, scale);
        return;
    }
    const bool circle = line.command == u"circle";
    // A circle has a single size, so a corner drag follows dx alone and dy counts only when dx is
    // 0. Other elements take both steps.
    if (!ResizeAcross(line, handle, dx, scale, circle)) ResizeDown(line, handle, dy, scale, circle);
}

QString ReplaceSurfaceLine(const QString& script, qint64 n, const QString& line) {
    QStringList lines = script.split(u'\n');
    if (n < 1 || n > lines.size()) return script;
    lines[n - 1] = line;
    return lines.join(u'\n');
}

QString SwapSurfaceLines(const QString& script, qint64 n, qint64 other) {
    QStringList lines = script.split(u'\n');
    if (n < 1 || other < 1 || n > lines.size() || other > lines.size()) return script;
    lines.swapItemsAt(n - 1, other - 1);
    return lines.join(u'\n');
}

QString DeleteSurfaceLine(const QString& script, qint64 n) {
    QStringList lines = script.split(u'\n');
    if (n < 1 || n > lines.size()) return script;
    // Removing the only line leaves an empty script, which SurfaceLineCount still counts as one
    // line.
    lines.removeAt(n - 1);
    return lines.join(u'\n');
}

SurfaceInputOutcome StartSurfacePreviewInput(SurfaceEditing& state, const QString& script,
                                             const SurfacePointerInput& input) {
    SurfaceInputOutcome out;
    out.script = script;
    // Tested before the height and scale, so a drag ends even while editing is disabled. The
    // selected line stays selected.
    if (input.kind == SurfacePointer::Release || input.kind == SurfacePointer::Leave) {
        state.surfaceDragging = 0;
        return out;
    }
    if (!IsHandledEvent(input.kind) || input.height <= 0 || !(input.scale > 0)) return out;
    out.redraw = true;
    const double mx = input.x;
    const double my = input.y;
    state.lastMouseX = mx;
    state.lastMouseY = my;

    const bool press = input.kind == SurfacePointer::Press;
    if (press && input.armed >= 0) {
        const auto element = SurfaceElement(input.armed);
        out.script = NewSurfaceElementLine(element, mx / input.scale, my / input.scale) + u'\n' + out.script;
        out.scriptChanged = true;
        out.placed = true;
        state.surfaceSelectedLine = 1;
        state.surfaceDragging = 1;
        // A new element is always dragged by its body, whatever lies under
        // the pointer (its box may still be empty).
        state.surfaceGrabbedHandle = 0;
        state.anchorX = mx;
        state.anchorY = my;
    }
    return out;
}

void FinishSurfacePreviewInput(SurfaceEditing& state, const SurfacePointerInput& input, qint64 hit,
                               SurfaceInputOutcome& out) {
    const double mx = input.x;
    const double my = input.y;
    const bool press = input.kind == SurfacePointer::Press;
    const qint64 lineCount = SurfaceLineCount(out.script);
    // The script can have become shorter since the last event, leaving the selection past its end.
    if (state.surfaceSelectedLine > lineCount) state.surfaceSelectedLine = 0;
    qint64 hitLine = hit & 0xFFFF;
    int hitHandle = int(hit >> 16);
    out.hand = hitHandle != 0 || (state.surfaceDragging == 1 && state.surfaceGrabbedHandle != 0);

    // Returning early also protects the selection made by StartSurfacePreviewInput, which the hit
    // would otherwise replace on this same press.
    if (out.placed) {
        // The new line stays as placed until the pointer moves it.
        out.highlight = 1;
        return;
    }
    if (IsButtonEvent(input.kind)) {
        // A hit of 0 clears the selection.
        state.surfaceSelectedLine = hitLine;
        state.surfaceGrabbedHandle = hitHandle;
    } else if (state.surfaceSelectedLine != 0) {
        // While a line is selected, moving over other elements keeps the highlight on it; with
        // none selected, the highlight follows the pointer.
        hitLine = state.surfaceSelectedLine;
        hitHandle = state.surfaceGrabbedHandle;
    }
    out.highlight = hitLine;

    const qint64 selected = state.surfaceSelectedLine;
    if (selected == 0) return;
    const QString before = out.script.section(u'\n', int(selected - 1), int(selected - 1));
    SurfaceEditLine line = ReadSurfaceEditLine(before);
    if (input.kind == SurfacePointer::DoubleClick && line.command == u"text") {
        out.textLine = selected;
        // Ends the drag the preceding press began, so later pointer moves do not shift the text.
        state.surfaceDragging = 0;
    } else if (press && state.surfaceDragging == 0) {
        // Starting at the pointer makes the first step zero, so a press alone moves nothing.
        state.anchorX = mx;
        state.anchorY = my;
        state.surfaceDragging = 1;
    }
    if (state.surfaceDragging == 1) {
        const double dx = mx - state.anchorX;
        const double dy = my - state.anchorY;
        // The anchor follows the pointer because each step is added to a line that already holds
        // the earlier ones.
        state.anchorX = mx;
        state.anchorY = my;
        DragSurfaceLine(line, state.surfaceGrabbedHandle, dx, dy, input.scale);
    }
    const QString after = WriteSurfaceEditLine(line);
    // Selecting a line is enough to tidy it: "logo 5,6" comes back as "Logo 5,6" and counts as a
    // change. An identical line leaves the script as it was.
    if (after != before) {
        out.script = ReplaceSurfaceLine(out.script, selected, after);
        out.scriptChanged = true;
    }
}

QString SurfaceLineText(const QString& script, qint64 n) {
    return ReadSurfaceEditLine(script.section(u'\n', int(n - 1), int(n - 1))).text;
}

QString SetSurfaceLineText(const QString& script, qint64 n, const QString& text) {
    SurfaceEditLine line = ReadSurfaceEditLine(script.section(u'\n', int(n - 1), int(n - 1)));
    // The text must hold no LF, which would split the element's line and renumber those after it.
    line.text = text;
    return ReplaceSurfaceLine(script, n, WriteSurfaceEditLine(line));
}



}  // namespace qm
