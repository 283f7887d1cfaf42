/*
 * Copies the running program's own file over the file named by its first parameter and starts the
 * result. ReplaceProgramWithOwnFile makes its checks and reads the whole file into memory before
 * it waits and writes, so a failure up to there leaves the target untouched. Each step that fails
 * returns a text at once, and an empty text stands for success, which is how RunSelfUpdate decides
 * whether to call the shutdown's update step.
 */
#include "app/self_update.h"

#include "core/sinks.h"
#include "core/text_utilities.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "sync/program_update.h"
#include "toolkit/requesters.h"
#include "toolkit/system.h"

#include <QFile>
#include <QFileInfo>

#include <new>

namespace qm {

namespace {

constexpr int kWaitBeforeWritingMs = 1000;

// A regular file of one byte or more; folders and missing files count as none.
qint64 FileSize(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}

}  // namespace

QString ReplaceProgramWithOwnFile(const QStringList& parameters, const QString& ownPath, int waitMs) {
    QStringList kept;
    // macOS can add an argument beginning with "-psn_" when it opens a program; left in, it could
    // be taken for the target path.
    for (const QString& p : parameters)
        if (!p.startsWith(QLatin1String("-psn_"))) kept.append(p);
    QString target = kept.isEmpty() ? QString() : kept.first();
    if (FileSize(target) < 1) return QStringLiteral("Unable to find original program to update!\r\r") + target;
    const qint64 size = FileSize(ownPath);
    if (size < 1) return QStringLiteral("Unable to find this update program!");
    QByteArray block;
    try {
        block.reserve(size);
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Unable to allocate memory to finish update!");
    }
    QFile own(ownPath);
    if (!own.open(QIODevice::ReadOnly)) return QStringLiteral("Unable to read update data!");
    block = own.read(size);
    own.close();
    // A short read would install part of a program.
    if (block.size() != size) return QStringLiteral("Unable to read update data!");
    WaitWithEvents(waitMs);

    const unsigned mode = FileMode(target);
    if (!WriteProgramFile(target, block, mode)) {
        // For "/opt/app/prog" this gives the folder "/opt/app/", and the same slash position below
        // gives the name "prog", so the program keeps its name in the chosen folder.
        const QString folder = target.left(target.lastIndexOf(QLatin1Char('/')) + 1);
        const QString chosen = tk::ChooseFolder(QStringLiteral("Write protected!  Choose somewhere else..."), folder).trimmed();
        if (chosen.isEmpty()) return QStringLiteral("Unable to write update data!");
        target = AddTrailingSlash(chosen) + target.mid(target.lastIndexOf(QLatin1Char('/')) + 1);
        if (!WriteProgramFile(target, block, mode)) return QStringLiteral("Unable to write update data!");
    }
    if (!tk::StartProgram(target, {})) return QStringLiteral("Cannot start updated program.");
    return QString();
}

void RunSelfUpdate() {
    const QString failure =
        ReplaceProgramWithOwnFile(tk::ProgramArguments(), programIdentity.programPath, kWaitBeforeWritingMs);
    if (failure.isEmpty()) return;
    signInState.updateRequested = 1;
    ShutdownUpdateStep(RequestResult::Failed(failure));
}

}  // namespace qm
