/*
 * Filters and formats short texts, edits separated lists, looks up records by id, fills list
 * controls and writes folders into zip archives. Most helpers work only on their arguments; the
 * lookups, group slots and wizard page use global records instead. Archives follow a fixed order:
 * CreateZipArchive puts a writer into a numbered slot of openArchives, AddFolderToArchive walks a
 * folder into slot 0, and CloseZipArchive finishes the file and reports whether all went well.
 * ClassifyArchiveFile decides during the walk which files the requested content admits.
 */
#include "ui/text_list_utilities.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "app/preference_file.h"
#include "app/settings_colours.h"
#include "app/state.h"
#include "text/text_utilities.h"
#include "toolkit/controls.h"
#include "toolkit/windows.h"
#include "ui/state.h"

namespace qm {

namespace {

const QString kNone = QStringLiteral("- - -");

// The letters here are lower case because InSetWithoutCase lowers the character it tests, not the
// set; a capital added to a set used there would never match.
const QString kNameSet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789_-");
const QString kAlphanumericSet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");
const QString kIdentifierTailSet = QStringLiteral(" abcdefghijklmnopqrstuvwxyz0123456789_-,");
const QString kFileNameSet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789 /-_()");
const QString kLayoutNameSet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789 /-_");
const QString kSymbolSet = QStringLiteral("\"!@\u00A3$%^&*()+=[]{}\\/?.,<>~\u00A7\u00B1|;:#\u20AC");

bool InSetWithoutCase(QChar c, const QString& set) { return set.contains(c.toLower()); }

// The value with trailing zeros of its decimals dropped, then a final ".".
QString TrimDecimals(QString number) {
    // Without this test a whole number would lose real zeros: "100" would become "1".
    if (!number.contains(QLatin1Char('.'))) return number;
    while (number.endsWith(QLatin1Char('0'))) number.chop(1);
    if (number.endsWith(QLatin1Char('.'))) number.chop(1);
    return number;
}

bool IsListKind(int gadget) {
    const int kind = tk::ControlKindOf(gadget);
    return kind == tk::kList || kind == tk::kMultiList || kind == tk::kTree;
}

// Field k (from 1) of an LF-separated text, empty when missing.
QString LineField(const QStringList& lines, int k) { return k <= lines.size() ? lines[k - 1] : QString(); }

// Text without the leading and trailing characters that `strip` accepts.
template <typename Strip>
QString TrimBy(const QString& text, Strip strip) {
    // `end` is exclusive. When every character is stripped the two meet and the result is empty.
    qsizetype start = 0, end = text.size();
    while (start < end && strip(text[start])) ++start;
    while (end > start && strip(text[end - 1])) --end;
    return text.mid(start, end - start);
}

QString TrimSpacesAndTabs(const QString& text) {
    return TrimBy(text, [](QChar c) { return c == u' ' || c == u'\t'; });
}

}  // namespace

QString TrimSpaces(const QString& text) {
    return TrimBy(text, [](QChar c) { return c == u' '; });
}

// ---- paths ----

QString AddTrailingSlash(const QString& path) {
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

// ---- character filters ----

QString KeepNameChars(const QString& text) { return KeepChars(text, kNameSet); }
QString KeepAlphanumeric(const QString& text) { return KeepChars(text, kAlphanumericSet); }
QString KeepFileNameChars(const QString& text) { return KeepChars(text, kFileNameSet); }
QString KeepLayoutNameChars(const QString& text) { return KeepChars(text, kLayoutNameSet); }

// Skips everything up to the first letter or digit, then lets the wider tail set through as well,
// so " -12 Ab, c!" gives "12 Ab, c". Letter case is kept, and spaces at the end stay.
QString KeepIdentifierChars(const QString& text) {
    QString out;
    bool started = false;
    for (const QChar c : text) {
        if (!started) {
            if (!InSetWithoutCase(c, kAlphanumericSet)) continue;
            started = true;
            out += c;
        } else if (InSetWithoutCase(c, kIdentifierTailSet)) {
            out += c;
        }
    }
    return out;
}

qint64 CountLetters(const QString& text) {
    qint64 count = 0;
    for (const QChar c : text) {
        const QChar lower = c.toLower();
        // Only a to z count, in either case; accented letters do not.
        if (lower >= u'a' && lower <= u'z') ++count;
    }
    return count;
}

qint64 CountDigits(const QString& text) {
    qint64 count = 0;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9') ++count;
    }
    return count;
}

// Gives the symbol that comes first in the text, whatever its place in the set, or an empty text
// when there is none.
QString FindFirstSymbol(const QString& text) {
    for (const QChar c : text) {
        if (kSymbolSet.contains(c)) return QString(c);
    }
    return QString();
}

// ---- display texts ----

QString PickText(qint64 count, const QString& one, const QString& other) { return count == 1 ? one : other; }

// Minutes are the largest unit and are not folded into hours: 125 gives "2 mins 5 secs" and 3725
// gives "62 mins 5 secs". Anything below one second gives zeroText.
QString FormatDuration(qint64 seconds, const QString& zeroText, int longWords) {
    if (seconds < 1) return zeroText;
    const QString minuteWord = longWords ? QStringLiteral("minute") : QStringLiteral("min");
    const QString secondWord = longWords ? QStringLiteral("second") : QStringLiteral("sec");
    const qint64 m = seconds / 60, s = seconds % 60;
    QString text;
    if (m > 0) text += QString::number(m) + u' ' + minuteWord + (m > 1 ? QStringLiteral("s ") : QStringLiteral(" "));
    if (s > 0) text += QString::number(s) + u' ' + secondWord + (s == 1 ? QString() : QStringLiteral("s"));
    return text;
}

QString FormatByteSize(double size) {
    if (size <= 0) return QStringLiteral("0 bytes");
    if (size == 1) return QStringLiteral("1 byte");
    if (size < 1024) return QString::number(qRound64(size)) + QStringLiteral(" bytes");
    static const char* const units[] = {"KB", "MB", "GB", "TB"};
    int divisions = 0;
    // The returns above leave sizes of 1024 or more, so at least one division takes place and the
    // index divisions - 1 is valid. The limit of 4 keeps it inside the table; larger sizes stay in
    // TB.
    while (size >= 1024 && divisions < 4) {
        size /= 1024;
        ++divisions;
    }
    // KB get three decimals, larger units two, before trailing zeros go: 1300 is formatted as
    // "1.270" and shown as "1.27 KB".
    const int decimals = divisions == 1 ? 3 : 2;
    return TrimDecimals(QString::number(size, 'f', decimals)) + u' ' + QLatin1String(units[divisions - 1]);
}

QString FormatDisplayName(const QString& forename, const QString& surname) {
    if (surname.trimmed().isEmpty()) return forename;
    // The lowest bit of SortStudents puts the surname first, as in "Lee, Ann". A blank surname has
    // already returned the bare forename, so no stray comma or space appears.
    if (userSettings.SortStudents & 1) return surname + QStringLiteral(", ") + forename;
    return forename + u' ' + surname;
}

qint64 GetByteStringLength(const char* text) { return text ? qint64(std::strlen(text)) : 0; }

// ---- separated lists ----

QString GetSectionListField(const QString& list, qint64 index) {
    if (index < 0) return QString();
    const QStringList fields = list.split(QLatin1Char(':'));
    return index < fields.size() ? fields[index] : QString();
}

// Counts fields from 0. On "a:b:c" with index 1, the value "x" gives "a:x:c", or "a:x:b:c" with
// insert set; an empty value without insert removes the field and gives "a:c".
QString ReplaceListField(const QString& list, qint64 index, const QString& value, int insert) {
    const QStringList fields = list.split(QLatin1Char(':'));
    QString out;
    for (qsizetype k = 0; k < fields.size(); ++k) {
        if (k != index) {
            out += fields[k] + u':';
            continue;
        }
        if (!value.isEmpty()) out += value + u':';
        if (insert) out += fields[k] + u':';
    }
    // An index outside the list appends the value. `out` still ends in ":" here, which serves as
    // the separator, so "a:b" becomes "a:b:x". The other path strips every colon at the end, and
    // empty last fields go with them.
    if ((index < 0 || index >= fields.size()) && !value.isEmpty()) return out + value;
    while (out.endsWith(QLatin1Char(':'))) out.chop(1);
    return out;
}

// Counts fields from 1, unlike ReplaceListField, and returns the list unchanged when the field is
// out of range. A value consisting of the single character 27 means removal: field 2 of "a,b,c"
// then leaves "a,c".
QString ReplaceSeparatedField(const QString& list, qint64 field, const QString& value, const QString& separator) {
    if (separator.isEmpty()) return list;
    const QStringList fields = list.split(separator);
    if (field < 1 || field > fields.size()) return list;
    const bool drop = value == QString(QChar(27));
    QString out;
    for (qsizetype k = 1; k <= fields.size(); ++k) {
        if (k == field && drop) continue;
        out += k == field ? value : fields[k - 1];
        if (k < fields.size()) out += separator;
    }
    return out;
}

// Rebuilds the whole text as exactly ten slots, each closed by "|", so a short old text is padded
// with empty slots and a longer one is cut. A slot outside 0 to 9 stores nothing but still
// rebuilds. The value must not contain "|", which would shift the slots after it.
void SetGroupSlot(qint64 slot, const QString& value) {
    const QStringList old = teacherGroups.groupNames.split(QLatin1Char('|'));
    QString groups;
    for (qint64 k = 0; k < 10; ++k) {
        groups += k == slot ? value : (k < old.size() ? old[k] : QString());
        groups += u'|';
    }
    teacherGroups.groupNames = groups;
}

// ---- lookups ----

QString GetReportNameById(qint32 id) {
    for (const ReportRecord& report : std::as_const(schoolRecords.reportList)) {
        if (report.id == id) return report.name;
    }
    return kNone;
}

qint32 GetSubjectCodeById(qint32 id) {
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) {
        if (subject.id == id) return subject.exportNumber;
    }
    // 0 also comes back for a subject whose exportNumber is 0, so callers cannot tell the two
    // cases apart.
    return 0;
}

