/*
 * Checks how a font name becomes a usable font: the name is resolved through the aliases to a
 * family, the family is tested for availability, and a load puts it in a numbered slot from which
 * family, size and QFont are read back. Slots, the families already read and the availability seam
 * outlive a single test, so the fixture clears them after each one. Most expectations name real
 * families, so the results depend on the DejaVu, Liberation and Z003 fonts being installed. One
 * test reads the families on a background thread while two threads ask about them.
 */
#include "toolkit/font.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QString>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace {

class FontTest : public ::testing::Test {
protected:
    // Runs after a failed assertion too, so a predicate or a loaded slot cannot leak into the next
    // test. The predicates set here capture nothing, and a null one hands the answers back to the
    // font database.
    void TearDown() override {
        tk::SetFontAvailabilityForTest(nullptr);
        tk::FreeAllFonts();
    }
};

// Every name the program asks for, with the family that stands in for it on
// a machine set up by scripts/deps.sh.
TEST_F(FontTest, EveryAliasResolvesToAnInstalledFamily) {
    const std::pair<const char*, const char*> aliases[] = {
        {"Lucida Grande", "DejaVu Sans"},       {"Menlo", "DejaVu Sans Mono"},
        {"Arial", "Liberation Sans"},           {"Helvetica", "Liberation Sans"},
        {"Courier New", "Liberation Mono"},     {"Courier", "Liberation Mono"},
        {"Times New Roman", "Liberation Serif"}, {"Times", "Liberation Serif"},
        {"Lucida Handwriting", "Z003"},         {"Brush Script MT Italic", "Z003"},
    };
    // Each alias gets a slot of its own, 0 to 9 for the ten pairs, so a family left by the
    // previous alias cannot satisfy the checks.
    int slot = 0;
    for (const auto& [name, family] : aliases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(tk::ResolveFontAlias(QString::fromLatin1(name)), QString::fromLatin1(family));
        EXPECT_TRUE(tk::FontFamilyAvailable(QString::fromLatin1(name)));
        ASSERT_TRUE(tk::LoadFont(slot, QString::fromLatin1(name), 12, 0));
        EXPECT_EQ(tk::FontSlotFamily(slot), QString::fromLatin1(family));
        // A prefix match, because Qt may add the foundry in brackets when several foundries supply
        // a family of the same name.
        EXPECT_TRUE(QFontInfo(tk::SlotFont(slot)).family().startsWith(QString::fromLatin1(family)))
            << "Qt draws with the stand-in itself";
        ++slot;
    }
}

// Start-up reads the families on a thread of its own and goes on: checks
// made meanwhile, from any thread, wait for it and answer as if they had
// read the families themselves.
TEST_F(FontTest, FamiliesReadOnAThreadGiveTheSameAnswers) {
    const QString names[] = {QStringLiteral("Lucida Grande"), QStringLiteral("Menlo"), QStringLiteral("Arial"),
                             QStringLiteral("Quillmark Imaginary Sans"), QStringLiteral("dejavu serif")};
    // The reference answers, taken one after another before any background read is started in this
    // test.
    std::vector<bool> read;
    for (const QString& name : names) read.push_back(tk::FontFamilyAvailable(name));
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        tk::FreeAllFonts();  // forgets the families
        tk::StartReadingFontFamilies();
        tk::StartReadingFontFamilies();  // a second start changes nothing
        // Only the other thread writes here, and this thread looks at it after the join.
        // Neighbouring elements of a vector<bool> can share a word, so two writers would race even
        // at different indices.
        std::vector<bool> elsewhere(std::size(names));
        std::thread other([&] {
            for (size_t i = 0; i < std::size(names); ++i) elsewhere[i] = tk::FontFamilyAvailable(names[i]);
        });
        // Loads compete with the other thread's checks. With no style and a valid slot, a load
        // must succeed exactly where the reference found the family.
        for (size_t i = 0; i < std::size(names); ++i) {
            EXPECT_EQ(tk::LoadFont(int(i), names[i], 12, 0), read[i]) << names[i].toStdString();
        }
        other.join();
        EXPECT_EQ(elsewhere, read);
        tk::FinishReadingFontFamilies();  // nothing left to wait for
    }
    // Pins the reference itself; otherwise the rounds would also pass if each answer were wrong in
    // the same way.
    EXPECT_EQ(read, (std::vector<bool>{true, true, true, false, true}));
}

