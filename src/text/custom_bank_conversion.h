#pragma once

// The custom statement banks of the older desktop products (binary ".ers"
// files) turned into the program's own bank files: a tagged line per record.
//
// A file: a 32-bit little-endian header size N at offset 4, the header block
// at 12, then the body size U, a packing flag P and an unread word; the body
// follows plain (P = 0) or as a PackedBlob that unpacks into U bytes. The body
// is a 32-bit record count C and C records, each a 14-byte head (byte 1 the
// level, byte 13 the kind: 0 statement, else heading) and zero-ended UTF-8
// text.
//
// The files come from outside: every size and offset is checked against the
// bytes really there, and a file that breaks a rule gives nothing at all.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace qm {

// A file or an unpacked body larger than this is not read.
inline constexpr qint64 kMaxCustomBankBytes = qint64(64) * 1024 * 1024;
inline constexpr int kCustomBankRecordHead = 14;

struct CustomBankRecord {
    int level = 0;
    int kind = 0;  // 0 statement, else heading
    QString text;  // as stored, decoded from UTF-8
};

// The records of a file, or nothing when the file holds no bank (U = 0, C =
// 0), fails to unpack or breaks a bound. Linear in the body.
std::optional<QList<CustomBankRecord>> ReadCustomBankRecords(const QByteArray& file);

// One record as a bank line without its line end: "S", "T", "L" or "H", a
// TAB, the text with its placeholder codes turned into tags. A statement
// whose second character is a digit loses its first three; a leading
// "[he/she]", then "[his/her]", is capitalised. A heading loses a leading
// "!", "*" or "~" and everything from its first "|". Line ends inside a text
// become blanks, so that a record stays one line.
QString ConvertCustomBankRecord(const CustomBankRecord& record);

// The whole file as a bank file's bytes (UTF-8, each line ended by LF), or
// nothing when the file holds no bank. The byte-order mark is written only
// when a text goes beyond ASCII.
std::optional<QByteArray> ConvertCustomBank(const QByteArray& file);

// The bank file a ".ers" file becomes: its name without the last four
// characters, " _", the product and "-.txt" ("Science.ers" imported as
// "Quillmark" gives "Science _Quillmark-.txt"); empty for a name of four
// characters or fewer. The caller checks that it is a safe file name.
QString ConvertedBankFileName(const QString& ersName, const QString& product);

}  // namespace qm
