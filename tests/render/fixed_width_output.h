#pragma once

// A text output with fixed character widths that records what is drawn, so
// that the renderers' positions can be checked exactly.

#include <QHash>
#include <QSet>
#include <QString>

#include <algorithm>
#include <vector>

#include "render/text_output.h"

namespace qm::test {

struct DrawnText {
    double x = 0;
    double y = 0;  // top of the line box
    QString text;
    quint32 colour = 0;
    int slot = 0;  // the font selected when it was drawn
};

struct FilledBox {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    quint32 colour = 0;
};

struct DrawnPicture {
    const QImage* picture = nullptr;
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
};

// A stroked outline (width and height) or a line (to x + width, y + height).
struct DrawnStroke {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    quint32 colour = 0;
    double lineWidth = 0;
};

struct DrawnParagraph {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;
    QString text;
    quint32 colour = 0;
    ParagraphAlign align = ParagraphAlign::Left;
};

class FixedWidthOutput : public TextOutput {
public:
    double charWidth = 10;
    double lineHeight = 40;
    QHash<int, double> slotLineHeights;  // slots whose line height differs
    QSet<int> emptySlots;                // slots that hold no font

    int slot = -1;  // selected last
    std::vector<std::pair<int, double>> selected;
    std::vector<DrawnText> texts;
    std::vector<FilledBox> boxes;
    std::vector<DrawnPicture> pictures;
    std::vector<DrawnStroke> outlines;
    std::vector<DrawnStroke> lines;
    std::vector<DrawnParagraph> paragraphs;

    bool SelectFont(int s, double size) override {
        if (emptySlots.contains(s)) return false;
        slot = s;
        selected.emplace_back(s, size);
        return true;
    }
    double TextWidth(const QString& text) override { return charWidth * double(text.size()); }
    double TextHeight() override { return slotLineHeights.value(slot, lineHeight); }
    void DrawText(double x, double y, const QString& text, quint32 colour) override {
        texts.push_back({x, y, text, colour, slot});
    }
    void FillBox(double x, double y, double width, double height, quint32 colour, int) override {
        boxes.push_back({x, y, width, height, colour});
    }
    void DrawPicture(const QImage& picture, double x, double y, double width, double height) override {
        pictures.push_back({&picture, x, y, width, height});
    }
    void StrokeBox(double x, double y, double width, double height, quint32 colour, double lineWidth) override {
        outlines.push_back({x, y, width, height, colour, lineWidth});
    }
    void DrawLine(double x1, double y1, double x2, double y2, quint32 colour, double lineWidth) override {
        lines.push_back({x1, y1, x2 - x1, y2 - y1, colour, lineWidth});
    }
    // Each line feed starts a line; a longer piece wraps at the width, one
    // character at a time.
    double ParagraphHeight(const QString& text, double width, double maxHeight) override {
        if (text.isEmpty()) return 0;
        const int perLine = std::max(1, int(width / charWidth));
        double height = 0;
        for (const QString& piece : text.split(u'\n')) {
            const int lines = std::max<int>(1, int((piece.size() + perLine - 1) / perLine));
            for (int i = 0; i < lines; ++i) {
                if (maxHeight > 0 && height + TextHeight() > maxHeight) return height;
                height += TextHeight();
            }
        }
        return height;
    }
    void DrawParagraph(double x, double y, double width, double height, const QString& text, quint32 colour,
                       ParagraphAlign align) override {
        paragraphs.push_back({x, y, width, height, text, colour, align});
    }

    // "text@x,y" for each visible word, spaces drawn alone left out.
    std::vector<std::string> Placed() const {
        std::vector<std::string> placed;
        for (const DrawnText& t : texts) {
            if (t.text.trimmed().isEmpty()) continue;
            placed.push_back(QStringLiteral("%1@%2,%3").arg(t.text).arg(t.x).arg(t.y).toStdString());
        }
        return placed;
    }
};

}  // namespace qm::test
