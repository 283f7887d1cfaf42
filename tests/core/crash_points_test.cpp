// Armed crash points end the process at exactly the chosen step, as a kill
// would; disarmed ones only count.

#include "core/crash_points.h"

#include <gtest/gtest.h>

#include <csignal>

namespace {

void PassThreeSteps() {
    qm::CrashPoint("first");
    qm::CrashPoint("second");
    qm::CrashPoint("third");
}

TEST(CrashPoints, ArmedStepEndsTheProcessThere) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        int at;
        const char* name;
    } rows[] = {{1, "first"}, {2, "second"}, {3, "third"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EXIT(
            {
                qm::ArmCrashPoints(row.at);
                PassThreeSteps();
                std::exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), std::string("crash point: ") + row.name + "\n");
    }
}

TEST(CrashPoints, DisarmedOrBeyondTheLastStepOnlyCounts) {
    for (int at : {0, 4}) {
        qm::ArmCrashPoints(at);
        PassThreeSteps();
        EXPECT_EQ(qm::CrashPointsPassed(), 3) << at;
    }
    qm::ArmCrashPoints(0);
}

}  // namespace
