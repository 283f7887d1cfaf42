/*
 * Checks the main, editor and pupil toolbars by drawing them on real canvases and looking at the
 * items and the pixels. Drawing writes each button's slot back into the shared toolbarItems lists,
 * and the hit test reads it from there, so a test fills a list, draws, and then looks. The fixture
 * empties the lists, resets the drawing state, paints its own icons and opens the window before
 * each test. Family bundles one toolbar's list, functions and place, which lets the same test body
 * run over all three.
 */
#include "ui_support.h"

#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "ui/main_window_controls.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"
#include "ui/window_state.h"

namespace qm {
namespace {

using uitest::Bgr;
using uitest::SolidImage;

// Synthetic icons: opaque squares of one colour, and a see-through separator.
constexpr int kBlueIcon = 95, kRedIcon = 142, kGreenIcon = 164, kSpareIcon = 47;
// Red is the low byte: kRed has red D0, green 40 and blue 30.
constexpr quint32 kBlue = 0xC06030, kRed = 0x3040D0, kGreen = 0x30A040, kSpare = 0x808000;
// SetUp frees this number, so no image answers to it in a test.
constexpr int kMissingIcon = 4000;
constexpr quint32 kToolbarOpaque = 0xFF000000u;

constexpr int kMainWidth = 1020, kMainHeight = 66, kStripWidth = 480, kStripHeight = 33;
// The strips stand side by side below the main toolbar without overlap: x from 0 to 479 and from
// 520 to 999, y from 70 to 102.
constexpr int kStripTop = 70, kEditorLeft = 520;

// The items of the fixture lists, from 1.
constexpr int kSave = 1, kSeparator = 2, kAssessment = 3, kAdvanced = 4, kQuit = 5;

struct Family {
    const char* name;
    // A reference to the live global list, so even a const Family adds to and changes the real
    // toolbar.
    QList<ToolbarItem>& items;
    int (*add)(qint64, const QString&, qint32, const QString&, quint32, quint32);
    int (*draw)(int, int);
    int (*update)(const QString&, qint64, int);
    int left, top, width, height;  // the canvas in the window
    int firstX;
    bool captions;
};

Family Main() {
    return {"main", toolbarItems.mainToolbarItems, AddMainToolbarItem, DrawMainToolbar, UpdateMainToolbarButton,
            0, 0, kMainWidth, kMainHeight, 4, true};
}
Family Editor() {
    return {"editor", toolbarItems.editorToolbarItems, AddEditorToolbarItem, DrawEditorToolbar,
            UpdateEditorToolbarButton, kEditorLeft, kStripTop, kStripWidth, kStripHeight, 5, false};
}
Family Student() {
    return {"pupil", toolbarItems.studentToolbarItems, AddStudentToolbarItem, DrawStudentToolbar,
            UpdateStudentToolbarButton, 0, kStripTop, kStripWidth, kStripHeight, 5, false};
}

// Width of a main-toolbar caption, to the nearest pixel.
int CaptionWidth(const QString& text) {
    // Font 100, here and in MainIconSide, must match what the main toolbar draws with, or the
    // expected slots are off.
    tk::StartDrawingScratch();
    tk::SelectFont(100);
    const int width = qRound(tk::TextWidth(text));
    tk::StopDrawing();
    return width;
}

int MainIconSide() {
    tk::StartDrawingScratch();
    tk::SelectFont(100);
    // The icon gets the height that the caption leaves: a text height of 16 would give 66 - 16 -
    // 12 = 38.
    const int side = kMainHeight - qRound(tk::TextHeight()) - 12;
    tk::StopDrawing();
    return side;
}

class Toolbars : public uitest::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        // Lists and drawing state are global, so a leftover button would shift the item numbers
        // and a leftover size or hover could suppress a drawing.
        ClearLists();
        toolbarState.reset();
        reportPage.reset();
        // These numbers belong to the shared image store, which is why TearDown loads the icons
        // again.
        SolidImage(kBlueIcon, 48, 48, kToolbarOpaque | kBlue);
        SolidImage(kRedIcon, 48, 48, kToolbarOpaque | kRed);
        SolidImage(kGreenIcon, 48, 48, kToolbarOpaque | kGreen);
        SolidImage(kSpareIcon, 48, 48, kToolbarOpaque | kSpare);
        tk::CreateImage(int(kSeparatorImage), 32, 32, 32);
        tk::FreeImage(kMissingIcon);
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, kMainWidth, 110, QStringLiteral("Quillmark"), tk::kWindowCloseBox));
        for (const Family& f : {Main(), Editor(), Student()})
            ASSERT_TRUE(tk::AddCanvas(CanvasOf(f), tk::Place{kMainWindow, f.left, f.top, f.width, f.height}));
    }
    void TearDown() override {
        tk::CloseWindow(kMainWindow);
        ClearLists();
        uitest::LoadIcons();
    }
    static void ClearLists() {
        toolbarItems.mainToolbarItems.clear();
        toolbarItems.editorToolbarItems.clear();
        toolbarItems.studentToolbarItems.clear();
    }
    static int CanvasOf(const Family& f) {
        if (&f.items == &toolbarItems.mainToolbarItems) return kMainToolbarCanvas;
        return &f.items == &toolbarItems.editorToolbarItems ? kEditorToolbarCanvas : kPupilToolbarCanvas;
    }
    // Save, a separator, Assessment (a caption wider than an icon), Advanced
    // (hidden) and Quit.
    static void AddButtons(const Family& f) {
        // Call it on an empty list: the numbers kSave to kQuit, and the index that hides Advanced,
        // count from its start. The separator's empty label matters too, since an update by an
        // empty label finds it.
        f.add(kBlueIcon, QStringLiteral("Save"), kToolbarMenuCommand + 141, QStringLiteral("Save any changes"), 0,
              0xFFFFFF);
        f.add(kSeparatorImage, QString(), kSeparatorCommand, QString(), 0, 0xFFFFFF);
        f.add(kRedIcon, QStringLiteral("Assessment"), kToolbarMenuCommand + 368, QStringLiteral("[Student] assessment"),
              0, 0xFFFFFF);
        f.add(kGreenIcon, QStringLiteral("Advanced"), 7, QString(), 0, 0xFFFFFF);
        f.add(kBlueIcon, QStringLiteral("Quit"), kToolbarMenuCommand, QString(), 0, 0xFFFFFF);
        f.items[kAdvanced - 1].visible = 0;
    }
    // Gives a reference into the live list, so a held item shows later drawings. It goes stale
    // when the list is cleared, or when a write makes a shared list take its own copy.
    static const ToolbarItem& Item(const Family& f, int number) { return f.items.at(number - 1); }
    // The window's pixel at canvas position (x, y).
    static quint32 At(const QImage& window, const Family& f, int x, int y) {
        return Bgr(window, f.left + x, f.top + y);
    }
};

