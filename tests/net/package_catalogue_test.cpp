#include "core/date_masks.h"
#include "core/preference_file.h"
#include "net/package_catalogue.h"
#include "net/package_catalogue_state.h"
#include "net/signin_test_support.h"

#include <QDir>
#include <QFile>

namespace {

using signin_test::SignInFixture;

struct Catalogue : SignInFixture {
    // Sits inside the "packages/" folder, which a test has to create itself if it writes this file
    // before the first sync.
    QString FilesTxt() const { return dataFolder + QStringLiteral("packages/files.txt"); }

    struct Group {
        QString name, ext;
        qint64 required = 0, updated = 0, downloaded = 0;
    };
    // Group name -> values, in file order.
    QList<QPair<QString, Group>> Groups() const {
        QList<QPair<QString, Group>> out;
        qm::PreferenceFile file;
        // A file that cannot be opened gives an empty list, the same result as a file without
        // groups. A test that needs to tell the two apart checks for the file itself.
        if (!qm::OpenPreferences(file, FilesTxt())) return out;
        for (const QString& g : qm::PreferenceGroups(file)) {
            if (g.isEmpty()) continue;
            // Makes this group the current one for the reads below, which take only a key. Without
            // it they would not refer to the group being listed.
            qm::PreferenceGroup(file, g);
            Group v;
            v.name = qm::ReadPreferenceString(file, "Name");
            v.ext = qm::ReadPreferenceString(file, "Ext");
            v.required = qm::ReadPreferenceInteger(file, "Required");
            v.updated = qm::ReadPreferenceInteger(file, "Updated");
            v.downloaded = qm::ReadPreferenceInteger(file, "Downloaded");
            out.append({g, v});
        }
        return out;
    }
    QStringList GroupNames() const {
        QStringList out;
        for (const auto& g : Groups()) out.append(g.first);
        return out;
    }
};

// The service's dates are read as UTC, so the expected values do not move with the time zone of
// the computer running the test.
qint32 PackageUtcDate(const char* text) {
    return qm::ParseDateMask(QStringLiteral("%yyyy-%mm-%dd %hh:%ii:%ss"), QLatin1String(text), qm::DateZone::Utc);
}

// Starts without a catalogue, so the sync has to create the folder and the file as well. A package
// that has not been fetched yet is stored with a download date of 0.
TEST_F(Catalogue, StandInListIsMergedIntoFilesTxt) {
    EXPECT_EQ(qm::SyncPackageCatalogue(0), 1);
    EXPECT_TRUE(tk::FolderExists(dataFolder + "packages/"));
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].first, QStringLiteral("1"));
    EXPECT_EQ(groups[0].second.name, QStringLiteral("dictionary-en-gb"));
    EXPECT_EQ(groups[0].second.ext, QStringLiteral("dat"));
    EXPECT_EQ(groups[0].second.required, 1);
    EXPECT_EQ(groups[0].second.updated, PackageUtcDate("2024-09-01 08:00:00"));
    EXPECT_EQ(groups[0].second.downloaded, 0);
    ASSERT_EQ(qm::packageCatalogue.packageList.size(), 1);
    EXPECT_EQ(qm::packageCatalogue.packageList[0].Name, QStringLiteral("dictionary-en-gb"));
    const auto received = Received("getpackages");
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].body, "{}");
    EXPECT_TRUE(recorded.messages.isEmpty());
}

TEST_F(Catalogue, RepliesWithoutPackagesStillCreateTheCatalogue) {
    for (const char* reply : {R"({"status":"ok"})", R"({"status":"ok","packages":[]})",
                              R"({"packages":"none"})"}) {
        SCOPED_TRACE(reply);
        // Removes the file left by the previous reply; otherwise the check below would pass
        // without this reply creating anything.
        QFile::remove(FilesTxt());
        ReplyOnce("getpackages", reply);
        EXPECT_EQ(qm::SyncPackageCatalogue(0), 0);
        EXPECT_TRUE(QFileInfo::exists(FilesTxt()));
        EXPECT_TRUE(GroupNames().isEmpty());
    }
}

// An object that lacks a value takes it from the object before it, whatever that one's id. Package
// 9 sends only a name and so gets "txt", 1 and the date of the second object for package 3.
// Package 5 comes first, has nothing to take a date from, and keeps 0.
TEST_F(Catalogue, ObjectsMergeByIdAndCarryMissingValuesOver) {
    ReplyOnce("getpackages", R"({"packages":[
        {"id":5,"name":"first","ext":"pdf","required":2},
        {"id":3,"name":"banks","ext":"txt","required":1,"updated_on":"2025-01-02 03:04:05"},
        "not an object",
        {"id":3,"updated_on":"2025-02-02 00:00:00"},
        {"id":9,"name":"later"}]})");
    // The result counts the objects read, not the packages kept: the plain string is skipped, and
    // the two objects for id 3 both count although they end as one entry.
    EXPECT_EQ(qm::SyncPackageCatalogue(0), 4);

    const auto& list = qm::packageCatalogue.packageList;
    ASSERT_EQ(list.size(), 3);
    // Sorted by id; the first object without a date is never written.
    EXPECT_EQ(list[0].id, 3);
    EXPECT_EQ(list[0].Updated, PackageUtcDate("2025-02-02 00:00:00"));  // the later object's date
    EXPECT_EQ(list[0].Name, QStringLiteral("banks"));
    EXPECT_EQ(list[1].id, 5);
    EXPECT_EQ(list[1].Updated, 0);
    EXPECT_EQ(list[2].id, 9);
    EXPECT_EQ(list[2].Ext, QStringLiteral("txt"));  // carried over from the object before
    EXPECT_EQ(list[2].Required, 1);
    EXPECT_EQ(list[2].Updated, PackageUtcDate("2025-02-02 00:00:00"));

    // Package 5 is in the memory list but not in the file, because its date is 0.
    EXPECT_EQ(GroupNames(), (QStringList{"3", "9"}));
}

