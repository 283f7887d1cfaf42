#include "toolkit/application.h"

#include <QApplication>
#include <QWidget>

#include "toolkit/caret_rest.h"
#include "toolkit/single_instance.h"
#include "toolkit/toolkit_state.h"
#include "toolkit/windows.h"

#include <cstdlib>
#include <memory>

namespace tk {

namespace {
std::unique_ptr<QApplication> qtApplication;
}

void InitApplication(int& argc, char** argv) {
    if (QApplication::instance() != nullptr) return;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "xcb", 0);
    qtApplication = std::make_unique<QApplication>(argc, argv);
    RestCaretsWhenIdle();
    SetForwardRequestHandler(&BringProgramForward);
}

void ShutdownApplication() {
    // Widgets must not outlive the qtApplication object they were made under,
    // nor menus, status bars and timers, which no window owns.
    if (QApplication::instance() != nullptr) ResetToolkitState();
    CloseAllWindows();
    qtApplication.reset();
}

int RunShellWindow(const char* title) {
    QWidget window;
    window.setWindowTitle(QString::fromUtf8(title));
    window.resize(582, 300);
    window.show();
    return QApplication::exec();
}

}  // namespace tk
