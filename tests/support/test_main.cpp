#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "support/state_reset.h"

#if defined(QM_TEST_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(QM_TEST_PICTURES)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace qm_test {
namespace {

std::vector<void (*)()>& StepsAfterReset() {
    static std::vector<void (*)()> steps;
    return steps;
}

// Runs before each test's fixture is built, after its suite's set-up.
class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        ResetProgramState();
        for (void (*step)() : StepsAfterReset()) step();
    }
};

}  // namespace

int AfterStateReset(void (*step)()) {
    StepsAfterReset().push_back(step);
    return int(StepsAfterReset().size());
}

}  // namespace qm_test

// The logic layers' tests run under QCoreApplication, so nothing they link
// can open a window; the composition's under QGuiApplication, with fonts and
// pictures but no widgets; the windows' tests get real widgets on the
// offscreen platform, with no display needed.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new qm_test::ResetBeforeEachTest);
    return RUN_ALL_TESTS();
}