TEST_F(Toolbars, AddingSwapsOnlyTheDefaultColoursAndOnlyInDarkMode) {
    // Black on white flips in dark mode. The other colours tried stay, and so does white on black,
    // which is not flipped back.
    const struct {
        int dark;
        quint32 text, back, shownText, shownBack;
    } cases[] = {
        {0, 0x000000, 0xFFFFFF, 0x000000, 0xFFFFFF}, {1, 0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000},
        {1, 0x0000A0, 0xF0F0F0, 0x0000A0, 0xF0F0F0}, {0, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000},
        {1, 0xFFFFFF, 0x000000, 0xFFFFFF, 0x000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dark << " " << c.text << " " << c.back);
        // Set before adding, because the swap happens as the item is added and no drawing follows.
        firstValues.darkMode = c.dark;
        for (const Family& f : {Main(), Editor(), Student()}) {
            f.items.clear();
            f.add(kBlueIcon, QStringLiteral("Save"), 1, QString(), c.text, c.back);
            EXPECT_EQ(f.items.last().textColour, c.shownText) << f.name;
            EXPECT_EQ(f.items.last().backColour, c.shownBack) << f.name;
        }
    }
}

TEST_F(Toolbars, AddingKeepsTheIconNumberAndTheLabelAsAnEmptyTooltip) {
    for (const Family& f : {Main(), Editor(), Student()}) {
        SCOPED_TRACE(f.name);
        // 0x20FF is stored as 255, so the 0x2000 is dropped. The empty tooltip is filled from the
        // label.
        f.add(0x20FF, QStringLiteral("Add"), kToolbarMenuCommand + 142, QString(), 0, 0xFFFFFF);
        f.add(0x40FF, QStringLiteral("Edit"), kToolbarMenuCommand + 143, QStringLiteral("Edit [student]"), 0, 0xFFFFFF);
        // No command is left to come, so none is greyed or tipped for it.
        f.add(0x40FF, QStringLiteral("Manager"), kToolbarMenuCommand + 595, QStringLiteral("[Student] manager"), 0,
              0xFFFFFF);
        ASSERT_EQ(f.items.size(), 3);
        EXPECT_EQ(f.items[2].disabled, 0);
        EXPECT_EQ(f.items[2].tooltip, QStringLiteral("[Student] manager"));
        f.items.removeLast();
        EXPECT_EQ(f.items[0].image, 255);
        EXPECT_EQ(f.items[0].tooltip, QStringLiteral("Add"));
        EXPECT_EQ(f.items[1].tooltip, QStringLiteral("Edit [student]"));
        for (const ToolbarItem& item : f.items) {
            EXPECT_EQ(item.visible, 1);
            EXPECT_EQ(item.disabled, 0);
            EXPECT_EQ(item.scaledImage, 0);
            EXPECT_EQ(item.xStart, 0);
            EXPECT_EQ(item.xEnd, 0);
        }
    }
}

