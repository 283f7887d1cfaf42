#pragma once

// Choosing and reading the files the administrator imports: the size limit
// and the messages every import shares.

#include <QByteArray>
#include <QString>

namespace qm {

struct CsvTable;

// The bad values a refused import names; the rest are counted.
inline constexpr int kShownBadImportValues = 20;

// How an import says a file cannot be opened: ShowErrorMessage or
// ShowWarningMessage, with the import's own text.
using ImportFileMessage = int (*)(const QString& text, int style);

// The open requester with `title` and `patterns`, then the chosen file read
// whole. False ends the import: nothing chosen or an empty file silently; a
// file over kMaxImportFileBytes, refused unread, after "File too big."; one
// that cannot be read after `cannotOpen` shown by `show`.
bool ChooseImportFile(const QString& title, const QString& patterns, ImportFileMessage show, const QString& cannotOpen,
                      QByteArray& bytes);

// The requester "Import from CSV file", then the file read whole, for
// reading a line at a time. False ends the import: nothing chosen or an
// empty file silently; a file that cannot be opened or is too big after its
// warning.
bool ChooseCsvImportFile(QByteArray& bytes);

// The same, then the file decoded and its header found; no header line ends
// the import silently.
bool ChooseCsvImportFile(CsvTable& table);

}  // namespace qm
