// Markup pictures drawn into a page item's image for output, one dot per
// page unit, with a real report font: probes of the pixels where the
// symbols, the school logo, the placeholder logo and signatures must be.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <memory>
#include <vector>

#include "model/content_state.h"
#include "model/pupil_pictures_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "page_fixture.h"
#include "picture_probes.h"
#include "render/page_measure.h"
#include "render/section_render.h"
#include "school_fonts.h"
#include "support/test_paths.h"
#include "toolkit/font.h"
#include "toolkit/image.h"

namespace qm {
namespace {

using namespace Qt::StringLiterals;

constexpr quint32 kMarkupWhite = 0xFFFFFF;
constexpr quint32 kTickRed = 0x0000E0;      // 0xBBGGRR
constexpr quint32 kLogoGreen = 0x00A000;
constexpr quint32 kSignatureBlue = 0xC00000;
constexpr quint32 kPlaceholderPink = 0xC000C0;
constexpr quint32 kSecondPlaceholderTeal = 0x808000;

using test::Filled;
using test::Pixel;

// Report texts between x 100 and 2000, Arial 12 at four times its size.
class MarkupPixels : public test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        reportPage.screenRendering = 0;
        workingValues.renderWidth = 2100;
        ASSERT_TRUE(test::LoadSchoolFonts(1, u"Arial,12"_s, test::kSixteenVariants));
        Icon(87, kTickRed);
        Icon(144, kPlaceholderPink, 120, 60);
        Icon(123, kSecondPlaceholderTeal, 80, 80);
        schoolDetails.image = 7;
        ImageRecord& logo = reportContent.imageTable[2];
        logo.id = 7;
        logo.name = u"crest"_s;
        logo.image = Filled(200, 100, kLogoGreen);
    }
    void TearDown() override {
        for (const int icon : icons_) tk::FreeImage(icon);
        tk::FreeAllFonts();
        PageTest::TearDown();
    }
    void Icon(int number, quint32 colour, int width = 8, int height = 8) {
        tk::CreateImage(number, width, height, 24, colour);
        icons_.push_back(number);
    }
    // Draws the text as a Report Text item `height` high; returns its image.
    QImage Draw(const QString& text, int height, int* measured = nullptr) {
        item = PageItem();
        item.type = kReportTextSection;
        item.height = height;
        item.text = text;
        item.readOnly = readOnly;
        const int result = RenderSection(item);
        if (measured != nullptr) *measured = result;
        return item.image ? *item.image : QImage();
    }
    static void Save(const QImage& image, const char* name) {
        EXPECT_TRUE(image.save(qm_test::BinaryPath(u"/") + QLatin1String(name)));
    }
    // Dots of `colour` in the rectangle.
    static int Count(const QImage& image, int left, int top, int right, int bottom, quint32 colour) {
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, image.height()); ++y)
            for (int x = std::max(left, 0); x < std::min(right, image.width()); ++x) n += Pixel(image, x, y) == colour;
        return n;
    }
    static int Ink(const QImage& image, int left, int top, int right, int bottom) {
        return (std::min(right, image.width()) - std::max(left, 0)) * (std::min(bottom, image.height()) - std::max(top, 0)) -
               Count(image, left, top, right, bottom, kMarkupWhite);
    }

    PageItem item;
    qint32 readOnly = 0;

private:
    std::vector<int> icons_;
};

