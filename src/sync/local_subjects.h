#pragma once

// The school's changes to the built-in subjects, kept in its settings.

#include <QString>
#include "core/credentials.h"
#include "core/request_result.h"

namespace qm {

// Writes every built-in subject of subjectList whose name or bank differs
// from the catalogue into schoolDetails.vsubjects and sends it. Ok when the
// service took it, else the reason.
RequestResult SaveLocalSubjectChanges(const Credentials& credentials);

}  // namespace qm
