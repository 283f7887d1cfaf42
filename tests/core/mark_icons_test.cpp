// The faces, ticks and crosses of the program's own pack look as their menu
// items name them: the menu, the page, Preview and the PDF all draw these
// pictures, so a face or colour that disagrees with its name here disagrees
// everywhere.

#include <gtest/gtest.h>

#include <QColor>
#include <QHash>
#include <QImage>
#include <QString>

#include "core/resource_pack.h"

#include <algorithm>
#include <cmath>

namespace qm {
namespace {

QImage PackIcon(const char* name) {
    QImage image;
    image.loadFromData(LoadPackEntry(ProgramPack(), QString::fromLatin1(name)), "PNG");
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The face's own colour: its fill beside the eyes, clear of the mouth.
int FaceHue(const QImage& face) { return face.pixelColor(7, 15).hslHue(); }

bool IsInk(QRgb p) { return qAlpha(p) > 150 && qRed(p) < 90 && qGreen(p) < 90 && qBlue(p) < 90; }

// Mean height of the dark mouth line in columns [from, to], below the eyes.
double MouthRow(const QImage& face, int from, int to) {
    double sum = 0;
    int count = 0;
    for (int x = from; x <= to; ++x)
        for (int y = 16; y <= 27; ++y)
            if (IsInk(face.pixel(x, y))) {
                sum += y;
                ++count;
            }
    return count == 0 ? -1 : sum / count;
}

// How far the mouth's middle hangs below its corners: a grin is positive, a
// frown negative.
double MouthBend(const QImage& face) { return MouthRow(face, 15, 17) - (MouthRow(face, 10, 11) + MouthRow(face, 21, 22)) / 2; }

TEST(MarkIcons, EachFaceLooksAsItsNameSays) {
    const struct {
        const char* entry;
        const char* menuName;
        int bend;  // 1 grins, 0 is straight, -1 frowns
    } faces[] = {
        {"icons/smile1.png", "Smile - happy", 1},   {"icons/smile2.png", "Smile - pleased", 1},
        {"icons/smile3.png", "Smile - ok", 0},      {"icons/smile4.png", "Smile - unhappy", -1},
        {"icons/smile5.png", "Smile - upset", -1},
    };
    int lastHue = 1000;
    double lastBend = 1000;
    for (const auto& f : faces) {
        SCOPED_TRACE(f.menuName);
        const QImage face = PackIcon(f.entry);
        ASSERT_EQ(face.size(), QSize(32, 32));
        const double bend = MouthBend(face);
        if (f.bend > 0) {
            EXPECT_GT(bend, 1.0);
        } else if (f.bend == 0) {
            EXPECT_LT(std::abs(bend), 1.0);
        } else {
            EXPECT_LT(bend, -1.0);
        }
        EXPECT_LT(bend, lastBend) << "each face a little sadder than the one before";
        lastBend = bend;
        // From green through yellow and orange to red.
        const int hue = FaceHue(face);
        EXPECT_LE(hue, lastHue + 2);
        lastHue = hue;
    }
    EXPECT_GT(FaceHue(PackIcon("icons/smile1.png")), 80) << "the happy face is green";
    EXPECT_LT(FaceHue(PackIcon("icons/smile5.png")), 15) << "the upset face is red";
}

enum class Named { Black, Green, Blue, Red };

// The colour of the stroke's middle: the commonest opaque colour, the
// outline and the smoothed edges being thinner than the stroke.
QColor StrokeColour(const QImage& icon) {
    QHash<QRgb, int> counts;
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x)
            if (qAlpha(icon.pixel(x, y)) == 255) ++counts[icon.pixel(x, y)];
    QRgb best = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it)
        if (it.value() > counts.value(best)) best = it.key();
    return QColor::fromRgb(best);
}

bool Looks(const QColor& c, Named named) {
    const int r = c.red(), g = c.green(), b = c.blue();
    switch (named) {
    case Named::Black: return std::max({r, g, b}) < 80;
    case Named::Green: return g > r + 60 && g > b + 60;
    case Named::Blue: return b > r + 60 && b > g + 30;
    case Named::Red: return r > g + 100 && r > b + 100;
    }
    return false;
}

TEST(MarkIcons, TicksAndCrossesHaveTheColoursTheirNamesGive) {
    const struct {
        const char* entry;
        const char* menuName;
        Named colour;
    } marks[] = {
        {"icons/tick1.png", "Tick - black", Named::Black},   {"icons/tick2.png", "Tick - green", Named::Green},
        {"icons/tick3.png", "Tick - blue", Named::Blue},     {"icons/tick4.png", "Tick - red", Named::Red},
        {"icons/cross1.png", "Cross - black", Named::Black}, {"icons/cross2.png", "Cross - green", Named::Green},
        {"icons/cross3.png", "Cross - blue", Named::Blue},   {"icons/cross4.png", "Cross - red", Named::Red},
    };
    for (const auto& m : marks) {
        const QImage icon = PackIcon(m.entry);
        ASSERT_FALSE(icon.isNull()) << m.entry;
        const QColor colour = StrokeColour(icon);
        EXPECT_TRUE(Looks(colour, m.colour)) << m.menuName << ": " << colour.name().toStdString();
    }
}

}  // namespace
}  // namespace qm
