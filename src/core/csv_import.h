#pragma once

// Reading the CSV, text and XML files a school exports from its records
// system: one decoding rule and one CSV reading for every import, so that a
// file reads the same wherever it is imported. No windows here; the file
// requester and the messages live with the windows that import.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <cstddef>
#include <vector>

namespace qm {

// Larger import files are refused unread: no school's export comes near it.
inline constexpr qint64 kMaxImportFileBytes = 64LL * 1024 * 1024;
// Columns of a header line past this many are never looked up.
inline constexpr size_t kMaxCsvColumns = 4096;
// Characters of one line past this many are not read: they could only hold
// columns past kMaxCsvColumns.
inline constexpr size_t kMaxCsvLineChars = 1 << 18;

// A byte-order mark (UTF-8, UTF-16 LE/BE, UTF-32 LE/BE) chooses the encoding
// and is dropped. Without one the bytes are UTF-8 when they are valid UTF-8,
// else one character per byte (Windows-1252). With `unmarkedUtf16`, text without
// one of the three marks the pupil wizard knows (UTF-8, UTF-16 LE/BE) is
// first looked at for UTF-16: zero bytes in every other place of its first
// 4 KB; such text is taken two bytes a character, an odd last byte dropped.
QString DecodeImportText(QByteArrayView bytes, bool unmarkedUtf16 = false);

// The same text a piece at a time, for reading a file without a copy of its
// whole text: the pieces joined are what DecodeImportText gives.
class ImportTextPieces {
public:
    // About this many bytes of the file a piece.
    static constexpr qsizetype kPieceBytes = 64 * 1024;

    // `bytes` must outlive the pieces.
    explicit ImportTextPieces(QByteArrayView bytes, bool unmarkedUtf16 = false, qsizetype pieceBytes = kPieceBytes);
    // The next piece into `piece`; false, `piece` empty, once all are read.
    bool Next(QString& piece);

    enum class Form : quint8 { Windows1252, Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, BareUtf16LE, BareUtf16BE };

private:
    qsizetype PieceEnd() const;

    QByteArrayView rest_;
    Form form_ = Form::Windows1252;
    qsizetype pieceBytes_;
};

// One row of a file after the header search: its text and the line number
// in the file it starts on (from 1; CR LF, lone CR and lone LF each end one
// line). A row ends at a line break outside quotes: one inside a quoted
// field is the field's own, and the row goes on over it.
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

// Where a CSV file read in one pass puts its header and rows.
class CsvRowSink {
public:
    // The header line was found: once, before any row; `table` has no rows.
    virtual void Header(const CsvTable& table) = 0;
    // One data row as ReadCsvTable keeps it; `text` lasts for the call only.
    // False ends the reading.
    virtual bool Row(QStringView text, int fileLine) = 0;

protected:
    ~CsvRowSink() = default;
};

// A CSV file's bytes decoded (as DecodeImportText) and split into lines in
// one pass, without a copy of its text or a list of its rows: the header
// found as ReadCsvTable finds it, each data row handed to `sink` as it ends.
// Returns the table without rows.
CsvTable ReadCsvRows(QByteArrayView bytes, bool unmarkedUtf16, CsvRowSink& sink,
                     qsizetype pieceBytes = ImportTextPieces::kPieceBytes);

// The 0-based column of the first name of the "|"-separated list (empty names
// skipped) that equals a cleaned header column, names tried in order and for
// each the columns from the first; -1 when none does.
int FindCsvColumn(const CsvTable& table, QStringView names);

// Field `column` (0-based) of one data row, trimmed, read by the usual CSV
// quoting: a double quote where a field starts (blanks before it aside)
// opens a quoted field, in which commas and line breaks are the field's own,
// a doubled quote is a quote and a lone one closes it; elsewhere a quote is
// an ordinary character; a comma outside quotes ends a field. "" when the
// row has fewer fields or column is -1.
QString CsvField(QStringView line, int column);
// The same field as it stands, blanks kept: for values compared untrimmed.
QString CsvRawField(QStringView line, int column);

// The line without commas and double quotes, trimmed: "" marks a row that
// holds nothing.
QString CsvLineContent(QStringView line);

}  // namespace qm
