#pragma once

// What the custom surface editor does to a script: lines read and written
// back with the command capitalised, new elements placed, elements moved and
// resized by pointer steps, lines moved up, down or out, and the pointer
// input on the preview as one step over the editor's state. Scripts are
// worked on with LF between lines. Window-free: the caller makes the hit
// test and runs the text dialog between the steps.

#include <QString>
#include <QtGlobal>

namespace qm {

// One script line as the editor reads it.
struct SurfaceEditLine {
    QString command;    // lower-cased
    QString arguments;  // lower-cased, fields separated by ","
    QString text;       // after the first ":" of the arguments' part
};

// Leading spaces dropped; the command up to the first space, the arguments
// up to the first ":" after it, the text after that ":".
SurfaceEditLine ReadSurfaceEditLine(const QString& line);
// The command with its first letter upper-cased, then " " and the arguments
// when there are arguments or a text, then ":" and the text when there is one.
QString WriteSurfaceEditLine(const SurfaceEditLine& line);

// CR LF and lone CR turned into LF.
QString SurfaceEditScript(const QString& text);
// Lines in a script with LF line ends (an empty script has one).
qint64 SurfaceLineCount(const QString& script);

// The element toggles, in the order a press looks at them.
enum class SurfaceElement : int { Logo, Portrait, Frame, Text, Image, Circle, Box, Count };
// The new element's line at page point (x, y), rounded half to even.
QString NewSurfaceElementLine(SurfaceElement element, double x, double y);

// Handle bits of a grabbed element (0 = its body).
inline constexpr int kSurfaceRightEdge = 1;
inline constexpr int kSurfaceLeftEdge = 2;
inline constexpr int kSurfaceBottomEdge = 4;
inline constexpr int kSurfaceTopEdge = 8;
inline constexpr int kSurfaceMinimumSize = 30;

// One drag step of dx, dy points at `scale` points per tenth of a millimetre:
// the body moves the element; an edge or corner resizes it (at least 30, a
// centred element on both sides, a circle by its radius). A text only moves.
void DragSurfaceLine(SurfaceEditLine& line, int handle, double dx, double dy, double scale);

// Line n (from 1) replaced, swapped with its neighbour, or removed; a line
// number outside the script changes nothing.
QString ReplaceSurfaceLine(const QString& script, qint64 n, const QString& line);
QString SwapSurfaceLines(const QString& script, qint64 n, qint64 other);
QString DeleteSurfaceLine(const QString& script, qint64 n);

// The editor's state between pointer events while window 32 is open.
struct SurfaceEditing {
    qint64 surfaceSelectedLine = 0;  // 0 = none
    int surfaceDragging = 0;         // 1 while the left button is held on the preview
    int surfaceGrabbedHandle = 0;    // handle bits taken when the element was grabbed
    double anchorX = 0;              // preview points: where the next drag step starts
    double anchorY = 0;
    double lastMouseX = 0;  // the last pointer position, for redraws without an event
    double lastMouseY = 0;
};

enum class SurfacePointer { Press, Release, Move, Enter, Leave, Click, RightClick, DoubleClick, Other };

struct SurfacePointerInput {
    SurfacePointer kind = SurfacePointer::Other;
    double x = 0;  // preview points
    double y = 0;
    qint64 height = 0;  // the section height; 0 or less disables editing
    double scale = 1;   // preview points per tenth of a millimetre
    int armed = -1;     // the SurfaceElement whose toggle is down, -1 for none
};

struct SurfaceInputOutcome {
    bool redraw = false;          // the preview is to be drawn again
    bool scriptChanged = false;   // `script` goes back into the text box
    bool placed = false;          // the armed toggle placed its element
    QString script;               // the script after the event, LF line ends
    qint64 highlight = 0;         // the line the redraw highlights
    bool hand = false;            // the pointing hand over a handle or while resizing
    qint64 textLine = 0;          // a text element whose text the dialog is to edit
};

// One pointer event on the preview, in two steps around the hit test, which
// the caller makes on the outcome's script at the pointer's page point (the
// pointer over the scale) with DrawCustomSurface. The first places an armed
// element; no hit test is wanted when its outcome asks for no redraw. The
// second selects, grabs and drags; on a double click on a text it names the
// line whose text the caller edits (SurfaceLineText, SetSurfaceLineText).
// `script` has LF line ends. Cost: a split of the script.
SurfaceInputOutcome StartSurfacePreviewInput(SurfaceEditing& state, const QString& script,
                                             const SurfacePointerInput& input);
void FinishSurfacePreviewInput(SurfaceEditing& state, const SurfacePointerInput& input, qint64 hit,
                               SurfaceInputOutcome& out);

// The text of line n's element, and the script with it replaced.
QString SurfaceLineText(const QString& script, qint64 n);
QString SetSurfaceLineText(const QString& script, qint64 n, const QString& text);

}  // namespace qm
