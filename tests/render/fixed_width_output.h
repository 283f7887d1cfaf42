#pragma once

// A text output with fixed character widths that records what is drawn, so
// that the renderers' positions can be checked exactly.

#include <QHash>
#include <QSet>
#include <QString>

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
