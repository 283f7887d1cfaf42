// What pointer events on the custom surface preview do to a script, as one
// table: the script, the selected line, the toggle down and the scale, a
// few events, and the script and selection they leave. The hit test is the
// surface drawing's own, on an image the size of the page.

#include "model/surface_edits.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <vector>

#include "model/session_state.h"
#include "render/custom_surface.h"
#include "toolkit/draw.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;
using P = SurfacePointer;

// Positions are in preview pixels, that is, page points times the scale. Run divides by the scale
// where page points are needed.
struct Step {
    P kind;
    double x, y;
};

// Stands for no toggle down. The toggles are held as plain ints, which is why the elements are
// cast: this value has to fit beside them.
constexpr int kNone = -1;
const int kLogo = int(SurfaceElement::Logo);

struct SurfaceEdits : ::testing::Test {
    // One pixel per page point, the same size as the layout page set in SetUp, so the hit test
    // takes page points without converting them.
    QImage page{2100, 2970, QImage::Format_RGB32};
    // Collects the text each dialog would have opened with, over all runs of one test. A test that
    // calls Run twice must clear it in between.
    QStringList dialogTexts;

    void SetUp() override {
        startupState.layoutPageWidth = 2100;
        startupState.layoutPageHeight = 2970;
        // A QImage made from a size alone has undefined pixels, so it is filled before it is drawn
        // on.
        page.fill(Qt::white);
    }

    // DrawCustomSurface's hit test on the fixture page.
    qint64 HitTest(const QString& script, double x, double y) {
        if (!tk::StartDrawingImageObject(&page)) return 0;
        // The hit is kept in a local variable so that drawing can be stopped before returning.
        // Each started drawing is ended here, and the next step can start its own on the same
        // page.
        const qint64 hit = DrawCustomSurface(1, script, -1, 0, x, y);
        tk::StopDrawing();
        return hit;
    }

    // The script after the steps; `selected` is the line selected before
    // and after.
    QString Run(QString script, qint64& selected, int toggle, double scale, const std::vector<Step>& steps) {
        // The state lives for one Run. A drag begun by a press carries on into the moves after it,
        // but no drag passes from one Run to the next.
        SurfaceEditing state;
        state.surfaceSelectedLine = selected;
        for (const Step& s : steps) {
            SurfacePointerInput input;
            input.kind = s.kind;
            input.x = s.x;
            input.y = s.y;
            input.height = 2500;
            input.scale = scale;
            // Just a press carries the toggle; the other events report none even while it is down.
            input.armed = s.kind == P::Press ? toggle : kNone;
            SurfaceInputOutcome out = StartSurfacePreviewInput(state, script, input);
            // The hit test uses out.script and not the script from before the event, so an element
            // placed by this press can be hit at once and dragged by the next move. Dividing by
            // the scale gives page points: 250 at 0.5 is 500.
            if (out.redraw) FinishSurfacePreviewInput(state, input, HitTest(out.script, s.x / scale, s.y / scale), out);
            script = out.script;
            // Lines count from 1, which leaves 0 free to mean that no dialog is wanted.
            if (out.textLine != 0) {
                // The text dialog, answered.
                dialogTexts << SurfaceLineText(script, out.textLine);
                // The old text was noted just above; taken after this line, it would be the answer
                // and not the text the dialog showed.
                script = SetSurfaceLineText(script, out.textLine, u"Two|lines"_s);
            }
            if (out.placed) toggle = kNone;  // the window releases it
        }
        selected = state.surfaceSelectedLine;
        return script;
    }
};

// The first pair is the centre and the second the size, so this frame runs from 250 to 750 across
// and from 350 to 1050 down. The presses in the tables are chosen against these edges.
const QString kFrame = u"frame 500,700,500,700"_s;
// 850 wide around 1000, so the left edge is at 575 and a press at 580 takes hold of it.
const QString kBox = u"box 1000,500,850,450,$20,$40,$80,$40,8,$10,$20,$a0,$e0"_s;

