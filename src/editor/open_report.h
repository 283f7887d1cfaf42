#pragma once

// Opening the current pupil's report on the page, and bringing a built page's
// texts up to date. User-interface thread only.

#include <QtGlobal>
#include "core/credentials.h"

class QString;

namespace qm {

struct Credentials;
struct PupilPictures;

// Returns the id of the pupil whose page it built, or -1 when it built none.
// A portrait the computer does not hold is asked for beside the document:
// the page shows once the document is in, and the portrait is drawn when it
// lands, if its pupil is still the open one. A portrait that fails leaves
// the page without it (or with the pupil's photo), the document untouched.
qint32 OpenStudentDocument(const Credentials& credentials, int reopen);
// The current pupil's page built for an output, always anew: the document and
// pictures fetched as OpenStudentDocument fetches them, but the editor's
// canvases, scroll place, statement list and overview left alone (the output
// puts the editor back when it ends). Returns as OpenStudentDocument.
qint32 OpenStudentDocumentForOutput(const Credentials& credentials);
int RefreshPageItemTexts();

// The open pupil's merge values (names, report set, form, teachers) taken
// again from the lists as they now stand, the page redrawn with them: after
// a refresh of the lists, the page says what every output says.
void RefreshOpenPupilValues();

// When a download brought the open pupil's stored texts changed since the
// page was built (another teacher's edit), the page takes them, the
// teacher's own unsent typing kept, and the teacher is told which subjects
// changed. Every output calls it before composing, so the page and the
// outputs never show two texts. True when the page changed.
bool TakeServiceTextsOntoPage();

// Portraits asked for beside a pupil's document (see OpenStudentDocument)
// that have not landed yet; the main window's timer 5 takes each as it does.
int PortraitsInFlight();
// Waits for every one of them and takes it as the timer would.
void LandPortraitsInFlight();

// Pupil `studentId`'s pictures, fetched as opening fetches them, and their
// document and paragraphs in the report set shown brought in when not yet
// loaded, for an output: the document is looked up, never made, and the open
// pupil, its document and the editor's page stay as they are. No pictures
// for a pupil who is not listed.
PupilPictures FetchPupilForOutput(const Credentials& credentials, qint32 studentId);

}  // namespace qm
