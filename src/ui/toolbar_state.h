#pragma once

// The three drawn toolbars: their buttons and what they remember between
// drawings (toolbars.cpp).

#include <QList>
#include <QString>
#include <QtGlobal>

namespace qm {

// One button of a toolbar the program draws itself. The drawing fills in the
// geometry; hidden items have xStart = xEnd = -1.
struct ToolbarItem {
    qint32 visible = 0;
    qint64 image = 0;  // icon list number
    qint32 iconX = 0;
    qint32 iconY = 0;
    qint32 iconSize = 0;
    quint32 shownBackColour = 0;  // 0xBBGGRR of the last drawing
    qint32 disabled = 0;
    qint32 scaledImageSource = 0;
    qint32 scaledImage = 0;  // numbered copy of the icon at scaledImageSize; 0 = none
    qint32 scaledImageSize = 0;
    qint32 commandId = 0;  // -1 separator; 0x1000 + n menu event n; else a drop-down menu
    QString label;
    quint32 textColour = 0;
    quint32 backColour = 0;
    qint32 xStart = 0;
    qint32 xEnd = 0;
    QString tooltip;  // terminology placeholders allowed
};

struct ToolbarItems {
    QList<ToolbarItem> mainToolbarItems;
    QList<ToolbarItem> editorToolbarItems;
    QList<ToolbarItem> studentToolbarItems;
    void reset() { *this = ToolbarItems(); }
};
inline ToolbarItems toolbarItems;

// The canvas size and hovered item (from 1; 0 = none) of a toolbar's last
// drawing. A width of -1 matches no canvas, so the first drawing paints.
struct ToolbarLastDrawing {
    int width = -1;
    int height = -1;
    int hovered = 0;
};

struct ToolbarState {
    ToolbarLastDrawing mainDrawing;
    ToolbarLastDrawing editorDrawing;
    ToolbarLastDrawing studentDrawing;
    qint32 assessmentIconImage = 0;  // header icon of the assessment window
    int keyboardItem = 0;  // the main toolbar's item chosen with the keys after F10, from 1; 0 = none
    void reset() { *this = ToolbarState(); }
};
inline ToolbarState toolbarState;

}  // namespace qm
