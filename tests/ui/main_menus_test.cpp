// The main window's pop-up menus as a teacher meets them. Each pop-up is shown
// offscreen and read back from the real menu (texts as shown, icons by their
// pixels, ticks, submenus and separators) and compared with dumps written by
// hand from the menu tables of the design, one fixture file per sign-in;
// items are chosen with mouse input; the status bar's fields are measured.

#include "ui_support.h"

#include "support/menu_input.h"

#include "model/school_details.h"
#include "model/session_state.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "support/test_paths.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "toolkit/status_bar.h"
#include "ui/main_menu_state.h"
#include "ui/main_menus.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStatusBar>

#include <functional>
#include <string>
#include <vector>

namespace qm {
namespace {

// Every image number up to this one is a solid 16 by 16 picture whose colour
// encodes the number, so a shown icon tells which number it was made from.
// The numbers above it hold the toolkit's own images.
constexpr int kLastTestIcon = 267;
// A picture with another blue cannot be a test icon, and IconNumber reports it as -1 instead of
// decoding a false number.
constexpr int kIconMarker = 0x5A;  // blue of every test icon

// The colour has blue in its high byte, then green, then red. Number 260 is 0x104, so it becomes
// green 1 and red 4, and IconNumber gets it back as 1 * 256 + 4. The low byte alone would not do,
// as the numbers go past 255.
quint32 IconColour(int n) { return quint32(kIconMarker) << 16 | quint32(n >> 8) << 8 | quint32(n & 0xFF); }

// 0 for the blank place (or none, where a tick takes it), -1 for a picture
// that is no test icon.
int IconNumber(const QIcon& icon) {
    if (icon.isNull()) return 0;
    const QImage image = icon.pixmap(QSize(16, 16)).toImage();
    if (image.isNull()) return -1;
    // The middle pixel is enough, because a test icon has one colour all over.
    const QRgb p = image.pixel(8, 8);
    // Transparency must be tested before the blue value. A transparent pixel would otherwise fail
    // the marker test and be reported as -1 instead of as a blank place.
    if (qAlpha(p) == 0) return 0;
    return qBlue(p) == kIconMarker ? qGreen(p) << 8 | qRed(p) : -1;
}

// Writes the lines in the form of the fixture files: number, text and icon, then "ticked" or
// "disabled" where they apply. Each submenu level indents its lines by two more spaces, so the
// depth of an item is compared too.
void DumpMenu(const QMenu* menu, int depth, QStringList& lines) {
    const QString indent(2 * depth, QLatin1Char(' '));
    const QString bar = QStringLiteral(" | ");
    for (QAction* action : menu->actions()) {
        if (action->isSeparator()) {
            lines << indent + QStringLiteral("---");
            continue;
        }
        const QString icon = QString::number(IconNumber(action->icon()));
        // A submenu's entry has "sub" in place of a number, and its items follow directly below
        // it. Ticks and greying are written for plain items only.
        if (QMenu* sub = action->menu()) {
            lines << indent + QStringLiteral("sub") + bar + action->text() + bar + icon;
            DumpMenu(sub, depth + 1, lines);
            continue;
        }
        QString line = indent + QString::number(action->data().toInt()) + bar + action->text() + bar + icon;
        if (action->isChecked()) line += bar + QStringLiteral("ticked");
        if (!action->isEnabled()) line += bar + QStringLiteral("disabled");
        lines << line;
    }
}

// Shows the pop-up for window 7 as a toolbar click does.
QMenu* ShowForMainWindow(int popup) {
    tk::ShowPopup(popup, kMainWindow, 200, 150);
    // The cast gives null when no pop-up is open or the open one is not a menu, so callers test
    // the result before they use it.
    return qobject_cast<QMenu*>(QApplication::activePopupWidget());
}

// One line per entry, joined, so that a failure shows a readable difference.
std::string Dump(int popup) {
    QStringList lines;
    if (QMenu* menu = ShowForMainWindow(popup)) {
        DumpMenu(menu, 0, lines);
        // The menu is closed before returning, so that the next call finds its own pop-up as the
        // active one.
        menu->close();
    }
    return lines.join(QLatin1Char('\n')).toStdString();
}

// Searches depth first and returns the first item with the number, or null. An entry that opens a
// submenu is searched through but is not itself a match, whatever its data.
QAction* FindItem(const QMenu* menu, int number) {
    for (QAction* action : menu->actions()) {
        if (action->menu()) {
            if (QAction* inner = FindItem(action->menu(), number)) return inner;
        } else if (!action->isSeparator() && action->data().toInt() == number) {
            return action;
        }
    }
    return nullptr;
}

// A missing pop-up or item gives an empty text, so the comparison in the test fails with the
// item's number instead of crashing.
std::string MainItemText(int popup, int number) {
    QString text;
    if (QMenu* menu = ShowForMainWindow(popup)) {
        if (QAction* action = FindItem(menu, number)) text = action->text();
        menu->close();
    }
    return text.toStdString();
}

struct ExpectedPopup {
    int popup = 0;
    QStringList lines;
    // Joins the lines exactly as Dump does, so the two strings can be compared directly.
    std::string text() const { return lines.join(QLatin1Char('\n')).toStdString(); }
};

// Sections "[popup N]" of a fixture file; "#" lines and blank lines are notes.
std::vector<ExpectedPopup> ReadDumps(const char* name) {
    std::vector<ExpectedPopup> popups;
    QFile file(qm_test::DataPath(u"/fixtures/main_menus/") + QLatin1String(name));
    // A file that cannot be opened gives no pop-ups at all. The test must reject an empty result,
    // or it would pass without comparing anything.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return popups;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // A note needs its "#" in the first column; an indented line counts as a menu line.
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        if (line.startsWith(QStringLiteral("[popup "))) {
            // For "[popup 12]", mid(7) leaves "12]" and chopped(1) takes the bracket off, which
            // gives 12.
            popups.push_back({line.mid(7).chopped(1).toInt(), {}});
        } else if (!popups.empty()) {
            // The line is stored untrimmed because its leading spaces show the submenu depth.
            // Lines before the first section header belong to no pop-up and are dropped.
            popups.back().lines << line;
        }
    }
    return popups;
}

using test::WaitUntil;

void MainClick(QMenu* menu, QAction* action) { test::ClickMenuEntry(menu, action); }

// The test icons are made once for the whole suite. SetUp then puts settings, start-up state,
// edition and school words back before each test, and a test builds its pop-ups after changing
// what it needs.
class MainMenus : public uitest::UiTest {
protected:
    static void SetUpTestSuite() {
        UiTest::SetUpTestSuite();
        FillVocabularyTables();
        // A returned number equal to n means the image was made. If one is missing, the suite
        // stops here, before the dumps could show wrong icon numbers.
        for (int n = 1; n <= kLastTestIcon; ++n) ASSERT_EQ(tk::CreateImage(n, 16, 16, 24, IconColour(n)), n);
    }
    static void TearDownTestSuite() {
        for (int n = 1; n <= kLastTestIcon; ++n) tk::FreeImage(n);
    }

