/*
 * Checks how the connection settings travel between proxy.txt and the shared connectionSettings. A
 * read fills in every value, with defaults for absent keys, and remembers the file's path, which
 * the later writes use without being given it. WriteConnectionSettings acts only when the count of
 * changes is above zero, while the single-setting writers save at once. The tests compare whole
 * files, so they also fix the order of keys, the kept comments and groups, and the line ends. A
 * fault put into the file writer shows that a broken write leaves the old file whole.
 */
#include "app/connection_settings.h"
#include "core/file_writer.h"
#include "core/stored_text_cipher.h"
#include "model/session_state.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace qm {
namespace {

// The UTF-8 byte order mark, which written files start with. The files made by the tests lack it,
// so reading has to work both with and without.
const QByteArray kBom("\xEF\xBB\xBF");

class ConnectionSettingsTest : public ::testing::Test {
protected:
    // Each test gets a fixture of its own and so a new empty folder, which is deleted with it.
    QTemporaryDir folder;
    QString path;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        // The name matters: ReadConnectionSettings looks for it in the current folder, and the
        // fault in the last test is matched against it.
        path = folder.path() + QStringLiteral("/proxy.txt");
        connectionSettings.reset();
        connectionSettingsState.reset();
    }
    void TearDown() override {
        connectionSettings.reset();
        connectionSettingsState.reset();
        // A fault left set by a test that ended early would break the writes of the next one.
        fileWriterFault.reset();
    }
    void WriteFile(const QByteArray& bytes) {
        // The file is closed, and its bytes flushed, when this object goes out of scope, before
        // the test reads it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    QByteArray FileBytes() {
        QFile file(path);
        // A file that cannot be opened gives the same empty result as an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // The file's lines after the BOM and the empty first line.
    QList<QByteArray> FileLines() {
        QByteArray bytes = FileBytes();
        // EXPECT and not ASSERT, because ASSERT returns without a value and this method has one to
        // return.
        EXPECT_TRUE(bytes.startsWith(kBom + "\n"));
        bytes = bytes.mid(kBom.size() + 1);
        // Without this the split would add an empty last line. Only "\n" separates lines, so a
        // "\r" left in a written file would show up in the comparison.
        if (bytes.endsWith('\n')) bytes.chop(1);
        return bytes.split('\n');
    }
};

TEST_F(ConnectionSettingsTest, MissingFileGivesTheDefaults) {
    connectionSettings.Port = 1;  // something to overwrite
    ReadConnectionSettingsFile(path);
    const ConnectionSettings& s = connectionSettings;
    EXPECT_EQ(connectionSettingsState.connectionSettingsFile, path);
    EXPECT_EQ(s.ServerSSL, 1);
    EXPECT_EQ(s.UseProxy, 1);
    EXPECT_EQ(s.Compression, 0);
    EXPECT_EQ(s.GetBetas, 0);
    EXPECT_EQ(s.ServerConnection, 0);
    EXPECT_EQ(s.UsingServer, 0);
    EXPECT_EQ(s.Proxy, QString());
    EXPECT_EQ(s.Port, 80);
    EXPECT_EQ(s.Tunnel, 0);
    EXPECT_EQ(s.Type, 0);
    EXPECT_EQ(s.Username, QString());
    EXPECT_EQ(s.Password, QString());
    EXPECT_EQ(s.MoveProgram, 1);
    EXPECT_EQ(s.RenderSlate, 0);
    // Reading must not create the file.
    EXPECT_FALSE(QFileInfo::exists(path));
}

struct ValueCase {
    const char* file;
    // The value in memory, one less than the number in the file: 5 is read as 4, and 1 as 0.
    qint64 usingServer;
    qint64 port;
    const char* proxy;
};

TEST_F(ConnectionSettingsTest, ValuesAsRead) {
    // An absent Port gives 80, but one that is present without a number gives 0. Leading digits
    // count, so "3128abc" is 3128. Keys ignore case, and those below a group heading are not read:
    // "Port = 81" under [Other] leaves the port at 80.
    const ValueCase cases[] = {
        {"UsingServer = 5\n", 4, 80, ""},
        {"UsingServer = 3\n", 2, 80, ""},
        {"UsingServer = 1\n", 0, 80, ""},
        {"Port =\n", 0, 0, ""},
        {"port = 8080\n", 0, 8080, ""},
        {"Port = proxy\n", 0, 0, ""},
        {"Port = 3128abc\r\nProxy = \t proxy.school.example \r\n", 0, 3128, "proxy.school.example"},
        {"[Other]\nPort = 81\nUsingServer = 3\n", 0, 80, ""},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.file);
        connectionSettings.reset();
        WriteFile(QByteArray(c.file));
        ReadConnectionSettingsFile(path);
        EXPECT_EQ(connectionSettings.UsingServer, c.usingServer);
        EXPECT_EQ(connectionSettings.Port, c.port);
        EXPECT_EQ(connectionSettings.Proxy, QString::fromUtf8(c.proxy));
        // Absent keys take their defaults in a file that exists, too.
        EXPECT_EQ(connectionSettings.ServerSSL, 1);
        EXPECT_EQ(connectionSettings.MoveProgram, 1);
    }
}

