/*
 * Finds the signed-in teacher's settings file, reads and writes its keys, and turns the school's
 * font specs into colours. PersonalFilePath governs reads and writes alike: with no user folder it
 * is empty, so reads do nothing and writes return false. Writes go straight to the file unless
 * settingsBatch.depth is above zero; then they wait in settingsBatch.pending until the outermost
 * SettingsWriteBatch ends.
 */
#include "model/settings_colours.h"

#include "core/preference_file.h"

#include <QStringList>
#include <QStringView>

#include <utility>

#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/session_state.h"
#include "model/user_settings.h"

namespace qm {

namespace {

int HexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    return -1;
}

// Value of up to two hex digits at text[from]; stops at the first non-digit.
int HexPair(QStringView text, qsizetype from) {
    // A start past the end gives 0, and a lone digit counts by itself: "f" is 15, not 240.
    int value = 0;
    for (qsizetype i = from; i < from + 2 && i < text.size(); ++i) {
        const int digit = HexDigit(text[i]);
        if (digit < 0) break;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace

QString PersonalFilePath() {
    if (dataFolders.userFolder.isEmpty()) return QString();
    return dataFolders.userFolder + QStringLiteral("personal.txt");
}

void LoadSettings() {
    const QString path = PersonalFilePath();
    if (path.isEmpty()) return;
    // Put back after the load, so a value the file may hold for this switch has no effect.
    const qint64 showCommands = userSettings.RenderCommands;
    LoadSettings(path);
    userSettings.RenderCommands = showCommands;
}

qint32 GetFontSpecColour(const QString& spec) {
    const QStringList fields = spec.split(QLatin1Char(','));
    if (fields.size() < 4) return 0;
    QStringView colour(fields[3]);
    while (!colour.isEmpty() && colour.front() == u' ') colour = colour.mid(1);
    while (!colour.isEmpty() && colour.back() == u' ') colour.chop(1);
    if (colour.isEmpty() || colour.front() != u'#') return 0;
    const int red = HexPair(colour, 1);
    const int green = HexPair(colour, 3);
    const int blue = HexPair(colour, 5);
    // Red is the lowest byte: "Arial,11,,#ff8000" gives 255 + 128 * 256 + 0 = 33023, or 0x0080FF.
    return red + green * 256 + blue * 65536;
}

void ComputeFontColours() {
    for (SchoolFont& font : schoolDetails.fonts) font.colour = GetFontSpecColour(font.spec);
}


bool WriteStringSetting(const QString& key, const QString& value) {
    const QString path = PersonalFilePath();
    if (path.isEmpty()) return false;
    // True here means held, not yet written.
    if (settingsBatch.depth > 0) {
        settingsBatch.pending.append({key, value});
        return true;
    }
    return WritePreferenceKey(path, QStringLiteral("Settings"), key, value);
}

SettingsWriteBatch::SettingsWriteBatch() { ++settingsBatch.depth; }

SettingsWriteBatch::~SettingsWriteBatch() {
    if (--settingsBatch.depth > 0) return;
    // Emptied before the path check, so keys held with no path are dropped and cannot turn up in a
    // later batch.
    const QList<std::pair<QString, QString>> pending = std::exchange(settingsBatch.pending, {});
    const QString path = PersonalFilePath();
    if (pending.isEmpty() || path.isEmpty()) return;
    PreferenceFile file;
    OpenPreferences(file, path);
    PreferenceGroup(file, QStringLiteral("Settings"));
    for (const auto& [key, value] : pending) WritePreferenceString(file, key, value);
    ClosePreferences(file);
}

}  // namespace qm
