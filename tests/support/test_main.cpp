#include <gtest/gtest.h>

#include <cstdlib>

#ifdef QM_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// The logic layers' tests run under QCoreApplication, so nothing they link
// can open a window; the windows' tests get real widgets on the offscreen
// platform, with no display needed.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    TestApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
