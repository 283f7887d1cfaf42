#pragma once

// The header strip of each numbered window (window_headers.cpp draws them).
// User-interface thread only.

#include <QString>
#include <QtGlobal>

#include <vector>

namespace qm {

inline constexpr int kWindowHeaderSlots = 69;  // window numbers 0..68

struct WindowHeader {
    qint32 icon = 0;        // icon code; 0 = no header
    qint32 canvas = 0;      // the strip's canvas, made by DrawWindowHeader
    QString title;          // terminology placeholders allowed
    qint32 colour = 0;      // 0xBBGGRR, worked out from the icon
    qint32 content = 0;     // control filling the window below the strip
    qint32 statusBar = 0;   // the window's status bar
    qint32 buttonBar = 0;   // container along the bottom edge
    qint32 paintedIcon = 0;
    QString paintedTitle;
    qint32 canvasWidth = 0;
    qint32 canvasHeight = 0;
    qint32 repaintPending = 0;
};

struct WindowHeaderTable {
    std::vector<WindowHeader> windowHeaders = std::vector<WindowHeader>(kWindowHeaderSlots);
    void reset() { *this = WindowHeaderTable(); }
};
inline WindowHeaderTable windowHeaderTable;

}  // namespace qm
