/*
 * Checks the minutes that an auto-save choice stands for, and the style and text of a data
 * warning.
 */
#include <gtest/gtest.h>

#include <QString>

#include "core/sinks.h"
#include "model/auto_save.h"
#include "model/school_records.h"
#include "support/recording_sinks.h"

namespace qm {
namespace {

TEST(AutoSaveTest, AutoSaveIntervals) {
    EXPECT_EQ(AutoSaveMinutes(0), 0);  // never
    EXPECT_EQ(AutoSaveMinutes(1), 15);
    EXPECT_EQ(AutoSaveMinutes(3), 60);
    EXPECT_EQ(AutoSaveMinutes(5), 120);
    // Choices 2 and 4 have no exact check: this holds 2 between 15 and 60 minutes and 4 between 60
    // and 120.
    for (qint64 index = 2; index <= 5; ++index)
        EXPECT_GT(AutoSaveMinutes(index), AutoSaveMinutes(index - 1)) << "each choice waits longer";
    for (const qint64 outside : {-1, 6, 1000}) EXPECT_EQ(AutoSaveMinutes(outside), 0) << outside;
}

TEST(DataWarningTest, DataWarningsAreShownAsWarnings) {
    // Set up before the call so that the warning lands in its list, where its kind, style and text
    // can be read.
    test::RecordingSinks recorded(kAnswerYes);
    ShowDataWarning(QStringLiteral("Only the first rows are listed."));
    ASSERT_EQ(recorded.messages.size(), 1);
    EXPECT_EQ(recorded.messages[0].kind, test::Recorded::Shown);
    EXPECT_EQ(recorded.messages[0].notice.style, kMessageWarning);
    EXPECT_EQ(recorded.messages[0].notice.text,
              QStringLiteral("Warning") + QChar(kHeadlineSeparator) + QStringLiteral("Only the first rows are listed."));
}

}  // namespace
}  // namespace qm
