#include "editor/held_keys.h"

#include "editor/canvas_input.h"
#include "editor/edit_queue.h"
#include "editor/text_insertion.h"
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

}  // namespace

bool TypeHeldKeysInto(PendingParagraph& entry) {
    heldKeys.typedBeforeAnswer.clear();
    PageItem* item = OpenTextOf(entry);
    if (item == nullptr) return false;
    const int canvas = WidgetOf(*item).gadget;
    tk::Event key;
    while (tk::TakeKeyAtHead(key)) {
        if (ActiveTextItem() != item || !ReachesText(key, canvas)) {
            tk::PutBackAtHead({key});
            break;
        }
        tk::Event again = key;
        again.waited = true;  // aimed anew at the caret's text when typed again
        heldKeys.typedBeforeAnswer.append(again);
        key.control = canvas;
        key.window = tk::ControlWindow(canvas);
        HandleCanvasKeyboardEvent(key);
    }
    if (heldKeys.typedBeforeAnswer.isEmpty()) return false;
    QueueItemInto(*item, entry);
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