TEST_F(ConnectionSettingsTest, ReadsTheCurrentFoldersFile) {
    WriteFile("Tunnel = 1\n");
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    ReadConnectionSettings();
    // The current folder belongs to the whole process, so it is put back before any check can end
    // the test.
    QDir::setCurrent(saved);
    // The remembered path may be relative or lead through a link, so both are resolved before they
    // are compared.
    EXPECT_EQ(QFileInfo(connectionSettingsState.connectionSettingsFile).canonicalFilePath(),
              QFileInfo(path).canonicalFilePath());
    EXPECT_EQ(connectionSettings.Tunnel, 1);
}

TEST_F(ConnectionSettingsTest, WriteKeepsCommentsGroupsAndKeyOrder) {
    WriteFile("; written by hand\r\n"
              "Proxy = old.example\r\n"
              "\r\n"
              "  UsingServer = 3\r\n"
              "ServerSSL = 1\r\n"
              "[Other]\r\n"
              "Port = 81\r\n");
    ReadConnectionSettingsFile(path);
    connectionSettings.Proxy = QStringLiteral("proxy.example");
    connectionSettings.Port = 3128;
    connectionSettings.ServerSSL = 0;
    connectionSettings.Username = QStringLiteral("ann");
    connectionSettings.Password = QStringLiteral("pässword");
    // Stands in for the controls that raise the count. At zero the write would leave the file
    // untouched.
    connectionSettingsState.connectionSettingsChanged = 2;
    ASSERT_TRUE(WriteConnectionSettings());

    // The expected text comes from the same cipher call, so this holds only while equal passwords
    // encrypt to equal text.
    const QByteArray password = EncryptStoredText(QStringLiteral("pässword")).toUtf8();
    // Keys already present keep their places, and absent ones follow them, before [Other], since
    // below that heading they would belong to the group. That group's own Port stays 81. Blank
    // lines, indents and "\r" are dropped.
    const QList<QByteArray> expected = {
        "; written by hand",
        "Proxy = proxy.example",
        "UsingServer = 3",
        "ServerSSL = 0",
        "GetBetas = 0",
        "Compression = 0",
        "UseProxy = 1",
        "ServerConnection = 0",
        "Port = 3128",
        "Tunnel = 0",
        "Type = 0",
        "Username = ann",
        "Password = " + password,
        "MoveProgram = 1",
        "RenderSlate = 0",
        "[Other]",
        "Port = 81",
    };
    EXPECT_EQ(FileLines(), expected);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The file holds a password, so only its owner may read or write it. The mask removes the file
    // type bits from the mode.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // and everything reads back as it was written
    const ConnectionSettings written = connectionSettings;
    connectionSettings.reset();
    ReadConnectionSettingsFile(path);
    EXPECT_EQ(connectionSettings.Password, written.Password);
    EXPECT_EQ(connectionSettings.Port, 3128);
    EXPECT_EQ(connectionSettings.UsingServer, 2);
    EXPECT_EQ(connectionSettings.ServerSSL, 0);
}

TEST_F(ConnectionSettingsTest, NothingChangedLeavesTheFileAlone) {
    // Its "\r\n" ends, blank line, tab and missing last newline would not survive a rewrite, so
    // equal bytes show that none took place.
    const QByteArray original("Proxy=a\r\n\r\n; note\r\n\tPort = 8080\r\n[Group]\r\nx = 1");
    WriteFile(original);
    ReadConnectionSettingsFile(path);
    connectionSettings.Port = 1;  // changed in memory, but no control raised the count
    EXPECT_TRUE(WriteConnectionSettings());
    EXPECT_EQ(FileBytes(), original);
}

