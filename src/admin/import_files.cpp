/*
 * Asks the administrator for a file and reads it into memory under one size limit.
 * ChooseImportFile runs the requester, passes the path to ReadImportFile and turns the outcome
 * into a message or a silent end. The CSV overloads add a fixed title, pattern and warning, and
 * the last one also decodes and parses the bytes. Whenever the choice fails the byte buffer is
 * left empty, so no partial file reaches an import.
 */
#include "admin/import_files.h"

#include "core/csv_import.h"
#include "core/messages.h"
#include "toolkit/requesters.h"

#include <QFile>

#include <algorithm>

namespace qm {

namespace {

enum class ImportFileRead { Read, Empty, CannotOpen, TooBig };

// The whole file, refused unread over kMaxImportFileBytes.
ImportFileRead ReadImportFile(const QString& path, QByteArray& bytes) {
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ImportFileRead::CannotOpen;
    if (file.size() > kMaxImportFileBytes) return ImportFileRead::TooBig;
    // Asked at its size, not the limit's: a read of the limit allocates the
    // limit whatever the file. One byte more, and then to one byte past the
    // limit, as a device can be longer than its size says.
    bytes = file.read(file.size() + 1);
    // A file of 1000 bytes is asked for 1001 and gives 1000, so the loop is skipped. Only a result
    // longer than the reported size reads on, in steps of at most 64 KB, the last one cut to end
    // one byte past the limit. That extra byte is what shows the file is too big.
    while (bytes.size() > file.size() && bytes.size() <= kMaxImportFileBytes && !file.atEnd()) {
        const QByteArray more = file.read(std::min<qint64>(64 * 1024, kMaxImportFileBytes + 1 - bytes.size()));
        if (more.isEmpty()) break;
        bytes += more;
    }
    if (bytes.size() > kMaxImportFileBytes) {
        bytes.clear();
        return ImportFileRead::TooBig;
    }
    // Asked after the reads: one that fails midway gives short or empty data, which would
    // otherwise pass for a whole or an empty file.
    if (file.error() != QFileDevice::NoError) {
        bytes.clear();
        return ImportFileRead::CannotOpen;
    }
    return bytes.isEmpty() ? ImportFileRead::Empty : ImportFileRead::Read;
}

}  // namespace

bool ChooseImportFile(const QString& title, const QString& patterns, ImportFileMessage show, const QString& cannotOpen,
                      QByteArray& bytes) {
    bytes.clear();
    const QString path = tk::ChooseOpenFile(title, patterns, QString());
    if (path.isEmpty()) return false;
    switch (ReadImportFile(path, bytes)) {
    case ImportFileRead::Empty:
        return false;
    case ImportFileRead::CannotOpen:
        show(cannotOpen, 0);
        return false;
    case ImportFileRead::TooBig:
        ShowWarningMessage(Headlined(QStringLiteral("File too big."), QStringLiteral("The file is too big to import.")));
        return false;
    case ImportFileRead::Read:
        break;
    }
    return true;
}

bool ChooseCsvImportFile(QByteArray& bytes) {
    return ChooseImportFile(QStringLiteral("Import from CSV file"), QStringLiteral("CSV (*.csv)|*.csv"), ShowWarningMessage,
                            Headlined(QStringLiteral("Cannot open CSV file."),
                                      QStringLiteral("Possibly the file is already opened by another program such as "
                                                     "Microsoft Excel?")),
                            bytes);
}

bool ChooseCsvImportFile(CsvTable& table) {
    // Reset first, so that a cancelled or refused choice leaves no rows of an earlier import in
    // the caller's table.
    table = CsvTable();
    QByteArray bytes;
    if (!ChooseCsvImportFile(bytes)) return false;
    table = ReadCsvTable(DecodeImportText(bytes));
    return table.found;
}

}  // namespace qm
