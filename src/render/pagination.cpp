#include "render/pagination.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/text_utilities.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/settings_state.h"
#include "model/user_settings.h"
#include "render/page_context.h"
#include "render/page_item_release.h"
#include "render/page_measure.h"

namespace qm {

namespace {

constexpr int kNoSplitMargin = 150;  // a text starting this close to the end moves instead

bool IsMeasured(qint32 type) {
    switch (type) {
    case kTitleSection:
    case kSubHeadingSection:
    case kReportTextSection:
    case kPreTextSection:
    case kPostTextSection:
    case kGridSection:
    case kContinuationSection:
        return true;
    default:
        return false;
    }
}

// A slip to be cut off and sent back is useless in two halves: it moves
// whole to the next page, split only where even a page cannot hold it.
bool IsReturnSlip(const PageItem& item) {
    const auto names = [](const QString& text) { return text.contains(QLatin1String("return slip"), Qt::CaseInsensitive); };
    return names(item.bank) || names(item.headingText);
}

bool IsFurniture(qint32 type) {
    return type == kHeaderSection || type == kFooterSection || type == kPageGapSection;
}

class Paginator {
public:
    explicit Paginator(PageContext&&) = delete;  // would outlive the page it reads
    explicit Paginator(const PageContext& page)
        : page_(page),
          list_(page.items),
          usableEnd_(page.pageHeight - schoolDetails.bottom),
          frameEdge_(schoolDetails.boxw + schoolDetails.boxm) {}

    void Run() {
        list_.ResetCursor();
        while (PageItem* item = list_.Next()) {
            item->pageY = runningY_;
            if (item->type == kSubjectStartSection && userSettings.SkipBlank != 0 && page_.screenRendering == 0)
                LookForEmptyBlock();
            if (hideBlock_) item->suppressed = 1;
            if (IsMeasured(item->type)) item->height = MeasureWithLimits(page_, *item);
            if (item->suppressed) item->height = 0;
            TakeCandidate(*item);
            if (!item->suppressed && !IsFurniture(item->type) && runningY_ + item->height > usableEnd_)
                item = Break(*item);
            Advance(*item);
        }
    }

private:
    // At the first Report Text of the block: an empty one without a least
    // height hides the block on output.
    void LookForEmptyBlock() {
        for (qsizetype i = list_.CurrentIndex() + 1; i < list_.Count(); ++i) {
            const PageItem& next = *list_.At(i);
            if (next.type == kSubjectEndSection) return;
            if (next.type == kReportTextSection) {
                if (TrimSpaces(next.text).isEmpty() && next.minHeight == 0) hideBlock_ = true;
                return;
            }
        }
    }

    // A block's Subject Start and Title stay together, the first of them
    // starting the group that moves.
    static bool StartsGroup(qint32 type, qint32 prevType) {
        if (type == kTitleSection || type == kSubHeadingSection) return prevType != kSubjectStartSection;
        return type == kSubjectStartSection && prevType != kTitleSection;
    }

    void TakeCandidate(PageItem& item) {
        if (!StartsGroup(item.type, prevType_)) return;
        // The group before, while it is not the page's first: a group that
        // would stand alone on the next page takes it along.
        previous_ = groupsOnPage_ >= 2 ? candidate_ : nullptr;
        candidate_ = &item;
        ++groupsOnPage_;
    }

    // Whether nothing of the layout follows the current item's group on its
    // page: the layout's own page end, or the report's, comes first.
    bool LastGroupOfItsPage() const {
        qint32 prevType = list_.Current() != nullptr ? list_.Current()->type : 0;
        for (qsizetype i = list_.CurrentIndex() + 1; i < list_.Count(); ++i) {
            const PageItem& next = *list_.At(i);
            if (IsFurniture(next.type)) return true;
            if (next.suppressed == 0 && StartsGroup(next.type, prevType)) return false;
            prevType = next.type;
        }
        return true;
    }

    // The item crosses the usable end: move its group, split it, or leave it.
    // Returns the item the walk goes on from.
    PageItem* Break(PageItem& item) {
        bool noSplit = false;
        if (item.pageBreakDone == 0) {
            noSplit = item.type != kReportTextSection || schoolDetails.subbreaks == 0 ||
                      item.height < page_.pageHeight / 10 || runningY_ > usableEnd_ - kNoSplitMargin ||
                      IsReturnSlip(item);
        }
        if (!noSplit) return Split(item);
        if (candidate_ == nullptr) return &item;  // stays, crossing the end of its page
        item.pageBreakDone = 1;
        // A page holding one lone section (an empty box, a signature) reads
        // as a mistake: the group before goes along with it.
        PageItem* moved = previous_ != nullptr && LastGroupOfItsPage() ? previous_ : candidate_;
        list_.MakeCurrent(moved);
        candidate_ = nullptr;
        previous_ = nullptr;
        PageItem& footer = list_.Insert();
        SetFurniture(footer, kFooterSection, schoolDetails.bottom);
        SetFurniture(list_.Add(), kPageGapSection, workingValues.pageGapHeight);
        runningY_ = 0;
        groupsOnPage_ = 0;
        PageItem& header = list_.Add();
        SetFurniture(header, kHeaderSection, schoolDetails.top);
        return &header;
    }

