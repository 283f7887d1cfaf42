#include "handlers/support_commands.h"

#include <QFile>
#include <QFileInfo>
#include <QString>

#include <optional>

#include "core/file_writer.h"
#include "core/folder_archive.h"
#include "core/messages.h"
#include "core/text_utilities.h"
#include "handlers/bank_choosers.h"
#include "handlers/support_commands_state.h"
#include "model/session_state.h"
#include "model/statement_banks.h"
#include "model/support_recovery_state.h"
#include "net/net_state.h"
#include "text/custom_bank_conversion.h"
#include "text/support_recovery_lines.h"
#include "toolkit/events.h"
#include "toolkit/files.h"
#include "toolkit/requesters.h"

namespace qm {

namespace {

enum SupportMenu : int {
    kLoadRecoveryCommand = 151,
    kDeleteCustomBanksCommand = 430,
    kImportMainBanksCommand = 431,
    kImportOtherBanksCommand = 432,
    kSupportBackupCommand = 614,
};

// A recovery file holds a school's texts a few times over at most; one
// larger than this is not taken into memory.
constexpr qint64 kMaxRecoveryFileBytes = qint64(256) * 1024 * 1024;

// The chosen file with `extension` added unless it has it already, in any case.
QString WithExtension(const QString& path, const QString& extension) {
    if (QFileInfo(path).suffix().toLower() == extension) return path;
    return path + u'.' + extension;
}

// The bank lists take the change at once, so no restart is asked for.
void TellBanksChanged(const QString& headline, qint64 count, const QString& done) {
    ReloadBankCatalogue();
    ShowInfoMessage(
        Headlined(headline, QString::number(count) + QStringLiteral(" Statement bank(s) were ") + done + u'.'));
}

// At most `limit` + 1 bytes, so that a file too large is told from one that
// fits without reading it all.
std::optional<QByteArray> ReadAtMost(const QString& path, qint64 limit) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QByteArray bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError || bytes.size() > limit) return std::nullopt;
    return bytes;
}

// One ".ers" file of the chosen folder into the statements folder; true when
// it was converted and written. A file that breaks a rule leaves an earlier
// conversion of its name as it was.
bool ImportCustomBankFile(const QString& folder, const tk::FolderEntry& entry, const QString& product) {
    if (entry.folder || QFileInfo(entry.name).suffix().toLower() != u"ers") return false;
    if (entry.size <= 0 || entry.size > kMaxCustomBankBytes) return false;
    const QString target = ConvertedBankFileName(entry.name, product);
    if (!tk::IsSafeFileName(target) || !IsSafeBankFileName(target.chopped(4))) return false;
    const std::optional<QByteArray> bytes = ReadAtMost(folder + entry.name, kMaxCustomBankBytes);
    if (!bytes) return false;
    const std::optional<QByteArray> bank = ConvertCustomBank(*bytes);
    if (!bank) return false;
    const QString statements = sessionFolders.statementsFolder;
    if (statements.isEmpty() || !MakePrivateFolder(statements)) return false;
    return tk::WriteWholeFile(AddTrailingSlash(statements) + target, *bank);
}

}  // namespace

void LoadSupportRecoveryData() {
    const QString chosen = tk::ChooseOpenFile(QStringLiteral("Load Recovery"), QStringLiteral("Txt (*.txt)|*.txt"),
                                              supportCommands.lastRecoveryFile)
                               .trimmed();
    if (chosen.isEmpty()) return;
    const QString path = WithExtension(chosen, QStringLiteral("txt"));
    supportCommands.lastRecoveryFile = path;
    const qint64 size = tk::FileSize(path);
    if (size == tk::kMissingFile || size == 0) {
        ShowErrorMessage(QStringLiteral("The recovery file appears to be corrupted!"));
        return;
    }
    const std::optional<QByteArray> bytes =
        size == tk::kIsFolder ? std::nullopt : ReadAtMost(path, kMaxRecoveryFileBytes);
    if (!bytes) {
        // The entries loaded before stay.
        ShowErrorMessage(QStringLiteral("Unable to read the recovery file.\r\r") + path);
        return;
    }
    supportRecovery.supportRecoveryList = ReadSupportRecoveryLines(*bytes);
    if (supportRecovery.supportRecoveryList.isEmpty())
        ShowErrorMessage(QStringLiteral("No recovery data loaded."));
    else
        ShowInfoMessage(QStringLiteral("Recovery data loaded."));
}

