/*
 * Gives a test a live window with controls of many kinds, and helpers that turn what happened to
 * them into lists of events. SetUp opens the window, adds the controls, shows it, waits until it
 * is active and throws away the events all this caused. A test body then acts on a control's
 * widget and reads the outcome through Drain or ControlEvents, which take events off the toolkit's
 * one shared queue. TearDown closes the window and empties that queue, so the next test can use
 * the same numbers again.
 */
#pragma once

// A small example window holding one control of each kind, for the toolkit's
// window and input tests.

#include "toolkit/canvas.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"

#include <QApplication>
#include <QStyleHints>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace tktest {

inline constexpr int kWin = 1;

// Control numbers of the example window.
enum : int {
    // Controls are looked up by number alone, without their window, so no two entries may share a
    // value.
    cLabel = 83, cLink = 186, cButton = 82, cImageButton = 84, cToggle = 81, cRadioA = 53, cRadioB = 54,
    cCheck = 228, cField = 80, cEditor = 339, cSpin = 99, cSlider = 691, cDropDown = 91, cCombo = 76,
    cList = 49, cMultiList = 79, cTree = 745, cTabs = 51, cSplitter = 2, cContainer = 3, cScrollArea = 34,
    cScrollBar = 17, cProgress = 199, cCanvas = 868, cPicture = 285, cSwatch = 728, cPaneA = 4, cPaneB = 5,
    cInScroll = 195,
};

// Qt's pending events are delivered first, since handling them may add toolkit events. The loop
// then polls until kEventNone marks the queue as empty, and keeps the order of arrival.
inline std::vector<tk::Event> Drain() {
    QCoreApplication::processEvents();
    std::vector<tk::Event> events;
    for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) events.push_back(e);
    return events;
}

// This empties the whole queue and drops what belongs to other controls or is not a control event.
// To look at two controls after one action, call Drain once and filter its result.
inline std::vector<tk::Event> ControlEvents(int control) {
    std::vector<tk::Event> result;
    for (const tk::Event& e : Drain())
        if (e.kind == tk::kEventControl && e.control == control) result.push_back(e);
    return result;
}

// The order is kept, so a test can compare a whole sequence of notifications in one expectation.
inline std::vector<int> Subtypes(const std::vector<tk::Event>& events) {
    std::vector<int> result;
    for (const tk::Event& e : events) result.push_back(e.subtype);
    return result;
}

class ExampleWindow : public ::testing::Test {
protected:
    void SetUp() override {
        using namespace tk;
        // QTest's clicks are half a second apart on its own clock: a short
        // interval keeps them apart whatever the desktop's setting, while the
        // two presses of a double click, at one time, still pair up.
        savedDoubleClickMs = QGuiApplication::styleHints()->mouseDoubleClickInterval();
        // The old interval is saved before the first assertion, because TearDown runs even when
        // SetUp stops part way and would otherwise restore 0.
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(kDoubleClickMs);
        ASSERT_TRUE(OpenWindow(kWin, 700, 500, QStringLiteral("Example"), kWindowCloseBox | kWindowCentred));
        // With holder -1 the control names no other control as its holder. The splitter and the
        // scroll area are added before the controls that name them here.
        const auto at = [](int x, int y, int w, int h, int holder = -1) { return Place{kWin, x, y, w, h, holder}; };
        AddLabel(cLabel, at(4, 4, 90, 20), QStringLiteral("Label"), kAlignRight);
        AddHyperlink(cLink, at(100, 4, 90, 20), QStringLiteral("Link"));
        AddButton(cButton, at(200, 4, 80, 25), QStringLiteral("Save & close"));
        AddImageButton(cImageButton, at(290, 4, 80, 25), QStringLiteral("Image"));
        AddImageButton(cToggle, at(380, 4, 25, 25), QStringLiteral("T"), kButtonToggle);
        AddRadio(cRadioA, at(4, 30, 80, 20), QStringLiteral("A"));
        AddRadio(cRadioB, at(90, 30, 80, 20), QStringLiteral("B"));
        AddCheckBox(cCheck, at(180, 30, 120, 20), QStringLiteral("Check"));
        AddTextField(cField, at(4, 56, 200, 24), QStringLiteral("field"));
        AddTextEditor(cEditor, at(210, 56, 200, 60), QStringLiteral("one\r\ntwo"));
        AddSpin(cSpin, at(420, 56, 80, 24), 0, 65535, 5);
        AddSlider(cSlider, at(4, 120, 200, 24), 0, 9, 3);
        AddDropDown(cDropDown, at(210, 120, 150, 24));
        AddEditableCombo(cCombo, at(370, 120, 150, 24));
        AddList(cList, at(4, 150, 150, 100));
        AddMultiList(cMultiList, at(160, 150, 200, 100), {QStringLiteral("Name"), QStringLiteral("Form")}, {120, 60},
                     kMultiSelect | kTickBoxes);
        AddTree(cTree, at(370, 150, 150, 100));
        AddTabStrip(cTabs, at(4, 256, 300, 30));
        AddSplitter(cSplitter, at(310, 256, 200, 60));
        AddContainer(cPaneA, at(0, 0, 0, 0, cSplitter));
        AddContainer(cPaneB, at(0, 0, 0, 0, cSplitter));
        AddContainer(cContainer, at(520, 256, 100, 60), kBordered);
        AddScrollArea(cScrollArea, at(4, 320, 200, 100));
        AddLabel(cInScroll, at(0, 0, 100, 20, cScrollArea), QStringLiteral("inside"));
        AddScrollBar(cScrollBar, at(210, 320, 16, 100));
        AddProgressBar(cProgress, at(230, 320, 150, 16));
        AddCanvas(cCanvas, at(390, 320, 200, 120), kTakesKeys);
        AddPictureBox(cPicture, at(600, 320, 80, 80));
        AddSwatch(cSwatch, at(600, 410, 25, 25), 0x0000FF);
        ShowWindow(kWin);
        window = detail::WindowWidget(kWin);
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        // Activation comes from the platform some time after the request, and key input needs an
        // active window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        Drain();
    }

    void TearDown() override {
        tk::CloseWindow(kWin);
        // Cleared after the close, so that events the close itself may queue go too.
        tk::ClearEvents();
        QGuiApplication::styleHints()->setMouseDoubleClickInterval(savedDoubleClickMs);
    }

    QWidget* widget(int n) const { return tk::detail::ControlWidget(n); }

    // Borrowed from the toolkit and not deleted here; null until SetUp has shown the window.
    QWidget* window = nullptr;
    static constexpr int kDoubleClickMs = 100;
    int savedDoubleClickMs = 0;
};

}  // namespace tktest
