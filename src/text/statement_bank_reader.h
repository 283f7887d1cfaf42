#pragma once

// Reads a statement bank's bytes into its tagged lines: headings ("T", and
// "t" of the second kind), sub-headings ("L"), statements ("S") and caption
// lines ("H"), each with its line number, as the statement list uses them.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

#include "model/statement_bank_records.h"

namespace qm {

// The statement list indexes at most this many headings, and sub-headings
// under one heading; reading stops at the first beyond either. It also stops
// once more than kMaxListedEntries statements and captions were read.
inline constexpr int kMaxBankHeadings = 101;
inline constexpr int kMaxBankSubHeadings = 21;
inline constexpr int kMaxListedEntries = 10000;

// The text of a bank by its byte-order mark: UTF-8 (mark skipped), UTF-16
// little-endian (decoded whole, so no byte of a character ends a line), or
// without a mark 8-bit text (ISO 8859-1; UTF-8 for the favourites). UTF-16
// big-endian and UTF-32 are not read: no value.
std::optional<QString> DecodeStatementBank(const QByteArray& bytes, bool favourites);

struct BankLine {
    QChar tag;       // 'T', 't', 'L', 'S' or 'H'
    QString text;    // everything after the first TAB
    qint32 line = 0; // counted from 1 over the lines read
};

struct BankReading {
    QList<BankLine> lines;
    bool stoppedAtLimit = false;
};

// The lines of a decoded bank. Lines end at CR, LF or CR LF; a line is read
// from a "t", "l", "h" or "s" in either case (the reader skips forward to the
// next one after each line, so blank lines and lines starting with anything
// else are not counted). Its tag is its first character and its text what
// follows the first TAB; lines without a TAB and other tags (lower-case
// "l", "s", "h" too) give nothing. Linear in the text. With `limited` false
// every line is read and the caller counts (a search keeps only some lines).
BankReading ReadBankLines(QStringView text, bool limited = true);

// DecodeStatementBank, then ReadBankLines; nothing for an unread encoding.
BankReading ReadStatementBank(const QByteArray& bytes, bool favourites);
// The loaded text of a catalogue bank (nothing while it has none).
BankReading ReadStatementBank(const StatementBank& bank);

}  // namespace qm
