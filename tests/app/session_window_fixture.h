#pragma once

#include <algorithm>

// The demo school signed in on the stand-in, and the main window built over
// it as the sign-in builds it: real toolbars, pop-ups, combo boxes and the
// editor side, the session commands wired as the program wires them. Control
// events go to the main window's control handler and menu events are kept,
// as the dispatcher will route them.

#include "app/app_state.h"
#include "app/main_loop.h"
#include "app/main_window.h"
#include "app/main_window_start.h"
#include "app/program_icons.h"
#include "app/startup_resources.h"
#include "app/wiring.h"
#include "core/clock.h"
#include "core/resource_pack.h"
#include "editor/edit_queue_state.h"
#include "editor/stand_in_pupils.h"
#include "handlers/main_window_handling.h"
#include "handlers/session_commands_state.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "net/net_state.h"
#include "support/test_paths.h"
#include "sync/download_test_support.h"
#include "sync/paragraph_backups_state.h"
#include "sync/paragraph_saving_state.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/menus.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/combo_fillers.h"
#include "ui/font_specs.h"
#include "ui/main_menus.h"
#include "ui/main_window_state.h"
#include "ui/toolbar_state.h"
#include "ui/ui_state.h"
#include "ui/window_headers_state.h"
#include "ui/window_state.h"

#include <QApplication>
#include <QImage>
#include <QWidget>
#include <QMouseEvent>

#include <string>
#include <vector>

namespace session_test {

inline constexpr qint32 kSchoolSet = 41;  // the demo school's current report set
inline constexpr qint32 kPastSet = 40;
inline constexpr qint64 kNow = 1741600800;  // 2025-03-10 10:00:00 UTC

struct SessionWindow : download_test::DownloadFixture {
    std::vector<tk::Event> menus;  // menu events that reached the dispatcher
    qint64 now = kNow;
    QString login = QStringLiteral("jpatel");  // who signs in; a fixture may choose another

    static void SetUpTestSuite() { app_test::LoadIconsAndFonts(); }

    static QImage GrabWindow(int window, const QString& pngName) {
        QWidget* widget = tk::detail::WindowWidget(window);
        if (widget == nullptr) return QImage();
        const QImage image = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
        image.save(qm_test::BinaryPath(u"/") + pngName);
        return image;
    }

    void SetUp() override {
        DownloadFixture::SetUp();
        tk::ClearEvents();
        ResetProgram();
        qm::programClock.secondsNow = [this] { return now; };
        qm::signedIn.accountCode = download_test::kAccount;
        qm::signedIn.credentials.user = login;
        qm::signedIn.credentials.password = download_test::kPassword;
        ASSERT_EQ(SignIn(login).validated, 1);
        // The sign-in sorted the pupils by name; the tests' rows are written
        // in the service's order.
        std::stable_sort(qm::schoolRecords.studentList.begin(), qm::schoolRecords.studentList.end(),
                         [](const qm::StudentRecord& a, const qm::StudentRecord& b) { return a.id < b.id; });
        qm::schoolRecords.currentReportId = kSchoolSet;
        qm::dataFolders.userFolder = dataFolder + QStringLiteral("user/");
        ASSERT_TRUE(QDir().mkpath(qm::dataFolders.userFolder));
        qm::WireProgram();
        BuildWindow();
        hub->ClearLog();
        recorded.messages.clear();
        recorded.progress.clear();
    }

    void TearDown() override {
        for (int window = 0; window <= 68; ++window) tk::CloseWindow(window);
        for (int popup = 0; popup <= 20; ++popup) tk::FreePopup(popup);  // the main window's menus
        qm::test::ResetOpenedPupil();
        tk::ClearEvents();
        ResetProgram();
        DownloadFixture::TearDown();
    }

