#pragma once

// The end of every run: an accepted update is fetched with its signature,
// verified, put in place of the program and started signed in; a failure
// leaves the old program working and tells the teacher where to get the new
// one.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "core/request_result.h"

namespace qm {

// The main site lower-cased + "downloads/" (+ "beta/" when a beta is
// offered) + "Quillmark" or "Tandaro" + ".linux"; the signature is the same
// address + ".sig".
QString UpdateDownloadAddress();
// The running edition's site + "linux"; empty when neither edition runs.
QString ManualDownloadPage();

// "-licence" code "-username" user, as far as each is known: the new
// program signs in with them. The password never goes here.
QStringList RestartArguments(const QString& accountCode, const QString& userName);

// An Ed25519 signature (64 bytes) of `file` by the raw 32-byte `publicKey`.
// False for any other size, a wrong signature or no crypto library.
bool VerifyUpdateSignature(const QByteArray& file, const QByteArray& signature, const QByteArray& publicKey);

// Writes `bytes` to a temporary file beside `path` with permission bits
// `mode`, synced, then renamed over `path`: an interrupted write leaves
// whatever was there whole. Goes through the file-writer fault.
bool WriteProgramFile(const QString& path, const QByteArray& bytes, unsigned mode);

// The permission bits of the file at `path`; 0755 when it cannot be read.
unsigned FileMode(const QString& path);

// What installing needs besides the bytes.
struct ProgramRestart {
    QStringList arguments;
    QString password;  // handed over in the environment only
};

// Replaces the program file at `programPath` by `bytes` and starts it: the
// bytes go to a temporary file beside it with its mode, the old program is
// kept as programPath + ".previous" (a hard link) and the new one renamed
// into place. A start that fails puts the old program back. Returns the
// failure text, empty on success.
QString InstallProgramFile(const QString& programPath, const QByteArray& bytes, const ProgramRestart& restart);

// Fetches the update and its signature and installs it once verified; ok, or
// the failure text. Nothing on disk changes before the signature is accepted.
RequestResult DownloadUpdate();

// When an update is requested: the store's page for a store copy; else the
// download unless `earlier` already failed, then the message naming the
// failure and the manual download page. Returns how the step ended: ok
// when there was nothing to do or the update was installed.
RequestResult ShutdownUpdateStep(const RequestResult& earlier = RequestResult::Ok());

// The one way the program ends: runs the update step and returns how it
// ended. The caller ends the program afterwards.
RequestResult FinishProgram();

// The copy a finished update kept; removed once the new program runs.
void RemovePreviousProgram(const QString& programPath);

}  // namespace qm
