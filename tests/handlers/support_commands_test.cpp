// The support commands chosen as menu events with scripted requesters: the
// recovery file read into the list and Recover on a fixture page, the
// support backup read back with unzip, deleting the bank files, and
// importing the older products' custom banks from fixture folders.

#include "handlers/support_commands.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <algorithm>

#include "core/file_writer.h"
#include "core/server_text.h"
#include "core/text_utilities.h"
#include "editor/context_menu_state.h"
#include "editor/edit_queue_windows_fixture.h"
#include "editor/text_restores.h"
#include "handlers/event_dispatch.h"
#include "handlers/support_commands_state.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "model/support_recovery_state.h"
#include "net/net_state.h"
#include "support/custom_bank_writer.h"
#include "support/recording_sinks.h"
#include "text/custom_bank_conversion.h"
#include "toolkit/events.h"
#include "toolkit/files.h"
#include "toolkit/requesters.h"

namespace support_commands {

using namespace qm;
using namespace Qt::StringLiterals;
using qm_test::CustomBankBody;
using qm_test::CustomBankFile;

// Sends a menu choice through HandleMenuEvent, so a test covers the dispatch by menu number as
// well as the command. The numbers used below are 151 to load a recovery file, 614 for the backup,
// 430 to delete banks, and 431 and 432 to import them.
void Choose(int menu) {
    tk::Event event;
    event.kind = tk::kEventMenu;
    event.menu = menu;
    HandleMenuEvent(event);
}

// Creates the parent folders as needed and replaces any earlier content. A failed ASSERT here
// leaves only this function; the calling test runs on.
void Put(const QString& path, const QByteArray& bytes) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A file that cannot be opened reads as "<missing>", so a comparison tells it apart from an empty
// file.
QByteArray Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Lists one level only, folders included, sorted by name. Hidden entries are asked for so that a
// temporary file with a leading dot would show up; a folder that does not exist gives an empty
// list.
QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

// What a tool says of a file, standard output only.
QString ToolOutput(const QString& program, const QStringList& arguments) {
    // A program that cannot be started gives empty output, so the comparisons in the tests fail
    // rather than pass.
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Returns raw bytes, unlike ToolOutput, because entries such as the random one are not valid UTF-8
// and would be altered by a conversion to QString. The -p option writes the entry's content alone
// to standard output.
QByteArray Unzipped(const QString& archive, const QString& entry) {
    QProcess process;
    process.start(u"unzip"_s, {u"-p"_s, archive, entry});
    process.waitForFinished(60000);
    return process.readAllStandardOutput();
}

// Fixture for the commands that work on files and messages. The folders, the last chosen files,
// the requester script and the write fault are all global state, so SetUp resets them before
// pointing the folders below a fresh temporary directory.
class SupportCommands : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        // The canonical path has links resolved, so paths reported by the commands can be compared
        // as text. It ends in a slash so that names are simply appended.
        base = QDir(root.path()).canonicalPath() + u'/';
        dataFolders.reset();
        dataFolders.programDataFolder = base + u"data/"_s;
        sessionFolders.reset();
        // Only the path is set; the folder itself is not created, which lets the import tests see
        // whether a command makes it.
        sessionFolders.statementsFolder = base + u"data/larkspur/jpatel/statements/"_s;
        programIdentity.programTitle = u"Quillmark"_s;
        supportRecovery.reset();
        supportCommands.reset();
        fileWriterFault.reset();
        tk::requesterScript.reset();
        // With the script active, requesters take the queued answers and record their calls, so no
        // dialog waits for a user.
        tk::requesterScript.active = true;
    }
    // Runs even after a fatal failure in the test, so neither a leftover answer nor a write fault
    // reaches the next one.
    void TearDown() override {
        tk::requesterScript.reset();
        fileWriterFault.reset();
    }

