#pragma once

#include <QString>

namespace qm {

// Works out who the program is from its executable's file name: fills
// programIdentity (app/app_state.h). A title beginning with "update" sets
// selfUpdateMode: start-up then runs RunSelfUpdate (app/self_update.h).
void DetectProgramIdentity();

// The same for a given executable path: a file name beginning with the
// development-run prefix gives the title "Quillmark" and an empty programPath.
void DetectProgramIdentityFrom(const QString& executablePath);

// Full path of the running executable as it was started: a symbolic link
// keeps its own name, so "Tandaro" beside "Quillmark" runs the second edition.
QString RunningExecutablePath();

// File names of the build's test executables begin with this (lower case).
inline constexpr const char* kDevelopmentRunPrefix = "test_";

}  // namespace qm