TEST_F(Toolbars, SlotsFollowTheIconSideCaptionsAndSeparators) {
    const int mainSide = MainIconSide();
    ASSERT_GT(mainSide, 20);
    const int assessmentCaption = CaptionWidth(QStringLiteral("Assessment"));
    // Without a caption wider than the icon, the case of a slot widened by its text would go
    // untested.
    ASSERT_GT(assessmentCaption, mainSide);
    // The strips make no room for captions, so their slots are 33 - 8 = 25 wide even for
    // Assessment.
    const struct {
        Family family;
        int side;
        int wideSlot;  // the slot of "Assessment"
    } cases[] = {
        {Main(), mainSide, assessmentCaption},
        {Editor(), kStripHeight - 8, kStripHeight - 8},
        {Student(), kStripHeight - 8, kStripHeight - 8},
    };
    for (const auto& c : cases) {
        const Family& f = c.family;
        SCOPED_TRACE(f.name);
        AddButtons(f);
        f.draw(0, 1);
        // Slots are 4 apart and a separator takes half an icon, rounded down: on a strip, Save is
        // 5 to 30 and the separator 34 to 46.
        EXPECT_EQ(Item(f, kSave).xStart, f.firstX);
        EXPECT_EQ(Item(f, kSave).xEnd - Item(f, kSave).xStart, c.side);
        EXPECT_EQ(Item(f, kSeparator).xStart, Item(f, kSave).xEnd + 4);
        EXPECT_EQ(Item(f, kSeparator).xEnd - Item(f, kSeparator).xStart, c.side / 2);
        EXPECT_EQ(Item(f, kAssessment).xEnd - Item(f, kAssessment).xStart, c.wideSlot);
        // -1 on both sides leaves no x strictly between them, so a hidden button cannot be hit.
        EXPECT_EQ(Item(f, kAdvanced).xStart, -1);
        EXPECT_EQ(Item(f, kAdvanced).xEnd, -1);
        EXPECT_EQ(Item(f, kQuit).xStart, Item(f, kAssessment).xEnd + 4) << "a hidden button leaves no gap";
        for (const ToolbarItem& item : f.items) {
            if (item.visible == 0) continue;
            EXPECT_EQ(item.iconSize, c.side);
            EXPECT_EQ(item.iconY, 4);
            // The icon is centred on its slot.
            EXPECT_LE(qAbs((item.iconX * 2 + c.side) - (item.xStart + item.xEnd)), 1) << item.label.toStdString();
        }
    }
}

