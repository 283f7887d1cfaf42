/*
 * Checks how a teacher's saved edits come back from disk: the undo and redo lists, and the queue
 * of paragraphs waiting to be sent. Each test writes a small text of [group] lines and key=value
 * pairs into a temporary user folder, calls a loader and looks at the global lists. A file with
 * content replaces its list, while a missing or zero-byte file leaves the list alone. Loading the
 * queue also carries its entries over into the matching report status records.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QDir>
#include <QTemporaryDir>

#include "core/crc.h"
#include "core/server_text.h"
#include "model/content_state.h"
#include "model/edit_file_readers.h"
#include "model/session_state.h"
#include "model/undo_lists_state.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;
// Text values are stored encoded in these files, so the samples have to go through the same
// encoding; a value that can't be decoded is read as empty.
QByteArray EditEnc(const char* text) { return EncodeServerText(U(text)).toUtf8(); }

class EditFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // File names are appended directly to the folder, so the closing slash is needed.
        dataFolders.userFolder = folder.path() + U("/");
        undoLists.undoList.clear();
        undoLists.redoList.clear();
        reportContent.reset();
    }
    void TearDown() override {
        undoLists.undoList.clear();
        undoLists.redoList.clear();
    }
    // Opening for writing empties an existing file, so a second call in a test replaces the first
    // content. The file is closed on return, before a loader reads it.
    void Write(const char* name, const QByteArray& content) {
        QFile file(dataFolders.userFolder + U(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // Stands for an entry already in memory, to show whether a load replaced the list or kept it.
    static UndoEntry Marker() {
        UndoEntry entry;
        entry.text = U("marker");
        return entry;
    }
    static StatusRecord Status(qint32 report, qint32 student, qint32 subject) {
        StatusRecord s;
        s.report_id = report;
        s.student_id = student;
        s.subject_id = subject;
        // A text to recognise a record by that no loaded entry has touched.
        s.assesstext = U("unchanged");
        return s;
    }
    QTemporaryDir folder;
};

TEST(UndoSortKey, DateThenElapsedInHex) {
    // The time is written as a UTC date and the elapsed value as eight hex digits: 4096 is
    // 00001000 and -1, taken as unsigned, is FFFFFFFF.
    const struct {
        qint32 time;
        qint32 elapsed;
        const char* key;
    } cases[] = {
        {1700000000, 4096, "20231114221320.00001000"},
        {1700000000, 255, "20231114221320.000000FF"},
        {0, 0, "19700101000000.00000000"},
        {1700000000, -1, "20231114221320.FFFFFFFF"},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildUndoSortKey(c.time, c.elapsed), U(c.key)) << c.elapsed;
    // Keys sort like the changes they stand for.
    EXPECT_LT(BuildUndoSortKey(1700000000, 0xFFFF), BuildUndoSortKey(1700000001, 0));
    // Without the fixed width "FFF" would sort after "1000", and two changes within one second
    // would swap places.
    EXPECT_LT(BuildUndoSortKey(1700000000, 0x0FFF), BuildUndoSortKey(1700000000, 0x1000));
}

TEST_F(EditFiles, UndoAndRedoEntriesInFileOrder) {
    // Keys match whatever their case, and two groups with the same name stay two entries. The
    // group [zzz] gives a number with letters behind it.
    Write("undo.txt", "time=1\n"  // before any group: ignored
                      "[Entry]\nTime=1700000000\nELAPSED=4096\nreport=3\nstudent=12\nsubject=-8\ntext=" +
                          EditEnc("Before the change") + "\ncursor=7\n"
                          "[Entry]\ntime=1700000100\nelapsed=255\ntext=!!not base64!!\n"
                          "[zzz]\nstudent=13abc\n");
    Write("redo.txt", "[1]\ntime=5\ntext=" + EditEnc("redo") + "\n");
    undoLists.undoList = {Marker()};
    EXPECT_EQ(LoadUndoFile(), 0);
    EXPECT_EQ(LoadRedoFile(), 0);

    const QList<UndoEntry>& undo = undoLists.undoList;
    // The marker is gone and the three groups are there, in file order.
    ASSERT_EQ(undo.size(), 3);
    EXPECT_EQ(undo[0].time, 1700000000);
    EXPECT_EQ(undo[0].elapsed, 4096);
    EXPECT_EQ(undo[0].report, 3);
    EXPECT_EQ(undo[0].student, 12);
    EXPECT_EQ(undo[0].subject, -8);
    EXPECT_EQ(undo[0].text, U("Before the change"));
    EXPECT_EQ(undo[0].cursor, 7);
    EXPECT_TRUE(undo[0].sortKey.endsWith(U(".00001000")));
    EXPECT_TRUE(undo[1].sortKey.endsWith(U(".000000FF")));
    EXPECT_EQ(undo[1].text, QString());  // undecodable text reads as empty
    // Leading digits are used and the rest dropped. The time below is 0 because each group starts
    // from defaults and takes nothing from the group before.
    EXPECT_EQ(undo[2].student, 13);
    EXPECT_EQ(undo[2].time, 0);
    ASSERT_EQ(undoLists.redoList.size(), 1);
    EXPECT_EQ(undoLists.redoList[0].text, U("redo"));
}

TEST_F(EditFiles, MissingOrEmptyFilesKeepTheLists) {
    undoLists.undoList = {Marker()};
    undoLists.redoList = {Marker(), Marker()};
    LoadUndoFile();  // no file
    Write("redo.txt", "");
    LoadRedoFile();  // 0 bytes
    EXPECT_EQ(undoLists.undoList.size(), 1);
    EXPECT_EQ(undoLists.redoList.size(), 2);

    // Not signed in: an "undo.txt" in the current folder is not the teacher's.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    // With no user folder, the name alone is left and Write puts the file in the current folder,
    // which is now the temporary one.
    dataFolders.userFolder.clear();
    Write("undo.txt", "[1]\ntime=1\n");
    LoadUndoFile();
    // The current folder belongs to the whole process, so later tests would otherwise start in a
    // folder that is about to be removed.
    QDir::setCurrent(previous);
    EXPECT_EQ(undoLists.undoList.size(), 1);
}

TEST_F(EditFiles, IstackEntriesFillTheQueueAndTheStatusList) {
    // An entry is matched on report, student and subject. The first and third records match the
    // same entry, and the second differs in its subject.
    reportContent.reportStatusList = {Status(3, 12, 5), Status(3, 12, 6), Status(3, 12, 5)};
    Write("istack.txt",
          "[p1]\nid=77\nuser=9\nreport=3\nstudent=12\nsubject=5\nstate=2\nassessment=1\nassesstext=" +
              EditEnc("Below") + "\nwords=40\ntext=" + EditEnc("New text") + "\ngrade=" + EditEnc("B") +
              "\noriginal=" + EditEnc("Old text") + "\nograde=" + EditEnc("C") +
              "\nscaler=110\noscaler=100\ndate=1700000000\nstatus=1\nupdated=2024-03-01 10:00:00\ninvalid=1\n"
              "[p1]\nreport=3\nstudent=12\nsubject=5\nstate=3\nwords=55\nassessment=2\nassesstext=" +
              EditEnc("At") + "\noriginal=" + EditEnc("Old text") + "\nchecksum=0\n"
              "[p2]\nreport=4\nstudent=12\nsubject=5\nstate=1\nwords=9\n");
    EXPECT_EQ(LoadIstackFile(), 0);

    const QList<PendingParagraph>& queue = reportContent.pendingParagraphList;
    ASSERT_EQ(queue.size(), 3);  // every entry loaded, whatever its status
    const PendingParagraph& p = queue[0];
    EXPECT_EQ(p.id, 77);
    EXPECT_EQ(p.user, 9);
    EXPECT_EQ(p.assesstext, U("Below"));
    EXPECT_EQ(p.text, U("New text"));
    EXPECT_EQ(p.grade, U("B"));
    EXPECT_EQ(p.original, U("Old text"));
    EXPECT_EQ(p.ograde, U("C"));
    EXPECT_EQ(p.scaler, 110);
    EXPECT_EQ(p.oscaler, 100);
    EXPECT_EQ(p.date, 1700000000);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.updated, U("2024-03-01 10:00:00"));  // verbatim
    EXPECT_EQ(p.invalid, 1);
    EXPECT_EQ(p.checksum, ComputeTextChecksum(U("Old text")));  // missing: of the original
    EXPECT_NE(p.checksum, 0);
    // The sample gives no such key, so the field keeps its default.
    EXPECT_EQ(p.document, 0);
    EXPECT_EQ(queue[1].checksum, 0);  // given as 0: kept

    // The later entry for the same paragraph wins, in the first matching record only.
    const QList<StatusRecord>& status = reportContent.reportStatusList;
    ASSERT_EQ(status.size(), 3);  // nothing added for the unmatched entry
    // The first entry set state 2 and 40 words, and the second then replaced them with 3 and 55.
    // Entries are applied in file order, so the newest has to stand last in the file.
    EXPECT_EQ(status[0].state, 3);
    EXPECT_EQ(status[0].words, 55);
    EXPECT_EQ(status[0].assessment, 2);
    EXPECT_EQ(status[0].assesstext, U("At"));
    EXPECT_EQ(status[1].state, 0);
    EXPECT_EQ(status[2].assesstext, U("unchanged"));
}

TEST_F(EditFiles, EmptyIstackLeavesTheQueue) {
    PendingParagraph queued;
    queued.id = 5;
    reportContent.pendingParagraphList = {queued};
    // Zero bytes are treated like a missing file, so paragraphs waiting in memory aren't lost to
    // an empty file.
    Write("istack.txt", "");
    LoadIstackFile();
    ASSERT_EQ(reportContent.pendingParagraphList.size(), 1);
    EXPECT_EQ(reportContent.pendingParagraphList[0].id, 5);

    Write("istack.txt", "\n");  // one byte, no entries: the queue is emptied
    LoadIstackFile();
    EXPECT_TRUE(reportContent.pendingParagraphList.isEmpty());
}

}  // namespace
}  // namespace qm
