/*
 * Builds the main window's pop-up menus and status bar from constant tables. BuildMainPopups first
 * sets the shared texts in mainMenuTexts and condenses the sign-in state into a set of bits, then
 * BuildRows walks each popup's table, skips the rows whose needs are not met and turns the others
 * into menu calls. Nesting comes purely from the order of the rows: a Sub row opens a level and an
 * End row closes it. Tables shared with other menus are spliced in by Block rows or by
 * AddMenuBlock. SetStudentMenuTexts runs afterwards, because it replaces captions of items already
 * built.
 */
#include "ui/main_menus.h"

#include "model/session_state.h"
#include "model/user_settings.h"
#include "model/vocabulary_tables.h"
#include "toolkit/menus.h"
#include "toolkit/status_bar.h"
#include "toolkit/windows.h"
#include "ui/icon_buttons.h"
#include "ui/main_menu_state.h"
#include "ui/main_window_controls.h"
#include "ui/terminology.h"
#include "ui/window_state.h"

#include <QtGlobal>

#include <algorithm>
#include <span>

namespace qm {

namespace {

// Facts of the sign-in a row can depend on; a row is built when all the
// facts it needs hold.
enum Need : unsigned {
    // No bits, so the test in BuildRows passes whatever the facts are. AddMenuBlock also passes it
    // as an empty set of facts.
    kAlways = 0,
    kAdministrator = 1u << 0,
    // A separate bit and not just the absence of kAdministrator, because a row's needs can demand
    // that a bit is set but cannot demand that it is clear. The edition and PDF preview pairs work
    // the same way.
    kNotAdministrator = 1u << 1,
    kOnline = 1u << 2,
    kMainEdition = 1u << 3,
    kSecondEdition = 1u << 4,
    kNotSecondEdition = 1u << 5,
    kPdfPreview = 1u << 6,
    kNoPdfPreview = 1u << 7,
};

// Tells BuildRows what to do with a row. GroupTick adds nothing but ticks an item added earlier,
// while Characters and Block each expand into further menu entries.
enum class Kind : quint8 { Item, Submenu, Close, Separator, GroupTick, Characters, Block };

// Where an item's text comes from: the row's own text, a global, or the row's
// text with the program's title in place of "%1".
enum class Source : quint8 { Literal, ForenameFirst, SurnameFirst, Wizard, WithTitle };

using Setting = qint64 UserSettings::*;

// One step in building a menu. The defaults describe an unconditional item without icon or tick,
// so the helpers below set just the fields that differ. The meaning of number and state depends on
// kind, so a row is best made through its helper.
struct Row {
    Kind kind = Kind::Item;
    int number = 0;  // GroupTick: the group's first number
    const char16_t* text = u"";
    int icon = 0;
    unsigned needs = kAlways;
    Setting setting = nullptr;  // toggle: its value is the item's state; GroupTick: the chosen offset
    int state = -1;             // without a setting; GroupTick: the number of items
    Source source = Source::Literal;
};

constexpr Row Item(int number, const char16_t* text, int icon = 0) { return Row{Kind::Item, number, text, icon}; }
// Keeps a pointer to the settings member, not its value, so the table can be a compile-time
// constant while RowState reads the current value whenever the menu is built.
constexpr Row Toggle(int number, const char16_t* text, int icon, Setting setting) {
    Row row = Item(number, text, icon);
    row.setting = setting;
    return row;
}
// State 0 in place of the default -1 gives the item a cleared tick from the start, with no setting
// behind it.
constexpr Row Unticked(int number, const char16_t* text) {
    Row row = Item(number, text);
    row.state = 0;
    return row;
}
// The name-order and wizard sources ignore `text`; WithTitle needs it, with a %1 where the title
// goes.
constexpr Row From(int number, Source source, int icon = 0, const char16_t* text = u"") {
    Row row = Item(number, text, icon);
    row.source = source;
    return row;
}
// Needs a matching End in the same table. Needs are tested row by row, so a condition on a Sub
// would have to be repeated on its contents and its End, or the End would close an outer level.
constexpr Row Sub(const char16_t* text, int icon = 0) { return Row{Kind::Submenu, 0, text, icon}; }
constexpr Row End() { return Row{Kind::Close}; }
constexpr Row Line() { return Row{Kind::Separator}; }
// Goes after the items it covers, whose numbers must be consecutive. Group(13, 3, ...) covers 13
// to 15, and a setting of 1 ticks 14.
constexpr Row Group(int first, int count, Setting setting) {
    Row row{Kind::GroupTick, first};
    row.setting = setting;
    row.state = count;
    return row;
}
constexpr Row Characters() { return Row{Kind::Characters}; }
// Rows shared with other menus, built from their own table (number: the block).
constexpr Row Block(MenuBlock block) { return Row{Kind::Block, int(block)}; }
// Replaces the row's needs and does not add to them. Several conditions therefore go into one call
// joined with |, and all of them must hold; nesting two calls would keep just the outer one.
constexpr Row Only(unsigned needs, Row row) {
    row.needs = needs;
    return row;
}

// The same two captions recur at every level, so the number alone tells the choices apart: odd
// numbers sort by forename first, even ones by surname first. The numbers do not follow the order
// on screen.
constexpr Row kSortMenu[] = {
    From(33, Source::ForenameFirst),
    From(34, Source::SurnameFirst),
    Line(),
    Sub(u"[Form]"),
        From(43, Source::ForenameFirst),
        From(44, Source::SurnameFirst),
    End(),
    Sub(u"Year"),
        From(45, Source::ForenameFirst),
        From(46, Source::SurnameFirst),
    End(),
    Line(),
    Sub(u"Reading"),
        From(35, Source::ForenameFirst),
        From(36, Source::SurnameFirst),
    End(),
    Sub(u"Writing"),
        From(37, Source::ForenameFirst),
        From(38, Source::SurnameFirst),
    End(),
    Sub(u"Spelling"),
        From(39, Source::ForenameFirst),
        From(40, Source::SurnameFirst),
    End(),
    Sub(u"Mathematics"),
        From(41, Source::ForenameFirst),
        From(42, Source::SurnameFirst),
    End(),
};

// Both preview rows use number 86, but their needs are opposite bits of which SignInFacts sets
// exactly one, so a single one is built. Its caption reflects PDFPreview at the time of building.
// The captions of 87 to 90 are provisional, as SetStudentMenuTexts replaces them.
constexpr Row kPrintMenu[] = {
    Only(kPdfPreview, Item(86, u"Preview as PDF", 139)),
    Only(kNoPdfPreview, Item(86, u"Preview", 139)),
    Line(),
    Sub(u"Print", 139),
        Item(89, u"Selected", 139),
        Item(90, u"All", 139),
    End(),
    Sub(u"Booklet", 139),
        Item(87, u"Selected", 139),
        Item(88, u"All listed", 139),
    End(),
    Line(),
    Sub(u"PDF", 132),
        Toggle(99, u"Preview using PDF", 132, &UserSettings::PDFPreview),
        Sub(u"Preview PDF Quality", 132),
            Item(100, u"127dpi (Lower quality, faster)"),
            Item(101, u"254dpi (Medium quality, slower)"),
        End(),
        Toggle(98, u"Open PDF Reader after creation", 132, &UserSettings::OpenPDF),
    End(),
    Toggle(97, u"Print odd extra spare blank page", 262, &UserSettings::SpareBlank),
    Item(109, u"Select pages to print", 262),
    Toggle(105, u"Skip blank subjects", 262, &UserSettings::SkipBlank),
    Toggle(106, u"Rotate landscape 90 degrees", 262, &UserSettings::RotateLandscape),
    Toggle(107, u"Separate jobs to default printer", 262, &UserSettings::SeparateJobs),
};

// The first separator carries the same need as the item above it, so other users' menus do not
// open with a stray line. SetStudentMenuTexts later rewrites the captions of 91 to 96.
constexpr Row kBackupsMenu[] = {
    Only(kAdministrator, Item(124, u"GDPR Data Export", 73)),
    Only(kAdministrator, Line()),
    Item(123, u"Local restore information", 140),
    Line(),
    Sub(u"Report as PDF", 132),
        Item(91, u"Selected", 132),
        Item(92, u"All listed", 132),
        Line(),
        Sub(u"Report PDF Quality", 132),
            Item(102, u"127dpi (Lower quality, faster, small size)"),
            Item(103, u"254dpi (Medium quality, average size)"),
            Item(104, u"508dpi (High quality, slower, large size)"),
        End(),
    End(),
    Sub(u"Text to Word", 134),
        Item(93, u"Selected", 134),
        Item(94, u"All listed", 134),
    End(),
    Sub(u"Merge text with RTF document", 135),
        Item(95, u"Selected", 135),
        Item(96, u"All listed", 135),
    End(),
    Line(),
    Item(181, u"Legacy past reports", 246),
};

// Each Group row has to stay in step with the items above it, both in first number and in count.
// The zoom group covers the nine items 16 to 24, so a RenderScale of 5 ticks 21, "x 1". The auto
// save group starts at 25, so an AutoSave of 2 ticks 27, "30 Minutes".
constexpr Row kViewMenu[] = {
    Sub(u"Statement bank type"),
        Item(13, u"Years"),
        Item(14, u"Levels"),
        Item(15, u"Full"),
        Group(13, 3, &UserSettings::RenderBankType),
    End(),
    Line(),
    Toggle(622, u"Show subject word count", 0, &UserSettings::WordCount),
    Toggle(621, u"High visibility errors", 0, &UserSettings::RenderHighVisibility),
    Toggle(4, u"Show commands", 0, &UserSettings::RenderCommands),
    Toggle(5, u"Auto Show commands", 0, &UserSettings::RenderAutoShow),
    Toggle(6, u"Show H ruler", 237, &UserSettings::RenderHRuler),
    Toggle(7, u"Show V ruler", 238, &UserSettings::RenderVRuler),
    Toggle(8, u"Show pronouns", 0, &UserSettings::RenderPronouns),
    Toggle(9, u"Show quick replace", 0, &UserSettings::RenderQuickReplace),
    Toggle(10, u"Show spelling errors", 127, &UserSettings::RenderSpellingErrors),
    Toggle(11, u"Show missing portraits", 107, &UserSettings::RenderMissingPortraits),
    Toggle(12, u"Show image border", 0, &UserSettings::RenderImageBorder),
    Sub(u"Zoom"),
        Item(16, u"Auto", 130),
        Item(17, u"x 2"),
        Item(18, u"x 1.75"),
        Item(19, u"x 1.5"),
        Item(20, u"x 1.25"),
        Item(21, u"x 1"),
        Item(22, u"x 0.75"),
        Item(23, u"x 0.50"),
        Item(24, u"x 0.25"),
        Group(16, 9, &UserSettings::RenderScale),
    End(),
    Line(),
    Item(31, u"Remove auto pagebreaks"),
    Item(32, u"Refresh auto pagebreaks"),
    Line(),
    Sub(u"Auto save", 95),
        Item(25, u"Off"),
        Item(26, u"15 Minutes"),
        Item(27, u"30 Minutes"),
        Item(28, u"60 Minutes"),
        Item(29, u"90 Minutes"),
        Item(30, u"120 Minutes"),
        Group(25, 6, &UserSettings::AutoSave),
    End(),
    Only(kOnline, Item(140, u"Refresh settings", 52)),
    Only(kOnline, Line()),
    Item(122, u"Save list", 165),
};

// Items 610 and 618 need an administrator here and a non-administrator in kHelpMenu, so they do
// not show up in both menus at once. Number 135 has one caption per edition under opposite needs.
// The short captions of 127, 131 and 178 stand until SetStudentMenuTexts replaces them.
constexpr Row kAdminMenu[] = {
    Only(kAdministrator | kNotSecondEdition, Item(610, u"Happy? Review on Trustpilot", 172)),
    Only(kAdministrator, Item(618, u"Refer a school scheme...", 264)),
    Only(kAdministrator, Line()),
    From(176, Source::Wizard, 105),
    Item(178, u"wizard", 255),
    Line(),
    Item(116, u"School details", 240),
    Item(117, u"GDPR information", 216),
    Only(kMainEdition, Item(136, u"AI settings", 218)),
    Item(118, u"Fonts and colours", 243),
    Item(119, u"Format and page settings", 244),
    Item(120, u"Images", 173),
    Item(121, u"Grades", 195),
    Line(),
    Item(133, u"Reports", 261),
    Item(132, u"Subjects", 259),
    Item(129, u"Layouts", 260),
    Item(127, u"f/c", 257),
    Item(126, u"Teachers", 254),
    Item(131, u"s/p", 255),
    Item(128, u"Statement banks", 258),
    Item(134, u"Documents", 262),
    Line(),
    Only(kSecondEdition, Item(135, u"E-Mail Documents", 217)),
    Only(kNotSecondEdition, Item(135, u"E-Mail Documents (experimental)", 217)),
};

// Optional items bring their own separator with identical needs, so both come or go together. A
// non-administrator without the main edition loses 610 and its line but keeps 618 and its line.
constexpr Row kHelpMenu[] = {
    Item(601, u"Instructions", 163),
    Line(),
    Item(602, u"Server status", 163),
    Line(),
    Item(615, u"Send message to Support", 77),
    Item(617, u"Send email to Support", 80),
    Only(kMainEdition, Item(616, u"WhatsApp Support", 78)),
    Line(),
    Only(kNotAdministrator | kMainEdition, Item(610, u"Happy? Review on Trustpilot", 172)),
    Only(kNotAdministrator | kMainEdition, Line()),
    Only(kNotAdministrator, Item(618, u"Refer a school scheme...", 264)),
    Only(kNotAdministrator, Line()),
    Item(604, u"Subscribe to our update newsletter", 80),
    Only(kMainEdition, Item(605, u"Enter our competitions", 124)),
    Line(),
    Item(606, u"Our Facebook page", 168),
    From(607, Source::WithTitle, 169, u"Write about %1 on your Facebook page"),
    Line(),
    Item(608, u"Our Twitter feed", 170),
    From(609, Source::WithTitle, 171, u"Write about %1 on your Twitter feed"),
    Line(),
    Item(603, u"Show tutorial", 231),
    Line(),
    Item(1, u"Exit without saving?", 236),
};

// The contents of the "Insert" submenu, shared with the page's context menu.
constexpr Row kInsertRows[] = {
    Characters(),
    Line(),
    Item(351, u"Bullet (default)"),
    Sub(u"Bullet (custom)"),
        Item(352, u"Black L", 174),
        Item(353, u"Black M", 175),
        Item(354, u"Black S", 176),
        Item(355, u"Blue L", 177),
        Item(356, u"Blue M", 178),
        Item(357, u"Blue S", 179),
        Item(358, u"Red L", 180),
        Item(359, u"Red M", 181),
        Item(360, u"Red S", 182),
        Item(361, u"Green L", 183),
        Item(362, u"Green M", 184),
        Item(363, u"Green S", 185),
        Item(364, u"Black star", 186),
        Item(365, u"Blue star", 187),
        Item(366, u"Red star", 188),
        Item(367, u"Green star", 189),
    End(),
    Line(),
    Item(338, u"Smile - happy", 82),
    Item(339, u"Smile - pleased", 83),
    Item(340, u"Smile - ok", 84),
    Item(341, u"Smile - unhappy", 85),
    Item(342, u"Smile - upset", 86),
    Line(),
    Item(343, u"Tick - black", 87),
    Item(344, u"Tick - green", 88),
    Item(345, u"Tick - blue", 89),
    Item(346, u"Tick - red", 90),
    Line(),
    Item(347, u"Cross - black", 91),
    Item(348, u"Cross - green", 92),
    Item(349, u"Cross - blue", 93),
    Item(350, u"Cross - red", 94),
};

// "Paste from Pages/Word (no AI)" and the raw paste submenu, shared likewise.
constexpr Row kRawPasteRows[] = {
    Item(189, u"Paste from Pages/Word (no AI)", 152),
    Sub(u"Raw paste (Advanced)", 152),
        Item(190, u"Left formatting from Pages/Word (no AI)"),
        Item(191, u"Center formatting from Pages/Word (no AI)"),
        Item(192, u"Right formatting from Pages/Word (no AI)"),
    End(),
};

// Block rows splice in a shared table at their position. The Insert block sits between Sub and
// End, so its rows, including their own nested submenus, land inside that submenu.
constexpr Row kMoreMenu[] = {
    Block(MenuBlock::RawPaste),
    Line(),
    Sub(u"Insert"),
        Block(MenuBlock::Insert),
    End(),
    Line(),
    Item(208, u"Clear formatting"),
};

// Serves both as a whole popup in kPopups and as the shared block MenuBlock::Colours, so a change
// shows in both uses.
constexpr Row kColourMenu[] = {
    Item(295, u"Black"), Item(296, u"Red"),    Item(297, u"Green"),
    Item(298, u"Blue"),  Item(299, u"Purple"), Item(300, u"Pink"),
};

constexpr Row kNewFavouriteRows[] = {
    Item(414, u"New general statement"),
    Item(415, u"New excellent statement"),
    Item(416, u"New good statement"),
    Item(417, u"New satisfactory statement"),
    Item(418, u"New paragraph"),
    Item(419, u"New target"),
};

// The shared rows come first at the top level; the submenu below belongs to this popup alone.
constexpr Row kFavouriteMenu[] = {
    Block(MenuBlock::NewFavourites),
    Line(),
    Sub(u"Advanced"),
        Item(429, u"Import favourites"),
        Item(428, u"Export favourites", 96),
        Line(),
        Item(427, u"Delete all favourites", 203),
    End(),
};

// End closes the innermost open level, so the first End here closes the custom statement bank
// submenu and the second closes "Backup and Recovery".
constexpr Row kAdvancedMenu[] = {
    Sub(u"Backup and Recovery"),
        Only(kAdministrator, Item(125, u"Import GDPR data", 73)),
        Only(kAdministrator, Line()),
        Sub(u"Import custom statement banks"),
            Only(kMainEdition, Item(431, u"Quillmark", 144)),
            Item(432, u"Vellumix", 145),
            Line(),
            Item(430, u"Delete all custom statement banks", 203),
        End(),
        Line(),
        Item(614, u"Create backup for support"),
        Item(151, u"Load support recovery data"),
        Line(),
        Item(611, u"Open cache location"),
        Line(),
        Item(612, u"Clear cache data"),
        Item(613, u"Clear and refresh local settings/data"),
    End(),
    Sub(u"Miscellaneous"),
        Unticked(620, u"Show speed"),
    End(),
    Line(),
    Item(183, u"Raw edit"),
};

// Holds a view of a table, not a copy, so the rows must have static storage, as the constexpr
// arrays above do.
struct Popup {
    int number;
    std::span<const Row> rows;
};

// In the order they are built.
constexpr Popup kPopups[] = {
    {kSortPopup, kSortMenu},         {kPrintPopup, kPrintMenu},   {kBackupsPopup, kBackupsMenu},
    {kViewPopup, kViewMenu},         {kAdminPopup, kAdminMenu},   {kHelpPopup, kHelpMenu},
    {kMorePopup, kMoreMenu},         {kColourPopup, kColourMenu}, {kFavouritePopup, kFavouriteMenu},
    {kAdvancedPopup, kAdvancedMenu},
};

// A caption with bracketed terms, addressed by popup and item number.
struct TermText {
    int popup;
    int number;
    const char16_t* text;
};

// Each entry must name an item that the popup's table builds, so renumbering a row above means
// changing it here too.
constexpr TermText kStudentMenuTexts[] = {
    {kPrintPopup, 87, u"Selected [student](s)"},   {kPrintPopup, 89, u"Selected [student](s)"},
    {kPrintPopup, 88, u"All listed [students]"},   {kPrintPopup, 90, u"All listed [students]"},
    {kBackupsPopup, 91, u"Selected [student](s)"}, {kBackupsPopup, 93, u"Selected [student](s)"},
    {kBackupsPopup, 95, u"Selected [student](s)"}, {kBackupsPopup, 92, u"All listed [students]"},
    {kBackupsPopup, 94, u"All listed [students]"}, {kBackupsPopup, 96, u"All listed [students]"},
    {kAdminPopup, 178, u"[Student] wizard"},       {kAdminPopup, 131, u"[Students]"},
    {kAdminPopup, 127, u"[Forms]"},
};

// Sets exactly one bit of each opposite pair, while kOnline and kMainEdition are simply left out
// when they do not hold. An administrator with loginMode 0, the main edition flag set, no second
// edition and PDFPreview 0 gets 1 + 4 + 8 + 32 + 128 = 173.
unsigned SignInFacts(int administrator) {
    unsigned facts = administrator != 0 ? kAdministrator : kNotAdministrator;
    if (startupState.loginMode == 0) facts |= kOnline;
    if (programIdentity.mainEditionFlag != 0) facts |= kMainEdition;
    facts |= programIdentity.secondEditionFlag != 0 ? kSecondEdition : kNotSecondEdition;
    facts |= userSettings.PDFPreview != 0 ? kPdfPreview : kNoPdfPreview;
    return facts;
}

// Used for Item rows; BuildRows reads a submenu's text straight from the row, so a source set on a
// Submenu row would have no effect.
QString RowText(const Row& row) {
    switch (row.source) {
    case Source::ForenameFirst: return mainMenuTexts.forenameFirstText;
    case Source::SurnameFirst: return mainMenuTexts.surnameFirstText;
    case Source::Wizard: return mainMenuTexts.wizardMenuText;
    case Source::WithTitle: return QString::fromUtf16(row.text).arg(programIdentity.programTitle);
    case Source::Literal: break;
    }
    return QString::fromUtf16(row.text);
}

// A toggle passes its setting's value as the state; a negative value, like
// the state -1 of the other items, sets no check mark.
int RowState(const Row& row) {
    if (row.setting == nullptr) return row.state;
    // Clamped while still 64 bits wide: a setting of 5 becomes 1 and -7 becomes -1. Narrowing
    // first could turn a large value such as 4294967296 into 0 and clear the tick.
    return int(std::clamp<qint64>(userSettings.*row.setting, -1, 1));
}

// One submenu per character group, numbered on from 211 by one running
// index over all groups.
void AddCharacterSubmenus(int popup) {
    // Declared outside the group loop because it indexes the single character table as well as the
    // menu numbers. If the first group has 5 characters, the second begins at index 5.
    int k = 0;
    for (const InsertCharacterGroup& group : insertCharacterGroups) {
        AddSubMenu(popup, QString::fromUtf16(group.name), 0);
        // The second test stops at the end of the character table even when the groups' counts add
        // up to more; any later group then gets an empty submenu.
        for (int i = 0; i < group.count && k < kInsertCharacterCount; ++i, ++k)
            AddMenuItem(popup, kInsertCharacterFirstMenu + k, QString(QChar(char16_t(insertCharacters[size_t(k)]))));
        tk::CloseSubmenu(popup);
    }
}

// Out-of-range values tick nothing rather than an item of a neighbouring group.
void TickGroup(int popup, const Row& row) {
    const qint64 value = userSettings.*row.setting;
    // With Group(13, 3, ...) a value of 3 would otherwise reach 16, the first zoom item.
    if (value >= 0 && value < row.state) tk::CheckMenuItem(popup, row.number + int(value), true);
}

std::span<const Row> BlockRows(MenuBlock block) {
    switch (block) {
    case MenuBlock::Insert: return kInsertRows;
    case MenuBlock::RawPaste: return kRawPasteRows;
    case MenuBlock::Colours: return kColourMenu;
    case MenuBlock::NewFavourites: return kNewFavouriteRows;
    }
    // BuildRows casts a plain number to MenuBlock, so a value outside the enumerators can get
    // here; the empty span then adds nothing.
    return {};
}

// Carries out the rows in table order on an existing popup, leaving the open submenu level to the
// toolkit between calls.
void BuildRows(int popup, std::span<const Row> rows, unsigned facts) {
    for (const Row& row : rows) {
        // What remains after masking are the unmet needs. A row needing kAdministrator and
        // kNotSecondEdition (33) against facts of kAdministrator and kSecondEdition (17) leaves
        // 32, so it is skipped.
        if ((row.needs & ~facts) != 0) continue;
        switch (row.kind) {
        case Kind::Item:
            AddMenuItem(popup, row.number, RowText(row), {.image = row.icon, .checkState = RowState(row)});
            break;
        case Kind::Submenu: AddSubMenu(popup, QString::fromUtf16(row.text), row.icon); break;
        case Kind::Close: tk::CloseSubmenu(popup); break;
        case Kind::Separator: tk::AddMenuSeparator(popup); break;
        case Kind::GroupTick: TickGroup(popup, row); break;
        case Kind::Characters: AddCharacterSubmenus(popup); break;
        // The same facts are passed on, so conditions inside a block would be judged as in the
        // popup itself. The recursion ends after one level because no shared table contains a
        // Block row; one that included itself would never finish.
        case Kind::Block: BuildRows(popup, BlockRows(MenuBlock(row.number)), facts); break;
        }
    }
}

}  // namespace

// Passes no facts, so a row with any need would be left out. The shared tables have no such rows
// at present; giving one a need would drop it from menus built this way.
void AddMenuBlock(int popup, MenuBlock block) { BuildRows(popup, BlockRows(block), kAlways); }

void BuildMainPopups(int administrator) {
    // These texts must be set before the rows are built, because RowText copies them into the
    // items.
    mainMenuTexts.forenameFirstText = QStringLiteral("Forename, Surname");
    mainMenuTexts.surnameFirstText = QStringLiteral("Surname, Forename");
    mainMenuTexts.wizardMenuText = QStringLiteral("Quickstart wizard");
    // Worked out once, so all popups are built from the same view of the sign-in and settings.
    const unsigned facts = SignInFacts(administrator);
    for (const Popup& popup : kPopups) {
        tk::CreatePopup(popup.number);
        BuildRows(popup.number, popup.rows, facts);
    }
}

// Starts from the bracketed texts in the table and not from the captions on screen, so it can run
// again after the terminology changes. The popups must already be built. The result is 0 in every
// case.
int SetStudentMenuTexts() {
    for (const TermText& item : kStudentMenuTexts)
        tk::SetMenuItemText(item.popup, item.number, ApplyTerminology(QString::fromUtf16(item.text)));
    return 0;
}

void BuildMainStatusBar() {
    tk::AddStatusBar(kMainStatusBar, kMainWindow, {130, 100, tk::kLeaveUnchanged, 180, 30, 80});
    // The bar has to be added first, since this call finds it by its number.
    tk::SetStatusProgress(kMainStatusBar, 2, 0);
}

// The order matters for the first two calls: BuildMainPopups writes the provisional captions, and
// SetStudentMenuTexts then replaces them. Rebuilding the popups alone would bring the provisional
// ones back.
void BuildMainMenusAndStatusBar(int administrator) {
    BuildMainPopups(administrator);
    SetStudentMenuTexts();
    BuildMainStatusBar();
}

}  // namespace qm
