/*
 * Keeps a settings file as a flat list of lines and edits it in place, so comments and the order
 * of keys survive a rewrite. Parsing fills the list; reads and writes find the current group's
 * slice of it through GroupRange and then scan for the key; closing serialises the list only if
 * `changed` is set. A caller opens or creates first and picks the group after, since opening and
 * creating reset the whole struct. Where a group or key occurs twice, lookups by name stop at the
 * first.
 */
#include "core/preference_file.h"
#include "core/text_utilities.h"

#include "core/file_writer.h"

#include <QFile>

#include <limits>

namespace qm {

namespace {

bool SameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

bool IsBlank(QChar c) { return c == u' ' || c == u'\t'; }

// Index range [first, last) of the lines that belong to `group`; the top level
// runs up to the first group line. Returns false when the group is absent.
bool GroupRange(const PreferenceFile& file, const QString& group, size_t& first, size_t& last) {
    // `first` is the index after the group's header and `last` that of the next header or the end,
    // so `last` is also where a new line of the group goes. For the lines [a], x, [b], group "a"
    // gives 1 and 2. Both are left unset when the result is false.
    const size_t count = file.lines.size();
    size_t i = 0;
    if (group.isEmpty()) {
        first = 0;
    } else {
        while (i < count && !(file.lines[i].kind == PreferenceLine::Group && SameName(file.lines[i].name, group))) ++i;
        if (i == count) return false;
        first = ++i;
    }
    while (i < count && file.lines[i].kind != PreferenceLine::Group) ++i;
    last = i;
    return true;
}

// The pointer goes into `file.lines`: adding or removing lines can leave it dangling, so it must
// be used before any edit.
const PreferenceLine* FindKey(const PreferenceFile& file, const QString& key) {
    size_t first, last;
    if (!GroupRange(file, file.currentGroup, first, last)) return nullptr;
    for (size_t i = first; i < last; ++i) {
        const PreferenceLine& line = file.lines[i];
        if (line.kind == PreferenceLine::Key && SameName(line.name, key)) return &line;
    }
    return nullptr;
}

}  // namespace

qint64 LeadingInteger(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && IsBlank(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    quint64 value = 0;
    const quint64 limit = static_cast<quint64>(std::numeric_limits<qint64>::max());
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + static_cast<quint64>(text[i].unicode() - u'0');
        if (value > limit) value = limit;  // saturate rather than wrap
    }
    return negative ? -static_cast<qint64>(value) : static_cast<qint64>(value);
}

void ParsePreferenceBytes(PreferenceFile& file, const QByteArray& bytes) {
    file.lines.clear();
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    else
        text = QString::fromLatin1(bytes);

    qsizetype pos = 0;
    const qsizetype size = text.size();
    while (pos < size) {
        qsizetype end = pos;
        while (end < size && text[end] != u'\r' && text[end] != u'\n') ++end;
        QStringView line = QStringView(text).mid(pos, end - pos);
        pos = end;
        if (pos < size) {
            // CR LF is one line end; a lone CR or LF is one too.
            pos += (text[pos] == u'\r' && pos + 1 < size && text[pos + 1] == u'\n') ? 2 : 1;
        }

        qsizetype start = 0;
        while (start < line.size() && IsBlank(line[start])) ++start;
        line = line.mid(start);
        // Blank lines are not kept, so the empty first line and the group separators of a written
        // file do not pile up when it is read again.
        if (line.isEmpty()) continue;

        PreferenceLine entry;
        if (line[0] == u';') {
            entry.kind = PreferenceLine::Comment;
            QStringView rest = line.mid(1);
            // One blank is dropped because writing puts "; " in front; further indentation stays
            // in the text.
            if (!rest.isEmpty() && rest[0] == u' ') rest = rest.mid(1);
            entry.name = rest.toString();
        } else if (line[0] == u'[') {
            entry.kind = PreferenceLine::Group;
            const qsizetype close = line.indexOf(u']');
            entry.name = (close < 0 ? line.mid(1) : line.mid(1, close - 1)).toString();
        } else {
            entry.kind = PreferenceLine::Key;
            // The first "=" splits the line, so a value may hold more of them: "a = b=c" gives "a"
            // and "b=c".
            const qsizetype eq = line.indexOf(u'=');
            if (eq < 0) {
                // A line without "=" counts as a key with an empty value and is written back as
                // "name = ".
                entry.name = TrimSpacesAndTabs(line);
            } else {
                entry.name = TrimSpacesAndTabs(line.left(eq));
                entry.value = TrimSpacesAndTabs(line.mid(eq + 1));
            }
        }
        file.lines.push_back(std::move(entry));
    }
}

QByteArray PreferenceFileBytes(const PreferenceFile& file) {
    QString out;
    out.reserve(64 * static_cast<qsizetype>(file.lines.size()) + 8);
    out += u'\n';
    bool seenGroup = false;
    for (const PreferenceLine& line : file.lines) {
        switch (line.kind) {
        case PreferenceLine::Comment:
            out += QStringLiteral("; ") + line.name + u'\n';
            break;
        case PreferenceLine::Group:
            if (seenGroup && file.groupSeparator) out += u'\n';
            seenGroup = true;
            out += QLatin1Char('[') + line.name + QStringLiteral("]\n");
            break;
        case PreferenceLine::Key:
            out += line.name + QStringLiteral(" = ") + line.value + u'\n';
            break;
        }
    }
    // The mark makes ParsePreferenceBytes read the text back as UTF-8; without it, the bytes would
    // be taken as Latin-1.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

bool OpenPreferences(PreferenceFile& file, const QString& path) {
    file = PreferenceFile{};
    file.path = path;
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly)) return false;
    ParsePreferenceBytes(file, in.readAll());
    return true;
}

