// The start-up wiring of the pupil overview's clicks: after it, a right click
// on canvas 15 of the real main window, taken by the main loop, reaches the
// overview's handler through the dispatcher and shows its popup.

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "handlers/dispatch_tables.h"
#include "handlers/event_dispatch.h"
#include "handlers/pupil_overview_controls.h"
#include "session_window_fixture.h"

namespace session_test {
namespace {

class OverviewClickHooks : public SessionWindow {
protected:
    void SetUp() override {
        SessionWindow::SetUp();
        qm::ResetDispatchTables();
    }
    void TearDown() override {
        qm::ResetDispatchTables();
        SessionWindow::TearDown();
    }
};

TEST_F(OverviewClickHooks, ARightClickOnTheOverviewShowsItsPopup) {
    const auto rightClick = [] {
        const QPoint at(20, tk::ControlHeight(qm::kPupilGrid) - 5);
        QWidget* widget = Widget(qm::kPupilGrid);
        ASSERT_NE(widget, nullptr);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::RightButton,
                              type == QEvent::MouseButtonPress ? Qt::RightButton : Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
        Settle();
    };
    // The overview's row stands in the dispatch table: no start-up wiring is needed.
    rightClick();
    ASSERT_EQ(tk::PopupShowCount(qm::kOverviewPopup), 1);
    const std::vector<tk::MenuEntry> entries = tk::PopupEntries(qm::kOverviewPopup);
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().text, QStringLiteral("Sort"));
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
}

}  // namespace
}  // namespace session_test
