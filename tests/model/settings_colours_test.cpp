/*
 * Checks font colours taken from font specs and the reading and writing of a teacher's personal
 * settings file. Settings tests point dataFolders.userFolder at a temporary folder and work on the
 * shared userSettings. LoadSettings copies the file's values into it, and WriteStringSetting
 * changes the file.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "core/file_writer.h"
#include "core/preference_file.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_colours.h"
#include "model/user_settings.h"
#include "support/utf8.h"

namespace qm {
namespace {

using qm::test::U;

TEST(FontSpecColour, OnlyTheFourthFieldCounts) {
    // The first pair of digits lands in the lowest byte, so "#002050" becomes 0x502000. In
    // "#a0x0ff" the pairs are "a0", "x0" and "ff"; the middle one reads as 0, which gives
    // 0xFF00A0.
    const struct {
        const char* spec;
        qint32 colour;
    } cases[] = {
        {"Arial,8,,#002050", 0x502000},
        {"Courier New,,b,#a00000", 0x0000A0},
        {"Arial,10", 0},
        {"Lucida Handwriting,12,#101040", 0},  // colour in the third field
        {"Arial,10,b,   #FFfF00  ", 0x00FFFF},  // blanks and either case
        {"Arial,10,b,102030", 0},
        {"Arial,10,b,#1", 0x01},
        {"Arial,10,b,#a0x0ff", 0xFF00A0},  // a non-digit ends only its own pair
        {"Arial,10,b,#", 0},
        {"Arial,10,b,#123456,extra", 0x563412},
        {"", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(GetFontSpecColour(U(c.spec)), c.colour) << c.spec;
}

TEST(FontSpecColour, ComputedForEverySchoolSlot) {
    schoolDetails.fonts[kReportFont].spec = U("Verdana,11,,#102030");
    schoolDetails.fonts[kTitleFont].colour = 77;  // stale value is replaced
    ComputeFontColours();
    EXPECT_EQ(schoolDetails.fonts[kReportFont].colour, 0x302010);
    EXPECT_EQ(schoolDetails.fonts[kTitleFont].colour, 0);
    // This slot and the ruler and grades slots are not set here, so their expected colours come
    // from the specs that schoolDetails starts with.
    EXPECT_EQ(schoolDetails.fonts[kCommandFont].colour, 0xA0);
    EXPECT_EQ(schoolDetails.fonts[kRulerFont].colour, 0xA0);
    EXPECT_EQ(schoolDetails.fonts[kGradesFont].colour, 0x502000);
    EXPECT_EQ(schoolDetails.fonts[kSignatureFont].colour, 0);
}

class TeacherSettings : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        userSettings = UserSettings();
        dataFolders.userFolder = folder.path() + U("/");
    }
    void TearDown() override {
        userSettings = UserSettings();
    }
    // The file is closed, and its text flushed to disk, when it goes out of scope, so the settings
    // can be read straight after the call.
    void WritePersonal(const char* text) {
        QFile file(PersonalFilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }
    // Opens the file afresh each time, so the checks see what is on disk and not what is in
    // memory.
    static QString ReadSetting(const char* group, const char* key) {
        PreferenceFile file;
        if (!OpenPreferences(file, PersonalFilePath())) return QStringLiteral("(no file)");
        PreferenceGroup(file, U(group));
        return ReadPreferenceString(file, U(key));
    }
    QTemporaryDir folder;
};

TEST_F(TeacherSettings, GroupValuesReplaceDefaults) {
    // Group and key names match in any case. The AutoSave=5 belongs to another group and must not
    // be picked up.
    WritePersonal("[Searches]\nAutoSave=5\n[SETTINGS]\nautosave=0\nLastLevel=3a\nRenderScale=4\nRenderCommands=1\n");
    // The file says 1, so the check below shows that loading leaves this setting alone.
    userSettings.RenderCommands = 0;
    LoadSettings();
    EXPECT_EQ(userSettings.AutoSave, 0);  // auto-save turned off
    EXPECT_EQ(userSettings.LastLevel, U("3a"));
    EXPECT_EQ(userSettings.RenderScale, 4);
    EXPECT_EQ(userSettings.RenderCommands, 0);  // "Show commands" starts off at every sign-in
    // Keys that are missing from the group keep their defaults.
    EXPECT_EQ(userSettings.LastFavourite, U("General"));
    EXPECT_EQ(userSettings.OpenPDF, 1);
}

TEST_F(TeacherSettings, NoGroupNoFileOrNoSignInKeepDefaults) {
    const UserSettings defaults;
    WritePersonal("[Searches]\nAutoSave=5\nLastLevel=1a\n");
    LoadSettings();
    EXPECT_EQ(userSettings.AutoSave, defaults.AutoSave);
    EXPECT_EQ(userSettings.LastLevel, defaults.LastLevel);

    QFile::remove(PersonalFilePath());
    // A value that is not reset shows that loading without a file leaves the settings in memory as
    // they are.
    userSettings.SortStudents = 9;
    LoadSettings();
    EXPECT_EQ(userSettings.SortStudents, 9);

    dataFolders.userFolder.clear();
    EXPECT_TRUE(PersonalFilePath().isEmpty());
    LoadSettings();
    EXPECT_EQ(userSettings.SortStudents, 9);
}

TEST_F(TeacherSettings, StringSettingIsWrittenAtOnceIntoItsGroup) {
    WritePersonal("[Searches]\ns0=maths\n[Settings]\nLastLevel=2b\n");
    ASSERT_TRUE(WriteStringSetting(U("LastLevel"), U("3a")));
    ASSERT_TRUE(WriteStringSetting(U("LastFavourite"), U("Targets")));
    EXPECT_EQ(ReadSetting("Settings", "LastLevel"), U("3a"));
    EXPECT_EQ(ReadSetting("Settings", "LastFavourite"), U("Targets"));
    EXPECT_EQ(ReadSetting("Searches", "s0"), U("maths"));

    // A write that fails half-way leaves the file as it was.
    fileWriterFault.failAfterBytes = 10;
    EXPECT_FALSE(WriteStringSetting(U("LastLevel"), U("4c")));
    // The fault is shared state, so it is cleared before anything else is written.
    fileWriterFault.reset();
    // The failed write must keep the old value and the other group alike.
    EXPECT_EQ(ReadSetting("Settings", "LastLevel"), U("3a"));
    EXPECT_EQ(ReadSetting("Searches", "s0"), U("maths"));

    dataFolders.userFolder.clear();  // before sign-in there is no file to write
    EXPECT_FALSE(WriteStringSetting(U("LastLevel"), U("1c")));
}

}  // namespace
}  // namespace qm
