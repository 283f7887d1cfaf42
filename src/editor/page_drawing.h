#pragma once

// Drawing the page items: a change clears an item's `drawn`, and the redraw
// timer draws the waiting items a few at a time. User-interface thread only,
// DrawPageItemThread aside.
//
// With "RenderThreaded" on, each item is drawn by a thread of its own into the
// item's image, made at its canvas's pixel size; the user-interface thread
// puts the image on the canvas once the thread has cleared `busy`. Threads
// never touch a widget.

namespace qm {

struct PageItem;

// Draws the item through the section renderer (or a test's stand-in): on
// screen onto its canvas, cleared and scaled by its zoom, else into its
// output image.
void DrawPageItem(PageItem& item);

// Draws up to "RenderThreads" waiting items that cost real work, and the
// cheap ones met on the way; in the threaded mode it waits for the threads
// (at most pageDrawing.threadTimeoutMs, then asks). Returns 0. Cost: one pass
// over the page plus the drawing.
int DrawPageItems();
// Whether DrawPageItems has anything to do: an item on a canvas waits to be
// drawn, or a drawing thread is to be collected. One pass over the page.
bool PageDrawingWaiting();
// Items not drawn as they now are, those a thread still has among them.
int PageItemsWaiting();
// A drawing thread's body: draws the item into its image and clears `busy`
// as its last action.
void DrawPageItemThread(PageItem* item);
// Draws every item of the page. Stops when a round draws nothing more and
// tells the teacher; returns the number of items left waiting (0 = all drawn).
int DrawAllPageItems();
void MarkPageItemsForRedraw();
// Report Texts the teacher may edit, for new spelling marks.
void MarkReportTextItemsForRedraw();

// What a typed key turned beside its text (the pupil's row in the list, the
// statement list's heading) is drawn at the redraw timer's next tick, not
// with the key: the letter reaches the screen first, in a drawing of its own,
// as in any text field. The state it shows is changed at once.
enum class AfterTheText : unsigned { PupilList = 1, StatementList = 2 };
void DrawAfterTheText(AfterTheText what);
bool DrawingAfterTheTextWaiting();
// Draws what waits; the redraw timer's tick calls it.
void DrawWhatWaitsAfterTheText();

}  // namespace qm
