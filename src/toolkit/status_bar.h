#pragma once

// Numbered status bars (a number space of their own) along the bottom of a
// window's content area. Each field shows centred text, a right-aligned
// 16x16 image, or a progress bar.

#include <QImage>
#include <QList>
#include <QString>

namespace tk {

// Field widths in points; kLeaveUnchanged (-65535) fields share the rest.
bool AddStatusBar(int bar, int window, const QList<int>& widths);
void FreeStatusBar(int bar);
bool StatusBarExists(int bar);
int StatusBarHeight(int bar);  // 0 when missing

void SetStatusText(int bar, int field, const QString& text);
QString StatusText(int bar, int field);
void SetStatusImage(int bar, int field, const QImage& image);
// 0..100 shows a progress bar in the field; a negative value shows the text again.
void SetStatusProgress(int bar, int field, int percent);

}  // namespace tk
