/*
 * Checks icon buttons from the choice of picture to the finished pixels, and the small icons,
 * captions and menu items made alongside them. Most tests use a window and two flat-coloured
 * pictures put in place of icons 53 and 54, so that counting pixels near a colour tells which icon
 * a face carries. Faces are either drawn straight into an image with DrawButtonFace or read back
 * from a button made by CreateIconButton. Settings such as dark mode and the school's terms are
 * shared state, and must be set before the face or caption that depends on them is made.
 */
#include "ui_support.h"

#include "core/icon_numbers.h"
#include "core/text_utilities.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "toolkit/controls.h"
#include "toolkit/menus.h"
#include "ui/icon_buttons.h"
#include "ui/window_headers.h"

#include <QSet>

#include <algorithm>

namespace qm {
namespace {

using uitest::SolidImage;

constexpr quint32 kOpaque = 0xFF000000u;
// Colours are written blue, green, red from the high byte down: this one is green 192 with red 32,
// the next red 208 with green 16, far enough apart never to match each other within the tolerance
// of 10.
constexpr quint32 kOkColour = 0x00C020;      // icon 53, synthetic
constexpr quint32 kCancelColour = 0x2010D0;  // icon 54, synthetic

// Counts the pixels that are at least nearly opaque and close to the colour, given as blue, green,
// red. Dimmed or soft-edged pixels with an alpha below 200 are left out, so a zero can also mean
// that the icon is there but translucent.
int CountNear(const QImage& image, quint32 bgr, int tolerance = 10) {
    int count = 0;
    // Straight alpha gives each pixel its own colour; premultiplied values would be darkened by
    // their alpha and miss the match.
    const QImage straight = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < straight.height(); ++y)
        for (int x = 0; x < straight.width(); ++x) {
            const QRgb p = straight.pixel(x, y);
            if (qAlpha(p) < 200) continue;
            const quint32 c = quint32(qBlue(p)) << 16 | quint32(qGreen(p)) << 8 | quint32(qRed(p));
            if (uitest::Near(c, bgr, tolerance)) ++count;
        }
    return count;
}

// Gives each test a window to hold its buttons and the two flat-coloured icons. The icon numbers
// are shared with other tests, which is why the real pictures are loaded again at the end.
class IconButtons : public uitest::UiTest {
protected:
    static constexpr int kWin = 21;
    void SetUp() override {
        UiTest::SetUp();
        SolidImage(53, 32, 32, kOpaque | kOkColour);
        SolidImage(54, 32, 32, kOpaque | kCancelColour);
        ASSERT_TRUE(tk::OpenWindow(kWin, 400, 200, QStringLiteral("Quillmark"), tk::kWindowCloseBox));
    }
    void TearDown() override {
        tk::CloseWindow(kWin);
        uitest::LoadIcons();  // the real ok and cancel pictures again
    }
    // The faces the button shows.
    const tk::detail::ImageButton* record(int n) const {
        // The cast is unchecked, so n must be an image button; a button that fell back to text
        // must not be passed.
        return static_cast<const tk::detail::ImageButton*>(tk::detail::ControlWidget(n));
    }
    // With the default width, x of 4, 98 and 192 puts three buttons side by side with gaps of 4: 4
    // + 90 + 4 = 98.
    tk::Place at(int x, int w = 90, int h = 25) const { return tk::Place{kWin, x, 4, w, h}; }
};

// A trailing space, a second word or the spelling "Color" is enough to lose the icon.
TEST(IconForCaption, TheWholeCaptionMustBeTheWordInAnyCase) {
    const struct {
        const char* caption;
        int icon;
    } cases[] = {
        {"OK", kOkIcon},       {"Yes", kOkIcon},         {"continue", kOkIcon},   {"Next", kOkIcon},
        {"Cancel", kCancelIcon}, {"NO", kCancelIcon},    {"Abort", kCancelIcon},  {"skip", kCancelIcon},
        {"Retry", kRefreshIcon}, {"Refresh", kRefreshIcon}, {"Help", kHelpIcon},  {"Add", kPlusIcon},
        {"Cancel ", 0},        {"Save all", 0},          {"", 0},                 {"Color", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(IconForCaption(QString::fromLatin1(c.caption)), c.icon) << c.caption;
}

TEST(IconForCaption, EveryOtherWordHasAPictureOfItsOwn) {
    // Starts with the icons the test above expects, so a word that reuses one of them fails as
    // well as two words sharing a picture.
    QSet<int> icons = {kRefreshIcon, kOkIcon, kCancelIcon, kHelpIcon, kPlusIcon};
    for (const char* word : {"Back", "Save", "Clone", "Delete", "Edit", "Up", "Down", "Font", "Colour", "Wizard",
                             "Search", "Browse", "Options", "Import", "Export", "Tidy"}) {
        const int icon = IconForCaption(QString::fromLatin1(word));
        EXPECT_GT(icon, 0) << word;
        EXPECT_FALSE(icons.contains(icon)) << word << " shares " << icon;
        icons.insert(icon);
        EXPECT_EQ(IconForCaption(QString::fromLatin1(word).toUpper()), icon) << word;
    }
}

TEST_F(IconButtons, TheCaptionWordPicksTheIcon) {
    ASSERT_EQ(CreateIconButton(910, at(4), QStringLiteral("OK")), 910);
    ASSERT_EQ(CreateIconButton(911, at(98), QStringLiteral("Cancel")), 911);
    ASSERT_EQ(CreateIconButton(912, at(192), QStringLiteral("Cancel ")), 912);
    EXPECT_EQ(tk::ControlKindOf(910), tk::kImageButton);
    EXPECT_GT(CountNear(record(910)->face, kOkColour), 100);
    EXPECT_EQ(CountNear(record(910)->face, kCancelColour), 0);
    EXPECT_GT(CountNear(record(911)->face, kCancelColour), 100);
    // Counts cannot be negative, so a sum of 0 means neither icon was drawn for the caption with
    // the trailing space.
    EXPECT_EQ(CountNear(record(912)->face, kCancelColour) + CountNear(record(912)->face, kOkColour), 0);
    EXPECT_EQ(tk::GetText(912), QStringLiteral("Cancel "));
}

TEST_F(IconButtons, TheIconAndTextAreCentredTogetherAndTextAloneIsCentred) {
    // One line with an icon: L = (W - (text width + H)) / 2, icon at L, text at L + H - 4.
    const int face = tk::CreateImage(tk::kNewImage, 90, 25, 32);
    DrawButtonFace(face, QStringLiteral("Ok"), 53, 0);
    const QImage withIcon = tk::ImageCopy(face).convertToFormat(QImage::Format_ARGB32);
    int iconLeft = 90, iconRight = -1;
    // Row 12 is the middle of 25. The icon's green of 192 passes the limit of 150, while dark
    // caption ink does not, so the span found is the icon's.
    for (int x = 0; x < 90; ++x)
        if (qAlpha(withIcon.pixel(x, 12)) == 255 && qGreen(withIcon.pixel(x, 12)) > 150) {
            iconLeft = std::min(iconLeft, x);
            iconRight = std::max(iconRight, x);
        }
    EXPECT_EQ(iconRight - iconLeft + 1, 17);  // s = H - 8
    int inkLeft = 90, inkRight = -1;
    // The search for ink begins just right of the icon, so only the caption is measured.
    for (int y = 0; y < 25; ++y)
        for (int x = iconRight + 1; x < 90; ++x)
            if (qAlpha(withIcon.pixel(x, y)) > 60) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
            }
    ASSERT_GT(inkRight, inkLeft);
    // Icon and text together sit in the middle of the face.
    EXPECT_LE(std::abs((iconLeft + inkRight) - 89), 8) << iconLeft << " " << inkRight;

    // No icon: the text alone is centred.
    tk::CreateImage(face, 90, 25, 32);
    DrawButtonFace(face, QStringLiteral("Apply"), 0, 0);
    const QImage textOnly = tk::ImageCopy(face).convertToFormat(QImage::Format_ARGB32);
    inkLeft = 90, inkRight = -1;
    int maxAlpha = 0;
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 90; ++x)
            if (qAlpha(textOnly.pixel(x, y)) > 60) {
                inkLeft = std::min(inkLeft, x);
                inkRight = std::max(inkRight, x);
                maxAlpha = std::max(maxAlpha, qAlpha(textOnly.pixel(x, y)));
            }
    // Columns run from 0 to 89, so a centred span has ends adding up to 89; a difference of 3
    // means the middle is off by one and a half pixels.
    EXPECT_LE(std::abs((inkLeft + inkRight) - 89), 3);
    EXPECT_EQ(maxAlpha, 255);  // text in full ink: translucent text reads as disabled
    tk::FreeImage(face);
}

TEST_F(IconButtons, AnIconOnlyToggleIsDimmedWhileReleased) {
    const int face = tk::CreateImage(tk::kNewImage, 25, 25, 32);
    DrawButtonFace(face, QString(), 53, 0, {.full = false});
    EXPECT_NEAR(int(tk::ImagePixel(face, 12, 12) >> 24), 180, 2);
    // The image is made again so that the full-strength icon is not drawn over the dimmed one.
    tk::CreateImage(face, 25, 25, 32);
    DrawButtonFace(face, QString(), 53, 0);
    EXPECT_EQ(tk::ImagePixel(face, 12, 12) >> 24, 255u);
    // The icon square: s = 17 at ((H - s) / 2, (H - s) / 2).
    EXPECT_EQ(tk::ImagePixel(face, 3, 12) >> 24, 0u);
    // (25 - 17) / 2 = 4, so the icon covers columns 4 to 20, and 3 and 21 on either side stay
    // clear.
    EXPECT_EQ(tk::ImagePixel(face, 4, 12) >> 24, 255u);
    EXPECT_EQ(tk::ImagePixel(face, 20, 12) >> 24, 255u);
    EXPECT_EQ(tk::ImagePixel(face, 21, 12) >> 24, 0u);
    tk::FreeImage(face);
}

TEST_F(IconButtons, AToggleDrawsItsPressedFaceWithThePressedIconInRed) {
    ASSERT_EQ(
        CreateIconButton(
            913, at(4, 120, 25), QStringLiteral("Play"),
            {.flags = tk::kButtonToggle, .icon = 53, .pressedIcon = 54, .pressedCaption = QStringLiteral("Pause")}),
        913);
    // Both faces are kept with the button, so the pressed one can be examined without pressing it.
    const tk::detail::ImageButton* r = record(913);
    EXPECT_GT(CountNear(r->face, kOkColour), 100);
    EXPECT_EQ(CountNear(r->face, kCancelColour), 0);
    EXPECT_GT(CountNear(r->pressedFace, kCancelColour), 100);
    EXPECT_EQ(CountNear(r->pressedFace, kOkColour), 0);
    // The pressed caption is drawn in 0x0000A0 (over the pressed bezel).
    int reddish = 0;
    // Columns before 60 are skipped because the pressed icon, red 208 against green 16, would
    // itself count as reddish.
    const QImage pressed = r->pressedFace.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < pressed.height(); ++y)
        for (int x = 60; x < pressed.width(); ++x)
            if (qRed(pressed.pixel(x, y)) > qGreen(pressed.pixel(x, y)) + 40) ++reddish;
    EXPECT_GT(reddish, 10);
    // Bit 0 of the state is the pressed one, hence the mask.
    tk::SetState(913, 1);
    EXPECT_EQ(tk::GetState(913) & 1, 1);
}