    // Answers queue up in order, one for each requester the command opens. A null string stands
    // for Cancel.
    static void Answer(const QString& answer) { tk::requesterScript.answers.push_back(answer); }

    // Each message as "kind: headline: body", the closing line of an
    // information left off.
    QStringList Said() const {
        QStringList said;
        for (const test::Recorded& r : recorded.messages) {
            QString text = r.notice.text;
            text.replace(QChar(kHeadlineSeparator), u": "_s);
            // The closing line is 25 characters long: two carriage returns and the 23 of "Click OK
            // to continue...".
            if (text.endsWith(u"\r\rClick OK to continue..."_s)) text.chop(25);
            // The kind of message sits in the bits under 0x70; the rest of the style is masked off
            // before the comparison.
            const int kind = r.notice.style & 0x70;
            const char* name = kind == kMessageError     ? "error"
                               : kind == kMessageWarning ? "warning"
                               : kind == kMessageQuestion ? "question"
                                                          : "info";
            said << QString::fromLatin1(name) + u": "_s + text;
        }
        return said;
    }

    QTemporaryDir root;
    QString base;
    // Questions are answered Yes unless a test fills recorded.answers, so a test without that line
    // goes through every confirmation.
    test::RecordingSinks recorded{kAnswerYes};
};

// ---- loading a support recovery file ----

QStringList EntryTexts() {
    // Gives each entry as "student,subject,text", the form of a line in the file. The text is
    // shown as stored, since loading does not decode it.
    QStringList out;
    for (const SupportRecoveryEntry& e : supportRecovery.supportRecoveryList)
        out << QStringLiteral("%1,%2,%3").arg(e.studentId).arg(e.subjectId).arg(e.text);
    return out;
}

TEST_F(SupportCommands, ARecoveryFileIsChosenReadAndTold) {
    // The list before each case. It must survive a cancelled, missing, empty or unreadable file,
    // whereas a file that can be read but has no valid line leaves the list empty.
    const QStringList old{u"1,1,b2xk"_s};
    const struct {
        const char* name;
        const char* answer;  // nullptr: cancelled
        const char* opened;  // the file the command took
        const char* said;
        QStringList entries;
    } cases[] = {
        {"txt added", "support", "support.txt", "info: Recovery data loaded.", {u"12,34,QUJD"_s, u"12,34,RUZH"_s}},
        {"upper-case extension kept", "notes.TXT", "notes.TXT", "info: Recovery data loaded.", {u"7,8,SGk"_s}},
        {"answer trimmed", "support  ", "support.txt", "info: Recovery data loaded.",
         {u"12,34,QUJD"_s, u"12,34,RUZH"_s}},
        {"missing", "gone", "gone.txt", "error: The recovery file appears to be corrupted!", old},
        {"empty", "empty.txt", "empty.txt", "error: The recovery file appears to be corrupted!", old},
        {"no valid line", "junk.txt", "junk.txt", "error: No recovery data loaded.", {}},
        {"unreadable", "locked.txt", "locked.txt", "error: Unable to read the recovery file.\r\r", old},
        {"cancelled", nullptr, "", "", old},
    };
    // Of these three lines two are kept: the blanks around the first text are trimmed, the line
    // with student 0 is dropped, and the last line counts although no line end follows it.
    Put(base + u"support.txt"_s, "12,34,  QUJD  \r\n0,34,eA\r\n12,34,RUZH");
    Put(base + u"notes.TXT"_s, "7,8,SGk\n");
    Put(base + u"empty.txt"_s, "");
    // Neither line is valid: the first has no commas, the second has one field too many.
    Put(base + u"junk.txt"_s, "no commas\n1,2,3,4\n");
    ASSERT_TRUE(QDir().mkpath(base + u"locked.txt"_s));  // exists, cannot be read as a file
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same list and the same last file, so that what an earlier case
        // loaded cannot hide a fault in this one.
        supportRecovery.supportRecoveryList = {SupportRecoveryEntry{1, 1, u"b2xk"_s}};
        supportCommands.lastRecoveryFile = u"before"_s;
        recorded.messages.clear();
        tk::requesterScript.calls.clear();
        // The cancelled case has no name, so it queues the null string.
        Answer(c.answer ? base + QString::fromUtf8(c.answer) : QString());
        Choose(151);
        ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
        const tk::RequesterCall& call = tk::requesterScript.calls[0];
        EXPECT_EQ(call.kind, u"open"_s);
        EXPECT_EQ(call.title, u"Load Recovery"_s);
        EXPECT_EQ(call.patterns, u"Txt (*.txt)|*.txt"_s);
        // The requester must open at the file used last time, here the marker set above.
        EXPECT_EQ(call.start, u"before"_s);
        // The chosen file is remembered even when reading it fails; only Cancel keeps the earlier
        // one.
        const QString opened = *c.opened ? base + QString::fromUtf8(c.opened) : u"before"_s;
        EXPECT_EQ(supportCommands.lastRecoveryFile, opened);
        QString said = QString::fromUtf8(c.said);
        // The message for an unreadable file ends with its path, which is known only at run time.
        // Its two closing carriage returns mark the case where the path has to be added.
        if (said.endsWith(u"\r\r"_s)) said += opened;
        // Cancel must say nothing at all, so an empty expectation means no message rather than an
        // empty one.
        EXPECT_EQ(Said(), said.isEmpty() ? QStringList() : QStringList{said});
        EXPECT_EQ(EntryTexts(), c.entries);
    }
}

