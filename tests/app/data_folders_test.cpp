/*
 * Checks how the program decides where its data lives and how it makes its private folder there.
 * Detection turns the program's path into a storage type and a data location, first by cloud-sync
 * markers in plain text, then against real folders in a temporary tree. The second half puts a
 * location into the shared dataFolders, directly or through the "-path" option, and calls
 * CreateProgramDataFolder, which fills in the resulting paths or reports the folder it could not
 * make. That call also changes the process's current folder, so the tests have to put it back.
 */
#include "app/command_line.h"
#include "app/data_folders.h"
#include "model/session_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace qm {
namespace {

// A path that cannot be examined gives -1, which equals no mode. The mask drops the file type
// bits, so a folder open to its owner alone compares equal to octal 0700.
int ModeOf(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) return -1;
    return static_cast<int>(info.st_mode & 0777);
}

// The effective user counts here, since that is the one the system checks when a file is made.
bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// ---- the cloud-sync markers, on text alone ----

struct MarkerCase {
    // Written in lower case throughout; the mixed-case folders of the StorageDetection table show
    // that detection copes with case before it looks for a marker.
    const char* path;
    int storageType;
    // Compared with the first match.end characters of path: for
    // "/users/ann/dropbox/apps/quillmark" the end is 19, just past the "/" after "dropbox".
    const char* through;  // the path up to the marker's closing "/"
};

// The order of the tests decides, not the place in the path: "/a/onedrive/b/dropbox/q" is Dropbox
// although "onedrive" stands further left. A marker needs its closing "/", so "dropboxes/" and a
// path ending in "dropbox" match nothing.
TEST(CloudMarkers, FirstMarkerInTestOrderWins) {
    const MarkerCase cases[] = {
        {"/users/ann/dropbox/apps/quillmark", kStorageDropbox, "/users/ann/dropbox/"},
        {"/users/ann/dropbox (personal)/apps/q", kStorageDropboxPersonal, "/users/ann/dropbox (personal)/"},
        {"/home/ann/google drive/q", kStorageGoogleDrive, "/home/ann/google drive/"},
        {"/a/onedrive/b/dropbox/q", kStorageDropbox, "/a/onedrive/b/dropbox/"},
        {"/a/magic briefcase/hightail/q", kStorageHighTail, "/a/magic briefcase/hightail/"},
        {"/a/icloud drive/q", kStorageICloud, "/a/icloud drive/"},
        {"/a/my elephantdrive/q", kStorageElephantDrive, "/a/my elephantdrive/"},
        {"/a/box sync/q", kStorageBox, "/a/box sync/"},
        {"/a/sync/q", kStorageSync, "/a/sync/"},
        {"/a/magic briefcase/q", kStorageSugarSync, "/a/magic briefcase/"},
        {"/a/dropboxes/q", kStorageInstall, ""},
        {"/a/dropbox", kStorageInstall, ""},
        {"", kStorageInstall, ""},
    };
    for (const MarkerCase& c : cases) {
        SCOPED_TRACE(c.path);
        const CloudMarkerMatch match = FindCloudMarker(QString::fromUtf8(c.path));
        EXPECT_EQ(match.storageType, c.storageType);
        if (c.storageType != 0) {
            EXPECT_EQ(QString::fromUtf8(c.path).left(match.end), QString::fromUtf8(c.through));
        }
    }
}

// Types 0 and 2 have no name and give an empty string, so whoever shows the name must cope with
// that.
TEST(StorageTypeNames, LoginWindowNames) {
    EXPECT_EQ(StorageTypeName(0), QString());
    EXPECT_EQ(StorageTypeName(1), QStringLiteral("Memory stick"));
    EXPECT_EQ(StorageTypeName(5), QStringLiteral("CDROM"));
    EXPECT_EQ(StorageTypeName(11), QStringLiteral("SugarSync"));
    EXPECT_EQ(StorageTypeName(12), QStringLiteral("HighTail"));
    EXPECT_EQ(StorageTypeName(15), QStringLiteral("Box"));
    EXPECT_EQ(StorageTypeName(2), QString());
}

// ---- detection against real folders ----

class StorageDetection : public ::testing::Test {
protected:
    // Deletes its whole tree when the fixture is destroyed, so the tests leave their folders to
    // it.
    QTemporaryDir root;
    QString base;  // root path ending in "/"
    QString home;

    // A fatal failure here keeps the test body from running, so no test builds paths on an invalid
    // root.
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        base = root.path() + QLatin1Char('/');
        home = base + QStringLiteral("home/");
        QDir().mkpath(home);
    }
    // Makes missing parents too and accepts a folder that is already there. The result has no "/"
    // added, so callers append "/Quillmark" themselves.
    QString Make(const QString& relative) {
        QDir().mkpath(base + relative);
        return base + relative;
    }
    // Passes two media roots inside the temporary tree, so memory stick cases need no mounted
    // volume. The program file itself is not created; its path alone is what detection gets.
    StorageLocation Detect(const QString& programPath) {
        return DetectStorageLocationFor(programPath, home, QStringLiteral("teacher"),
                                        {base + QStringLiteral("media/"), base + QStringLiteral("run/media/")});
    }
};

