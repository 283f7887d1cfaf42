/*
 * Hands text and images to the application's clipboard, reads text back, and sounds the bell
 * unless a substitute function is installed.
 */
#include "toolkit/clipboard.h"
#include "toolkit/toolkit_state.h"

#include <QApplication>
#include <QClipboard>

#include <utility>

namespace tk {

void SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

void SetClipboardImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

namespace {
// One function-local object, made at first use, that Beep, SetBeepForTest and ResetClipboardState
// share; while it is empty the real bell sounds.
std::function<void(int, int)>& BeepForTest() {
    static std::function<void(int, int)> beep;
    return beep;
}
}  // namespace

void Beep(int pitch, int lengthMs) {
    if (BeepForTest()) BeepForTest()(pitch, lengthMs);
    else QApplication::beep();
}

void SetBeepForTest(std::function<void(int pitch, int lengthMs)> beep) { BeepForTest() = std::move(beep); }

}  // namespace tk

namespace tk::detail {

void ResetClipboardState() {
    BeepForTest() = nullptr;
    QGuiApplication::clipboard()->clear();
}

}  // namespace tk::detail
