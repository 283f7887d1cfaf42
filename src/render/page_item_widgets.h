#pragma once

// The widget side of the page items: each item's canvas and the drawing
// thread that has it, kept here so that the item itself holds only the
// report's data. A record is found by the item's key; a copy of an item is
// a new item with no canvas. The canvas itself is the editor's: this layer
// draws into images only and lets a canvas go the way its maker gave.

#include <QtGlobal>

#include <mutex>
#include <unordered_map>

#include "core/thread_flag.h"

namespace qm {

struct PageItem;

// What becomes of a canvas whose item is let go of.
enum class CanvasRelease {
    Free,
    Hide,  // a drawing thread still holds the item: freed later
};

struct PageItemWidget {
    qint32 gadget = 0;        // the item's canvas (control number); 0 = none
    // Given with the canvas by whoever made it; none leaves the canvas alone.
    void (*releaseCanvas)(qint32 gadget, CanvasRelease how) = nullptr;
    qint32 canvasWidth = 0;   // pixels the canvas was last given
    qint32 canvasHeight = 0;
    ThreadFlag busy;          // 1 while a drawing thread has the item
    quint64 drawThread = 0;
    ThreadFlag drawingOpen;   // 1 while a drawing output is open on the item
    // 1 while another part of the window takes its keys: the caret is not
    // drawn. Set on the user-interface thread for a drawing thread to read.
    ThreadFlag keysAway;
};

// The item's record, made empty the first time it is asked for. Any thread;
// the record stays where it is until the item is forgotten.
PageItemWidget& WidgetOf(const PageItem& item);
// Drops the item's record (user-interface thread, once no thread draws it).
void ForgetWidget(const PageItem& item);

struct PageItemWidgets {
    std::mutex lock;
    std::unordered_map<quint64, PageItemWidget> records;  // by PageItem::key
    void reset() {
        const std::lock_guard<std::mutex> hold(lock);
        records.clear();
    }
};
inline PageItemWidgets pageItemWidgets;

}  // namespace qm
