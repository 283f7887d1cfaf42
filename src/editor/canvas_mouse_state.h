#pragma once

// The globals of the page canvases' mouse and keyboard handlers.
// User-interface thread only.

#include <QString>
#include <QtGlobal>

namespace qm {

struct PageItem;

struct CanvasInputState {
    // The item whose canvas had the last mouse or keyboard event; the context
    // menus' commands act on it.
    PageItem* currentPageItem = nullptr;
    QString currentItemText;  // its text when the event came
    // Pointer of the last mouse event and the event canvas's height, page units.
    qint64 canvasMouseX = 0;
    qint64 canvasMouseY = 0;
    qint64 canvasHeightMm = 0;
    qint64 selectionDragging = 0;  // 1 while a selection drag runs in a Report Text
    // Bank name "." sub-heading last handed to the statement list by a click.
    QString statementListKey;
    QString statementSubHeading;
    QString statementLanguage;
    QString statementCountry;
    void reset() { *this = CanvasInputState(); }
};
inline CanvasInputState canvasInput;

}  // namespace qm
