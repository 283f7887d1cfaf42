/*
 * Keeps one record per item key in a shared map, whose mutex guards lookup and removal.
 */
#include "render/page_item_widgets.h"

#include "model/page_items.h"

namespace qm {

PageItemWidget& WidgetOf(const PageItem& item) {
    const std::lock_guard<std::mutex> hold(pageItemWidgets.lock);
    // The reference outlives the lock: the mutex covers the map, not the record's fields.
    return pageItemWidgets.records[item.key.value()];
}

void ForgetWidget(const PageItem& item) {
    const std::lock_guard<std::mutex> hold(pageItemWidgets.lock);
    pageItemWidgets.records.erase(item.key.value());
}

}  // namespace qm
