/*
 * Rebuilds the undo, redo and unsent-edit lists from preference files in the user folder.
 * ReadEntryGroups turns the parsed lines into one key map per group, ReadEditFileEntry fills a
 * record from such a map through a field table, and the loaders add what the tables do not cover:
 * the sort key, a default checksum and the sent checksums. Loading the queue also updates records
 * already in reportContent.reportStatusList, so that list has to be filled first for the edits to
 * show there.
 */
#include "model/edit_file_readers.h"

#include <QHash>
#include <QList>

#include <optional>

#include "core/crc.h"
#include "core/date_masks.h"
#include "core/field_table.h"
#include "core/preference_file.h"
#include "model/content_state.h"
#include "model/edit_queue_file.h"
#include "model/session_state.h"
#include "model/undo_lists_state.h"

#include <QFileInfo>

namespace qm {

namespace {

// One group's keys (lower-cased; the first of a repeated key counts).
class EntryKeys {
public:
    void Add(const QString& key, const QString& value) {
        const QString name = key.toLower();
        // QHash::insert would replace an earlier value, so this check is what lets the first one
        // stand.
        if (!values_.contains(name)) values_.insert(name, value);
    }
    // Stored names are lower-cased but `key` is not, so it must be passed in lower case. A key
    // with an empty value is still found, unlike an absent one.
    std::optional<QString> Find(const char* key) const {
        const auto found = values_.constFind(QLatin1String(key));
        if (found == values_.cend()) return std::nullopt;
        return *found;
    }

private:
    QHash<QString, QString> values_;
};

template <typename Record>
Record ReadEditFileEntry(const EntryKeys& keys, std::span<const RecordField<Record>> fields) {
    Record entry;
    ReadFields(entry, fields, [&](const char* name) { return keys.Find(name); });
    return entry;
}

// Numbers read back by their low 32 bits, as the file has always been read.
const RecordField<UndoEntry> kUndoFields[] = {
    WrappedIntegerField<&UndoEntry::time>("time"),
    WrappedIntegerField<&UndoEntry::elapsed>("elapsed"),
    WrappedIntegerField<&UndoEntry::report>("report"),
    WrappedIntegerField<&UndoEntry::student>("student"),
    WrappedIntegerField<&UndoEntry::subject>("subject"),
    ServerTextField<&UndoEntry::text>("text"),
    WrappedIntegerField<&UndoEntry::cursor>("cursor"),
};

// The groups of the file in `userFolder`, in file order. False when the file
// is missing, empty or unreadable: the caller's list then stays as it is.
bool ReadEntryGroups(const char* fileName, QList<EntryKeys>& groups) {
    if (dataFolders.userFolder.isEmpty()) return false;
    const QString path = dataFolders.userFolder + QLatin1String(fileName);
    // QFileInfo gives size 0 for a file that does not exist, so one test covers missing and empty.
    if (QFileInfo(path).size() < 1) return false;
    PreferenceFile file;
    if (!OpenPreferences(file, path)) return false;
    // Keys ahead of the first group belong to no entry and are dropped; a group without keys still
    // makes an entry.
    for (const PreferenceLine& line : file.lines) {
        if (line.kind == PreferenceLine::Group)
            groups.append(EntryKeys());
        else if (line.kind == PreferenceLine::Key && !groups.isEmpty())
            groups.last().Add(line.name, line.value);
    }
    return true;
}

int LoadUndoList(const char* fileName, QList<UndoEntry>& list) {
    QList<EntryKeys> groups;
    if (!ReadEntryGroups(fileName, groups)) return 0;
    // Cleared only once the file has been read; a file that parses but holds no groups therefore
    // empties the list.
    list.clear();
    list.reserve(groups.size());
    for (const EntryKeys& keys : std::as_const(groups)) {
        UndoEntry entry = ReadEditFileEntry<UndoEntry>(keys, kUndoFields);
        // The sort key is not among the file's fields, so it is derived again from the two values
        // just read.
        entry.sortKey = BuildUndoSortKey(entry.time, entry.elapsed);
        list.append(entry);
    }
    return 0;
}

PendingParagraph ReadPendingParagraph(const EntryKeys& keys) {
    PendingParagraph p = ReadEditFileEntry<PendingParagraph>(keys, QueueFileFields());
    // The test is for the key, not the value: a checksum stored as 0 is kept.
    if (!keys.Find("checksum")) p.checksum = ComputeTextChecksum(p.original);
    // "12, -5,," gives 12 and -5; a part that is not a number gives 0, and 4294967295 wraps to -1.
    for (const QString& check : keys.Find("sentcheck").value_or(QString()).split(QLatin1Char(','), Qt::SkipEmptyParts))
        p.sentchecks.append(qint32(check.trimmed().toLongLong()));
    return p;
}

// Cost: linear in the status list.
void ShowInStatusList(const PendingParagraph& p) {
    for (StatusRecord& status : reportContent.reportStatusList) {
        if (status.student_id == p.student && status.subject_id == p.subject && status.report_id == p.report) {
            ValuesOf(status) = ValuesOf(p);
            return;
        }
    }
}

}  // namespace

std::span<const RecordField<UndoEntry>> UndoFileFields() { return kUndoFields; }

QString BuildUndoSortKey(qint32 time, qint32 elapsed) {
    // A negative counter reads as eight F digits, whatever its value.
    const quint32 counter = elapsed < 0 ? 0xFFFFFFFFu : quint32(elapsed);
    // The fixed width makes text order follow counter order: 255 becomes "000000FF", which sorts
    // before "00000100" for 256.
    return FormatDateMask(QStringLiteral("%yyyy%mm%dd%hh%ii%ss"), time, DateZone::Utc) + QLatin1Char('.') +
           QStringLiteral("%1").arg(counter, 8, 16, QLatin1Char('0')).toUpper();
}

int LoadUndoFile() { return LoadUndoList("undo.txt", undoLists.undoList); }

int LoadRedoFile() { return LoadUndoList("redo.txt", undoLists.redoList); }

int LoadIstackFile() {
    QList<EntryKeys> groups;
    if (!ReadEntryGroups("istack.txt", groups)) return 0;
    QList<PendingParagraph>& queue = reportContent.pendingParagraphList;
    queue.clear();
    queue.reserve(groups.size());
    for (const EntryKeys& keys : std::as_const(groups)) {
        queue.append(ReadPendingParagraph(keys));
        ShowInStatusList(queue.last());
    }
    return 0;
}

}  // namespace qm