struct LocationCase {
    const char* program;        // under the temporary root
    int storageType;
    const char* dataLocation;   // under the temporary root; "~" = the home folder
};

// The folders made here decide the outcome as much as the names do. "media/MISSING" is left out on
// purpose: its parent could be written, yet the expected answer is a read-only volume, so
// detection must not create the volume's folder itself.
TEST_F(StorageDetection, Table) {
    Make(QStringLiteral("Dropbox/Apps"));
    Make(QStringLiteral("Dropbox (Personal)/Apps"));
    Make(QStringLiteral("GOOGLE DRIVE/Q"));
    Make(QStringLiteral("OneDrive/Dropbox"));
    Make(QStringLiteral("x/Reports"));
    Make(QStringLiteral("media/teacher/STICK/Apps"));
    Make(QStringLiteral("media/OTHER/Apps"));
    Make(QStringLiteral("run/media/teacher/DISK"));
    Make(QStringLiteral("Reports.app/Contents/MacOS"));
    // The data location is the path cut after the matched folder, plus "Documents/":
    // "Dropbox/Apps/Quillmark" gives "Dropbox/Documents/". Under a media root the volume may sit
    // directly below it ("media/OTHER") or below the user's name ("media/teacher/STICK").
    // "Reports.app" does not count as a reports folder.
    const LocationCase cases[] = {
        {"Dropbox/Apps/Quillmark", kStorageDropbox, "Dropbox/Documents/"},
        {"Dropbox (Personal)/Apps/Quillmark", kStorageDropboxPersonal, "Dropbox (Personal)/Documents/"},
        {"GOOGLE DRIVE/Q/Quillmark", kStorageGoogleDrive, "GOOGLE DRIVE/Documents/"},
        {"OneDrive/Dropbox/Quillmark", kStorageDropbox, "OneDrive/Dropbox/Documents/"},
        {"x/Reports/Quillmark", kStorageReportsFolder, "x/Reports/Documents/"},
        {"media/teacher/STICK/Apps/Quillmark", kStorageMemoryStick, "media/teacher/STICK/Documents/"},
        {"media/OTHER/Apps/Quillmark", kStorageMemoryStick, "media/OTHER/Documents/"},
        {"run/media/teacher/DISK/Quillmark", kStorageMemoryStick, "run/media/teacher/DISK/Documents/"},
        {"media/MISSING/Quillmark", kStorageReadOnlyVolume, "~"},
        {"Reports.app/Contents/MacOS/Quillmark", kStorageInstall, "~"},
        {"opt/Quillmark", kStorageInstall, "~"},
    };
    for (const LocationCase& c : cases) {
        SCOPED_TRACE(c.program);
        const StorageLocation found = Detect(base + QString::fromUtf8(c.program));
        EXPECT_EQ(found.storageType, c.storageType);
        const QString expected = QString::fromUtf8(c.dataLocation) == QStringLiteral("~")
                                     ? home
                                     : base + QString::fromUtf8(c.dataLocation);
        EXPECT_EQ(found.dataLocation, expected);
        // Nothing above made a "Documents" folder, so finding one here shows that detection itself
        // created it, closed to other users.
        if (expected != home) {
            EXPECT_TRUE(QFileInfo(expected).isDir());
            EXPECT_EQ(ModeOf(expected), 0700);
        }
    }
}

// Without a program path there is nothing to search, so the home folder is used; when that is
// empty too, "/tmp/" is the last resort.
TEST_F(StorageDetection, EmptyProgramPathUsesTheHomeFolder) {
    const StorageLocation found = Detect(QString());
    EXPECT_EQ(found.storageType, kStorageInstall);
    EXPECT_EQ(found.dataLocation, home);
    EXPECT_EQ(DetectStorageLocationFor(QString(), QString(), QString()).dataLocation, QStringLiteral("/tmp/"));
}

// Leaving out the last argument uses the function's own media roots, so this covers the real
// /media and /run/media, with volume names that should not exist.
TEST_F(StorageDetection, SystemVolumeFoldersThatCannotBeWrittenGiveReadOnlyVolume) {
    for (const char* path : {"/media/no-such-volume-qm/Quillmark", "/run/media/teacher/no-such-qm/Quillmark"}) {
        SCOPED_TRACE(path);
        const StorageLocation found =
            DetectStorageLocationFor(QString::fromUtf8(path), home, QStringLiteral("teacher"));
        EXPECT_EQ(found.storageType, kStorageReadOnlyVolume);
        EXPECT_EQ(found.dataLocation, home);
    }
}

