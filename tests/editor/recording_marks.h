/*
 * Stands in for a real drawing surface: code that draws marks selects a font, asks for text
 * measures and issues drawing calls, and each drawing call is appended as one shape to a single
 * list in call order. The measures come from public fields, so a test can change them before
 * drawing. The selected font slot is kept between calls and stamped on each text drawn after it.
 * Tests then read the list directly or filtered by kind, and empty it between drawings.
 */
#pragma once

// An output for the editor's marks that records what is drawn, with fixed
// character widths and font heights, so that the marks' places can be
// checked exactly.

#include <QString>

#include <span>
#include <string>
#include <vector>

#include "editor/editor_marks.h"

namespace qm::test {

// One struct serves all kinds, and fields a kind does not use keep their defaults. A line, for
// example, leaves x1 and y1 at 0 because its start is in x and y.
struct MarkShape {
    enum Kind { Fill, Gradient, Outline, Line, Text, Image };
    Kind kind = Fill;
    double x = 0, y = 0, width = 0, height = 0;  // a line: from (x, y) to (x2, y2)
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;       // a gradient's line
    quint32 colour = 0;
    double lineWidth = 0;
    QString text;
    int image = 0;
    int slot = 0;  // the font selected when text was drawn
    std::vector<MarkStop> stops;
};

class RecordingMarks : public MarkOutput {
public:
    double charWidth = 10;
    double textHeight = 30;
    double ascent = 24;

    // Stays -1 until a font is selected, so a text drawn too early can be told from one drawn in
    // slot 0.
    int slot = -1;
    double size = 0;
    std::vector<MarkShape> shapes;

    bool SelectFont(int s, double points) override {
        slot = s;
        size = points;
        return true;
    }
    // Counts UTF-16 units whatever the font: "abc" is 30 wide, and a character stored as a
    // surrogate pair counts as two.
    double TextWidth(const QString& text) override { return charWidth * double(text.size()); }
    double TextHeight() override { return textHeight; }
    double TextAscent() override { return ascent; }
    void FillBox(double x, double y, double width, double height, quint32 colour) override {
        MarkShape& s = Add(MarkShape::Fill, x, y, colour);
        s.width = width;
        s.height = height;
    }
    void FillGradientBox(double x, double y, double width, double height, double x1, double y1, double x2, double y2,
                         std::span<const MarkStop> stops) override {
        MarkShape& s = Add(MarkShape::Gradient, x, y, 0);
        s.width = width;
        s.height = height;
        s.x1 = x1;
        s.y1 = y1;
        s.x2 = x2;
        s.y2 = y2;
        // Copied, because a span does not own the stops it points to.
        s.stops.assign(stops.begin(), stops.end());
    }
    void OutlineBox(double x, double y, double width, double height, quint32 colour, double lineWidth) override {
        MarkShape& s = Add(MarkShape::Outline, x, y, colour);
        s.width = width;
        s.height = height;
        s.lineWidth = lineWidth;
    }
    void DrawLine(double x1, double y1, double x2, double y2, quint32 colour, double lineWidth) override {
        MarkShape& s = Add(MarkShape::Line, x1, y1, colour);
        s.x2 = x2;
        s.y2 = y2;
        s.lineWidth = lineWidth;
    }
    void DrawText(double x, double y, const QString& text, quint32 colour) override {
        MarkShape& s = Add(MarkShape::Text, x, y, colour);
        s.text = text;
        s.slot = slot;
    }
    void DrawImage(int number, double x, double y, double width, double height) override {
        MarkShape& s = Add(MarkShape::Image, x, y, 0);
        s.image = number;
        s.width = width;
        s.height = height;
    }

    // Returns copies, which stay valid after Clear or further drawing.
    std::vector<MarkShape> Of(MarkShape::Kind kind) const {
        std::vector<MarkShape> found;
        for (const MarkShape& shape : shapes)
            if (shape.kind == kind) found.push_back(shape);
        return found;
    }
    // The texts drawn, in order, as "text@x,y".
    std::vector<std::string> Texts() const {
        // Whole numbers print without decimals: "Hi" drawn at 4, 24 gives "Hi@4,24".
        std::vector<std::string> texts;
        for (const MarkShape& t : Of(MarkShape::Text))
            texts.push_back(QStringLiteral("%1@%2,%3").arg(t.text).arg(t.x).arg(t.y).toStdString());
        return texts;
    }
    void Clear() { shapes.clear(); }

private:
    // The reference holds only until the next Add, which may move the vector's storage, so callers
    // fill in the remaining fields at once.
    MarkShape& Add(MarkShape::Kind kind, double x, double y, quint32 colour) {
        MarkShape& shape = shapes.emplace_back();
        shape.kind = kind;
        shape.x = x;
        shape.y = y;
        shape.colour = colour;
        return shape;
    }
};

}  // namespace qm::test
