// A paragraph backup file's bytes: read as a backup, kept again as the
// newest backup of a fresh folder and read back with the same values, and
// kept once more over itself, which moves nothing.

#include "fuzz_support.h"

#include "model/report_documents.h"
#include "model/session_state.h"
#include "sync/paragraph_backups.h"
#include "sync/paragraph_saving_state.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace qm;

namespace {

// Nothing shows the backups here.
struct QuietSaveViews final : SaveOutcomeViews {
    void QueuePageEdits() override {}
    void ShowSaveList() override {}
    int AskAboutConflict(qint32, qint32, qint32, const QString&, const QString&) override { return 0; }
    void ReopenOpenPupil(const Credentials&) override {}
    void ShowSaveProgress(int, int) override {}
    void ShowLocalBackups() override {}
    void TypeWaitingKeysInto(const PendingParagraph&) override {}
    void WaitingKeysAnswered(bool) override {}
};

QTemporaryDir& Home() {
    static QTemporaryDir folder;
    return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    fuzz::FuzzCheck(Home().isValid(), "a temporary folder");
    static QuietSaveViews views;
    saveOutcomeViews.install(&views);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString home = Home().path();
    const QString file = home + QStringLiteral("/read.000");
    QFile out(file);
    fuzz::FuzzCheck(out.open(QIODevice::WriteOnly | QIODevice::Truncate), "the file can be written");
    out.write(reinterpret_cast<const char*>(data), qint64(size));
    out.close();

    PendingParagraph read;
    if (!ReadParagraphBackup(file, read)) return 0;
    // The ids name the folder and the file: kept as read.
    dataFolders.userFolder = home + QStringLiteral("/user/");
    QDir(dataFolders.userFolder).removeRecursively();
    BackupParagraph(read);
    const QString folder = ParagraphBackupFolder(read.report, read.student);
    const QString newest = folder + QString::number(read.subject) + QStringLiteral(".000");
    PendingParagraph again;
    fuzz::FuzzCheck(ReadParagraphBackup(newest, again), "a backup kept can be read");
    again.words = read.words;
    fuzz::FuzzCheck(ValuesOf(again) == ValuesOf(read), "a backup reads back with the values kept");
    BackupParagraph(again);
    fuzz::FuzzCheck(!QFile::exists(folder + QString::number(read.subject) + QStringLiteral(".001")),
                    "the same values again move no version");
    return 0;
}
