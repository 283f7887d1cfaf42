/*
 * Checks the way from a font setting such as "Arial,10,b" to a loaded font: the setting is split
 * into name, size and style letters, variant bits are added to the letters, and the result goes
 * into one numbered slot or a run of sixteen. The loading tests replace the installed families
 * with a list of their own and collect the alerts, so that substitution gives the same outcome on
 * any machine. They compare the toolkit's slots with the size table, which the loader fills
 * alongside. Slots, sizes and the program-end request are global, so the fixture clears them
 * before each test.
 */
#include "core/program_end.h"
#include "model/font_sizes_state.h"
#include "toolkit/font.h"
#include "ui/font_specs.h"
#include "ui/message_markup.h"
#include "ui/ui_state.h"
#include "ui/window_headers.h"

#include <QFont>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

namespace qm {
namespace {

// The letters are expected in lower case and otherwise as written, unknown ones included; the
// setting's colour field has no part here.
struct SpecCase {
    const char* spec;
    const char* name;
    double size;
    const char* letters;
};

TEST(ReadFontSpec, FillsEmptyAndUnreadableFieldsWithTheDefaults) {
    // A size is read from its leading digits, so "14pt" gives 14, while "big" and 0 both fall back
    // to 10. An empty name becomes Arial.
    const SpecCase cases[] = {
        {"Courier New,,b,#a00000", "Courier New", 10, "b"},
        {",12", "Arial", 12, ""},
        {"Times New Roman,0,IU", "Times New Roman", 10, "iu"},
        {"Arial,11.5,bold", "Arial", 11.5, "bold"},
        {"Arial,big", "Arial", 10, ""},
        {"Arial,14pt,xsx", "Arial", 14, "xsx"},
        {"", "Arial", 10, ""},
    };
    for (const SpecCase& c : cases) {
        SCOPED_TRACE(c.spec);
        const FontSpecParts parts = ReadFontSpec(QString::fromLatin1(c.spec));
        EXPECT_EQ(parts.name, QString::fromLatin1(c.name));
        EXPECT_DOUBLE_EQ(parts.size, c.size);
        EXPECT_EQ(parts.letters, QString::fromLatin1(c.letters));
    }
}

TEST(FontVariantStyle, AddsTheVariantBitsToTheLetters) {
    EXPECT_EQ(FontVariantStyle(0, QString()), 0);
    EXPECT_EQ(FontVariantStyle(0, QStringLiteral("bius")), tk::kFontBold | tk::kFontItalic | tk::kFontUnderline | tk::kFontStrikeOut);
    EXPECT_EQ(FontVariantStyle(6, QStringLiteral("b")), tk::kFontBold | tk::kFontItalic | tk::kFontUnderline);
    EXPECT_EQ(FontVariantStyle(9, QStringLiteral("#ff0000")), tk::kFontBold | tk::kFontStrikeOut);
}

// Where the fixture's alert stand-in writes: the alert is a plain function.
QStringList* fontAlerts = nullptr;

// Works only between SetUp and TearDown, while the pointer refers to the fixture's list. Title and
// text are joined with a bar so that one comparison covers both.
void RecordFontAlert(const QString& title, const QString& text) { *fontAlerts << title + QLatin1Char('|') + text; }

// Fonts are loaded under a controlled list of installed families, so that
// the substitution chain can be walked on any machine.
class LoadFontSpecTest : public ::testing::Test {
protected:
    void SetUp() override {
        fontAlerts = &alerts;
        programEnd.reset();
        installed = {QStringLiteral("Liberation Sans"), QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Serif"),
                     QStringLiteral("Z003"), QStringLiteral("DejaVu Sans")};
        // The function looks into the fixture's set at each call, so a test can add or remove a
        // family after SetUp and the loader sees the change. For the same reason TearDown must
        // take the function out before the fixture is gone.
        tk::SetFontAvailabilityForTest([this](const QString& family) { return installed.contains(family); });
        std::fill(fontSizeTable.fontSizes.begin(), fontSizeTable.fontSizes.end(), 0.0);
        // Empties every slot, so that a check that a slot is not loaded cannot fail on a font left
        // by an earlier test.
        for (int f = 0; f < tk::kFontSlots; ++f) tk::FreeFont(f);
    }
    void TearDown() override {
        fontAlerts = nullptr;
        tk::SetFontAvailabilityForTest(nullptr);
        tk::FreeAllFonts();
    }

