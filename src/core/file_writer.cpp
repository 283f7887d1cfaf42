#include "core/file_writer.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

namespace qm {

namespace {

bool MakePrivateFolder(const QString& folder) {
    if (QDir(folder).exists()) return true;
    if (!QDir().mkpath(folder)) return false;
    return QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

// The bytes the armed fault lets through for this write; -1 when unarmed.
qint64 FaultAllowance(const QString& path, qint64 size) {
    FileWriterFault& fault = fileWriterFault;
    if (fault.failAfterBytes < 0) return -1;
    if (!fault.pathPart.isEmpty() && !path.contains(fault.pathPart)) return -1;
    const qint64 allowed = std::min(fault.failAfterBytes, size);
    if (allowed == size && fault.failAfterBytes > size) {
        fault.failAfterBytes -= size;
        return -1;
    }
    fault.failAfterBytes = 0;
    return allowed;
}

}  // namespace

bool WriteFileAtomically(const QString& path, const QByteArray& bytes) {
    if (!MakePrivateFolder(QFileInfo(path).absolutePath())) return false;
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    out.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const qint64 allowed = FaultAllowance(path, bytes.size());
    if (allowed >= 0) {
        out.write(bytes.constData(), allowed);
        out.cancelWriting();
        return false;
    }
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace qm