// A page with the open pupil's text of one subject, as the popup finds it.
class RecoveredPage : public qm::test::EditQueueWindowTest {
protected:
    // The base fixture is set up first and torn down last. Recover finds its text by three things
    // set here: the open student 100, the item's subject 12, and the popup key that names the
    // item.
    void SetUp() override {
        EditQueueWindowTest::SetUp();
        supportRecovery.reset();
        supportCommands.reset();
        contextMenuState.reset();
        reportPage.currentStudentId = 100;
        PageItem& item = pageItemList.Add();
        item.type = kReportTextSection;
        item.subjectId = 12;
        item.text = u"Spoilt."_s;
        item.drawn = 1;
        contextMenuState.popupItemKey = item.key.value();
        recovered = &item;
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
    }
    void TearDown() override {
        tk::requesterScript.reset();
        EditQueueWindowTest::TearDown();
    }
    // Points into pageItemList, so the test can read the item's text after Recover has replaced
    // it.
    PageItem* recovered = nullptr;
};

TEST_F(RecoveredPage, OfTwoLinesForOnePupilAndSubjectTheFirstIsRecovered) {
    const QString file = folder.path() + u"/recovery.txt"_s;
    // The file holds texts in their encoded form; Recover has to decode them, which is why the
    // page is compared with plain text at the end.
    const QByteArray first = EncodeServerText(u"Loaded first."_s).toUtf8();
    const QByteArray second = EncodeServerText(u"Loaded second."_s).toUtf8();
    // The first line has the right pupil but the wrong subject, the second the right subject but
    // the wrong pupil. Both carry the second text, as does the duplicate at the end, so a match on
    // one field alone or a search that takes the last line puts the wrong text on the page.
    Put(file, "100,3," + second + "\r101,12," + second + "\r100,12," + first + "\r100,12," + second + "\r");
    tk::requesterScript.answers.push_back(file);
    Choose(151);
    // Loading keeps duplicates and lines for other pupils; choosing among them is left to
    // RecoverText.
    ASSERT_EQ(supportRecovery.supportRecoveryList.size(), 4);
    RecoverText();
    EXPECT_EQ(recovered->text, u"Loaded first."_s);
}

// ---- the support backup ----