void CreatePreferences(PreferenceFile& file, const QString& path) {
    file = PreferenceFile{};
    file.path = path;
    file.changed = true;
}

bool ClosePreferences(PreferenceFile& file) {
    if (!file.changed) return true;
    if (!WriteFileAtomically(file.path, PreferenceFileBytes(file))) return false;
    // Reached only after a successful write: a failed one leaves `changed` set, so a later close
    // tries again.
    file.changed = false;
    return true;
}

void PreferenceGroup(PreferenceFile& file, const QString& group) { file.currentGroup = group; }

bool PreferenceGroupExists(const PreferenceFile& file, const QString& group) {
    size_t first, last;
    return GroupRange(file, group, first, last);
}

bool PreferenceKeyExists(const PreferenceFile& file, const QString& key) { return FindKey(file, key) != nullptr; }

QStringList PreferenceKeys(const PreferenceFile& file) {
    QStringList keys;
    size_t first, last;
    if (!GroupRange(file, file.currentGroup, first, last)) return keys;
    for (size_t i = first; i < last; ++i)
        if (file.lines[i].kind == PreferenceLine::Key) keys << file.lines[i].name;
    return keys;
}

QStringList PreferenceGroups(const PreferenceFile& file) {
    QStringList groups;
    for (const PreferenceLine& line : file.lines)
        if (line.kind == PreferenceLine::Group) groups << line.name;
    return groups;
}

QString ReadPreferenceString(const PreferenceFile& file, const QString& key, const QString& fallback) {
    const PreferenceLine* line = FindKey(file, key);
    // A key that is there with an empty value yields that empty text, not the fallback.
    return line ? line->value : fallback;
}

qint64 ReadPreferenceInteger(const PreferenceFile& file, const QString& key, qint64 fallback) {
    const PreferenceLine* line = FindKey(file, key);
    return line ? LeadingInteger(line->value) : fallback;
}

