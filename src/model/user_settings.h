#pragma once

// The teacher's settings (group "Settings" of "personal.txt") with their
// defaults, and the working values that start-up gives their first values.
// The values are globals in app/app_state.h (userSettings, workingValues,
// mergeFields).

#include <QString>
#include <QtGlobal>
#include <vector>

namespace qm {

struct PreferenceFile;

// One global value per key; the field is named as the key.
struct UserSettings {
    // Report page and editor.
    qint64 RenderScale = 0;
    qint64 RenderUpdateTime = 16;
    qint64 RenderThreads = 4;
    qint64 RenderThreaded = 0;
    qint64 RenderCommands = 0;
    qint64 RenderAutoShow = 0;
    qint64 RenderHRuler = 0;
    qint64 RenderVRuler = 0;
    qint64 RenderPronouns = 1;
    qint64 RenderQuickReplace = 1;
    qint64 RenderSpellingErrors = 1;
    qint64 RenderMissingPortraits = 0;
    qint64 RenderImageBorder = 0;
    qint64 RenderHighVisibility = 0;
    qint64 WordCount = 1;
    qint64 RenderBankType = 0;
    qint64 StatementSelect = 0;
    qint64 ToolbarHeight = 66;
    // The dividers beside the pupil list and the bank list as the teacher
    // left them; 0 until moved.
    qint64 PupilListWidth = 0;
    qint64 BankListWidth = 0;
    qint64 ToolbarUpdateTime = 40;
    // Read for older files; nothing depends on them.
    qint64 RenderScaleDraw = 0;
    qint64 RenderSpeed = 0;
    qint64 RenderFontQuality = 0;
    // Pupil list, printing and output.
    qint64 SortStudents = 1;
    qint64 AutoSave = 3;
    qint64 SpareBlank = 0;
    qint64 SkipBlank = 0;
    qint64 RotateLandscape = 1;
    qint64 SeparateJobs = 0;
    qint64 PrintDirect = 1;
    qint64 OpenPDF = 1;
    qint64 PDFPreview = 0;
    qint64 HighQualityPreview = 0;
    qint64 HighQualityPDF = 0;
    // Remembered choices and notices.
    QString LastSubject;
    QString LastBank;
    QString LastFolderTab;
    QString LastLevel = QStringLiteral("2b");
    QString LastFavourite = QStringLiteral("General");
    QString PastReports;
    qint64 SeenTerms = 0;
    qint64 SeenNewsletter = 0;
    // The main window's restored area on the screen (0 wide: none kept yet)
    // and whether it was left maximised.
    qint64 WindowLeft = 0;
    qint64 WindowTop = 0;
    qint64 WindowWidth = 0;
    qint64 WindowHeight = 0;
    qint64 WindowMaximised = 0;
};

// One key of UserSettings: exactly one of the two members is set.
struct UserSettingKey {
    const char* key;
    qint64 UserSettings::*integer;
    QString UserSettings::*text;
};
// Every key of the group "Settings", in the order they are read.
const std::vector<UserSettingKey>& UserSettingKeys();

// Gives every setting and working value its start value; last, RenderThreads
// is raised to the processors less 2 when that is larger. `processors` < 1
// asks the system for the processors this process may run on.
void SetSettingDefaults(int processors = 0);
// Processors available for scheduling this process (at least 1).
int AvailableProcessors();

// Reads every key of the group "Settings"; a missing key (or file) keeps the
// value in force. Returns false when the file could not be read.
bool LoadSettings(const QString& personalFile);
void LoadSettingsFrom(PreferenceFile& file);  // takes the group "Settings"

// The teacher's settings.
inline UserSettings userSettings;

}  // namespace qm
