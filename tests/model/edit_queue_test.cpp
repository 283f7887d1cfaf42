/*
 * Checks how the queue of unsent paragraphs is kept on disk so that edits outlive a crash. The
 * writer takes the global list, puts the entries still to be sent into istack.txt and keeps the
 * former file as istack.bak; the reader fills the list again. Failed and killed writes are tried
 * as well, and after each the queue file must still be whole. Further tests cover the keys that
 * pick out a queue entry, the words shown for states, and the private data folders made for
 * reports.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "core/file_writer.h"
#include "core/preference_file.h"
#include "model/content_state.h"
#include "model/edit_file_readers.h"
#include "model/edit_queue_file.h"
#include "model/records_state.h"
#include "model/report_data_folders.h"
#include "model/session_state.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

// A file that can't be opened reads as empty, so two missing files would compare equal. A test
// that compares contents has to make sure first that there are some.
QByteArray EditReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The values are picked to be awkward on the way through a key=value file: text with "=" and "|",
// and negative numbers. Words is 4, which the killed-writer test relies on.
PendingParagraph EditEntry(qint32 user, qint32 subject, qint32 status, const char* text) {
    PendingParagraph p;
    p.id = subject * 10;
    p.user = user;
    p.report = 3;
    p.student = 40;
    p.subject = subject;
    p.state = 2;
    p.assessment = 1;
    p.assesstext = U("Below | the line=ok");
    p.words = 4;
    p.text = U(text);
    p.grade = U("B+");
    p.original = U("server text");
    p.ograde = U("C");
    p.checksum = -77;
    p.date = 1700000000;
    p.status = status;
    p.updated = U("2024-01-02 03:04:05");
    p.scaler = -5;
    p.oscaler = 7;
    return p;
}

class IstackFile : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        dataFolders.userFolder = folder.path() + U("/");
        reportContent.reset();
        // The fault setting is global; left set, it would break writes in later tests.
        fileWriterFault.reset();
    }
    void TearDown() override {
        dataFolders.reset();
        reportContent.reset();
        fileWriterFault.reset();
    }
    QString Path(const char* name) const { return dataFolders.userFolder + U(name); }
    // A reference to the global list, not a copy: what a test changes here is what the writer
    // saves, and what the reader loads appears here.
    QList<PendingParagraph>& queue = reportContent.pendingParagraphList;
    QTemporaryDir folder;
};

TEST(QueueNames, EveryValueAndTheOnesOutside) {
    // Each lookup has its own range, and values outside it give "- - -". For an assessment 0 is
    // outside already, while states run from 0 to 3 and save statuses from 0 to 2.
    const struct {
        qint32 value;
        const char* state;
        const char* assessment;
        const char* status;
    } rows[] = {
        {-1, "- - -", "- - -", "- - -"},      {0, "Not started", "- - -", "Not saved"},
        {1, "Empty", "Below", "Error"},        {2, "Started", "At", "Saved"},
        {3, "Finished", "Above", "- - -"},     {4, "- - -", "- - -", "- - -"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(GetStateName(row.value), U(row.state)) << row.value;
        EXPECT_EQ(GetAssessmentName(row.value), U(row.assessment)) << row.value;
        EXPECT_EQ(GetSaveStatusName(row.value), U(row.status)) << row.value;
    }
}

TEST_F(IstackFile, SentEntriesGoBackToWaitingAndConfirmedOnesAreLeftOut) {
    // Status 0 is waiting, 1 is sent without an answer and 2 is confirmed. The first two are
    // written; the confirmed entry and the one with user 0 are not, hence the result of 2.
    queue = {EditEntry(9, 1, 0, "first"), EditEntry(9, 2, 1, "second"), EditEntry(9, 3, 2, "third"), EditEntry(0, 4, 0, "no user")};
    bool written = false;
    EXPECT_EQ(WriteIstackFile(&written), 2);
    EXPECT_TRUE(written);
    // The change is made in the list too, not just in the file, so the entry will be sent again.
    // The confirmed entry keeps its status.
    EXPECT_EQ(queue.at(1).status, 0);
    EXPECT_EQ(queue.at(2).status, 2);

    PreferenceFile file;
    ASSERT_TRUE(OpenPreferences(file, Path("istack.txt")));
    EXPECT_EQ(PreferenceGroups(file), (QStringList{U("1"), U("2")}));
    PreferenceGroup(file, U("2"));
    // The fallback of -1 makes a missing key fail here instead of passing for a status of 0.
    EXPECT_EQ(ReadPreferenceInteger(file, U("status"), -1), 0);
    EXPECT_EQ(ReadPreferenceInteger(file, U("subject")), 2);
    EXPECT_EQ(PreferenceKeys(file),
              (QStringList{U("id"), U("user"), U("report"), U("student"), U("subject"), U("state"), U("assessment"),
                           U("assesstext"), U("words"), U("text"), U("grade"), U("original"), U("ograde"), U("scaler"),
                           U("oscaler"), U("checksum"), U("date"), U("status"), U("updated"), U("invalid"),
                           U("sentcheck")}));
    // The file holds pupils' report texts, so no other account on the machine may read it.
    EXPECT_EQ(QFileInfo(Path("istack.txt")).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

// A save records what it is about to send: the file holds every entry
// waiting, while an entry this save already sent stays sent in the list.
TEST_F(IstackFile, AWriteDuringASaveLeavesTheSentEntriesSent) {
    queue = {EditEntry(9, 1, 1, "sent"), EditEntry(9, 2, 0, "waiting"), EditEntry(9, 3, 2, "saved")};
    EXPECT_TRUE(WriteIstackFileDuringSave());
    EXPECT_EQ(queue.at(0).status, 1);
    PreferenceFile file;
    ASSERT_TRUE(OpenPreferences(file, Path("istack.txt")));
    EXPECT_EQ(PreferenceGroups(file), (QStringList{U("1"), U("2")}));
    PreferenceGroup(file, U("1"));
    // On disk the sent entry is waiting again, so if the program dies before the answer comes, the
    // next start still has it to send.
    EXPECT_EQ(ReadPreferenceInteger(file, U("status"), -1), 0);
}

TEST_F(IstackFile, RoundTripThroughTheReader) {
    queue = {EditEntry(9, 1, 0, "Ünïcode | text"), EditEntry(9, 2, 0, "")};
    // The second entry covers empty texts and the invalid mark; the first covers letters outside
    // ASCII and a list of several numbers kept under one key.
    queue[1].invalid = 1;
    queue[1].assesstext.clear();
    queue[0].sentchecks = {-1234567, 42};  // texts sent before a crash
    const QList<PendingParagraph> before = queue;
    ASSERT_EQ(WriteIstackFile(), 2);
    queue.clear();
    LoadIstackFile();
    ASSERT_EQ(queue.size(), 2);
    for (int i = 0; i < 2; ++i) {
        const PendingParagraph& a = before.at(i);
        const PendingParagraph& b = queue.at(i);
        EXPECT_EQ(b.id, a.id);
        EXPECT_EQ(b.user, a.user);
        EXPECT_EQ(b.text, a.text);
        EXPECT_EQ(b.grade, a.grade);
        EXPECT_EQ(b.assesstext, a.assesstext);
        EXPECT_EQ(b.original, a.original);
        EXPECT_EQ(b.ograde, a.ograde);
        EXPECT_EQ(b.checksum, a.checksum);
        EXPECT_EQ(b.scaler, a.scaler);
        EXPECT_EQ(b.oscaler, a.oscaler);
        EXPECT_EQ(b.updated, a.updated);
        EXPECT_EQ(b.invalid, a.invalid);
        EXPECT_EQ(b.sentchecks, a.sentchecks);
        EXPECT_EQ(b.date, a.date);
    }
}

TEST_F(IstackFile, BackupHoldsThePreviousFileOrGoes) {
    // No previous file: a stale backup is removed, not replaced.
    QFile stale(Path("istack.bak"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.write("stale");
    stale.close();
    queue = {EditEntry(9, 1, 0, "one")};
    WriteIstackFile();
    EXPECT_FALSE(QFile::exists(Path("istack.bak")));

    const QByteArray first = EditReadAll(Path("istack.txt"));
    // The backup must hold the exact bytes of the file before this write, not a second copy of the
    // new one.
    queue[0].text = U("two");
    WriteIstackFile();
    EXPECT_EQ(EditReadAll(Path("istack.bak")), first);
    EXPECT_NE(EditReadAll(Path("istack.txt")), first);
}

TEST_F(IstackFile, AFailedWriteLeavesBothFilesAndSaysSo) {
    queue = {EditEntry(9, 1, 0, "one")};
    // Written twice so that both the file and its backup exist before the failures begin.
    WriteIstackFile();
    queue[0].text = U("two");
    WriteIstackFile();
    const QByteArray text = EditReadAll(Path("istack.txt"));
    const QByteArray backup = EditReadAll(Path("istack.bak"));
    ASSERT_FALSE(backup.isEmpty());

    // The first round fails before any byte is written and the second after 40 bytes, partway
    // through the entry. Neither may touch the file or the backup.
    for (const qint64 budget : {qint64(0), qint64(40)}) {
        fileWriterFault.failAfterBytes = budget;
        fileWriterFault.pathPart = U("istack");
        queue[0].text = U("three");
        queue[0].status = 1;
        // Set to true first, so that the false below must come from the call.
        bool written = true;
        // The result counts the entries to be written even when writing fails, so a caller has to
        // look at the flag to know whether they reached the disk.
        EXPECT_EQ(WriteIstackFile(&written), 1) << budget;
        EXPECT_FALSE(written) << budget;
        EXPECT_EQ(queue[0].status, 0);
        EXPECT_EQ(EditReadAll(Path("istack.txt")), text) << budget;
        EXPECT_EQ(EditReadAll(Path("istack.bak")), backup) << budget;
        fileWriterFault.reset();
    }
}

// A writer killed at any moment leaves a whole file: the old queue or the new.
TEST_F(IstackFile, AKilledWriterLeavesAReadableFile) {
    queue = {EditEntry(9, 1, 0, "start")};
    WriteIstackFile();
    // The child has its own copy of the list and shares just the files with this process. It
    // writes without end until it is killed.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        for (qint32 round = 1;; ++round) {
            queue[0].words = round;
            // The text's length follows from the round number, which is also saved as words. A
            // file mixed from two rounds would therefore show: round 5 must come with 2005
            // characters.
            queue[0].text = QString(2000 + round % 7, QLatin1Char('x'));
            WriteIstackFile();
        }
    }
    // Waits for some rounds to have been written; no time is asserted.
    for (int tries = 0; tries < 100000; ++tries) {
        queue.clear();
        LoadIstackFile();
        // The first entry has 4 words, so 5 or more can only come from the child. The tries allow
        // for about 20 seconds of sleeping before the loop gives up.
        if (!queue.isEmpty() && queue.at(0).words >= 5) break;
        usleep(200);
    }
    kill(child, SIGKILL);
    int status = 0;
    // Once the child is collected nothing writes to the file any more, so the reading below sees
    // its final state.
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFSIGNALED(status));

    queue.clear();
    LoadIstackFile();
    ASSERT_EQ(queue.size(), 1);
    EXPECT_GE(queue.at(0).words, 5);
    EXPECT_EQ(queue.at(0).text.size(), 2000 + queue.at(0).words % 7);
}

TEST_F(IstackFile, KeysNameOneEntryEach) {
    // The first two entries differ in nothing but their text, and with the ids cleared below no
    // field like id or subject can tell them apart.
    queue = {EditEntry(9, 1, 0, "a"), EditEntry(9, 1, 0, "b"), EditEntry(8, 1, 0, "c")};
    for (PendingParagraph& p : queue) p.id = 0;  // new paragraphs share id 0
    const qint32 second = QueueEntryKey(queue[1]);
    EXPECT_NE(QueueEntryKey(queue[0]), second);
    EXPECT_EQ(QueueEntryKey(queue[1]), second);
    // Removing by key takes out the middle entry and leaves its near twin. Asked again, the same
    // key finds nothing, and 0 never stands for an entry.
    EXPECT_TRUE(RemoveQueueEntryByKey(second));
    ASSERT_EQ(queue.size(), 2);
    EXPECT_EQ(queue.at(0).text, U("a"));
    EXPECT_EQ(queue.at(1).text, U("c"));
    EXPECT_FALSE(RemoveQueueEntryByKey(second));
    EXPECT_FALSE(RemoveQueueEntryByKey(0));
}

TEST(ReportDataFolders, OnePrivateFolderPerReportSetOrNone) {
    const struct {
        QList<qint32> ids;
        QStringList folders;
    } rows[] = {{{12, 15}, {U("12"), U("15")}}, {{}, {}}};
    for (const auto& row : rows) {
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        dataFolders.reset();
        schoolRecords.reset();
        dataFolders.programDataFolder = root.path() + U("/");
        for (const qint32 id : row.ids) {
            ReportRecord report;
            report.id = id;
            // A name that would climb out of the data folder if it were used as a path. The
            // folders are named by id instead.
            report.name = U("../Name %1").arg(id);
            schoolRecords.reportList.append(report);
        }
        EXPECT_EQ(CreateReportDataFolders(), 0);
        EXPECT_EQ(dataFolders.documentsFolder, root.path() + U("/data/"));
        const QDir data(dataFolders.documentsFolder);
        // Without reports the data folder isn't created, though its path is set all the same.
        EXPECT_EQ(data.exists(), !row.ids.isEmpty());
        EXPECT_EQ(data.entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name), row.folders);
        for (const QString& name : row.folders)
            EXPECT_EQ(QFileInfo(data.filePath(name)).permissions() & (QFile::ReadGroup | QFile::ReadOther |
                                                                     QFile::ExeGroup | QFile::ExeOther),
                      0);
        // "../Name 12" taken from inside data/ would have landed here, one level up.
        EXPECT_FALSE(QDir(root.path()).exists(U("Name 12")));
    }
}

}  // namespace
}  // namespace qm