TEST_F(IconButtons, InDarkModeBlackTextTurnsWhite) {
    // The setting is read while the button is made, so 914 keeps its dark face after the switch
    // back and can be compared with the light 915.
    firstValues.darkMode = 1;
    CreateIconButton(914, at(4, 120, 25), QStringLiteral("Apply"));
    firstValues.darkMode = 0;
    CreateIconButton(915, at(130, 120, 25), QStringLiteral("Apply"));
    const auto brightInk = [](const QImage& face) {
        int bright = 0;
        const QImage straight = face.convertToFormat(QImage::Format_ARGB32);
        // Only the inner part is scanned, rows 4 to 20 and columns 30 to 89, which keeps the outer
        // edge of the bezel out of the count.
        for (int y = 4; y < 21; ++y)
            for (int x = 30; x < 90; ++x) bright += qGray(straight.pixel(x, y)) > 150 ? 1 : 0;
        return bright;
    };
    EXPECT_GT(brightInk(record(914)->face), 10);
    // Light faces: bright bezel, dark ink; the dark face is mostly dark.
    EXPECT_LT(brightInk(record(914)->face), brightInk(record(915)->face));
}

// Gives 0 for black up to 255 for white. A fading caption raises the result, as its darkest ink
// gets lighter.
int DarkestGrey(const QImage& image) {
    int darkest = 255;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) darkest = std::min(darkest, qGray(image.pixel(x, y)));
    return darkest;
}

