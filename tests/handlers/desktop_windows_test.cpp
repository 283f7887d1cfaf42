// Every window a teacher can open (kEveryWindow), on a real X server for the
// desktop sweep of tests/desktop/keyboard_roads.py, which makes the keys with
// the X server itself and looks at the screen: this test only opens the
// windows the sweep names on its standard input, over the demo school on the
// stand-in as its administrator, and answers where the keys are and what
// reached the stand-in. Skipped unless QM_DESKTOP_WINDOWS is set.
//
// Lines in: "list", "reset", "open NAME", "visible NAME", "focus", "log",
// "quit". Each is answered with one line that starts "@@ ".

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPalette>
#include <QSocketNotifier>
#include <QWidget>
#include <QWindow>

#include <unistd.h>

#include <cstdio>
#include <deque>
#include <string>

#include "dispatched_windows_fixture.h"
#include "every_window.h"
#include "window_openers.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"

namespace qm::desktop_windows_test {

using dispatched_windows_test::ClosingRoute;
using dispatched_windows_test::ClosingWindows;
using namespace window_openers;

const OpenedWindow* Named(const std::string& name) {
    for (const OpenedWindow& opened : kEveryWindow)
        if (name == opened.name) return &opened;
    return nullptr;
}

// Marked, as the test program's own lines share the output.
void Answer(const std::string& line) {
    std::fputs(("@@ " + line + "\n").c_str(), stdout);
    std::fflush(stdout);
}

bool HasKeys(int window) {
    const QWidget* widget = tk::detail::WindowWidget(window);
    return widget && widget->windowHandle() && QGuiApplication::focusWindow() == widget->windowHandle();
}

const char* KindWord(int kind) {
    switch (kind) {
    case tk::kButton:
    case tk::kImageButton: return "button";
    case tk::kList:
    case tk::kMultiList:
    case tk::kTree: return "list";
    case tk::kTextField:
    case tk::kTextEditor:
    case tk::kSpin:
    case tk::kEditableCombo:
    case tk::kDateField: return "field";
    default: return "other";
    }
}

// The control with the keys, its kind, its place on the screen and the
// highlight colour a ring around it is drawn in.
std::string FocusLine() {
    QWidget* focus = QApplication::focusWidget();
    const int control = tk::detail::ControlOf(focus);
    if (focus == nullptr || control < 0) return "focus -1 none 0 0 0 0 #000000";
    QWidget* widget = tk::detail::ControlWidget(control);
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    return "focus " + std::to_string(control) + ' ' + KindWord(tk::ControlKindOf(control)) + ' ' +
           std::to_string(at.x()) + ' ' + std::to_string(at.y()) + ' ' + std::to_string(widget->width()) + ' ' +
           std::to_string(widget->height()) + ' ' +
           widget->palette().color(QPalette::Highlight).name().toStdString();
}

struct DesktopWindows : ClosingWindows {
    std::deque<std::string> lines;
    std::string partial;
    bool quit = false;

    void ReadInput() {
        char buffer[512];
        const ssize_t n = ::read(0, buffer, sizeof buffer);
        if (n <= 0) {
            quit = true;
            return;
        }
        partial.append(buffer, size_t(n));
        for (size_t end; (end = partial.find('\n')) != std::string::npos; partial.erase(0, end + 1))
            lines.push_back(partial.substr(0, end));
    }

    // Until the window has the keys (the window manager activates it), at
    // most a generous while.
    static void WaitForKeys(int window) {
        QElapsedTimer waited;
        waited.start();
        while (!HasKeys(window) && waited.elapsed() < 20000) {
            const tk::Event e = tk::WaitEvent(20);
            if (e.kind != tk::kEventNone) ClosingRoute::Handle(e);
        }
    }

    void Run(const std::string& line) {
        const std::string command = line.substr(0, line.find(' '));
        const std::string name = line.find(' ') == std::string::npos ? std::string() : line.substr(line.find(' ') + 1);
        if (command == "list") {
            std::string names = "windows";
            for (const OpenedWindow& opened : kEveryWindow) names += std::string(" ") + opened.name;
            Answer(names);
        } else if (command == "reset") {
            // Closed by their close boxes first, as a user can close them,
            // then freed; the main window stays: it owns the others.
            for (int w = kLastProgramWindow; w >= 1; --w) {
                if (w == kMainWindow || !tk::WindowVisible(w)) continue;
                tk::detail::WindowWidget(w)->close();
                Serve();
            }
            for (int w = 1; w <= kLastProgramWindow; ++w)
                if (w != kMainWindow) tk::CloseWindow(w);
            Serve();
            hub->ClearLog();
            Answer("reset");
        } else if (command == "open") {
            const OpenedWindow* opened = Named(name);
            if (opened == nullptr) return Answer("unknown " + name);
            opened->open();
            Serve();
            WaitForKeys(opened->window);
            Answer(HasKeys(opened->window) ? FocusLine() : "nokeys");
        } else if (command == "visible") {
            const OpenedWindow* opened = Named(name);
            Answer(opened && tk::WindowVisible(opened->window) ? "visible 1" : "visible 0");
        } else if (command == "focus") {
            Answer(FocusLine());
        } else if (command == "log") {
            std::string sent = "log";
            for (const auto& entry : hub->Log()) sent += ' ' + entry.command;
            Answer(sent);
        } else if (command == "quit") {
            quit = true;
            Answer("bye");
        } else {
            Answer("unknown " + line);
        }
    }
};

TEST_F(DesktopWindows, OpenWhatTheSweepNames) {
    if (qEnvironmentVariableIsEmpty("QM_DESKTOP_WINDOWS")) GTEST_SKIP() << "run by the desktop sweep on X";
    tk::requesterScript.active = true;
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [this] { ReadInput(); });
    Answer("ready");
    while (!quit) {
        const tk::Event e = tk::WaitEvent(20);
        if (e.kind != tk::kEventNone) ClosingRoute::Handle(e);
        while (!lines.empty() && !quit) {
            const std::string line = lines.front();
            lines.pop_front();
            Run(line);
        }
    }
}

}  // namespace qm::desktop_windows_test
