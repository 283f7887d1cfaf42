// The login window shows sooner when its push buttons' pressed faces wait for
// their first press; pressed, each still shows its own pressed face, and a
// toggle's pressed face (the other state it shows) is there from the start.

#include "app/login_test_support.h"
#include "support/test_paths.h"
#include "toolkit/controls.h"
#include "toolkit/draw.h"
#include "toolkit/registry.h"
#include "toolkit/windows.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPixmap>

#include <cstdlib>

namespace {

using login_test::LoginTest;
using namespace qm;

tk::detail::ImageButton* ButtonOf(int control) {
    const tk::detail::ControlRecord* record = tk::detail::FindControl(control);
    if (record == nullptr || record->kind != tk::kImageButton) return nullptr;
    return static_cast<tk::detail::ImageButton*>(record->widget.data());
}

void HoldDown(QWidget* button, bool down) {
    const QPoint at = button->rect().center();
    QMouseEvent event(down ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, at, button->mapToGlobal(at),
                      Qt::LeftButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(button, &event);
}

QImage FaceShown(QWidget* button) { return button->grab().toImage().convertToFormat(QImage::Format_ARGB32); }

// Pixels of `shown` unlike those of `face` (scaled to it): the focus ring
// and the smoothing of the button's paint differ from a face in a few.
int Unlike(const QImage& shown, const QImage& face) {
    const QImage other = face.scaled(shown.size()).convertToFormat(QImage::Format_ARGB32);
    int unlike = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb a = shown.pixel(x, y), b = other.pixel(x, y);
            if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b)) > 24) ++unlike;
        }
    return unlike;
}

TEST_F(LoginTest, APushButtonDrawsItsPressedFaceAtItsFirstPress) {
    Build();
    tk::ShowWindow(kLoginWindow);
    const struct {
        int control;
        const char* name;
    } pushButtons[] = {{kLoginButton, "Login"},         {kLoginHelpButton, "Help"},
                       {kSupportButton, "Email Support"}, {kMessagingLink, "Message Support"},
                       {kStatusPageLink, "Server Status"}, {kSearchButton, "Search"}};
    for (const auto& b : pushButtons) {
        SCOPED_TRACE(b.name);
        tk::detail::ImageButton* button = ButtonOf(b.control);
        ASSERT_NE(button, nullptr);
        if (!button->isVisible()) continue;  // Search and Refresh share a place
        tk::EnableControl(b.control, true);  // as once a licence is typed
        EXPECT_TRUE(button->pressedFace.isNull()) << "drawn before anyone pressed it";
        const QImage atRest = FaceShown(button);

        HoldDown(button, true);
        const QImage pressed = FaceShown(button);
        ASSERT_FALSE(button->pressedFace.isNull()) << "not drawn when pressed";
        EXPECT_NE(pressed, atRest) << "pressed, it looks as at rest";
        EXPECT_LT(Unlike(pressed, button->pressedFace) * 4, Unlike(pressed, button->face)) << "not the pressed face";
        if (b.control == kLoginButton) pressed.save(qm_test::BinaryPath(u"/login_button_pressed.png"));

        // Held again later, the face drawn the first time shows.
        HoldDown(button, false);
        EXPECT_EQ(FaceShown(button), atRest);
        const qint64 drawn = button->pressedFace.cacheKey();
        HoldDown(button, true);
        EXPECT_EQ(FaceShown(button), pressed);
        EXPECT_EQ(button->pressedFace.cacheKey(), drawn);
        button->setDown(false);
    }
    // A toggle shows its other state, not a pressed look: drawn at once.
    const int toggles[] = {kOptionsSwitch, kShowPasswordSwitch};
    for (const int toggle : toggles) {
        SCOPED_TRACE(toggle);
        ASSERT_NE(ButtonOf(toggle), nullptr);
        EXPECT_FALSE(ButtonOf(toggle)->pressedFace.isNull());
    }
}

// While the program draws (a page, with events pumped meanwhile), a first
// press leaves that drawing alone: the plain face shows this once.
TEST_F(LoginTest, AFirstPressWhileTheProgramDrawsLeavesItsDrawingOpen) {
    Build();
    tk::ShowWindow(kLoginWindow);
    tk::detail::ImageButton* button = ButtonOf(kLoginButton);
    ASSERT_NE(button, nullptr);
    tk::EnableControl(kLoginButton, true);
    const QImage atRest = FaceShown(button);
    ASSERT_TRUE(tk::StartDrawingScratch());
    HoldDown(button, true);
    EXPECT_EQ(FaceShown(button), atRest);
    EXPECT_TRUE(tk::DrawingOpen()) << "the program's drawing was closed under it";
    tk::StopDrawing();
    EXPECT_NE(FaceShown(button), atRest) << "drawn at the next paint";
    button->setDown(false);
}

}  // namespace