double ReadPreferenceDouble(const PreferenceFile& file, const QString& key, double fallback) {
    const PreferenceLine* line = FindKey(file, key);
    if (!line) return fallback;
    // Longest leading prefix that reads as a number, "." as the decimal point.
    const QString value = TrimSpacesAndTabs(line->value);
    // Exponents are not part of the prefix: "1.5e3" reads as 1.5 and "2 cm" as 2. With no digits
    // at all the conversion fails and the result is 0, not the fallback.
    qsizetype n = 0;
    if (n < value.size() && (value[n] == u'-' || value[n] == u'+')) ++n;
    while (n < value.size() && value[n].isDigit()) ++n;
    if (n < value.size() && value[n] == u'.') {
        ++n;
        while (n < value.size() && value[n].isDigit()) ++n;
    }
    bool ok = false;
    const double result = value.left(n).toDouble(&ok);
    return ok ? result : 0.0;
}

void WritePreferenceString(PreferenceFile& file, const QString& key, const QString& value) {
    size_t first, last;
    // Only a named group can be absent, as the top level is found even in an empty list. Group and
    // key both go at the end.
    if (!GroupRange(file, file.currentGroup, first, last)) {
        file.lines.push_back({PreferenceLine::Group, file.currentGroup, QString()});
        file.lines.push_back({PreferenceLine::Key, key, value});
        file.changed = true;
        return;
    }
    for (size_t i = first; i < last; ++i) {
        PreferenceLine& line = file.lines[i];
        if (line.kind == PreferenceLine::Key && SameName(line.name, key)) {
            // The key takes the letter case the program writes, not the file's.
            if (line.value != value || line.name != key) {
                line.name = key;
                line.value = value;
                file.changed = true;
            }
            return;
        }
    }
    // Goes in before the next group's header, or at the end: any later and it would belong to that
    // next group.
    file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(last), {PreferenceLine::Key, key, value});
    file.changed = true;
}

void WritePreferenceInteger(PreferenceFile& file, const QString& key, qint64 value) {
    WritePreferenceString(file, key, QString::number(value));
}

void WritePreferenceComment(PreferenceFile& file, const QString& text) {
    size_t first, last;
    if (!GroupRange(file, file.currentGroup, first, last)) {
        file.lines.push_back({PreferenceLine::Group, file.currentGroup, QString()});
        last = file.lines.size();
    }
    // Added at the group's end on every call, with no check for an equal comment already there.
    file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(last), {PreferenceLine::Comment, text, QString()});
    file.changed = true;
}

void RemovePreferenceKey(PreferenceFile& file, const QString& key) {
    size_t first, last;
    if (!GroupRange(file, file.currentGroup, first, last)) return;
    for (size_t i = first; i < last; ++i) {
        const PreferenceLine& line = file.lines[i];
        if (line.kind == PreferenceLine::Key && SameName(line.name, key)) {
            // The erase shifts the lines and ends the use of `line`, so the loop must stop here; a
            // second key of the same name stays.
            file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(i));
            file.changed = true;
            return;
        }
    }
}

void RemovePreferenceGroup(PreferenceFile& file, const QString& group) {
    size_t first, last;
    // The top level has no header, so `first - 1` below would go under zero for it.
    if (group.isEmpty() || !GroupRange(file, group, first, last)) return;
    // From the header up to, but not including, the next one. `currentGroup` is not touched: a
    // later write to the removed group adds it again.
    file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(first - 1),
                     file.lines.begin() + static_cast<std::ptrdiff_t>(last));
    file.changed = true;
}

// One whole open, change and close per call, so several keys are better written through one
// PreferenceFile. When the key already holds `value` in the same letter case, nothing is written.
bool WritePreferenceKey(const QString& path, const QString& group, const QString& key, const QString& value) {
    PreferenceFile file;
    OpenPreferences(file, path);
    PreferenceGroup(file, group);
    WritePreferenceString(file, key, value);
    return ClosePreferences(file);
}

}  // namespace qm