// A drawn face would look the same enabled and disabled; disabled, it fades
// (icon and caption lose their strength), and comes back when enabled again.
TEST_F(IconButtons, ADisabledButtonLooksDisabled) {
    const int n = CreateIconButton(30, at(4), QStringLiteral("OK"));
    tk::ShowWindow(kWin);
    QWidget* button = tk::detail::ControlWidget(n);
    // The widget is grabbed, rather than its stored face read, because the fading has to show in
    // what is painted.
    const QImage enabled = button->grab().toImage();
    tk::EnableControl(n, false);
    const QImage disabled = button->grab().toImage();
    EXPECT_GT(CountNear(enabled, kOkColour), 0);
    EXPECT_EQ(CountNear(disabled, kOkColour), 0) << "the icon is faded";
    EXPECT_GT(DarkestGrey(disabled), DarkestGrey(enabled) + 60) << "the caption is faded";
    tk::EnableControl(n, true);
    // The match is exact, so nothing of the fading may remain.
    EXPECT_EQ(button->grab().toImage(), enabled);
}

TEST_F(IconButtons, ACaptionGetsTheSchoolsWordsAndNumberMinusOneFindsAFreeNumber) {
    // Makes the bracketed term come out as "Pupils"; it is set before the button because the
    // caption is translated as the button is made.
    schoolDetails.pupil = 1;
    const int first = CreateIconButton(-1, at(4), QStringLiteral("[Students]"));
    const int second = CreateIconButton(-1, at(98), QStringLiteral("Edit"));
    // Numbers found for -1 start at 200000, well above those the tests give out themselves.
    EXPECT_GE(first, 200000);
    EXPECT_NE(first, second);
    EXPECT_EQ(tk::GetText(first), QStringLiteral("Pupils"));
    EXPECT_EQ(tk::ControlWindow(second), kWin);
}

