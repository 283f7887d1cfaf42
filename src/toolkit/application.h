#pragma once

namespace tk {

// Starts the platform (Qt) once for the process; the program asks for X11
// unless the user chose a platform.
void InitApplication(int& argc, char** argv);

// Ends the platform before the process's static objects go: Qt's own statics
// must outlive the application object.
void ShutdownApplication();  // frees every window, menu and status bar first

// Shows an empty top-level window titled `title` and runs until it is closed.
int RunShellWindow(const char* title);

}  // namespace tk