// A data folder as two accounts leave it: settings and secrets, teachers'
// backups and statements, the report-set caches, packages, the TLS folder
// at two depths, an empty folder and a link to a folder outside.
struct DataFolderFixture {
    QStringList kept;     // entry names the archive must hold
    QStringList secrets;  // files it must not
};

// Writes the folder and sorts every file into one of two lists by its last argument. The empty
// folders and the links go into neither list, so an archive that holds them no longer matches the
// kept names.
DataFolderFixture MakeDataFolder(const QString& data, const QString& outside) {
    DataFolderFixture f;
    const auto put = [&](const QString& name, const QByteArray& bytes, bool keep) {
        Put(data + name, bytes);
        (keep ? f.kept : f.secrets) << name;
    };
    // Random bytes hardly compress, so the archive is sure to grow beyond the 4000 bytes at which
    // the failure test stops the writing. The fixed seed gives the same bytes on every run.
    QByteArray noise(24 * 1024, '\0');
    QRandomGenerator generator(7);
    for (char& c : noise) c = char(generator.bounded(256));
    put(u"proxy.txt"_s, "proxy=host\rpassword=hunter2\r", false);
    put(u"accounts.txt"_s, "larkspur\rhawthorn\r", true);
    put(u".hidden settings"_s, "hidden", true);
    put(u"larkspur/local.txt"_s, "digest=abc", false);
    // Left out, while getstudents.json beside it is kept: the choice goes by the exact file, not
    // by its folder or extension.
    put(u"larkspur/getdetails.json"_s, "{\"aikey\":\"sk-secret\"}", false);
    put(u"larkspur/getstudents.json"_s, "{\"students\":[]}", true);
    put(u"larkspur/jpatel/last.json"_s, "{\"digest\":\"x\"}", false);
    put(u"larkspur/jpatel/personal.txt"_s, "View=1\r", true);
    put(u"larkspur/jpatel/istack.txt"_s, "queued edits", true);
    put(u"larkspur/jpatel/backups/5/100/12.000"_s, noise, true);
    put(u"larkspur/jpatel/statements/Science.txt"_s, "T\tScience\n", true);
    put(u"larkspur/libcurl32/cacert.pem"_s, "cert", false);
    put(u"hawthorn/local.txt"_s, "digest=def", false);
    put(u"hawthorn/hawthorn/backups/2/7/3.000"_s, "text=b2xk\r", true);
    put(u"hawthorn/hawthorn/statements/favourites.txt"_s, "S\tKind.\n", true);
    put(u"data/41/documents.json"_s, "{}", true);
    put(u"packages/layouts/KS2.pfl"_s, "[Settings]\n", true);
    // The TLS folder appears here at the top and in other letter case below an account, so the
    // rule must match both spellings at both depths. The next file checks that its subfolders are
    // left out too.
    put(u"LibCurl32/cacert.pem"_s, "cert", false);
    put(u"LibCurl32/deeper/x.bin"_s, "x", false);
    // Folders without files get no entry of their own in the archive.
    EXPECT_TRUE(QDir().mkpath(data + u"empty/inner"_s));
    Put(outside + u"/elsewhere.txt"_s, "outside");
    // One link leads to a folder and one to a file, both outside the data folder. Following either
    // would bring foreign files into the backup.
    EXPECT_TRUE(QFile::link(outside, data + u"linked"_s));
    EXPECT_TRUE(QFile::link(outside + u"/elsewhere.txt"_s, data + u"linked.txt"_s));
    // Sorted as ArchiveNames sorts, so the two lists compare directly whatever order the archive
    // was written in.
    f.kept.sort();
    return f;
}

QStringList ArchiveNames(const QString& archive) {
    // The -Z1 option prints bare entry names, one to a line, without header or totals.
    QStringList names = ToolOutput(u"unzip"_s, {u"-Z1"_s, archive}).split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    return names;
}

