// The View menu's switches and choices, the automatic page breaks and the
// pupil list's sort orders.

#include "handlers/view_commands.h"

#include <QString>

#include "admin/email_documents_window.h"
#include "core/clock.h"
#include "core/messages.h"
#include "editor/editor_area.h"
#include "handlers/bank_choosers.h"
#include "editor/page_drawing.h"
#include "editor/printing_state.h"
#include "editor/pupil_list.h"
#include "editor/statement_list.h"
#include "editor/statement_list_drawing.h"
#include "editor/status_grids.h"
#include "model/auto_save.h"
#include "model/auto_save_state.h"
#include "model/report_page_state.h"
#include "model/settings_colours.h"
#include "model/settings_state.h"
#include "model/student_sort_keys.h"
#include "model/user_settings.h"
#include "render/pagination.h"
#include "sync/sync_state.h"
#include "text/favourites.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/menus.h"
#include "ui/bank_combos.h"
#include "ui/main_menus.h"
#include "ui/main_window_controls.h"

namespace qm {

namespace {

// What the page needs after a switch flipped.
enum class FollowUp { None, LayoutAndStatements, Redraw, Layout, LayoutAndStatusGrid };

// One on/off setting of the View menu. The member pointer lets Flip serve every row without a case
// for each setting.
struct Switch {
    int menu;
    qint64 UserSettings::*setting;
    const char* key;
    FollowUp followUp;
};

// The first row with a matching menu number wins, so the numbers must be distinct. A new switch
// needs only a row here, unless it calls for a new kind of follow-up.
constexpr Switch kSwitches[] = {
    {kShowCommandsMenu, &UserSettings::RenderCommands, "RenderCommands", FollowUp::LayoutAndStatements},
    {5, &UserSettings::RenderAutoShow, "RenderAutoShow", FollowUp::None},
    {6, &UserSettings::RenderHRuler, "RenderHRuler", FollowUp::Redraw},
    {7, &UserSettings::RenderVRuler, "RenderVRuler", FollowUp::Redraw},
    {8, &UserSettings::RenderPronouns, "RenderPronouns", FollowUp::Redraw},
    {9, &UserSettings::RenderQuickReplace, "RenderQuickReplace", FollowUp::Redraw},
    {10, &UserSettings::RenderSpellingErrors, "RenderSpellingErrors", FollowUp::Redraw},
    {11, &UserSettings::RenderMissingPortraits, "RenderMissingPortraits", FollowUp::Redraw},
    {kShowImageBorderMenu, &UserSettings::RenderImageBorder, "RenderImageBorder", FollowUp::Redraw},
    {kHighVisibilityMenu, &UserSettings::RenderHighVisibility, "RenderHighVisibility", FollowUp::Layout},
    {kWordCountMenu, &UserSettings::WordCount, "WordCount", FollowUp::LayoutAndStatusGrid},
};

// The value is stored as decimal text under the key, so a switch turned on is written as "1".
void WriteViewSetting(const char* key, qint64 value) {
    WriteStringSetting(QLatin1String(key), QString::number(value));
}

// Where two steps are needed the editor area is arranged first, and the statement list or status
// grid is drawn after it.
void RunFollowUp(FollowUp followUp) {
    switch (followUp) {
    case FollowUp::None: break;
    case FollowUp::LayoutAndStatements:
        ArrangeEditorArea(1);
        DrawStatementList(0);
        break;
    case FollowUp::Redraw: MarkPageItemsForRedraw(); break;
    case FollowUp::Layout: ArrangeEditorArea(1); break;
    case FollowUp::LayoutAndStatusGrid:
        ArrangeEditorArea(1);
        BuildStatusGrid(-1);
        break;
    }
}

void Flip(const Switch& s) {
    qint64& flag = userSettings.*s.setting;
    // Any non-zero value counts as on, so a stored 2 flips to 0 and the next flip gives 1. The
    // field changes before the follow-up runs, so whatever that redraws can read the new value.
    flag = flag != 0 ? 0 : 1;
    tk::CheckMenuItem(kViewPopup, s.menu, flag != 0);
    RunFollowUp(s.followUp);
    WriteViewSetting(s.key, flag);
}

// The speed figures are for this run only: no key.
void FlipShowSpeed() {
    int& flag = workingValues.showRenderSpeed;
    flag = flag != 0 ? 0 : 1;
    tk::CheckMenuItem(kAdvancedPopup, kShowSpeedMenu, flag != 0);
    MarkPageItemsForRedraw();
}

// Of a group only the chosen item keeps its tick; returns the chosen offset.
qint64 TickOnly(int first, int last, int chosen) {
    // Ticks are set across the whole group, which clears the earlier choice without having to know
    // it. The result counts from 0: choosing the third item returns 2. The caller must pass a
    // number within first to last, as HandleViewCommand's range tests ensure.
    for (int menu = first; menu <= last; ++menu) tk::CheckMenuItem(kViewPopup, menu, menu == chosen);
    return chosen - first;
}

void ChooseBankType(int menu) {
    // Set before the choosers are refilled, so that the refill can go by the new type.
    userSettings.RenderBankType = TickOnly(kFirstBankTypeMenu, kLastBankTypeMenu, menu);
    RefillBankChoosers();
    WriteViewSetting("RenderBankType", userSettings.RenderBankType);
}

// The zoom lasts for the run: the page is laid out again, nothing is written.
void ChooseZoom(int menu) {
    // RenderScale takes the position of the zoom item in its group, 0 for the first, and not a
    // percentage.
    userSettings.RenderScale = TickOnly(kFirstZoomMenu, kLastZoomMenu, menu);
    ArrangeEditorArea(1);
}

void ChooseAutoSave(int menu) {
    userSettings.AutoSave = TickOnly(kFirstAutoSaveMenu, kLastAutoSaveMenu, menu);
    WriteViewSetting("AutoSave", userSettings.AutoSave);
    // When no next save could be scheduled for the chosen setting, the time is set to the present
    // moment in place of the one left from the earlier choice.
    if (!ScheduleNextAutoSave(userSettings.AutoSave)) autoSaveState.nextAutoSaveTime = NowSeconds();
}

// True means the warning has been shown and the caller must stop. Both page break commands ask
// this before they change any item.
bool RefusedInBatchscribe(const QString& text) {
    if (reportPage.batchscribeMode == 0) return false;
    ShowWarningMessage(Headlined(QStringLiteral("Batchscribe restriction:"), text));
    return true;
}

void RemovePageBreaks() {
    if (RefusedInBatchscribe(QStringLiteral("You cannot remove page breaks whilst in Batchscribe."))) return;
    // The continuation items go before the area is arranged, so the layout is made without them.
    // The flag is cleared last, which records that automatic breaks are off.
    RemoveContinuationItems();
    ArrangeEditorArea(1);
    MarkPageItemsForRedraw();
    printingState.autoPageBreaks = 0;
}

void RefreshPageBreaks() {
    if (RefusedInBatchscribe(QStringLiteral("You cannot refresh page breaks whilst in Batchscribe."))) return;
    // The counterpart of RemovePageBreaks: the items are paginated first, then arranged and
    // redrawn, and the flag records that automatic breaks are on.
    PaginatePageItems();
    ArrangeEditorArea(1);
    MarkPageItemsForRedraw();
    printingState.autoPageBreaks = 1;
}

void SortPupils(int menu) {
    // The sort order is the item's offset in its group. It must be set before the keys are
    // computed, and the keys before the pupil list and the email recipients are filled again.
    userSettings.SortStudents = menu - kFirstSortMenu;
    WriteViewSetting("SortStudents", userSettings.SortStudents);
    ComputeStudentSortKeys();
    RefreshStudentList(Credentials{});
    FillEmailRecipientList();
}

}  // namespace

void HandleViewCommand(const tk::Event& event) {
    const int menu = event.menu;
    // The switches are looked up first, and a match ends the command. The tests after the loop
    // cover the single commands and the groups; a number that fits none of them is ignored.
    for (const Switch& s : kSwitches)
        if (s.menu == menu) {
            Flip(s);
            return;
        }
    if (menu == kShowSpeedMenu) FlipShowSpeed();
    else if (menu >= kFirstBankTypeMenu && menu <= kLastBankTypeMenu) ChooseBankType(menu);
    else if (menu >= kFirstZoomMenu && menu <= kLastZoomMenu) ChooseZoom(menu);
    else if (menu >= kFirstAutoSaveMenu && menu <= kLastAutoSaveMenu) ChooseAutoSave(menu);
    else if (menu == kRemovePageBreaksMenu) RemovePageBreaks();
    else if (menu == kRefreshPageBreaksMenu) RefreshPageBreaks();
    else if (menu >= kFirstSortMenu && menu <= kLastSortMenu) SortPupils(menu);
}

}  // namespace qm
