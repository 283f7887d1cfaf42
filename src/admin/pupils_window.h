#pragma once

// The Pupils window (37): every pupil of the school with the state of their
// report, added, edited and deleted, a form or the whole school marked as
// inactive, and a pupil's layout or year forced from the list's popup; and
// the pupil dialog (38) that edits one pupil. recordDialogs.studentEditAdding
// tells the dialog whether Ok adds. Every write is followed by the pupil
// list downloaded again; nothing edits the local lists.

#include <QString>
#include <QtGlobal>
#include "core/credentials.h"

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kStudentsList = 748;
inline constexpr int kStudentsHelpButton = 749;
inline constexpr int kStudentsWizardButton = 750;
inline constexpr int kStudentsRefreshButton = 751;
inline constexpr int kStudentsAddButton = 752;
inline constexpr int kStudentsEditButton = 753;
inline constexpr int kStudentsDeleteButton = 754;
inline constexpr int kStudentsInactiveButton = 757;
inline constexpr int kStudentsPopup = 748;

inline constexpr int kStudentFormLabel = 777;
inline constexpr int kStudentDialogHelpButton = 778;
inline constexpr int kStudentAddFormButton = 779;
// kStudentUpnField (780, its data the pupil's id) is in editor/image_boxes.h.
inline constexpr int kStudentForenameField = 781;
inline constexpr int kStudentKnownAsField = 782;
inline constexpr int kStudentSurnameField = 783;
inline constexpr int kStudentPronounCombo = 784;
inline constexpr int kStudentDobField = 785;
inline constexpr int kStudentEmailField = 789;
inline constexpr int kStudentCopiesSpin = 790;
inline constexpr int kStudentHelpLine = 793;
inline constexpr int kStudentOkButton = 794;
inline constexpr int kStudentCancelButton = 795;

inline constexpr char kStudentDateMask[] = "%dd/%mm/%yyyy";

// Menus.
inline constexpr int kAddStudentCommand = 113;
inline constexpr int kEditStudentCommand = 114;
inline constexpr int kStudentsCommand = 131;
inline constexpr int kFirstForceYearMenu = 301;    // "Use [form] setting", then the year groups
inline constexpr int kFirstForceLayoutMenu = 319;  // "Use [form] setting", then up to 18 layouts
inline constexpr int kLastForceLayoutMenu = 337;

// Builds window 37 over `owner` (0: the owner of the last opening) when
// needed, refills its form filter and its list, and shows it.
void OpenStudentsWindow(int owner);

// Refills list 748 from studentList; nothing while the list does not exist.
// Cost: one row per pupil, linear.
void FillStudentsList();

// The dialog for pupil `studentId` (-1, or an id not in studentList: a new
// pupil) over `owner` (0: the owner of the last opening). Refused while in
// use for an owner.
void OpenStudentEditWindow(const Credentials& credentials, qint32 studentId, int owner);

// Menu 131: the Pupils window, or the offer to add a report set or a form first.
void RunStudentsCommand();
// Menus 113 and 114: the dialog to add a pupil, or to edit the open one,
// for those the school allows.
void RunAddStudentCommand();
void RunEditStudentCommand();
// Menus 301-337: the selected rows' year group or layout forced.
void RunForceStudentCommand(int menu);

void HandleStudentsWindowControl(const tk::Event& event);
void HandleStudentDialogControl(const tk::Event& event);

}  // namespace qm
