#include "app/connection_settings.h"

#include "core/preference_file.h"
#include "core/stored_text_cipher.h"
#include "model/session_state.h"

#include <QDir>

namespace qm {

void ReadConnectionSettingsFile(const QString& path) {
    connectionSettingsState.connectionSettingsFile = path;
    PreferenceFile file;
    OpenPreferences(file, path);  // a missing file leaves every key missing
    ConnectionSettings& s = connectionSettings;
    s.ServerSSL = ReadPreferenceInteger(file, QStringLiteral("ServerSSL"), 1);
    s.UseProxy = ReadPreferenceInteger(file, QStringLiteral("UseProxy"), 1);
    s.Compression = ReadPreferenceInteger(file, QStringLiteral("Compression"), 0);
    s.GetBetas = ReadPreferenceInteger(file, QStringLiteral("GetBetas"), 0);
    s.ServerConnection = ReadPreferenceInteger(file, QStringLiteral("ServerConnection"), 0);
    // The host bit is dropped: the first request goes to the first host with
    // the transport that worked last.
    s.UsingServer = ReadPreferenceInteger(file, QStringLiteral("UsingServer"), 0) & 254;
    s.Proxy = ReadPreferenceString(file, QStringLiteral("Proxy"));
    s.Port = ReadPreferenceInteger(file, QStringLiteral("Port"), 80);
    s.Tunnel = ReadPreferenceInteger(file, QStringLiteral("Tunnel"), 0);
    s.Type = ReadPreferenceInteger(file, QStringLiteral("Type"), 0);
    s.Username = ReadPreferenceString(file, QStringLiteral("Username"));
    s.Password = DecryptStoredText(ReadPreferenceString(file, QStringLiteral("Password")));
    s.MoveProgram = ReadPreferenceInteger(file, QStringLiteral("MoveProgram"), 1);
    s.RenderSlate = ReadPreferenceInteger(file, QStringLiteral("RenderSlate"), 0);
}

void ReadConnectionSettings() {
    QString folder = QDir::currentPath();
    if (!folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    ReadConnectionSettingsFile(folder + QStringLiteral("proxy.txt"));
}

bool WriteConnectionSettings() {
    if (connectionSettingsState.connectionSettingsChanged == 0) return true;
    const QString& path = connectionSettingsState.connectionSettingsFile;
    if (path.isEmpty()) return false;
    PreferenceFile file;
    OpenPreferences(file, path);
    PreferenceGroup(file, QString());
    const ConnectionSettings& s = connectionSettings;
    WritePreferenceInteger(file, QStringLiteral("GetBetas"), s.GetBetas);
    WritePreferenceInteger(file, QStringLiteral("Compression"), s.Compression);
    WritePreferenceInteger(file, QStringLiteral("UseProxy"), s.UseProxy);
    WritePreferenceInteger(file, QStringLiteral("ServerSSL"), s.ServerSSL);
    WritePreferenceInteger(file, QStringLiteral("ServerConnection"), s.ServerConnection);
    WritePreferenceString(file, QStringLiteral("Proxy"), s.Proxy);
    WritePreferenceInteger(file, QStringLiteral("Port"), s.Port);
    WritePreferenceInteger(file, QStringLiteral("Tunnel"), s.Tunnel);
    WritePreferenceInteger(file, QStringLiteral("Type"), s.Type);
    WritePreferenceString(file, QStringLiteral("Username"), s.Username);
    WritePreferenceString(file, QStringLiteral("Password"), EncryptStoredText(s.Password));
    WritePreferenceInteger(file, QStringLiteral("MoveProgram"), s.MoveProgram);
    WritePreferenceInteger(file, QStringLiteral("RenderSlate"), s.RenderSlate);
    return ClosePreferences(file);
}

bool WriteIntegerSetting(const QString& key, qint64 value, const QString& path) {
    if (path.isEmpty()) {
        if (dataFolders.userFolder.isEmpty()) return false;
        return WritePreferenceKey(dataFolders.userFolder + QStringLiteral("personal.txt"),
                                  QStringLiteral("Settings"), key, QString::number(value));
    }
    return WritePreferenceKey(path, QString(), key, QString::number(value));
}

void WriteUsingServerSetting() {
    WriteIntegerSetting(QStringLiteral("UsingServer"), connectionSettings.UsingServer.load(),
                        connectionSettingsState.connectionSettingsFile);
}

void WriteRenderSlateSetting(qint64 value) {
    connectionSettings.RenderSlate = value;
    WriteIntegerSetting(QStringLiteral("RenderSlate"), value, connectionSettingsState.connectionSettingsFile);
}

}  // namespace qm
