#pragma once

// Clipboard, the bell. On X11 the clipboard's contents are lost at exit unless
// a clipboard manager runs.

#include <QImage>
#include <QString>

#include <functional>

namespace tk {

void SetClipboardText(const QString& text);
QString ClipboardText();
void SetClipboardImage(const QImage& image);

// The platform bell; pitch and length are not supported and ignored.
void Beep(int pitch = 0, int lengthMs = 0);
// Test seam: when set, Beep calls it instead of sounding the bell (tests count
// beeps with it). Pass nullptr to go back to the bell.
void SetBeepForTest(std::function<void(int pitch, int lengthMs)> beep);

}  // namespace tk