TEST_F(SupportCommands, TheBackupHoldsEveryFileOfTheDataFolderButSecretsLinksAndTlsFolders) {
    QTemporaryDir outside;
    const DataFolderFixture data = MakeDataFolder(dataFolders.programDataFolder, outside.path());
    ASSERT_TRUE(QDir().mkpath(base + u"out"_s));
    // Chosen without an extension; the command must add .zip, as the path expected below shows.
    Answer(base + u"out/support"_s);
    Choose(614);
    const QString archive = base + u"out/support.zip"_s;
    ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
    EXPECT_EQ(tk::requesterScript.calls[0].kind, u"save"_s);
    EXPECT_EQ(tk::requesterScript.calls[0].title, u"Create Backup"_s);
    EXPECT_EQ(tk::requesterScript.calls[0].patterns, u"Zip (*.zip)|*.zip"_s);
    EXPECT_EQ(supportCommands.lastBackupFile, archive);
    const QFileInfo info(archive);
    ASSERT_TRUE(info.isFile());
    EXPECT_EQ(Said(), QStringList{u"info: Backup created ("_s + FormatByteSize(double(info.size())) + u')'});
    // The backup holds pupils' data, so only the owner may read or write it.
    EXPECT_EQ(tk::FileMode(archive) & 0777, 0600);
    EXPECT_EQ(FilesIn(base + u"out"_s), QStringList{u"support.zip"_s}) << "no temporary file left";

    // An exact comparison: a missing file fails it, and so does any extra entry such as a secret,
    // a link or a folder.
    EXPECT_EQ(ArchiveNames(archive), data.kept);
    EXPECT_TRUE(ToolOutput(u"unzip"_s, {u"-t"_s, archive}).contains(u"No errors detected"_s));
    const QStringList rows = ToolOutput(u"zipinfo"_s, {archive}).split(u'\n', Qt::SkipEmptyParts);
    int deflated = 0;
    // zipinfo marks a deflated entry with defN. As many such rows as kept files means that even
    // the two bytes of documents.json are deflated rather than stored.
    for (const QString& row : rows) deflated += row.contains(u" defN "_s) ? 1 : 0;
    EXPECT_EQ(deflated, data.kept.size()) << ToolOutput(u"zipinfo"_s, {archive}).toStdString();
    for (const QString& name : data.kept) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(Unzipped(archive, name), Read(dataFolders.programDataFolder + name));
    }
}

TEST_F(SupportCommands, AnExistingFileIsReplacedOnlyAfterYes) {
    QTemporaryDir outside;
    MakeDataFolder(dataFolders.programDataFolder, outside.path());
    const QString archive = base + u"support.zip"_s;
    const QString question = u"question: Sure?: Are you sure you want to overwrite support.zip?"_s;
    // An empty file, so its size alone tells whether the command has written to it.
    Put(archive, "");
    recorded.answers = {kAnswerNo};
    Answer(archive);
    Choose(614);
    EXPECT_EQ(Said(), QStringList{question}) << "No ends it quietly";
    EXPECT_EQ(QFileInfo(archive).size(), 0);

    recorded.messages.clear();
    recorded.answers = {kAnswerYes};
    Answer(archive);
    Choose(614);
    // The calls are not cleared between the two runs, so the last one is the second request. The
    // file is remembered although the first run ended with No.
    EXPECT_EQ(tk::requesterScript.calls.back().prompt, archive) << "the last file is offered again";
    ASSERT_EQ(recorded.messages.size(), 2);
    EXPECT_EQ(Said()[0], question);
    EXPECT_GT(QFileInfo(archive).size(), 0);
}

TEST_F(SupportCommands, ABackupInsideTheDataFolderHoldsNeitherItselfNorTheOneBefore) {
    QTemporaryDir outside;
    const DataFolderFixture data = MakeDataFolder(dataFolders.programDataFolder, outside.path());
    const QString archive = dataFolders.programDataFolder + u"support.zip"_s;
    // The earlier backup lies among the files to be packed. The overwrite question gets the
    // default Yes, and support.zip is not in the kept names, so neither the old file nor the new
    // one may appear as an entry.
    Put(archive, QByteArray(5000, 'o'));
    Answer(archive);
    Choose(614);
    EXPECT_EQ(ArchiveNames(archive), data.kept);
}

