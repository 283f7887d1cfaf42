#pragma once

// The Forms and Subjects windows and their dialogs offscreen over the demo
// school on a stand-in, signed in as its administrator: each event goes to
// its window's own handler (the handlers' tests put the dispatcher there),
// clicks and keys are sent to the real widgets, and the stand-in's log tells
// what was sent.

#include <gtest/gtest.h>

#include "support/widget_clicks.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHash>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <string>
#include <vector>

#include "../sync/download_test_support.h"
#include "core/json.h"
#include "core/resource_pack.h"
#include "admin_window_route.h"
#include "model/signed_in.h"
#include "support/opened_pages.h"
#include "support/test_paths.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/image.h"
#include "toolkit/registry.h"
#include "toolkit/requesters.h"
#include "toolkit/windows.h"
#include "ui/window_headers.h"
#include "ui/window_headers_state.h"
#include "ui/window_numbers.h"
#include "ui/window_state.h"

namespace qm::record_windows_test {

using download_test::kPassword;

// The members of a request body, by name.
inline QHash<QString, QString> MembersOf(const std::string& body) {
    JsonDocument doc;
    JsonError error;
    QHash<QString, QString> members;
    if (!ParseJson(QByteArray::fromStdString(body), doc, error)) return members;
    for (const JsonMember& member : doc.Root().Members()) members.insert(member.first.toString(), member.second.Text());
    return members;
}

// The icons the windows show, by their numbers in the program's icon list.
inline void LoadWindowIcons() {
    const struct {
        int number;
        const char* entry;
    } icons[] = {
        {3, "icons/m_add.png"},    {4, "icons/o_add.png"},  {7, "icons/m_edit.png"},  {8, "icons/o_edit.png"},
        {52, "icons/refresh.png"}, {53, "icons/ok.png"},    {54, "icons/cancel.png"}, {64, "icons/help.png"},
        {200, "icons/plus.png"},   {201, "icons/edit.png"}, {203, "icons/remove.png"},
    };
    for (const auto& icon : icons)
        ASSERT_EQ(tk::DecodeImage(LoadPackEntry(ProgramPack(), QString::fromLatin1(icon.entry)), icon.number),
                  icon.number)
            << icon.entry;
}

// `Route::Handle` takes each event as the main loop hands it on.
template <typename Route>
struct RecordWindowsServed : download_test::DownloadFixture {
    void SetUp() override {
        DownloadFixture::SetUp();
        LoadWindowIcons();
        ASSERT_EQ(SignIn(QStringLiteral("larkspur")).validated, 1);
        signedIn.accountCode = download_test::kAccount;
        signedIn.credentials = {QStringLiteral("larkspur"), kPassword};
        signedIn.isAdministrator = 1;
        programIdentity.programTitle = QStringLiteral("Quillmark");
        ASSERT_TRUE(tk::OpenWindow(kMainWindow, 400, 300, programIdentity.programTitle, tk::kWindowCloseBox));
        tk::ShowWindow(kMainWindow);
        Serve();
        hub->ClearLog();
        recorded.messages.clear();
        recorded.progress.clear();
    }
    void TearDown() override {
        for (int w = 1; w <= kLastProgramWindow; ++w) tk::CloseWindow(w);
        windowHeaderTable.reset();
        tk::ClearEvents();
        DownloadFixture::TearDown();
    }

