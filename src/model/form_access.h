#pragma once

// Which forms' pupils a teacher may see. SignedInFormAccess (signed_in.h)
// gives the signed-in teacher's values.

#include <QString>
#include <QtGlobal>

namespace qm {

struct FormAccess {
    int isAdministrator = 0;
    qint32 currentUserId = 0;
    qint32 userFormId = 0;          // the teacher's own form, 0 = none
    QString userAccessForms;        // forms of the school's current report set
    QString userPastAccessForms;    // forms of past report sets
};

// 1 when `teacher` may see the form named `formName`, else 0: always for the
// administrator and for the school's head teacher and deputy head; otherwise
// when a ","-separated field of the teacher's list is "*" or names the form
// (case and blanks ignored, leading "*" dropped). In the school's current
// report set the list is the teacher's own form followed by userAccessForms;
// in a past one userPastAccessForms.
int CanAccessForm(const QString& formName, const FormAccess& teacher);

}  // namespace qm
