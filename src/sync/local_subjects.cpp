/*
 * Derives the subject changes afresh from the loaded subject list, then uploads them.
 */
#include "sync/local_subjects.h"

#include "core/credentials.h"
#include "core/sinks.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/subject_guess.h"
#include "sync/record_writes.h"

namespace qm {

RequestResult SaveLocalSubjectChanges(const Credentials& credentials) {
    // Replaced before sending; a failed upload does not bring the earlier value back here.
    schoolDetails.vsubjects = BuiltInSubjectChanges(schoolRecords.subjectList);
    return UploadLocalSubjects(credentials, schoolDetails.vsubjects, kTransferStatusBar);
}

}  // namespace qm