QString GetSubjectBankById(qint32 id) {
    for (const SubjectRecord& subject : std::as_const(schoolRecords.subjectList)) {
        if (subject.id == id) return subject.bank;
    }
    return kNone;
}

// ---- list controls ----

void SetItemLines(int gadget, int item, const QString& text, int columns) {
    if (!tk::ControlExists(gadget) || item < 0 || item >= tk::ItemCount(gadget)) return;
    QString body = text;
    // With columns 0 the text sets the number itself. Line ends at its tail are dropped first so
    // that they do not count: "a" LF "b" LF makes two columns.
    if (columns == 0) {
        while (body.endsWith(QLatin1Char('\n'))) body.chop(1);
        columns = int(body.count(QLatin1Char('\n'))) + 1;
    }
    const QStringList lines = body.split(QLatin1Char('\n'));
    const int kind = tk::ControlKindOf(gadget);
    // Other kinds of control hold one text per item, so only the first line is used.
    if (kind != tk::kMultiList && kind != tk::kTree) {
        if (columns >= 1) tk::SetItemText(gadget, item, LineField(lines, 1));
        return;
    }
    // Starts from the cells already shown, so columns past `columns` keep their text: "x" with
    // columns 1 turns cells a, b, c into x, b, c. Columns asked for without a line of their own
    // are emptied.
    QStringList cells = tk::ItemText(gadget, item).split(QLatin1Char('\t'));
    while (cells.size() < columns) cells.append(QString());
    // A TAB inside a line would split it over two columns.
    for (int k = 1; k <= columns; ++k) cells[k - 1] = LineField(lines, k).replace(QLatin1Char('\t'), QLatin1Char(' '));
    tk::SetItemText(gadget, item, cells.join(QLatin1Char('\t')));
}

