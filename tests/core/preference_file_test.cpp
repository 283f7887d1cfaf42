/*
 * Checks how preference files are parsed, changed and written back, first in memory and then on
 * disk. ParsePreferenceBytes fills a PreferenceFile and PreferenceFileBytes turns it back into
 * bytes, while PreferenceGroup chooses the group that later reads and writes use. On disk,
 * OpenPreferences and ClosePreferences enclose the changes, and the writing happens at the close.
 * The interrupted-write test steers that step through the shared fileWriterFault, which has to be
 * reset afterwards.
 */
#include "core/file_writer.h"
#include "core/preference_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace qm;

namespace {

// The UTF-8 byte order mark. Whatever the input had, written files start with it and an empty
// line.
QByteArray Bom() { return QByteArray("\xEF\xBB\xBF"); }

// Parses and writes in memory, with no disk involved. The separator flag matters to the writing
// only, so it can be set after the parse.
QByteArray RoundTrip(const QByteArray& input, bool separator = false) {
    PreferenceFile file;
    ParsePreferenceBytes(file, input);
    file.groupSeparator = separator;
    return PreferenceFileBytes(file);
}

// ASSERT_TRUE needs a function returning void, and it leaves only this helper: a caller carries on
// after a failed open, with the failure recorded.
void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened reads as empty, which fails the comparisons below because they all
// expect some bytes.
QByteArray ReadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return {};
    return f.readAll();
}

}  // namespace

struct RoundTripCase {
    const char* name;
    QByteArray input;
    QByteArray written;
    bool separator;
};

// Every written form goes through a second round and must come out unchanged, so opening and
// saving repeatedly cannot make a file drift. In the ISO 8859-1 row the lone byte E9 is not valid
// UTF-8, so it is read as one character and written as C3 A9.
TEST(PreferenceFile, ReadsAndWritesBackInTheFileFormat) {
    const RoundTripCase cases[] = {
        {"empty file", "", Bom() + "\n", false},
        {"top-level keys then a group", Bom() + "\nA = 1\n[Sync]\nb = two\n", Bom() + "\nA = 1\n[Sync]\nb = two\n", false},
        {"comments keep their text", "; hello\n[G]\n;tight\nk=v\n", Bom() + "\n; hello\n[G]\n; tight\nk = v\n", false},
        {"CR line ends", "[G]\rk = v\rx = y\r", Bom() + "\n[G]\nk = v\nx = y\n", false},
        {"CR LF line ends", "[G]\r\nk = v\r\n\r\nx = y\r\n", Bom() + "\n[G]\nk = v\nx = y\n", false},
        {"mixed line ends and blank lines", "a=1\r\n\n\rb=2\n", Bom() + "\na = 1\nb = 2\n", false},
        {"leading blanks and tabs skipped", " \t[G]\n\t  key \t=\t value with blanks \t\n", Bom() + "\n[G]\nkey = value with blanks\n", false},
        {"key without =", "[G]\nlonely\n", Bom() + "\n[G]\nlonely = \n", false},
        {"value keeps its inner =", "k = a=b\n", Bom() + "\nk = a=b\n", false},
        {"ISO 8859-1 input becomes UTF-8", "name = Ren\xE9\n", Bom() + "\nname = Ren\xC3\xA9\n", false},
        {"UTF-8 input with BOM", Bom() + "name = Ren\xC3\xA9\n", Bom() + "\nname = Ren\xC3\xA9\n", false},
        {"group separator between groups only", "t = 1\n[A]\na = 1\n[B]\nb = 2\n", Bom() + "\nt = 1\n[A]\na = 1\n\n[B]\nb = 2\n", true},
        {"group name runs to ]", "[Name] trailing\nk = v\n", Bom() + "\n[Name]\nk = v\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoundTrip(c.input, c.separator), c.written);
        // What we write reads back to the same bytes.
        EXPECT_EQ(RoundTrip(c.written, c.separator), c.written);
    }
}

TEST(PreferenceFile, KeysAndGroupsMatchWithoutRegardToCase) {
    PreferenceFile file;
    ParsePreferenceBytes(file, "Top = t\n[Settings]\nRenderUpdateTime = 16\n[Other]\nrenderupdatetime = 99\n");
    PreferenceGroup(file, "SETTINGS");
    EXPECT_EQ(ReadPreferenceInteger(file, "renderupdatetime", 5), 16);
    // An empty name selects the keys above the first group.
    PreferenceGroup(file, "");
    EXPECT_EQ(ReadPreferenceString(file, "TOP"), "t");
    EXPECT_FALSE(PreferenceKeyExists(file, "RenderUpdateTime"));  // top level ends at the first group
    PreferenceGroup(file, "other");
    EXPECT_EQ(ReadPreferenceInteger(file, "RenderUpdateTime"), 99);
}

// A key that is there but has no number gives 0, not the default. "12abc" gives 12, and a value of
// twenty nines is held at the largest qint64 instead of wrapping round.
TEST(PreferenceFile, IntegersReadTheirLeadingNumberAndDefaultsApplyOnlyToMissingKeys) {
    PreferenceFile file;
    ParsePreferenceBytes(file, "a = 12abc\nb = x\nc =\nd = -7\ne =  42 \nf = 99999999999999999999\n");
    const struct { const char* key; qint64 expected; } rows[] = {
        {"a", 12}, {"b", 0}, {"c", 0}, {"d", -7}, {"e", 42}, {"f", std::numeric_limits<qint64>::max()}, {"missing", 77},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.key);
        // Every row passes 77 as its default, so only the key that does not exist may return it.
        EXPECT_EQ(ReadPreferenceInteger(file, row.key, 77), row.expected);
    }
    EXPECT_EQ(ReadPreferenceString(file, "c", "fallback"), "");
    EXPECT_EQ(ReadPreferenceString(file, "none", "fallback"), "fallback");
    EXPECT_DOUBLE_EQ(ReadPreferenceDouble(file, "a", 1.5), 12.0);
    EXPECT_DOUBLE_EQ(ReadPreferenceDouble(file, "none", 1.5), 1.5);
}

