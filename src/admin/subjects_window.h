#pragma once

// The Subjects window (41): the built-in subjects and the school's own ones
// with bank, language and country, added, edited, hidden and deleted by the
// administrator; and the subject dialog (42), which guesses the bank and
// the language while a name is typed. Renamed built-in subjects are kept in
// the school's settings, own subjects on the service.
// recordDialogs.subjectEditAdding tells the dialog whether Ok adds.

#include <QtGlobal>

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kSubjectsHelpButton = 797;
inline constexpr int kSubjectsRefreshButton = 798;
inline constexpr int kSubjectsAddButton = 799;
inline constexpr int kSubjectsEditButton = 800;
inline constexpr int kSubjectsDeleteButton = 801;

inline constexpr int kSubjectDialogHelpButton = 803;
inline constexpr int kSubjectNameCombo = 804;  // its data: the subject's id
inline constexpr int kSubjectLanguageCombo = 806;
inline constexpr int kSubjectCountryCombo = 807;
inline constexpr int kSubjectHelpLine = 808;
inline constexpr int kSubjectOkButton = 809;
inline constexpr int kSubjectCancelButton = 810;

inline constexpr int kSubjectsCommand = 132;  // menu

// Builds window 41 over `owner` when needed, queues the page's typed
// changes, lists the subjects and shows it.
void OpenSubjectsWindow(int owner);

// The Subjects command: the administrator's only.
void RunSubjectsCommand();

// The dialog for subject `subjectId` (0 or not in subjectList: a new one)
// over `owner` (0: the owner of the last opening). Refused while in use for
// an owner.
void OpenSubjectEditWindow(qint32 subjectId, int owner);

void HandleSubjectsWindowControl(const tk::Event& event);
void HandleSubjectDialogControl(const tk::Event& event);

}  // namespace qm
