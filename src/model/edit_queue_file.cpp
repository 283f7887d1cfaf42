#include "model/edit_queue_file.h"

#include <QByteArray>
#include <QFile>
#include <QStringList>

#include <algorithm>
#include <iterator>

#include "core/field_table.h"
#include "core/file_writer.h"
#include "core/preference_file.h"
#include "model/content_state.h"
#include "model/edit_queue_file_state.h"
#include "model/report_documents.h"
#include "model/session_state.h"

namespace qm {

namespace {

QString NameAt(const QStringList& names, qint32 value) {
    return value >= 0 && value < names.size() ? names.at(value) : QStringLiteral("- - -");
}

// Numbers read back by their low 32 bits, as the file has always been read.
const RecordField<PendingParagraph> kQueueFields[] = {
    WrappedIntegerField<&PendingParagraph::id>("id"),
    WrappedIntegerField<&PendingParagraph::user>("user"),
    WrappedIntegerField<&PendingParagraph::report>("report"),
    WrappedIntegerField<&PendingParagraph::student>("student"),
    WrappedIntegerField<&PendingParagraph::subject>("subject"),
    WrappedIntegerField<&PendingParagraph::state, PendingParagraph>("state"),
    WrappedIntegerField<&PendingParagraph::assessment, PendingParagraph>("assessment"),
    ServerTextField<&PendingParagraph::assesstext, PendingParagraph>("assesstext"),
    WrappedIntegerField<&PendingParagraph::words, PendingParagraph>("words"),
    ServerTextField<&PendingParagraph::text, PendingParagraph>("text"),
    ServerTextField<&PendingParagraph::grade, PendingParagraph>("grade"),
    ServerTextField<&PendingParagraph::original>("original"),
    ServerTextField<&PendingParagraph::ograde>("ograde"),
    WrappedIntegerField<&PendingParagraph::scaler, PendingParagraph>("scaler"),
    WrappedIntegerField<&PendingParagraph::oscaler>("oscaler"),
    WrappedIntegerField<&PendingParagraph::checksum>("checksum"),
    WrappedIntegerField<&PendingParagraph::date>("date"),
    WrappedIntegerField<&PendingParagraph::status>("status"),
    TextField<&PendingParagraph::updated>("updated"),
    WrappedIntegerField<&PendingParagraph::invalid>("invalid"),
};

void WriteEntry(PreferenceFile& file, const PendingParagraph& p) {
    WritePreferenceFields(file, p, kQueueFields);
    QStringList sent;
    for (const qint32 check : p.sentchecks) sent.append(QString::number(check));
    WritePreferenceString(file, QStringLiteral("sentcheck"), sent.join(QLatin1Char(',')));
}

// The bytes of a non-empty file; empty when it is missing, empty or unreadable.
QByteArray ExistingContent(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QByteArray();
    return file.readAll();
}

}  // namespace

std::span<const RecordField<PendingParagraph>> QueueFileFields() { return kQueueFields; }

QString GetStateName(qint32 state) {
    static const QStringList names = {QStringLiteral("Not started"), QStringLiteral("Empty"), QStringLiteral("Started"),
                                      QStringLiteral("Finished")};
    return NameAt(names, state);
}

QString GetAssessmentName(qint32 assessment) {
    static const QStringList names = {QStringLiteral("- - -"), QStringLiteral("Below"), QStringLiteral("At"),
                                      QStringLiteral("Above")};
    return NameAt(names, assessment);
}

QString GetSaveStatusName(qint32 status) {
    static const QStringList names = {QStringLiteral("Not saved"), QStringLiteral("Error"), QStringLiteral("Saved")};
    return NameAt(names, status);
}

namespace {

// `settleSent`: an entry at 1 goes back to 0 in the list too.
int WriteQueue(bool settleSent, IstackBackup backup, bool* written) {
    PreferenceFile file;
    file.groupSeparator = true;
    int groups = 0;
    for (PendingParagraph& entry : reportContent.pendingParagraphList) {
        if (entry.user == 0) continue;
        if (entry.status == 1 && settleSent) entry.status = 0;  // the next save sends it again
        if (entry.status >= 2) continue;
        ++groups;
        PendingParagraph waiting = entry;
        waiting.status = 0;
        // Each group is built on its own and appended: a key written into the
        // whole file looks its group up from the top, which made a write of
        // a long queue quadratic in it.
        PreferenceFile group;
        PreferenceGroup(group, QString::number(groups));
        WriteEntry(group, waiting);
        std::move(group.lines.begin(), group.lines.end(), std::back_inserter(file.lines));
    }

    bool ok = false;
    if (!dataFolders.userFolder.isEmpty()) {
        const QString path = dataFolders.userFolder + QStringLiteral("istack.txt");
        const QByteArray bytes = PreferenceFileBytes(file);
        const QByteArray previous = ExistingContent(path);
        if (previous == bytes && QFile::exists(path)) {
            // Each pupil click writes the queue: unchanged, the disk is not
            // waited on, and the backup keeps the queue before it.
            ok = true;
        } else if (backup == IstackBackup::kKeep) {
            ok = WriteFileAtomically(path, bytes, Durability::AtBatchEnd);
        } else {
            const QString backupPath = dataFolders.userFolder + QStringLiteral("istack.bak");
            ok = WriteFileAtomically(path, bytes, Durability::AtBatchEnd);
            // The backup follows only a good write, so it never holds the newer queue.
            if (ok && (previous.isEmpty() || !WriteFileAtomically(backupPath, previous, Durability::AtBatchEnd))) QFile::remove(backupPath);
        }
    }
    if (written != nullptr) *written = ok;
    return groups;
}

}  // namespace

int WriteIstackFile(bool* written) { return WriteQueue(true, IstackBackup::kTakePrevious, written); }

bool WriteIstackFileDuringSave(IstackBackup backup) {
    bool written = false;
    WriteQueue(false, backup, &written);
    return written;
}

qint32 QueueEntryKey(PendingParagraph& entry) {
    if (entry.key == 0) entry.key = ++editQueue.lastEntryKey;
    return entry.key;
}

bool RemoveQueueEntryByKey(qint32 key) {
    QList<PendingParagraph>& queue = reportContent.pendingParagraphList;
    for (qsizetype i = 0; i < queue.size(); ++i) {
        if (queue.at(i).key != key || key == 0) continue;
        queue.removeAt(i);
        return true;
    }
    return false;
}

}  // namespace qm
