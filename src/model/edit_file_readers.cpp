#include "model/edit_file_readers.h"

#include <QHash>
#include <QList>

#include "core/crc.h"
#include "core/date_masks.h"
#include "core/preference_file.h"
#include "core/server_text.h"
#include "model/containers_state.h"
#include "model/content_state.h"
#include "model/session_state.h"

#include <QFileInfo>

namespace qm {

namespace {

// One group's keys (lower-cased; the first of a repeated key counts).
class EntryKeys {
public:
    void Add(const QString& key, const QString& value) {
        const QString name = key.toLower();
        if (!values_.contains(name)) values_.insert(name, value);
    }
    bool Has(const char* key) const { return values_.contains(QLatin1String(key)); }
    QString Raw(const char* key) const { return values_.value(QLatin1String(key)); }
    QString Text(const char* key) const { return DecodeServerText(Raw(key)); }
    qint32 Integer(const char* key) const { return qint32(quint32(quint64(LeadingInteger(Raw(key))))); }

private:
    QHash<QString, QString> values_;
};

// The groups of the file in `userFolder`, in file order. False when the file
// is missing, empty or unreadable: the caller's list then stays as it is.
bool ReadEntryGroups(const char* fileName, QList<EntryKeys>& groups) {
    if (dataFolders.userFolder.isEmpty()) return false;
    const QString path = dataFolders.userFolder + QLatin1String(fileName);
    if (QFileInfo(path).size() < 1) return false;
    PreferenceFile file;
    if (!OpenPreferences(file, path)) return false;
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
    list.clear();
    list.reserve(groups.size());
    for (const EntryKeys& keys : std::as_const(groups)) {
        UndoEntry entry;
        entry.time = keys.Integer("time");
        entry.elapsed = keys.Integer("elapsed");
        entry.report = keys.Integer("report");
        entry.student = keys.Integer("student");
        entry.subject = keys.Integer("subject");
        entry.text = keys.Text("text");
        entry.cursor = keys.Integer("cursor");
        entry.sortKey = BuildUndoSortKey(entry.time, entry.elapsed);
        list.append(entry);
    }
    return 0;
}

PendingParagraph ReadPendingParagraph(const EntryKeys& keys) {
    PendingParagraph p;
    p.id = keys.Integer("id");
    p.user = keys.Integer("user");
    p.report = keys.Integer("report");
    p.student = keys.Integer("student");
    p.subject = keys.Integer("subject");
    p.state = keys.Integer("state");
    p.assessment = keys.Integer("assessment");
    p.assesstext = keys.Text("assesstext");
    p.words = keys.Integer("words");
    p.text = keys.Text("text");
    p.grade = keys.Text("grade");
    p.original = keys.Text("original");
    p.ograde = keys.Text("ograde");
    p.scaler = keys.Integer("scaler");
    p.oscaler = keys.Integer("oscaler");
    p.checksum = keys.Has("checksum") ? keys.Integer("checksum") : ComputeTextChecksum(p.original);
    p.date = keys.Integer("date");
    p.status = keys.Integer("status");
    p.updated = keys.Raw("updated");
    p.invalid = keys.Integer("invalid");
    for (const QString& check : keys.Raw("sentcheck").split(QLatin1Char(','), Qt::SkipEmptyParts))
        p.sentchecks.append(qint32(check.trimmed().toLongLong()));
    return p;
}

// Cost: linear in the status list.
void ShowInStatusList(const PendingParagraph& p) {
    for (StatusRecord& status : reportContent.reportStatusList) {
        if (status.student_id == p.student && status.subject_id == p.subject && status.report_id == p.report) {
            status.state_id = p.state;
            status.words = p.words;
            status.assessment_id = p.assessment;
            status.assesstext = p.assesstext;
            return;
        }
    }
}

}  // namespace

QString BuildUndoSortKey(qint32 time, qint32 elapsed) {
    // A negative counter reads as eight F digits, whatever its value.
    const quint32 counter = elapsed < 0 ? 0xFFFFFFFFu : quint32(elapsed);
    return FormatDateMask(QStringLiteral("%yyyy%mm%dd%hh%ii%ss"), time, DateZone::Utc) + QLatin1Char('.') +
           QStringLiteral("%1").arg(counter, 8, 16, QLatin1Char('0')).toUpper();
}

int LoadUndoFile() { return LoadUndoList("undo.txt", globalContainers.undoList); }

int LoadRedoFile() { return LoadUndoList("redo.txt", globalContainers.redoList); }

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
