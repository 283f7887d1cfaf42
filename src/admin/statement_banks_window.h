#pragma once

// The Statement Banks window (59): which statement banks the school uses.
// "Included" lists the school's bank setting joined with the subjects' banks,
// "Available" every bank the program knows; Add and Delete edit the setting
// in memory at once, Ok sends it when it changed, Cancel puts back the copy
// the command took. User-interface thread only.

#include <QString>

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kStatementBanksWindow = 59;
inline constexpr int kBanksHelpButton = 566;
inline constexpr int kBanksRefreshButton = 567;  // shown, does nothing
inline constexpr int kBanksDeleteButton = 568;
inline constexpr int kBanksAddButton = 569;
inline constexpr int kAvailableBanksList = 572;  // 565 and 571 in layout/layout_lists.h
inline constexpr int kBanksOkButton = 573;
inline constexpr int kBanksCancelButton = 574;
inline constexpr int kFirstBanksControl = 565;
inline constexpr int kLastBanksControl = 574;

inline constexpr int kStatementBanksCommand = 128;  // menu

// Builds window 59 over `owner` when needed (0: the last owner), "Available"
// filled once from bankNameList; then refills "Included" and shows it.
void OpenStatementBanksWindow(int owner);

// The Statement banks command, the administrator's only: the first opening
// since the last Ok or Cancel keeps a copy of the setting for Cancel.
void RunStatementBanksCommand();

// The window's buttons and double clicks in its two lists.
void HandleStatementBanksControl(const tk::Event& event);

}  // namespace qm
