/*
 * Decides where the program keeps its data and makes that folder. The program's own path is tested
 * for a cloud-sync folder, then for a "reports" folder, then for a removable volume, and the home
 * folder serves when none of them can be used. The result goes into dataFolders, where the command
 * line may replace the location before CreateProgramDataFolder makes the folder and enters it. The
 * tests run on a lower-cased copy of the path while the results are cut from the original, so both
 * must keep the same length.
 */
#include "app/data_folders.h"

#include "app/command_line.h"
#include "model/session_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// The fragment is lower case with a slash at both ends, so it matches whole folder names only:
// "/dropbox/" is not found in "/dropbox-old/".
struct CloudMarker {
    const char* fragment;
    int storageType;
};

// Tested in this order: "/hightail/" comes before "/magic briefcase/" although its code is higher.
constexpr CloudMarker kCloudMarkers[] = {
    {"/dropbox (personal)/", kStorageDropboxPersonal},
    {"/dropbox/", kStorageDropbox},
    {"/google drive/", kStorageGoogleDrive},
    {"/onedrive/", kStorageOneDrive},
    {"/icloud drive/", kStorageICloud},
    {"/hightail/", kStorageHighTail},
    {"/magic briefcase/", kStorageSugarSync},
    {"/my elephantdrive/", kStorageElephantDrive},
    {"/sync/", kStorageSync},
    {"/box sync/", kStorageBox},
};

// Lower case one code unit at a time, so that indexes into the lower-cased
// path are indexes into the original too.
QString LowerKeepingLength(const QString& text) {
    QString lower = text;
    // Lower-casing the whole string at once can turn one character into two, which would shift
    // every index behind it.
    for (QChar& c : lower) c = c.toLower();
    return lower;
}

QString AddSlash(const QString& folder) {
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// The path as the system calls want it: without trailing "/", so that lstat
// looks at a symbolic link itself rather than at its target.
QByteArray SystemPath(const QString& folder) {
    // The last remaining character is kept, so the root "/" does not become an empty path.
    QString path = folder;
    while (path.size() > 1 && path.endsWith(QLatin1Char('/'))) path.chop(1);
    return QFile::encodeName(path);
}

// The result is dropped because mkdir also fails for a folder that already exists; a caller that
// needs to know asks IsFolder afterwards. Only the last level of the path is made.
void MakeFolder(const QString& folder) {
    ::mkdir(SystemPath(folder).constData(), 0700);
}

bool IsFolder(const QString& folder) {
    return QFileInfo(folder).isDir();
}

QString CurrentUserName() {
    // The account database is asked first, by effective user; the environment variable is only the
    // fallback.
    if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_name != nullptr) {
        return QString::fromLocal8Bit(entry->pw_name);
    }
    return qEnvironmentVariable("USER");
}

// Root of the removable volume holding `path`, ending in "/"; empty when the
// path is on none.
QString VolumeRoot(const QString& path, const QString& lowerPath, const QString& userName,
                   const QStringList& volumePrefixes) {
    // The first prefix that matches decides, and later ones are not tried. For user "ann",
    // "/media/ann/STICK/app" gives "/media/ann/STICK/", while "/media/STICK/app" gives
    // "/media/STICK/".
    for (const QString& volumes : volumePrefixes) {
        const QString prefix = LowerKeepingLength(volumes);
        if (!lowerPath.startsWith(prefix)) continue;
        const qsizetype firstEnd = lowerPath.indexOf(QLatin1Char('/'), prefix.size());
        // Covers both a missing slash (-1), where the path names something directly under the
        // prefix, and an empty folder name.
        if (firstEnd <= prefix.size()) return QString();
        const QString first = lowerPath.mid(prefix.size(), firstEnd - prefix.size());
        const qsizetype secondEnd = lowerPath.indexOf(QLatin1Char('/'), firstEnd + 1);
        const bool userFolder = !userName.isEmpty() && first == userName.toLower();
        // Without a second folder, as in "/media/ann/app", the user's own folder is taken as the
        // root.
        if (userFolder && secondEnd > firstEnd + 1) return path.left(secondEnd + 1);
        return path.left(firstEnd + 1);
    }
    return QString();
}

// Makes the program data folder or accepts the one already there. A folder
// named on the command line must be a real folder of this user: a link or a
// folder someone else made (say in /tmp) would hand them the user's data.
bool MakeProgramDataFolder(const QString& folder, bool strict) {
    const QByteArray path = SystemPath(folder);
    // Making the folder first and looking at it only on EEXIST avoids a separate test for
    // existence, whose answer could be out of date by the time of the mkdir.
    if (::mkdir(path.constData(), 0700) == 0) return true;
    if (errno != EEXIST) return false;
    // Filled by lstat in the strict case and by stat otherwise, so a detected location may be a
    // link to a folder. The permission step below uses it in both cases.
    struct stat info {};
    if (strict) {
        if (::lstat(path.constData(), &info) != 0) return false;
        if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    } else if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    // A folder of ours left open to others by an older copy is closed again.
    if (!programIdentity.programTitle.isEmpty() && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0) {
        ::chmod(path.constData(), 0700);
    }
    return true;
}

}  // namespace

QString StorageTypeName(int storageType) {
    switch (storageType) {
    case kStorageMemoryStick: return QStringLiteral("Memory stick");
    case kStorageReportsFolder: return QStringLiteral("Folder");
    case kStorageReadOnlyVolume: return QStringLiteral("CDROM");
    case kStorageDropboxPersonal: return QStringLiteral("Dropbox (Personal)");
    case kStorageDropbox: return QStringLiteral("Dropbox");
    case kStorageGoogleDrive: return QStringLiteral("Google Drive");
    case kStorageOneDrive: return QStringLiteral("Microsoft OneDrive");
    case kStorageICloud: return QStringLiteral("Apple iCloud");
    case kStorageSugarSync: return QStringLiteral("SugarSync");
    case kStorageHighTail: return QStringLiteral("HighTail");
    case kStorageElephantDrive: return QStringLiteral("ElephantDrive");
    case kStorageSync: return QStringLiteral("Sync");
    case kStorageBox: return QStringLiteral("Box");
    default: return QString();
    }
}