// A file named "Documents" stands in for a volume or folder that cannot be
// written (permissions would not bind a test run as root).
TEST_F(StorageDetection, DocumentsThatCannotBeMadeFallBackToHome) {
    const QString disc = Make(QStringLiteral("media/CD"));
    const QString reports = Make(QStringLiteral("y/reports"));
    for (const QString& folder : {disc, reports}) {
        // Opening for writing creates the empty file, and it stays on disk when blocker closes at
        // the end of the round.
        QFile blocker(folder + QStringLiteral("/Documents"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }

    StorageLocation found = Detect(disc + QStringLiteral("/Quillmark"));
    EXPECT_EQ(found.storageType, kStorageReadOnlyVolume);
    EXPECT_EQ(found.dataLocation, home);

    // Unlike the disc, a reports folder that cannot hold "Documents" loses its own type and counts
    // as a plain install.
    found = Detect(reports + QStringLiteral("/Quillmark"));
    EXPECT_EQ(found.storageType, kStorageInstall);
    EXPECT_EQ(found.dataLocation, home);
}

// ---- making the program data folder ----

class ProgramDataFolder : public ::testing::Test {
protected:
    QTemporaryDir root;
    QString base;
    // CreateProgramDataFolder moves the process into the new folder; without going back, later
    // tests would start in a folder that root has deleted.
    QString savedCurrent;

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        base = root.path() + QLatin1Char('/');
        savedCurrent = QDir::currentPath();
        // Both objects are shared by the whole process, so values from an earlier test must go
        // first. The title set below becomes the name of the folder.
        dataFolders.reset();
        programIdentity.reset();
        programIdentity.programTitle = QStringLiteral("Quillmark");
    }
    void TearDown() override {
        QDir::setCurrent(savedCurrent);
    }
};

TEST_F(ProgramDataFolder, MadePrivateAndMadeCurrent) {
    dataFolders.dataLocation = root.path();  // no trailing "/"
    QString failed;
    ASSERT_TRUE(CreateProgramDataFolder(failed));
    const QString folder = base + QStringLiteral("Quillmark/");
    EXPECT_EQ(dataFolders.programDataFolder, folder);
    EXPECT_EQ(dataFolders.cacheFolder, folder);
    EXPECT_EQ(dataFolders.packagesFolder, folder + QStringLiteral("packages/"));
    EXPECT_EQ(ModeOf(folder), 0700);
    // Compared in canonical form because the temporary root may be reached through a link, and the
    // two spellings differ in the final "/".
    EXPECT_EQ(QFileInfo(QDir::currentPath()).canonicalFilePath(), QFileInfo(folder).canonicalFilePath());
    // The packages path is only worked out at this stage; the folder itself is not made yet.
    EXPECT_FALSE(QFileInfo(folder + QStringLiteral("packages")).exists());

    // A second start finds it present.
    QFile marker(folder + QStringLiteral("licenses.txt"));
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    ASSERT_TRUE(CreateProgramDataFolder(failed));
    EXPECT_TRUE(marker.exists());
}

// The mode mkdir gives depends on the umask, so chmod sets 0755 explicitly. The call must then
// narrow a folder it did not create.
TEST_F(ProgramDataFolder, ExistingFolderOpenToOthersIsClosed) {
    QDir().mkdir(base + QStringLiteral("Quillmark"));
    ::chmod(QFile::encodeName(base + QStringLiteral("Quillmark")).constData(), 0755);
    dataFolders.dataLocation = base;
    QString failed;
    ASSERT_TRUE(CreateProgramDataFolder(failed));
    EXPECT_EQ(ModeOf(base + QStringLiteral("Quillmark")), 0700);
}

struct FailureCase {
    const char* name;
    const char* location;  // under the temporary root
    // Copied to dataLocationFromCommandLine, which makes the call refuse a link in the folder's
    // place.
    bool fromCommandLine;
};

// "missing/deeper" fails because only the last folder is made, not its parents. The link points to
// a real, usable folder, so its refusal comes from the command-line flag and not from a broken
// target.
TEST_F(ProgramDataFolder, FailuresReportTheFolder) {
    QDir().mkpath(base + QStringLiteral("real"));
    QDir().mkpath(base + QStringLiteral("file"));
    QFile blocker(base + QStringLiteral("file/Quillmark"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    QDir().mkpath(base + QStringLiteral("linked"));
    QFile::link(base + QStringLiteral("real"), base + QStringLiteral("linked/Quillmark"));

    const FailureCase cases[] = {
        {"MissingParent", "missing/deeper", false},
        {"FileInTheWay", "file", false},
        {"FileInTheWayFromCommandLine", "file/", true},
        {"LinkFromCommandLine", "linked", true},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous round's result, so the empty programDataFolder checked at the end
        // belongs to this call.
        dataFolders.reset();
        dataFolders.dataLocation = base + QString::fromUtf8(c.location);
        dataFolders.dataLocationFromCommandLine = c.fromCommandLine;
        QString failed;
        EXPECT_FALSE(CreateProgramDataFolder(failed));
        QString expected = base + QString::fromUtf8(c.location);
        // The reported folder has the same form whether or not the location ended in "/": "file"
        // and "file/" both give "file/Quillmark/".
        if (!expected.endsWith(QLatin1Char('/'))) expected += QLatin1Char('/');
        EXPECT_EQ(failed, expected + QStringLiteral("Quillmark/"));
        EXPECT_TRUE(dataFolders.programDataFolder.isEmpty());
    }
}

// The same link is tried twice and only the flag changes between the calls, so the flag alone
// turns acceptance into refusal.
TEST_F(ProgramDataFolder, LinkIsAcceptedForTheDetectedLocationOnly) {
    QDir().mkpath(base + QStringLiteral("real"));
    QFile::link(base + QStringLiteral("real"), base + QStringLiteral("Quillmark"));
    dataFolders.dataLocation = base;
    QString failed;
    EXPECT_TRUE(CreateProgramDataFolder(failed));
    dataFolders.dataLocationFromCommandLine = true;
    EXPECT_FALSE(CreateProgramDataFolder(failed));
}

// "-path" with a relative folder, started twice from the same place: both
// starts use one folder under the starting place, and what the first wrote
// there (the accepted terms, the known accounts) the second finds.
TEST_F(ProgramDataFolder, RelativePathIsTakenFromTheStartingFolderAtEveryStart) {
    // All four spellings must come out as exactly base + "data/Quillmark/", so "./" and "other/.."
    // may not survive in the stored path.
    const char* forms[] = {"data", "./data", "data/", "other/../data"};
    const QString folder = base + QStringLiteral("data/Quillmark/");
    QDir().mkpath(base + QStringLiteral("other"));
    for (const char* form : forms) {
        SCOPED_TRACE(form);
        // Removes the file left by the previous form, so the second start can only find what this
        // form's first start wrote.
        QDir(base + QStringLiteral("data")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(base + QStringLiteral("data")));
        for (int start = 1; start <= 2; ++start) {
            SCOPED_TRACE(start);
            // The first start left the process inside its data folder; a new start from the same
            // place has to begin at base again.
            ASSERT_TRUE(QDir::setCurrent(base));
            dataFolders.reset();
            ReadCommandLineFrom({QStringLiteral("-path"), QString::fromUtf8(form)});
            QString failed;
            ASSERT_TRUE(CreateProgramDataFolder(failed)) << failed.toStdString();
            EXPECT_EQ(dataFolders.programDataFolder, folder);
            QFile file(dataFolders.programDataFolder + QStringLiteral("licenses.txt"));
            if (start == 1) {
                ASSERT_TRUE(file.open(QIODevice::WriteOnly));
                file.close();
            }
            EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("licenses.txt")));
            // Resolving "data" again after the current folder has changed would lead to
            // "data/Quillmark/data".
            EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("data"))) << "nested in itself";
        }
    }
}