TEST_F(Toolbars, HitTestTakesTheFirstSlotStrictlyBetweenItsEdges) {
    const Family f = Main();
    AddButtons(f);
    f.draw(0, 1);
    const ToolbarItem& save = Item(f, kSave);
    const ToolbarItem& separator = Item(f, kSeparator);
    const ToolbarItem& quit = Item(f, kQuit);
    // The answer counts items from 1 and is 0 for a miss. Both edges miss, and so does the gap
    // between slots, as at save.xEnd + 2.
    const struct {
        int x;
        int item;
    } cases[] = {
        {save.xStart, 0},           {save.xStart + 1, kSave},   {save.xEnd - 1, kSave},
        {save.xEnd, 0},             {save.xEnd + 2, 0},         {separator.xStart + 1, kSeparator},
        {-1, 0},                    {0, 0},                     {quit.xEnd - 1, kQuit},
        {quit.xEnd, 0},             {kMainWidth - 1, 0},
    };
    for (const auto& c : cases) EXPECT_EQ(ToolbarItemAt(f.items, c.x), c.item) << c.x;
    // A list never drawn has no slots.
    QList<ToolbarItem> fresh = f.items;
    // Even x = 0 must miss, since 0 is not strictly between 0 and 0; a test that took in the edges
    // would hit Save here.
    for (ToolbarItem& item : fresh) item.xStart = item.xEnd = 0;
    EXPECT_EQ(ToolbarItemAt(fresh, 0), 0);
}

TEST_F(Toolbars, ShowingAndHidingAButtonMovesTheOnesAfterIt) {
    const Family f = Main();
    AddButtons(f);
    f.draw(0, 1);
    const int quitAt = Item(f, kQuit).xStart;
    // Whatever its name says, this sets whether the button is shown. It also lays the toolbar out
    // again, as the next checks read new slots without a draw call.
    SetMainToolbarButtonPressed(QStringLiteral("advanced"), 1);
    const ToolbarItem& advanced = Item(f, kAdvanced);
    EXPECT_EQ(advanced.xStart, quitAt);
    EXPECT_EQ(Item(f, kQuit).xStart, advanced.xEnd + 4);
    EXPECT_EQ(ToolbarItemAt(f.items, advanced.xStart + 1), kAdvanced);
    SetMainToolbarButtonPressed(QStringLiteral("ADVANCED"), 0);
    EXPECT_EQ(Item(f, kQuit).xStart, quitAt);
    EXPECT_EQ(ToolbarItemAt(f.items, advanced.xStart + 1), 0) << "a hidden button cannot be clicked";
    const QList<ToolbarItem> before = f.items;
    SetMainToolbarButtonPressed(QStringLiteral("paste from word"), 1);
    for (qsizetype i = 0; i < before.size(); ++i) EXPECT_EQ(f.items[i].visible, before[i].visible);
}

TEST_F(Toolbars, UpdateFindsTheButtonByLabelInAnyCaseAndIgnoresWhatItCannotShow) {
    // -1 leaves the icon or the disabled flag as it was. A missing image rejects the whole update,
    // so Save is not greyed either. Hidden Advanced is updated all the same, and the empty label
    // matches the separator.
    const struct {
        const char* label;
        qint64 image;
        int disabled;
        int changed;  // the item that changes, 0 = none
        qint64 image2;
        int disabled2;
    } cases[] = {
        {"assessment", -1, 1, kAssessment, kRedIcon, 1},
        {"SAVE", kSpareIcon, -1, kSave, kSpareIcon, 0},
        {"Quit", kGreenIcon, 1, kQuit, kGreenIcon, 1},
        {"Advanced", kSpareIcon, 1, kAdvanced, kSpareIcon, 1},
        {"paste from word", -1, 1, 0, 0, 0},
        {"Save", kMissingIcon, 1, 0, 0, 0},
        {"Save", -1, -1, 0, 0, 0},
        {"Save", kBlueIcon, 0, 0, 0, 0},
        {"", -1, 1, kSeparator, kSeparatorImage, 1},
    };
    for (const Family& f : {Main(), Editor(), Student()}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << f.name << " " << c.label << " " << c.image << " " << c.disabled);
            f.items.clear();
            AddButtons(f);
            f.draw(0, 1);
            const QList<ToolbarItem> before = f.items;
            f.update(QString::fromLatin1(c.label), c.image, c.disabled);
            // Items are looked up afresh: before shares its data with the list until update
            // writes, and then the list moves to its own copy.
            for (int n = 1; n <= before.size(); ++n) {
                const bool changes = n == c.changed;
                EXPECT_EQ(Item(f, n).image, changes ? c.image2 : before[n - 1].image) << n;
                EXPECT_EQ(Item(f, n).disabled, changes ? c.disabled2 : before[n - 1].disabled) << n;
            }
        }
    }
}