void RemoveBundleSignature() {}

QStringList DefaultVolumePrefixes() {
    return {QStringLiteral("/media/"), QStringLiteral("/run/media/")};
}

QString HomeFolder() {
    QString home = qEnvironmentVariable("HOME");
    // HOME wins over the account database, so changing it moves the default data location.
    if (home.isEmpty()) {
        if (const passwd* entry = ::getpwuid(::geteuid()); entry != nullptr && entry->pw_dir != nullptr) {
            home = QString::fromLocal8Bit(entry->pw_dir);
        }
    }
    return home.isEmpty() ? QStringLiteral("/tmp/") : AddSlash(home);
}

QString ProgramVolumeRoot(const QString& programPath) {
    return VolumeRoot(programPath, LowerKeepingLength(programPath), CurrentUserName(), DefaultVolumePrefixes());
}

CloudMarkerMatch FindCloudMarker(const QString& lowerPath) {
    for (const CloudMarker& marker : kCloudMarkers) {
        const QLatin1String fragment(marker.fragment);
        // The order of the table decides, not the position in the path: "/sync/dropbox/app" gives
        // Dropbox with end 14, just past "/dropbox/".
        const qsizetype at = lowerPath.indexOf(fragment);
        if (at >= 0) return {marker.storageType, at + fragment.size()};
    }
    return {};
}

StorageLocation DetectStorageLocationFor(const QString& programPath, const QString& homeFolder,
                                         const QString& userName, const QStringList& volumePrefixes) {
    StorageLocation result;
    const QString lower = LowerKeepingLength(programPath);

    const CloudMarkerMatch cloud = FindCloudMarker(lower);
    if (cloud.storageType != 0) {
        result.storageType = cloud.storageType;
        // For "/home/ann/Dropbox/tools/app" the marker ends at 18, which gives
        // "/home/ann/Dropbox/Documents/" in the original spelling.
        result.dataLocation = programPath.left(cloud.end) + QStringLiteral("Documents/");
        MakeFolder(result.dataLocation);
        return result;
    }

    // Keeps the closing slash, so the test below matches only a program lying directly in a
    // "reports" folder. A path without a slash gives an empty part.
    const QString folderPart = lower.left(lower.lastIndexOf(QLatin1Char('/')) + 1);
    const QString volumeRoot = VolumeRoot(programPath, lower, userName, volumePrefixes);
    if (folderPart.endsWith(QLatin1String("/reports/"))) {
        result.dataLocation = programPath.left(folderPart.size()) + QStringLiteral("Documents/");
        MakeFolder(result.dataLocation);
        // If the folder cannot be made, the code stays kStorageInstall and the home folder is used
        // below; the volume is not tried.
        if (IsFolder(result.dataLocation)) result.storageType = kStorageReportsFolder;
    } else if (!volumeRoot.isEmpty()) {
        result.dataLocation = volumeRoot + QStringLiteral("Documents/");
        MakeFolder(result.dataLocation);
        // A volume on which "Documents/" neither exists nor can be made counts as read-only.
        result.storageType = IsFolder(result.dataLocation) ? kStorageMemoryStick : kStorageReadOnlyVolume;
    }

    // A read-only volume keeps its code, so the login window can still name it, but the data goes
    // to the home folder.
    if (result.storageType == kStorageInstall || result.storageType == kStorageReadOnlyVolume) {
        result.dataLocation = homeFolder.isEmpty() ? QStringLiteral("/tmp/") : AddSlash(homeFolder);
    }
    return result;
}

void DetectStorageLocation() {
    const StorageLocation location =
        DetectStorageLocationFor(programIdentity.programPath, HomeFolder(), CurrentUserName());
    dataFolders.storageType = location.storageType;
    dataFolders.dataLocation = location.dataLocation;
    // Cleared on each detection; CreateProgramDataFolder passes it on as the choice of the strict
    // check.
    dataFolders.dataLocationFromCommandLine = false;
}

bool CreateProgramDataFolder(QString& failedFolder) {
    DataFolders& folders = dataFolders;
    // With an empty programTitle this is the data location itself, and MakeProgramDataFolder then
    // leaves its permissions alone.
    const QString folder = AddSlash(folders.dataLocation) + programIdentity.programTitle + QLatin1Char('/');
    if (!MakeProgramDataFolder(folder, folders.dataLocationFromCommandLine)) {
        // On failure neither the current folder nor the paths in dataFolders have been touched.
        failedFolder = folder;
        return false;
    }
    // ReadConnectionSettings looks for "proxy.txt" in the current folder, so it depends on this
    // step having run.
    QDir::setCurrent(folder);
    folders.programDataFolder = folder;
    folders.cacheFolder = folder;
    // Only the name is set here; the folder itself is not made.
    folders.packagesFolder = folder + QStringLiteral("packages/");
    return true;
}

bool PrepareFoldersAndCommandLine(QString& failedFolder) {
    RemoveBundleSignature();
    // Detection comes before the command line because it overwrites dataLocation: the other way
    // round, a folder given with "-path" would be lost. The folder is made last, from whichever
    // location stands then.
    DetectStorageLocation();
    ReadCommandLine();
    return CreateProgramDataFolder(failedFolder);
}

}  // namespace qm