// Dragging one edge leaves the opposite one in place, so the centre moves half the step: the
// frame's top edge taken up by 10 gives y 695 and height 710. An element centred by "c" cannot
// shift, so 10 points add 20 to its width. Page points round halves to even: 1 / 0.4 is 2.5 and
// becomes 2, 3 / 0.4 is 7.5 and becomes 8. A placed line starts in lower case and gets its capital
// when a later event rewrites it.
TEST_F(SurfaceEdits, PointerStepsRewriteTheScript) {
    const struct {
        const char* what;
        QString script;
        qint64 selected;
        int toggle;
        double scale;
        std::vector<Step> steps;
        QString expected;
        qint64 selectedAfter;
    } cases[] = {
        {"a logo placed at the press, before the first line", kFrame, 0, kLogo, 0.5, {{P::Press, 100, 50}},
         u"logo 200,100\n"_s + kFrame, 1},
        {"a new element follows the pointer until release", kFrame, 0, kLogo, 0.5,
         {{P::Press, 100, 50}, {P::Move, 110, 60}, {P::Release, 110, 60}, {P::Move, 200, 200}},
         u"Logo 220,120\n"_s + kFrame, 1},
        {"halves go to the even neighbour", u""_s, 0, int(SurfaceElement::Frame), 0.4, {{P::Press, 1, 3}},
         u"frame 2,8,500,700\n"_s, 1},
        {"the body of a frame dragged 10 points at 0.5", kFrame, 0, kNone, 0.5,
         {{P::Press, 250, 350}, {P::Move, 260, 350}}, u"Frame 520,700,500,700"_s, 1},
        {"the right edge of a centred frame grows on both sides", u"frame c,850,1700,1500"_s, 0, kNone, 1,
         {{P::Press, 1890, 850}, {P::Move, 1900, 850}}, u"Frame c,850,1720,1500"_s, 1},
        {"a left edge dragged past the right one stops at 30", kBox, 0, kNone, 1,
         {{P::Press, 580, 500}, {P::Move, 1580, 500}},
         u"Box 1500,500,30,450,$20,$40,$80,$40,8,$10,$20,$a0,$e0"_s, 1},
        {"a circle's right edge: half the step to the radius and to x", u"circle 1000,500,250"_s, 0, kNone, 1,
         {{P::Press, 1245, 500}, {P::Move, 1265, 500}}, u"Circle 1010,500,260"_s, 1},
        {"a centred circle's right edge: the whole step to the radius", u"circle c,500,250"_s, 0, kNone, 1,
         {{P::Press, 1295, 500}, {P::Move, 1315, 500}}, u"Circle c,500,270"_s, 1},
        {"a circle's corner moved across and down: no height step", u"circle 1000,500,250"_s, 0, kNone, 1,
         {{P::Press, 1245, 745}, {P::Move, 1265, 765}}, u"Circle 1010,500,260"_s, 1},
        {"a circle's bottom edge alone", u"circle 1000,500,250"_s, 0, kNone, 1,
         {{P::Press, 1000, 745}, {P::Move, 1000, 765}}, u"Circle 1000,510,260"_s, 1},
        {"a frame's top edge", kFrame, 0, kNone, 1, {{P::Press, 500, 355}, {P::Move, 500, 345}},
         u"Frame 500,695,500,710"_s, 1},
        {"a mere move over the selection writes the command capitalised", u"logo c,900,,900"_s, 1, kNone, 1,
         {{P::Move, 5, 5}}, u"Logo c,900,,900"_s, 1},
        {"a click where there is nothing deselects", kFrame, 1, kNone, 1, {{P::Click, 2000, 2000}}, kFrame, 0},
        {"a selection past the last line counts as none", kFrame, 3, kNone, 1, {{P::Move, 5, 5}}, kFrame, 0},
        {"a leave ends the drag", kFrame, 0, kNone, 1,
         {{P::Press, 500, 700}, {P::Leave, 500, 700}, {P::Move, 600, 700}}, u"Frame 500,700,500,700"_s, 1},
        {"nothing moves without a press", kFrame, 1, kNone, 1, {{P::Move, 500, 700}, {P::Move, 600, 800}},
         u"Frame 500,700,500,700"_s, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A copy, because Run writes the new selection back through its reference and the cases
        // are const.
        qint64 selected = c.selected;
        EXPECT_EQ(Run(c.script, selected, c.toggle, c.scale, c.steps), c.expected);
        EXPECT_EQ(selected, c.selectedAfter);
    }
}

TEST_F(SurfaceEdits, EachToggleEndsItsLineItsOwnWay) {
    const struct {
        SurfaceElement element;
        QString line;
    } cases[] = {
        {SurfaceElement::Logo, u"logo 40,60"_s},
        {SurfaceElement::Portrait, u"portrait 40,60,500,700"_s},
        {SurfaceElement::Frame, u"frame 40,60,500,700"_s},
        {SurfaceElement::Text, u"text 40,60,c:The quick brown fox jumps over the lazy dog."_s},
        {SurfaceElement::Image, u"image 40,60:image.png"_s},
        {SurfaceElement::Circle, u"circle 40,60,250,$20,$40,$80,$40,8,$10,$20,$a0,$e0"_s},
        {SurfaceElement::Box, u"box 40,60,850,450,$20,$40,$80,$40,8,$10,$20,$a0,$e0"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        qint64 selected = 0;
        const QString script = Run(u"frame 1500,2000,100,100"_s, selected, int(c.element), 0.5, {{P::Press, 20, 30}});
        EXPECT_EQ(script, c.line + u"\nframe 1500,2000,100,100"_s);
        EXPECT_EQ(selected, 1);
    }
}

// The line hit becomes the selected one and is rewritten with a capital, while the other line
// stays exactly as it was. That tells which line the double click reached.
TEST_F(SurfaceEdits, DoubleClickOnATextAsksTheDialogAndAnyOtherElementNot) {
    const QString script = u"text 1050,400,c:Old|text\nframe 500,1700,400,400"_s;
    qint64 selected = 0;
    EXPECT_EQ(Run(script, selected, kNone, 1, {{P::DoubleClick, 1050, 400}}),
              u"Text 1050,400,c:Two|lines\nframe 500,1700,400,400"_s);
    EXPECT_EQ(dialogTexts, QStringList{u"Old|text"_s});
    EXPECT_EQ(selected, 1);

    dialogTexts.clear();
    selected = 0;
    EXPECT_EQ(Run(script, selected, kNone, 1, {{P::DoubleClick, 500, 1700}}),
              u"text 1050,400,c:Old|text\nFrame 500,1700,400,400"_s);
    EXPECT_TRUE(dialogTexts.isEmpty());
    EXPECT_EQ(selected, 2);
}

// Texts have no handles: whatever handle a drag carries, a text moves.
TEST_F(SurfaceEdits, DragStepsByHandle) {
    const struct {
        QString line;
        // Edges are bits that can be combined for a corner, and 0 is the body, which moves the
        // whole element.
        int handle;
        // The step is in preview pixels: 4 at scale 0.5 moves a text by 8, from 300 to 308. Sizes
        // stop at 30 but the centre still takes half the full step, so a bottom edge taken up by
        // 500 gives height 30 and y 300 - 250 = 50. A frame with its sizes left empty does not
        // change, and one placed by "l" keeps the "l" while its width alone changes.
        double dx, dy, scale;
        QString expected;
    } cases[] = {
        {u"text 500,300,c:abc"_s, kSurfaceRightEdge, 10, 4, 1, u"Text 510,304,c:abc"_s},
        {u"text c,300,c:abc"_s, 0, 10, 4, 0.5, u"Text c,308,c:abc"_s},
        {u"frame l,300,400,400"_s, kSurfaceLeftEdge, 10, 0, 1, u"Frame l,300,390,400"_s},
        {u"frame 500,300,400,400"_s, kSurfaceTopEdge | kSurfaceLeftEdge, 10, 10, 1, u"Frame 505,305,390,390"_s},
        {u"frame 500,300,,"_s, kSurfaceRightEdge | kSurfaceBottomEdge, 10, 10, 1, u"Frame 500,300,,"_s},
        {u"frame 500,300,400,400"_s, kSurfaceBottomEdge, 0, -500, 1, u"Frame 500,50,400,30"_s},
        {u"frame 500,300,400,400"_s, kSurfaceRightEdge, 5, 0, 2, u"Frame 501,300,402,400"_s},  // 501.25, 402.5
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        SurfaceEditLine line = ReadSurfaceEditLine(c.line);
        // The line is changed in place, so it has to be read anew for each case. No pointer state
        // or hit test is involved; the handle is given directly.
        DragSurfaceLine(line, c.handle, c.dx, c.dy, c.scale);
        EXPECT_EQ(WriteSurfaceEditLine(line), c.expected);
    }
}

// Everything before the first colon is put in lower case, apart from the capital added on writing.
// What follows that colon is kept as typed, further colons included. A colon with nothing after it
// is dropped, and an empty line stays empty instead of gaining a command.
TEST_F(SurfaceEdits, LinesAreReadAndWrittenBack) {
    const struct {
        QString line;
        QString written;
    } cases[] = {
        {u"   TEXT  C,300 ,C :Keep: Case"_s, u"Text c,300 ,c:Keep: Case"_s},
        {u"logo"_s, u"Logo"_s},
        {u"text 1,2:"_s, u"Text 1,2"_s},
        {u"image :pic.png"_s, u"Image :pic.png"_s},
        {u""_s, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        EXPECT_EQ(WriteSurfaceEditLine(ReadSurfaceEditLine(c.line)), c.written);
    }
}

// Line numbers start at 1. A number outside the script, on either side of a swap, returns the
// script unchanged, so moving the first line up or the last one down does nothing. Both "\r\n" and
// a lone "\r" count as one line break; otherwise the numbers would not agree with the lines shown.
TEST_F(SurfaceEdits, LineMovesStayInsideTheScript) {
    const QString script = u"a\nb\nc"_s;
    EXPECT_EQ(SwapSurfaceLines(script, 2, 1), u"b\na\nc"_s);
    EXPECT_EQ(SwapSurfaceLines(script, 1, 0), script);
    EXPECT_EQ(SwapSurfaceLines(script, 3, 4), script);
    EXPECT_EQ(DeleteSurfaceLine(script, 2), u"a\nc"_s);
    EXPECT_EQ(DeleteSurfaceLine(script, 0), script);
    EXPECT_EQ(DeleteSurfaceLine(script, 4), script);
    EXPECT_EQ(ReplaceSurfaceLine(script, 9, u"x"_s), script);
    EXPECT_EQ(SurfaceEditScript(u"a\r\nb\rc"_s), script);
}

}  // namespace
}  // namespace qm
