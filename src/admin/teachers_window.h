#pragma once

// The Teachers window (23): every teacher of the school with form, access,
// usage and version, added, edited and deleted by the administrator; and the
// teacher dialog (24) that edits one teacher: names, password, form, access,
// subjects and signature. teacherDialogs.teacherDialogAdding (admin/
// teacher_dialogs_state.h) tells the dialog whether Ok adds. Every write is followed by the teacher list downloaded
// again; nothing edits userList.

#include <QString>
#include <QtGlobal>
#include "core/credentials.h"

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kTeachersWindow = 23;

inline constexpr int kTeachersList = 514;
inline constexpr int kTeachersHelpButton = 515;
inline constexpr int kTeachersWizardButton = 516;
inline constexpr int kTeachersRefreshButton = 517;
inline constexpr int kTeachersAddButton = 518;
inline constexpr int kTeachersEditButton = 519;
inline constexpr int kTeachersDeleteButton = 520;
inline constexpr int kTeachersHeaderText = 521;

inline constexpr int kTeacherFormLabel = 522;
inline constexpr int kTeacherFullNameField = 523;
inline constexpr int kTeacherLoginField = 524;
inline constexpr int kTeacherPasswordField = 525;
inline constexpr int kTeacherVerifyField = 526;
inline constexpr int kTeacherGenerateButton = 527;
// 528 (the form combo) is kTeacherFormCombo of ui/combo_fillers.h; 529 and
// 530 (the signature) are in editor/image_boxes.h.
inline constexpr int kTeacherEmailField = 531;
inline constexpr int kTeacherAccessField = 532;
inline constexpr int kTeacherPastAccessField = 533;
inline constexpr int kTeacherSubjectsField = 534;
inline constexpr int kTeacherCensorToggle = 535;
inline constexpr int kTeacherStudentsCombo = 536;
inline constexpr int kTeacherHelpLine = 537;
inline constexpr int kTeacherRoleNote = 538;
inline constexpr int kTeacherDialogHelpButton = 539;
inline constexpr int kTeacherOkButton = 540;
inline constexpr int kTeacherAddFormButton = 541;
inline constexpr int kTeacherCancelButton = 542;

inline constexpr int kTeachersCommand = 126;  // menu
inline constexpr int kTeacherReturnMenu = 593;

// Builds window 23 over `owner` (0: the owner of the last opening) when
// needed, refills its list and shows it.
void OpenTeachersWindow(int owner);

// Refills list 514 from userList; nothing while the list does not exist.
// The signed-in teacher, the head teacher and the deputy head show "*" in
// front of an access without one, as they may open every form; the records
// keep what the service sent. Cost: one row per teacher, linear.
void FillTeachersList();

// The dialog for teacher `teacherId` (-1, or an id not in userList: a new
// teacher) over `owner` (0: the owner of the last opening); refused with a
// warning while in use for an owner. `accountCode` names the Administrator
// teacher (empty: none is treated so); `lockUserName` 1 keeps the user name
// fixed while editing.
void OpenTeacherEditWindow(const Credentials& credentials, qint32 teacherId,
                           const QString& accountCode, int lockUserName, int owner);

// Menu 126: the Teachers window, for the administrator only.
void RunTeachersCommand();

void HandleTeachersWindowControl(const tk::Event& event);
void HandleTeacherDialogControl(const tk::Event& event);

}  // namespace qm
