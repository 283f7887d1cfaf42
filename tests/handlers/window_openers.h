#pragma once

// How the window tests get a window on screen as the administrator would:
// by its menu, or a layout or section editor over the layout window.

#include <functional>
#include <ostream>

#include <QString>

#include "core/credentials.h"
#include "layout/layout_state.h"
#include "layout/layout_windows.h"
#include "dispatched_windows_fixture.h"
#include "ui/window_numbers.h"

namespace qm::window_openers {

inline const QString kAdmin = QStringLiteral("larkspur");

// One window of a test's table and how it is opened.
struct OpenedWindow {
    const char* name;
    int window;
    std::function<void()> open;
};

inline void PrintTo(const OpenedWindow& opened, std::ostream* out) { *out << opened.name; }

inline void OpenByMenu(int menu) { dispatched_windows_test::RecordWindows::Menu(menu); }

inline void OpenLayoutEditorFor(LayoutEditMode mode, qint32 profile) {
    layoutEdit.layoutEditMode = mode;
    OpenLayoutEditor(qm::Credentials{kAdmin, download_test::kPassword}, profile, kMainWindow, false);
    dispatched_windows_test::RecordWindows::Serve();
}

// A section editor as the layout windows open it: for a new section at row 1.
inline void OpenSectionEditorOver(LayoutEditMode mode, qint32 profile, const std::function<void()>& open) {
    OpenLayoutEditorFor(mode, profile);
    layoutEdit.sectionEditIsNew = 1;
    layoutEdit.sectionEditRow = 1;
    open();
    dispatched_windows_test::RecordWindows::Serve();
}

inline qint32 FirstId(const auto& records) { return records.isEmpty() ? -1 : records.constFirst().id; }

}  // namespace qm::window_openers
