// Stops the blinking of text fields' carets at rest (caret_rest.h): Qt's
// fields blink at the style hints' flash time, follow its changes at once,
// and show a caret that does not blink when it is 0.
#include "toolkit/caret_rest.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QGuiApplication>
#include <QStyleHints>
#include <QTimer>

namespace tk {

namespace {

class CaretRest;
CaretRest* caretRest = nullptr;  // owned by the application object

class CaretRest : public QObject {
public:
    explicit CaretRest(int afterMs) : QObject(qApp), afterMs_(afterMs) {
        connect(this, &QObject::destroyed, [] { caretRest = nullptr; });
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] { Check(); });
        sinceInput_.start();
        timer_.start(afterMs_);
        qApp->installEventFilter(this);
    }

    ~CaretRest() override {
        if (resting_) QGuiApplication::styleHints()->setCursorFlashTime(blinkMs_);
    }

    void SetAfter(int afterMs) {
        afterMs_ = afterMs;
        if (!resting_) timer_.start(afterMs_);
    }
    bool Resting() const { return resting_; }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
        case QEvent::Wheel:
        case QEvent::InputMethod:
        case QEvent::WindowActivate: Woken(); break;
        default: break;
        }
        return false;
    }

private:
    void Woken() {
        sinceInput_.restart();
        if (!resting_) return;
        resting_ = false;
        QGuiApplication::styleHints()->setCursorFlashTime(blinkMs_);
        timer_.start(afterMs_);
    }

    // Input since the timer was set moves the rest on by what is left.
    void Check() {
        const qint64 left = afterMs_ - sinceInput_.elapsed();
        if (left > 0) {
            timer_.start(int(left));
            return;
        }
        blinkMs_ = QGuiApplication::styleHints()->cursorFlashTime();
        resting_ = true;
        QGuiApplication::styleHints()->setCursorFlashTime(0);
    }

    int afterMs_;
    int blinkMs_ = 0;
    bool resting_ = false;
    QElapsedTimer sinceInput_;
    QTimer timer_;
};

}  // namespace

void RestCaretsWhenIdle(int afterMs) {
    if (afterMs <= 0) {
        delete caretRest;
        return;
    }
    if (caretRest != nullptr) caretRest->SetAfter(afterMs);
    else if (qApp != nullptr) caretRest = new CaretRest(afterMs);
}

bool CaretsResting() { return caretRest != nullptr && caretRest->Resting(); }

}  // namespace tk
