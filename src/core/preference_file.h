#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace qm {

// An INI-like settings file held whole in memory: read whole on open, written
// whole (atomically) on close after a change. Group and key names match
// without regard to case; keys before the first group belong to group "".
struct PreferenceLine {
    enum Kind { Comment, Group, Key };
    Kind kind = Key;
    QString name;   // comment text, group name or key
    QString value;  // key lines only
};

struct PreferenceFile {
    QString path;
    std::vector<PreferenceLine> lines;
    bool changed = false;
    bool groupSeparator = false;  // blank line before each group but the first
    QString currentGroup;         // group that reads and writes address
};

// Reads `path` whole. Returns false when the file cannot be read; `file` is then
// empty but usable, so that writing to it creates the file on close.
bool OpenPreferences(PreferenceFile& file, const QString& path);
// Starts an empty file at `path` (written on close, whether changed or not).
void CreatePreferences(PreferenceFile& file, const QString& path);
// Writes the file back when it changed; true when nothing had to be written or
// the write succeeded. A failed write leaves the old file as it was.
bool ClosePreferences(PreferenceFile& file);

// Serialises the lines exactly as they are written to disk (BOM, empty first line, LF).
QByteArray PreferenceFileBytes(const PreferenceFile& file);
// Parses bytes (UTF-8 with BOM, otherwise ISO 8859-1) into lines.
void ParsePreferenceBytes(PreferenceFile& file, const QByteArray& bytes);

// Makes `group` current, creating it (at the end) on the first write. "" = top level.
void PreferenceGroup(PreferenceFile& file, const QString& group);
bool PreferenceGroupExists(const PreferenceFile& file, const QString& group);
bool PreferenceKeyExists(const PreferenceFile& file, const QString& key);
QStringList PreferenceKeys(const PreferenceFile& file);  // keys of the current group, in order
QStringList PreferenceGroups(const PreferenceFile& file);

// The default applies only when the key is missing; an integer value is the
// decimal number its text begins with, 0 when there is none.
QString ReadPreferenceString(const PreferenceFile& file, const QString& key, const QString& fallback = QString());
qint64 ReadPreferenceInteger(const PreferenceFile& file, const QString& key, qint64 fallback = 0);
double ReadPreferenceDouble(const PreferenceFile& file, const QString& key, double fallback = 0.0);

void WritePreferenceString(PreferenceFile& file, const QString& key, const QString& value);
void WritePreferenceInteger(PreferenceFile& file, const QString& key, qint64 value);
void WritePreferenceComment(PreferenceFile& file, const QString& text);
void RemovePreferenceKey(PreferenceFile& file, const QString& key);
void RemovePreferenceGroup(PreferenceFile& file, const QString& group);

// Leading decimal number of `text` (optional sign), 0 when there is none.
qint64 LeadingInteger(const QString& text);

// Opens `path`, sets one key of `group` and writes the file back at once.
bool WritePreferenceKey(const QString& path, const QString& group, const QString& key, const QString& value);

}  // namespace qm
