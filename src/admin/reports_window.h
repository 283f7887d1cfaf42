#pragma once

// The Reports window (43): the school's report sets with their seasons,
// added, renamed, hidden and deleted by the administrator, never the
// school's current one; and the report dialog (44) that names one set and
// chooses its season. recordDialogs.reportDialogAdding tells the dialog
// whether Ok adds.

#include <QtGlobal>

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kReportsList = 811;
inline constexpr int kReportsHelpButton = 812;
inline constexpr int kReportsRefreshButton = 813;
inline constexpr int kReportsAddButton = 814;
inline constexpr int kReportsEditButton = 815;
inline constexpr int kReportsDeleteButton = 816;
inline constexpr int kReportsUnhideToggle = 817;

inline constexpr int kReportDialogHelpButton = 818;
inline constexpr int kReportNameField = 819;  // its data: the set's id, 0 for a new one
inline constexpr int kReportSeasonCombo = 820;
inline constexpr int kReportHelpLine = 821;
inline constexpr int kReportOkButton = 822;
inline constexpr int kReportCancelButton = 823;

inline constexpr int kReportsWindow = 43;
inline constexpr int kReportDialog = 44;
inline constexpr int kReportsCommand = 133;  // menu

// Builds window 43 over `owner` when needed, lists the report sets and shows it.
void OpenReportsWindow(int owner);
// The Reports command: the administrator's only.
void RunReportsCommand();

// Refills list 811 when it exists: the visible sets, and the hidden ones
// (muted, without their "!") while "Unhide" is down. Then, with no report
// set current, one is made current.
void FillReportsList();

// Fills the season combo with the three seasons and chooses `season`.
void FillSeasonCombo(qint32 season);

// The dialog for report set `reportId` (not in reportList: a new one, with
// a proposed name) over `owner` (0: the owner of the last opening). Refused
// while in use for an owner.
void OpenReportEditWindow(qint32 reportId, int owner);

void HandleReportsWindowControl(const tk::Event& event);
void HandleReportDialogControl(const tk::Event& event);

}  // namespace qm
