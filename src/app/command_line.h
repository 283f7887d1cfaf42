#pragma once

#include <QString>
#include <QStringList>

#include "core/credentials.h"  // kPasswordEnvironmentVariable, read once here

namespace qm {

// Reads the process's parameters (after the program's own path) into
// loginDetails and the account and credentials of signedIn (the sign-in they
// ask for), and, for "-temp" / "-path", dataFolders.dataLocation.
void ReadCommandLine();

// The same for a given list of parameters. Arguments beginning "-psn_" are
// skipped; an unknown parameter or key shows its message and stops reading.
void ReadCommandLineFrom(const QStringList& parameters);

}  // namespace qm
