#include "editor/held_keys.h"

#include "editor/canvas_input.h"
#include "editor/edit_queue.h"
#include "editor/text_insertion.h"
#include "model/content_state.h"
#include "model/page_items.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "render/page_item_widgets.h"
#include "toolkit/controls.h"
#include "ui/main_window_controls.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {

// What the main loop types into the text with the caret: a key aimed at its
// canvas, or at a toolbar, which hands keys on to that text.
bool ReachesText(const tk::Event& key, int canvas) {
    if (key.window != kMainWindow) return false;
    switch (key.control) {
    case kMainToolbarCanvas:
    case kPupilToolbarCanvas:
    case kEditorToolbarCanvas: return true;
    default: return key.control == canvas;
    }
}

PageItem* OpenTextOf(const PendingParagraph& entry) {
    PageItem* item = ActiveTextItem();
    if (item == nullptr || entry.id == 0 || item->paragraphId != entry.id) return nullptr;
    if (entry.student != reportPage.currentStudentId || entry.report != schoolRecords.currentReportId) return nullptr;
    return item;
}

// The entry by its key: typing may show a message, whose loop may change
// the queue.
PendingParagraph* EntryOfKey(qint32 key) {
    for (PendingParagraph& entry : reportContent.pendingParagraphList)
        if (entry.key == key) return &entry;
    return nullptr;
}

}  // namespace

bool TypeHeldKeysInto(const PendingParagraph& entry) {
    heldKeys.typedBeforeAnswer.clear();
    PageItem* item = OpenTextOf(entry);
    if (item == nullptr) return false;
    const qint32 key = entry.key;
    const int canvas = WidgetOf(*item).gadget;
    tk::Event held;
    while (tk::TakeKeyAtHead(held)) {
        if (ActiveTextItem() != item || !ReachesText(held, canvas)) {
            tk::PutBackAtHead({held});
            break;
        }
        tk::Event again = held;
        again.waited = true;  // aimed anew at the caret's text when typed again
        heldKeys.typedBeforeAnswer.append(again);
        held.control = canvas;
        held.window = tk::ControlWindow(canvas);
        HandleCanvasKeyboardEvent(held);
    }
    if (heldKeys.typedBeforeAnswer.isEmpty()) return false;
    PendingParagraph* typedFor = EntryOfKey(key);
    if (typedFor == nullptr || OpenTextOf(*typedFor) != item) return false;
    QueueItemInto(*item, *typedFor);
    return true;
}

void HeldKeysAnswered(bool replaced) {
    if (replaced) heldKeys.typeAgain.append(heldKeys.typedBeforeAnswer);
    heldKeys.typedBeforeAnswer.clear();
}

void TypeHeldKeysAgain() {
    if (heldKeys.typeAgain.isEmpty()) return;
    tk::PutBackAtHead(heldKeys.typeAgain);
    heldKeys.typeAgain.clear();
}

}  // namespace qm
