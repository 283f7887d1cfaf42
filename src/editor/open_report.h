#pragma once

// Opening the current pupil's report on the page, and bringing a built page's
// texts up to date. User-interface thread only.

#include <QtGlobal>

class QString;

namespace qm {

// Returns the id of the pupil whose page it built, or -1 when it built none.
qint32 OpenStudentDocument(const QString& login, const QString& password, int reopen);
// The current pupil's page built for an output, always anew: the document and
// pictures fetched as OpenStudentDocument fetches them, but the editor's
// canvases, scroll place, statement list and overview left alone (the output
// puts the editor back when it ends). Returns as OpenStudentDocument.
qint32 OpenStudentDocumentForOutput(const QString& login, const QString& password);
int RefreshPageItemTexts();

}  // namespace qm
