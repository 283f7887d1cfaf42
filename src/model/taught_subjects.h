#pragma once

// The subjects the signed-in teacher writes for, as the set of their
// normalised names (workingValues.taughtSubjectNames): whoever fills the set
// and whoever tests a subject against it normalise names the same way.

#include <QString>

namespace qm {

// Lower case; every blank and "[c]" removed; cut before the first "["; every
// "," and blank removed: "Art [c] & Design [KS2]" gives "art&design".
QString NormalisedSubjectName(const QString& name);

// Rebuilds the set from `userSubjects`, the teacher's ","-separated subjects
// (signedIn.userSubjects); when that is empty, from every subject of
// schoolRecords.subjectList. Names that normalise to nothing are left out.
void BuildSubjectNameSet(const QString& userSubjects);

// True when the normalised name is in the teacher's subject set.
bool IsTaughtSubject(const QString& name);

}  // namespace qm
