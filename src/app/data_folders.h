#pragma once

#include <QString>
#include <QStringList>

namespace qm {

// Storage location codes of dataFolders.storageType.
enum StorageType {
    kStorageInstall = 0,
    kStorageMemoryStick = 1,
    kStorageReportsFolder = 3,
    kStorageReadOnlyVolume = 5,
    kStorageDropboxPersonal = 6,
    kStorageDropbox = 7,
    kStorageGoogleDrive = 8,
    kStorageOneDrive = 9,
    kStorageICloud = 10,
    kStorageSugarSync = 11,
    kStorageHighTail = 12,
    kStorageElephantDrive = 13,
    kStorageSync = 14,
    kStorageBox = 15,
};

// What the login window shows for a storage code ("" for 0).
QString StorageTypeName(int storageType);

// Removes an application bundle's code signature. There is no bundle on this
// platform, so it does nothing (and nothing is ever deleted).
void RemoveBundleSignature();

// Sets dataFolders.storageType and dataLocation from programIdentity.programPath.
void DetectStorageLocation();

struct StorageLocation {
    int storageType = 0;
    QString dataLocation;
};

// Removable media are mounted under these folders (lower case, ending "/").
QStringList DefaultVolumePrefixes();

// The detection for given inputs; makes the "Documents/" folders it tests.
// A volume's root is the prefix and its first folder, or its first two when
// the first is the user's own folder (as in "/media/<user>/<label>/").
StorageLocation DetectStorageLocationFor(const QString& programPath, const QString& homeFolder,
                                         const QString& userName,
                                         const QStringList& volumePrefixes = DefaultVolumePrefixes());

// Root of the removable volume the program at `programPath` is on, ending
// in "/" (as the detection above finds it); "" when it is on none.
QString ProgramVolumeRoot(const QString& programPath);

// The cloud-sync marker found first in the lower-cased path: its code and the
// index just past its closing "/"; code 0 when none occurs.
struct CloudMarkerMatch {
    int storageType = 0;
    qsizetype end = 0;
};
CloudMarkerMatch FindCloudMarker(const QString& lowerPath);

// Makes dataLocation + programTitle + "/" (0700) and the current folder, and
// sets programDataFolder, cacheFolder and packagesFolder. A folder chosen on
// the command line must be the user's own real folder (no link). On failure
// returns false with the folder in `failedFolder` and shows nothing: start-up
// then ends with "Cannot create cache folder:" and that path.
bool CreateProgramDataFolder(QString& failedFolder);

// The folders-and-command-line step of start-up: RemoveBundleSignature,
// DetectStorageLocation, ReadCommandLine, CreateProgramDataFolder.
bool PrepareFoldersAndCommandLine(QString& failedFolder);

// The user's home folder ending in "/", or "/tmp/" when there is none.
QString HomeFolder();

}  // namespace qm
