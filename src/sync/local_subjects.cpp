#include "sync/local_subjects.h"

#include "core/sinks.h"
#include "model/records_state.h"
#include "model/school_details.h"
#include "model/subject_guess.h"
#include "sync/record_writes.h"

namespace qm {

int SaveLocalSubjectChanges(const QString& userName, const QString& password) {
    schoolDetails.vsubjects = BuiltInSubjectChanges(schoolRecords.subjectList);
    return UploadLocalSubjects(userName, password, schoolDetails.vsubjects, kTransferStatusBar);
}

}  // namespace qm
