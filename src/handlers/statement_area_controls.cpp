/*
 * Answers clicks in the statement-bank area and keeps the view switches, the search field and the
 * remembered settings in step. HandleStatementAreaControl sorts events by control, passing those
 * of the list itself to HandleStatementListCanvas. The favourites, curriculum and general switches
 * tell which view is showing, and a search releases all three. RunStatementSearch is the common
 * end of the search button and the search history.
 */
#include "handlers/statement_area_controls.h"

#include <QString>

#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/statement_list.h"
#include "handlers/statement_list_canvas.h"
#include "handlers/statement_search.h"
#include "model/editor_choices_state.h"
#include "model/settings_colours.h"
#include "model/user_settings.h"
#include "sync/sync_state.h"
#include "text/favourites.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "ui/icon_buttons.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/window_state.h"

namespace qm {

namespace {

constexpr int kDeleteSearchItem = 412;
constexpr int kDeleteAllSearchesItem = 413;

// Bit 0 is the pressed state; masking it keeps other state bits from counting.
bool Pressed(int control) { return (tk::GetState(control) & 1) != 0; }

// Changes the value in memory and the stored one together, so the two do not drift apart.
void RememberSetting(QString& setting, const QString& key, const QString& value) {
    setting = value;
    WriteStringSetting(key, value);
}

// What is remembered is the mode SetStatementSelect returns, not the one asked for.
void ChooseView(int mode) {
    userSettings.StatementSelect = SetStatementSelect(mode, 1);
}

// The view is read from the switches, as the heading buttons were laid out.
void ChooseHeading(int option) {
    // The scroll goes back to the top before the list is drawn, or the new heading would open at
    // the old one's position. The point (0, 0) stands for no pointer.
    tk::SetState(kStatementScroll, 0);
    DrawStatementListAt(0, 0);
    const QString caption = tk::GetText(option);
    // Headings are remembered by caption, separately for favourites and curriculum. In the general
    // view, or after a search, nothing is stored.
    if (Pressed(kFavouritesToggle)) RememberSetting(userSettings.LastFavourite, QStringLiteral("LastFavourite"), caption);
    else if (Pressed(kCurriculumToggle)) RememberSetting(userSettings.LastLevel, QStringLiteral("LastLevel"), caption);
}

void ChooseTab() {
    tk::SetState(kStatementScroll, 0);
    // A state below 0 means no tab is chosen, so there is no caption to remember.
    if (Pressed(kCurriculumToggle) && tk::GetState(kHeadingTabs) >= 0)
        RememberSetting(userSettings.LastFolderTab, QStringLiteral("LastFolderTab"), tk::GetText(kHeadingTabs));
    ArrangeStatementArea();
}

void SearchButton() {
    if (TrimSpaces(tk::GetText(kStatementSearchField)).isEmpty()) {
        // The click toggled the button; nothing was searched.
        tk::SetState(kStatementSearchButton, Pressed(kStatementSearchButton) ? 0 : 1);
        ShowInfoMessage(QStringLiteral("Nothing to search for.") + QChar(kHeadlineSeparator) +
                        QStringLiteral("You need to enter text to search for in order to search the statement banks."));
        return;
    }
    RunStatementSearch();
}

void ShowHistoryMenu() {
    tk::CreatePopup(kStatementPopup);
    AddMenuItem(kStatementPopup, kDeleteSearchItem, QStringLiteral("Delete"), {.image = kRemoveIcon});
    AddMenuItem(kStatementPopup, kDeleteAllSearchesItem, QStringLiteral("Delete All"), {.image = kRemoveIcon});
    tk::ShowPopupAtMouse(kStatementPopup, kMainWindow);
}

// A double click off the rows gives a number outside the list and is ignored.
void SearchAgain(qint64 row) {
    if (row < 0 || row >= tk::ItemCount(kSearchHistoryList)) return;
    tk::SetText(kStatementSearchField, tk::ItemText(kSearchHistoryList, int(row)));
    RunStatementSearch();
}

// The menu opens wherever the right click falls, as the row is not looked at; only a double click
// uses event.data.
void HandleSearchHistory(const tk::Event& event) {
    if (event.subtype == tk::kSubRightClick) ShowHistoryMenu();
    else if (event.subtype == tk::kSubDoubleClick) SearchAgain(event.data);
}

}  // namespace

// The list searches for the field's text as it stands: the blanks around it
// would find nothing, so they go from the field as well.
void RunStatementSearch() {
    editorChoices.statementSearchText = TrimSpaces(tk::GetText(kStatementSearchField));
    tk::SetText(kStatementSearchField, editorChoices.statementSearchText);
    // Set here because a search from the history has not touched the button, and a click on a
    // pressed one has just released it.
    tk::SetState(kStatementSearchButton, 1);
    tk::SetState(kCurriculumToggle, 0);
    tk::SetState(kGeneralToggle, 0);
    tk::SetState(kFavouritesToggle, 0);
    ListStatements(QString(), QString());
}

void HandleStatementAreaControl(const tk::Event& event) {
    const int control = event.control;
    if (control == kStatementCanvas) {
        HandleStatementListCanvas(event);
        return;
    }
    if (control == kSearchHistoryList) {
        HandleSearchHistory(event);
        return;
    }
    if (control == kBankCombo || control == kHeadingTabs) {
        if (control == kHeadingTabs) ChooseTab();
        else ToggleFavourite(teacherLists.favouritesText, tk::GetText(kBankCombo), 0, QString(), 1);
        return;
    }
    // The heading buttons form one run of kHeadingOptions consecutive numbers, with the upper end
    // excluded.
    if (control >= kFirstHeadingOption && control < kFirstHeadingOption + kHeadingOptions) {
        ChooseHeading(control);
        return;
    }
    switch (control) {
    case kFavouritesToggle: ChooseView(0); break;
    case kCurriculumToggle: ChooseView(1); break;
    case kGeneralToggle: ChooseView(2); break;
    case kStatementSearchButton: SearchButton(); break;
    default: break;
    }
}

}  // namespace qm
