#pragma once

// Reading the CSV, text and XML files a school exports from its records
// system: one decoding rule and one CSV reading for every import, so that a
// file reads the same wherever it is imported. No windows here; the file
// requester and the messages live with the windows that import.

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

namespace qm {

// Larger import files are refused unread: no school's export comes near it.
inline constexpr qint64 kMaxImportFileBytes = 64LL * 1024 * 1024;

// A byte-order mark (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE) chooses the encoding
// and is dropped. Without one the bytes are UTF-8 when they are valid UTF-8,
// else one character per byte (Latin-1).
QString DecodeImportText(const QByteArray& bytes);

// One line of a file after the header search: its text and its line number
// in the file (from 1; CR LF, lone CR and lone LF each end one line).
struct ImportLine {
    QString text;
    int fileLine = 0;
};

// A CSV file from its header line on. Empty lines (nothing once commas,
// blanks, "'", double quotes and tabs are dropped) are gone; the header is the
// first line naming "name", "gender", "pronouns" or "upn" in any case. Without
// one, `found` is false and there are no rows.
struct CsvTable {
    bool found = false;
    ImportLine header;
    // Each header column lower-cased, without blanks, "'", "+", ":", "(",
    // ")", "-", "?" and double quotes.
    std::vector<QString> columns;
    std::vector<ImportLine> rows;  // data row n (from 1) is rows[n - 1]
};

// `text` as decoded; line ends of any kind.
CsvTable ReadCsvTable(QStringView text);

// The 0-based column of the first name of the "|"-separated list (empty names
// skipped) that equals a cleaned header column, names tried in order and for
// each the columns from the first; -1 when none does.
int FindCsvColumn(const CsvTable& table, QStringView names);

// Field `column` (0-based) of one data line, trimmed: a double quote toggles
// quoting and is dropped, a comma outside quotes ends a field. "" when the
// line has fewer fields or column is -1.
QString CsvField(QStringView line, int column);
// The same field as it stands, blanks kept: for values compared untrimmed.
QString CsvRawField(QStringView line, int column);

// The line without commas and double quotes, trimmed: "" marks a row that
// holds nothing.
QString CsvLineContent(QStringView line);

}  // namespace qm