    QSet<QString> installed;
    QStringList alerts;
};

TEST_F(LoadFontSpecTest, LoadsOneFontAtItsSizeOrFourTimesIt) {
    EXPECT_EQ(LoadFontSpec(81, QStringLiteral("Courier New,,b,#a00000"), kPlainVariant, 0, RecordFontAlert), 0);
    EXPECT_EQ(tk::FontSlotFamily(81), QStringLiteral("Liberation Mono"));
    EXPECT_DOUBLE_EQ(tk::FontSlotSize(81), 10);
    EXPECT_TRUE(tk::SlotFont(81).bold());
    EXPECT_DOUBLE_EQ(fontSizeTable.fontSizes[81], 10);

    // The fourth argument asks for four times the size, so the missing size becomes 10 and then
    // 40. Both the slot and the table hold the enlarged value.
    LoadFontSpec(82, QStringLiteral("Courier New,,b,#a00000"), kPlainVariant, 1, RecordFontAlert);
    EXPECT_DOUBLE_EQ(tk::FontSlotSize(82), 40);
    EXPECT_DOUBLE_EQ(fontSizeTable.fontSizes[82], 40);

    LoadFontSpec(83, QStringLiteral(",12"), kPlainVariant, 0, RecordFontAlert);
    EXPECT_EQ(tk::FontSlotFamily(83), QStringLiteral("Liberation Sans"));
    EXPECT_DOUBLE_EQ(tk::FontSlotSize(83), 12);

    LoadFontSpec(84, QStringLiteral("Arial,10.5"), kPlainVariant, 1, RecordFontAlert);
    EXPECT_DOUBLE_EQ(fontSizeTable.fontSizes[84], 42);  // the loader gets the whole 42
    // Slot 84 was the last one loaded; a plain load must not run on into the next slot.
    EXPECT_FALSE(tk::FontLoaded(85));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(LoadFontSpecTest, ARunOfSixteenAddsTheVariantStylesToTheSpec) {
    LoadFontSpec(1, QStringLiteral("Arial,10,b"), kAllVariants, 1, RecordFontAlert);
    // Slot 1 + i holds variant i on top of the setting's own letters. Variant 6 in slot 7 is
    // italic and underlined, and like all sixteen it is bold, because the setting says "b" even
    // where the variant has no bold bit.
    for (int i = 0; i <= kAllVariants; ++i) {
        SCOPED_TRACE(i);
        const QFont font = tk::SlotFont(1 + i);
        EXPECT_TRUE(font.bold());
        EXPECT_EQ(font.italic(), (i & 2) != 0);
        EXPECT_EQ(font.underline(), (i & 4) != 0);
        EXPECT_FALSE(font.strikeOut());  // drawn by the renderers
        EXPECT_DOUBLE_EQ(fontSizeTable.fontSizes[size_t(1 + i)], 40);
    }
    EXPECT_FALSE(tk::FontLoaded(17));
    EXPECT_TRUE(alerts.isEmpty());
}

TEST_F(LoadFontSpecTest, AScriptFontFallsBackToBrushScriptWithoutAMessage) {
    // "Script" is not among the installed families, but unlike other missing names it has a
    // substitute of its own, which resolves to Z003, so nobody is told.
    LoadFontSpec(90, QStringLiteral("Script,24"), kPlainVariant, 0, RecordFontAlert);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_EQ(tk::FontSlotFamily(90), QStringLiteral("Z003"));
    EXPECT_FALSE(ProgramEndRequested());
}

TEST_F(LoadFontSpecTest, AMissingFontIsReplacedByArialWithOneMessageForTheWholeRun) {
    LoadFontSpec(17, QStringLiteral("Gill Sans,12,i"), kAllVariants, 0, RecordFontAlert);
    // One message although sixteen slots are loaded, so the substitute is settled once for the
    // run. The setting's italic is kept on the substitute.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0], QStringLiteral("Please contact support!!!|The 'Gill Sans' is unavailable.  Please contact support "
                                        "with the name of this font and the name of it's substitute on this system."
                                        "\r\rFor now, 'Arial' will be used as a substitute."));
    for (int f = 17; f <= 32; ++f) EXPECT_EQ(tk::FontSlotFamily(f), QStringLiteral("Liberation Sans")) << f;
    EXPECT_TRUE(tk::SlotFont(17).italic());
    EXPECT_FALSE(ProgramEndRequested());
}

TEST_F(LoadFontSpecTest, AScriptSubstituteThatIsMissingTooIsReportedAsAddedInError) {
    // With both families gone the substitute for "script" cannot be had either. The message then
    // names the substitute and not the font in the setting, and Arial takes over. The lower-case
    // name shows that case does not matter.
    installed.remove(QStringLiteral("Z003"));
    installed.remove(QStringLiteral("DejaVu Serif"));
    LoadFontSpec(91, QStringLiteral("script,20"), kPlainVariant, 0, RecordFontAlert);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0],
              QStringLiteral("Please contact support!!!|The 'Brush Script MT Italic' is unavailable.  Please contact "
                             "support with the name of this font because it has been added as a substitute in error by "
                             "another school.\r\rFor now, 'Arial' will be used as a substitute."));
    EXPECT_EQ(tk::FontSlotFamily(91), QStringLiteral("Liberation Sans"));
}

