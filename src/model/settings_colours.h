#pragma once

// The teacher's settings read after sign-in, and the colours of the school's
// font specs.

#include <QString>
#include <QtGlobal>

namespace qm {

// Path of the signed-in teacher's "personal.txt" (empty before sign-in).
QString PersonalFilePath();

// Reads group "Settings" of the teacher's "personal.txt" into userSettings;
// a missing file or key keeps the value in force. "RenderCommands" is not
// read: that switch starts off at every sign-in.
void LoadSettings();

// The colour (0xBBGGRR) of a font spec "name,size,styles,#rrggbb": only the
// fourth field counts, trimmed of spaces; 0 when it does not begin with "#".
// Each pair of hex digits ends at the first character that is not one.
qint32 GetFontSpecColour(const QString& spec);

// Sets the colour of each of the school's 23 font slots from its spec.
void ComputeFontColours();

// Writes key = value into group "Settings" at once. False before sign-in or
// when the file could not be written.
// Inside a SettingsWriteBatch the key is held and written with the batch.
bool WriteStringSetting(const QString& key, const QString& value);

// While one lives, WriteStringSetting holds its keys back; the outermost
// writes them all in one go when it ends: one rewrite of the file instead
// of one per key.
class SettingsWriteBatch {
public:
    SettingsWriteBatch();
    ~SettingsWriteBatch();
    SettingsWriteBatch(const SettingsWriteBatch&) = delete;
    SettingsWriteBatch& operator=(const SettingsWriteBatch&) = delete;
};
}  // namespace qm