TEST_F(Toolbars, NothingIsRedrawnUnlessTheSizeOrHoverChangedOrItIsForced) {
    const Family f = Main();
    AddButtons(f);
    f.draw(0, 1);
    const int saveEnd = Item(f, kSave).xEnd;
    // A longer label widens Save's slot as soon as a layout runs, so xEnd shows whether a drawing
    // took place.
    f.items[kSave - 1].label = QStringLiteral("Save every change now");
    f.draw(-1, 0);
    f.draw(0, 0);
    EXPECT_EQ(Item(f, kSave).xEnd, saveEnd);
    f.draw(kQuit, 0);
    const int widened = Item(f, kSave).xEnd;
    EXPECT_GT(widened, saveEnd);
    EXPECT_EQ(toolbarState.mainDrawing.hovered, kQuit);
    f.items[kSave - 1].label = QStringLiteral("Save");
    f.draw(-1, 0);
    EXPECT_EQ(Item(f, kSave).xEnd, widened) << "-1 is the hovered item of the last drawing";
    // A narrower canvas triggers the drawing although -1 keeps Quit hovered, and the slot shrinks
    // to the short label.
    tk::MoveControl(kMainToolbarCanvas, 0, 0, kMainWidth - 100, kMainHeight);
    f.draw(-1, 0);
    EXPECT_EQ(Item(f, kSave).xEnd, saveEnd);
    EXPECT_EQ(toolbarState.mainDrawing.hovered, kQuit);
    f.items[kSave - 1].label = QStringLiteral("Save every change now");
    f.draw(-1, 1);
    EXPECT_EQ(Item(f, kSave).xEnd, widened);
}

TEST_F(Toolbars, ScaledIconsAreKeptUntilTheSideOrImageChanges) {
    const Family f = Main();
    AddButtons(f);
    // Set directly on the item, since UpdateMainToolbarButton would turn a missing image down.
    f.items[kQuit - 1].image = kMissingIcon;
    f.draw(0, 1);
    const int copy = Item(f, kSave).scaledImage;
    ASSERT_NE(copy, 0);
    EXPECT_EQ(tk::ImageWidth(copy), Item(f, kSave).iconSize);
    EXPECT_EQ(Item(f, kSave).scaledImageSource, kBlueIcon);
    EXPECT_EQ(Item(f, kQuit).scaledImage, 0) << "a missing image has no copy";
    EXPECT_EQ(Item(f, kAdvanced).scaledImage, 0) << "a hidden button is not drawn";
    // Forced, so the button is drawn again, yet it reuses the copy because side and image are the
    // same.
    f.draw(kSave, 1);
    EXPECT_EQ(Item(f, kSave).scaledImage, copy);
    // Ten more pixels of height make the icon side ten larger, so a new copy is needed and the old
    // one must be freed.
    tk::MoveControl(kMainToolbarCanvas, 0, 0, kMainWidth, kMainHeight + 10);
    f.draw(0, 0);
    const int taller = Item(f, kSave).scaledImage;
    EXPECT_NE(taller, copy);
    EXPECT_FALSE(tk::ImageExists(copy));
    EXPECT_EQ(tk::ImageWidth(taller), Item(f, kSave).iconSize);
    // The update itself makes the new copy and frees the old one; no draw call follows it.
    UpdateMainToolbarButton(QStringLiteral("save"), kSpareIcon, -1);
    EXPECT_EQ(Item(f, kSave).scaledImageSource, kSpareIcon);
    EXPECT_FALSE(tk::ImageExists(taller));
}

// Pixel probes on grabs of the window. Each toolbar's background row y = 2
// holds only slot fills (icons start at 4, the frame is at 0).
struct Palette {
    int dark;
    quint32 background, hovered;
};
constexpr Palette kPalettes[] = {{0, 0xFFFFFF, 0xE0E0E0}, {1, 0x000000, 0x404040}};

