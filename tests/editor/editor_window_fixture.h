#pragma once

// Window 7 offscreen with its editor side only, laid out as the main window
// has it: container 18 of a given size holding the editor toolbar 19, the
// group bar 20 (buttons 21 to 33), the page area 34 and the Batchscribe bar
// 35 (buttons 36 to 39), both bars collapsed until the area is arranged. The
// page and the settings it reads start clean (render/page_fixture.h: the
// stand-in measure of fixed lines), and so do the editor's globals.

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <QWidget>

#include "editor/editor_state.h"
#include "model/settings_state.h"
#include "render/page_fixture.h"
#include "render/page_item_release.h"
#include "support/test_paths.h"
#include "toolkit/controls.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/main_window_controls.h"
#include "ui/window_state.h"

namespace qm::test {

inline void OpenEditorWindow(int width, int height) {
    const auto in = [](int holder, int x, int y, int w, int h) { return tk::Place{kMainWindow, x, y, w, h, holder}; };
    ASSERT_TRUE(tk::OpenWindow(kMainWindow, width, height, QStringLiteral("Quillmark"), 0));
    ASSERT_TRUE(tk::AddContainer(kEditorSide, tk::Place{kMainWindow, 0, 0, width, height}));
    tk::AddCanvas(kEditorToolbarCanvas, in(kEditorSide, 0, 0, 0, workingValues.editorToolbarHeight), tk::kTakesKeys);

    tk::AddContainer(kGroupBar, in(kEditorSide, 0, 0, 0, 33), tk::kBordered);
    tk::AddButton(kAddGroupButton, in(kGroupBar, 4, 4, 90, 25), QStringLiteral("Add"));
    tk::AddButton(kDeleteGroupButton, in(kGroupBar, 98, 4, 90, 25), QStringLiteral("Delete"));
    tk::AddButton(kSelectAllButton, in(kGroupBar, 192, 4, 90, 25), QStringLiteral("Select All"));
    for (int i = 0; i < kGroupButtons; ++i)
        tk::AddButton(kFirstGroupButton + i, in(kGroupBar, 286 + 94 * i, 4, 90, 25),
                      QStringLiteral("Group %1").arg(i + 1), tk::kButtonToggle);

    tk::AddScrollArea(kReportPageArea, in(kEditorSide, 0, 0, 0, 0));

    tk::AddContainer(kBatchscribeBar, in(kEditorSide, 0, 0, 0, 33), tk::kBordered);
    tk::AddButton(kBatchscribeHelpButton, in(kBatchscribeBar, 4, 4, 90, 25), QStringLiteral("Help"));
    tk::AddButton(kAddUsingAiButton, in(kBatchscribeBar, 4, 4, 184, 25), QStringLiteral("Add using AI"));
    tk::AddButton(kAddGroupTextButton, in(kBatchscribeBar, 192, 4, 90, 25), QStringLiteral("Add"));
    tk::AddButton(kExitBatchscribeButton, in(kBatchscribeBar, 286, 4, 184, 25), QStringLiteral("Exit Batchscribe"));
    tk::ShowWindow(kMainWindow);
}

// The page items' canvases go with their items, then the window.
inline void CloseEditorWindow() {
    ClearPageItems(0);
    tk::CloseWindow(kMainWindow);
}

// A control as the screen would show it, and the same written as a PNG file
// in the build folder for a look.
inline QImage GrabControl(int control, const QString& pngName = QString()) {
    QWidget* widget = tk::detail::ControlWidget(control);
    if (widget == nullptr) return QImage();
    const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (!pngName.isEmpty()) image.save(qm_test::BinaryPath(u"/") + pngName);
    return image;
}

class EditorWindowTest : public PageTest {
protected:
    static constexpr int kAreaWidth = 900;
    static constexpr int kAreaHeight = 700;

    void SetUp() override {
        PageTest::SetUp();
        OpenEditorWindow(kAreaWidth, kAreaHeight);
    }
    void TearDown() override {
        CloseEditorWindow();
        PageTest::TearDown();
    }
};

}  // namespace qm::test
