// A saving process killed outright (SIGKILL) at a moment it does not choose:
// every edit it had queued is afterwards either in the queue file the next
// run reads or stored on the service. The child is this executable again,
// running the disabled child test against the parent's stand-in and data
// folder: it types a word onto one of two paragraphs, writes the queue (the
// edit is then the program's to keep) and says so, and saves every second
// word, until it is killed.

#include "paragraph_saving_fixture.h"

#include "model/edit_file_readers.h"
#include "model/edit_queue_file.h"
#include "support/child_environment.h"
#include "support/upward_stand_ins.h"
#include "sync/paragraph_backups.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <random>

namespace save_kill {

using namespace qm;
using download_test::kPassword;
using namespace saving_test;

constexpr qint32 kPupil = 1;
constexpr qint32 kParagraphs[] = {1001, 1002};

struct SaveKill : SavingFixture {
    qm_test::StandInSaveViews saveViews;

    void SetUp() override {
        SavingFixture::SetUp();
        saveViews.Install();
    }

    void UseFolder(const QString& folder) {
        dataFolders.programDataFolder = folder;
        dataFolders.cacheFolder = folder;
        dataFolders.userFolder = folder + QStringLiteral("user/");
        sessionFolders.backupFolder = dataFolders.userFolder + QStringLiteral("backups/");
        ASSERT_TRUE(QDir().mkpath(sessionFolders.backupFolder));
    }

    static PendingParagraph* QueuedFor(qint32 id) {
        for (PendingParagraph& e : reportContent.pendingParagraphList)
            if (e.id == id && e.invalid == 0) return &e;
        return nullptr;
    }

    int storedWords = 0;  // words found on the service: the child's saves went through

    // Where the word may be found after the kill: the queue, or the service.
    bool Kept(const QString& word, qint32 id) {
        const qint32 subject = reportContent.paragraphMap.value(QString::number(id)).subject_id;
        for (const Stored& stored : StoredFor(kPupil, subject)) {
            if (!stored.text.contains(word)) continue;
            ++storedWords;
            return true;
        }
        const PendingParagraph* queued = QueuedFor(id);
        return queued != nullptr && queued->text.contains(word);
    }
};

TEST_F(SaveKill, DISABLED_ChildTypesAndSavesUntilKilled) {
    const QStringList ports = qEnvironmentVariable("QM_KILL_PORTS").split(u',');
    const QString folder = qEnvironmentVariable("QM_KILL_FOLDER");
    const QString round = qEnvironmentVariable("QM_KILL_ROUND");
    ASSERT_EQ(ports.size(), 2);
    ASSERT_FALSE(folder.isEmpty());
    transport_test::PointClientAt(ports[0].toInt(), ports[1].toInt());
    UseFolder(folder);
    ASSERT_EQ(SignIn(QStringLiteral("jpatel")).validated, 1);
    UseFolder(folder);
    LoadIstackFile();
    ASSERT_GT(OpenPupil(kPupil), 0);
    for (int word = 0;; ++word) {
        const qint32 id = kParagraphs[word % 2];
        const QString typed = QStringLiteral(" r%1w%2").arg(round).arg(word);
        if (PendingParagraph* queued = QueuedFor(id)) {
            queued->text += typed;
        } else {
            const ParagraphRecord held = reportContent.paragraphMap.value(QString::number(id));
            reportContent.pendingParagraphList.append(EditOf(id, held.text + typed));
        }
        bool written = false;
        WriteIstackFile(&written);
        ASSERT_TRUE(written);
        std::printf("queued %d%s\n", id, qPrintable(typed));
        std::fflush(stdout);
        if (word % 2 == 1) SaveParagraphs(qm::Credentials{QStringLiteral("jpatel"), kPassword}, 0);
    }
}

TEST_F(SaveKill, NoQueuedEditIsLostWhenASavingProcessIsKilled) {
    const QString folder = dataFolder + QStringLiteral("shared/");
    std::mt19937 random(20261216);
    for (int round = 1; round <= 4; ++round) {
        SCOPED_TRACE(round);
        QProcess child;
        QProcessEnvironment env = qm_test::ChildTestEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QM_KILL_PORTS"),
                   QStringLiteral("%1,%2").arg(hub->PrimaryPort()).arg(hub->SecondaryPort()));
        env.insert(QStringLiteral("QM_KILL_FOLDER"), folder);
        env.insert(QStringLiteral("QM_KILL_ROUND"), QString::number(round));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::SeparateChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--gtest_also_run_disabled_tests"),
                     QStringLiteral("--gtest_filter=SaveKill.DISABLED_ChildTypesAndSavesUntilKilled")});
        ASSERT_TRUE(child.waitForStarted(10000));

        // Killed after a few queued words and a moment more: in a save,
        // between writes, or while a request is out.
        const int wordsBeforeKill = 3 + int(random() % 8);
        QList<std::pair<qint32, QString>> queued;
        QByteArray pending;
        QElapsedTimer clock;
        clock.start();
        while (queued.size() < wordsBeforeKill && clock.elapsed() < 60000 && child.state() == QProcess::Running) {
            child.waitForReadyRead(100);
            pending += child.readAllStandardOutput();
            for (qsizetype end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1)) {
                const QList<QByteArray> words = pending.left(end).split(' ');
                if (words.size() == 3 && words[0] == "queued")
                    queued.append({words[1].toInt(), QString::fromLatin1(words[2])});
            }
        }
        ASSERT_EQ(child.state(), QProcess::Running) << child.readAllStandardError().toStdString();
        QThread::msleep(random() % 60);
        child.kill();
        ASSERT_TRUE(child.waitForFinished(10000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
        pending += child.readAllStandardOutput();
        for (const QByteArray& line : pending.split('\n')) {
            const QList<QByteArray> words = line.split(' ');
            if (words.size() == 3 && words[0] == "queued") queued.append({words[1].toInt(), QString::fromLatin1(words[2])});
        }
        ASSERT_GE(queued.size(), wordsBeforeKill);

        // The next run on this computer.
        Restart();
        UseFolder(folder);
        ASSERT_EQ(SignIn(QStringLiteral("jpatel")).validated, 1);
        UseFolder(folder);
        LoadIstackFile();
        ASSERT_GT(OpenPupil(kPupil), 0);
        for (const auto& [id, word] : queued) EXPECT_TRUE(Kept(word, id)) << id << word.toStdString();
    }
    EXPECT_GT(storedWords, 0) << "the children saved before they were killed";
}

}  // namespace save_kill
