#include "admin/import_files.h"

#include "core/csv_import.h"
#include "core/messages.h"
#include "toolkit/requesters.h"

#include <QFile>

namespace qm {

namespace {

enum class ImportFileRead { Read, Empty, CannotOpen, TooBig };

// The whole file, refused unread over kMaxImportFileBytes.
ImportFileRead ReadImportFile(const QString& path, QByteArray& bytes) {
    bytes.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return ImportFileRead::CannotOpen;
    if (file.size() > kMaxImportFileBytes) return ImportFileRead::TooBig;
    // Read one byte past the limit: a device can be longer than its size says.
    bytes = file.read(kMaxImportFileBytes + 1);
    if (bytes.size() > kMaxImportFileBytes) {
        bytes.clear();
        return ImportFileRead::TooBig;
    }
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
    table = CsvTable();
    QByteArray bytes;
    if (!ChooseCsvImportFile(bytes)) return false;
    table = ReadCsvTable(DecodeImportText(bytes));
    return table.found;
}

}  // namespace qm
