#include "model/theme.h"

#include <gtest/gtest.h>

#include "model/settings_state.h"

namespace qm {
namespace {

// Each name against the pair the drawing code used before the colours had
// names, so that neither appearance shifts by a shade.
TEST(Theme, EachNameGivesItsPairInTheAppearanceStartUpFound) {
    const struct {
        const char* usedFor;
        ThemeColour name;
        quint32 light, dark;
    } cases[] = {
        {"list and message background", ThemeColour::Background, 0xFFFFFF, 0x000000},
        {"text and grid lines", ThemeColour::Text, 0x000000, 0xFFFFFF},
        {"pupil names, grey message text", ThemeColour::SoftText, 0x404040, 0xE0E0E0},
        {"pupils without a form, chosen user", ThemeColour::Red, 0x0000A0, 0x3030FF},
        {"backup folders, statement list", ThemeColour::Green, 0x00A000, 0x40A040},
        {"statement list", ThemeColour::Blue, 0xA01010, 0xFF8040},
        {"save list rows, other users", ThemeColour::Navy, 0x703020, 0xFF8040},
        {"statement list", ThemeColour::Yellow, 0x00FFFF, 0x70D0FF},
        {"toolbar item under the pointer", ThemeColour::HoverBack, 0xE0E0E0, 0x404040},
        {"greyed toolbar item", ThemeColour::DisabledText, 0xA0A0A0, 0x6E6E6E},
        {"button face", ThemeColour::ButtonFace, 0xF6F6F6, 0x383838},
        {"pressed button face", ThemeColour::ButtonFacePressed, 0xD4D4D4, 0x505050},
        {"button edge", ThemeColour::ButtonEdge, 0xA8A8A8, 0x787878},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.usedFor);
        firstValues.darkMode = 0;
        EXPECT_FALSE(DarkTheme());
        EXPECT_EQ(Themed(c.name), c.light);
        firstValues.darkMode = 1;
        EXPECT_TRUE(DarkTheme());
        EXPECT_EQ(Themed(c.name), c.dark);
        EXPECT_EQ(Themed(c.name, false), c.light);
    }
}

}  // namespace
}  // namespace qm
