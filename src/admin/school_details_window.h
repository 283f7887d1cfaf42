#pragma once

// The School details window (12): the school's name, contacts, head and
// deputy, current report set, what teachers may do with pupils, assessment
// style, words, encryption, portraits folder, alert and logo. Text fields and
// the head and deputy go into schoolDetails at once and show on the report
// page; a new current report set is switched to at once; Ok sends the whole
// record, Cancel puts back the copy kept when the window was opened.

#include <QString>
#include "core/credentials.h"

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kSchoolNameField = 273;
inline constexpr int kSchoolAddressField = 274;
inline constexpr int kSchoolTelephoneField = 275;
inline constexpr int kSchoolWebsiteField = 276;
inline constexpr int kSchoolEmailField = 277;
inline constexpr int kAddHeadTeacherButton = 279;
inline constexpr int kStudentsWordLabel = 281;
inline constexpr int kStudentAddBox = 282;
inline constexpr int kStudentEditBox = 283;
inline constexpr int kAddReportSetButton = 287;
inline constexpr int kLocalEncryptionBox = 288;
inline constexpr int kServerEncryptionBox = 289;
inline constexpr int kAssessmentStyleCombo = 290;
inline constexpr int kStudentWordCombo = 291;
inline constexpr int kFormWordCombo = 292;
inline constexpr int kPortraitsFolderField = 293;
inline constexpr int kPickPortraitsButton = 294;
inline constexpr int kSchoolAlertField = 295;
inline constexpr int kSchoolHelpLine = 296;
inline constexpr int kSchoolDetailsHelpButton = 297;
inline constexpr int kSchoolDetailsRefreshButton = 298;
inline constexpr int kSchoolDetailsHeaderText = 299;
inline constexpr int kSchoolDetailsOkButton = 300;
inline constexpr int kSchoolDetailsCancelButton = 301;
inline constexpr int kFirstSchoolDetailsControl = 273;
inline constexpr int kLastSchoolDetailsControl = 301;

// Keeps the values the window edits for Cancel.
void KeepSchoolDetailsForCancel();

// Builds window 12 once, sets the choices read only on Ok, fills it and shows it.
void OpenSchoolDetailsWindow(const Credentials& credentials, int owner);

// Puts schoolDetails into the window's controls, the header's count of
// active pupils and the logo held by the logo button. Nothing when the
// window was never built.
void FillSchoolDetailsWindow(const Credentials& credentials);

void HandleSchoolDetailsControl(const tk::Event& event);

}  // namespace qm
