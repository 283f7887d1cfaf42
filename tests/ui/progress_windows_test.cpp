// The progress windows and the event pump with real widgets on the offscreen
// platform.

#include "core/state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/status_bar.h"
#include "toolkit/windows.h"
#include "ui/progress_windows.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <gtest/gtest.h>

using namespace qm;

namespace {

struct ProgressTest : ::testing::Test {
    void SetUp() override {
        progressState.reset();
        // The school calls its pupils "Pupils" and its forms "Classes".
        schoolDetails.pupil = 1;
        schoolDetails.class_ = 1;
        programIdentity.programTitle = "Quillmark";
        if (!tk::WindowExists(kConnectionProgressWindow)) CreateProgressWindows();
        tk::ClearEvents();
    }

    void TearDown() override {
        ShowTransferWindow(QString(), 0, 0);
        ShowPrintProgress(QString(), 0, 0);
        progressState.reset();
        programIdentity.reset();
        tk::ClearEvents();
    }

    static bool Enabled(int control) { return tk::detail::ControlWidget(control)->isEnabled(); }

    static void Click(int control) {
        auto* button = qobject_cast<QAbstractButton*>(tk::detail::ControlWidget(control));
        ASSERT_NE(button, nullptr);
        button->click();
    }
};

TEST_F(ProgressTest, WindowsAreBuiltHidden) {
    EXPECT_FALSE(tk::WindowVisible(kConnectionProgressWindow));
    EXPECT_FALSE(tk::WindowVisible(kPrintingProgressWindow));
    EXPECT_EQ(tk::InnerWidth(kConnectionProgressWindow), tk::InnerWidth(kPrintingProgressWindow));
    EXPECT_EQ(tk::WindowTitle(kPrintingProgressWindow), "Quillmark");
    EXPECT_EQ(tk::GetText(kTransferStatusLine), "Internet");
    EXPECT_EQ(tk::GetText(kPrintStatusLine), "Printing");
    EXPECT_TRUE(tk::StatusBarExists(kTransferStatusBar));
}

TEST_F(ProgressTest, StepLinesCountWithTheSchoolsWords) {
    const struct {
        const char* text;
        int steps;
        const char* shown;
    } lines[] = {
        {"Downloading [Students]", 10, "1/10 - Downloading Pupils..."},
        {"Downloading [Forms]", 0, "2/10 - Downloading Classes..."},
        {"Only one", 1, "Only one..."},
        {"Still one", 0, "Still one..."},
        {"Two", 2, "1/2 - Two..."},
        {"Second", 0, "2/2 - Second..."},
        {"Past the count", 0, "3/2 - Past the count..."},
    };
    for (const auto& line : lines) {
        ShowTransferWindow(line.text, line.steps, 1);
        EXPECT_EQ(tk::GetText(kTransferStatusLine), line.shown);
        ShowPrintProgress(line.text, line.steps, 1);
        EXPECT_EQ(tk::GetText(kPrintStatusLine), line.shown);
    }
    EXPECT_TRUE(tk::WindowVisible(kConnectionProgressWindow));
    EXPECT_TRUE(tk::WindowVisible(kPrintingProgressWindow));
    ShowTransferWindow(QString(), 0, 0);
    ShowPrintProgress(QString(), 0, 0);
    EXPECT_FALSE(tk::WindowVisible(kConnectionProgressWindow));
    EXPECT_FALSE(tk::WindowVisible(kPrintingProgressWindow));
}

// Whether `control` lies wholly in the part of `window` above its status bar
// (`bar` pixels high); false when it lies wholly below that part.
bool InSight(int window, int control, int bar) {
    const int visibleBottom = tk::InnerHeight(window) - bar;
    const int top = tk::ControlY(control);
    if (top >= visibleBottom) return false;
    EXPECT_LE(top + tk::ControlHeight(control), visibleBottom) << control << " half hidden";
    return true;
}

TEST_F(ProgressTest, CancelButtonIsShownOnlyWhenTheWorkCanBeCancelled) {
    const int bar = tk::StatusBarHeight(kTransferStatusBar);
    ShowTransferWindow("Sending", 3, 1);
    EXPECT_TRUE(InSight(kConnectionProgressWindow, kTransferCancelButton, bar));
    EXPECT_TRUE(tk::detail::WindowWidget(kConnectionProgressWindow)
                    ->grab()
                    .save(QStringLiteral(QM_BINARY_DIR "/transfer_window_grab.png")));
    ShowTransferWindow("Sending", 0, 0);  // read only when a sequence starts
    EXPECT_TRUE(InSight(kConnectionProgressWindow, kTransferCancelButton, bar));
    ShowTransferWindow("Sending", 3, 0);
    EXPECT_FALSE(InSight(kConnectionProgressWindow, kTransferCancelButton, bar));
    EXPECT_TRUE(InSight(kConnectionProgressWindow, kTransferStatusLine, bar)) << "the line stays in sight";

    ShowPrintProgress("Page", 4, 1);
    EXPECT_TRUE(InSight(kPrintingProgressWindow, kPrintCancelButton, 0));
    ShowPrintProgress("Page", 4, 0);
    EXPECT_FALSE(InSight(kPrintingProgressWindow, kPrintCancelButton, 0));
    EXPECT_TRUE(InSight(kPrintingProgressWindow, kPrintProgressBar, 0)) << "the bar stays in sight";
}

TEST_F(ProgressTest, CancelActsAndANewSequenceClearsIt) {
    const struct {
        int button, line;
        void (*show)(const QString&, int, int);
        std::atomic<int>* flag;
    } windows[] = {
        {kTransferCancelButton, kTransferStatusLine, &ShowTransferWindow, &progressState.transferCancelled},
        {kPrintCancelButton, kPrintStatusLine, &ShowPrintProgress, &progressState.printCancelled},
    };
    for (const auto& w : windows) {
        SCOPED_TRACE(w.button);
        w.show("Working", 5, 1);
        Click(w.button);
        PumpEventsFor(20);
        EXPECT_EQ(w.flag->load(), 1);
        EXPECT_EQ(tk::GetText(w.line), "Cancelling, please wait...");
        EXPECT_FALSE(Enabled(w.button));

        w.show("Working", 0, 1);  // a continued sequence keeps the cancel
        EXPECT_EQ(w.flag->load(), 1);
        w.show("Again", 5, 1);
        EXPECT_EQ(w.flag->load(), 0);
        EXPECT_TRUE(Enabled(w.button));
    }
}

TEST_F(ProgressTest, PumpDropsOtherEventsButLetsCancelAct) {
    tk::PostEvent(7, 182);  // a menu choice while waiting is lost
    tk::Event help;
    help.kind = tk::kEventControl;
    help.control = kGdprExportHelpButton;
    tk::QueueEvent(help);
    tk::Event cancel = help;
    cancel.control = kGdprExportCancelButton;
    tk::QueueEvent(cancel);
    tk::Event other = help;
    other.control = 82;
    tk::QueueEvent(other);
    ShowTransferWindow("Waiting", 2, 1);
    Click(kTransferCancelButton);

    PumpEventsFor(30);
    EXPECT_EQ(tk::PendingEvents(), 0);
    EXPECT_EQ(progressState.transferCancelled.load(), 1);
    EXPECT_EQ(progressState.printCancelled.load(), 0);
    EXPECT_EQ(progressState.gdprExportRequests, kGdprHelpRequest | kGdprCancelRequest);
}

TEST_F(ProgressTest, CloseRequestsOutliveThePumpInTheirOrder) {
    tk::Event close;
    close.kind = tk::kEventClose;
    close.window = 1;
    tk::QueueEvent(close);
    tk::PostEvent(1, 2);  // dropped
    close.window = 7;
    tk::QueueEvent(close);

    PumpEventsFor(30);
    ASSERT_EQ(tk::PendingEvents(), 2);
    EXPECT_EQ(tk::PollEvent().window, 1);
    const tk::Event second = tk::PollEvent();
    EXPECT_EQ(second.kind, tk::kEventClose);
    EXPECT_EQ(second.window, 7);
}

TEST_F(ProgressTest, CancelButtonWorksOutsideThePumpToo) {
    ShowTransferWindow("Waiting", 2, 1);
    Click(kTransferCancelButton);  // bound: acts at once, whatever loop runs
    EXPECT_EQ(progressState.transferCancelled.load(), 1);
    EXPECT_EQ(tk::GetText(kTransferStatusLine), "Cancelling, please wait...");
}

TEST_F(ProgressTest, EmptyTextOnHiddenWindowChangesNothing) {
    ShowTransferWindow("Line", 1, 0);
    ShowTransferWindow(QString(), 0, 0);
    const QString before = tk::GetText(kTransferStatusLine);
    ShowTransferWindow(QString(), 0, 0);
    EXPECT_FALSE(tk::WindowVisible(kConnectionProgressWindow));
    EXPECT_EQ(tk::GetText(kTransferStatusLine), before);
    EXPECT_EQ(progressState.transferStep, 1);
}

}  // namespace
