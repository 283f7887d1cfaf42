#pragma once

// The service's package catalogue ("getpackages") merged into "files.txt" of
// the packages folder. No package file is fetched here.

#include <QList>
#include <QString>

#include <span>

namespace qm {

struct JsonValue;
struct PackageEntry;
template <typename Record>
struct RecordField;

// The keys of one package's group in "files.txt", in the order they are written.
std::span<const RecordField<PackageEntry>> PackageCatalogueFields();

QString PackagesFolder();      // the data folder's "packages/"
QString PackageCatalogPath();  // PackagesFolder() + "files.txt"

// The package's file in the packages folder, or empty when the name and
// extension do not make one safe file name.
QString PackageFilePath(const QString& name, const QString& ext);

// Reads "files.txt", asks the service for its list and writes back the
// entries whose Downloaded date differs from their Updated date. Returns the
// number of package objects taken from the reply, 0 on any failure (shown).
int SyncPackageCatalogue(int statusBar);
// Merges the package objects of a "getpackages" reply into `list`, sorted by
// id; the number of objects taken.
int MergePackageReply(const JsonValue& root, QList<PackageEntry>& list);

// Sign-in's step: SyncPackageCatalogue(statusBar); always 0.
int RunPackageUpdate(int statusBar);

}  // namespace qm