TEST_F(IconButtons, AFaceThatCannotBeMadeGivesATextButton) {
    // A width of 0 leaves no image to draw on. The button is still made, under the same number and
    // with its caption.
    ASSERT_EQ(CreateIconButton(916, tk::Place{kWin, 4, 4, 0, 25}, QStringLiteral("OK")), 916);
    EXPECT_EQ(tk::ControlKindOf(916), tk::kButton);
    EXPECT_EQ(tk::GetText(916), QStringLiteral("OK"));
}

TEST_F(IconButtons, AnOldSystemGetsGreyFaces) {
    buttonFaceState.unsupportedSystem = 1;
    const int face = tk::CreateImage(tk::kNewImage, 90, 25, 32);
    DrawButtonFace(face, QStringLiteral("OK"), 0, 0);
    // Pixel (1, 1) is in the corner, away from the centred caption, so it shows the plain grey
    // fill.
    EXPECT_EQ(tk::ImagePixel(face, 1, 1), kOpaque | 0xE0E0E0);
    tk::FreeImage(face);
}

TEST_F(IconButtons, SmallIconsAreMadeOnceAndNeverForTheShadedSquare) {
    // Zero, negative numbers, the shaded square's 281 and a number without an image all give null,
    // so callers must be ready for it.
    EXPECT_EQ(GetSmallIcon(0), nullptr);
    EXPECT_EQ(GetSmallIcon(-4), nullptr);
    EXPECT_EQ(GetSmallIcon(281), nullptr);
    EXPECT_EQ(GetSmallIcon(250), nullptr);  // no such image
    const ImageHandle ok = GetSmallIcon(53);
    ASSERT_NE(ok, nullptr);
    EXPECT_EQ(ok->size(), QSize(16, 16));
    // The second request returns the very same handle, not an equal copy.
    EXPECT_EQ(GetSmallIcon(53), ok);
}

