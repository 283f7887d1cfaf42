#pragma once
#include "core/credentials.h"

// The pupil rows of the main window for the report set and form chosen, and
// each pupil's document id in that report set. User-interface thread only.

class QString;

namespace qm {

// Rebuilds studentRows for the report set shown and the form chosen in the
// form chooser, keeps the open pupil when still listed (else opens the first
// listed one's report, or none), sets the list's scroll range, redraws the
// list and rebuilds the grids for the open pupil. The two texts only go on
// to OpenStudentDocument. Cost: one document lookup per pupil, a form lookup
// only where a profile comes from the form. Returns 0.
int RefreshStudentList(const Credentials& credentials);

// Every pupil's documentId in the report set shown, 0 without a document.
// Returns 0.
int UpdateStudentDocumentIds();

// The open pupil's row (and document) take the state that the report's
// texts on the page give, as the service judges a document: 0 while none
// holds text, 3 when all are finished, 1 when none is started, else 2; the
// list is redrawn when the row changed. Nothing in Batchscribe, without a
// text on the page, or while the page stands for texts that could not be
// fetched (the row keeps what the service said). Cost: linear in the page
// items and the listed rows.
void FollowOpenPupilState();

// After a save: every listed pupil but the open one, with a document in the report set shown
// takes the state the service now gives that document, judged as above from
// the pupil's paragraph statuses (a status's word count stands for a text
// the status list does not carry). Pupils without a status keep their
// state. The list is redrawn when a row changed. Cost: statuses + rows.
void FollowSavedPupilStates();

// Disables (1) or enables (0) the main toolbar's and the pupil toolbar's
// buttons that must not act during Batchscribe, keeping their images.
// Returns 0.
int DisableToolbarButtons(int disable);

}  // namespace qm