TEST_F(SupportCommands, AFailedBackupSaysSoAndLeavesNoFile) {
    QTemporaryDir outside;
    MakeDataFolder(dataFolders.programDataFolder, outside.path());
    ASSERT_TRUE(QDir().mkpath(base + u"out"_s));
    const struct {
        const char* name;
        const char* chosen;
        // How many bytes may be written before the fault strikes; -1 sets no fault. The two
        // messages differ accordingly: one for a file that cannot be created, the other for
        // writing that breaks off.
        qint64 failAfterBytes;
        const char* said;
    } cases[] = {
        {"a folder that is not there", "missing/support.zip", -1, "error: Unable to create backup!\r\r"},
        {"a folder that is a file", "accounts/support.zip", -1, "error: Unable to create backup!\r\r"},
        {"the disk full half-way", "out/support.zip", 4000, "error: There was a problem creating the backup!\r\r"},
        {"the disk full at once", "out/support.zip", 0, "error: There was a problem creating the backup!\r\r"},
    };
    Put(base + u"accounts"_s, "a file");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.messages.clear();
        fileWriterFault.failAfterBytes = c.failAfterBytes;
        // Limits the fault to the backup, so other files written by the command are not affected.
        fileWriterFault.pathPart = u"support.zip"_s;
        const QString path = base + QString::fromUtf8(c.chosen);
        Answer(path);
        Choose(614);
        EXPECT_EQ(Said(), QStringList{QString::fromUtf8(c.said) + path});
        EXPECT_FALSE(QFileInfo::exists(path));
        // Holds for every case, also those that never reach this folder; after the disk-full cases
        // it shows that the partly written file was removed.
        EXPECT_EQ(FilesIn(base + u"out"_s), QStringList()) << "no temporary file left";
    }
}

// ---- deleting the bank files ----

TEST_F(SupportCommands, DeletingTakesTheBankFilesAndKeepsTheFavourites) {
    const QString statements = sessionFolders.statementsFolder;
    // Only the first two may go. The favourites are spared by name, notes.md by its extension,
    // inner.txt because subfolders are not searched, and old.txt because it is a folder despite
    // its name.
    for (const char* name : {"bank.TXT", "x.txt", "favourites.txt", "notes.md", "sub/inner.txt", "old.txt/inner.txt"})
        Put(statements + QString::fromUtf8(name), "S\tKind.\n");
    recorded.answers = {kAnswerNo};
    Choose(430);
    EXPECT_EQ(Said(), QStringList{u"question: Sure?: Are you sure you want to delete all imported custom "
                                  u"statement banks?"_s});
    // The six names at the top level, counting the two folders: No has deleted nothing.
    EXPECT_EQ(FilesIn(statements).size(), 6);

    recorded.messages.clear();
    // With no answers listed the recorder falls back to Yes.
    recorded.answers.clear();
    Choose(430);
    // The message after the question. If none came, value() gives an empty string and the check
    // fails without reading past the end.
    EXPECT_EQ(Said().value(1), u"info: Statement banks deleted.: 2 Statement bank(s) were deleted."_s);
    EXPECT_EQ(FilesIn(statements), QStringList({u"favourites.txt"_s, u"notes.md"_s, u"old.txt"_s, u"sub"_s}));
    EXPECT_TRUE(QFileInfo::exists(statements + u"sub/inner.txt"_s));
    EXPECT_TRUE(QFileInfo::exists(statements + u"old.txt/inner.txt"_s));

    // First the folder exists but has no bank left, then it does not exist; both give the same
    // warning, and the question comes before it either way.
    for (const char* folder : {"still there", "not there"}) {
        SCOPED_TRACE(folder);
        if (QByteArray(folder) == "not there") sessionFolders.statementsFolder = base + u"none/"_s;
        recorded.messages.clear();
        Choose(430);
        EXPECT_EQ(Said().value(1), u"warning: No statement banks found!"_s);
    }
}

