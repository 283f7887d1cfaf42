// Folder trees written into ZIP archives, read back with libarchive.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include <clocale>
#include <string>

#include "core/folder_archive.h"
#include "core/core_state.h"
#include "core/file_writer.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

// Entry path -> content of a ZIP file, read with libarchive.
QMap<QString, QByteArray> ReadZip(const QString& path) {
    // The map sorts by path, so the keys that the tests compare are in path order and not in the
    // order of the archive. A path stored twice would show once, with its later content.
    QMap<QString, QByteArray> entries;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    // A file that cannot be opened fails the test here and gives an empty map, so the caller's own
    // checks still run.
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 16384) != ARCHIVE_OK) {
        ADD_FAILURE() << archive_error_string(a);
        archive_read_free(a);
        return entries;
    }
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        QByteArray data;
        char buffer[4096];
        // A block of 0 bytes ends the entry and a negative result is an error; both stop the loop
        // with what was read so far.
        for (la_ssize_t got; (got = archive_read_data(a, buffer, sizeof buffer)) > 0;) data.append(buffer, got);
        entries.insert(QString::fromUtf8(archive_entry_pathname_utf8(entry)), data);
    }
    archive_read_free(a);
    return entries;
}

// Builds one folder tree with files of each class and packs it through slot 0. The tree and the
// archives live in two temporary folders, so an archive is not part of what it packs unless a test
// puts it there.
class FolderArchive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(out.isValid());
        // The closing slash lets relative paths be appended directly, here and in the tests.
        root = data.path() + U("/");
        Put("licenses.txt", "accounts");
        Put("proxy.txt", "Password=secret");
        Put("personal notes é.txt", "ünïcode");
        Put("HILL01/local.txt", "[Last]");
        Put("HILL01/getstudents.json", "{}");
        Put("HILL01/getdetails.json", "{\"openaikey\":\"k\"}");
        Put("HILL01/ann/personal.txt", "[Settings]");
        Put("HILL01/ann/istack.txt", "[1]");
        Put("HILL01/ann/backups/12.000", "text");
        Put("HILL01/ann/statements/favourites.txt", "L\tGeneral");
        Put("data/7/getdocuments.json", "{}");
        Put("LibCurl32/curl.dll", "binary");
        Put("packages/files.txt", "files");
        QDir(root).mkpath(U("empty"));
        // One link to a file and one to a folder: were they followed, licenses.txt and the whole
        // of HILL01 would go in twice.
        QFile::link(root + U("licenses.txt"), root + U("linked.txt"));
        QFile::link(root + U("HILL01"), root + U("linked folder"));
        // The open slots are shared by the whole program, so they are cleared before and after
        // each test.
        openArchives.reset();
    }
    void TearDown() override { openArchives.reset(); }
    // Makes the missing folders first and replaces a file already there, so a test can add to the
    // tree or change it after SetUp.
    void Put(const char* relative, const QByteArray& content) {
        const QString path = root + U(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative;
        file.write(content);
    }
    // Packs the tree with the classes asked for, keeps the number of files added in a member for
    // the test to compare, and returns what ReadZip finds. It also checks each time that neither
    // the group nor others may read the archive.
    QMap<QString, QByteArray> Archive(int content, const QString& prefix = QString()) {
        const QString zip = out.path() + U("/backup.zip");
        EXPECT_TRUE(CreateZipArchive(0, zip));
        added = AddFolderToArchive(root, prefix, content);
        EXPECT_TRUE(CloseZipArchive(0));
        EXPECT_EQ(QFileInfo(zip).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
        return ReadZip(zip);
    }
    QTemporaryDir data, out;
    QString root;
    qint64 added = 0;
};

TEST_F(FolderArchive, PlainFilesOnlyByDefault) {
    const QMap<QString, QByteArray> entries = Archive(kArchivePlainFiles);
    // Capitals sort before small letters, so HILL01 leads. Its local.txt, istack.txt, backups and
    // get files are missing because they hold secrets or pupil data, which were not asked for.
    EXPECT_EQ(entries.keys(), (QStringList{U("HILL01/ann/personal.txt"), U("HILL01/ann/statements/favourites.txt"),
                                           U("licenses.txt"), U("packages/files.txt"), U("personal notes é.txt")}));
    EXPECT_EQ(added, entries.size());
    EXPECT_EQ(entries.value(U("personal notes é.txt")), QByteArray("ünïcode"));
    EXPECT_EQ(entries.value(U("HILL01/ann/statements/favourites.txt")), QByteArray("L\tGeneral"));
}

TEST_F(FolderArchive, CallerAsksForSecretsAndPupilData) {
    // The prefix goes straight before each path, so it has to bring its own slash.
    const QMap<QString, QByteArray> all = Archive(kArchiveSecrets | kArchivePupilData, U("backup/"));
    // Of the 13 files put down by SetUp, 12 are expected; the one left out is LibCurl32/curl.dll,
    // although both classes were asked for.
    const QStringList expected = {
        U("backup/HILL01/ann/backups/12.000"), U("backup/HILL01/ann/istack.txt"),
        U("backup/HILL01/ann/personal.txt"),   U("backup/HILL01/ann/statements/favourites.txt"),
        U("backup/HILL01/getdetails.json"),    U("backup/HILL01/getstudents.json"),
        U("backup/HILL01/local.txt"),          U("backup/data/7/getdocuments.json"),
        U("backup/licenses.txt"),              U("backup/packages/files.txt"),
        U("backup/personal notes é.txt"),      U("backup/proxy.txt"),
    };
    EXPECT_EQ(all.keys(), expected);  // never libcurl32, links or the empty folder

    // A file goes in only when all of its classes are asked for. Details carry both bits, so pupil
    // data alone is not enough, while getstudents.json has just the one.
    const QMap<QString, QByteArray> pupilOnly = Archive(kArchivePupilData);
    EXPECT_TRUE(pupilOnly.contains(U("HILL01/getstudents.json")));
    EXPECT_FALSE(pupilOnly.contains(U("HILL01/getdetails.json")));  // it carries the school's keys too
    EXPECT_FALSE(pupilOnly.contains(U("proxy.txt")));
}

TEST_F(FolderArchive, ArchiveInsideTheFolderLeavesItselfOut) {
    // The archive is created in the folder before the walk starts, so the walk comes upon it half
    // written.
    const QString zip = root + U("support.zip");
    ASSERT_TRUE(CreateZipArchive(0, zip));
    AddFolderToArchive(root, QString());
    ASSERT_TRUE(CloseZipArchive(0));
    const QMap<QString, QByteArray> entries = ReadZip(zip);
    EXPECT_TRUE(entries.contains(U("licenses.txt")));
    EXPECT_FALSE(entries.contains(U("support.zip")));
}

TEST_F(FolderArchive, NothingHappensWithoutAnOpenArchiveOrFolder) {
    EXPECT_EQ(AddFolderToArchive(root, QString()), 0);
    EXPECT_FALSE(CloseZipArchive(0));
    EXPECT_FALSE(CreateZipArchive(0, out.path() + U("/missing/folder/x.zip")));
    // Slots count from 0, so kArchiveSlots itself is the first number out of range.
    EXPECT_FALSE(CreateZipArchive(kArchiveSlots, out.path() + U("/x.zip")));

    const QString zip = out.path() + U("/empty.zip");
    // Slot 0 is open from here on, so the zeros below come from the folder and not from a missing
    // archive.
    ASSERT_TRUE(CreateZipArchive(0, zip));
    EXPECT_EQ(AddFolderToArchive(QString(), QString()), 0);  // never the file system's root
    EXPECT_EQ(AddFolderToArchive(root + U("no such folder/"), QString()), 0);
    // An archive without entries still closes with success and can be read.
    ASSERT_TRUE(CloseZipArchive(0));
    EXPECT_TRUE(ReadZip(zip).isEmpty());
}

TEST(ArchiveClasses, ByFileNameAndFolder) {
    // The kinds are bits, and a file may have both. Names match without regard to case, as
    // ACC/Local.txt shows, and a folder can decide as well: data/12/77.txt is pupil data because
    // of where it lies, while data.txt at the top is a plain file.
    const struct {
        const char* path;
        int kind;
    } cases[] = {
        {"proxy.txt", kArchiveSecrets},
        {"ACC/Local.txt", kArchiveSecrets},
        {"ACC/last.json", kArchiveSecrets | kArchivePupilData},
        {"ACC/getdetails.json", kArchiveSecrets | kArchivePupilData},
        {"ACC/getstudents.json", kArchivePupilData},
        {"ACC/user/undo.txt", kArchivePupilData},
        {"ACC/user/redo.txt", kArchivePupilData},
        {"ACC/user/istack.bak", kArchivePupilData},
        {"ACC/user/backups/3.004", kArchivePupilData},
        {"data/12/77.txt", kArchivePupilData},
        {"preview.pdf", kArchivePupilData},
        {"ACC/user/personal.txt", kArchivePlainFiles},
        {"licenses.txt", kArchivePlainFiles},
        {"data.txt", kArchivePlainFiles},
    };
    for (const auto& c : cases) EXPECT_EQ(ClassifyArchiveFile(U(c.path)), c.kind) << c.path;
}


// An archive written beside its name: whole, it takes the name (0600) and no
// temporary file is left; broken part-way by a full disk, a failed rename or
// a discard, it never takes the name and an older file of that name stays.
TEST_F(FolderArchive, ArchiveBesideItsNameTakesItOnlyWhole) {
    struct Case {
        const char* what;
        // As with the writer, -1 leaves a fault unarmed; 0 for the renames makes the very first
        // one fail.
        qint64 failAfterBytes;
        qint64 failRenamesAfter;
        bool discard;
        bool whole;
    };
    // The budgets of 60 and 340 depend on how far the big file deflates and on the length of the
    // entry names, so a change to either entry can move the break to another part of the archive.
    const Case cases[] = {
        {"written whole", -1, -1, false, true},
        {"disk full at once", 0, -1, false, false},
        {"disk full in the first entry's data", 60, -1, false, false},
        {"disk full in the directory at the end", 340, -1, false, false},
        {"rename fails", -1, 0, false, false},
        {"discarded", -1, -1, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that no case finds the archive of the one before.
        QTemporaryDir folder;
        const QString zip = folder.path() + U("/School.gdpr");
        Put("big.txt", QByteArray(5000, 'x'));
        {
            QFile old(zip);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("older archive");
        }
        // Armed after the older archive is in place and before the new one is created, so that
        // even its first byte counts. The path part keeps the fault to this archive.
        fileWriterFault.pathPart = U("School.gdpr");
        fileWriterFault.failAfterBytes = c.failAfterBytes;
        fileWriterFault.failRenamesAfter = c.failRenamesAfter;
        ASSERT_TRUE(CreateZipArchiveBeside(1, zip));
        // The results of both calls are not looked at, as the disk may fill up during either; what
        // counts is whether the close reports success.
        AddFileToZipArchive(1, root + U("big.txt"), U("big.txt"));
        AddBytesToZipArchive(1, U("two.json"), QByteArray("{\"a\":1}"));
        // The comma runs the discard and then gives false, so a discarded archive counts as not
        // closed.
        const bool closed = c.discard ? (DiscardZipArchive(1), false) : CloseZipArchive(1);
        fileWriterFault.reset();
        EXPECT_EQ(closed, c.whole);
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{U("School.gdpr")});
        if (c.whole) {
            const QMap<QString, QByteArray> entries = ReadZip(zip);
            EXPECT_EQ(entries.keys(), (QStringList{U("big.txt"), U("two.json")}));
            EXPECT_EQ(entries.value(U("big.txt")), QByteArray(5000, 'x'));
            EXPECT_EQ(QFileInfo(zip).permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup |
                                                      QFile::WriteOther),
                      0);
            EXPECT_LT(QFileInfo(zip).size(), 1000);  // deflated
        } else {
            QFile old(zip);
            ASSERT_TRUE(old.open(QIODevice::ReadOnly));
            EXPECT_EQ(old.readAll(), QByteArray("older archive"));
        }
        // The slot is free again however the archive ended, so the next case can use the same
        // number.
        EXPECT_FALSE(ZipArchiveOpen(1));
    }
}

