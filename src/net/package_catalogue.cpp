/*
 * Keeps the package list by merging two sources: the catalogue file on disk and the service's
 * "getpackages" reply. SyncPackageCatalogue reads the file first, so that the download dates are
 * in the list when the reply is merged by id, then sorts and writes back. PackageFilePath decides
 * for both sources which names may enter the list. The list is shared in packageCatalogue and is
 * rebuilt by each sync.
 */
#include "net/package_catalogue.h"

#include "core/field_table.h"
#include "core/messages.h"
#include "core/preference_file.h"
#include "model/session_state.h"
#include "net/json_request.h"
#include "net/member_reader.h"
#include "net/package_catalogue_state.h"
#include "toolkit/files.h"

#include <algorithm>

namespace qm {

namespace {

constexpr int kMaxPackages = 8001;

// "id" is read here but is not among the catalogue keys below, because there it is the group's
// name.
const MemberRule<PackageEntry> kPackageMembers[] = {
    {"id", NumberRead::kNumber, &PackageEntry::id},
    {"name", TextRead::kAsIs, &PackageEntry::Name},
    {"ext", TextRead::kAsIs, &PackageEntry::Ext},
    {"required", NumberRead::kNumber, &PackageEntry::Required},
    {"updated_on", NumberRead::kServerDate, &PackageEntry::Updated},
};

// An entry's group in the catalogue file; the group's name is its id.
const RecordField<PackageEntry> kCatalogueKeys[] = {
    TextField<&PackageEntry::Name>("Name"),
    TextField<&PackageEntry::Ext>("Ext"),
    IntegerField<&PackageEntry::Required>("Required"),
    IntegerField<&PackageEntry::Updated>("Updated"),
    IntegerField<&PackageEntry::Downloaded>("Downloaded"),
};

// Only an entry whose file is there keeps its Downloaded date; the others
// come back from the reply as not downloaded.
void ReadCatalogue(QList<PackageEntry>& list) {
    PreferenceFile file;
    if (!OpenPreferences(file, PackageCatalogPath())) return;
    for (const QString& group : PreferenceGroups(file)) {
        if (group.isEmpty()) continue;
        PreferenceGroup(file, group);
        PackageEntry entry;
        // The group name "12" gives id 12; a name that starts with no number gives 0.
        entry.id = LeadingInt32(group);
        ReadPreferenceFields(file, entry, kCatalogueKeys);
        const QString path = PackageFilePath(entry.Name, entry.Ext);
        if (!path.isEmpty() && tk::FileSize(path) > 0) list.append(entry);
    }
}

// For a known id only Updated changes. With both dates at 100 and a reply of 200, the entry keeps
// Downloaded 100, and that difference is what makes WriteCatalogue store it.
void MergeEntry(QList<PackageEntry>& list, const PackageEntry& read) {
    for (PackageEntry& entry : list) {
        if (entry.id != read.id) continue;
        entry.Updated = read.Updated;
        return;
    }
    PackageEntry added = read;
    // The record read is reused between objects, so the date is cleared on the copy.
    added.Downloaded = 0;
    list.append(added);
}

int MergeReply(const JsonValue& packages, QList<PackageEntry>& list) {
    int count = 0;
    // Values carry over from one object to the next: a member an object lacks
    // keeps the previous object's value.
    PackageEntry read;
    for (const JsonValue& item : packages.Items()) {
        if (count >= kMaxPackages) break;
        if (item.type != JsonValue::Object) continue;
        ReadMembers<PackageEntry>(item, read, kPackageMembers);
        // Counts each object read, even one refused just below, so the result can exceed the
        // number of entries added.
        ++count;
        // A name that could not be a file of the packages folder is not kept.
        if (PackageFilePath(read.Name, read.Ext).isEmpty()) continue;
        MergeEntry(list, read);
    }
    return count;
}

void WriteCatalogue(const QList<PackageEntry>& list) {
    PreferenceFile file;
    if (!OpenPreferences(file, PackageCatalogPath())) CreatePreferences(file, PackageCatalogPath());
    for (const PackageEntry& entry : list) {
        // Equal dates mean nothing is pending for this entry, and its group is not rewritten.
        if (entry.Downloaded == entry.Updated) continue;
        PreferenceGroup(file, QString::number(entry.id));
        WritePreferenceFields(file, entry, kCatalogueKeys);
    }
    ClosePreferences(file);
}

}  // namespace

std::span<const RecordField<PackageEntry>> PackageCatalogueFields() { return kCatalogueKeys; }

QString PackagesFolder() {
    if (!dataFolders.packagesFolder.isEmpty()) return dataFolders.packagesFolder;
    // No separator is added here or by the callers, so either folder setting must already end in
    // one.
    return dataFolders.programDataFolder + QStringLiteral("packages/");
}

QString PackageCatalogPath() { return PackagesFolder() + QStringLiteral("files.txt"); }

// Returns the full path, or an empty string as the refusal that callers test for. The extension is
// checked too: "a" with "b/c" is refused for its slash.
QString PackageFilePath(const QString& name, const QString& ext) {
    const QString fileName = name + QLatin1Char('.') + ext;
    if (!tk::IsSafeFileName(name) || fileName.contains(QLatin1Char('/')) || fileName.contains(QLatin1Char('\\')))
        return QString();
    for (const QChar c : fileName)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F) return QString();
    return PackagesFolder() + fileName;
}

int SyncPackageCatalogue(int statusBar) {
    if (!tk::FolderExists(PackagesFolder())) tk::MakeFolder(PackagesFolder());
    QList<PackageEntry>& list = packageCatalogue.packageList;
    list.clear();
    // Read before the offline check, so offline use still has a filled list although 0 is
    // returned.
    ReadCatalogue(list);
    // Offline mode was chosen: the catalogue this computer holds stands.
    if (startupState.loginMode == 1) return 0;

    JsonDocument root;
    QString jsonProblem;
    if (!FetchJsonReply(QStringLiteral("getpackages"), QStringLiteral("{}"), statusBar, root, jsonProblem)) {
        // The list read from disk stays in place after a failed request, and the file is not
        // rewritten.
        if (!jsonProblem.isEmpty()) ShowWarningMessage(jsonProblem);
        return 0;
    }
    if (root.type != JsonValue::Object) return 0;
    const int count = MergePackageReply(root, list);
    WriteCatalogue(list);
    return count;
}

int MergePackageReply(const JsonValue& root, QList<PackageEntry>& list) {
    if (root.type != JsonValue::Object) return 0;
    int count = 0;
    for (const auto& member : root.Members())
        if (member.first.toLower() == QLatin1String("packages") && member.second.type == JsonValue::Array)
            count += MergeReply(member.second, list);
    // Sorting by id also fixes the order in which groups are written; entries with equal ids keep
    // their relative order.
    std::stable_sort(list.begin(), list.end(), [](const PackageEntry& a, const PackageEntry& b) { return a.id < b.id; });
    return count;
}

int RunPackageUpdate(int statusBar) {
    SyncPackageCatalogue(statusBar);
    return 0;
}

}  // namespace qm
