#pragma once

namespace qm {

struct PageItem;
struct PendingParagraph;

// Turns every Report Text and Grid item of the page whose values differ from
// those it was loaded with into an entry of the queue of unsent edits (one
// per paragraph), keeps the paragraph map and the status list in step, makes
// the item's values its loaded ones, refreshes the open pupil's grid rows and
// the save list when anything was queued, and writes "istack.txt". Nothing in
// Batchscribe mode. Returns 0. Cost: items x (queue + paragraph map).
int QueueChangedParagraphs();

// The item's change goes into `entry`, the queued entry of its paragraph,
// which keeps its place, its state and the service's values it was measured
// against; the paragraph map follows and the item's values become its
// loaded ones. False when the item has no change.
bool QueueItemInto(PageItem& item, PendingParagraph& entry);

}  // namespace qm
