#pragma once

// The two subroutines of the login loop that talk to the service: the sign-in
// with its downloads of the school, and the search for a school account's
// teachers.

#include <QString>

namespace qm {

inline constexpr int kMaxSignInAttempts = 5;
inline constexpr int kSignInSteps = 11;

// Signs in the teacher chosen in the login window (controls 76, 79 and 80)
// online or offline (loginMode), records the sign-in, honours a forced
// update, shows the data-protection terms when due and downloads the school.
// signedIn is 1 only when the details and the teacher list arrived. Only a
// refusal counts as a failed attempt (the fifth of a run ends the program);
// when no verdict came the teacher is told about the connection instead.
void SignIn();

// Looks up the account code of control 76 on the service, stores its
// teachers in "licenses.txt" and refreshes the login window.
void SearchAccount();

// The message of a failed sign-in for attempt `attempt` in `loginMode`.
QString SignInFailureMessage(int attempt, int loginMode);

// The message when the service gave no verdict on the password: it was not
// reached, stalled or answered with something that is not its reply.
QString NoConnectionMessage();

// What the login window still lacks for a sign-in: "You must enter a licence
// name." and the like, checked in that order; empty when nothing is missing.
QString MissingSignInEntry();

// The data-protection notice of a sign-in: for the administrator it asks who
// the school's contact is; for other teachers it explains that the
// administrator has to say.
QString DataProtectionNotice(bool administrator);

// True when the notice is due: the school has named no contact (a contact
// date before 2018) and the sign-in was not started from the command line.
bool DataProtectionNoticeDue(qint32 gdprAcceptedDate, int autoSignIn);

}  // namespace qm