    // The table test also calls this directly between its cases, so that the settings and the
    // login mode changed by one case do not reach the next.
    void SetUp() override {
        UiTest::SetUp();
        SetSettingDefaults(1);
        startupState.reset();
        mainMenuTexts.reset();
        programIdentity.mainEditionFlag = 1;
        // With 1 in both fields the menus say "Pupil" and "Class"; with 0 they say "Student" and
        // "Form".
        schoolDetails.pupil = 1;
        schoolDetails.class_ = 1;
        tk::ClearEvents();
    }
    void TearDown() override {
        // Only some of the tests open the main window; the others show pop-ups without it.
        if (tk::WindowExists(kMainWindow)) tk::CloseWindow(kMainWindow);
        tk::ClearEvents();
    }
};

void SecondEdition() {
    programIdentity.mainEditionFlag = 0;
    programIdentity.secondEditionFlag = 1;
    programIdentity.programTitle = QStringLiteral("Tandaro");
}

void FlipToggles() {
    UserSettings& s = userSettings;
    s.WordCount = 0;
    s.RenderHighVisibility = 1;
    s.RenderCommands = 1;
    s.RenderAutoShow = 1;
    s.RenderHRuler = 1;
    s.RenderVRuler = 1;
    s.RenderPronouns = 0;
    s.RenderQuickReplace = 0;
    s.RenderSpellingErrors = 0;
    s.RenderMissingPortraits = 1;
    s.RenderImageBorder = 1;
    s.OpenPDF = 0;
    s.SpareBlank = 1;
    s.SkipBlank = 1;
    s.RotateLandscape = 0;
    s.SeparateJobs = 1;
    // These three are choices, not switches. The values 2, 8 and 5 are each one below those used
    // by the first out_of_range case, so they are the last that are still in range.
    s.RenderBankType = 2;
    s.RenderScale = 8;
    s.AutoSave = 5;
}

// The administrator value goes to BuildMainPopups. Since prepare is a plain function pointer, the
// lambdas in the table cannot capture anything.
struct MenuCase {
    const char* fixture;
    int administrator;
    void (*prepare)();
};

// The out_of_range fixture serves two cases, one with values just above each range and one with
// -1. Both must give the same menus.
const MenuCase kMenuCases[] = {
    {"defaults.txt", 0, [] {}},
    {"pdf_preview.txt", 0, [] { userSettings.PDFPreview = 1; }},
    {"auto_save_off.txt", 0, [] { userSettings.AutoSave = 0; }},
    {"offline.txt", 0, [] { startupState.loginMode = 1; }},
    {"administrator_main.txt", 1, [] {}},
    {"administrator_second.txt", 1, SecondEdition},
    {"teacher_second.txt", 0, SecondEdition},
    {"out_of_range.txt", 0,
     [] {
         userSettings.RenderBankType = 3;
         userSettings.RenderScale = 9;
         userSettings.AutoSave = 6;
     }},
    {"out_of_range.txt", 0,
     [] {
         userSettings.RenderBankType = -1;
         userSettings.RenderScale = -1;
         userSettings.AutoSave = -1;
     }},
    {"toggles_flipped.txt", 0, FlipToggles},
};

TEST_F(MainMenus, EachSignInGetsThePopupsOfTheTables) {
    for (const MenuCase& c : kMenuCases) {
        SCOPED_TRACE(c.fixture);
        // The order matters: defaults first, then the case's own changes, then the build, because
        // the pop-ups take their ticks and items from the settings when they are built.
        SetUp();
        c.prepare();
        BuildMainPopups(c.administrator);
        const std::vector<ExpectedPopup> expected = ReadDumps(c.fixture);
        // A missing or empty fixture would otherwise leave the loop below with nothing to compare.
        ASSERT_FALSE(expected.empty());
        for (const ExpectedPopup& popup : expected) {
            SCOPED_TRACE(popup.popup);
            EXPECT_EQ(Dump(popup.popup), popup.text());
        }
    }
}

// The items of the nine submenus are gathered in menu order, then checked as one run. There are 84
// of them from 211, so the last is 211 + 83 = 294.
TEST_F(MainMenus, CharacterItemsRunOnWithoutAGapThroughTheNineSubmenus) {
    BuildMainPopups(0);
    QMenu* more = ShowForMainWindow(kMorePopup);
    ASSERT_NE(more, nullptr);
    QMenu* insert = nullptr;
    for (QAction* action : more->actions())
        if (action->menu() && action->text() == QStringLiteral("Insert")) insert = action->menu();
    ASSERT_NE(insert, nullptr);

    QStringList titles;
    QList<int> numbers;
    QHash<int, QString> texts;
    for (QAction* action : insert->actions()) {
        if (action->isSeparator()) break;  // the characters come before the bullets
        ASSERT_NE(action->menu(), nullptr) << action->text().toStdString();
        titles << action->text();
        for (QAction* item : action->menu()->actions()) {
            numbers << item->data().toInt();
            // The list keeps the order and any repeated number, which the map would hide. The map
            // gives the text for a number.
            texts.insert(item->data().toInt(), item->text());
        }
    }
    more->close();

    EXPECT_EQ(titles.size(), 9);
    // value() is used because the count above is only expected, not asserted. With fewer than nine
    // titles it gives an empty text instead of reading past the end.
    EXPECT_EQ(titles.value(8).toStdString(), "Symbols  marks");
    ASSERT_EQ(numbers.size(), 84);
    for (int i = 0; i < numbers.size(); ++i) EXPECT_EQ(numbers[i], 211 + i);
    for (auto it = texts.cbegin(); it != texts.cend(); ++it) EXPECT_EQ(it.value().size(), 1) << it.key();

    // These are the first number, the last and two between them, so a character set shifted by one
    // place would show.
    const struct {
        int number;
        char16_t character;
    } kSpots[] = {{211, u'\u00C0'}, {260, u'\u00A1'}, {264, u'\u00DF'}, {294, u'\u00B6'}};
    for (const auto& spot : kSpots)
        EXPECT_EQ(texts.value(spot.number).toStdString(), QString(QChar(spot.character)).toStdString()) << spot.number;
}

// The same pop-ups are read three times: as built, after the first call, and after the school's
// words change. They are not built again in between, so the new texts must come from
// SetStudentMenuTexts alone.
TEST_F(MainMenus, PupilWordItemsTakeTheSchoolsWordsWhenAskedAndOnlyThen) {
    struct Words {
        int popup, number;
        const char* built;
        const char* pupilClass;
        const char* studentForm;
    };
    const Words kItems[] = {
        {kPrintPopup, 87, "Selected", "Selected pupil(s)", "Selected student(s)"},
        {kPrintPopup, 88, "All listed", "All listed pupils", "All listed students"},
        {kPrintPopup, 89, "Selected", "Selected pupil(s)", "Selected student(s)"},
        {kPrintPopup, 90, "All", "All listed pupils", "All listed students"},
        {kBackupsPopup, 91, "Selected", "Selected pupil(s)", "Selected student(s)"},
        {kBackupsPopup, 92, "All listed", "All listed pupils", "All listed students"},
        {kBackupsPopup, 93, "Selected", "Selected pupil(s)", "Selected student(s)"},
        {kBackupsPopup, 94, "All listed", "All listed pupils", "All listed students"},
        {kBackupsPopup, 95, "Selected", "Selected pupil(s)", "Selected student(s)"},
        {kBackupsPopup, 96, "All listed", "All listed pupils", "All listed students"},
        {kAdminPopup, 127, "f/c", "Classes", "Forms"},
        {kAdminPopup, 131, "s/p", "Pupils", "Students"},
        {kAdminPopup, 178, "wizard", "Pupil wizard", "Student wizard"},
    };
    BuildMainPopups(1);
    for (const Words& w : kItems) EXPECT_EQ(MainItemText(w.popup, w.number), w.built) << w.number;

    EXPECT_EQ(SetStudentMenuTexts(), 0);
    for (const Words& w : kItems) EXPECT_EQ(MainItemText(w.popup, w.number), w.pupilClass) << w.number;

    // The texts already say "pupil" at this point, so the second call has to replace a whole text
    // and not just complete the built one.
    schoolDetails.pupil = 0;
    schoolDetails.class_ = 0;
    SetStudentMenuTexts();
    for (const Words& w : kItems) EXPECT_EQ(MainItemText(w.popup, w.number), w.studentForm) << w.number;
    // The sort menu's submenu keeps the word in force when it was built.
    EXPECT_NE(Dump(kSortPopup).find("\nsub | Class | 0\n"), std::string::npos);
    // SetUp has reset these texts, so what is read here was set by the calls in this test.
    EXPECT_EQ(mainMenuTexts.forenameFirstText.toStdString(), "Forename, Surname");
    EXPECT_EQ(mainMenuTexts.surnameFirstText.toStdString(), "Surname, Forename");
    EXPECT_EQ(mainMenuTexts.wizardMenuText.toStdString(), "Quickstart wizard");
}

// Each choice walks down its submenus by clicking, as a user would, then clicks the item and reads
// the event that arrives. The titles in submenus run from the outermost inwards.
TEST_F(MainMenus, AnItemChosenWithTheMousePostsItsNumberToTheMainWindow) {
    struct Choice {
        int popup;
        std::vector<const char*> submenus;
        int number;
        bool toCome = false;  // greyed: a click posts nothing
    };
    const Choice kChoices[] = {
        {kSortPopup, {"Class"}, 44},
        {kPrintPopup, {"PDF", "Preview PDF Quality"}, 101},
        {kViewPopup, {"Auto save"}, 28},
        {kViewPopup, {}, 122},
        {kBackupsPopup, {}, 181},
        {kBackupsPopup, {}, 123},
        {kAdminPopup, {}, 116},
        {kHelpPopup, {}, 601},
        {kAdvancedPopup, {"Miscellaneous"}, 620},
        {kAdvancedPopup, {"Backup and Recovery", "Import custom statement banks"}, 432},
        {kAdvancedPopup, {}, 183},
        {kMorePopup, {"Insert", "Foreign"}, 260},
        {kColourPopup, {}, 299},
        {kFavouritePopup, {"Advanced"}, 427},
        {kAdminPopup, {}, 178},
    };
    // The chosen item's event names this window, so it is opened before the first pop-up is shown.
    ASSERT_TRUE(tk::OpenWindow(kMainWindow, 1020, 700, QStringLiteral("Quillmark"), tk::kWindowResizable));
    BuildMainPopups(1);
    for (const Choice& choice : kChoices) {
        SCOPED_TRACE(choice.number);
        QMenu* menu = ShowForMainWindow(choice.popup);
        ASSERT_NE(menu, nullptr);
        for (const char* title : choice.submenus) {
            QAction* entry = nullptr;
            for (QAction* action : menu->actions())
                if (action->menu() && action->text() == QLatin1String(title)) entry = action;
            ASSERT_NE(entry, nullptr) << title;
            MainClick(menu, entry);
            menu = entry->menu();
            // A submenu opens only as events are processed. Clicking inside it before it is
            // visible would miss the item.
            ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); })) << title;
        }
        QAction* item = FindItem(menu, choice.number);
        ASSERT_NE(item, nullptr);
        // The picture is taken before the click, because choosing an item closes the menu. It
        // shows the innermost menu opened, but its file is named after the top pop-up, so later
        // choices from the same pop-up overwrite it.
        menu->grab().save(qm_test::BinaryPath(u"/main_menu_%1.png").arg(choice.popup));
        MainClick(menu, item);
        if (choice.toCome) {
            EXPECT_FALSE(item->isEnabled());
            EXPECT_EQ(tk::WaitEvent(200).kind, tk::kEventNone);
            while (QWidget* open = QApplication::activePopupWidget()) open->close();
            continue;
        }
        const tk::Event event = tk::WaitEvent(1000);
        EXPECT_EQ(event.kind, tk::kEventMenu);
        EXPECT_EQ(event.window, kMainWindow);
        EXPECT_EQ(event.menu, choice.number);
        // All pop-ups must be gone before the next choice, or ShowForMainWindow could return the
        // old one as the active pop-up.
        EXPECT_TRUE(WaitUntil([] { return QApplication::activePopupWidget() == nullptr; }));
    }
}

