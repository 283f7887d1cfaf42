/*
 * Clears the shared signedIn record between teachers and copies its rights into a FormAccess.
 */
#include "model/signed_in.h"

#include "model/form_access.h"

namespace qm {

void ForgetSignedInTeacher() {
    // Built from a fresh record, so a field added to SignedIn is cleared unless copied here.
    SignedIn kept;
    kept.accountCode = signedIn.accountCode;
    kept.credentials = signedIn.credentials;
    signedIn = kept;
}

FormAccess SignedInFormAccess() {
    FormAccess teacher;
    teacher.isAdministrator = signedIn.isAdministrator;
    teacher.currentUserId = signedIn.currentUserId;
    teacher.userFormId = signedIn.userFormId;
    teacher.userAccessForms = signedIn.userAccess;
    teacher.userPastAccessForms = signedIn.userPastAccess;
    return teacher;
}

}  // namespace qm