TEST_F(ConnectionSettingsTest, FileFromScratchPutsUsingServerFirst) {
    ReadConnectionSettingsFile(path);
    connectionSettings.UsingServer = 3;
    // Writes the number as it stands in memory, 3, although a read takes one off.
    WriteUsingServerSetting();
    EXPECT_EQ(FileLines(), QList<QByteArray>{"UsingServer = 3"});

    connectionSettingsState.connectionSettingsChanged = 1;
    ASSERT_TRUE(WriteConnectionSettings());
    // The UsingServer line stays at 3 through the full write, neither lowered nor raised. Reading
    // it back therefore gives 2, not the 3 set above.
    const QList<QByteArray> expected = {
        "UsingServer = 3", "GetBetas = 0", "Compression = 0", "UseProxy = 1", "ServerSSL = 1",
        "ServerConnection = 0", "Proxy = ", "Port = 80", "Tunnel = 0", "Type = 0", "Username = ",
        "Password = ", "MoveProgram = 1", "RenderSlate = 0",
    };
    EXPECT_EQ(FileLines(), expected);

    connectionSettings.reset();
    ReadConnectionSettingsFile(path);
    EXPECT_EQ(connectionSettings.UsingServer, 2);
    // An empty password is stored as an empty value and reads back as empty.
    EXPECT_EQ(connectionSettings.Password, QString());
}

TEST_F(ConnectionSettingsTest, RenderSlateIsWrittenAtOnceInPlace) {
    WriteFile("; mine\nRenderSlate = 0\nPort = 8080\n");
    ReadConnectionSettingsFile(path);
    // Saves without the count being raised and touches only its own line: the other absent keys
    // are not added.
    WriteRenderSlateSetting(1);
    EXPECT_EQ(connectionSettings.RenderSlate, 1);
    // The extra parentheses keep the macro from taking the commas in the braces as separate
    // arguments.
    EXPECT_EQ(FileLines(), (QList<QByteArray>{"; mine", "RenderSlate = 1", "Port = 8080"}));

    connectionSettings.reset();
    ReadConnectionSettingsFile(path);
    EXPECT_EQ(connectionSettings.RenderSlate, 1);
    WriteRenderSlateSetting(0);
    connectionSettings.reset();
    ReadConnectionSettingsFile(path);
    EXPECT_EQ(connectionSettings.RenderSlate, 0);
}

TEST_F(ConnectionSettingsTest, IntegerSettingWithoutPathGoesToTheTeachersSettings) {
    dataFolders.reset();
    // With an empty path the teacher's folder is used, and after the reset there is none, so the
    // write is refused.
    EXPECT_FALSE(WriteIntegerSetting(QStringLiteral("Zoom"), 3, QString()));  // nobody signed in
    // The file name is appended directly, so the folder has to end in a slash.
    dataFolders.userFolder = folder.path() + QStringLiteral("/");
    EXPECT_TRUE(WriteIntegerSetting(QStringLiteral("Zoom"), -3, QString()));
    QFile file(folder.path() + QStringLiteral("/personal.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), kBom + "\n[Settings]\nZoom = -3\n");
}

// A write that breaks off part-way (a full disk, a killed process) leaves the
// old file whole and the values in memory.
TEST_F(ConnectionSettingsTest, FailedWriteKeepsTheFileAndTheValuesInMemory) {
    const QByteArray original("; mine\nPort = 8080\n");
    WriteFile(original);
    ReadConnectionSettingsFile(path);
    connectionSettings.Port = 9000;
    connectionSettingsState.connectionSettingsChanged = 1;
    fileWriterFault.pathPart = QStringLiteral("proxy.txt");
    // The old content is 19 bytes long, so a write made straight over the file and broken off
    // after 10 would leave it visibly damaged.
    fileWriterFault.failAfterBytes = 10;
    EXPECT_FALSE(WriteConnectionSettings());
    fileWriterFault.reset();
    EXPECT_EQ(connectionSettings.Port, 9000);
    EXPECT_EQ(FileBytes(), original);
}

}  // namespace
}  // namespace qm