// All seven objects are counted, but only the last has a name and extension that can form a plain
// file name. Packages 2 to 7 take their date from package 1, so a missing date is not what keeps
// the others out of the file.
TEST_F(Catalogue, HostileNamesNeverNameAFile) {
    ReplyOnce("getpackages", R"({"packages":[
        {"id":1,"name":"../../evil","ext":"sh","updated_on":"2025-01-01 00:00:00"},
        {"id":2,"name":"a/b","ext":"txt"},
        {"id":3,"name":".hidden","ext":"txt"},
        {"id":4,"name":"ok","ext":"/../../x"},
        {"id":5,"name":"","ext":"txt"},
        {"id":6,"name":"line\nbreak","ext":"txt"},
        {"id":7,"name":"fine","ext":"dat"}]})");
    EXPECT_EQ(qm::SyncPackageCatalogue(0), 7);
    EXPECT_EQ(GroupNames(), QStringList{"7"});
    EXPECT_EQ(qm::PackageFilePath("fine", "dat"), dataFolder + "packages/fine.dat");
    // Path separators of either kind, names made of dots and empty names give an empty path, so
    // callers have to check for that before they open a file.
    for (const auto& [name, ext] : {std::pair{"../x", "y"}, {"a", "b/c"}, {"..", ""}, {"", "x"}, {"a\\b", "c"}})
        EXPECT_EQ(qm::PackageFilePath(name, ext), QString()) << name << "." << ext;
}

// Package 1 has its file on disk and the same date in the reply, so its download date survives the
// sync. Package 2 has no file and a newer date: its download date goes back to 0 and its stored
// date moves to the new one.
TEST_F(Catalogue, EntriesWhoseFileIsPresentKeepTheirDownloadDate) {
    const qint32 updated = PackageUtcDate("2024-09-01 08:00:00");
    ASSERT_TRUE(tk::MakeFolder(dataFolder + "packages/"));
    // Package 1 (as the stand-in lists it) was downloaded and is present;
    // package 2 was downloaded but its file is gone.
    const QByteArray catalogue =
        "[1]\nName=dictionary-en-gb\nExt=dat\nRequired=1\nUpdated=" + QByteArray::number(updated) +
        "\nDownloaded=" + QByteArray::number(updated) +
        "\n[2]\nName=gone\nExt=dat\nRequired=0\nUpdated=100\nDownloaded=100\n";
    ASSERT_TRUE(tk::WriteWholeFile(FilesTxt(), catalogue));
    ASSERT_TRUE(tk::WriteWholeFile(dataFolder + "packages/dictionary-en-gb.dat", "words"));
    ReplyOnce("getpackages", QString(R"({"packages":[{"id":1,"name":"dictionary-en-gb","ext":"dat","required":1,
        "updated_on":"2024-09-01 08:00:00"},{"id":2,"name":"gone","ext":"dat","updated_on":"2025-01-01 00:00:00"}]})")
                                 .toStdString());
    EXPECT_EQ(qm::SyncPackageCatalogue(0), 2);
    const auto& list = qm::packageCatalogue.packageList;
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].Downloaded, updated);  // up to date: its group is left as it stands
    EXPECT_EQ(list[1].Downloaded, 0);
    const auto groups = Groups();
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].second.downloaded, updated);
    EXPECT_EQ(groups[1].second.downloaded, 0);
    EXPECT_EQ(groups[1].second.updated, PackageUtcDate("2025-01-01 00:00:00"));
}

TEST_F(Catalogue, FailuresLeaveFilesTxtUnchanged) {
    ASSERT_EQ(qm::SyncPackageCatalogue(0), 1);
    // Taken after one good sync, so the comparison at the end is against a real catalogue and
    // would also notice a file that was emptied or written anew.
    const QByteArray before = ReadBytes(FilesTxt());

    // The reply starts with "{" and so gets past the transport, but it breaks off before its
    // brackets close. The parse error is shown as a message.
    ReplyOnce("getpackages", R"({"packages":[{"id":8,"name":"x","ext":"y")");
    EXPECT_EQ(qm::SyncPackageCatalogue(0), 0);
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_TRUE(recorded.messages[0].notice.text.startsWith(QStringLiteral("Cannot open JSON data.\r\r")));

    // (The transport asks again while a reply does not start with "{".)
    AddFault("getpackages", "body", -1, R"([{"id":8}])");
    EXPECT_EQ(qm::SyncPackageCatalogue(0), 0);
    // The faulty body stays in place for repeated attempts, so it has to be removed before the
    // next kind of failure is tried.
    hub->ClearFaults();

    // Drops the earlier messages so that the count below belongs to the unreachable hosts alone.
    recorded.messages.clear();
    BothHostsDown();
    EXPECT_EQ(qm::SyncPackageCatalogue(0), 0);
    EXPECT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(ReadBytes(FilesTxt()), before);
}

}  // namespace
