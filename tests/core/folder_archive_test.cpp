// Folder trees written into ZIP archives, read back with libarchive.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>

#include <archive.h>
#include <archive_entry.h>

#include "core/folder_archive.h"
#include "core/core_state.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

// Entry path -> content of a ZIP file, read with libarchive.
QMap<QString, QByteArray> ReadZip(const QString& path) {
    QMap<QString, QByteArray> entries;
    archive* a = archive_read_new();
    archive_read_support_format_zip(a);
    if (archive_read_open_filename(a, QFile::encodeName(path).constData(), 16384) != ARCHIVE_OK) {
        ADD_FAILURE() << archive_error_string(a);
        archive_read_free(a);
        return entries;
    }
    archive_entry* entry = nullptr;
    while (archive_read_next_header(a, &entry) == ARCHIVE_OK) {
        QByteArray data;
        char buffer[4096];
        for (la_ssize_t got; (got = archive_read_data(a, buffer, sizeof buffer)) > 0;) data.append(buffer, got);
        entries.insert(QString::fromUtf8(archive_entry_pathname_utf8(entry)), data);
    }
    archive_read_free(a);
    return entries;
}

class FolderArchive : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.isValid());
        ASSERT_TRUE(out.isValid());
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
        QFile::link(root + U("licenses.txt"), root + U("linked.txt"));
        QFile::link(root + U("HILL01"), root + U("linked folder"));
        openArchives.reset();
    }
    void TearDown() override { openArchives.reset(); }
    void Put(const char* relative, const QByteArray& content) {
        const QString path = root + U(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << relative;
        file.write(content);
    }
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
    EXPECT_EQ(entries.keys(), (QStringList{U("HILL01/ann/personal.txt"), U("HILL01/ann/statements/favourites.txt"),
                                           U("licenses.txt"), U("packages/files.txt"), U("personal notes é.txt")}));
    EXPECT_EQ(added, entries.size());
    EXPECT_EQ(entries.value(U("personal notes é.txt")), QByteArray("ünïcode"));
    EXPECT_EQ(entries.value(U("HILL01/ann/statements/favourites.txt")), QByteArray("L\tGeneral"));
}

TEST_F(FolderArchive, CallerAsksForSecretsAndPupilData) {
    const QMap<QString, QByteArray> all = Archive(kArchiveSecrets | kArchivePupilData, U("backup/"));
    const QStringList expected = {
        U("backup/HILL01/ann/backups/12.000"), U("backup/HILL01/ann/istack.txt"),
        U("backup/HILL01/ann/personal.txt"),   U("backup/HILL01/ann/statements/favourites.txt"),
        U("backup/HILL01/getdetails.json"),    U("backup/HILL01/getstudents.json"),
        U("backup/HILL01/local.txt"),          U("backup/data/7/getdocuments.json"),
        U("backup/licenses.txt"),              U("backup/packages/files.txt"),
        U("backup/personal notes é.txt"),      U("backup/proxy.txt"),
    };
    EXPECT_EQ(all.keys(), expected);  // never libcurl32, links or the empty folder

    const QMap<QString, QByteArray> pupilOnly = Archive(kArchivePupilData);
    EXPECT_TRUE(pupilOnly.contains(U("HILL01/getstudents.json")));
    EXPECT_FALSE(pupilOnly.contains(U("HILL01/getdetails.json")));  // it carries the school's keys too
    EXPECT_FALSE(pupilOnly.contains(U("proxy.txt")));
}

TEST_F(FolderArchive, ArchiveInsideTheFolderLeavesItselfOut) {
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
    EXPECT_FALSE(CreateZipArchive(kArchiveSlots, out.path() + U("/x.zip")));

    const QString zip = out.path() + U("/empty.zip");
    ASSERT_TRUE(CreateZipArchive(0, zip));
    EXPECT_EQ(AddFolderToArchive(QString(), QString()), 0);  // never the file system's root
    EXPECT_EQ(AddFolderToArchive(root + U("no such folder/"), QString()), 0);
    ASSERT_TRUE(CloseZipArchive(0));
    EXPECT_TRUE(ReadZip(zip).isEmpty());
}

TEST(ArchiveClasses, ByFileNameAndFolder) {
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

}  // namespace
}  // namespace qm
