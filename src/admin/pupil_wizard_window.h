#pragma once

// The pupil wizard (window 39): an import list filled from pasted names, a
// text file, a CSV export or a school data transfer file, or typed row by
// row; its rows corrected in the fields above the buttons; and Ok, which
// sends every row as an update of the pupil with its UPN or as a new pupil,
// leaving in the list only the rows that still need something.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kWizardList = 758;
inline constexpr int kWizardHelpButton = 759;
inline constexpr int kWizardClipboardButton = 760;
inline constexpr int kWizardTextButton = 761;
inline constexpr int kWizardCsvButton = 762;
inline constexpr int kWizardCtfButton = 763;
inline constexpr int kWizardAddButton = 765;
inline constexpr int kWizardDeleteButton = 766;
inline constexpr int kWizardOkButton = 768;
inline constexpr int kWizardCancelButton = 769;
inline constexpr int kWizardUpnField = 770;
inline constexpr int kWizardForenameField = 771;
inline constexpr int kWizardKnownAsField = 772;
inline constexpr int kWizardSurnameField = 773;
inline constexpr int kWizardDobField = 774;
inline constexpr int kWizardPronounCombo = 775;
// The form combo, 776, is kWizardFormCombo of ui/combo_fillers.h.

inline constexpr int kStudentWizardCommand = 178;

// Builds the wizard once over `owner`, then at every opening empties its
// list and fields and refills its form combo. Refused while in use for
// another owner.
void OpenStudentWizardWindow(int owner);

// Makes row `row` current and shows its columns in the fields.
void ShowImportRow(int row);

// Menu 178: the wizard over the main window, for the administrator only.
void RunStudentWizardCommand();

void HandleStudentWizardControl(const tk::Event& event);

}  // namespace qm
