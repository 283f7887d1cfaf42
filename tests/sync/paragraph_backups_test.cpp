// Local backups of queued edits: a version only for a change that matters,
// 21 versions at most, and a rename or write that fails never costs a version.

#include "core/file_writer.h"
#include "core/preference_file.h"
#include "core/server_text.h"
#include "model/report_documents.h"
#include "model/session_state.h"
#include "support/recording_sinks.h"
#include "support/upward_stand_ins.h"
#include "sync/paragraph_backups.h"
#include "sync/paragraph_backups_state.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <map>
#include <vector>

using namespace qm;

namespace {

// These ids decide which files the tests look at: report and pupil give the folder backups/41/7/,
// and the subject begins the file name, so the newest version is -17.000.
constexpr qint32 kReport = 41, kPupil = 7, kSubject = -17;

// The starting edit that the tests vary one field at a time; document and scaler keep their
// defaults.
PendingParagraph Entry(const QString& text) {
    PendingParagraph entry;
    entry.id = 1001;
    entry.report = kReport;
    entry.student = kPupil;
    entry.subject = kSubject;
    entry.state = 2;
    entry.assessment = 2;
    entry.assesstext = "At";
    entry.words = 3;
    entry.text = text;
    entry.grade = "EXS";
    return entry;
}

// Points the global folders at a temporary directory and captures messages and view refreshes, so
// that BackupParagraph can be judged by the files it leaves. The backup state, the folders and the
// writer's fault are globals, hence the resets around each test.
struct ParagraphBackups : ::testing::Test {
    QTemporaryDir dir;
    test::RecordingSinks sinks;
    int treeRefills = 0;
    qm_test::StandInSaveViews saveViews;

    void SetUp() override {
        dataFolders.userFolder = dir.path() + "/jpatel/";
        paragraphBackupState.reset();
        // Counts how often the list of local backups is asked to refresh.
        saveViews.localBackups = [this] { ++treeRefills; };
        saveViews.Install();
    }
    void TearDown() override {
        // A fault left in place would make the writes of later tests fail.
        fileWriterFault.reset();
        paragraphBackupState.reset();
        dataFolders.reset();
    }

    QString Folder() const { return dir.path() + QString("/jpatel/backups/%1/%2/").arg(kReport).arg(kPupil); }

