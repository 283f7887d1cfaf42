#pragma once

#include <QString>

namespace qm {

// Works out who the program is from its executable's file name: fills
// programIdentity (app/app_state.h). A title beginning with "update" sets
// selfUpdateMode: start-up must then call HandOverToSelfUpdate.
void DetectProgramIdentity();

// The same for a given executable path: a file name beginning with the
// development-run prefix gives the title "Quillmark" and an empty programPath.
void DetectProgramIdentityFrom(const QString& executablePath);

// Full path of the running executable as it was started: a symbolic link
// keeps its own name, so "Tandaro" beside "Quillmark" runs the second edition.
QString RunningExecutablePath();

// The self-update mode's entry. Updating is not built yet: for now it tells
// the user so, and start-up then ends without touching anything.
void HandOverToSelfUpdate();

// File names of the build's test executables begin with this (lower case).
inline constexpr const char* kDevelopmentRunPrefix = "test_";

}  // namespace qm
