// A field's caret blinks while the user works and rests, shown and still,
// once no input has come for a while: a window left open on a field wakes
// nobody. Input sets it blinking again at the desktop's pace.

#include "tk_fixture.h"

#include "toolkit/caret_rest.h"

#include <QDeadlineTimer>
#include <QLineEdit>

using namespace tk;
using namespace tktest;

namespace {

constexpr int kRestMs = 300;
constexpr int kBlinkMs = 400;
constexpr int kGenerousMs = 30000;

bool Within(int ms, bool (*condition)()) {
    const QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return condition();
}

// Paints of one widget.
struct FieldPaints : QObject {
    int count = 0;
    explicit FieldPaints(QWidget* w) { w->installEventFilter(this); }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++count;
        return false;
    }
};

class CaretRestTest : public ExampleWindow {
protected:
    void SetUp() override {
        ExampleWindow::SetUp();
        savedBlinkMs = QGuiApplication::styleHints()->cursorFlashTime();
        QGuiApplication::styleHints()->setCursorFlashTime(kBlinkMs);
        widget(cField)->setFocus();
    }
    void TearDown() override {
        RestCaretsWhenIdle(0);
        QGuiApplication::styleHints()->setCursorFlashTime(savedBlinkMs);
        ExampleWindow::TearDown();
    }
    int savedBlinkMs = 0;
};

TEST_F(CaretRestTest, TheCaretRestsWithoutInputAndBlinksAgainAtAnyInput) {
    auto* field = static_cast<QLineEdit*>(widget(cField));
    EXPECT_FALSE(CaretsResting()) << "nothing rests before it is asked";
    RestCaretsWhenIdle(kRestMs);
    ASSERT_TRUE(Within(kGenerousMs, CaretsResting));
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), 0);

    // At rest the field is drawn no more: its caret stays as it was shown.
    FieldPaints paints(field);
    QDeadlineTimer quiet(3 * kBlinkMs);
    while (!quiet.hasExpired()) QApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(paints.count, 0);

    // Each kind of input wakes it at the desktop's pace, and it rests again.
    const struct {
        const char* what;
        void (*input)(QWidget*);
    } inputs[] = {
        {"a key", [](QWidget* w) { QTest::keyClick(w, Qt::Key_A); }},
        {"a click", [](QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }},
        {"the window activated", [](QWidget* w) {
             QEvent activate(QEvent::WindowActivate);
             QApplication::sendEvent(w->window(), &activate);
         }},
    };
    for (const auto& input : inputs) {
        SCOPED_TRACE(input.what);
        ASSERT_TRUE(Within(kGenerousMs, CaretsResting));
        input.input(field);
        EXPECT_FALSE(CaretsResting());
        EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), kBlinkMs);
        EXPECT_TRUE(Within(kGenerousMs, CaretsResting));
    }
    EXPECT_EQ(field->text(), QStringLiteral("fielda")) << "the key still reached the field";

    // Ended, the carets blink as the desktop says.
    ASSERT_TRUE(CaretsResting());
    RestCaretsWhenIdle(0);
    EXPECT_FALSE(CaretsResting());
    EXPECT_EQ(QGuiApplication::styleHints()->cursorFlashTime(), kBlinkMs);
}

}  // namespace
