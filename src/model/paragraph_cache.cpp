#include "model/paragraph_cache.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <QThreadPool>

#include <atomic>
#include <limits>
#include <vector>

#include "core/crc.h"
#include "core/field_table.h"
#include "core/file_writer.h"
#include "core/preference_file.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "model/content_state.h"
#include "model/school_records.h"
#include "model/session_state.h"

namespace qm {

namespace {

// In the order the file holds them. A text kept as the service sent it must
// stay on its own line: a line end inside it would start a key of its own.
const RecordField<ParagraphRecord> kCacheKeys[] = {
    IntegerField<&ParagraphRecord::report_id>("Report"),
    IntegerField<&ParagraphRecord::document_id>("Document"),
    IntegerField<&ParagraphRecord::student_id>("Student"),
    IntegerField<&ParagraphRecord::subject_id>("Subject"),
    IntegerField<&ParagraphRecord::state, ParagraphRecord>("State"),
    IntegerField<&ParagraphRecord::assessment, ParagraphRecord>("Assessment"),
    ServerTextField<&ParagraphRecord::assesstext, ParagraphRecord>("Assesstext"),
    IntegerField<&ParagraphRecord::words, ParagraphRecord>("Words"),
    IntegerField<&ParagraphRecord::user_id>("User"),
    TextField<&ParagraphRecord::created_on>("Created", FieldKind::OneLineText),
    TextField<&ParagraphRecord::updated_on>("Updated", FieldKind::OneLineText),
    TextField<&ParagraphRecord::locked>("Locked", FieldKind::OneLineText),
    ServerTextField<&ParagraphRecord::text, ParagraphRecord>("Body"),
    ServerTextField<&ParagraphRecord::grade, ParagraphRecord>("Grade"),
    ServerTextField<&ParagraphRecord::original>("Original"),
    ServerTextField<&ParagraphRecord::ograde>("OGrade"),
    IntegerField<&ParagraphRecord::scaler, ParagraphRecord>("Scaler"),
    IntegerField<&ParagraphRecord::oscaler>("OScaler"),
    IntegerField<&ParagraphRecord::checksum>("Checksum"),
};

// The id a cache file's name gives: its stem when that is all decimal digits
// and names a positive 32-bit id, else 0.
qint32 CacheFileId(const QString& fileName) {
    if (!fileName.endsWith(QLatin1String(".txt"))) return 0;
    const QString stem = fileName.chopped(4);
    if (stem.isEmpty()) return 0;
    for (const QChar c : stem)
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
    bool ok = false;
    const qint64 id = stem.toLongLong(&ok);
    return ok && id > 0 && id <= std::numeric_limits<qint32>::max() ? qint32(id) : 0;
}

}  // namespace

QString ParagraphCacheRoot() {
    const QString folder = dataFolders.documentsFolder.isEmpty()
                               ? dataFolders.programDataFolder + QStringLiteral("data/")
                               : dataFolders.documentsFolder;
    return AddTrailingSlash(folder);
}

QString ParagraphCachePath(const ParagraphRecord& record, qint64 id) {
    return ParagraphCacheRoot() + QString::number(record.report_id) + QLatin1Char('/') +
           QString::number(record.student_id) + QLatin1Char('/') + QString::number(id) + QStringLiteral(".txt");
}

std::span<const RecordField<ParagraphRecord>> ParagraphCacheFields() { return kCacheKeys; }

bool WriteParagraphCacheFile(const QString& path, const ParagraphRecord& record) {
    PreferenceFile file;
    OpenPreferences(file, path);  // a missing file starts empty
    PreferenceGroup(file, QString());
    WritePreferenceFields(file, record, kCacheKeys);
    // Never synced: the service holds every paragraph, and a file a power cut
    // left damaged is refused when read and fetched again.
    return !file.changed || WriteFileAtomically(path, PreferenceFileBytes(file), Durability::Never);
}

bool ReadParagraphCacheFile(const QString& path, ParagraphRecord& record) {
    if (QFileInfo(path).size() < 1) return false;
    PreferenceFile file;
    if (!OpenPreferences(file, path)) return false;
    PreferenceGroup(file, QString());
    ReadPreferenceFields(file, record, kCacheKeys);
    if (!PreferenceKeyExists(file, QStringLiteral("Checksum"))) record.checksum = ComputeTextChecksum(record.original);
    return true;
}

namespace {

// One file to write, with a copy of what goes into it: the writers never
// touch paragraphMap.
struct CacheWrite {
    QString key;
    QString path;
    ParagraphRecord record;
    bool written = false;
};

// A report set's thousands of files go faster side by side; a pupil's few
// are written before threads would have started, unless a status bar counts
// them down: in turn, each file's tick waits for the bar to be drawn.
constexpr int kCacheWriters = 4;
constexpr size_t kWritesSideBySide = 64;

// The progress count after `files` files: 99, 98, ... 0, 99, ...
int CountdownAfter(qsizetype files) { return int((100 - files % 100) % 100); }

void Tick(int statusBar, qsizetype files) {
    if (statusBar == 0) return;
    ReportRequestTick(statusBar, CountdownAfter(files));
    WaitWithEvents(1);  // lets the bar be drawn
}

std::vector<CacheWrite> ChangedParagraphs() {
    std::vector<CacheWrite> writes;
    const auto& map = reportContent.paragraphMap;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it->cached != 0) continue;
        bool numeric = false;
        const qint64 id = it.key().toLongLong(&numeric);
        if (numeric) writes.push_back({it.key(), ParagraphCachePath(*it, id), *it, false});
    }
    return writes;
}