int CountSelectedItems(int gadget) {
    if (!IsListKind(gadget)) return 0;
    int count = 0;
    for (int row = 0, rows = tk::ItemCount(gadget); row < rows; ++row) {
        if (tk::ItemState(gadget, row) & tk::kRowSelected) ++count;
    }
    return count;
}

// One character per row, "." for selected and a space otherwise: four rows with the second
// selected give " .  ". A control that is no list gives spaces only.
QString GetSelectionMask(int gadget) {
    if (!tk::ControlExists(gadget)) return QString();
    const int rows = tk::ItemCount(gadget);
    if (rows <= 0) return QString();
    if (!IsListKind(gadget)) return QString(rows, QLatin1Char(' '));
    QString mask(rows, QLatin1Char(' '));
    for (int row = 0; row < rows; ++row) {
        if (tk::ItemState(gadget, row) & tk::kRowSelected) mask[row] = u'.';
    }
    return mask;
}

// ---- settings ----

bool WriteStringSetting(const QString& key, const QString& value) {
    const QString path = PersonalFilePath();
    if (path.isEmpty()) return false;
    return WritePreferenceKey(path, QStringLiteral("Settings"), key, value);
}

void LoadSearchHistory() {
    constexpr int kSearchHistoryList = 49;
    if (!tk::ControlExists(kSearchHistoryList)) return;
    // Cleared before the file is opened, so a missing path or a failed read leaves an empty list,
    // not the previous history.
    tk::ClearItems(kSearchHistoryList);
    const QString path = PersonalFilePath();
    PreferenceFile file;
    if (path.isEmpty() || !OpenPreferences(file, path)) return;
    bool inGroup = false;
    for (const PreferenceLine& line : file.lines) {
        if (line.kind == PreferenceLine::Group) {
            // Only the first "Searches" group counts, as the settings reader sees it.
            if (inGroup) break;
            inGroup = line.name.compare(QLatin1String("Searches"), Qt::CaseInsensitive) == 0;
        } else if (inGroup && line.kind == PreferenceLine::Key) {
            // Key names are ignored; the values become rows in file order.
            tk::AddItem(kSearchHistoryList, TrimSpacesAndTabs(line.value));
        }
    }
}

