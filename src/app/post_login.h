#pragma once

// What follows the login loop: the login window leaves, the connection
// settings are written back when they changed, and a signed-in teacher's
// folders, lists and settings are read before the main window is built.

#include <QString>

#include "ui/window_state.h"

namespace qm {

// Steps 1 and 2: window 1 hidden and off the floating level, "proxy.txt"
// written when a connection option changed.
void LeaveLoginWindow();

// Steps 4 to 11 for the signed-in teacher: window 1 closed, the teacher's
// folders, undo and redo lists, font colours, settings, working folder and
// the main window's title.
void PrepareSignedInTeacher();

// "Quillmark x64 - 2024 Edition (release 3.1.07) - Logged in as jsmith", with
// " (OFFLINE MODE)" after an offline sign-in.
QString ComposeMainWindowTitle(const QString& programTitle, const QString& programVersion, const QString& userName,
                               int loginMode);

// The hand-over to the main window: window 7 built with every control for
// the teacher's own form, its pop-up menus and status bar, then the end of
// start-up shows it. False when the program is to end instead (the terms
// were refused, or the report fonts could not be loaded).
bool OpenMainWindow();

// Runs the main loop until quitRequested is set, then the shutdown; returns
// the exit code. With QUILLMARK_SMOKE set it returns 0 at once (the road to
// the main window is what a smoke run checks); QUILLMARK_SCREENSHOT names a
// PNG file that first receives a grab of the screen.
int RunMainWindow();

}  // namespace qm