void WriteInTurn(std::vector<CacheWrite>& writes, int statusBar) {
    for (size_t i = 0; i < writes.size(); ++i) {
        writes[i].written = WriteParagraphCacheFile(writes[i].path, writes[i].record);
        Tick(statusBar, qsizetype(i) + 1);
    }
}

void WriteSideBySide(std::vector<CacheWrite>& writes, int statusBar) {
    QThreadPool pool;
    pool.setMaxThreadCount(kCacheWriters);
    std::atomic<qsizetype> done{0};
    for (CacheWrite& write : writes) {
        pool.start([&write, &done] {
            write.written = WriteParagraphCacheFile(write.path, write.record);
            done.fetch_add(1, std::memory_order_release);
        });
    }
    while (!pool.waitForDone(statusBar == 0 ? -1 : 1)) Tick(statusBar, done.load(std::memory_order_acquire));
}

}  // namespace

int SaveParagraphCache(int statusBar) {
    std::vector<CacheWrite> writes = ChangedParagraphs();
    // An armed write fault spends one byte budget across writes, which only
    // writes in turn spend in a fixed order.
    const bool sideBySide = writes.size() >= kWritesSideBySide || (statusBar != 0 && writes.size() > 1);
    if (sideBySide && fileWriterFault.failAfterBytes < 0) WriteSideBySide(writes, statusBar);
    else WriteInTurn(writes, statusBar);
    // A failed write keeps the flag at 0: the next call tries again.
    for (const CacheWrite& write : writes) {
        if (!write.written) continue;
        auto it = reportContent.paragraphMap.find(write.key);
        if (it != reportContent.paragraphMap.end()) it->cached = 1;
    }
    return CountdownAfter(qsizetype(writes.size()));
}

int LoadParagraphCache(qint32 reportId) {
    const QDir reportFolder(ParagraphCacheRoot() + QString::number(reportId));
    if (!reportFolder.exists()) return 0;
    int read = 0;
    auto& map = reportContent.paragraphMap;
    const QStringList pupils = reportFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString& pupil : pupils) {
        const QDir folder(reportFolder.filePath(pupil));
        const QStringList files = folder.entryList(QDir::Files, QDir::Name);
        for (const QString& name : files) {
            const qint32 id = CacheFileId(name);
            if (id == 0) continue;
            const QString key = QString::number(id);
            if (map.contains(key)) continue;  // the record in memory is newer
            ParagraphRecord record;
            if (!ReadParagraphCacheFile(folder.filePath(name), record)) continue;
            record.cached = 1;
            map.insert(key, record);
            ++read;
        }
    }
    return read;
}

}  // namespace qm
