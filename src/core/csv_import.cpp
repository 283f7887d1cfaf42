#include "core/csv_import.h"

#include <QStringDecoder>
#include <QList>

namespace qm {

namespace {

bool StartsWith(const QByteArray& bytes, std::initializer_list<unsigned char> mark) {
    if (bytes.size() < static_cast<qsizetype>(mark.size())) return false;
    qsizetype i = 0;
    for (const unsigned char byte : mark)
        if (static_cast<unsigned char>(bytes[i++]) != byte) return false;
    return true;
}

QString DecodeAs(QStringConverter::Encoding encoding, const QByteArray& bytes, qsizetype markSize) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder(QByteArrayView(bytes).sliced(markSize));
}

// Dropped when deciding whether a line holds anything.
bool IsFillerChar(QChar c) {
    return c == u',' || c == u' ' || c == u'\'' || c == u'"' || c == u'\n' || c == u'\t';
}

bool HoldsSomething(QStringView line) {
    for (const QChar c : line)
        if (!IsFillerChar(c)) return true;
    return false;
}

bool NamesHeader(QStringView line) {
    for (const char16_t* word : {u"name", u"gender", u"pronouns", u"upn"})
        if (line.contains(QStringView(word), Qt::CaseInsensitive)) return true;
    return false;
}

bool IsHeaderNoise(QChar c) {
    switch (c.unicode()) {
    case u' ':
    case u'\'':
    case u'+':
    case u':':
    case u'(':
    case u')':
    case u'-':
    case u'?':
    case u'"':
        return true;
    default:
        return false;
    }
}

// The header's columns, cleaned as the name lists are written.
std::vector<QString> CleanedColumns(QStringView header) {
    QString cleaned;
    cleaned.reserve(header.size());
    for (const QChar c : header)
        if (!IsHeaderNoise(c)) cleaned.append(c.toLower());
    std::vector<QString> columns;
    for (const QStringView column : QStringView(cleaned).split(u','))
        columns.push_back(column.toString());
    return columns;
}

}  // namespace

QString DecodeImportText(const QByteArray& bytes) {
    using E = QStringConverter::Encoding;
    // UTF-32 LE's mark begins with UTF-16 LE's, so it is tried first.
    if (StartsWith(bytes, {0xFF, 0xFE, 0x00, 0x00})) return DecodeAs(E::Utf32LE, bytes, 4);
    if (StartsWith(bytes, {0x00, 0x00, 0xFE, 0xFF})) return DecodeAs(E::Utf32BE, bytes, 4);
    if (StartsWith(bytes, {0xEF, 0xBB, 0xBF})) return DecodeAs(E::Utf8, bytes, 3);
    if (StartsWith(bytes, {0xFF, 0xFE})) return DecodeAs(E::Utf16LE, bytes, 2);
    if (StartsWith(bytes, {0xFE, 0xFF})) return DecodeAs(E::Utf16BE, bytes, 2);
    QStringDecoder utf8(E::Utf8, QStringConverter::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError()) return text;
    // Older exports are in the machine's one-byte code page.
    return QString::fromLatin1(bytes);
}

CsvTable ReadCsvTable(QStringView text) {
    CsvTable table;
    int fileLine = 1;
    qsizetype start = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i <= size; ++i) {
        const bool end = i == size;
        if (!end && text[i] != u'\r' && text[i] != u'\n') continue;
        const QStringView line = text.sliced(start, i - start);
        if (HoldsSomething(line)) {
            if (table.found) {
                table.rows.push_back(ImportLine{line.toString(), fileLine});
            } else if (NamesHeader(line)) {
                table.found = true;
                table.header = ImportLine{line.toString(), fileLine};
                table.columns = CleanedColumns(line);
            }
        }
        if (!end && text[i] == u'\r' && i + 1 < size && text[i + 1] == u'\n') ++i;
        start = i + 1;
        ++fileLine;
    }
    return table;
}

int FindCsvColumn(const CsvTable& table, QStringView names) {
    for (const QStringView name : names.split(u'|')) {
        if (name.isEmpty()) continue;
        for (size_t column = 0; column < table.columns.size(); ++column)
            if (table.columns[column] == name) return static_cast<int>(column);
    }
    return -1;
}

QString CsvField(QStringView line, int column) { return CsvRawField(line, column).trimmed(); }

QString CsvRawField(QStringView line, int column) {
    if (column < 0) return {};
    QString field;
    int current = 0;
    bool quoted = false;
    for (const QChar c : line) {
        if (c == u'"') {
            quoted = !quoted;
        } else if (c == u',' && !quoted) {
            if (current == column) break;
            ++current;
        } else if (current == column) {
            field.append(c);
        }
    }
    return current == column ? field : QString();
}

QString CsvLineContent(QStringView line) {
    QString content;
    content.reserve(line.size());
    for (const QChar c : line)
        if (c != u',' && c != u'"') content.append(c);
    return content.trimmed();
}

}  // namespace qm