// An empty location still gets its "/", so the target becomes "/Quillmark/", which an ordinary
// user may not create.
TEST_F(ProgramDataFolder, EmptyPathPutsTheFolderUnderRoot) {
    if (RunningAsRoot()) GTEST_SKIP() << "root may write to /";
    dataFolders.dataLocation = QString();
    dataFolders.dataLocationFromCommandLine = true;
    QString failed;
    EXPECT_FALSE(CreateProgramDataFolder(failed));
    EXPECT_EQ(failed, QStringLiteral("/Quillmark/"));
}

TEST_F(ProgramDataFolder, TempOptionUsesTmp) {
    // The real /tmp is shared, so the process id in the title keeps runs at the same time out of
    // each other's folder.
    programIdentity.programTitle = QStringLiteral("QuillmarkTest%1").arg(::getpid());
    dataFolders.dataLocation = QStringLiteral("/tmp/");
    dataFolders.dataLocationFromCommandLine = true;
    QString failed;
    ASSERT_TRUE(CreateProgramDataFolder(failed));
    const QString folder = QStringLiteral("/tmp/") + programIdentity.programTitle + QLatin1Char('/');
    EXPECT_EQ(dataFolders.programDataFolder, folder);
    EXPECT_EQ(ModeOf(folder), 0700);
    // Leaves the folder before deleting it; it lies outside root, so nothing else would remove it.
    QDir::setCurrent(savedCurrent);
    QDir(folder).removeRecursively();
}

}  // namespace
}  // namespace qm