// ---- importing custom banks ----

// A "user subjects" folder as an older product leaves it: banks stored each
// way, and files that hold no bank or are no bank file.
void MakeUserSubjects(const QString& folder, const char* scienceStatement = "12 [he/she] works hard") {
    using qm_test::CustomBankEntry;
    // The marks choose the line type in the converted file: * becomes T, ~ becomes L and ! becomes
    // H, while a statement becomes S. "*Science|x" therefore gives "T, tab, Science", with the
    // part from the bar on dropped.
    const QList<CustomBankEntry> science = {{0, 3, "*Science|x"}, {0, 0, scienceStatement}};
    Put(folder + u"Science.ers"_s, CustomBankFile(science));
    Put(folder + u"Maths.ers"_s, CustomBankFile({{1, 3, "~Number"}, {0, 0, "\x1bG counts."}}, CustomBankBody::Zip));
    // The upper-case extension must be accepted. With Science and Maths this makes the three
    // usable banks that the tests count.
    Put(folder + u"Art.ERS"_s, CustomBankFile({{5, 3, "!Colour"}}, CustomBankBody::Lzma));
    Put(folder + u"empty.ers"_s, "");
    // From here on nothing may be imported: a file without a bank, one without records, one cut
    // short, a hidden one, one with another extension, a folder and one that is too big.
    Put(folder + u"nobank.ers"_s, qm_test::CustomBankFileAround(QByteArray(), CustomBankBody::Plain));
    Put(folder + u"norecords.ers"_s, qm_test::CustomBankFileAround(QByteArray(4, '\0'), CustomBankBody::Zip));
    Put(folder + u"cut.ers"_s, CustomBankFile(science, CustomBankBody::Lzma).chopped(2));
    Put(folder + u".hidden.ers"_s, CustomBankFile(science));
    Put(folder + u"Science.txt"_s, "S\tNot an ers file.\n");
    EXPECT_TRUE(QDir().mkpath(folder + u"folder.ers"_s));
    QFile huge(folder + u"huge.ers"_s);  // sparse: nothing is written
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit is the smallest size that must be refused.
    ASSERT_TRUE(huge.resize(kMaxCustomBankBytes + 1));
}

