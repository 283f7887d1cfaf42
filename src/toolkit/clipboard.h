#pragma once

// Clipboard, the bell. On X11 the clipboard's contents are lost at exit unless
// a clipboard manager runs.

#include <QImage>
#include <QString>

namespace tk {

void SetClipboardText(const QString& text);
QString ClipboardText();
void SetClipboardImage(const QImage& image);

// The platform bell; pitch and length are not supported and ignored.
void Beep(int pitch = 0, int lengthMs = 0);

}  // namespace tk
