#include "model/user_settings.h"

#include <QThread>

#include <sched.h>

#include "core/preference_file.h"
#include "model/session_state.h"
#include "model/settings_state.h"

namespace qm {

namespace {

UserSettingKey Int(const char* key, qint64 UserSettings::*member) {
    return {key, member, nullptr};
}
UserSettingKey Text(const char* key, QString UserSettings::*member) {
    return {key, nullptr, member};
}

}  // namespace

const std::vector<UserSettingKey>& UserSettingKeys() {
    static const std::vector<UserSettingKey> keys = {
        Int("RenderScale", &UserSettings::RenderScale),
        Int("RenderUpdateTime", &UserSettings::RenderUpdateTime),
        Int("RenderThreads", &UserSettings::RenderThreads),
        Int("RenderThreaded", &UserSettings::RenderThreaded),
        Int("RenderCommands", &UserSettings::RenderCommands),
        Int("RenderAutoShow", &UserSettings::RenderAutoShow),
        Int("RenderHRuler", &UserSettings::RenderHRuler),
        Int("RenderVRuler", &UserSettings::RenderVRuler),
        Int("RenderPronouns", &UserSettings::RenderPronouns),
        Int("RenderQuickReplace", &UserSettings::RenderQuickReplace),
        Int("RenderSpellingErrors", &UserSettings::RenderSpellingErrors),
        Int("RenderMissingPortraits", &UserSettings::RenderMissingPortraits),
        Int("RenderImageBorder", &UserSettings::RenderImageBorder),
        Int("RenderHighVisibility", &UserSettings::RenderHighVisibility),
        Int("WordCount", &UserSettings::WordCount),
        Int("RenderBankType", &UserSettings::RenderBankType),
        Int("StatementSelect", &UserSettings::StatementSelect),
        Int("ToolbarHeight", &UserSettings::ToolbarHeight),
        Int("ToolbarUpdateTime", &UserSettings::ToolbarUpdateTime),
        Int("RenderScaleDraw", &UserSettings::RenderScaleDraw),
        Int("RenderSpeed", &UserSettings::RenderSpeed),
        Int("RenderFontQuality", &UserSettings::RenderFontQuality),
        Int("SortStudents", &UserSettings::SortStudents),
        Int("AutoSave", &UserSettings::AutoSave),
        Int("SpareBlank", &UserSettings::SpareBlank),
        Int("SkipBlank", &UserSettings::SkipBlank),
        Int("RotateLandscape", &UserSettings::RotateLandscape),
        Int("SeparateJobs", &UserSettings::SeparateJobs),
        Int("PrintDirect", &UserSettings::PrintDirect),
        Int("OpenPDF", &UserSettings::OpenPDF),
        Int("PDFPreview", &UserSettings::PDFPreview),
        Int("HighQualityPreview", &UserSettings::HighQualityPreview),
        Int("HighQualityPDF", &UserSettings::HighQualityPDF),
        Text("LastSubject", &UserSettings::LastSubject),
        Text("LastBank", &UserSettings::LastBank),
        Text("LastFolderTab", &UserSettings::LastFolderTab),
        Text("LastLevel", &UserSettings::LastLevel),
        Text("LastFavourite", &UserSettings::LastFavourite),
        Text("PastReports", &UserSettings::PastReports),
        Int("SeenTerms", &UserSettings::SeenTerms),
        Int("SeenNewsletter", &UserSettings::SeenNewsletter),
        Int("WindowLeft", &UserSettings::WindowLeft),
        Int("WindowTop", &UserSettings::WindowTop),
        Int("WindowWidth", &UserSettings::WindowWidth),
        Int("WindowHeight", &UserSettings::WindowHeight),
        Int("WindowMaximised", &UserSettings::WindowMaximised),
    };
    return keys;
}

int AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return count;
    }
    return std::max(1, QThread::idealThreadCount());
}

void SetSettingDefaults(int processors) {
    userSettings = UserSettings();
    workingValues.reset();
    mergeFields.reset();
    // The Slate window opens only when the connection file asks for it.
    connectionSettings.RenderSlate = 0;
    const qint64 spare = qint64(processors > 0 ? processors : AvailableProcessors()) - 2;
    if (spare > userSettings.RenderThreads) userSettings.RenderThreads = spare;
}

void LoadSettingsFrom(PreferenceFile& file) {
    PreferenceGroup(file, QStringLiteral("Settings"));
    for (const UserSettingKey& key : UserSettingKeys()) {
        const QString name = QLatin1String(key.key);
        if (key.integer)
            userSettings.*(key.integer) = ReadPreferenceInteger(file, name, userSettings.*(key.integer));
        else
            userSettings.*(key.text) = ReadPreferenceString(file, name, userSettings.*(key.text));
    }
}

bool LoadSettings(const QString& personalFile) {
    PreferenceFile file;
    const bool opened = OpenPreferences(file, personalFile);
    if (opened) LoadSettingsFrom(file);
    return opened;
}

}  // namespace qm