TEST_F(Toolbars, TheHoveredSlotAndItsRightMarginTakeTheHoverColour) {
    for (const Palette& p : kPalettes) {
        firstValues.darkMode = p.dark;
        for (const Family& f : {Main(), Editor(), Student()}) {
            SCOPED_TRACE(testing::Message() << f.name << " dark " << p.dark);
            f.items.clear();
            AddButtons(f);
            f.draw(kAssessment, 1);
            const QImage window = uitest::Grab(kMainWindow);
            const ToolbarItem& hovered = Item(f, kAssessment);
            const ToolbarItem& next = Item(f, kQuit);
            constexpr int y = 2;
            // The 4 pixels between slots take the hover colour on both sides: with Quit starting
            // at xEnd + 4, xEnd + 3 is the last of them. Quit's own fill must begin at its slot,
            // or it would cover them.
            EXPECT_EQ(At(window, f, hovered.xStart - 3, y), p.hovered);
            EXPECT_EQ(At(window, f, hovered.xStart + 1, y), p.hovered);
            EXPECT_EQ(At(window, f, hovered.xEnd + 3, y), p.hovered) << "the next slot leaves the margin";
            EXPECT_EQ(At(window, f, next.xStart + 1, y), p.background);
            EXPECT_EQ(At(window, f, Item(f, kSave).xStart + 1, y), p.background);
            EXPECT_EQ(hovered.shownBackColour, p.hovered);
            // A separator under the pointer highlights nothing.
            f.draw(kSeparator, 0);
            const QImage again = uitest::Grab(kMainWindow);
            const ToolbarItem& separator = Item(f, kSeparator);
            for (int x = separator.xStart - 3; x < separator.xEnd + 4; ++x)
                EXPECT_EQ(At(again, f, x, y), p.background) << x;
        }
    }
}

TEST_F(Toolbars, DisabledIconsAreGreyAndStillHighlight) {
    // For kRed the channels are 208, 64 and 48, with a mean of 106; (212 + 765) / 5 gives 195, or
    // C3 in each channel of the expected pixel.
    const quint32 red = kRed & 0xFF, green = (kRed >> 8) & 0xFF, blue = kRed >> 16;
    // Grey, faded most of the way to the white background.
    const quint32 grey = ((red + green + blue) / 3 * 2 + 0xFF * 3) / 5;
    for (const Family& f : {Main(), Editor(), Student()}) {
        SCOPED_TRACE(f.name);
        AddButtons(f);
        f.items[kAssessment - 1].disabled = 1;
        f.draw(kAssessment, 1);
        const QImage window = uitest::Grab(kMainWindow);
        const ToolbarItem& item = Item(f, kAssessment);
        const int middle = item.iconSize / 2;
        EXPECT_EQ(At(window, f, item.iconX + middle, item.iconY + middle), grey * 0x010101);
        // A second point near the lower left corner shows that the grey is not confined to the
        // middle.
        EXPECT_EQ(At(window, f, item.iconX + 1, item.iconY + item.iconSize - 2), grey * 0x010101);
        EXPECT_EQ(At(window, f, item.xStart - 3, 2), 0xE0E0E0u);
        const ToolbarItem& save = Item(f, kSave);
        EXPECT_EQ(At(window, f, save.iconX + middle, save.iconY + middle), kBlue);
    }
}

TEST_F(Toolbars, TheStripsAreFramedInDarkGrey) {
    for (const Palette& p : kPalettes) {
        firstValues.darkMode = p.dark;
        for (const Family& f : {Editor(), Student()}) {
            SCOPED_TRACE(testing::Message() << f.name << " dark " << p.dark);
            f.items.clear();
            AddButtons(f);
            // Nothing is hovered, since the dark hover fill is also 0x404040 and could pass for
            // the frame.
            f.draw(0, 1);
            const QImage window = uitest::Grab(kMainWindow);
            const int middle = f.height / 2;
            EXPECT_EQ(At(window, f, 0, middle), 0x404040u);
            EXPECT_EQ(At(window, f, f.width - 1, middle), 0x404040u);
            EXPECT_EQ(At(window, f, f.width / 2, 0), 0x404040u);
            EXPECT_EQ(At(window, f, f.width - 10, f.height - 1), p.background) << "the bottom edge has no frame";
            // One pixel in, the background begins, so the frame is a single pixel wide.
            EXPECT_EQ(At(window, f, 1, middle), p.background);
        }
    }
}