    // The events as the main loop hands them on.
    static void Serve() {
        QCoreApplication::processEvents();
        for (tk::Event e = tk::PollEvent(); e.kind != tk::kEventNone; e = tk::PollEvent()) Route::Handle(e);
    }
    static void Menu(int menu) {
        tk::Event e;
        e.kind = tk::kEventMenu;
        e.menu = menu;
        e.window = kMainWindow;
        tk::QueueEvent(e);
        Serve();
    }
    static void Click(int control) {
        test::ClickShownControl(control);
        Serve();
    }
    static QTreeWidget* Tree(int list) { return qobject_cast<QTreeWidget*>(tk::detail::ControlWidget(list)); }
    static QStringList Column(int list, int column = 0) {
        QStringList cells;
        for (int row = 0; row < tk::ItemCount(list); ++row) cells << tk::CellText(list, row, column);
        return cells;
    }
    static int RowOf(int list, const QString& name) { return int(Column(list).indexOf(name)); }
    // Clicks the rows of these names, the later ones with Ctrl held.
    static void SelectRows(int list, const QStringList& names) {
        QTreeWidget* tree = Tree(list);
        ASSERT_NE(tree, nullptr);
        bool first = true;
        for (const QString& name : names) {
            const int row = RowOf(list, name);
            ASSERT_GE(row, 0) << name.toStdString();
            tree->scrollToItem(tree->topLevelItem(row));
            test::ClickAt(tree->viewport(), tree->visualItemRect(tree->topLevelItem(row)).center(),
                          first ? Qt::NoModifier : Qt::ControlModifier);
            first = false;
        }
        Serve();
    }
    static void DoubleClickRow(int list, const QString& name) {
        QTreeWidget* tree = Tree(list);
        const int row = RowOf(list, name);
        ASSERT_GE(row, 0) << name.toStdString();
        tree->scrollToItem(tree->topLevelItem(row));
        const QPoint at = tree->visualItemRect(tree->topLevelItem(row)).center();
        test::ClickAt(tree->viewport(), at);
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &twice);
        QMouseEvent release(QEvent::MouseButtonRelease, at, tree->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(tree->viewport(), &release);
        Serve();
    }
    // The line edit of a field or of an editable combo.
    static QLineEdit* Edit(int control) {
        QWidget* widget = tk::detail::ControlWidget(control);
        if (auto* combo = qobject_cast<QComboBox*>(widget)) return combo->lineEdit();
        return qobject_cast<QLineEdit*>(widget);
    }
    // Types over what the field held, as the keyboard would, each key served
    // before the next; an empty text clears it with Backspace.
    static void Type(int control, const QString& text) {
        QLineEdit* edit = Edit(control);
        ASSERT_NE(edit, nullptr) << control;
        edit->setFocus();
        edit->selectAll();
        if (text.isEmpty()) {
            QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
            QApplication::sendEvent(edit, &back);
        }
        for (const QChar c : text) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(edit, &key);
            Serve();
        }
        Serve();
    }
    static void PressReturn(int control) {
        QWidget* widget = tk::detail::ControlWidget(control);
        ASSERT_NE(widget, nullptr);
        QWidget* target = Edit(control) != nullptr ? static_cast<QWidget*>(Edit(control)) : widget;
        target->setFocus();
        QCoreApplication::processEvents();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(target, &press);
        Serve();
    }
    // Picks the combo's entry with the arrow keys, as the keyboard would.
    static void Choose(int combo, const QString& text) {
        auto* box = qobject_cast<QComboBox*>(tk::detail::ControlWidget(combo));
        ASSERT_NE(box, nullptr) << combo;
        const int wanted = box->findText(text);
        ASSERT_GE(wanted, 0) << text.toStdString();
        box->setFocus();
        while (box->currentIndex() != wanted) {
            QKeyEvent key(QEvent::KeyPress, box->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier);
            QApplication::sendEvent(box, &key);
        }
        Serve();
    }
    static QString Shown(int combo) {
        const int selected = tk::GetState(combo);
        return selected >= 0 ? tk::ItemText(combo, selected) : tk::GetText(combo);
    }
    std::vector<QHash<QString, QString>> Sent(const std::string& command) {
        std::vector<QHash<QString, QString>> sent;
        for (const auto& entry : hub->Log())
            if (entry.command == command) sent.push_back(MembersOf(entry.body));
        return sent;
    }
    // The bodies of what was shown or asked, without headlines.
    QStringList Said() const { return Messages(); }
    static QString Title(int window) { return windowHeaderTable.windowHeaders[size_t(window)].title; }
    static int Overlay(int window) { return IconOverlay(windowHeaderTable.windowHeaders[size_t(window)].icon); }
    static void Grab(int window, const QString& name) {
        const QImage shot = tk::detail::WindowWidget(window)->grab().toImage();
        ASSERT_FALSE(shot.isNull());
        EXPECT_TRUE(shot.save(qm_test::BinaryPath(QStringLiteral("/")) + name));
    }
};

// The windows with the home folder moved to a fresh one, where the past
// reports window looks for files, the requesters scripted and the help
// pages the windows open recorded.
template <typename Route>
struct RecordWindowsAtHomeServed : RecordWindowsServed<Route> {
    QTemporaryDir home;
    QByteArray savedHome;
    test::OpenedPages pages;

    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        savedHome = qgetenv("HOME");
        qputenv("HOME", home.path().toUtf8());
        RecordWindowsServed<Route>::SetUp();
        tk::requesterScript.active = true;
    }
    void TearDown() override {
        RecordWindowsServed<Route>::TearDown();
        qputenv("HOME", savedHome);
    }
};

using RecordWindows = RecordWindowsServed<AdminWindowRoute>;
using RecordWindowsAtHome = RecordWindowsAtHomeServed<AdminWindowRoute>;

}  // namespace qm::record_windows_test
