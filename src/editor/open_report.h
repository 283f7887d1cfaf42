#pragma once

// Opening the current pupil's report on the page, and bringing a built page's
// texts up to date. User-interface thread only.

#include <QtGlobal>

class QString;

namespace qm {

// Returns the id of the pupil whose page it built, or -1 when it built none.
qint32 OpenStudentDocument(const QString& login, const QString& password, int reopen);
int RefreshPageItemTexts();

}  // namespace qm
