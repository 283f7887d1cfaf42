#pragma once

#include <QString>

#include <span>

namespace qm {

struct ConnectionSettings;
template <typename Record>
struct RecordField;

// The keys of "proxy.txt" that are written together, in their order.
std::span<const RecordField<ConnectionSettings>> ConnectionSettingsFields();

// Reads "proxy.txt" of the current folder (the program data folder) into
// connectionSettings and sets connectionSettingsFile. A missing file gives
// the defaults.
void ReadConnectionSettings();
// The same for a given file.
void ReadConnectionSettingsFile(const QString& path);

// Writes the thirteen keys into connectionSettingsFile when
// connectionSettingsChanged is not 0, keeping the file's other lines. The
// login window is hidden by its owner before. False when a write failed.
bool WriteConnectionSettings();

// Sets one integer key and writes the file back at once: at the top level of
// `path`, or with an empty path in the group "Settings" of the signed-in
// teacher's "personal.txt". Failures are not reported (false for tests).
bool WriteIntegerSetting(const QString& key, qint64 value, const QString& path);

// After a successful sign-in: the current UsingServer into the file.
void WriteUsingServerSetting();
// When the Slate window opens (1) or closes (0).
void WriteRenderSlateSetting(qint64 value);

}  // namespace qm
