#include <QApplication>
#include <gtest/gtest.h>

#include <cstdlib>

// Every test binary runs with real widgets on the offscreen platform, so a test
// may open windows without a display.
int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
