/*
 * Swaps the program file for a newer one when an update was requested, as the last step of a run.
 * ShutdownUpdateStep picks the way: nothing, the store's page, or DownloadUpdate, which probes the
 * folder, holds program and signature in memory, verifies them and then has InstallProgramFile
 * link, write and start. The helpers report failure as a text, empty meaning success, and
 * DownloadUpdate turns that into a RequestResult. Paths, edition flags, the key and the sign-in
 * come from shared state that must be filled in beforehand.
 */
#include "sync/program_update.h"

#include "core/credentials.h"
#include "core/crypto_library.h"
#include "core/file_writer.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "net/help_pages.h"
#include "net/net_state.h"
#include "net/request_pipeline.h"
#include "net/request_threads.h"
#include "sync/sync_state.h"
#include "toolkit/system.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <new>

namespace qm {

namespace {

constexpr qsizetype kFirstBlockBytes = 1048576;
constexpr qsizetype kSignatureBytes = 64;
constexpr qsizetype kPublicKeyBytes = 32;

const QString kNoMemoryText = QStringLiteral("Cannot allocate memory to start download.");
const QString kEmptyText =
    QStringLiteral("The downloaded update was empty: nothing arrived, so something on the way may have blocked it.");
const QString kNotVerifiedText = QStringLiteral("The downloaded update could not be verified.");
const QString kCannotUpdateText = QStringLiteral("Cannot update program.");
const QString kCannotRestartText = QStringLiteral("Cannot restart program.");

// Keeps the trailing slash: "/opt/q/app" gives "/opt/q/". Without any slash lastIndexOf is -1, so
// the result is empty and names built on it fall in the working directory.
QString FolderOf(const QString& path) { return path.left(path.lastIndexOf(QLatin1Char('/')) + 1); }

QByteArray SystemPath(const QString& path) { return QFile::encodeName(path); }

// Whether a file can be made in `folder` at all, as a read-only disc or
// folder would refuse it. The probe is a new file of its own name, so a
// file the teacher keeps there is never emptied or removed.
bool CanCreateIn(const QString& folder) {
    // The process id keeps two programs running at once from probing with the same name.
    const QString probe =
        folder + QStringLiteral(".update-probe-") + QString::number(QCoreApplication::applicationPid()) +
        QStringLiteral(".tmp");
    // An allowance of 0 or more means a write fault is set for this path, which counts here as a
    // folder that refuses files.
    if (FaultedWriteAllowance(probe, 1) >= 0) return false;
    QFile file(probe);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
    file.close();
    file.remove();
    return true;
}

struct Fetched {
    QByteArray bytes;
    QString error;  // empty when bytes arrived (possibly none)
};

// Runs one request on its own thread and waits for it. The record is shared with that thread: the
// address goes in, and error, data and received are read back after the wait.
Fetched Fetch(const QString& address) {
    Fetched out;
    RequestRecord record;
    record.command = address;
    // The buffer is allocated before the thread starts, so running out of memory ends as a message
    // with no request under way.
    try {
        record.data.emplace(kFirstBlockBytes, '\0');
    } catch (const std::bad_alloc&) {
        out.error = kNoMemoryText;
        return out;
    }
    const RequestThread thread = StartRequestThread(&ServerRequestThread, record);
    if (thread == 0) {
        out.error = kCannotCreateRequestThread;
        return out;
    }
    WaitForRequest(record, thread, kTransferStatusBar, programUpdate.waitSliceMs);
    out.error = record.error;
    // The buffer starts as 1048576 zero bytes, so it is cut to what arrived. Uncut, a 64-byte
    // signature would fail the size check in VerifyUpdateSignature.
    if (out.error.isEmpty() && record.data) out.bytes = record.data->left(record.received.load());
    return out;
}

// The failure text, or empty when `file` may be installed.
QString FetchVerified(QByteArray& file) {
    const QString address = UpdateDownloadAddress();
    Fetched program = Fetch(address);
    if (!program.error.isEmpty()) return program.error;
    // Tested before the signature is asked for: an empty download gets its own explanation and
    // costs no second request.
    if (program.bytes.isEmpty()) return kEmptyText;
    const Fetched signature = Fetch(address + QStringLiteral(".sig"));
    if (!signature.error.isEmpty() ||
        !VerifyUpdateSignature(program.bytes, signature.bytes, programUpdate.trustedKey))
        return kNotVerifiedText;
    // `file` is filled on this path alone; after a failure the caller's array is as it was.
    file = std::move(program.bytes);
    return QString();
}

// The kept copy lies in the program's own folder, since a hard link and a rename both need one
// file system.
QString PreviousProgramPath(const QString& programPath) { return programPath + QStringLiteral(".previous"); }

// The teacher has to know which folder to fix or to ask about.
QString ReadOnlyText(const QString& folder) {
    return QStringLiteral("The program's folder ") + folder +
           QStringLiteral(" cannot be written to (it may be read-only), so the update cannot be put there.");
}

}  // namespace

// Only the site part is lower-cased; the file name keeps its capitals. No slash is added, so
// mainSite has to end in one. With a beta offered and mainEditionFlag 1 the address ends in
// "downloads/beta/Quillmark.linux".
QString UpdateDownloadAddress() {
    QString address = supportLinks.mainSite.toLower() + QStringLiteral("downloads/");
    if (signInState.betaAvailable != 0) address += QStringLiteral("beta/");
    address += programIdentity.mainEditionFlag == 1 ? QStringLiteral("Quillmark") : QStringLiteral("Tandaro");
    return address + QStringLiteral(".linux");
}

QString ManualDownloadPage() {
    if (programIdentity.mainEditionFlag == 1) return supportLinks.mainSite + QStringLiteral("linux");
    if (programIdentity.secondEditionFlag == 1) return supportLinks.secondSite + QStringLiteral("linux");
    return QString();
}

QStringList RestartArguments(const QString& accountCode, const QString& userName) {
    QStringList arguments;
    // A user name without an account code is dropped: ("", "ann") gives no arguments at all, while
    // ("A1", "ann") gives four.
    if (accountCode.isEmpty()) return arguments;
    arguments << QStringLiteral("-licence") << accountCode;
    if (!userName.isEmpty()) arguments << QStringLiteral("-username") << userName;
    return arguments;
}

bool VerifyUpdateSignature(const QByteArray& file, const QByteArray& signature, const QByteArray& publicKey) {
    if (signature.size() != kSignatureBytes || publicKey.size() != kPublicKeyBytes) return false;
    const CryptoLibrary* c = Crypto();
    if (c == nullptr) return false;
    EVP_PKEY* key = c->EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                                    reinterpret_cast<const unsigned char*>(publicKey.constData()),
                                                    size_t(publicKey.size()));
    if (key == nullptr) return false;
    EVP_MD_CTX* context = c->EVP_MD_CTX_new();
    // Stays false unless both calls return exactly 1. OpenSSL reports some errors as negative
    // numbers, which a plain truth test would take for success.
    bool valid = false;
    // Ed25519 signs the message itself: no digest is named.
    if (context != nullptr && c->EVP_DigestVerifyInit(context, nullptr, nullptr, nullptr, key) == 1) {
        valid = c->EVP_DigestVerify(context, reinterpret_cast<const unsigned char*>(signature.constData()),
                                    size_t(signature.size()), reinterpret_cast<const unsigned char*>(file.constData()),
                                    size_t(file.size())) == 1;
    }
    if (context != nullptr) c->EVP_MD_CTX_free(context);
    c->EVP_PKEY_free(key);
    return valid;
}

