/*
 * Keeps the cursor of the page item list right while items come and go, and moves paragraph values
 * between an item, its loaded copy and the queue of unsent edits. The cursor is an index, -1
 * before the first item, so each insertion or removal has to adjust it. Saved positions are
 * addresses instead, looked up again when restored.
 */
#include "model/page_items.h"

#include "model/content_state.h"
#include "model/page_items_state.h"
#include "model/report_documents.h"

#include <atomic>

namespace qm {

// Keys are never handed out twice, so a record of an item that is gone
// cannot be taken for a new item's at the same address.
quint64 ItemKey::Next() {
    static std::atomic<quint64> last{0};
    // Relaxed order is enough, since only the number has to be unique. Keys start at 1.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

PageItem* PageItemList::Next() {
    if (cursor_ + 1 >= Count()) return nullptr;
    return items_[size_t(++cursor_)].get();
}

PageItem& PageItemList::Add() {
    // From -1 this gives index 0, the front of the list.
    cursor_ += 1;
    items_.insert(items_.begin() + cursor_, std::make_unique<PageItem>());
    return *items_[size_t(cursor_)];
}

PageItem& PageItemList::Insert() {
    // The new item takes the current one's index, so the cursor need not move.
    if (cursor_ < 0) cursor_ = 0;
    items_.insert(items_.begin() + cursor_, std::make_unique<PageItem>());
    return *items_[size_t(cursor_)];
}

PageItemList::Owned PageItemList::TakeCurrent() {
    if (cursor_ < 0 || cursor_ >= Count()) return nullptr;
    Owned taken = std::move(items_[size_t(cursor_)]);
    items_.erase(items_.begin() + cursor_);
    // Next() then gives the item that followed the removed one, so a loop can take items out as it
    // goes.
    cursor_ -= 1;
    return taken;
}

bool PageItemList::MakeCurrent(const PageItem* item) {
    const qsizetype index = IndexOf(item);
    if (index < 0) return false;
    cursor_ = index;
    return true;
}

void PageItemList::PushPosition() { savedPositions_.push_back(Current()); }

void PageItemList::PopPosition() {
    if (savedPositions_.empty()) return;
    const PageItem* item = savedPositions_.back();
    savedPositions_.pop_back();
    // The saved pointer is only compared, never followed, as its item may have been freed.
    cursor_ = item ? IndexOf(item) : -1;
}

std::vector<PageItemList::Owned> PageItemList::TakeAll() {
    std::vector<Owned> taken;
    taken.swap(items_);
    cursor_ = -1;
    return taken;
}

PageItem* PageItemList::At(qsizetype index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return items_[size_t(index)].get();
}

qsizetype PageItemList::IndexOf(const PageItem* item) const {
    if (item == nullptr) return -1;
    for (size_t i = 0; i < items_.size(); ++i)
        if (items_[i].get() == item) return qsizetype(i);
    return -1;
}

void MarkPageItemsOfTypeForRedraw(qint32 type) {
    for (PageItem& item : pageItemList)
        if (item.type == type) item.drawn = 0;
}

const PendingParagraph* FindQueuedEdit(qint32 student, qint32 subject, qint32 report) {
    // The result points into the queue and holds only until the queue changes.
    for (const PendingParagraph& entry : std::as_const(reportContent.pendingParagraphList))
        if (entry.student == student && entry.subject == subject && entry.report == report && entry.invalid == 0)
            return &entry;
    return nullptr;
}

void TakeAsLoaded(PageItem& item, const QString& text) {
    item.loaded = ValuesOf(item);
    // Set after the copy, which would otherwise overwrite it with the item's own text.
    item.loaded.text = text;
}

void TakeQueuedEdit(PageItem& item, const PendingParagraph& queued) { ValuesOf(item) = ValuesOf(queued); }

}  // namespace qm
