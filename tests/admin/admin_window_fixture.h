#pragma once

// What the tests of the administration windows over the demo school on a
// stand-in share: the main window the windows open over, requesters answered
// by script, the administrator signed in afresh, and clicks, focus moves,
// grabs and messages. `Fixture` names the test's fixture, whose static Serve()
// hands the toolkit's events to its window's handlers.

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QTreeWidget>
#include <QWidget>

#include <gtest/gtest.h>

#include "../sync/download_test_support.h"
#include "core/sinks.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "support/recording_sinks.h"
#include "support/test_paths.h"
#include "support/widget_clicks.h"
#include "support/widget_input.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"

namespace qm::test {

template <typename Fixture>
struct AdminWindowTest : download_test::DownloadFixture {
    RecordingSinks answers{kAnswerYes};

    // The test's own windows are closed first, then this.
    void TearDown() override {
        tk::CloseWindow(kMainWindow);
        windowHeaderTable.reset();
        tk::requesterScript.reset();
        tk::ClearEvents();
        DownloadFixture::TearDown();
    }

    // A sign-in from an empty model, as a new run of the program makes it.
    void SignInAs(const QString& login, int administrator) {
        download_test::ResetModel();
        ASSERT_EQ(SignIn(login).validated, 1);
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials = {login, download_test::kPassword};
        signedIn.isAdministrator = administrator;
    }

    // The main window the administration windows open over, under the
    // program's title; the test may add controls before showing it.
    static void OpenMainWindow() {
        programIdentity.programTitle = QStringLiteral("Quillmark");
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 400, 300, programIdentity.programTitle, tk::kWindowCloseBox));
    }
    // Where each test starts: the main window shown, requesters scripted, what
    // the opening queued served and the service's log emptied.
    void ShowMainWindow() {
        tk::ShowWindow(kMainWindow);
        ScriptRequesters();
        Fixture::Serve();
        hub->ClearLog();
    }
    static void ScriptRequesters() {
        tk::requesterScript.reset();
        tk::requesterScript.active = true;
    }

    // Qt's own events first, then each toolkit event queued, as the main loop
    // hands them to the dispatcher.
    template <typename Handle>
    static void ServeEvents(Handle handle) {
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) handle(e);
    }

    static void Click(int control) {
        ClickShownControl(control);
        Fixture::Serve();
    }
    // Clicks the rows `rowOf` finds for these names, the later ones with Ctrl
    // held.
    template <typename RowOf>
    static void SelectNamedRows(QTreeWidget* tree, const QStringList& names, RowOf rowOf, bool scroll = false) {
        QList<int> rows;
        for (const QString& name : names) {
            rows << rowOf(name);
            ASSERT_GE(rows.last(), 0) << name.toStdString();
        }
        ClickRows(tree, rows, scroll);
        Fixture::Serve();
    }
    // The focus moves on from a field, as Tab moves it.
    static void LeaveField(int field, int next) {
        tk::detail::ControlWidget(field)->setFocus(Qt::TabFocusReason);
        Fixture::Serve();
        tk::detail::ControlWidget(next)->setFocus(Qt::TabFocusReason);
        Fixture::Serve();
    }
    // The window as drawn, saved beside the test program to be looked at.
    static void Grab(int window, const QString& name) {
        const QImage shot = tk::detail::WindowWidget(window)->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(qm_test::BinaryPath(u"/") + name));
    }
    // The bodies of what was shown or asked, without headlines.
    QStringList Said() const {
        QStringList bodies;
        for (const QString& text : answers.Texts())
            bodies << (text.contains(QChar(kHeadlineSeparator)) ? text.section(QChar(kHeadlineSeparator), 1) : text);
        return bodies;
    }
};

}  // namespace qm::test
