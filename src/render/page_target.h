#pragma once

// The pages that whole report pages are drawn on, one after another: the
// print job's (the editor's), or any paint device of pages, such as a PDF
// writer or images. Handed to the call that draws them; nothing keeps it.

namespace qm {

class PageTarget {
public:
    virtual ~PageTarget() = default;
    // The current page in the units drawing uses on it.
    virtual double PageWidth() = 0;
    virtual double PageHeight() = 0;
    // Opens the calling thread's drawing output (toolkit/draw.h) on the
    // current page, from its top-left corner; false when nothing can be
    // drawn on it.
    virtual bool StartDrawing() = 0;
    // Ends the current page and begins the next.
    virtual void NewPage() = 0;
    // Shows how far the pages have come (a running count modulo 100); false
    // when nothing shows it, so that no time is spent waiting for it.
    virtual bool ShowProgress(int percent) {
        (void)percent;
        return false;
    }
};

}  // namespace qm
