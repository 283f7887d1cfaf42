#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// Environment variable through which the program's own restart passes the
// sign-in password; read once by ReadCommandLine and then cleared.
inline constexpr const char* kPasswordEnvironmentVariable = "QUILLMARK_SIGNIN_PASSWORD";

// Reads the process's parameters (after the program's own path) into
// loginDetails and the account and credentials of signedIn (the sign-in they
// ask for), and, for "-temp" / "-path", dataFolders.dataLocation.
void ReadCommandLine();

// The same for a given list of parameters. Arguments beginning "-psn_" are
// skipped; an unknown parameter or key shows its message and stops reading.
void ReadCommandLineFrom(const QStringList& parameters);

}  // namespace qm