// The new program beside the old with the old one's mode, synced, then
// renamed over it: an interrupted write leaves the old program whole.
bool WriteProgramFile(const QString& path, const QByteArray& bytes, unsigned mode) {
    QSaveFile out(path);
    // With the fallback on, a folder that refuses the temporary file would have the bytes written
    // straight into the program file, and an interruption would leave it half written.
    out.setDirectWriteFallback(false);
    if (!out.open(QIODevice::WriteOnly)) return false;
    // The mode is set on the open temporary file, before the rename, so the new program does not
    // appear at `path` without its execute bits.
    if (::fchmod(out.handle(), mode_t(mode)) != 0) {
        out.cancelWriting();
        return false;
    }
    // A negative allowance means no fault. With 10 allowed of 500 bytes, 10 are written and the
    // write itself succeeds, so the second test below is what cancels the file.
    const qint64 allowed = FaultedWriteAllowance(path, bytes.size());
    const qint64 size = allowed >= 0 ? allowed : bytes.size();
    if (out.write(bytes.constData(), size) != size || allowed >= 0) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

unsigned FileMode(const QString& path) {
    struct stat info {};
    if (::stat(SystemPath(path).constData(), &info) != 0) return 0755;
    // The mask strips the file type: a regular file's 0100755 becomes 0755.
    return info.st_mode & 07777;
}

QString InstallProgramFile(const QString& programPath, const QByteArray& bytes, const ProgramRestart& restart) {
    struct stat info {};
    if (::stat(SystemPath(programPath).constData(), &info) != 0 || !S_ISREG(info.st_mode)) return kCannotUpdateText;
    const QString previous = PreviousProgramPath(programPath);
    // link() fails when the target name exists, so a copy left by an earlier update has to go
    // first.
    QFile::remove(previous);
    // Both names now lead to the same old file. The later rename moves only programPath to the new
    // one, so the old bytes survive under `previous` without being copied.
    if (::link(SystemPath(programPath).constData(), SystemPath(previous).constData()) != 0) return kCannotUpdateText;
    if (!WriteProgramFile(programPath, bytes, info.st_mode & 07777)) {
        // programPath still holds the old program here, so just the extra name is taken away.
        QFile::remove(previous);
        return kCannotUpdateText;
    }
    QStringList environment;
    if (!restart.password.isEmpty())
        environment << QLatin1String(kPasswordEnvironmentVariable) + QLatin1Char('=') + restart.password;
    if (!tk::StartProgram(programPath, restart.arguments, environment)) {
        // The old program, which ran a moment ago, is the safer one to leave.
        ReplaceFile(previous, programPath);
        return kCannotRestartText;
    }
    return QString();
}

RequestResult DownloadUpdate() {
    const QString programPath = programIdentity.programPath;
    if (programPath.isEmpty()) return RequestResult::Failed(kCannotUpdateText);
    const QString folder = FolderOf(programPath);
    // Probed before anything is fetched, so a read-only folder is reported without a long
    // download.
    if (!CanCreateIn(folder)) return RequestResult::Failed(ReadOnlyText(folder));
    const ScopedTransferProgress progress(QStringLiteral("Downloading update"), 1);
    QByteArray file;
    QString error = FetchVerified(file);
    if (error.isEmpty()) {
        ProgramRestart restart;
        restart.arguments = RestartArguments(signedIn.accountCode, signedIn.credentials.user);
        // The password goes along only when the arguments carry both the code and the user it
        // belongs to.
        if (!signedIn.accountCode.isEmpty() && !signedIn.credentials.user.isEmpty())
            restart.password = signedIn.credentials.password;
        error = InstallProgramFile(programPath, file, restart);
    }
    return error.isEmpty() ? RequestResult::Ok() : RequestResult::Failed(error);
}

RequestResult ShutdownUpdateStep(const RequestResult& earlier) {
    if (signInState.updateRequested == 0) return RequestResult::Ok();
    if (programUpdate.storeInstall != 0) {
        OpenWithSystem(supportLinks.storePage, QString());
        return RequestResult::Ok();
    }
    // An `earlier` failure skips the download and becomes the reason shown in the message below.
    const RequestResult update = earlier ? DownloadUpdate() : earlier;
    if (update) return update;
    const QString& error = update.reason;
    QString text = Headlined(QStringLiteral("There was a problem automatically updating."), error + QStringLiteral("\r\r"));
    const QString page = ManualDownloadPage();
    if (page.isEmpty()) {
        ShowWarningMessage(text + QStringLiteral("Click 'Ok', then go to our website to download and download the "
                                                 "latest version manually."));
        return update;
    }
    ShowWarningMessage(text + QStringLiteral("Click 'Ok' to download the latest version of ") +
                       programIdentity.programTitle + QStringLiteral(" from our website manually."));
    OpenWithSystem(page, QString());
    // Opening the page does not count as success: the caller still gets the failure.
    return update;
}

RequestResult FinishProgram() { return ShutdownUpdateStep(); }

void RemovePreviousProgram(const QString& programPath) {
    // With an empty path the name would be just ".previous", a file in the working directory.
    if (!programPath.isEmpty()) QFile::remove(PreviousProgramPath(programPath));
}

}  // namespace qm
