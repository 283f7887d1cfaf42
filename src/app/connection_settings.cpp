/*
 * Loads the connection preferences from a text file into connectionSettings and writes them back.
 * One table of keys drives both the reading and the joint writing, so the two cannot drift apart;
 * UsingServer stays outside it and is saved alone. Reading also records the file's path in
 * connectionSettingsState, and the writers take their target from there, so a read has to come
 * before them.
 */
#include "app/connection_settings.h"

#include "core/field_table.h"
#include "core/preference_file.h"
#include "model/session_state.h"

#include <QDir>

namespace qm {

namespace {

// In the order they are written; a missing key reads as its default.
// UsingServer has rules of its own.
const RecordField<ConnectionSettings> kConnectionKeys[] = {
    IntegerField<&ConnectionSettings::GetBetas>("GetBetas", 0),
    IntegerField<&ConnectionSettings::Compression>("Compression", 0),
    IntegerField<&ConnectionSettings::UseProxy>("UseProxy", 1),
    IntegerField<&ConnectionSettings::ServerSSL>("ServerSSL", 1),
    IntegerField<&ConnectionSettings::ServerConnection>("ServerConnection", 0),
    TextField<&ConnectionSettings::Proxy>("Proxy"),
    IntegerField<&ConnectionSettings::Port>("Port", 80),
    IntegerField<&ConnectionSettings::Tunnel>("Tunnel", 0),
    IntegerField<&ConnectionSettings::Type>("Type", 0),
    TextField<&ConnectionSettings::Username>("Username"),
    TextField<&ConnectionSettings::Password>("Password", FieldKind::StoredText),
    IntegerField<&ConnectionSettings::MoveProgram>("MoveProgram", 1),
    IntegerField<&ConnectionSettings::RenderSlate>("RenderSlate", 0),
};

}  // namespace

std::span<const RecordField<ConnectionSettings>> ConnectionSettingsFields() { return kConnectionKeys; }

void ReadConnectionSettingsFile(const QString& path) {
    // Recorded whether or not the file exists, so the writers have a target even when every value
    // came from the defaults.
    connectionSettingsState.connectionSettingsFile = path;
    PreferenceFile file;
    OpenPreferences(file, path);  // a missing file leaves every key missing
    ConnectionSettings& s = connectionSettings;
    // UsingServer is not in the table because it is masked on reading: 254 clears the lowest bit,
    // so a stored 3 is read as 2.
    ReadPreferenceFields(file, s, kConnectionKeys);
    // The host bit is dropped: the first request goes to the first host with
    // the transport that worked last.
    s.UsingServer = ReadPreferenceInteger(file, QStringLiteral("UsingServer"), 0) & 254;
}

void ReadConnectionSettings() {
    QString folder = QDir::currentPath();
    // The root folder already ends in a slash; a second one would give "//proxy.txt".
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    ReadConnectionSettingsFile(folder + QStringLiteral("proxy.txt"));
}

bool WriteConnectionSettings() {
    // Nothing to write counts as success. The flag is not reset here.
    if (connectionSettingsState.connectionSettingsChanged == 0) return true;
    const QString& path = connectionSettingsState.connectionSettingsFile;
    if (path.isEmpty()) return false;
    PreferenceFile file;
    OpenPreferences(file, path);
    // The empty group is the file's top level, where WriteIntegerSetting also puts its keys when
    // it is given a path.
    PreferenceGroup(file, QString());
    WritePreferenceFields(file, connectionSettings, kConnectionKeys);
    return ClosePreferences(file);
}

bool WriteIntegerSetting(const QString& key, qint64 value, const QString& path) {
    if (path.isEmpty()) {
        if (dataFolders.userFolder.isEmpty()) return false;
        // The folder and the name are joined as they are, so userFolder must already end in a
        // slash.
        return WritePreferenceKey(dataFolders.userFolder + QStringLiteral("personal.txt"),
                                  QStringLiteral("Settings"), key, QString::number(value));
    }
    return WritePreferenceKey(path, QString(), key, QString::number(value));
}

void WriteUsingServerSetting() {
    // The value is written whole; ReadConnectionSettingsFile drops the host bit at the next read.
    WriteIntegerSetting(QStringLiteral("UsingServer"), connectionSettings.UsingServer.load(),
                        connectionSettingsState.connectionSettingsFile);
}

void WriteRenderSlateSetting(qint64 value) {
    connectionSettings.RenderSlate = value;
    // Without a connection file the key would land in the teacher's settings.
    if (connectionSettingsState.connectionSettingsFile.isEmpty()) return;
    WriteIntegerSetting(QStringLiteral("RenderSlate"), value, connectionSettingsState.connectionSettingsFile);
}

}  // namespace qm
