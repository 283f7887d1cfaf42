#include "toolkit/clipboard.h"

#include <QApplication>
#include <QClipboard>

namespace tk {

void SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

void SetClipboardImage(const QImage& image) { QGuiApplication::clipboard()->setImage(image); }

void Beep(int, int) { QApplication::beep(); }

}  // namespace tk
