// Windows over their owners: tied to the owner's native window so that the
// window manager keeps them above it, handing the keyboard back to it when
// they go, shown again where they were, and never shrunk over their controls.

#include "tk_fixture.h"

#include <QScreen>
#include <QWindow>

namespace {

using namespace tk;

constexpr int kMain = 7;
constexpr int kList = 26;
constexpr int kEditor = 27;
constexpr int kStray = 40;

QWidget* W(int n) { return detail::WindowWidget(n); }

// The native window that window n's native window is transient for.
QWindow* TiedTo(int n) {
    QWindow* native = W(n) ? W(n)->windowHandle() : nullptr;
    return native ? native->transientParent() : nullptr;
}

QWindow* Native(int n) { return W(n) ? W(n)->windowHandle() : nullptr; }

bool Activate(int n) {
    W(n)->activateWindow();
    return QTest::qWaitForWindowActive(W(n));
}

// The main window, a list window over it and an edit dialog over the list,
// as the administration windows stand.
class Owners : public ::testing::Test {
protected:
    void SetUp() override { Build(); }
    void TearDown() override { Free(); }

    static void Build() {
        ASSERT_TRUE(OpenWindow(kMain, 800, 600, QStringLiteral("Main"), kWindowCloseBox | kWindowResizable));
        ASSERT_TRUE(OpenWindow(kList, 400, 300, QStringLiteral("List"), kWindowCloseBox | kWindowCentredOnOwner, kMain));
        ASSERT_TRUE(OpenWindow(kEditor, 300, 200, QStringLiteral("Editor"), kWindowFixedDialog | kWindowCentredOnOwner,
                               kList));
        ShowWindow(kMain);
        ShowWindow(kList);
        ShowWindow(kEditor);
        ASSERT_TRUE(Activate(kEditor));
    }
    static void Free() {
        for (int n : {kStray, kEditor, kList, kMain}) CloseWindow(n);
        ClearEvents();
    }
};

TEST_F(Owners, EachWindowIsTiedToItsOwnersNativeWindow) {
    EXPECT_EQ(TiedTo(kMain), nullptr);
    EXPECT_EQ(TiedTo(kList), Native(kMain));
    EXPECT_EQ(TiedTo(kEditor), Native(kList));
    EXPECT_EQ(W(kEditor)->windowType(), Qt::Dialog) << "X writes the owner only for a dialog";
    EXPECT_EQ(W(kMain)->windowType(), Qt::Window);

    // A click on the owner leaves the tie as it was.
    QTest::mouseClick(W(kMain), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    ASSERT_TRUE(Activate(kMain));
    EXPECT_EQ(TiedTo(kEditor), Native(kList));
    EXPECT_EQ(TiedTo(kList), Native(kMain));
}

TEST_F(Owners, ANewOwnerOrNoneRetiesTheWindow) {
    SetParentWindow(kEditor, kMain);
    EXPECT_TRUE(WindowVisible(kEditor)) << "a shown window stays shown";
    EXPECT_EQ(TiedTo(kEditor), Native(kMain));
    SetParentWindow(kEditor, -1);
    EXPECT_EQ(TiedTo(kEditor), nullptr);
    EXPECT_EQ(W(kEditor)->windowType(), Qt::Window) << "a window of its own stays below nothing";

    // An owner that goes leaves its windows standing on their own.
    SetParentWindow(kEditor, kList);
    CloseWindow(kList);
    HideWindow(kEditor);
    ShowWindow(kEditor);
    EXPECT_EQ(TiedTo(kEditor), nullptr);
    EXPECT_EQ(W(kEditor)->windowType(), Qt::Window);

    // A window opened before its owner's native window existed is tied at its show.
    ASSERT_TRUE(OpenWindow(kList, 400, 300, QStringLiteral("List"), kWindowCloseBox));
    ASSERT_TRUE(OpenWindow(kStray, 100, 100, QStringLiteral("Stray"), kWindowFixedDialog, kList));
    ShowWindow(kStray);
    EXPECT_EQ(TiedTo(kStray), Native(kList));
}

// An owner greyed while its dialog is up leaves the dialog usable, whether
// the dialog is made, re-made or moved over it after the owner was greyed.
TEST_F(Owners, AWindowOverAGreyedOwnerTakesInput) {
    SetWindowEnabled(kList, false);
    ASSERT_TRUE(OpenWindow(kStray, 100, 100, QStringLiteral("Stray"), kWindowFixedDialog, kList));
    EXPECT_TRUE(WindowEnabled(kStray)) << "made";
    ASSERT_TRUE(OpenWindow(kEditor, 300, 200, QStringLiteral("Editor"), kWindowFixedDialog, kList));
    EXPECT_TRUE(WindowEnabled(kEditor)) << "re-made";
    SetWindowEnabled(kMain, false);
    SetParentWindow(kEditor, kMain);
    EXPECT_TRUE(WindowEnabled(kEditor)) << "moved";
    SetWindowEnabled(kStray, false);
    SetParentWindow(kStray, kMain);
    EXPECT_FALSE(WindowEnabled(kStray)) << "greyed by the program itself";
}

// The window below a closing one gets the keyboard back: its owner, or the
// first of the owner's owners still on screen.
TEST_F(Owners, TheKeyboardGoesBackToTheOwner) {
    struct Case {
        const char* what;
        bool close;       // freed rather than hidden
        bool listHidden;  // the owner is off screen
        int expected;
    };
    const Case cases[] = {
        {"hidden", false, false, kList},
        {"freed", true, false, kList},
        {"hidden over a hidden owner", false, true, kMain},
        {"freed over a hidden owner", true, true, kMain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Free();
        Build();
        if (c.listHidden) HideWindow(kList);
        ASSERT_TRUE(Activate(kEditor));
        if (c.close) CloseWindow(kEditor);
        else HideWindow(kEditor);
        QCoreApplication::processEvents();  // the activation comes as the platform's event
        EXPECT_EQ(ActiveWindow(), c.expected);
    }
}

// A window manager activates the window clicked on, also one held greyed
// under a message: the keys go back to the uppermost window over it that
// takes input, whichever of the held windows was clicked.
TEST_F(Owners, AClickOnAWindowHeldUnderAMessageLeavesTheKeysWithTheMessage) {
    for (const int clicked : {kMain, kList}) {
        SCOPED_TRACE(clicked);
        Free();
        Build();
        SetWindowEnabled(kMain, false);
        SetWindowEnabled(kList, false);
        ASSERT_TRUE(Activate(kEditor));
        W(clicked)->activateWindow();
        QCoreApplication::processEvents();
        QTest::qWait(20);
        EXPECT_EQ(ActiveWindow(), kEditor);
        EXPECT_EQ(QApplication::activeWindow(), W(kEditor));
    }
    SetWindowEnabled(kMain, true);
    ASSERT_TRUE(Activate(kMain));
    QTest::qWait(20);  // the platform's own activations have come
    EXPECT_EQ(ActiveWindow(), kMain) << "a window that takes input keeps the keys";
}

// While the platform reports no window active (a file dialog of Qt's own just
// closed, the window manager not yet done) the window that opened it keeps
// the keyboard: a message then stands over it and hands the keys back to it.
TEST_F(Owners, WhileNoWindowIsActiveTheLastOneToHoldTheKeyboardKeepsIt) {
    ASSERT_TRUE(Activate(kList));
    QWidget stranger(nullptr, Qt::Dialog);
    stranger.resize(100, 100);
    stranger.show();
    stranger.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&stranger));
    EXPECT_EQ(ActiveWindow(), kList) << "over a window of Qt's own";
    stranger.hide();
    QApplication::setActiveWindow(nullptr);
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    EXPECT_EQ(ActiveWindow(), kList) << "with none active";
    HideWindow(kList);
    EXPECT_EQ(ActiveWindow(), kMain) << "gone, its owner";
}

TEST_F(Owners, AWindowShownAgainComesBackWhereItWas) {
    const QRect first = W(kEditor)->geometry();
    // The owner moves and the window is reopened: it is not centred again.
    MoveWindow(kList, FrameX(kList) + 37, FrameY(kList) + 23);
    HideWindow(kEditor);
    ShowWindow(kEditor);
    EXPECT_EQ(W(kEditor)->geometry(), first) << "hidden and shown";
    for (int round = 0; round < 3; ++round) {
        HideWindow(kEditor);
        ASSERT_TRUE(OpenWindow(kEditor, 300, 200, QStringLiteral("Editor"), kWindowFixedDialog | kWindowCentredOnOwner,
                               kList));
        ShowWindow(kEditor);
        EXPECT_EQ(W(kEditor)->geometry(), first) << "round " << round;
    }
    // Where the user put it, it stays.
    MoveWindow(kEditor, 50, 60);
    const QRect moved = W(kEditor)->geometry();
    HideWindow(kEditor);
    ShowWindow(kEditor);
    EXPECT_EQ(W(kEditor)->geometry(), moved);
}

// A window first shown is centred on its owner all the same.
TEST_F(Owners, TheFirstShowCentresOnTheOwner) {
    const QRect owner = W(kList)->frameGeometry();
    const QRect editor = W(kEditor)->frameGeometry();
    EXPECT_NEAR(editor.center().x(), owner.center().x(), 1);
    EXPECT_NEAR(editor.center().y(), owner.center().y(), 1);
}

TEST_F(Owners, AnOwnedWindowIsNeverShrunkBelowItsSize) {
    struct Case {
        const char* what;
        int window;
        QSize tried;
        QSize kept;
    };
    const Case cases[] = {
        {"a list window keeps its opening size", kList, {150, 90}, {400, 300}},
        {"it may grow", kList, {500, 350}, {500, 350}},
        {"the main window is the program's to size", kMain, {300, 200}, {300, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        W(c.window)->resize(c.tried);
        EXPECT_EQ(W(c.window)->size(), c.kept);
    }
    // The program may set another size; that becomes the least.
    SetInnerSize(kList, 350, 250);
    EXPECT_EQ(W(kList)->size(), QSize(350, 250));
    W(kList)->resize(100, 100);
    EXPECT_EQ(W(kList)->size(), QSize(350, 250));
    // Limits the program sets itself win.
    SetInnerSizeLimits(kList, 200, 150, 0, 0);
    W(kList)->resize(210, 160);
    EXPECT_EQ(W(kList)->size(), QSize(210, 160));
}

}  // namespace