TEST_F(LoadFontSpecTest, WithoutArialTheProgramEnds) {
    installed.remove(QStringLiteral("Liberation Sans"));
    // The first alert still promises Arial, the second reports that it cannot be loaded. The
    // loader then asks for the end of the program with code 1 and returns, leaving the slot empty,
    // so the caller goes on running until the request is acted on.
    LoadFontSpec(92, QStringLiteral("Gill Sans,12"), kAllVariants, 0, RecordFontAlert);
    ASSERT_EQ(alerts.size(), 2);
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral("Please contact support!!!|The 'Gill Sans' is unavailable.")));
    EXPECT_EQ(alerts[1], QStringLiteral("Font error|Unable to load the 'Arial' font.  Please make sure you have this font "
                                        "installed on your computer!"));
    EXPECT_TRUE(ProgramEndRequested());
    EXPECT_EQ(ProgramEndCode(), 1);
    EXPECT_FALSE(tk::FontLoaded(92));
}

TEST_F(LoadFontSpecTest, TheInterfaceFontsAreLoadedAtTheirOwnSizes) {
    // Added for slot 108, which is expected in this family; the fixture's list does not have it.
    installed.insert(QStringLiteral("DejaVu Sans Mono"));
    LoadInterfaceFonts(RecordFontAlert);
    for (int font = 100; font <= 111; ++font) {
        SCOPED_TRACE(font);
        EXPECT_TRUE(tk::FontLoaded(font));
        EXPECT_GT(fontSizeTable.fontSizes[size_t(font)], 0.0);
        // Whatever size each font has, the table must agree with the slot, since a difference
        // would give its readers another size than the loaded font's.
        EXPECT_DOUBLE_EQ(tk::FontSlotSize(font), fontSizeTable.fontSizes[size_t(font)]);
    }
    // The window headers' titles bold and larger than the messages' text, at
    // 22.4 points held to whole ones.
    EXPECT_DOUBLE_EQ(fontSizeTable.fontSizes[kHeaderTitleFont], 22);
    EXPECT_TRUE(tk::SlotFont(kHeaderTitleFont).bold());
    EXPECT_GT(fontSizeTable.fontSizes[kHeaderTitleFont], fontSizeTable.fontSizes[kMessageFont]);
    EXPECT_FALSE(tk::SlotFont(100).bold());
    EXPECT_EQ(tk::FontSlotFamily(108), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(tk::FontSlotFamily(102), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(alerts.isEmpty());
}

}  // namespace
}  // namespace qm