// ---- setup wizard ----

void FillSetupWizardSchoolPage() {
    // Does nothing unless window 60 exists. The sessions go in as a control state because they are
    // a number, not a text.
    if (!tk::WindowExists(60)) return;
    tk::SetText(223, setupWizardSchool.name);
    tk::SetText(224, setupWizardSchool.address);
    tk::SetText(225, setupWizardSchool.telephone);
    tk::SetText(226, setupWizardSchool.website);
    tk::SetText(227, setupWizardSchool.email);
    tk::SetState(228, setupWizardSchool.sessions);
}

// ---- archives ----

struct ArchiveWriter {
    struct archive* handle = nullptr;
    // Owned here: Finish closes it after the handle, whose closing still writes to it.
    int fd = -1;
    QString path;  // canonical, so the archive never takes in itself
    // Set by AddFileToArchive and never cleared, so one bad entry makes Finish report failure.
    bool failed = false;

    // Clears each resource as it releases it, so the destructor's call after an explicit one finds
    // nothing left to close.
    bool Finish() {
        bool ok = !failed;
        if (handle) {
            // The call stands before "&& ok" so that it runs even after an earlier failure; the
            // zip directory is written at this point.
            ok = archive_write_close(handle) == ARCHIVE_OK && ok;
            archive_write_free(handle);
            handle = nullptr;
        }
        if (fd >= 0) {
            ok = ::close(fd) == 0 && ok;
            fd = -1;
        }
        return ok;
    }
    ~ArchiveWriter() { Finish(); }
};

