#pragma once

// The interface's colours in the light and the dark appearance, by name.
// Colours are 0xBBGGRR. The appearance is the one start-up found
// (firstValues.darkMode); a change while the program runs is only noticed.

#include <QtGlobal>

namespace qm {

enum class ThemeColour {
    Background,  // canvases, lists and message text
    Text,
    SoftText,    // names, first lines, grey message text
    Red,
    Green,
    Blue,        // statement list
    Navy,        // save list rows, restore tree subjects, known users
    Yellow,
    HoverBack,     // toolbar item under the pointer
    DisabledText,  // toolbar
    ButtonFace,
    ButtonFacePressed,
    ButtonEdge,
};

struct ModeColours {
    quint32 light;
    quint32 dark;
};

// Cost: a table look-up.
constexpr ModeColours ThemePair(ThemeColour name) {
    switch (name) {
    case ThemeColour::Background: return {0xFFFFFF, 0x000000};
    case ThemeColour::Text: return {0x000000, 0xFFFFFF};
    case ThemeColour::SoftText: return {0x404040, 0xE0E0E0};
    case ThemeColour::Red: return {0x0000A0, 0x3030FF};
    case ThemeColour::Green: return {0x00A000, 0x40A040};
    case ThemeColour::Blue: return {0xA01010, 0xFF8040};
    case ThemeColour::Navy: return {0x703020, 0xFF8040};
    case ThemeColour::Yellow: return {0x00FFFF, 0x70D0FF};
    case ThemeColour::HoverBack: return {0xE0E0E0, 0x404040};
    case ThemeColour::DisabledText: return {0xA0A0A0, 0x6E6E6E};
    case ThemeColour::ButtonFace: return {0xF6F6F6, 0x383838};
    case ThemeColour::ButtonFacePressed: return {0xD4D4D4, 0x505050};
    case ThemeColour::ButtonEdge: return {0xA8A8A8, 0x787878};
    }
    return {0xFFFFFF, 0x000000};
}

constexpr quint32 Themed(ThemeColour name, bool dark) {
    const ModeColours pair = ThemePair(name);
    return dark ? pair.dark : pair.light;
}

// Whether the interface is drawn in the dark appearance.
bool DarkTheme();
// The colour in the interface's appearance.
quint32 Themed(ThemeColour name);

}  // namespace qm