void CreateSupportBackup() {
    const QString chosen =
        tk::ChooseSaveFile(QStringLiteral("Create Backup"), supportCommands.lastBackupFile,
                           QStringLiteral("Zip (*.zip)|*.zip"))
            .trimmed();
    if (chosen.isEmpty()) return;
    const QString path = WithExtension(chosen, QStringLiteral("zip"));
    supportCommands.lastBackupFile = path;
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink()) {
        if (ConfirmLoss(QStringLiteral("overwrite ") + existing.fileName()) == 0) return;
        // Gone before the walk, so that a backup kept in the data folder never
        // carries the one before it.
        QFile::remove(path);
    }
    // Written beside the name and renamed into place only when whole.
    if (!CreateZipArchiveBeside(0, path)) {
        ShowErrorMessage(QStringLiteral("Unable to create backup!\r\r") + path);
        return;
    }
    // Support gets the pupils' data and the settings, never a password,
    // sign-in digest or key.
    AddFolderToArchive(dataFolders.programDataFolder, QString(), kArchivePupilData);
    const qint64 size = CloseZipArchive(0) ? tk::FileSize(path) : tk::kMissingFile;
    if (size > 0)
        ShowInfoMessage(QStringLiteral("Backup created (") + FormatByteSize(double(size)) + u')');
    else
        ShowErrorMessage(QStringLiteral("There was a problem creating the backup!\r\r") + path);
}

void DeleteCustomStatementBanks() {
    if (ConfirmLoss(QStringLiteral("delete all imported custom statement banks")) == 0) return;
    qint64 count = 0;
    const QString folder = sessionFolders.statementsFolder;
    if (!folder.isEmpty()) {
        for (const tk::FolderEntry& entry : tk::ListFolder(folder, QStringLiteral("*.*"))) {
            const QString name = entry.name.toLower();
            // The favourites not yet sent to the service are no imported bank.
            if (entry.folder || !name.endsWith(QLatin1String(".txt")) || name == u"favourites.txt") continue;
            if (tk::DeleteFile(AddTrailingSlash(folder) + entry.name)) ++count;
        }
    }
    if (count > 0)
        TellBanksChanged(QStringLiteral("Statement banks deleted."), count, QStringLiteral("deleted"));
    else
        ShowWarningMessage(QStringLiteral("No statement banks found!"));
}

void ImportCustomStatementBanks(const QString& product) {
    QString folder =
        tk::ChooseFolder(QStringLiteral("Find ") + product + QStringLiteral(" 'user subjects' folder"), QString());
    if (folder.isEmpty()) return;
    if (folder == u"\\" || folder == u"/") {
        ShowWarningMessage(Headlined(QStringLiteral("Invalid location!"),
                                     QStringLiteral("You should choose a valid location to import from.")));
        return;
    }
    folder = AddTrailingSlash(folder);
    if (QFileInfo(folder + QStringLiteral("user subjects")).isDir()) folder += QStringLiteral("user subjects/");
    qint64 count = 0;
    if (QFileInfo(folder).isDir()) {
        for (const tk::FolderEntry& entry : tk::ListFolder(folder, QStringLiteral("*.*")))
            if (ImportCustomBankFile(folder, entry, product)) ++count;
    }
    if (count > 0)
        TellBanksChanged(QStringLiteral("Statement banks copied."), count, QStringLiteral("copied"));
    else
        ShowWarningMessage(QStringLiteral("No statement banks found!"));
}

void HandleSupportCommand(const tk::Event& event) {
    switch (event.menu) {
    case kLoadRecoveryCommand: LoadSupportRecoveryData(); break;
    case kSupportBackupCommand: CreateSupportBackup(); break;
    case kDeleteCustomBanksCommand: DeleteCustomStatementBanks(); break;
    case kImportMainBanksCommand: ImportCustomStatementBanks(QStringLiteral("Quillmark")); break;
    case kImportOtherBanksCommand: ImportCustomStatementBanks(QStringLiteral("Vellumix")); break;
    default: break;
    }
}

}  // namespace qm