    // The decoded text of each version file of the subject, by its number.
    std::map<int, QString> Versions() const {
        std::map<int, QString> out;
        for (const QString& name : QDir(Folder()).entryList(QDir::Files)) {
            // The dot belongs to the prefix, or a subject such as -170 would be taken for -17.
            if (!name.startsWith(QString::number(kSubject) + ".")) continue;
            PreferenceFile file;
            EXPECT_TRUE(OpenPreferences(file, Folder() + name));
            // For "-17.000" the part after the dot is "000", read as 0, the newest version. toInt
            // reads base ten, so "010" is 10 and not octal.
            out[name.section('.', 1).toInt()] = DecodeServerText(ReadPreferenceString(file, "text"));
        }
        return out;
    }
};

int Mode(const QString& path) {
    // The mask keeps the permission bits and drops the file type; -1 for a failed stat equals no
    // real mode.
    struct stat info {};
    return ::stat(path.toLocal8Bit().constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

using Edit = std::function<void(PendingParagraph&)>;

TEST_F(ParagraphBackups, NewVersionOnlyWhenTheTextOrItsMarksChange) {
    const auto text = [](const char* t) -> Edit { return [t](PendingParagraph& e) { e.text = t; }; };
    const Edit same = [](PendingParagraph&) {};
    // The edits of a row act on one entry and add up. "text and back" expects three versions,
    // because an edit is compared with the newest version only and not with older ones.
    const struct {
        const char* name;
        std::vector<Edit> edits;  // each applied to the entry, then backed up
        std::vector<QString> newestFirst;
    } rows[] = {
        {"one backup", {same}, {"A"}},
        {"the same entry again", {same, same}, {"A"}},
        {"words alone", {same, [](PendingParagraph& e) { e.words = 99; }}, {"A"}},
        {"paragraph id and document alone", {same, [](PendingParagraph& e) { e.id = 5; e.document = 9; }}, {"A"}},
        {"text", {same, text("B"), text("C")}, {"C", "B", "A"}},
        {"text and back", {same, text("B"), text("A")}, {"A", "B", "A"}},
        {"grade", {same, [](PendingParagraph& e) { e.grade = "GDS"; }}, {"A", "A"}},
        {"state", {same, [](PendingParagraph& e) { e.state = 3; }}, {"A", "A"}},
        {"assessment", {same, [](PendingParagraph& e) { e.assessment = 3; }}, {"A", "A"}},
        {"assessment text", {same, [](PendingParagraph& e) { e.assesstext = "Above"; }}, {"A", "A"}},
        {"scaler", {same, [](PendingParagraph& e) { e.scaler = 4; }}, {"A", "A"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Every row starts without versions, so its first backup always writes one.
        QDir(dir.path()).removeRecursively();
        treeRefills = 0;
        PendingParagraph entry = Entry("A");
        for (const Edit& edit : row.edits) {
            edit(entry);
            BackupParagraph(entry);
        }
        std::map<int, QString> expected;
        for (size_t i = 0; i < row.newestFirst.size(); ++i) expected[int(i)] = row.newestFirst[i];
        EXPECT_EQ(Versions(), expected);
        // One refresh for each version written, and none for a backup that was skipped.
        EXPECT_EQ(treeRefills, int(row.newestFirst.size()));
    }
    EXPECT_TRUE(sinks.messages.isEmpty());
}

TEST_F(ParagraphBackups, NewestFileHoldsEveryKeyOwnerOnly) {
    // The apostrophe, quotes and line break must come back unchanged after being encoded in the
    // file.
    PendingParagraph entry = Entry("It's \"done\"\nnow.");
    entry.assesstext = "Above";
    entry.scaler = -3;
    BackupParagraph(entry);
    const QString path = Folder() + "-17.000";
    PreferenceFile file;
    ASSERT_TRUE(OpenPreferences(file, path));
    // The order of the keys counts too. The document is not stored, while the paragraph id is,
    // although a change of id alone makes no new version.
    EXPECT_EQ(PreferenceKeys(file), QStringList({"id", "report", "student", "subject", "state", "assessment",
                                                 "assesstext", "words", "text", "grade", "scaler"}));
    EXPECT_EQ(DecodeServerText(ReadPreferenceString(file, "text")), entry.text);
    EXPECT_EQ(DecodeServerText(ReadPreferenceString(file, "grade")), "EXS");
    EXPECT_EQ(DecodeServerText(ReadPreferenceString(file, "assesstext")), "Above");
    EXPECT_EQ(ReadPreferenceInteger(file, "scaler"), -3);
    EXPECT_EQ(ReadPreferenceInteger(file, "subject"), kSubject);
    EXPECT_EQ(Mode(path), 0600);
    EXPECT_EQ(Mode(Folder()), 0700);
    // Folder() ends in a slash, so this is the report's folder above the pupil's, which must be
    // closed to others as well.
    EXPECT_EQ(Mode(QFileInfo(Folder() + "..").absoluteFilePath()), 0700);
}

TEST_F(ParagraphBackups, TwentySecondVersionDropsTheOldest) {
    PendingParagraph entry = Entry(QString());
    // Saves 22 different texts: file 000 ends with v22, file 020 with v2, and v1 is gone. The text
    // of a file is therefore v(22 - number).
    for (int version = 1; version <= 22; ++version) {
        entry.text = QString("v%1").arg(version);
        BackupParagraph(entry);
    }
    const std::map<int, QString> versions = Versions();
    ASSERT_EQ(versions.size(), 21u);
    for (const auto& [number, text] : versions) EXPECT_EQ(text, QString("v%1").arg(22 - number)) << number;
}

// Five versions exist; the sixth meets a failure. Whatever fails, no version
// is lost or overwritten, and the teacher hears of it once.
TEST_F(ParagraphBackups, FailedRenameOrWriteLosesNoVersion) {
    // Versions move up from the oldest. When the third rename fails, 4 has become 5 and 3 has
    // become 4, but 2 stays, leaving a gap at 3. When only the write fails, all five have moved
    // and 000 is free; the next attempt must not move them further.
    const struct {
        const char* name;
        qint64 renamesThatWork;
        qint64 bytesThatWork;
        std::map<int, QString> after;
    } rows[] = {
        {"first rename fails", 0, -1, {{0, "v5"}, {1, "v4"}, {2, "v3"}, {3, "v2"}, {4, "v1"}}},
        {"third rename fails", 2, -1, {{0, "v5"}, {1, "v4"}, {2, "v3"}, {4, "v2"}, {5, "v1"}}},
        {"write fails", -1, 10, {{1, "v5"}, {2, "v4"}, {3, "v3"}, {4, "v2"}, {5, "v1"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QDir(dir.path()).removeRecursively();
        // Reset together with the recorded messages, so that each row can expect exactly one
        // message again.
        paragraphBackupState.reset();
        sinks.messages.clear();
        PendingParagraph entry = Entry(QString());
        for (int version = 1; version <= 5; ++version) {
            entry.text = QString("v%1").arg(version);
            BackupParagraph(entry);
        }
        // Set only after five good saves, so the failure meets existing versions.
        fileWriterFault.pathPart = Folder();
        fileWriterFault.failRenamesAfter = row.renamesThatWork;
        fileWriterFault.failAfterBytes = row.bytesThatWork;
        entry.text = "v6";
        BackupParagraph(entry);
        // A second failing save, with a new text so that it is not skipped as unchanged; it must
        // neither disturb the files nor repeat the message.
        entry.text = "v7";
        BackupParagraph(entry);
        EXPECT_EQ(Versions(), row.after);
        ASSERT_EQ(sinks.messages.size(), 1);
        EXPECT_EQ(sinks.messages[0].notice.text, "Unable to write the local backups of your report texts.");

        // Once writing works again the next change becomes file 000, and the
        // old versions move up past the gap.
        fileWriterFault.reset();
        entry.text = "v8";
        BackupParagraph(entry);
        const std::map<int, QString> versions = Versions();
        ASSERT_FALSE(versions.empty());
        EXPECT_EQ(versions.begin()->first, 0);
        EXPECT_EQ(versions.begin()->second, "v8");
        std::vector<QString> olderFirst;
        // The map runs from the newest number up, so walking it backwards gives the oldest first.
        // Only the order is compared, because the numbers depend on where the gap was.
        for (auto it = versions.rbegin(); it != versions.rend(); ++it) olderFirst.push_back(it->second);
        // v6 and v7 are absent because their saves failed; the five earlier versions are all still
        // there.
        EXPECT_EQ(olderFirst, (std::vector<QString>{"v1", "v2", "v3", "v4", "v5", "v8"}));
        EXPECT_EQ(sinks.messages.size(), 1);
    }
}

TEST_F(ParagraphBackups, NoUserFolderMeansNoBackupAndOneMessage) {
    dataFolders.userFolder.clear();
    BackupParagraph(Entry("A"));
    // A different text, so the single message is not due to the second edit being unchanged.
    BackupParagraph(Entry("B"));
    EXPECT_EQ(sinks.messages.size(), 1);
    EXPECT_EQ(treeRefills, 0);
    // With an empty user folder, "backups/" would become a path relative to the working directory;
    // nothing may appear there.
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + "/backups"));
}

}  // namespace
