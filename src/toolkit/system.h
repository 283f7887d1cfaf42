#pragma once

// The program's own facts, starting programs and documents, standard places,
// and the OS facts the program reads.

#include <QList>
#include <QString>
#include <QStringList>

namespace tk {

QString ProgramPath();
QString ProgramFolder();  // ends with "/"
QString ProgramName();
// The command line without the program and without "-psn_..." arguments.
QStringList ProgramArguments();

// Starts `program` detached with an argument vector (never through a shell)
// and this process's environment plus `environment` ("NAME=value" entries,
// which reach the new process only); false when it could not be started.
bool StartProgram(const QString& program, const QStringList& arguments, const QStringList& environment = {});
// Opens a URL, mail link, file or folder with the desktop's handler; false
// when nothing could open it.
bool OpenWithSystem(const QString& urlOrPath);
// Test seam: while `recording`, OpenWithSystem only appends its argument to
// `opened` and reports success.
struct SystemOpenRecord {
    bool recording = false;
    QStringList opened;
    void reset() { *this = SystemOpenRecord(); }
};
extern SystemOpenRecord systemOpenRecord;
QString PercentEncode(const QString& text);

QString HomeFolder();        // "/tmp/" when unknown
QString DesktopFolder();
QString DocumentsFolder();
QString ApplicationsFolder();  // $HOME/Applications/
// A new folder only this user can use, e.g. for "-temp"; "" on failure.
QString MakePrivateTempFolder(const QString& prefix);

// The value of environment variable `name`, then the variable gone: its
// bytes are overwritten where they lie, so that not even the process's
// initial environment block (/proc/PID/environ) keeps it, and it is unset.
// A null string when the variable is not set.
QString TakeEnvironmentSecret(const char* name);

QString LoginName();
QString HostName();
QString OsVersionName();
int OsVersionCode();

struct ScreenInfo {
    int x = 0, y = 0, width = 0, height = 0;
    int refreshHz = 0;
};
QList<ScreenInfo> Screens();

// Dark appearance: QUILLMARK_APPEARANCE=dark|light overrides; otherwise the
// lightness of the window colour of the application palette.
bool IsDarkMode();

}  // namespace tk