namespace {

bool AddFileToArchive(ArchiveWriter& writer, const QFileInfo& info, const QString& entryPath) {
    QFile file(info.filePath());
    // Nothing has been written yet, so a file that cannot be opened is skipped without marking the
    // archive as failed.
    if (!file.open(QIODevice::ReadOnly)) return false;
    archive_entry* entry = archive_entry_new();
    archive_entry_set_pathname_utf8(entry, entryPath.toUtf8().constData());
    archive_entry_set_size(entry, file.size());
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_perm(entry, 0600);
    archive_entry_set_mtime(entry, info.lastModified().toSecsSinceEpoch(), 0);
    bool ok = archive_write_header(writer.handle, entry) == ARCHIVE_OK;
    archive_entry_free(entry);
    char buffer[65536];
    while (ok) {
        const qint64 got = file.read(buffer, sizeof buffer);
        if (got < 0) ok = false;
        if (got <= 0) break;
        // A write shorter than the block read ends the copy as a failure. A read of 0 is the
        // normal end and leaves ok true.
        ok = archive_write_data(writer.handle, buffer, size_t(got)) == got;
    }
    if (archive_write_finish_entry(writer.handle) != ARCHIVE_OK) ok = false;
    if (!ok) writer.failed = true;
    return ok;
}

// Names are joined straight on, so `folder` must end in "/"; `prefix` is used as given and may be
// empty. Returns the number of files added, subfolders included.
qint64 AddTree(ArchiveWriter& writer, const QString& folder, const QString& prefix, int content) {
    const QDir dir(folder);
    if (!dir.exists()) return 0;
    qint64 added = 0;
    const QFileInfoList infos =
        dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
    for (const QFileInfo& info : infos) {
        // Linked entries could lead outside the folder or round in a loop.
        if (info.isSymLink()) continue;
        const QString name = info.fileName();
        if (info.isDir()) {
            const QString trimmed = name.trimmed();
            if (trimmed == u"." || trimmed == u".." || name.toLower() == u"libcurl32") continue;
            added += AddTree(writer, AddTrailingSlash(folder + name), AddTrailingSlash(prefix + name), content);
            continue;
        }
        // Keeps out pipes, devices and the archive being written, should it lie inside the folder.
        if (!info.isFile() || info.canonicalFilePath() == writer.path) continue;
        const QString entryPath = prefix + name;
        // Every kind the file has must be allowed by content: "data/last.json" counts as both
        // secret and pupil data, so it needs both bits. The prefix is part of the path tested, so
        // a prefix "data/" marks everything below it.
        if (ClassifyArchiveFile(entryPath) & ~content) continue;
        if (AddFileToArchive(writer, info, entryPath)) ++added;
    }
    return added;
}

}  // namespace

int ClassifyArchiveFile(const QString& archivePath) {
    const QStringList parts = archivePath.toLower().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty()) return kArchivePlainFiles;
    const QString& name = parts.last();
    int kind = kArchivePlainFiles;
    if (name == u"proxy.txt" || name == u"local.txt" || name == u"last.json" || name == u"getdetails.json")
        kind |= kArchiveSecrets;  // proxy password, sign-in digests, the school's keys
    if (name.endsWith(QLatin1String(".json")) || name.endsWith(QLatin1String(".pdf")) || name == u"undo.txt" ||
        name == u"redo.txt" || name == u"istack.txt" || name == u"istack.bak" || name == u"email_log.txt")
        kind |= kArchivePupilData;
    // Stops before the last part, so only folders count: a file itself called "data" stays plain.
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
        if (parts[i] == u"backups" || parts[i] == u"data") kind |= kArchivePupilData;
    }
    return kind;
}

bool CreateZipArchive(int number, const QString& path) {
    if (number < 0 || number >= kArchiveSlots) return false;
    // Releases the slot's previous archive before the new file is opened. Its last owner finishes
    // it on release, which would write into the new file's time if it came later with the same
    // path.
    openArchives.slots[number].reset();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    auto writer = std::make_shared<ArchiveWriter>();
    writer->fd = fd;
    // Resolved only now because canonicalFilePath is empty for a file that does not exist yet.
    writer->path = QFileInfo(path).canonicalFilePath();
    writer->handle = archive_write_new();
    // On failure the local writer goes out of scope and its destructor frees the handle and
    // descriptor; the slot stays empty, while the truncated file remains on disk.
    if (writer->handle == nullptr || archive_write_set_format_zip(writer->handle) != ARCHIVE_OK ||
        archive_write_open_fd(writer->handle, fd) != ARCHIVE_OK)
        return false;
    openArchives.slots[number] = writer;
    return true;
}

bool CloseZipArchive(int number) {
    if (number < 0 || number >= kArchiveSlots || !openArchives.slots[number]) return false;
    // Finish is called explicitly because the destructor would discard its result.
    const bool ok = openArchives.slots[number]->Finish();
    openArchives.slots[number].reset();
    return ok;
}

qint64 AddFolderToArchive(const QString& folder, const QString& prefix, int content) {
    // Reads slot 0 only, so CreateZipArchive(0, ...) must come first. The shared copy keeps the
    // writer alive throughout the walk.
    const std::shared_ptr<ArchiveWriter> writer = openArchives.slots[0];
    // An empty folder would otherwise name the file system's root.
    if (folder.isEmpty() || !writer || writer->handle == nullptr) return 0;
    return AddTree(*writer, AddTrailingSlash(folder), prefix, content);
}

}  // namespace qm
