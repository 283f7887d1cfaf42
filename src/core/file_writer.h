#pragma once

// The one way the program writes a file that holds a teacher's work,
// settings or cached school data: whole, to a temporary file in the same
// folder that is renamed over the old one, readable by the owner only. A
// crash or a failed write leaves the old file as it was.

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

class QByteArray;

namespace qm {

// Tests make writes fail part-way, as a full disk or a killed process would
// (permissions prove nothing when tests run as root): once armed, the writes
// whose path contains `pathPart` (empty: every write) share a budget of
// `failAfterBytes` bytes. A write that fits in what is left goes through; the
// first that does not writes the rest of the budget and fails, and so does
// every later one. Disarmed at -1. Renames (RenameFile) of paths containing
// `pathPart` are failed the same way: `failRenamesAfter` of them go through,
// then every later one fails.
struct FileWriterFault {
    qint64 failAfterBytes = -1;
    QString pathPart;
    qint64 failRenamesAfter = -1;
    void reset() { *this = FileWriterFault(); }
};
inline FileWriterFault fileWriterFault;

// Creates every missing level of `folder` owner-only (0700); true when the
// folder is there afterwards.
bool MakePrivateFolder(const QString& folder);

// When a write must be on the disk, beyond surviving the process: a power
// cut undoes what the system still holds. Every write is atomic all the same.
enum class Durability {
    Now,         // synced before the call returns
    AtBatchEnd,  // synced once when the open SyncBatch ends, however often
                 // written meanwhile; Now when no batch is open
    Never,       // a copy of what can be fetched again: a file a power cut
                 // damages is refused when read
};

// Creates the folder (0700) when missing, then writes. False when anything
// failed; the old file is then unchanged.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, Durability durability = Durability::Now);

// Opened around work that writes the same few files again and again (a save
// pass): their AtBatchEnd writes are synced together when the outermost batch
// ends. One thread's work; batches nest.
class SyncBatch {
public:
    SyncBatch();
    ~SyncBatch();
    SyncBatch(const SyncBatch&) = delete;
    SyncBatch& operator=(const SyncBatch&) = delete;
};

// Tests see every sync the writer makes: each path synced goes to `synced`
// while `watching` is set.
struct FileSyncWatch {
    bool watching = false;
    QStringList synced;
    void reset() { *this = FileSyncWatch(); }
};
inline FileSyncWatch fileSyncWatch;

// Bytes that lie elsewhere, written in their turn.
struct FilePiece {
    const char* data = nullptr;
    qint64 size = 0;
};

// Who may read a file written: the program's own files are the owner's
// alone, in folders made for them; a file the teacher saves to take away
// (a PDF) goes into a folder that is already there, with the usual rights.
enum class FileAccess { OwnerOnly, Shared };

// Writes the pieces one after another as one file, the same way and under
// the same fault as WriteFileAtomically.
bool WritePiecesAtomically(const QString& path, const std::vector<FilePiece>& pieces, FileAccess access);

// Renames a file in place; never replaces an existing `to` (false then).
bool RenameFile(const QString& from, const QString& to);
// Renames a file over `to`, replacing it; failed like RenameFile under the
// fault.
bool ReplaceFile(const QString& from, const QString& to);

// For writers that stream a file themselves: how many of `size` bytes to
// `path` the armed fault lets through; -1 when all of them may go.
qint64 FaultedWriteAllowance(const QString& path, qint64 size);

}  // namespace qm
