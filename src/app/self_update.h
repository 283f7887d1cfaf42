#pragma once

// The update copy's mode: a copy of the program started under a name that
// begins with "update" puts its own file in place of the program named by
// its first parameter, starts that, and ends.

#include <QString>
#include <QStringList>

namespace qm {

// The steps for given inputs: `parameters` without the program itself,
// `ownPath` the update copy's file, `waitMs` the pause before the target is
// written. Returns the failure text, empty when the replaced program was
// started. The target is only ever replaced by a rename.
QString ReplaceProgramWithOwnFile(const QStringList& parameters, const QString& ownPath, int waitMs);

// The mode itself: a failure goes to the shutdown's update step with its
// text. Start-up ends afterwards in every case.
void RunSelfUpdate();

}  // namespace qm
