/*
 * Takes a signed-in teacher from the login window to the running main window and on to the exit.
 * The steps build on each other: LeaveLoginWindow hides the window that PrepareSignedInTeacher
 * closes, the title composed there is stored in windowDisableState, and OpenMainWindow builds the
 * window that RunMainWindow then serves.
 */
#include "app/post_login.h"

#include "app/connection_settings.h"
#include "app/end_of_startup.h"
#include "app/login_windows.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "editor/leave_main_window.h"
#include "model/edit_file_readers.h"
#include "model/editor_choices_state.h"
#include "model/session_state.h"
#include "model/settings_colours.h"
#include "model/signed_in.h"
#include "net/session_folders.h"
#include "toolkit/windows.h"
#include "ui/main_menus.h"
#include "ui/message_requester.h"
#include "ui/ui_state.h"

#include "toolkit/events.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

namespace qm {

void LeaveLoginWindow() {
    tk::SetKeepAbove(kLoginWindow, false);
    tk::HideWindow(kLoginWindow);
    // A file that cannot be written leaves the settings in effect for this run.
    WriteConnectionSettings();
}

QString ComposeMainWindowTitle(const QString& programTitle, const QString& programVersion, const QString& userName,
                               int loginMode) {
    QString title = programTitle + QStringLiteral(" x64");
    // The version is cut by position: "2024.3.1.07" gives "2024" from the first four characters
    // and "3.1.07" from the sixth on, the separator being dropped.
    title += QStringLiteral(" - ") + programVersion.left(4) + QStringLiteral(" Edition (release ") +
             programVersion.mid(5) + QLatin1Char(')');
    title += QStringLiteral(" - Logged in as ") + userName;
    if (loginMode != 0) title += QStringLiteral(" (OFFLINE MODE)");
    return title;
}

void PrepareSignedInTeacher() {
    tk::CloseWindow(kLoginWindow);
    SetUserFolders(signedIn.accountCode, signedIn.credentials.user);
    LoadUndoFile();
    LoadRedoFile();
    ComputeFontColours();
    LoadSettings();
    // With no user folder the process keeps the working folder it had.
    if (!dataFolders.userFolder.isEmpty()) QDir::setCurrent(dataFolders.userFolder);
    windowDisableState.mainWindowTitle = ComposeMainWindowTitle(
        programIdentity.programTitle, startupResources.programVersion, signedIn.credentials.user, startupState.loginMode);
}

bool OpenMainWindow() {
    // The teacher's own form, as the teacher list gave it.
    editorChoices.currentFormId = signedIn.userFormId;
    BuildMainWindow();
    BuildMainMenusAndStatusBar(signedIn.isAdministrator);
    return RunEndOfStartup();
}

int RunMainWindow() {
    const QString screenshot = qEnvironmentVariable("QUILLMARK_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        // Half a second of events lets the window paint before the grab, which takes the whole
        // primary screen.
        tk::PumpEventsFor(500);
        if (QScreen* screen = QGuiApplication::primaryScreen()) screen->grabWindow(0).save(screenshot, "PNG");
    }
    // Tested after the screenshot so that one run can do both; it leaves before LeaveMainWindow,
    // so a smoke run goes through no shutdown.
    if (qEnvironmentVariableIsSet("QUILLMARK_SMOKE")) return 0;
    RunMainLoop();
    LeaveMainWindow();
    return 0;
}

}  // namespace qm