// The three kinds of write go to different places, and the expected bytes show all of them at
// once. Selecting the group C, which does not exist, is no error: it appears at the end once a key
// is written to it.
TEST(PreferenceFile, WritesUpdateInPlaceAppendToTheirGroupAndCreateGroupsAtTheEnd) {
    PreferenceFile file;
    ParsePreferenceBytes(file, "; head\ntop = 1\n[A]\nx = 1\n[B]\ny = 2\n");
    PreferenceGroup(file, "a");
    WritePreferenceString(file, "X", "changed");  // existing key keeps its place, takes the written case
    WritePreferenceInteger(file, "z", 3);          // new key goes to the end of its group
    PreferenceGroup(file, "");
    WritePreferenceString(file, "top2", "t");      // top-level key stays before the first group
    PreferenceGroup(file, "C");
    WritePreferenceString(file, "w", "new");
    EXPECT_EQ(PreferenceFileBytes(file),
              Bom() + "\n; head\ntop = 1\ntop2 = t\n[A]\nX = changed\nz = 3\n[B]\ny = 2\n[C]\nw = new\n");

    PreferenceGroup(file, "B");
    RemovePreferenceKey(file, "Y");
    RemovePreferenceGroup(file, "a");
    // Removing the only key of B leaves its heading behind, whereas removing a group takes the
    // heading and its keys together. The comment at the head belongs to neither and stays.
    EXPECT_EQ(PreferenceFileBytes(file), Bom() + "\n; head\ntop = 1\ntop2 = t\n[B]\n[C]\nw = new\n");
    EXPECT_EQ(PreferenceGroups(file), QStringList({"B", "C"}));
}

TEST(PreferenceFile, UnchangedFileIsNotRewritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("proxy.txt");
    // Differs from what the program would write in its line ends, its spacing and the lack of a
    // byte order mark, so any rewrite at all would show in the comparison.
    const QByteArray original = "Port=8080\r\n; not our spacing\r\n";
    WriteFile(path, original);
    PreferenceFile file;
    ASSERT_TRUE(OpenPreferences(file, path));
    WritePreferenceString(file, "Port", "8080");  // same key, same value: no change
    EXPECT_TRUE(ClosePreferences(file));
    EXPECT_EQ(ReadFile(path), original);
}

// Unlike an equal key and value, a difference in case alone counts as a change. The rewrite then
// puts the whole file into the program's own format, with the mark and the spaced equals signs.
TEST(PreferenceFile, RewrittenKeyTakesTheCaseTheProgramWrites) {
    QTemporaryDir dir;
    const QString path = dir.filePath("proxy.txt");
    WriteFile(path, "serverssl = 0\nPORT = 80\n");
    PreferenceFile file;
    ASSERT_TRUE(OpenPreferences(file, path));
    WritePreferenceString(file, "ServerSSL", "0");  // only the case differs
    WritePreferenceInteger(file, "Port", 8080);
    EXPECT_TRUE(ClosePreferences(file));
    EXPECT_EQ(ReadFile(path), Bom() + "\nServerSSL = 0\nPort = 8080\n");
}

TEST(PreferenceFile, SavedFileIsOwnerOnlyAndMissingFileIsCreatedOnWrite) {
    QTemporaryDir dir;
    const QString path = dir.filePath("personal.txt");
    EXPECT_TRUE(WritePreferenceKey(path, "Settings", "AutoSave", "3"));
    EXPECT_EQ(ReadFile(path), Bom() + "\n[Settings]\nAutoSave = 3\n");
    struct stat info {};
    ASSERT_EQ(stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits that st_mode also holds, leaving 0600: read and write for
    // the owner, nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST(PreferenceFile, WriteInterruptedBeforeTheRenameLeavesTheOldFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("istack.txt");
    const QByteArray original = Bom() + "\n[Queue]\nitem = precious paragraph\n";
    WriteFile(path, original);
    // The mark, the empty line and "[Queue]" with its line end take 12 bytes. So the write stops
    // before the first byte, then just inside the group line, then 8 bytes into the item line.
    for (qint64 failAfter : {0, 5, 20}) {
        SCOPED_TRACE(failAfter);
        PreferenceFile file;
        ASSERT_TRUE(OpenPreferences(file, path));
        PreferenceGroup(file, "Queue");
        WritePreferenceString(file, "item", "replacement that never lands");
        fileWriterFault.failAfterBytes = failAfter;
        EXPECT_FALSE(ClosePreferences(file));
        // The fault is shared by everything that writes through the file writer, so left set it
        // would break the writes of later tests.
        fileWriterFault.reset();
        EXPECT_EQ(ReadFile(path), original);
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"istack.txt"});  // no temp file left
    }
}

TEST(PreferenceFile, UnreadableFileOpensEmpty) {
    PreferenceFile file;
    // The failed open still leaves a usable, empty PreferenceFile, from which reads get their
    // defaults.
    EXPECT_FALSE(OpenPreferences(file, "/nonexistent/folder/x.txt"));
    EXPECT_TRUE(file.lines.empty());
    EXPECT_EQ(ReadPreferenceInteger(file, "k", 4), 4);
}
