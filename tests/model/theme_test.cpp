#include "model/theme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/settings_state.h"

namespace qm {
namespace {

using enum ThemeColour;

constexpr ThemeColour kEveryName[] = {Background, Text,      SoftText,     Red,        Green,
                                      Blue,       Navy,      Yellow,       HoverBack,  DisabledText,
                                      ButtonFace, ButtonFacePressed, ButtonEdge};
// Colours that words are written in on the plain background.
constexpr ThemeColour kTextColours[] = {Text, SoftText, Red, Green, Blue, Navy};
// Surfaces drawn behind text.
constexpr ThemeColour kSurfaces[] = {HoverBack, ButtonFace, ButtonFacePressed};

// Relative luminance of a 0xBBGGRR colour, as contrast is measured for the screen.
double Luminance(quint32 colour) {
    const auto channel = [](quint32 value) {
        const double v = value / 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(colour & 0xFF) + 0.7152 * channel((colour >> 8) & 0xFF) +
           0.0722 * channel((colour >> 16) & 0xFF);
}

double Contrast(quint32 a, quint32 b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

const char* ModeName(bool dark) { return dark ? "dark" : "light"; }

TEST(Theme, EachNameFollowsTheAppearanceStartUpFound) {
    for (const bool dark : {false, true}) {
        firstValues.darkMode = dark ? 1 : 0;
        EXPECT_EQ(DarkTheme(), dark);
        for (const ThemeColour name : kEveryName) {
            SCOPED_TRACE(int(name));
            EXPECT_EQ(Themed(name), Themed(name, dark)) << ModeName(dark);
            EXPECT_EQ(Themed(name, dark), dark ? ThemePair(name).dark : ThemePair(name).light);
        }
    }
    firstValues.darkMode = 0;
}

// Words stay readable on the background in both appearances: body text
// well past the usual minimum, coloured text at least at the large-text one.
TEST(Theme, TextIsReadableOnTheBackgroundInBothAppearances) {
    for (const bool dark : {false, true}) {
        const quint32 background = Themed(Background, dark);
        for (const ThemeColour name : kTextColours) {
            SCOPED_TRACE(int(name));
            const double minimum = name == Text || name == SoftText ? 7.0 : 3.0;
            EXPECT_GE(Contrast(Themed(name, dark), background), minimum) << ModeName(dark);
        }
        // Greyed items read as greyed, yet can still be read on a button.
        const quint32 face = Themed(ButtonFace, dark);
        EXPECT_LT(Contrast(Themed(DisabledText, dark), face), Contrast(Themed(Text, dark), face)) << ModeName(dark);
        EXPECT_GE(Contrast(Themed(DisabledText, dark), face), 2.0) << ModeName(dark);
    }
}

// The dark appearance turns the light one over: the background is lighter
// than the text in light mode and darker in dark mode, and every surface
// behind text sits on the background's side.
TEST(Theme, SurfacesSitOnTheBackgroundsSideOfTheText) {
    for (const bool dark : {false, true}) {
        const double background = Luminance(Themed(Background, dark));
        const double text = Luminance(Themed(Text, dark));
        EXPECT_EQ(background > text, !dark) << ModeName(dark);
        for (const ThemeColour name : kSurfaces) {
            SCOPED_TRACE(int(name));
            const double surface = Luminance(Themed(name, dark));
            EXPECT_LT(std::abs(surface - background), std::abs(surface - text)) << ModeName(dark);
        }
    }
}

// Colours that tell things apart differ in each appearance.
TEST(Theme, ColoursThatMeanDifferentThingsDiffer) {
    const std::initializer_list<ThemeColour> groups[] = {
        {Text, SoftText, Red, Green, Blue},
        {Background, HoverBack, ButtonFace, ButtonFacePressed, ButtonEdge},
    };
    for (const bool dark : {false, true}) {
        for (const auto& group : groups) {
            for (auto a = group.begin(); a != group.end(); ++a)
                for (auto b = a + 1; b != group.end(); ++b)
                    EXPECT_NE(Themed(*a, dark), Themed(*b, dark))
                        << ModeName(dark) << ": " << int(*a) << ", " << int(*b);
        }
    }
}

}  // namespace
}  // namespace qm
