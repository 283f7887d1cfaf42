#pragma once

// Working values, merge fields, first values, the school's grades and AI
// actions, and the translation of subject phrases. The teacher's settings
// are in user_settings.h, the school's details in school_details.h.

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>
#include <utility>

namespace qm {

// Keys of group "Settings" held back while a SettingsWriteBatch lives
// (settings_colours.cpp), in the order written.
struct SettingsBatch {
    int depth = 0;
    QList<std::pair<QString, QString>> pending;
    void reset() { *this = SettingsBatch(); }
};
inline SettingsBatch settingsBatch;

// Values given their start values with the settings, stored in no file.
struct WorkingValues {
    int tutorialShown = 0;
    int tutorialStep = 0;
    int bookletPrinting = 0;
    QString printPageRange;
    int showRenderSpeed = 0;
    int undoLimit = 2000;
    int pageGapHeight = 80;
    int renderWidth = 0;
    int editorToolbarHeight = 33;
    int studentToolbarHeight = 33;
    int noVisibleReport = 1;
    int setupOpenedAtStart = 0;
    QString lastLayoutFile;
    QHash<QString, qint64> taughtSubjectNames;  // normalised subject names the teacher writes for, value 1
    QString knownAccountDateMask = QStringLiteral("%yyyy/%mm/%dd %hh:%ii:%ss");
    QString serverDateMask = QStringLiteral("%yyyy-%mm-%dd %hh:%ii:%ss");
    QString shortDateMask = QStringLiteral("%dd/%mm/%yy");
    WorkingValues() { taughtSubjectNames.reserve(512); }
    void reset() { *this = WorkingValues(); }
};
inline WorkingValues workingValues;

// The open pupil's report fields; a sample pupil until one is opened.
struct MergeFields {
    QString mergeForename = QStringLiteral("Corwen");
    QString mergeSurname = QStringLiteral("Dellow");
    int mergePronoun = 0;  // 0 He, 1 She, 2 They
    QString mergeUpn;
    QString mergeFormName;
    QString mergeFormFullName;
    QString mergeYearName;
    QString mergeReportName;
    QString mergeTeachers;
    QString mergeTeacherPlural;
    QString mergeHeadName;
    QString mergeDeputyName;
    QString mergeAttendanceUnit;
    void reset() { *this = MergeFields(); }
};
inline MergeFields mergeFields;

// First values of globals shared by the windows.
struct FirstValues {
    int darkMode = 0;
    int shownConnectionIndex = -2;  // matches no index: the indicator is drawn at once
    int appearanceChangeNoticed = 0;
    int storeInstall = 0;
    QString fullAccessText = QStringLiteral("*");
    QString aiCopySourceText;  // the text handed to the AI Copy window
    QString aiCopyKeptText;    // the copy its last opening took
    QString aiCopyResult;      // its result, names and gendered words as placeholders
    void reset() { *this = FirstValues(); }
};
inline FirstValues firstValues;

// ---- grades and AI actions (vocabulary_tables.cpp) ----
// Empty at start-up; the school details fill them after sign-in.
struct GradeEntry {
    qint32 enabled = 0;  // 1 = the grade is in use
    QString name;
    QString text;  // choice text the grade menus are built from
};

struct ActionEntry {
    qint32 enabled = 0;  // 1 = offered
    QString prompt;      // an ability word holds the word
};

inline constexpr int kGradeSlots = 49;
inline constexpr int kAiActionSlots = 23;

struct VocabularyState {
    std::array<GradeEntry, kGradeSlots> grades{};
    std::array<ActionEntry, kAiActionSlots> aiActions{};
    void reset() { *this = VocabularyState(); }
};
inline VocabularyState vocabularyState;

// ---- translation of subject phrases (translation.cpp) ----
struct TranslationState {
    QString translateText;                    // "translate.txt", LF between lines
    QHash<QString, QString> translationMap;   // English phrase -> shown phrase
    int translationSetting = -1;              // setting of the last build; -1 = none yet
    TranslationState() { translationMap.reserve(512); }
    void reset() { *this = TranslationState(); }
};
inline TranslationState translationState;

}  // namespace qm