    static void ResetProgram() {
        qm::programIdentity.reset();
        qm::programIdentity.programTitle = QStringLiteral("Quillmark");
        qm::programIdentity.mainEditionFlag = 1;
        qm::programIdentity.favouritesIcon = 136;
        qm::workingValues.reset();
        qm::userSettings = qm::UserSettings();
        qm::firstValues.reset();
        qm::editorChoices.reset();
        qm::batchscribeEntry.reset();
        qm::reportPage.reset();
        qm::pageItemList.TakeAll();
        qm::toolbarItems.mainToolbarItems.clear();
        qm::toolbarItems.editorToolbarItems.clear();
        qm::toolbarItems.studentToolbarItems.clear();
        qm::windowHeaderTable.windowHeaders.assign(qm::windowHeaderTable.windowHeaders.size(), qm::WindowHeader());
        qm::toolbarState.reset();
        qm::loginState.reset();
        qm::ForgetSignedInTeacher();
        qm::eventGlobals.reset();
        qm::windowDisableState.reset();
        qm::mainWindowLayout.reset();
        qm::dialogFlags.reset();
        qm::timerWorkState.reset();
        qm::timerDispatch.reset();
        qm::requesterState.reset();
        qm::sessionCommands.reset();
        qm::supportLinks.reset();
        qm::loginDetails.reset();
        qm::signedIn.reset();
        qm::reportContent.pendingParagraphList.clear();
        qm::test::ResetOpenedPupil();
    }

    // Window 7 as the sign-in leaves it, its pupil list built and the first
    // listed pupil open.
    void BuildWindow() {
        qm::windowDisableState.mainWindowTitle = QStringLiteral("Quillmark x64 - Logged in as jpatel");
        qm::BuildMainWindow();  // its toolbars too, through the call table
        qm::BuildMainPopups(0);
        qm::FillReportCombos(qm::schoolRecords.currentReportId, -1);
        qm::FillFormCombos(0, -1, qm::SignedInFormAccess());
        qm::ShowMainWindowAtStart();
        Settle();
        qm::RefreshStudentList(qm::signedIn.credentials);
        Settle();
    }

    // Qt's events, then the main loop's passes until the queue is empty.
    static void Settle() {
        QApplication::processEvents();
        for (int i = 0; i < 500 && tk::PendingEvents() > 0; ++i) qm::RunMainLoopPass();
        QApplication::processEvents();
    }

    static QWidget* Widget(int control) { return tk::detail::ControlWidget(control); }

    static void SendMouse(int control, QEvent::Type type, QPoint at, Qt::KeyboardModifiers modifiers) {
        QWidget* widget = Widget(control);
        ASSERT_NE(widget, nullptr);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
        QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, modifiers);
        QApplication::sendEvent(widget, &event);
    }

    // A left click at x on a canvas, half-way down.
    void ClickAt(int canvas, int x, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const QPoint at(x, tk::ControlHeight(canvas) / 2);
        SendMouse(canvas, QEvent::MouseMove, at, modifiers);
        SendMouse(canvas, QEvent::MouseButtonPress, at, modifiers);
        SendMouse(canvas, QEvent::MouseButtonRelease, at, modifiers);
        Settle();
    }

    static QList<qm::ToolbarItem>& ItemsOf(int canvas) {
        if (canvas == qm::kMainToolbarCanvas) return qm::toolbarItems.mainToolbarItems;
        if (canvas == qm::kEditorToolbarCanvas) return qm::toolbarItems.editorToolbarItems;
        return qm::toolbarItems.studentToolbarItems;
    }

    static const qm::ToolbarItem& Item(int canvas, const QString& label) {
        for (const qm::ToolbarItem& item : ItemsOf(canvas))
            if (item.label == label) return item;
        static const qm::ToolbarItem none;
        ADD_FAILURE() << "no toolbar item " << label.toStdString();
        return none;
    }

    void ClickItem(int canvas, const QString& label, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        const qm::ToolbarItem& item = Item(canvas, label);
        ClickAt(canvas, (item.xStart + item.xEnd) / 2, modifiers);
    }

    static qm::PageItem* FirstReportText() {
        for (qm::PageItem& item : qm::pageItemList)
            if (item.type == qm::kReportTextSection) return &item;
        return nullptr;
    }

    // The body of the first save the stand-in received; empty when none.
    std::string SavedBody() {
        for (const auto& entry : hub->Log())
            if (entry.command == "saveparagraph") return entry.body;
        return std::string();
    }

    // The listed pupils' ids, in row order.
    static std::vector<qint32> ListedIds() {
        std::vector<qint32> ids;
        for (const qm::StudentRecord& row : qm::ListedStudentRows()) ids.push_back(row.id);
        return ids;
    }
};

}  // namespace session_test
