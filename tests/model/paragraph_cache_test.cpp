// The local paragraph cache: one file per paragraph, written once per
// change, read back for a whole report set with the record in memory
// winning, and never trusted beyond what its name and keys say.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "core/crc.h"
#include "core/file_writer.h"
#include "core/preference_file.h"
#include "core/server_text.h"
#include "model/content_state.h"
#include "model/model_fixture.h"
#include "model/paragraph_cache.h"
#include "model/session_state.h"
#include "support/test_names.h"

namespace qm {
namespace {

// Drives the paragraph cache from both ends: records put into reportContent.paragraphMap are saved
// to disk, and files laid down by hand are loaded back into the map. The fixture points
// dataFolders.documentsFolder at a temporary folder, and saving, loading and PathOf meet there on
// the path report/student/paragraph.txt. A record's cached flag links the two directions: 0 asks
// for a write, 1 says the disk is up to date. The map, the folders and the write fault are
// globals, so a test sets them before the call it checks.
ParagraphRecord Paragraph(qint32 report, qint32 student, qint32 subject, const QString& original) {
    ParagraphRecord p;
    p.report_id = report;
    p.student_id = student;
    p.subject_id = subject;
    p.document_id = 900 + student;
    p.state = 2;
    p.assessment = 3;
    p.assesstext = QStringLiteral("Above — well done");
    p.words = 7;
    p.user_id = 4;
    p.created_on = QStringLiteral("2025-02-10 16:00:00");
    p.updated_on = QStringLiteral("2025-03-03 15:00:00");
    p.locked = QStringLiteral("0");
    p.original = original;
    // The text differs from the original, as grade does from ograde and scaler from oscaler, so a
    // pair of keys swapped in writing or reading shows up in the round trip.
    p.text = original + QStringLiteral(" (edited)");
    p.ograde = QStringLiteral("EXS");
    p.grade = QStringLiteral("GDS");
    p.scaler = 3;
    p.oscaler = 1;
    // Negative on purpose: the sign has to survive being written as text and parsed again.
    p.checksum = -123456789;
    return p;
}

QByteArray ParagraphReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Goes round the cache's own writer, so a test can lay down bytes the cache would not produce. The
// folders are made first because opening a file does not create them. Empty contents count as
// success, since 0 bytes written equals a size of 0.
bool WriteRaw(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

class ParagraphCacheTest : public test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        // A fatal failure here keeps the test body from running, so nothing is written when there
        // is no temporary folder.
        ASSERT_TRUE(dir.isValid());
        dataFolders.reset();
        // Set after the reset, so the reset cannot undo it. The closing slash is needed: PathOf
        // appends the report number directly, giving .../data/7/12/31.txt for report 7, pupil 12.
        dataFolders.documentsFolder = dir.path() + QStringLiteral("/data/");
    }
    void TearDown() override {
        ModelTest::TearDown();
    }
    QString PathOf(qint32 report, qint32 student, const QString& file) const {
        return dataFolders.documentsFolder + QString::number(report) + '/' + QString::number(student) + '/' + file;
    }
    QTemporaryDir dir;
};

TEST_F(ParagraphCacheTest, EachChangedParagraphIsWrittenOnceWithItsNineteenKeysInOrder) {
    reportContent.paragraphMap.insert("31", Paragraph(7, 12, -17, QStringLiteral("Reads [subject] well — ça va")));
    reportContent.paragraphMap.insert("32", Paragraph(7, 13, 4, QStringLiteral("Counts to 100.")));
    ParagraphRecord alreadyWritten = Paragraph(7, 14, 4, QStringLiteral("Kept"));
    // Marked as on disk although no file exists, so the absence of 33.txt below proves that the
    // flag alone decides whether a record is written.
    alreadyWritten.cached = 1;
    reportContent.paragraphMap.insert("33", alreadyWritten);

    SaveParagraphCache(0);
    const QString path = PathOf(7, 12, "31.txt");
    ASSERT_TRUE(QFileInfo::exists(path));
    EXPECT_TRUE(QFileInfo::exists(PathOf(7, 13, "32.txt")));
    EXPECT_FALSE(QFileInfo::exists(PathOf(7, 14, "33.txt")));
    // 31 and 32 reach 1 by being written; 33 had it from the start and keeps it.
    for (const char* id : {"31", "32", "33"}) EXPECT_EQ(reportContent.paragraphMap[id].cached, 1) << id;

    // The file's keys in the order the format fixes, with no group.
    PreferenceFile file;
    ASSERT_TRUE(OpenPreferences(file, path));
    EXPECT_TRUE(PreferenceGroups(file).isEmpty());
    PreferenceGroup(file, QString());
    EXPECT_EQ(PreferenceKeys(file),
              (QStringList{"Report", "Document", "Student", "Subject", "State", "Assessment", "Assesstext", "Words",
                           "User", "Created", "Updated", "Locked", "Body", "Grade", "Original", "OGrade", "Scaler",
                           "OScaler", "Checksum"}));
    EXPECT_EQ(ReadPreferenceString(file, "Checksum"), "-123456789");
    // The file holds the encoded form of the text, while ReadParagraphCacheFile below hands back
    // the plain one. Brackets, a dash and an accent are in the sample to exercise that encoding.
    EXPECT_EQ(ReadPreferenceString(file, "Original"), EncodeServerText("Reads [subject] well — ça va"));

    // Read back, every field comes home.
    ParagraphRecord back;
    ASSERT_TRUE(ReadParagraphCacheFile(path, back));
    const ParagraphRecord& sent = reportContent.paragraphMap["31"];
    EXPECT_EQ(back.report_id, sent.report_id);
    EXPECT_EQ(back.document_id, sent.document_id);
    EXPECT_EQ(back.student_id, sent.student_id);
    EXPECT_EQ(back.subject_id, sent.subject_id);
    EXPECT_EQ(back.state, sent.state);
    EXPECT_EQ(back.assessment, sent.assessment);
    EXPECT_EQ(back.assesstext, sent.assesstext);
    EXPECT_EQ(back.words, sent.words);
    EXPECT_EQ(back.user_id, sent.user_id);
    EXPECT_EQ(back.created_on, sent.created_on);
    EXPECT_EQ(back.updated_on, sent.updated_on);
    EXPECT_EQ(back.locked, sent.locked);
    EXPECT_EQ(back.text, sent.text);
    EXPECT_EQ(back.grade, sent.grade);
    EXPECT_EQ(back.original, sent.original);
    EXPECT_EQ(back.ograde, sent.ograde);
    EXPECT_EQ(back.scaler, sent.scaler);
    EXPECT_EQ(back.oscaler, sent.oscaler);
    EXPECT_EQ(back.checksum, sent.checksum);

    // Nothing changed since: a second call writes nothing.
    ASSERT_TRUE(QFile::remove(path));
    SaveParagraphCache(0);
    EXPECT_FALSE(QFileInfo::exists(path));

    // Owner only, folders included.
    reportContent.paragraphMap["31"].cached = 0;
    SaveParagraphCache(0);
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    // The file, then the pupil's folder, then the report set's folder, each found as the parent of
    // the one before.
    for (const QString& made : {path, QFileInfo(path).path(), QFileInfo(QFileInfo(path).path()).path()}) {
        EXPECT_FALSE(QFileInfo(made).permissions() & others) << made.toStdString();
        EXPECT_TRUE(QFileInfo(made).permissions() & QFileDevice::WriteOwner) << made.toStdString();
    }
}

TEST_F(ParagraphCacheTest, AFileThatCouldNotBeWrittenIsTriedAgainAndTheOldOneStands) {
    ParagraphRecord p = Paragraph(7, 12, 4, QStringLiteral("First text"));
    reportContent.paragraphMap.insert("31", p);
    SaveParagraphCache(0);
    const QString path = PathOf(7, 12, "31.txt");
    const QByteArray first = ParagraphReadAll(path);

    ParagraphRecord& record = reportContent.paragraphMap["31"];
    record.original = record.text = QStringLiteral("Second text, a full disk away");
    record.cached = 0;
    fileWriterFault.pathPart = QStringLiteral("31.txt");
    // Forty bytes is less than the nineteen keys take, so the write breaks off part way through
    // the file, not before it starts.
    fileWriterFault.failAfterBytes = 40;
    SaveParagraphCache(0);
    // The flag must stay 0 after a failed write. Set to 1, the record would be passed over by the
    // next save and the new text would not reach the disk.
    EXPECT_EQ(record.cached, 0);
    EXPECT_EQ(ParagraphReadAll(path), first);

    // Without this the next save would hit the same fault, as would later tests that write a
    // 31.txt.
    fileWriterFault.reset();
    SaveParagraphCache(0);
    EXPECT_EQ(record.cached, 1);
    ParagraphRecord back;
    ASSERT_TRUE(ReadParagraphCacheFile(path, back));
    EXPECT_EQ(back.original, QStringLiteral("Second text, a full disk away"));
}

TEST_F(ParagraphCacheTest, ARewriteKeepsOtherKeysAndLineEndsCannotAddKeys) {
    const QString path = PathOf(7, 12, "31.txt");
    ASSERT_TRUE(WriteRaw(path, "Note = kept by hand\nBody = old\n"));
    ParagraphRecord p = Paragraph(7, 12, 4, QStringLiteral("New"));
    // Written raw, this one value would become three lines, the second and third passing for a
    // Checksum of 99 and a Body of "forged". The checks below want the record's own checksum and
    // text back.
    p.locked = QStringLiteral("1\nChecksum = 99\rBody = forged");
    ASSERT_TRUE(WriteParagraphCacheFile(path, p));

    PreferenceFile file;
    ASSERT_TRUE(OpenPreferences(file, path));
    EXPECT_EQ(ReadPreferenceString(file, "Note"), "kept by hand");
    ParagraphRecord back;
    ASSERT_TRUE(ReadParagraphCacheFile(path, back));
    EXPECT_EQ(back.text, p.text);
    EXPECT_EQ(back.checksum, p.checksum);
    EXPECT_FALSE(back.locked.contains('\n'));
}

// What reading a report set's cache makes of the files in its pupils' folders.
struct CacheFileCase {
    const char* name;
    const char* file;      // in pupil 12's folder of report set 7
    QByteArray contents;   // empty: a file of 0 bytes
    const char* key;       // the record it gives, nullptr for none
};

// GoogleTest finds this by argument lookup and prints the case's name in a failure instead of the
// bytes of the struct.
void PrintTo(const CacheFileCase& c, std::ostream* out) { *out << c.name; }

// Five of the nineteen keys are enough for a record. The original has to be encoded here as the
// cache would do it, since reading decodes it.
const QByteArray kGoodFile = "Report = 7\nStudent = 12\nSubject = 4\nOriginal = " +
                             EncodeServerText(QStringLiteral("From the file")).toUtf8() + "\nChecksum = 55\n";
const QByteArray kNoChecksum =
    "Report = 7\nStudent = 12\nOriginal = " + EncodeServerText(QStringLiteral("No sum here")).toUtf8() + "\n";

class CacheFiles : public ParagraphCacheTest, public ::testing::WithParamInterface<CacheFileCase> {};

TEST_P(CacheFiles, OnlyWellNamedFilesWithContentsAreRead) {
    const CacheFileCase& c = GetParam();
    ASSERT_TRUE(WriteRaw(PathOf(7, 12, c.file), c.contents));
    EXPECT_EQ(LoadParagraphCache(7), c.key ? 1 : 0);
    ASSERT_EQ(reportContent.paragraphMap.size(), c.key ? 1 : 0);
    if (!c.key) return;
    // Checked before the lookup below, because operator[] on a missing key would insert an empty
    // record and hide the failure.
    ASSERT_TRUE(reportContent.paragraphMap.contains(c.key)) << reportContent.paragraphMap.keys().join(',').toStdString();
    const ParagraphRecord& p = reportContent.paragraphMap[c.key];
    // A record read from disk counts as written already, so the next save does not write the same
    // file again.
    EXPECT_EQ(p.cached, 1);
    EXPECT_EQ(p.student_id, 12);
}

// Six of the eight rows share the same good contents, which leaves the file name to decide: 0031
// is read as the number 31 and becomes key "31", while 000 is the number 0 and gives no record.
INSTANTIATE_TEST_SUITE_P(
    ParagraphCache, CacheFiles,
    ::testing::Values(CacheFileCase{"a paragraph's file", "31.txt", kGoodFile, "31"},
                      CacheFileCase{"leading zeros name the same paragraph", "0031.txt", kGoodFile, "31"},
                      CacheFileCase{"an empty file", "31.txt", QByteArray(), nullptr},
                      CacheFileCase{"a name that is no number", "notes.txt", kGoodFile, nullptr},
                      CacheFileCase{"a number followed by more", "31a.txt", kGoodFile, nullptr},
                      CacheFileCase{"paragraph zero", "000.txt", kGoodFile, nullptr},
                      CacheFileCase{"another extension", "31.bak", kGoodFile, nullptr},
                      CacheFileCase{"a file without its checksum", "32.txt", kNoChecksum, "32"}),
    [](const ::testing::TestParamInfo<CacheFileCase>& info) { return test::CaseName(info.param.name); });

TEST_F(ParagraphCacheTest, ReadingAReportSetTakesEveryPupilAndLeavesMemoryAlone) {
    ASSERT_TRUE(WriteRaw(PathOf(7, 12, "31.txt"), kGoodFile));
    ASSERT_TRUE(WriteRaw(PathOf(7, 13, "0040.txt"), kNoChecksum));
    ASSERT_TRUE(WriteRaw(PathOf(7, 14, "41.txt"), kGoodFile));
    ASSERT_TRUE(WriteRaw(PathOf(8, 12, "50.txt"), kGoodFile));  // another report set
    ParagraphRecord inMemory = Paragraph(7, 14, 4, QStringLiteral("Typed since"));
    reportContent.paragraphMap.insert("41", inMemory);

    // Three files lie in set 7, but only 31 and 40 are counted: 41 is in memory already and its
    // file is passed over. The map then holds three records.
    EXPECT_EQ(LoadParagraphCache(7), 2);
    EXPECT_EQ(reportContent.paragraphMap.size(), 3);
    EXPECT_EQ(reportContent.paragraphMap["31"].original, QStringLiteral("From the file"));
    EXPECT_EQ(reportContent.paragraphMap["31"].checksum, 55);
    // This file has no Checksum key, so the sum is worked out from the decoded original.
    EXPECT_EQ(reportContent.paragraphMap["40"].checksum, ComputeTextChecksum(QStringLiteral("No sum here")));
    EXPECT_EQ(reportContent.paragraphMap["41"].original, QStringLiteral("Typed since"));
    EXPECT_FALSE(reportContent.paragraphMap.contains("50"));

    // A report set without a folder reads nothing.
    EXPECT_EQ(LoadParagraphCache(99), 0);
}

}  // namespace
}  // namespace qm
