#pragma once

// The login window built over a private data folder, with the stand-in on
// loopback, messages and opened pages recorded, and the loop driven by
// events put on the toolkit's queue. Messages take the program's own road:
// the interface sinks hand them to the message requester, whose platform box
// (window 0 has no owner) records them and answers from a queue.

#include "app/app_state.h"
#include "app/login_account_view.h"
#include "app/login_loop.h"
#include "app/login_windows.h"
#include "app/wiring.h"
#include "core/program_end.h"
#include "model/content_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/undo_lists_state.h"
#include "net/known_accounts.h"
#include "net/net_state.h"
#include "net/signin_test_support.h"
#include "support/opened_pages.h"
#include "support/text_printers.h"
#include "sync/sync_state.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"
#include "ui/interface_sinks.h"
#include "ui/ui_state.h"
#include "ui/window_headers_state.h"

#include <QDir>
#include <QFile>

#include <deque>
#include <memory>
#include <vector>

namespace login_test {

struct ShownMessage {
    QString title;
    QString text;
    int style = 0;
};

struct LoginTest : signin_test::SignInFixture {
    QString previousFolder;
    QStringList opened;          // targets handed to the system
    std::unique_ptr<qm::test::RecordedPages> recordedPages;
    std::vector<ShownMessage> shown;
    std::deque<int> answers;  // answers for the next messages; 0 (Ok) when empty

    void SetUp() override {
        SignInFixture::SetUp();
        // In place of the base fixture's recording sinks, which put them back
        // when the test ends.
        qm::InstallInterfaceSinks();
        // As the program is wired before its login window is built.
        qm::WireProgram();
        qm::requesterState.reset();
        qm::requesterState.systemBox = [this](const QString& title, const QString& text, int style) {
            shown.push_back({title, text, style});
            if (answers.empty()) return 0;
            const int answer = answers.front();
            answers.pop_front();
            return answer;
        };
        previousFolder = QDir::currentPath();
        qm::programIdentity.dataProtectionId = QStringLiteral("ZA000000");
        qm::connectionSettingsState.reset();
        qm::connectionSettingsState.connectionSettingsFile = dataFolder + QStringLiteral("proxy.txt");
        qm::loginState.reset();
        qm::ForgetSignedInTeacher();
        qm::programEnd.reset();
        qm::eventGlobals.reset();
        qm::supportLinks.reset();
        recordedPages = std::make_unique<qm::test::RecordedPages>(opened);
        qm::firstValues.reset();
        qm::schoolDetails.reset();
        qm::reportContent.reset();
        qm::windowDisableState.reset();
        qm::windowHeaderTable.windowHeaders.assign(qm::windowHeaderTable.windowHeaders.size(), qm::WindowHeader());
        qm::undoLists.undoList.clear();
        qm::undoLists.redoList.clear();
        tk::ClearEvents();
    }

    void TearDown() override {
        for (int window : {0, 1, 6, 7, 49}) tk::CloseWindow(window);
        tk::ClearEvents();
        QDir::setCurrent(previousFolder);
        qm::ForgetSignedInTeacher();
        SignInFixture::TearDown();
    }

    // Window 1 as start-up builds it. Window 0 loses the owner it was placed
    // over, so that messages reach the recording box instead of building it
    // and waiting on screen.
    void Build() {
        qm::BuildLoginWindows();
        MessagesToTheBox();
    }
    static void MessagesToTheBox() { qm::requesterState.owner = qm::kNoRequesterOwner; }

    // Opens the connection options as the Options switch does; the first
    // time builds them.
    void ShowOptions() {
        tk::SetState(qm::kOptionsSwitch, 1);
        Post(qm::kOptionsSwitch);
    }

    void WriteFile(const QString& name, const QByteArray& bytes) {
        QFile file(dataFolder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    // The stored accounts of a computer where the demo school was searched.
    void KnowDemoSchool() {
        WriteFile(QStringLiteral("licenses.txt"),
                  "[larkspur]\nLastUsed=2099/01/01 09:00:00\n"
                  "jpatel=2025/03/01 08:00:00|Jaya Patel\n"
                  "rmorgan=1970/01/01 00:00:00|Rhys Morgan\n");
    }

    // Runs loop passes until the queue is empty, then one idle pass.
    void Settle() {
        for (int i = 0; i < 200 && tk::PendingEvents() > 0; ++i) qm::RunLoginLoopPass(0);
        qm::RunLoginLoopPass(0);
    }

    void Post(int control, int subtype = tk::kSubClick) {
        tk::Event event;
        event.kind = tk::kEventControl;
        event.window = qm::kLoginWindow;
        event.control = control;
        event.subtype = subtype;
        tk::QueueEvent(event);
        Settle();
    }

    void PostMenu(int menu) {
        tk::PostEvent(qm::kLoginWindow, menu);
        Settle();
    }

    void PostClose(int window = qm::kLoginWindow) {
        tk::Event event;
        event.kind = tk::kEventClose;
        event.window = window;
        tk::QueueEvent(event);
        Settle();
    }

    void Type(int control, const QString& text) {
        tk::SetText(control, text);
        Post(control, tk::kSubChange);
    }

    // Types the account, searches, chooses the teacher and types the password.
    void FillIn(const QString& account, const QString& login, const QString& password) {
        tk::SetText(qm::kAccountCombo, account);
        Settle();
        if (tk::ItemCount(qm::kUserList) == 0) Post(qm::kSearchButton);
        Choose(login);
        Type(qm::kPasswordField, password);
    }

    // Chooses the user list's row of `login`.
    void Choose(const QString& login) {
        for (int row = 0; row < tk::ItemCount(qm::kUserList); ++row) {
            if (tk::CellText(qm::kUserList, row, 0) == login) {
                tk::SetState(qm::kUserList, row);
                Post(qm::kUserList, tk::kSubChange);
                return;
            }
        }
        ADD_FAILURE() << "no row " << login.toStdString();
    }

    static bool Enabled(int control) {
        QWidget* widget = tk::detail::ControlWidget(control);
        return widget && widget->isEnabled();
    }

    static bool Shown(int control) {
        QWidget* widget = tk::detail::ControlWidget(control);
        QWidget* window = tk::detail::WindowWidget(tk::ControlWindow(control));
        return widget && window && widget->isVisibleTo(window);
    }

    QStringList Commands() {
        QStringList out;
        for (const auto& entry : hub->Log()) out.append(QString::fromStdString(entry.command));
        return out;
    }

    // Texts of the messages shown so far.
    QStringList Messages() const {
        QStringList out;
        for (const auto& message : shown) out.append(message.text);
        return out;
    }
};

}  // namespace login_test