// The icon greys and, on the main toolbar, the caption under it.
TEST_F(Toolbars, UpdatingAButtonRepaintsOnlyItsOwnSlot) {
    for (const Palette& p : kPalettes) {
        SCOPED_TRACE(p.dark);
        firstValues.darkMode = p.dark;
        const Family f = Main();
        f.items.clear();
        AddButtons(f);
        f.draw(kSave, 1);
        const QImage before = uitest::Grab(kMainWindow);
        UpdateMainToolbarButton(QStringLiteral("assessment"), -1, 1);
        const QImage after = uitest::Grab(kMainWindow);
        const ToolbarItem& item = Item(f, kAssessment);
        const QRect square(item.iconX, item.iconY, item.iconSize, item.iconSize);
        // Four pixels of margin are allowed on each side, so the last allowed column is xEnd + 3,
        // just before the next slot.
        const QRect slot(f.left + item.xStart - 4, f.top, item.xEnd - item.xStart + 8, f.height);
        int changed = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x) {
                if (before.pixel(x, y) == after.pixel(x, y)) continue;
                ++changed;
                ASSERT_TRUE(slot.contains(x, y)) << x << "," << y;
            }
        // Guards the loop above, which would also pass if the update painted nothing.
        EXPECT_GT(changed, 0);
        for (int y = square.top(); y <= square.bottom(); ++y)
            for (int x = square.left(); x <= square.right(); ++x) {
                const QRgb c = after.pixel(x, y);
                ASSERT_TRUE(qRed(c) == qGreen(c) && qGreen(c) == qBlue(c)) << x << "," << y;
            }
        // Enabling it again brings the colours back.
        UpdateMainToolbarButton(QStringLiteral("Assessment"), -1, 0);
        EXPECT_EQ(uitest::Grab(kMainWindow), before);
    }
}

TEST_F(Toolbars, TheCanvasTooltipIsTheHoveredButtonsWithTheSchoolsWords) {
    schoolDetails.pupil = 1;
    const Family f = Student();
    AddButtons(f);
    QWidget* canvas = tk::detail::ControlWidget(kPupilToolbarCanvas);
    ASSERT_NE(canvas, nullptr);
    // Quit was added without a tooltip and shows its label; the separator has neither, so it
    // clears the tooltip. Each row names another item than the one before, so an unforced draw
    // takes effect.
    const struct {
        int hover;
        const char* tooltip;
    } cases[] = {{kAssessment, "Pupil assessment"}, {kQuit, "Quit"}, {0, ""}, {kSave, "Save any changes"},
                 {kSeparator, ""}, {kQuit, "Quit"}};
    for (const auto& c : cases) {
        f.draw(c.hover, 0);
        EXPECT_EQ(canvas->toolTip(), QString::fromLatin1(c.tooltip)) << c.hover;
    }
}

TEST_F(Toolbars, TheAssessmentButtonFollowsTheSchoolsSetting) {
    // Setting 0 hides the button, and 1 and 3 both show it, but with apply at 0 the visibility
    // stays as it was.
    const struct {
        qint32 setting;
        int apply;
        int shownBefore;
        int shownAfter;
    } cases[] = {{0, 1, 1, 0}, {1, 1, 0, 1}, {3, 1, 0, 1}, {0, 0, 1, 1}, {1, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.setting << " " << c.apply);
        ClearLists();
        toolbarState.reset();
        AddButtons(Main());
        toolbarItems.mainToolbarItems[kAssessment - 1].visible = c.shownBefore;
        SetAssessmentButton(c.setting, c.apply);
        EXPECT_EQ(toolbarItems.mainToolbarItems[kAssessment - 1].visible, c.shownAfter);
        // The icon number is recorded in the rows that do not apply the setting too.
        EXPECT_EQ(toolbarState.assessmentIconImage, 142);
    }
}

TEST_F(Toolbars, AMissingCanvasOrListChangesNothing) {
    // Closing the window takes its canvases away, so the calls below have nowhere to draw.
    tk::CloseWindow(kMainWindow);
    for (const Family& f : {Main(), Editor(), Student()}) {
        SCOPED_TRACE(f.name);
        f.draw(0, 1);
        AddButtons(f);
        f.draw(kSave, 1);
        EXPECT_EQ(Item(f, kSave).xEnd, 0);
        f.update(QStringLiteral("Save"), -1, 1);
        EXPECT_EQ(Item(f, kSave).disabled, 1) << "the next drawing shows it";
    }
    // No size was recorded. As no real width equals -1, a later drawing is not skipped as
    // unchanged.
    EXPECT_EQ(toolbarState.mainDrawing.width, -1);
}

}  // namespace
}  // namespace qm
