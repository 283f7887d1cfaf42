#pragma once

// The school's changes to the built-in subjects, kept in its settings.

#include <QString>
#include "core/credentials.h"

namespace qm {

// Writes every built-in subject of subjectList whose name or bank differs
// from the catalogue into schoolDetails.vsubjects and sends it. 1 when the
// service took it, else 0 (the reason in lastRequestError).
int SaveLocalSubjectChanges(const Credentials& credentials);

}  // namespace qm
