/*
 * Builds the three toolbars from constant tables, one row for each button or separator. Each build
 * function hands its table, an add function and the matching item list to one shared loop, which
 * drops rows whose condition fails, settles icon and tooltip, and adds the rest in table order.
 * Conditions are read from the session, sign-in and program state while building, so that state
 * must be filled in first; a later change to it does not revisit the rows.
 */
#include "app/toolbar_buttons.h"

#include "app/app_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "net/net_state.h"
#include "net/update_check.h"
#include "ui/toolbar_state.h"
#include "ui/toolbars.h"

#include <QString>

#include <cstddef>

namespace qm {

namespace {

// Rows with a plain number, such as 2 for Print, carry it without this offset.
constexpr qint32 Menu(int number) { return kToolbarMenuCommand + number; }

// Who gets a button.
enum class When {
    kAlways,
    kOnline,
    kOnlineWithNewerVersion,
    kOnlineAdministrator,
    kMainEdition,
    kAddedHidden,  // shown later by a menu command
};

// A tooltip that names the program ends with its title.
enum class Tip { kAsGiven, kPlusTitle };

// icon kFavouriteIcon stands for the edition's favourite icon.
constexpr qint64 kFavouriteIcon = -1;

// Rows are filled by position, so member order matters. A row that stops after the tooltip gets
// kAlways and kAsGiven from the defaults.
struct ButtonRow {
    qint64 icon;
    const char* label;
    qint32 command;
    const char* tooltip;  // empty: the label
    When when = When::kAlways;
    Tip tip = Tip::kAsGiven;
};

constexpr ButtonRow kSeparator = {kSeparatorImage, "", kSeparatorCommand, ""};

// With a nonzero loginMode, Update, Admin and Help drop out, so 11 of the 14 rows are added,
// counting the separator and the hidden Advanced button.
constexpr ButtonRow kMainButtons[] = {
    {263, "Manager", Menu(144), "[Student] manager"},
    {142, "Assessment", Menu(145), "[Student] assessment"},
    {126, "Batchscribe", Menu(149), "Write subject for multiple [students] simultaneously"},
    {95, "Save", Menu(141), "Save any changes"},
    {139, "Print", 2, "Print reports..."},
    {127, "Spellchecker", Menu(368), "Spellcheck reports"},
    kSeparator,
    {140, "Backups", 4, "Backup and recovery..."},
    {47, "Update", Menu(139), "An update is available, it is advised you update to the latest version of ",
     When::kOnlineWithNewerVersion, Tip::kPlusTitle},
    {99, "Admin", 5, "Administrator functions...", When::kOnlineAdministrator},
    {161, "View", 3, "Personal view settings..."},
    {64, "Help", 6, "Help and other useful information...", When::kOnline},
    {164, "Advanced", 7, "Special advanced menu, please keep confidential!", When::kAddedHidden},
    {236, "Quit", Menu(0), "Save any changes and exit ", When::kAlways, Tip::kPlusTitle},
};

// Without mainEditionFlag the AI row is skipped and Favourite directly follows Redo.
constexpr ButtonRow kEditorButtons[] = {
    {265, "Full page", Menu(200), "Show a taller report editor view"},
    kSeparator,
    {150, "Cut", Menu(184), "Cut text"},
    {48, "Copy", Menu(185), "Copy text"},
    {151, "PasteAI", Menu(187), "Smart paste"},
    {152, "Paste from Pages/Word", Menu(188), ""},
    {149, "More", 8, "More functions..."},
    kSeparator,
    {155, "Bold", Menu(204), "Set text to bold"},
    {156, "Italic", Menu(205), "Set text to italic"},
    {157, "Underline", Menu(206), "Underline text"},
    {158, "Strike", Menu(207), "Strikeout text"},
    {243, "Colour", 10, "Change text colour..."},
    {266, "Smaller", Menu(193), "Slightly smaller subject text (shift=fast, CTRL=slow, shift+CTRL=reset)"},
    {267, "Larger", Menu(194), "Slightly larger subject text (shift=fast, CTRL=slow, shift+CTRL=reset)"},
    kSeparator,
    {153, "Undo", Menu(202), "Undo change to text"},
    {154, "Redo", Menu(203), "Redo change to text"},
    {218, "AI", Menu(137), "", When::kMainEdition},
    {kFavouriteIcon, "Favourite", 17, ""},
};

constexpr ButtonRow kStudentButtons[] = {
    {159, "Previous", Menu(142), "Previous [student]"},
    {160, "Next", Menu(143), "Next [student]"},
    kSeparator,
    {200, "Add", Menu(113), "Add [student]"},
    {201, "Edit", Menu(114), "Edit [student]"},
    kSeparator,
    {138, "Sort", 1, "Sort [students]..."},
};

bool Online() { return startupState.loginMode == 0; }

// A hidden button counts as applying, because it must be in the list for a later command to show
// it.
bool Applies(When when) {
    switch (when) {
    case When::kAlways:
    case When::kAddedHidden: return true;
    case When::kOnline: return Online();
    // Versions compare part by part: "6.10" is newer than "6.9".
    case When::kOnlineWithNewerVersion:
        // The && keeps the version list from being consulted when offline.
        return Online() && NewerVersionListed();
    case When::kOnlineAdministrator: return Online() && signedIn.isAdministrator != 0;
    case When::kMainEdition: return programIdentity.mainEditionFlag != 0;
    }
    // Reached only by a value outside the enum; such a row is left out.
    return false;
}

// The title is joined without a space, so a kPlusTitle row must end its text with one, as "Save
// any changes and exit " does.
QString TooltipOf(const ButtonRow& row) {
    QString tooltip = QString::fromLatin1(row.tooltip);
    if (row.tip == Tip::kPlusTitle) tooltip += programIdentity.programTitle;
    return tooltip;
}

using AddFunction = int (*)(qint64, const QString&, qint32, const QString&, quint32, quint32);

template <std::size_t N>
void AddButtons(const ButtonRow (&rows)[N], AddFunction add, QList<ToolbarItem>& items) {
    for (const ButtonRow& row : rows) {
        if (!Applies(row.when)) continue;
        // The favourite icon is looked up here because the constant table cannot hold a value
        // known only at run time.
        const qint64 icon = row.icon == kFavouriteIcon ? programIdentity.favouritesIcon : row.icon;
        add(icon, QString::fromLatin1(row.label), row.command, TooltipOf(row), kToolbarTextColour,
            kToolbarBackColour);
        // This relies on add having just appended to the same list that items refers to, so add
        // and items must be passed as a matching pair.
        if (row.when == When::kAddedHidden) items.last().visible = 0;
    }
}

}  // namespace

// The rows go in first, since the assessment setting is applied to a button already in the list.
int BuildMainToolbar() {
    AddButtons(kMainButtons, AddMainToolbarItem, toolbarItems.mainToolbarItems);
    return SetAssessmentButton(schoolDetails.assessment, 1);
}

int BuildEditorToolbar() {
    AddButtons(kEditorButtons, AddEditorToolbarItem, toolbarItems.editorToolbarItems);
    return 0;
}

int BuildStudentToolbar() {
    AddButtons(kStudentButtons, AddStudentToolbarItem, toolbarItems.studentToolbarItems);
    return 0;
}

}  // namespace qm
