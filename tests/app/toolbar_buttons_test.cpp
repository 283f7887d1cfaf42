/*
 * Builds the main, editor and pupil toolbars from global state such as the sign-in, the versions
 * and the school's details, and checks the resulting button lists and then the drawn window. The
 * builders read that state when they run, so a test sets it first and empties the lists before
 * building again. The ToolbarButtons tests look only at the lists, without a window. ToolbarWindow
 * adds the real main window to check sizes and the height setting, and ToolbarGrab repeats that in
 * a light and a dark appearance and compares pixels.
 */
#include "main_window_test_support.h"

#include "app/main_window_start.h"
#include "app/program_identity.h"
#include "app/toolbar_buttons.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"
#include "ui/window_headers.h"

#include <QApplication>
#include <QPalette>

#include <string>

namespace qm {
namespace {

// The labels of the buttons a list shows, separators as "|".
QStringList ToolbarShown(const QList<ToolbarItem>& items) {
    QStringList labels;
    // Hidden items are left out, so a button that is built but not visible has to be looked up
    // with Find.
    for (const ToolbarItem& item : items)
        if (item.visible != 0) labels << (item.commandId == kSeparatorCommand ? QStringLiteral("|") : item.label);
    return labels;
}

// 0xBBGGRR of a grabbed pixel.
quint32 Bgr(const QImage& image, int x, int y) {
    // QRgb keeps red in the high byte, so red and blue change places: pure red comes out as
    // 0x0000FF.
    const QRgb p = image.pixel(x, y);
    return quint32(qBlue(p)) << 16 | quint32(qGreen(p)) << 8 | quint32(qRed(p));
}

// Finds hidden items too and returns null when no label matches. The pointer leads into the list
// itself, so it is good only until the list is cleared or built again.
const ToolbarItem* Find(const QList<ToolbarItem>& items, const char* label) {
    for (const ToolbarItem& item : items)
        if (item.label == QLatin1String(label)) return &item;
    return nullptr;
}

// The drawing state goes with the lists, since it holds measurements, such as the drawn widths,
// taken from them.
void ToolbarClearToolbars() {
    toolbarItems.mainToolbarItems.clear();
    toolbarItems.editorToolbarItems.clear();
    toolbarItems.studentToolbarItems.clear();
    toolbarState.reset();
}

class ToolbarButtons : public ::testing::Test {
protected:
    // The builders depend on global state, so everything that could carry over from another test
    // is reset first. The program version is set last, because resetting startupResources would
    // clear it.
    void SetUp() override {
        ToolbarClearToolbars();
        startupState.reset();
        loginState.reset();
        ForgetSignedInTeacher();
        signInState.reset();
        startupResources.reset();
        schoolDetails.reset();
        firstValues.reset();
        // The program's path decides its name and edition; tests for the other edition call this
        // again before they build.
        DetectProgramIdentityFrom(QStringLiteral("/opt/school/Quillmark"));
        startupResources.programVersion = QStringLiteral("2024r6.5.74");
    }
    void TearDown() override {
        ToolbarClearToolbars();
        programIdentity.reset();
    }
};

// Rebuilds the toolbar for each kind of sign-in and compares the visible labels in order. Being
// offline hides Update, Admin and Help even for an administrator with a newer version waiting.
TEST_F(ToolbarButtons, TheMainToolbarShowsTheButtonsEachSignInMayUse) {
    const QStringList all = {"Manager", "Assessment", "Batchscribe", "Save",  "Print", "Spellchecker", "|",
                             "Backups", "Update",     "Admin",       "View",  "Help",  "Quit"};
    // Each expectation is the full list less the named buttons, so the order is always checked as
    // well. The separator stays in every case.
    auto without = [&](QStringList gone) {
        QStringList labels = all;
        for (const QString& label : gone) labels.removeAll(label);
        return labels;
    };
    // Versions are compared part by part as numbers. Against 2024r6.5.74, 6.10.01 is newer because
    // 10 exceeds 5, though as text "1" sorts before "5"; 6.5.8 is older because 8 is below 74. A
    // later year wins even when the parts after it are smaller. An assessment value of 2 shows the
    // button just as 1 does.
    const struct {
        const char* what;
        int offline;
        int administrator;
        const char* newest;
        qint32 assessment;
        QStringList shown;
    } cases[] = {
        {"administrator online, newer version", 0, 1, "2024r6.6.01", 1, all},
        {"offline", 1, 1, "2024r6.6.01", 1, without({"Update", "Admin", "Help"})},
        {"not the administrator", 0, 0, "2024r6.6.01", 1, without({"Admin"})},
        {"no assessment", 0, 1, "2024r6.6.01", 0, without({"Assessment"})},
        {"same version", 0, 1, "2024r6.5.74", 1, without({"Update"})},
        {"no newest version known", 0, 1, "", 1, without({"Update"})},
        {"newer part by part, older as text", 0, 1, "2024r6.10.01", 1, all},
        {"older part by part, newer as text", 0, 1, "2024r6.5.8", 1, without({"Update"})},
        {"newer year", 0, 0, "2025r0.0.01", 2, without({"Admin"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ToolbarClearToolbars();
        startupState.loginMode = c.offline;
        signedIn.isAdministrator = c.administrator;
        signInState.newestVersion = QString::fromLatin1(c.newest);
        schoolDetails.assessment = c.assessment;
        BuildMainToolbar();
        EXPECT_EQ(ToolbarShown(toolbarItems.mainToolbarItems), c.shown);
        const ToolbarItem* advanced = Find(toolbarItems.mainToolbarItems, "Advanced");
        ASSERT_NE(advanced, nullptr) << "Advanced is built, not shown";
        EXPECT_EQ(advanced->visible, 0);
        // The same icon number is expected in every row, including the one that hides Assessment.
        EXPECT_EQ(toolbarState.assessmentIconImage, 142);
    }
}

TEST_F(ToolbarButtons, TheSecondEditionHasNoAiButtonAndItsOwnFavouriteIcon) {
    const QStringList mainEdition = {"Full page", "|",      "Cut",   "Copy",    "PasteAI", "Paste from Pages/Word",
                                     "More",      "|",      "Bold",  "Italic",  "Underline", "Strike",
                                     "Colour",    "Smaller", "Larger", "|",     "Undo",    "Redo",
                                     "AI",        "Favourite"};
    // Derived from the main edition's list, so the two editions can differ only by the AI button.
    QStringList secondEdition = mainEdition;
    secondEdition.removeAll(QStringLiteral("AI"));
    const struct {
        const char* program;
        QStringList shown;
        qint64 favouriteIcon;
    } cases[] = {{"/opt/school/Quillmark", mainEdition, 136}, {"/opt/school/Tandaro", secondEdition, 137}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        ToolbarClearToolbars();
        // Has to come before the build, which picks the buttons and the favourite icon by edition.
        DetectProgramIdentityFrom(QString::fromLatin1(c.program));
        BuildEditorToolbar();
        EXPECT_EQ(ToolbarShown(toolbarItems.editorToolbarItems), c.shown);
        // Fatal on failure, because the next line dereferences the same lookup.
        ASSERT_NE(Find(toolbarItems.editorToolbarItems, "Favourite"), nullptr);
        EXPECT_EQ(Find(toolbarItems.editorToolbarItems, "Favourite")->image, c.favouriteIcon);
    }
}

// Runs both login modes, online and offline, against one fixed list.
TEST_F(ToolbarButtons, ThePupilToolbarIsTheSameForEverySignIn) {
    for (int offline : {0, 1}) {
        ToolbarClearToolbars();
        startupState.loginMode = offline;
        BuildStudentToolbar();
        EXPECT_EQ(ToolbarShown(toolbarItems.studentToolbarItems),
                  (QStringList{"Previous", "Next", "|", "Add", "Edit", "|", "Sort"}));
    }
}

TEST_F(ToolbarButtons, TooltipsNameTheProgramAndDefaultToTheLabel) {
    DetectProgramIdentityFrom(QStringLiteral("/opt/school/Tandaro"));
    // Newer than the version from SetUp, so the Update tooltip has an update to announce. The
    // program's name in the tooltips has to follow the identity set just above, not the one from
    // SetUp.
    signInState.newestVersion = QStringLiteral("2024r7.0.00");
    BuildMainToolbar();
    BuildEditorToolbar();
    const auto& main = toolbarItems.mainToolbarItems;
    ASSERT_NE(Find(main, "Update"), nullptr);
    EXPECT_EQ(Find(main, "Update")->tooltip,
              QStringLiteral("An update is available, it is advised you update to the latest version of Tandaro"));
    EXPECT_EQ(Find(main, "Quit")->tooltip, QStringLiteral("Save any changes and exit Tandaro"));
    // These two buttons show the fallback: their tooltip equals their label.
    EXPECT_EQ(Find(toolbarItems.editorToolbarItems, "Paste from Pages/Word")->tooltip,
              QStringLiteral("Paste from Pages/Word"));
    EXPECT_EQ(Find(toolbarItems.editorToolbarItems, "Favourite")->tooltip, QStringLiteral("Favourite"));
}

// A command of 0x1000 or more posts the menu event whose number is the rest: Smaller is 0x1000 +
// 193 and posts 193, and Quit posts 0. A small number such as 2 for Print opens a drop-down
// instead.
TEST_F(ToolbarButtons, ButtonsPostTheirMenuEventOrOpenTheirDropDown) {
    signedIn.isAdministrator = 1;
    BuildMainToolbar();
    BuildEditorToolbar();
    BuildStudentToolbar();
    const struct {
        // A reference to the global list, so the toolbars must not be rebuilt while the cases are
        // in use.
        const QList<ToolbarItem>& items;
        const char* label;
        qint32 command;
    } cases[] = {
        {toolbarItems.mainToolbarItems, "Quit", 0x1000},
        {toolbarItems.mainToolbarItems, "Spellchecker", 0x1000 + 368},
        {toolbarItems.mainToolbarItems, "Print", 2},
        {toolbarItems.mainToolbarItems, "Admin", 5},
        {toolbarItems.mainToolbarItems, "Advanced", 7},
        {toolbarItems.editorToolbarItems, "Smaller", 0x1000 + 193},
        {toolbarItems.editorToolbarItems, "Colour", 10},
        {toolbarItems.editorToolbarItems, "Favourite", 17},
        {toolbarItems.studentToolbarItems, "Sort", 1},
        {toolbarItems.studentToolbarItems, "Edit", 0x1000 + 114},
    };
    for (const auto& c : cases) {
        const ToolbarItem* item = Find(c.items, c.label);
        ASSERT_NE(item, nullptr) << c.label;
        EXPECT_EQ(item->commandId, c.command) << c.label;
    }
}

// Window 7 as start-up builds and shows it, with the real toolbars.
struct ToolbarWindow : main_window_test::MainWindowTest {
    // The values are set after the base set-up so that they stand. An administrator online, a
    // newer version and assessment switched on make every main button visible, which is the widest
    // case for the layout.
    void SetUp() override {
        MainWindowTest::SetUp();
        ToolbarClearToolbars();
        startupState.loginMode = 0;
        signedIn.isAdministrator = 1;
        startupResources.programVersion = QStringLiteral("2024r6.5.74");
        signInState.newestVersion = QStringLiteral("2024r6.6.01");
        schoolDetails.assessment = 1;
    }
    void TearDown() override {
        // The window is taken down first, while the lists its toolbars were built from are still
        // filled.
        MainWindowTest::TearDown();
        ToolbarClearToolbars();
        signInState.reset();
        ForgetSignedInTeacher();
    }
    // The editor side's strip as the editor area's arrangement sizes it.
    static void ArrangeEditorStrip() {
        tk::MoveControl(kEditorToolbarCanvas, 0, 0, tk::ControlWidth(kEditorSide), workingValues.editorToolbarHeight);
        // -1 draws the strip with no button hovered.
        DrawEditorToolbar(-1, 0);
    }
    // The control's place in window coordinates, which are also the coordinates used to read
    // pixels from a grab of the window.
    static QRect Rect(int control) {
        QWidget* widget = tk::detail::ControlWidget(control);
        return QRect(widget->mapTo(widget->window(), QPoint(0, 0)), widget->size());
    }
};

TEST_F(ToolbarWindow, BuiltLastAndDrawnInTheShownWindow) {
    BuildMainWindow();
    // Five buttons and two separators, present as soon as the window is built and before it is
    // shown.
    EXPECT_EQ(ToolbarShown(toolbarItems.studentToolbarItems).size(), 7);
    ShowMainWindowAtStart();
    Settle();
    ArrangeEditorStrip();
    DrawMainToolbar(-1, 0);
    for (int canvas : {kMainToolbarCanvas, kPupilToolbarCanvas, kEditorToolbarCanvas}) {
        SCOPED_TRACE(canvas);
        EXPECT_GT(tk::ControlWidth(canvas), 200);
    }
    EXPECT_EQ(tk::ControlHeight(kPupilToolbarCanvas), 33);
    // The recorded drawing width must equal the canvas's final width, which shows that the toolbar
    // was drawn at its laid-out size.
    EXPECT_EQ(toolbarState.mainDrawing.width, tk::ControlWidth(kMainToolbarCanvas));
    EXPECT_EQ(toolbarState.studentDrawing.width, tk::ControlWidth(kPupilToolbarCanvas));
    // Every shown main button fits the 1020-pixel window.
    const ToolbarItem* quit = Find(toolbarItems.mainToolbarItems, "Quit");
    ASSERT_NE(quit, nullptr);
    // A start above 0 shows that the button has been given a place. Quit is the last button, so if
    // it ends inside the canvas the ones before it fit too.
    EXPECT_GT(quit->xStart, 0);
    EXPECT_LT(quit->xEnd, tk::ControlWidth(kMainToolbarCanvas));
}

// The stored height has to survive the build, when drawing happens before the splitter has its
// real position. Once the window is shown the direction turns round: moving the splitter to 90 and
// drawing again changes the setting.
TEST_F(ToolbarWindow, TheToolbarHeightSettingFollowsTheSplitterOnceShown) {
    userSettings.ToolbarHeight = 66;
    schoolDetails.assessment = 0;  // hides a button, which draws before the window is laid out
    BuildMainWindow();
    EXPECT_EQ(userSettings.ToolbarHeight, 66);
    ShowMainWindowAtStart();
    Settle();
    EXPECT_EQ(tk::GetState(kToolbarSplitter), 66);
    tk::SetState(kToolbarSplitter, 90);
    Settle();
    DrawMainToolbar(-1, 0);
    EXPECT_EQ(userSettings.ToolbarHeight, 90);
}

// One run of the grab test. The colours are written as 0xBBGGRR to match Bgr(), and `name` ends up
// in both the test's name and the picture's file name.
struct Appearance {
    const char* name;
    int dark;
    quint32 background;
    quint32 hovered;
};

struct ToolbarGrab : ToolbarWindow, ::testing::WithParamInterface<Appearance> {
    // Taken when the fixture is constructed, before the test can change the palette. The palette
    // belongs to the whole application, so TearDown has to put it back or later tests would run in
    // dark colours.
    QPalette original = QApplication::palette();
    void TearDown() override {
        QApplication::setPalette(original);
        ToolbarWindow::TearDown();
    }
    // The widgets in dark colours too, as a dark system appearance gives them.
    void UseDarkWidgets() {
        QPalette dark = original;
        dark.setColor(QPalette::Window, QColor(0x30, 0x30, 0x30));
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, QColor(0x40, 0x40, 0x40));
        dark.setColor(QPalette::ButtonText, Qt::white);
        QApplication::setPalette(dark);
    }
};

TEST_P(ToolbarGrab, TheWindowShowsTheThreeToolbars) {
    const Appearance& a = GetParam();
    // The appearance and the highlight image are set before the window is built, so that the first
    // drawing already uses them.
    firstValues.darkMode = a.dark;
    if (a.dark != 0) UseDarkWidgets();
    startupResources.updateHighlightImage = ComposeIconImage(kUpdateHighlightCode, 1);
    BuildMainWindow();
    ShowMainWindowAtStart();
    Settle();
    ArrangeEditorStrip();
    // The Update button's blink, a disabled pupil button, hovered Print and Bold.
    UpdateMainToolbarButton(QStringLiteral("Update"), startupResources.updateHighlightImage, -1);
    UpdateStudentToolbarButton(QStringLiteral("add"), -1, 1);
    const ToolbarItem* print = Find(toolbarItems.mainToolbarItems, "Print");
    ASSERT_NE(print, nullptr);
    // The difference of the pointers is the item's index from 0, and the drawing function counts
    // from 1, hence the + 1. Separators and hidden items count too, as the index runs over the
    // full list.
    DrawMainToolbar(int(print - toolbarItems.mainToolbarItems.constData()) + 1, 0);
    // Counted from 1 with the separators, Bold is the ninth item of the editor toolbar.
    DrawEditorToolbar(9, 0);
    const QImage window = main_window_test::Grab(kMainWindow);
    window.save(main_window_test::BuildFolder() + QStringLiteral("/toolbars_%1.png").arg(QLatin1String(a.name)));

    const QRect main = Rect(kMainToolbarCanvas);
    const QRect editor = Rect(kEditorToolbarCanvas);
    const QRect pupil = Rect(kPupilToolbarCanvas);
    // The pixel checks need a wide strip, so that its right end lies clear of the buttons.
    ASSERT_GT(main.width(), 900);
    // Near the right end there is only background, while one pixel inside Print's start shows the
    // hover colour.
    EXPECT_EQ(Bgr(window, main.right() - 5, main.top() + 2), a.background);
    EXPECT_EQ(Bgr(window, main.left() + print->xStart + 1, main.top() + 1), a.hovered);
    // The editor strip's left edge and the pupil strip's top edge are the same dark grey in both
    // appearances, so these two values do not come from the parameter.
    EXPECT_EQ(Bgr(window, editor.left(), editor.top() + 10), 0x404040u);
    EXPECT_EQ(Bgr(window, pupil.left() + pupil.width() / 2, pupil.top()), 0x404040u);
    EXPECT_EQ(Bgr(window, pupil.right() - 5, pupil.top() + 10), a.background);
}

INSTANTIATE_TEST_SUITE_P(Appearances, ToolbarGrab,
                         ::testing::Values(Appearance{"light", 0, 0xFFFFFF, 0xE0E0E0},
                                           Appearance{"dark", 1, 0x000000, 0x404040}),
                         [](const ::testing::TestParamInfo<Appearance>& info) {
                             // GoogleTest requires these suffixes to be unique and made of
                             // letters, digits or underscores, so a new appearance needs a name of
                             // that kind.
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace qm
