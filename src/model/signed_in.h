#pragma once

// Who is signed in and what they may do: one record that every layer reads.
// The sign-in fills it as its answers arrive (the login window or the command
// line, the "validate" reply, the teacher's own record in the teacher list).

#include "core/credentials.h"

#include <QString>
#include <QtGlobal>

namespace qm {

struct FormAccess;

struct SignedIn {
    // As typed in the login window or given on the command line, kept as
    // given (a step that makes folders from them maps them to safe names);
    // they stay when a sign-in is undone, for the login window.
    QString accountCode;
    Credentials credentials;
    QString fullName;  // from the account's user list
    // From the "validate" reply; a member the reply leaves out keeps its value.
    qint32 currentUserId = 0;
    qint32 customerId = 0;
    // Rights: the administrator is the account's own user; the rest comes
    // from the teacher's record.
    int isAdministrator = 0;
    qint32 userFormId = 0;   // the teacher's own form, 0 = none
    QString userAccess;      // forms of the school's current report set, "*" = all
    QString userPastAccess;  // forms of past report sets
    QString userSubjects;    // comma-separated; empty = every subject
    qint32 userCensor = 0;
    void reset() { *this = SignedIn(); }
};
inline SignedIn signedIn;

// Drops everything the last teacher was or could do, keeping only what the
// login window was given, so that the next sign-in starts with no rights.
void ForgetSignedInTeacher();

// The signed-in teacher's rights to see forms.
FormAccess SignedInFormAccess();

}  // namespace qm