    // Every part shares the whole text and is laid out from where the one
    // before stopped: a copy of the rest in each part would hold and cost
    // the square of a long paragraph.
    PageItem* Split(PageItem& x) {
        candidate_ = nullptr;
        previous_ = nullptr;
        x.pageBreakDone = 1;
        x.suppressed = 1;
        const int frame = x.border != 0 ? frameEdge_ : 0;
        const QString whole = x.text;
        qint32 resumeChar = 0;
        qint32 resumeFont = 0;
        qint32 resumeNames = 0;
        for (bool pageStart = false;; pageStart = true) {
            PageItem& part = list_.Add();
            part.type = kContinuationSection;
            part.paginationAdded = 1;
            part.text = whole;
            part.textFrom = resumeChar;
            part.resumeChar = resumeChar;
            part.resumeFont = resumeFont;
            part.namesBefore = resumeNames;
            part.border = x.border;
            part.readOnly = x.readOnly;
            part.pageY = runningY_;
            part.availableHeight = usableEnd_ - runningY_ - frame;
            part.height = MeasurePageItem(page_, part);
            if (pageStart && part.stopChar <= resumeChar && resumeChar < whole.size()) PlaceAtLeastOneLine(part);
            part.remainingText.clear();
            resumeChar = std::clamp<qint32>(part.stopChar, resumeChar, qint32(whole.size()));
            resumeFont = part.stopFont;
            resumeNames = part.namesAfter;
            if (resumeChar >= whole.size()) return &part;
            NextPage(x.border, frame);
        }
    }

    // A part at the top of a page that placed nothing: one line, or, when
    // even that places nothing, one character, so that splitting ends.
    void PlaceAtLeastOneLine(PageItem& part) const {
        const int oneLine = int(std::ceil(part.lineHeight));
        if (oneLine > part.availableHeight) {
            part.availableHeight = oneLine;
            part.height = MeasurePageItem(page_, part);
        }
        if (part.stopChar > part.resumeChar) return;
        part.stopChar = part.resumeChar + 1;
        part.stopFont = part.resumeFont;
        part.namesAfter = part.namesBefore;
        part.height = std::max(part.height, part.availableHeight);
    }

    void NextPage(qint32 border, int frame) {
        if (frame != 0) AddFrameEdge(kSubjectEndSection, border);
        SetFurniture(list_.Add(), kFooterSection, schoolDetails.bottom);
        SetFurniture(list_.Add(), kPageGapSection, workingValues.pageGapHeight);
        runningY_ = 0;
        groupsOnPage_ = 0;
        SetFurniture(list_.Add(), kHeaderSection, schoolDetails.top);
        runningY_ += schoolDetails.top;
        if (frame != 0) {
            AddFrameEdge(kSubjectStartSection, border);
            runningY_ += frameEdge_;
        }
    }

    void AddFrameEdge(qint32 type, qint32 border) {
        PageItem& edge = list_.Add();
        edge.type = type;
        edge.paginationAdded = 1;
        edge.border = border;
        edge.height = edge.minHeight = edge.maxHeight = frameEdge_;
    }

    static void SetFurniture(PageItem& item, qint32 type, qint32 height) {
        item.type = type;
        item.paginationAdded = 1;
        item.height = item.maxHeight = height;
    }

    void Advance(PageItem& item) {
        if (item.suppressed) item.height = 0;
        runningY_ += item.height;
        if (item.type == kFooterSection || item.type == kPageGapSection) {
            runningY_ = 0;
            groupsOnPage_ = 0;
            previous_ = nullptr;
        }
        prevType_ = item.type;
        if (item.type == kSubjectEndSection) hideBlock_ = false;
    }

    const PageContext& page_;
    PageItemList& list_;
    const int usableEnd_;
    const int frameEdge_;
    int runningY_ = 0;
    qint32 prevType_ = 0;
    PageItem* candidate_ = nullptr;
    PageItem* previous_ = nullptr;  // the group before the candidate, on the same page
    int groupsOnPage_ = 0;
    bool hideBlock_ = false;
};

}  // namespace

void RemoveContinuationItems() { RemoveContinuationItems(pageItemList); }

void RemoveContinuationItems(PageItemList& list) {
    ReleaseFinishedPageItems();
    // In one pass: taking each out in turn would move every later item, the
    // square of a long paragraph's pages.
    for (PageItemList::Owned& added : list.TakeEach([](const PageItem& item) { return item.paginationAdded != 0; }))
        DiscardPageItem(std::move(added));
    list.ResetCursor();
    while (PageItem* item = list.Next()) {
        item->suppressed = 0;
        item->pageBreakDone = 0;
    }
}

void PaginatePageItems() { PaginatePageItems(EditorPage()); }

void PaginatePageItems(const PageContext& page) {
    RemoveContinuationItems(page.items);
    Paginator(page).Run();
}

}  // namespace qm
