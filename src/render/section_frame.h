#pragma once

// The frame around a page item's content: the box background, the page
// border and the subject box, drawn onto the open output in the item's own
// page units (x from the page's left edge, y from the item's top edge).

#include <QtGlobal>

namespace qm {

struct PageItem;

// The colours of a frame; a dimmed page (a report set other than the
// school's current one, on screen) has dark grey lines on white.
struct FrameColours {
    quint32 boxLine = 0;
    quint32 boxBack = 0;
    quint32 border = 0;
};
FrameColours SchoolFrameColours(bool dimmed);

// Types whose content sits inside a subject box between its sides (the
// others are page furniture or the box's own top and bottom edges).
bool SitsInsideBox(qint32 type);

// The box background between the page margins over the item's height.
void FillBoxBackground(const PageItem& item, int pageWidth, quint32 colour);
// The page border's pieces that cross the item, when the school draws a
// border on the item's page (border0 on page 0, border1 on the others).
void DrawPageBorder(const PageItem& item, int pageWidth, quint32 colour);
// The subject box of `boxStyle` (1 square, 2 round): sides beside a boxed
// item's content, top and bottom edges on Subject Start and Subject End.
void DrawSubjectBox(const PageItem& item, int boxStyle, int pageWidth, const FrameColours& colours);

}  // namespace qm
