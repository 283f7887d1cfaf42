#pragma once

// The Forms window (26): the school's forms with their year, each season's
// layout, the next form and the matched names, added, edited, tidied, hidden
// and deleted by the administrator; and the form dialog (27) that edits one
// form. recordDialogs.formEditAdding tells the dialog whether Ok adds.

#include <QString>
#include <QtGlobal>
#include "core/credentials.h"

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kFormsHelpButton = 544;
inline constexpr int kFormsRefreshButton = 545;
inline constexpr int kFormsAddButton = 546;
inline constexpr int kFormsEditButton = 547;
inline constexpr int kFormsDeleteButton = 548;
inline constexpr int kFormsTidyButton = 549;

inline constexpr int kFormNameField = 551;  // its data: the form's id
inline constexpr int kFormMatchedField = 557;
inline constexpr int kFormHelpLine = 560;
inline constexpr int kFormDialogHelpButton = 561;
inline constexpr int kFormOkButton = 562;
inline constexpr int kFormAddLayoutButton = 563;
inline constexpr int kFormCancelButton = 564;

inline constexpr int kFormsCommand = 127;  // menu

// Builds window 26 over `owner` when needed, queues the page's typed
// changes, lists the forms and shows it.
void OpenFormsWindow(int owner);

// The Forms command: the administrator's only; with no layout at all it
// offers to add one first.
void RunFormsCommand();

// The dialog for form `formId` (not in formList: a new form) over `owner`
// (0: the owner of the last opening). Refused while in use for an owner.
void OpenFormEditWindow(const Credentials& credentials, qint32 formId, int owner);

void HandleFormsWindowControl(const tk::Event& event);
void HandleFormDialogControl(const tk::Event& event);

}  // namespace qm