TEST_F(MarkupPixels, ASymbolIsALineSquareAndHalfTheRestOfTheLineHoldsTheLogo) {
    int measured = 0;
    const QImage image = Draw(u"[tick][logo,50%]x"_s, 700, &measured);
    Save(image, "markup_symbol_and_logo.png");
    const double line = item.lineHeight;
    ASSERT_GT(line, 40);
    const int side = int(line);
    // The tick fills the first line's square at the left limit, nothing more.
    EXPECT_EQ(Count(image, 100, 0, 100 + side, side, kTickRed), side * side);
    EXPECT_EQ(Pixel(image, 99, side / 2), kMarkupWhite);
    EXPECT_EQ(Pixel(image, 100 + side / 2, side + 2), kMarkupWhite);

    // The logo starts where the tick ends, half of what is left of the line
    // wide, in the logo's proportions, its top at the line's top.
    const int logoX = RoundHalfEven(100 + line);
    const int logoWidth = RoundHalfEven((2000 - logoX) / 2.0);
    const int logoHeight = RoundHalfEven(100 / (200.0 / logoWidth));
    EXPECT_EQ(Pixel(image, logoX + 1, 1), kLogoGreen);
    EXPECT_EQ(Pixel(image, logoX + logoWidth - 2, logoHeight - 2), kLogoGreen);
    EXPECT_EQ(Pixel(image, logoX + logoWidth / 2, logoHeight + 2), kMarkupWhite);
    EXPECT_EQ(Pixel(image, logoX + logoWidth + 2, 5), kMarkupWhite);
    // The line's bottom moved to the logo's bottom: the word after it stands
    // there, and the measured height is the logo's.
    EXPECT_EQ(measured, logoHeight);
    EXPECT_GT(Ink(image, logoX + logoWidth, logoHeight - side, logoX + logoWidth + side, logoHeight), 0);
    EXPECT_EQ(Ink(image, 0, logoHeight + 1, 2100, 700), 0);
}

TEST_F(MarkupPixels, ASignatureStandsFiveNinthsAboveTheLine) {
    pupilPictures.headSignatureImage = Filled(180, 90, kSignatureBlue);
    int measured = 0;
    const QImage image = Draw(u"a[signature,head]"_s, 300, &measured);
    Save(image, "markup_signature.png");
    const int lineBottom = RoundHalfEven(item.lineHeight);
    EXPECT_EQ(measured, lineBottom);  // a signature changes no line
    // Where it starts: after the "a".
    int start = -1;
    for (int x = 100; x < 600 && start < 0; ++x)
        if (Pixel(image, x, lineBottom) == kSignatureBlue) start = x;
    ASSERT_GT(start, 100);
    EXPECT_GT(Ink(image, 100, 0, start, lineBottom), 0);
    const int top = lineBottom - 50;  // 5/9 of 90 above the line's bottom, 4/9 below
    EXPECT_EQ(Count(image, start, top, start + 180, top + 90, kSignatureBlue), 180 * 90);
    EXPECT_EQ(Count(image, start, top - 3, start + 180, top, kSignatureBlue), 0);
    EXPECT_EQ(Count(image, start, top + 90, start + 180, top + 93, kSignatureBlue), 0);

    // Nothing for an item the teacher may not edit.
    readOnly = 1;
    const QImage locked = Draw(u"a[signature,head]"_s, 300);
    Save(locked, "markup_signature_locked.png");
    EXPECT_EQ(Count(locked, 0, 0, 2100, 300, kSignatureBlue), 0);
}

TEST_F(MarkupPixels, APictureNotLoadedGivesThePlaceholderOfTheEdition) {
    reportContent.imageTable[2].image.reset();
    const struct {
        int edition;
        quint32 colour;
        int width, height;
        const char* file;
    } cases[] = {
        {0, kPlaceholderPink, 120, 60, "markup_placeholder_logo.png"},
        {1, kSecondPlaceholderTeal, 80, 80, "markup_placeholder_logo_second.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        programIdentity.secondEditionFlag = c.edition;
        const QImage image = Draw(u"[logo]\n[image,,crest]"_s, 200);
        Save(image, c.file);
        // The school logo on the first line, the named image below it.
        EXPECT_EQ(Count(image, 100, 0, 100 + c.width, c.height, c.colour), c.width * c.height);
        EXPECT_EQ(Count(image, 100, c.height, 100 + c.width, 2 * c.height, c.colour), c.width * c.height);
    }
}

}  // namespace
}  // namespace qm