// The first four characters are the year, the fifth is dropped whatever it is, and the rest is the
// release: "2024r6.5.74" gives "2024" and "6.5.74". Shorter text leaves the release empty.
TEST(FormatReleaseText, DropsTheSeparatorAfterTheYear) {
    const std::pair<const char*, const char*> cases[] = {
        {"2024r6.5.74", "2024 (release 6.5.74)"},
        {"2025.1", "2025 (release 1)"},
        {"2025r", "2025 (release )"},
        {"20", "20 (release )"},
        {"", " (release )"},
    };
    for (const auto& [version, shown] : cases)
        EXPECT_EQ(FormatReleaseText(QString::fromLatin1(version)), QString::fromLatin1(shown)) << version;
}

TEST_F(IconButtons, ListAndMenuItemsGetTermsAndSmallIcons) {
    // Turns the form terms into class terms. The capital or small letter inside the brackets is
    // kept, so "[forms]" becomes "classes" and "[Form]" becomes "Class".
    schoolDetails.class_ = 1;
    const int list = 917;
    ASSERT_TRUE(tk::AddList(list, tk::Place{kWin, 4, 40, 200, 100}));
    AddTermListItem(list, QStringLiteral("All [forms]"), {.image = 53});
    // Added second but placed at the top, so it is item 0 below and the earlier one moves to 1.
    AddTermListItem(list, QStringLiteral("First [Form]"), {.atTop = true});
    ASSERT_EQ(tk::ItemCount(list), 2);
    EXPECT_EQ(tk::ItemText(list, 0), QStringLiteral("First Class"));
    EXPECT_EQ(tk::ItemText(list, 1), QStringLiteral("All classes"));
    UseAlternatingRows(list);
    // No list was made under this number; the call only has to return.
    UseAlternatingRows(4242);

    const int popup = 31;
    tk::CreatePopup(popup);
    AddMenuItem(popup, 600, QStringLiteral("Sort [students]"), {.image = 53});
    AddMenuItem(popup, 601, QStringLiteral("By [form]"), {.checkState = 1});
    // Items added after this go into the submenu until CloseSubmenu, so 602 lies inside it.
    AddSubMenu(popup, QStringLiteral("[Forms]"), 54);
    AddMenuItem(popup, 602, QStringLiteral("Inside"), {.image = 54, .checkState = 0});
    tk::CloseSubmenu(popup);
    EXPECT_TRUE(tk::MenuItemExists(popup, 600));
    EXPECT_FALSE(tk::MenuItemChecked(popup, 600));
    EXPECT_TRUE(tk::MenuItemChecked(popup, 601));
    // Looked up through the popup's own number, although the item sits in the submenu.
    EXPECT_TRUE(tk::MenuItemExists(popup, 602));
    tk::FreePopup(popup);
}

}  // namespace
}  // namespace qm