TEST_F(SupportCommands, EachUsableBankFileIsConvertedNamedAndCounted) {
    const QString statements = sessionFolders.statementsFolder;
    const QString subjects = base + u"old program/user subjects/"_s;
    MakeUserSubjects(subjects);
    const struct {
        // The menu number decides the product, whose name appears both in the requester's title
        // and in the names of the written files.
        int menu;
        const char* product;
        // Either the program folder or its 'user subjects' folder may be chosen, with or without a
        // closing slash.
        const char* chosen;
    } cases[] = {
        {431, "Quillmark", "old program"},
        {431, "Quillmark", "old program/user subjects"},
        {432, "Vellumix", "old program/"},
        {432, "Vellumix", "old program/user subjects/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        // Removing the whole folder makes each case create it again and keeps files of the case
        // before out of the list.
        QDir(statements).removeRecursively();
        recorded.messages.clear();
        tk::requesterScript.calls.clear();
        Answer(base + QString::fromUtf8(c.chosen));
        Choose(c.menu);
        const QString product = QString::fromUtf8(c.product);
        ASSERT_EQ(tk::requesterScript.calls.size(), 1u);
        EXPECT_EQ(tk::requesterScript.calls[0].kind, u"folder"_s);
        EXPECT_EQ(tk::requesterScript.calls[0].title, u"Find "_s + product + u" 'user subjects' folder"_s);
        EXPECT_EQ(tk::requesterScript.calls[0].start, QString());
        EXPECT_EQ(Said(), QStringList{u"info: Statement banks copied.: 3 Statement bank(s) were copied."_s});
        // The product in the name keeps banks of the same title from two products apart:
        // Science.ers becomes "Science _Quillmark-.txt" or "Science _Vellumix-.txt".
        const QString suffix = u" _"_s + product + u"-.txt"_s;
        EXPECT_EQ(FilesIn(statements), QStringList({u"Art"_s + suffix, u"Maths"_s + suffix, u"Science"_s + suffix}));
        // The source statement was "12 [he/she] works hard": the leading number is dropped and the
        // pronoun at the start gets its capitals.
        EXPECT_EQ(Read(statements + u"Science"_s + suffix), "T\tScience\nS\t[He/She] works hard\n");
        // Here the pronoun comes from the two characters escape and G, which are turned into the
        // same bracketed form.
        EXPECT_EQ(Read(statements + u"Maths"_s + suffix), "L\tNumber\nS\t[He/She] counts.\n");
        EXPECT_EQ(Read(statements + u"Art"_s + suffix), "H\tColour\n");
        EXPECT_EQ(tk::FileMode(statements + u"Art"_s + suffix) & 0777, 0600);
    }
}

TEST_F(SupportCommands, ASecondImportOverwritesAndABrokenFileKeepsTheEarlierBank) {
    const QString subjects = base + u"user subjects/"_s;
    const QString science = sessionFolders.statementsFolder + u"Science _Quillmark-.txt"_s;
    MakeUserSubjects(subjects);
    Answer(base);
    Choose(431);
    // Writes the same files again with another Science statement, so the second import has to
    // replace the first bank. It does so without a question, as the three messages at the end
    // show.
    MakeUserSubjects(subjects, "Tries hard.");
    Answer(base);
    Choose(431);
    EXPECT_EQ(Read(science), "T\tScience\nS\tTries hard.\n");
    // One byte is missing at the end, so the conversion must fail before the bank imported earlier
    // is touched.
    Put(subjects + u"Science.ers"_s, CustomBankFile({{0, 0, "Lost."}}).chopped(1));
    Answer(base);
    Choose(431);
    EXPECT_EQ(Read(science), "T\tScience\nS\tTries hard.\n");
    const QString copied = u"info: Statement banks copied.: %1 Statement bank(s) were copied."_s;
    // The third import counts only Maths and Art.
    EXPECT_EQ(Said(), QStringList({copied.arg(3), copied.arg(3), copied.arg(2)}));
}

TEST_F(SupportCommands, AFolderWithoutBanksOrNoFolderIsTold) {
    Put(base + u"plain/readme.txt"_s, "none here");
    Put(base + u"a file"_s, "no folder");
    const struct {
        const char* name;
        // A null string cancels. The root is refused with a message of its own, in either slash; a
        // folder without banks, a plain file and a missing path all count as no banks found.
        QString answer;
        QStringList said;
    } cases[] = {
        {"cancelled", QString(), {}},
        {"the root", u"/"_s, {u"warning: Invalid location!: You should choose a valid location to import from."_s}},
        {"the root, backslash", u"\\"_s,
         {u"warning: Invalid location!: You should choose a valid location to import from."_s}},
        {"no bank files", base + u"plain"_s, {u"warning: No statement banks found!"_s}},
        {"no folder", base + u"a file"_s, {u"warning: No statement banks found!"_s}},
        {"not there", base + u"gone"_s, {u"warning: No statement banks found!"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        recorded.messages.clear();
        Answer(c.answer);
        Choose(432);
        EXPECT_EQ(Said(), c.said);
    }
    // An import that finds nothing must not leave an empty statements folder behind.
    EXPECT_FALSE(QFileInfo::exists(sessionFolders.statementsFolder));
}

}  // namespace support_commands
