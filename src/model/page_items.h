#pragma once

// The page items of one pupil's report: each item one placed section of the
// page, in page order, with its text, heights, place, caret and the paragraph
// values it was loaded with. The list (pageItemList in page_items_state.h)
// owns its items on the heap, so an item keeps its address while the list
// changes: a canvas and a drawing thread hold it by pointer.

#include <QString>
#include <QtGlobal>

#include <iterator>
#include <memory>
#include <utility>
#include <vector>

#include "core/image_handle.h"
#include "model/paragraph_values.h"

namespace qm {

inline constexpr int kDefaultSubjectEdgeHeight = 50;  // Subject Start and End at height 0
inline constexpr int kDefaultBlankLineHeight = 25;

// Which item this is, for records kept beside the item by other layers. A
// copy is a new item with a key of its own, and assigning keeps the key.
class ItemKey {
public:
    ItemKey() : value_(Next()) {}
    ItemKey(const ItemKey&) : value_(Next()) {}
    ItemKey& operator=(const ItemKey&) { return *this; }
    quint64 value() const { return value_; }

private:
    static quint64 Next();
    quint64 value_;
};

// An item is the paragraph values it shows (a heading's text among them)
// and its place; `loaded` keeps the values it was filled with, which the
// edit queue compares against.
struct PageItem : ParagraphValues {
    ItemKey key;                 // its canvas and drawing thread: render/page_item_widgets.h
    qint32 paragraphId = 0;      // key of paragraphMap; 0 = none known
    qint32 paginationAdded = 0;  // 1: inserted by pagination
    qint32 type = 0;             // section type code, 13 = continuation
    qint64 slateSprite = 0;
    ImageHandle image;           // rendered for output
    qint32 canvasY = 0;          // top of the canvas in the scroll area, pixels
    qint32 pageY = 0;            // top of the item from the top of its page
    qint32 overrun = 0;          // -1 within the page; else item top to the usable end
    qint32 pageIndex = 0;
    qint32 scrollY = 0;
    qint32 contentHeight = 0;    // end of the rendered text
    qint32 height = 0;
    qint32 minHeight = 0;        // 0 none, > 0 a height, < 0 text lines
    qint32 maxHeight = 0;        // same rule; content beyond it is cut
    double lineHeight = 0;
    qint32 overflow = 0;         // 1: content cut at maxHeight
    qint32 subjectId = 0;
    qint32 readOnly = 0;
    qint32 unknownText = 0;      // 1: the stored text could not be fetched; the notice in its place is no writing
    qint32 minWords = 0;
    qint32 maxWords = 0;
    QString defaultFill;         // the default text put in for an empty paragraph
    QString defaultText;         // the layout's default text
    qint32 active = 0;
    qint32 caret = 0;
    qint32 selectionStart = 0;
    qint32 selectionEnd = 0;
    ParagraphValues loaded;      // the values as the item was loaded with them
    QString bank;
    QString language;
    QString country;
    QString headingText;         // the whole name of the Title above
    qint32 drawn = 0;
    qint32 border = 0;           // 0 None, 1 Square, 2 Round
    double zoom = 0;             // pixels per tenth of a millimetre
    qint32 scrollToCaret = 0;    // 1 into the view's middle, kCaretLineIntoView just into it
    qint32 suppressed = 0;       // hidden on output; its height counts as 0
    qint32 pageBreakDone = 0;
    qint32 availableHeight = 0;  // continuation: room left on its page
    QString remainingText;       // continuation: what did not fit
    // Continuation: its text is the whole paragraph's (shared, not copied),
    // its part laid out from here.
    qint32 textFrom = 0;
    QString gridDefinition;
    qint32 editCount = 0;
    qint32 resumeChar = 0;       // continuation: where the part before stopped
    qint32 stopChar = 0;
    qint32 resumeFont = 0;
    qint32 stopFont = 0;
    qint32 namesBefore = 0;      // name count where the text starts (a continuation: where the part before stopped)
    qint32 namesAfter = 0;       // name count where rendering stopped (set by the renderer)
};

// The ordered items with a cursor: "before the first" or one item. Adding
// and inserting make the new item current; deleting makes the one before it
// current (none when it was the first). Cost: a step is constant, adding and
// deleting linear in the items after the cursor.
class PageItemList {
public:
    using Owned = std::unique_ptr<PageItem>;

    qsizetype Count() const { return qsizetype(items_.size()); }
    bool IsEmpty() const { return items_.empty(); }

    void ResetCursor() { cursor_ = -1; }
    // Steps to the next item; nullptr (the cursor unchanged) after the last.
    PageItem* Next();
    PageItem* Current() const { return At(cursor_); }
    qsizetype CurrentIndex() const { return cursor_; }
    // A new item after the current one (first when there is none).
    PageItem& Add();
    // A new item before the current one (first when there is none).
    PageItem& Insert();
    // Takes the current item out; the caller frees it or lets it go later.
    Owned TakeCurrent();
    bool MakeCurrent(const PageItem* item);
    // Nestable. A remembered item that has left the list restores "before
    // the first".
    void PushPosition();
    void PopPosition();
    // Takes every item out; the cursor goes before the first.
    std::vector<Owned> TakeAll();
    // Takes out, in one pass, each item `pick` returns true for; the cursor
    // goes before the first. Linear in the items.
    template <typename Pick>
    std::vector<Owned> TakeEach(Pick pick) {
        std::vector<Owned> taken;
        std::vector<Owned> kept;
        kept.reserve(items_.size());
        for (Owned& item : items_) (pick(std::as_const(*item)) ? taken : kept).push_back(std::move(item));
        items_ = std::move(kept);
        cursor_ = -1;
        return taken;
    }
    // Frees every item and forgets the cursor and the saved positions.
    void reset() { *this = PageItemList(); }

    PageItem* At(qsizetype index) const;
    qsizetype IndexOf(const PageItem* item) const;  // -1 when absent

    template <typename Base>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = PageItem;
        using difference_type = std::ptrdiff_t;
        using pointer = PageItem*;
        using reference = PageItem&;
        Iterator() = default;
        explicit Iterator(Base at) : at_(at) {}
        PageItem& operator*() const { return **at_; }
        PageItem* operator->() const { return at_->get(); }
        Iterator& operator++() {
            ++at_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator before = *this;
            ++at_;
            return before;
        }
        bool operator==(const Iterator& other) const { return at_ == other.at_; }

    private:
        Base at_{};
    };
    using iterator = Iterator<std::vector<Owned>::const_iterator>;
    iterator begin() const { return iterator(items_.cbegin()); }
    iterator end() const { return iterator(items_.cend()); }

private:
    std::vector<Owned> items_;
    qsizetype cursor_ = -1;
    std::vector<const PageItem*> savedPositions_;
};

// Clears `drawn` on every item of the type.
void MarkPageItemsOfTypeForRedraw(qint32 type);

struct PendingParagraph;

// The first valid entry of the queue of unsent edits for the pupil, subject
// and report set; nullptr when none. Cost: linear in the queue.
const PendingParagraph* FindQueuedEdit(qint32 student, qint32 subject, qint32 report);
// The queued text and values put on the item (not its loaded values).
void TakeQueuedEdit(PageItem& item, const PendingParagraph& queued);
// The item's values become what it was loaded with, its text as `text`
// (the text the queue compares against).
void TakeAsLoaded(PageItem& item, const QString& text);

}  // namespace qm
