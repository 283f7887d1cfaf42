// The Slate window over the login window: opened once however often it is
// shown, closed only when open, and "RenderSlate" in the connection file
// following each open and close, the frame guard's included.

#include "app/slate_window.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QWidget>

#include "app/app_state.h"
#include "app/login_loop.h"
#include "app/login_windows.h"
#include "model/session_state.h"
#include "support/test_paths.h"
#include "toolkit/events.h"
#include "toolkit/registry.h"
#include "toolkit/slate.h"
#include "toolkit/timers.h"
#include "toolkit/windows.h"
#include "ui/window_numbers.h"

namespace qm {
namespace {

struct SlateWindowTest : ::testing::Test {
    QTemporaryDir folder;
    QString proxyFile;

    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        proxyFile = folder.path() + QStringLiteral("/proxy.txt");
        connectionSettingsState.connectionSettingsFile = proxyFile;
        ASSERT_TRUE(tk::OpenWindow(kLoginWindow, 600, 400, QStringLiteral("Quillmark"), tk::kWindowCloseBox));
        tk::ShowWindow(kLoginWindow);
    }
    void TearDown() override {
        ShowSlate(0, kLoginWindow);
        tk::CloseWindow(kSlateWindow);
        tk::CloseWindow(kLoginWindow);
        connectionSettingsState.reset();
        connectionSettings.reset();
    }

    QByteArray Proxy() const {
        QFile file(proxyFile);
        // The file's lines after its byte-order mark.
        return file.open(QIODevice::ReadOnly) ? file.readAll().replace("\xEF\xBB\xBF", "").trimmed()
                                              : QByteArray("<none>");
    }
};

TEST_F(SlateWindowTest, ClosingAClosedSlateOnlyClearsItsShownMark) {
    slateState.slateShown = 1;
    ShowSlate(0, kLoginWindow);
    EXPECT_EQ(slateState.slateShown, 0);
    EXPECT_EQ(Proxy(), QByteArray("<none>")) << "nothing opened or closed: nothing written";
}

TEST_F(SlateWindowTest, ShownTwiceItIsOneWindowOverItsOwner) {
    ShowSlate(1, kLoginWindow);
    ASSERT_TRUE(tk::WindowExists(kSlateWindow));
    QWidget* first = tk::detail::WindowWidget(kSlateWindow);
    EXPECT_EQ(first->parentWidget()->window(), tk::detail::WindowWidget(kLoginWindow));
    EXPECT_EQ(Proxy(), QByteArray("RenderSlate = 1"));
    EXPECT_GT(slateState.slateWidth, 0);
    EXPECT_EQ(slateState.slateWidth, tk::SlateScreenWidth()) << "the screen covers the maximised window";

    // Hidden by the window system, it is only shown again.
    tk::HideWindow(kSlateWindow);
    QFile::remove(proxyFile);
    ShowSlate(1, kLoginWindow);
    EXPECT_EQ(tk::detail::WindowWidget(kSlateWindow), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(Proxy(), QByteArray("<none>"));

    // Two frames of the login loop's idle part: the second shows its sprite.
    LoginLoopIdle();
    LoginLoopIdle();
    const QImage frame = tk::SlateFrame();
    ASSERT_FALSE(frame.isNull());
    EXPECT_NE(frame.pixel(5, 5) & 0xFFFFFF, 0u) << "the sprite is drawn at the top left first";
    first->grab().toImage().save(qm_test::BinaryPath(u"/slate_window.png"));

    ShowSlate(0, kLoginWindow);
    EXPECT_FALSE(tk::WindowExists(kSlateWindow));
    EXPECT_EQ(slateState.slateOpen, 0);
    EXPECT_EQ(Proxy(), QByteArray("RenderSlate = 0"));
}

// Frames not paced by the display: the login loop's timer closes the Slate,
// and so it does not come back at the next start.
TEST_F(SlateWindowTest, TheLoginFrameGuardClosesItForGood) {
    tk::AddTimer(kLoginWindow, kSlateTimer, 1000, tk::TimerRun::WhileWoken);
    for (const int frames : {80, 81}) {
        SCOPED_TRACE(frames);
        ShowSlate(1, kLoginWindow);
        loginState.slateFrameCount = frames;
        tk::Event tick;
        tick.kind = tk::kEventTimer;
        tick.window = kLoginWindow;
        tick.timer = kSlateTimer;
        HandleLoginEvent(tick);
        EXPECT_EQ(tk::WindowExists(kSlateWindow), frames == 80);
        EXPECT_EQ(Proxy(), frames == 80 ? QByteArray("RenderSlate = 1") : QByteArray("RenderSlate = 0"));
    }
}

}  // namespace
}  // namespace qm
