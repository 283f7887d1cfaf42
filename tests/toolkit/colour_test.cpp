/*
 * Checks the colour conversion both ways: a value holds red in its lowest byte, then green, then
 * blue, with alpha on top when asked for. Each case is turned into a QColor, compared by channel
 * and turned back.
 */
#include "toolkit/colour.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

TEST(ColourTest, BlueGreenRedOrderAndOptionalAlpha) {
    struct Case {
        quint32 value;
        bool withAlpha;
        int red, green, blue, alpha;
    };
    const Case cases[] = {
        {0x0000FF, false, 255, 0, 0, 255},
        {0xFF8000, false, 0, 128, 255, 255},
        {0x404040, false, 64, 64, 64, 255},
        {0x12345678, false, 0x78, 0x56, 0x34, 255},  // top byte ignored without alpha
        {0x600080FF, true, 255, 128, 0, 0x60},
        {0x00FFFFFF, true, 255, 255, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        const QColor colour = tk::ToQColor(c.value, c.withAlpha);
        EXPECT_EQ(colour.red(), c.red);
        EXPECT_EQ(colour.green(), c.green);
        EXPECT_EQ(colour.blue(), c.blue);
        EXPECT_EQ(colour.alpha(), c.alpha);
        // Without alpha the top byte is lost on the way, so 0x12345678 comes back as 0x345678.
        const quint32 expected = c.withAlpha ? c.value : (c.value & 0xFFFFFF);
        EXPECT_EQ(tk::FromQColor(colour, c.withAlpha), expected);
    }
}

}  // namespace