TEST_F(FontTest, NamesMatchWithoutRegardToCaseOrSurroundingBlanks) {
    EXPECT_EQ(tk::ResolveFontAlias(QStringLiteral(" lucida grande ")), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(tk::LoadFont(1, QStringLiteral("ARIAL"), 10, 0));
    EXPECT_EQ(tk::FontSlotFamily(1), QStringLiteral("Liberation Sans"));
    // A family that is installed under its own name needs no alias.
    EXPECT_TRUE(tk::LoadFont(2, QStringLiteral("dejavu serif"), 10, 0));
}

TEST_F(FontTest, AMadeUpFamilyIsReportedMissingDespiteQtsSubstitution) {
    const QString madeUp = QStringLiteral("Quillmark Imaginary Sans");
    // Qt would quietly draw it with some other family.
    EXPECT_NE(QFontInfo(QFont(madeUp)).family(), madeUp);
    EXPECT_FALSE(tk::FontFamilyAvailable(madeUp));
    EXPECT_FALSE(tk::LoadFont(5, madeUp, 12, tk::kFontBold));
    EXPECT_FALSE(tk::FontLoaded(5));
    // An empty slot reports size 0, not the 12 that the failed load asked for.
    EXPECT_EQ(tk::FontSlotSize(5), 0.0);
    EXPECT_FALSE(tk::LoadFont(6, QString(), 12, 0)) << "an empty name is no family";
}

// A name is taken exactly when Qt would draw it with that family: over every
// family Qt lists on this machine, upright and italic, its own stand-in
// names ("Sans Serif", ...) among them.
TEST_F(FontTest, AFamilyIsTakenExactlyWhenQtDrawsWithIt) {
    const QStringList families = QFontDatabase::families();
    ASSERT_FALSE(families.isEmpty());
    for (const QString& listed : families) {
        // Cuts a foundry suffix, so "Foo [Bar]" has its bracket at 3 and is asked for as "Foo". A
        // name without one is used whole.
        const qsizetype bracket = listed.indexOf(QLatin1String(" ["));
        const QString family = bracket > 0 ? listed.left(bracket) : listed;
        SCOPED_TRACE(family.toStdString());
        for (const bool italic : {false, true}) {
            QFont font(family);
            font.setPointSize(12);
            font.setItalic(italic);
            const QString drawn = QFontInfo(font).family();
            // Qt's answer may carry a foundry even when the request did not, so both "Foo" and
            // "Foo [Bar]" count as drawn with "Foo".
            const bool drawnWithIt = drawn.compare(family, Qt::CaseInsensitive) == 0 ||
                                     drawn.startsWith(family + QLatin1String(" ["), Qt::CaseInsensitive);
            // The check takes no style, so one answer per family has to agree with Qt for both
            // upright and italic.
            EXPECT_EQ(tk::FontFamilyAvailable(family), drawnWithIt) << "italic " << italic;
        }
    }
}

// A caller that ignores the result must not go on drawing with the earlier font.
TEST_F(FontTest, FailedLoadEmptiesAPreviouslyLoadedSlot) {
    ASSERT_TRUE(tk::LoadFont(7, QStringLiteral("Arial"), 12, 0));
    EXPECT_FALSE(tk::LoadFont(7, QStringLiteral("No Such Family Here"), 12, 0));
    EXPECT_FALSE(tk::FontLoaded(7));
}

TEST_F(FontTest, TheSeamCanPretendAFontIsMissing) {
    // The predicate sees the family after alias resolution: "Arial" arrives as "Liberation Sans"
    // and is refused, while "Lucida Grande" arrives as "DejaVu Sans" and passes.
    tk::SetFontAvailabilityForTest([](const QString& family) { return family != QStringLiteral("Liberation Sans"); });
    EXPECT_FALSE(tk::FontFamilyAvailable(QStringLiteral("Arial")));
    EXPECT_FALSE(tk::LoadFont(3, QStringLiteral("Arial"), 10, 0));
    EXPECT_TRUE(tk::LoadFont(3, QStringLiteral("Lucida Grande"), 10, 0));
    // With the seam gone the real font database answers again.
    tk::SetFontAvailabilityForTest(nullptr);
    EXPECT_TRUE(tk::LoadFont(3, QStringLiteral("Arial"), 10, 0));
}

TEST_F(FontTest, HandwritingFallsBackToAnItalicSerif) {
    tk::SetFontAvailabilityForTest([](const QString& family) { return family != QStringLiteral("Z003"); });
    ASSERT_TRUE(tk::LoadFont(86, QStringLiteral("Lucida Handwriting"), 12, 0));
    EXPECT_EQ(tk::FontSlotFamily(86), QStringLiteral("DejaVu Serif"));
    // The load asked for style 0, so the slant comes from the fallback itself.
    EXPECT_TRUE(tk::SlotFont(86).italic());
}

TEST_F(FontTest, SlotsKeepSizeStyleAndGiveRealSizedUnhintedFonts) {
    ASSERT_TRUE(tk::LoadFont(17, QStringLiteral("Arial"), 40,
                             tk::kFontBold | tk::kFontItalic | tk::kFontUnderline | tk::kFontStrikeOut));
    EXPECT_EQ(tk::FontSlotSize(17), 40.0);
    // The size given here applies to the returned font alone; the slot still holds 40, as the call
    // without a size shows below.
    const QFont font = tk::SlotFont(17, 53.33);
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 53.33);
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
    EXPECT_TRUE(font.underline());
    EXPECT_TRUE(font.strikeOut());
    EXPECT_EQ(font.hintingPreference(), QFont::PreferNoHinting);
    EXPECT_EQ(tk::SlotFont(17).pointSizeF(), 40.0) << "the slot's own size by default";
    ASSERT_TRUE(tk::LoadFont(18, QStringLiteral("Arial"), 0, 0));
    EXPECT_EQ(tk::FontSlotSize(18), 10.0) << "size 0 loads at 10";
}

TEST_F(FontTest, SlotNumbersOutsideTheTableAreRefused) {
    // One below the first slot, the first number past the last, and one further out. Freeing such
    // a number must simply return.
    for (const int slot : {-1, tk::kFontSlots, 500}) {
        EXPECT_FALSE(tk::LoadFont(slot, QStringLiteral("Arial"), 10, 0));
        EXPECT_FALSE(tk::FontLoaded(slot));
        tk::FreeFont(slot);
    }
    ASSERT_TRUE(tk::LoadFont(112, QStringLiteral("Arial"), 10, 0));
    tk::FreeFont(112);
    EXPECT_FALSE(tk::FontLoaded(112));
}

}  // namespace
