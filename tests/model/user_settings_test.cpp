/*
 * Checks the settings a first sign-in gets, how a settings file is laid over them, and the table
 * that ties file keys to fields. SetSettingDefaults writes to userSettings and also to
 * workingValues, mergeFields and connectionSettings. LoadSettings then overwrites only what the
 * file gives, so the defaults have to be set before it. The fixture renews userSettings alone.
 */
#include <gtest/gtest.h>

#include <QString>

#include "model/auto_save.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "support/test_paths.h"

namespace qm {
namespace {

class UserSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        userSettings = UserSettings();
    }
    void TearDown() override { SetUp(); }
};

TEST_F(UserSettingsTest, RenderThreadsIsRaisedToTheProcessorsLessTwo) {
    // The count is processors less two, but never under 4: 8 gives 6, 6 gives 4, and 1 gives 4
    // instead of -1.
    const struct { int processors; qint64 threads; } cases[] = {
        {8, 6}, {4, 4}, {6, 4}, {7, 5}, {1, 4}, {64, 62},
    };
    for (const auto& c : cases) {
        SetSettingDefaults(c.processors);
        EXPECT_EQ(userSettings.RenderThreads, c.threads) << c.processors;
    }
    SetSettingDefaults();
    EXPECT_GE(userSettings.RenderThreads, std::max<qint64>(4, AvailableProcessors() - 2));
}

TEST_F(UserSettingsTest, DefaultsOfAFirstSignIn) {
    // Each of these starts at a value other than its default, so the checks below pass only if
    // SetSettingDefaults really writes the field.
    userSettings.SortStudents = 0;
    userSettings.LastBank = QStringLiteral("stale");
    workingValues.undoLimit = 5;
    mergeFields.mergeForename = QStringLiteral("Someone");
    connectionSettings.RenderSlate = 1;
    SetSettingDefaults(4);

    const UserSettings& s = userSettings;
    EXPECT_EQ(s.SortStudents, 1);  // "Surname, Forename"
    // Compared through AutoSaveMinutes, which fixes the interval and not the number stored for it.
    EXPECT_EQ(AutoSaveMinutes(s.AutoSave), 60);
    EXPECT_EQ(s.RenderPronouns, 1);
    EXPECT_EQ(s.RenderQuickReplace, 1);
    EXPECT_EQ(s.RenderSpellingErrors, 1);
    EXPECT_EQ(s.RenderCommands, 0);
    EXPECT_EQ(s.OpenPDF, 1);
    EXPECT_EQ(s.RotateLandscape, 1);
    EXPECT_EQ(s.RenderUpdateTime, 16);
    EXPECT_EQ(s.ToolbarUpdateTime, 40);
    EXPECT_EQ(s.ToolbarHeight, 66);
    EXPECT_EQ(s.RenderThreaded, 0);
    EXPECT_EQ(s.LastLevel, QStringLiteral("2b"));
    EXPECT_EQ(s.LastFavourite, QStringLiteral("General"));
    EXPECT_TRUE(s.LastBank.isEmpty());

    EXPECT_EQ(workingValues.undoLimit, 2000);
    EXPECT_EQ(workingValues.pageGapHeight, 80);
    EXPECT_EQ(workingValues.noVisibleReport, 1);
    EXPECT_EQ(workingValues.serverDateMask, QStringLiteral("%yyyy-%mm-%dd %hh:%ii:%ss"));
    EXPECT_EQ(workingValues.knownAccountDateMask, QStringLiteral("%yyyy/%mm/%dd %hh:%ii:%ss"));
    EXPECT_EQ(workingValues.shortDateMask, QStringLiteral("%dd/%mm/%yy"));
    EXPECT_EQ(mergeFields.mergeForename, QStringLiteral("Corwen"));
    EXPECT_EQ(mergeFields.mergeSurname, QStringLiteral("Dellow"));
    EXPECT_EQ(mergeFields.mergePronoun, 0);
    EXPECT_EQ(connectionSettings.RenderSlate, 0);
}

TEST_F(UserSettingsTest, FileValuesWinAndMissingKeysKeepTheValueInForce) {
    // With 16 processors the default is 14 threads, so the 2 expected below can only come from the
    // file.
    SetSettingDefaults(16);
    userSettings.LastSubject = QStringLiteral("History");  // in force, not in the file
    ASSERT_TRUE(LoadSettings(qm_test::DataPath(u"/fixtures/personal.txt")));
    const UserSettings& s = userSettings;
    EXPECT_EQ(s.RenderThreads, 2);  // file beats the raised default; other groups ignored
    EXPECT_EQ(s.SortStudents, 0);   // key matched without regard to case
    EXPECT_EQ(s.LastBank, QStringLiteral("Science bank"));
    EXPECT_EQ(s.AutoSave, 5);
    // An empty value counts as 0 and replaces the default of 1, unlike an absent key, which
    // changes nothing.
    EXPECT_EQ(s.RenderPronouns, 0);  // present but empty: no number
    EXPECT_EQ(s.LastLevel, QStringLiteral("3a"));
    EXPECT_EQ(s.LastSubject, QStringLiteral("History"));
    EXPECT_EQ(s.ToolbarHeight, 66);
}

TEST_F(UserSettingsTest, MissingFileKeepsEverything) {
    SetSettingDefaults(8);
    // Not put back by the failed load, which shows that a missing file doesn't trigger the
    // defaults again.
    userSettings.RenderScale = 7;
    EXPECT_FALSE(LoadSettings(qm_test::DataPath(u"/fixtures/no-such-personal.txt")));
    EXPECT_EQ(userSettings.RenderScale, 7);
    EXPECT_EQ(userSettings.RenderThreads, 6);
}

TEST_F(UserSettingsTest, EveryKeyIsReadOnceAndNamesItsField) {
    QStringList names;
    for (const UserSettingKey& key : UserSettingKeys()) {
        // Exactly one of the two member pointers must be set; a key with both or neither fails
        // here.
        EXPECT_NE(key.integer == nullptr, key.text == nullptr) << key.key;
        // Lower-cased because the file's keys match without regard to case, so two keys differing
        // only in case would be one key.
        names.append(QString::fromLatin1(key.key).toLower());
    }
    names.removeDuplicates();
    EXPECT_EQ(names.size(), qsizetype(UserSettingKeys().size()));
    EXPECT_TRUE(names.contains(QStringLiteral("rendercommands")));
    EXPECT_TRUE(names.contains(QStringLiteral("renderfontquality")));
}

}  // namespace
}  // namespace qm
