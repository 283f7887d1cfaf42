#pragma once

// Choosing and reading the files the administrator imports: the size limit
// and the messages every import shares.

#include <QByteArray>
#include <QString>

namespace qm {

struct CsvTable;

enum class ImportFileRead { Read, Empty, CannotOpen, TooBig };

// The whole file, refused unread over kMaxImportFileBytes. No message.
ImportFileRead ReadImportFile(const QString& path, QByteArray& bytes);

// "File too big." | "The file is too big to import."
void WarnImportFileTooBig();

// The requester "Import from CSV file", then the file read, decoded and its
// header found. False ends the import: nothing chosen, an empty file or no
// header line end it silently; a file that cannot be opened or is too big
// after its warning.
bool ChooseCsvImportFile(CsvTable& table);

}  // namespace qm
