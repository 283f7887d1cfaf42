/*
 * Gives the teacher's settings their defaults and then lets a preference file override them.
 * UserSettingKeys pairs each key with a pointer to its member of UserSettings, and the loader
 * walks that table, so one loop serves integers and texts alike. SetSettingDefaults has to run
 * before LoadSettings: a key missing from the file keeps the value already in userSettings, and a
 * later reset would wipe what was read.
 */
#include "model/user_settings.h"

#include <QThread>

#include <sched.h>

#include "core/preference_file.h"
#include "model/session_state.h"
#include "model/settings_state.h"

namespace qm {

namespace {

// Leaves the text pointer null, which is how LoadSettingsFrom tells an integer key from a text
// key.
UserSettingKey UserInt(const char* key, qint64 UserSettings::*member) {
    return {key, member, nullptr};
}
UserSettingKey UserText(const char* key, QString UserSettings::*member) {
    return {key, nullptr, member};
}

}  // namespace

const std::vector<UserSettingKey>& UserSettingKeys() {
    // Built once, on the first call. A new setting needs a row here as well as a field in
    // UserSettings; without the row it keeps its default whatever the file says.
    static const std::vector<UserSettingKey> keys = {
        UserInt("RenderScale", &UserSettings::RenderScale),
        UserInt("RenderUpdateTime", &UserSettings::RenderUpdateTime),
        UserInt("RenderThreads", &UserSettings::RenderThreads),
        UserInt("RenderThreaded", &UserSettings::RenderThreaded),
        UserInt("RenderCommands", &UserSettings::RenderCommands),
        UserInt("RenderAutoShow", &UserSettings::RenderAutoShow),
        UserInt("RenderHRuler", &UserSettings::RenderHRuler),
        UserInt("RenderVRuler", &UserSettings::RenderVRuler),
        UserInt("RenderPronouns", &UserSettings::RenderPronouns),
        UserInt("RenderQuickReplace", &UserSettings::RenderQuickReplace),
        UserInt("RenderSpellingErrors", &UserSettings::RenderSpellingErrors),
        UserInt("RenderMissingPortraits", &UserSettings::RenderMissingPortraits),
        UserInt("RenderImageBorder", &UserSettings::RenderImageBorder),
        UserInt("RenderHighVisibility", &UserSettings::RenderHighVisibility),
        UserInt("WordCount", &UserSettings::WordCount),
        UserInt("RenderBankType", &UserSettings::RenderBankType),
        UserInt("StatementSelect", &UserSettings::StatementSelect),
        UserInt("ToolbarHeight", &UserSettings::ToolbarHeight),
        UserInt("PupilListWidth", &UserSettings::PupilListWidth),
        UserInt("BankListWidth", &UserSettings::BankListWidth),
        UserInt("ToolbarUpdateTime", &UserSettings::ToolbarUpdateTime),
        UserInt("RenderScaleDraw", &UserSettings::RenderScaleDraw),
        UserInt("RenderSpeed", &UserSettings::RenderSpeed),
        UserInt("RenderFontQuality", &UserSettings::RenderFontQuality),
        UserInt("SortStudents", &UserSettings::SortStudents),
        UserInt("AutoSave", &UserSettings::AutoSave),
        UserInt("SpareBlank", &UserSettings::SpareBlank),
        UserInt("SkipBlank", &UserSettings::SkipBlank),
        UserInt("RotateLandscape", &UserSettings::RotateLandscape),
        UserInt("SeparateJobs", &UserSettings::SeparateJobs),
        UserInt("PrintDirect", &UserSettings::PrintDirect),
        UserInt("OpenPDF", &UserSettings::OpenPDF),
        UserInt("PDFPreview", &UserSettings::PDFPreview),
        UserInt("HighQualityPreview", &UserSettings::HighQualityPreview),
        UserInt("HighQualityPDF", &UserSettings::HighQualityPDF),
        UserText("LastSubject", &UserSettings::LastSubject),
        UserText("LastBank", &UserSettings::LastBank),
        UserText("LastFolderTab", &UserSettings::LastFolderTab),
        UserText("LastLevel", &UserSettings::LastLevel),
        UserText("LastFavourite", &UserSettings::LastFavourite),
        UserText("PastReports", &UserSettings::PastReports),
        UserInt("SeenTerms", &UserSettings::SeenTerms),
        UserInt("SeenNewsletter", &UserSettings::SeenNewsletter),
        UserInt("WindowLeft", &UserSettings::WindowLeft),
        UserInt("WindowTop", &UserSettings::WindowTop),
        UserInt("WindowWidth", &UserSettings::WindowWidth),
        UserInt("WindowHeight", &UserSettings::WindowHeight),
        UserInt("WindowMaximised", &UserSettings::WindowMaximised),
    };
    return keys;
}

int AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    // Process id 0 means the caller. The affinity mask counts only the processors the caller may
    // be scheduled on, which can be fewer than the machine has.
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    // Reached when the mask cannot be read, for instance on a machine with more processors than
    // cpu_set_t can hold; max() keeps the promise of at least 1.
    return std::max(1, QThread::idealThreadCount());
}

void SetSettingDefaults(int processors) {
    // Has to precede the thread count below, which is compared with the fresh default of 4.
    userSettings = UserSettings();
    workingValues.reset();
    mergeFields.reset();
    // The Slate window opens only when the connection file asks for it.
    connectionSettings.RenderSlate = 0;
    // With 8 processors spare is 6 and RenderThreads rises from 4 to 6; with 2 it is 0 and the
    // default of 4 stays. A RenderThreads key in the file still replaces the result later.
    const qint64 spare = qint64(processors > 0 ? processors : AvailableProcessors()) - 2;
    if (spare > userSettings.RenderThreads) userSettings.RenderThreads = spare;
}

void LoadSettingsFrom(PreferenceFile& file) {
    PreferenceGroup(file, QStringLiteral("Settings"));
    for (const UserSettingKey& key : UserSettingKeys()) {
        const QString name = QLatin1String(key.key);
        // A null `integer` sends the row to the text branch, so a row with both pointers null
        // would go through a null member pointer. The current value is handed over as the fallback
        // for a missing key.
        if (key.integer)
            userSettings.*(key.integer) = ReadPreferenceInteger(file, name, userSettings.*(key.integer));
        else
            userSettings.*(key.text) = ReadPreferenceString(file, name, userSettings.*(key.text));
    }
}

bool LoadSettings(const QString& personalFile) {
    PreferenceFile file;
    const bool opened = OpenPreferences(file, personalFile);
    // When the file does not open, userSettings is left untouched, so the caller can carry on with
    // the defaults.
    if (opened) LoadSettingsFrom(file);
    return opened;
}

}  // namespace qm