// Under the "C" locale, names beyond ASCII still go in as UTF-8 with the
// format's flag, so that other programs' readers show them right.
TEST_F(FolderArchive, NamesBeyondAsciiAreUtf8WhateverTheLocale) {
    // Copied into a string because a later setlocale call may overwrite the text that the pointer
    // leads to.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    std::setlocale(LC_ALL, "C");
    QTemporaryDir folder;
    const QString zip = folder.path() + U("/names.zip");
    Put("J\u0119zyk polski.txt", QByteArray("tekst"));
    ASSERT_TRUE(CreateZipArchive(1, zip));
    EXPECT_TRUE(AddFileToZipArchive(1, root + U("J\u0119zyk polski.txt"), U("J\u0119zyk polski.txt")));
    // This entry's name comes from the argument alone, with no file behind it, so both ways of
    // adding an entry are tested.
    EXPECT_TRUE(AddBytesToZipArchive(1, U("caf\u00e9.json"), QByteArray("{}")));
    EXPECT_TRUE(CloseZipArchive(1));
    // The locale belongs to the whole process, so it is put back as soon as the archive is closed.
    std::setlocale(LC_ALL, saved.c_str());

    // Python's reader: each name as written, each entry flagged as UTF-8.
    QProcess python;
    // Bit 0x800 of an entry's flags is the ZIP format's sign for a UTF-8 name. Entries are listed
    // in the order they were added, which is the order of the lines expected below.
    python.start(U("python3"), {U("-c"), U("import sys, zipfile\n"
                                          "for i in zipfile.ZipFile(sys.argv[1]).infolist():\n"
                                          "    print(i.filename, bool(i.flag_bits & 0x800))"),
                                zip});
    // Also false when python3 cannot be started, so this test needs it on the path.
    ASSERT_TRUE(python.waitForFinished(30000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()),
              U("J\u0119zyk polski.txt True\ncaf\u00e9.json True\n"));
}

// A file that cannot be read is left out and the archive goes on.
TEST_F(FolderArchive, UnreadableFileIsLeftOutAndTheArchiveGoesOn) {
    const QString zip = out.path() + U("/one.gdpr");
    ASSERT_TRUE(CreateZipArchiveBeside(0, zip));
    EXPECT_FALSE(AddFileToZipArchive(0, root + U("no such file.json"), U("a.json")));
    EXPECT_FALSE(AddFileToZipArchive(0, root + U("HILL01"), U("b.json")));  // a folder
    // The link's target could be read, yet the link itself is refused, in keeping with the folder
    // walk.
    EXPECT_FALSE(AddFileToZipArchive(0, root + U("linked.txt"), U("c.json")));
    EXPECT_TRUE(AddFileToZipArchive(0, root + U("licenses.txt"), U("d.json")));
    EXPECT_FALSE(AddFileToZipArchive(2, root + U("licenses.txt"), U("e.json")));  // not open
    // The refused files do not spoil the archive: it closes with success and holds the one entry
    // that was accepted.
    ASSERT_TRUE(CloseZipArchive(0));
    EXPECT_EQ(ReadZip(zip).keys(), QStringList{U("d.json")});
}

}  // namespace
}  // namespace qm
