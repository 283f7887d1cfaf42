#pragma once

// The section renderer: the one entry through which a page item is drawn or
// measured, so that pagination, the editor and every output use the same
// layout as what is drawn.

namespace qm {

struct CaretSteps;
struct PageContext;
struct PageItem;

// The x range a section's content is drawn in: the page margins, inset by the
// subject box when the item has one. Hit tests must use the same range.
void SectionContentEdges(const PageItem& item, int pageWidth, int& left, int& right);

// The editor's marks on an item it draws on screen, in the item's page units:
// handed over with each such drawing (editor/editor_marks.h); paper never
// gets them.
struct ScreenMarks {
    // After the output is cleared, before the item's background, frame and
    // content.
    void (*beforeContent)(PageItem& item);
    void (*afterContent)(PageItem& item);
};

// What a RenderSection call does; the defaults draw into the item's own
// output.
struct SectionPass {
    // true: into the item's image, renderWidth dots wide (kept while its size
    // holds); with screenRendering 1 only onto an output the caller opened
    // (the editor's canvas). false measures on a scratch image of the call's
    // own, also while a drawing thread holds the item.
    bool draw = true;
    bool recordWords = false;  // records word positions
    bool outputOpen = false;   // uses the output the caller opened and placed
    const CaretSteps* caret = nullptr;     // on screen: the editor's caret and selection
    const ScreenMarks* marks = nullptr;    // on screen: the editor's marks
};

// Lays the item's content out between its limits with its frame, font slot
// and colour by section type, and returns the content height in page units.
// A suppressed item returns 0 and counts as drawn; when no output can be
// opened nothing is drawn and the text's start y is returned. Sets
// contentHeight and, when drawing, drawn; raises a height below 1 to 1.
// Any thread, one item per thread. Cost: one text width per word, and when
// drawing, filling the output once.
int RenderSection(PageItem& item, SectionPass pass = {});
// The same on `page` rather than the open page.
int RenderSection(const PageContext& page, PageItem& item, SectionPass pass = {});

}  // namespace qm
