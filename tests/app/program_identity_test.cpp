/*
 * Checks how the program works out its edition, title and mode from the path of its own
 * executable. A table of file names runs through one parameterised test, which passes each path to
 * DetectProgramIdentityFrom and compares the global programIdentity with the values in the row.
 * Single tests then cover the development run, the favourites headings, two detections in a row
 * and the update copy. Since every detection writes to the same global record, the table's fixture
 * resets it before and after each row.
 */
#include "app/program_identity.h"
#include "app/app_state.h"
#include "model/session_state.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace qm {
namespace {

struct IdentityCase {
    const char* name;  // of the case, for the test's name
    const char* fileName;
    const char* title;
    int mainEdition;
    int secondEdition;
    bool selfUpdate;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// IdentityCase. Without it a failing row would be printed as raw bytes instead of its file name.
void PrintTo(const IdentityCase& c, std::ostream* out) { *out << '"' << c.fileName << '"'; }

class ProgramIdentityTable : public ::testing::TestWithParam<IdentityCase> {
protected:
    void SetUp() override { programIdentity.reset(); }
    void TearDown() override { programIdentity.reset(); }
};

TEST_P(ProgramIdentityTable, TitleEditionAndEditionValues) {
    const IdentityCase& c = GetParam();
    // The folder has a blank in it on purpose: blanks are dropped from the title only, so the path
    // must come back exactly as it was given.
    const QString path = QStringLiteral("/opt/school apps/") + QString::fromUtf8(c.fileName);
    DetectProgramIdentityFrom(path);

    EXPECT_EQ(programIdentity.programPath, path);
    EXPECT_EQ(programIdentity.programFileName, QString::fromUtf8(c.fileName));
    EXPECT_EQ(programIdentity.programTitle, QString::fromUtf8(c.title));
    EXPECT_EQ(programIdentity.mainEditionFlag, c.mainEdition);
    EXPECT_EQ(programIdentity.secondEditionFlag, c.secondEdition);
    EXPECT_EQ(programIdentity.selfUpdateMode, c.selfUpdate);
    // Without the main edition's flag the second edition's values apply.
    const bool main = c.mainEdition == 1;
    EXPECT_EQ(programIdentity.companyName, main ? QStringLiteral("Harrowmere Limited") : QStringLiteral("Tandaro Limited"));
    // A name of neither edition also lands on the second branch: the row "Reports" has both flags
    // 0 and still expects icon 137.
    EXPECT_EQ(programIdentity.favouritesIcon, main ? 136 : 137);
    EXPECT_FALSE(programIdentity.dataProtectionId.isEmpty());
}

// The rows pin down the order of the rules. Blanks go first and then one trailing "x64" in either
// case, so "Quill mark X64" loses its blanks, then its ending; a doubled ending loses just the
// last one, and a tab is no blank. Editions are told by how the name begins, ignoring case, while
// the title keeps its own capitals. A name beginning with "update" is an update copy and gets
// neither flag, whatever follows. The case name becomes part of the test's name, so it must be
// unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    FileNames, ProgramIdentityTable,
    ::testing::Values(IdentityCase{"MainEdition", "Quillmark", "Quillmark", 1, 0, false},
                      IdentityCase{"BlanksRemoved", "Quillmark 2", "Quillmark2", 1, 0, false},
                      IdentityCase{"SecondEditionWithoutX64", "Tandaro x64", "Tandaro", 0, 1, false},
                      IdentityCase{"SecondEditionShortName", "TAx64", "TA", 0, 1, false},
                      IdentityCase{"MainEditionInitials", "qm", "qm", 1, 0, false},
                      IdentityCase{"OnlyTheLastX64Removed", "Quillmarkx64x64", "Quillmarkx64", 1, 0, false},
                      IdentityCase{"UpperCaseMainEdition", "QUILLMARK", "QUILLMARK", 1, 0, false},
                      IdentityCase{"SecondEditionPrefix", "TandaroOld", "TandaroOld", 0, 1, false},
                      IdentityCase{"BlanksAndUpperCaseX64", "Quill mark X64", "Quillmark", 1, 0, false},
                      IdentityCase{"TabKept", "Quillmark\tcopy", "Quillmark\tcopy", 1, 0, false},
                      IdentityCase{"UpdateCopy", "Update Quillmark", "UpdateQuillmark", 0, 0, true},
                      IdentityCase{"UpdateCopyInCapitals", "UPDATE-tandaro", "UPDATE-tandaro", 0, 0, true},
                      IdentityCase{"UnknownNameIsNeitherEdition", "Reports", "Reports", 0, 0, false},
                      IdentityCase{"OnlyX64", "x64", "", 0, 0, false},
                      IdentityCase{"OnlyBlanks", "   ", "", 0, 0, false}),
    [](const ::testing::TestParamInfo<IdentityCase>& info) { return std::string(info.param.name); });

TEST(ProgramIdentity, DevelopmentRunIsTheMainEditionWithoutAPath) {
    // The capital T differs from the real test binary's name, so the two tests together show that
    // case does not matter. The path is left empty while the file name is kept.
    DetectProgramIdentityFrom(QStringLiteral("/work/build/Test_app"));
    EXPECT_EQ(programIdentity.programTitle, QStringLiteral("Quillmark"));
    EXPECT_TRUE(programIdentity.programPath.isEmpty());
    EXPECT_EQ(programIdentity.programFileName, QStringLiteral("Test_app"));
    EXPECT_EQ(programIdentity.mainEditionFlag, 1);
    EXPECT_EQ(programIdentity.secondEditionFlag, 0);
    EXPECT_FALSE(programIdentity.selfUpdateMode);
}

TEST(ProgramIdentity, FavouritesHeadingBlockHoldsSixSubHeadings) {
    DetectProgramIdentityFrom(QStringLiteral("/usr/bin/Quillmark"));
    // Each entry is "L", a tab, the heading and a carriage return; the last entry has its carriage
    // return too, so entries can be joined without a special case at the end.
    EXPECT_EQ(programIdentity.favouritesHeadingBlock,
              QStringLiteral("L\tGeneral\rL\tExcellent\rL\tGood\rL\tSatisfactory\rL\tParagraphs\rL\tTargets\r"));
}

TEST(ProgramIdentity, EditionFlagsDoNotCarryOverFromAnEarlierName) {
    // No reset between the two calls: the second detection itself has to clear the flag that the
    // first one set.
    DetectProgramIdentityFrom(QStringLiteral("/usr/bin/Tandaro"));
    DetectProgramIdentityFrom(QStringLiteral("/usr/bin/Quillmark"));
    EXPECT_EQ(programIdentity.mainEditionFlag, 1);
    EXPECT_EQ(programIdentity.secondEditionFlag, 0);
}

// This test binary is itself a development run of the build's test folder.
TEST(ProgramIdentity, RunningTestBinaryIsADevelopmentRun) {
    // Checked first because the rest depends on it: if the test program were built under another
    // name, it would no longer count as a development run.
    EXPECT_TRUE(RunningExecutablePath().endsWith(QStringLiteral("/test_app")));
    DetectProgramIdentity();
    EXPECT_EQ(programIdentity.programTitle, QStringLiteral("Quillmark"));
    EXPECT_TRUE(programIdentity.programPath.isEmpty());
}

// An update copy is neither edition; what it does is the self-update test's.
TEST(ProgramIdentity, UpdateCopyIsSelfUpdateModeOfNoEdition) {
    // The main edition's name follows the word "update" here, which must not be enough to set its
    // flag.
    DetectProgramIdentityFrom(QStringLiteral("/Users/ann/Downloads/update Quillmark"));
    ASSERT_TRUE(programIdentity.selfUpdateMode);
    EXPECT_EQ(programIdentity.programTitle, QStringLiteral("updateQuillmark"));
    EXPECT_EQ(programIdentity.mainEditionFlag, 0);
    EXPECT_EQ(programIdentity.secondEditionFlag, 0);
}

}  // namespace
}  // namespace qm
