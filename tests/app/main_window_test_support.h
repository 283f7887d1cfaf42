/*
 * Gives tests of the main window a common start and finish. Before each test the fixture sets much
 * of the program's global state back to its defaults, then fills in a known edition, title,
 * signed-in teacher and temporary user folder; afterwards it closes the windows and empties the
 * event queue. A derived fixture must call this SetUp before placing state of its own, and this
 * TearDown when it ends. The window is not opened here: a test does that, then lets Settle work
 * off queued events or takes a picture with Grab.
 */
#pragma once

// The main window built offscreen as the post-login start-up builds it, with
// the program's icons and fonts, and events put on the toolkit's queue for
// the main loop.

#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/program_icons.h"
#include "app/startup_resources.h"
#include "app/app_state.h"
#include "app/wiring.h"
#include "core/clock.h"
#include "core/resource_pack.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "support/test_paths.h"
#include "support/text_printers.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/font_specs.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_state.h"
#include "ui/ui_state.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace main_window_test {

// Gives a null image when the window has no widget, so a caller's size check fails instead of
// crashing. The fixed RGB32 format lets images from different grabs be compared directly.
inline QImage Grab(int window) {
    QWidget* widget = tk::detail::WindowWidget(window);
    return widget ? widget->grab().toImage().convertToFormat(QImage::Format_RGB32) : QImage();
}

inline QString BuildFolder() { return qm_test::BinaryPath(); }

struct MainWindowTest : ::testing::Test {
    // googletest makes a new fixture object for each test, so each gets a folder of its own,
    // deleted along with the object.
    QTemporaryDir folder;
    QStringList calls;  // the calls into later parts, in order

    // Runs once for a whole suite and not before each test; derived fixtures inherit it.
    static void SetUpTestSuite() { app_test::LoadIconsAndFonts(); }

    void SetUp() override {
        tk::ClearEvents();
        qm::programIdentity.reset();
        qm::programIdentity.programTitle = QStringLiteral("Quillmark");
        qm::programIdentity.mainEditionFlag = 1;
        qm::programIdentity.favouritesIcon = 136;
        qm::workingValues.reset();
        qm::userSettings = qm::UserSettings();
        qm::firstValues.reset();
        qm::schoolDetails.reset();
        qm::schoolRecords.reset();
        qm::teacherGroups.reset();
        qm::editorChoices.reset();
        qm::batchscribeEntry.reset();
        qm::reportPage.reset();
        qm::openPupil.reset();
        qm::pageItemList.TakeAll();
        // Blanks every header but keeps the table's length, so code that indexes into it still
        // finds its entry.
        qm::windowHeaderTable.windowHeaders.assign(qm::windowHeaderTable.windowHeaders.size(), qm::WindowHeader());
        qm::startupState.reset();
        qm::loginState.reset();
        qm::ForgetSignedInTeacher();
        qm::loginDetails.reset();
        qm::signedIn.reset();
        qm::signedIn.credentials.user = QStringLiteral("jpatel");
        qm::signedIn.credentials.password = QStringLiteral("Bluebell2024");
        qm::eventGlobals.reset();
        qm::dataFolders.reset();
        // QTemporaryDir gives its path without a closing slash; with one added, a file name can be
        // appended directly.
        qm::dataFolders.userFolder = folder.path() + QLatin1Char('/');
        qm::windowDisableState.reset();
        qm::windowDisableState.mainWindowTitle = QStringLiteral("Quillmark x64 - Logged in as jpatel");
        qm::mainWindowLayout.reset();
        qm::dialogFlags.reset();
        qm::timerWorkState.reset();
        qm::timerDispatch.reset();
        qm::requesterState.reset();
        qm::programClock.reset();
    }

    void TearDown() override {
        // Goes through the numbers whether or not a test opened them, so a test need not close its
        // own windows in this range.
        for (int window = 0; window <= 68; ++window) tk::CloseWindow(window);
        // Comes after the closing, so that events queued by it are removed as well.
        tk::ClearEvents();
    }

    // Runs the main loop's passes until the queue is empty.
    static void Settle() {
        // Lets Qt deliver its own events first, since resizes and layouts can put further events
        // on the toolkit's queue for the passes below.
        QCoreApplication::processEvents();
        // The limit of 500 passes keeps a test from hanging when handling one event keeps queueing
        // another.
        for (int i = 0; i < 500 && tk::PendingEvents() > 0; ++i) qm::RunMainLoopPass();
    }

};

}  // namespace main_window_test