// The fixed fields take 130 + 100 + 180 + 30 + 80 = 520. Field 2 is therefore 500 wide in a bar of
// 1020 and 880 in one of 1400.
TEST_F(MainMenus, StatusBarFieldTwoTakesWhatTheFixedFieldsLeave) {
    ASSERT_TRUE(tk::OpenWindow(kMainWindow, 1020, 700, QStringLiteral("Quillmark"), tk::kWindowResizable));
    BuildMainStatusBar();
    ASSERT_TRUE(tk::StatusBarExists(kMainStatusBar));
    tk::ShowWindow(kMainWindow);
    QStatusBar* status = tk::detail::WindowWidget(kMainWindow)->findChild<QStatusBar*>();
    ASSERT_NE(status, nullptr);
    // Every field holds a progress bar; the field is the bar's holder.
    QList<QWidget*> fields;
    for (QProgressBar* bar : status->findChildren<QProgressBar*>()) fields << bar->parentWidget();
    ASSERT_EQ(fields.size(), 6);

    for (int width : {1020, 1400}) {
        SCOPED_TRACE(width);
        tk::SetInnerSize(kMainWindow, width, 700);
        // The new size reaches the bar and then its fields through events, so both widths are
        // waited for before positions are read.
        ASSERT_TRUE(WaitUntil([&] { return status->width() == width && fields[2]->width() == width - 520; }))
            << "field 2 is " << fields[2]->width() << " wide in a bar of " << status->width();
        // The -1 marks the field that stretches; its width has been checked by the wait above.
        const int fixed[] = {130, 100, -1, 180, 30, 80};
        int x = 0;
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(fields[i]->mapTo(status, QPoint(0, 0)).x(), x) << "field " << i;
            if (fixed[i] > 0) {
                EXPECT_EQ(fields[i]->width(), fixed[i]) << "field " << i;
            }
            // The running sum makes sure that the fields touch without gaps. At 1020 they start at
            // 0, 130, 230, 730, 910 and 940.
            x += fields[i]->width();
        }
    }

    // Field 2 is a progress bar at 0; no other field shows one.
    for (int i = 0; i < 6; ++i) {
        const QProgressBar* bar = fields[i]->findChild<QProgressBar*>();
        ASSERT_NE(bar, nullptr);
        // isVisibleTo asks whether the progress bar would show if the status bar did, so the
        // answer does not depend on the state of the main window.
        EXPECT_EQ(bar->isVisibleTo(status), i == 2) << "field " << i;
        if (i == 2) {
            EXPECT_EQ(bar->value(), 0);
        }
    }
    tk::SetInnerSize(kMainWindow, 1020, 700);
    QApplication::processEvents();
    // Cuts a strip 24 high that starts at the top of the status bar, which stands at the bottom of
    // the 700 high window.
    EXPECT_TRUE(uitest::Grab(kMainWindow).copy(0, 700 - tk::StatusBarHeight(kMainStatusBar), 1020, 24)
                    .save(qm_test::BinaryPath(u"/main_status_bar.png")));
}

}  // namespace
}  // namespace qm
