#include "render/page_set.h"

#include <utility>

#include "model/page_items_state.h"
#include "model/page_range.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "render/page_context.h"
#include "render/page_item_release.h"
#include "render/page_item_widgets.h"
#include "render/page_layout.h"
#include "render/report_page.h"
#include "text/field_merge.h"

namespace qm {

namespace {

// What the builder and the renderers compose the set from: the set's own
// items, values, pictures and page size, never the editor's.
PageContext ContextOf(PageSet& set) {
    return {.items = set.items,
            .pupil = set.pupil,
            .pictures = set.pictures,
            .pageWidth = set.pageWidth,
            .pageHeight = set.pageHeight,
            .orientation = set.orientation,
            .pupilId = set.pupilId};
}

// Reports the items left undrawn: a message handles events, and the
// editor's timers and drawing with them, which the set leaves alone.
void Draw(PageSet& set, PageContext& page, const RenderWidthRule& renderWidth) {
    // The layout just built chose the page's orientation.
    page.renderWidth = renderWidth(set.pageWidth);
    int undrawn = 0;
    set.lastPage = ComposePupilForOutput(page, undrawn);
    if (undrawn != 0) ReportItemsLeftUndrawn(undrawn);
}

PageSet MakeSet(qint32 pupilId, PupilPictures pictures, const RenderWidthRule& renderWidth) {
    PageSet set;
    set.pictures = std::move(pictures);
    if (pupilId == 0) return set;
    set.pupilId = pupilId;
    PageContext page = ContextOf(set);
    BuildReportPage(page);
    if (set.items.IsEmpty()) {
        set.pupilId = 0;
    } else if (renderWidth) {
        Draw(set, page, renderWidth);
    }
    return set;
}

}  // namespace

PageSet::~PageSet() {
    for (PageItem& item : items) ForgetWidget(item);
}

QString PageSet::SelectedPages() const { return lastPage < 0 ? QString() : ParsePageRange(lastPage); }

PageSet ComposePageSet(qint32 pupilId, const RenderWidthRule& renderWidth, PupilPictures pictures) {
    return MakeSet(pupilId, std::move(pictures), renderWidth);
}

PageSet ComposeOpenPageSet(const RenderWidthRule& renderWidth) {
    PageSet set;
    set.pupilId = reportPage.currentStudentId;
    set.pupil = openPupil;
    set.pictures = pupilPictures;
    for (const PageItem& item : pageItemList) {
        PageItem& copy = set.items.Add();
        copy = item;
        copy.image.reset();  // the editor's item keeps its own
    }
    set.items.ResetCursor();
    set.pageWidth = startupState.pageWidth;
    set.pageHeight = startupState.pageHeight;
    set.orientation = reportPage.lastPageOrientation;
    PageContext page = ContextOf(set);
    Draw(set, page, renderWidth);
    return set;
}

PageSet BuildPageSet(qint32 pupilId, PupilPictures pictures) {
    return MakeSet(pupilId, std::move(pictures), nullptr);
}

QString MergeFieldsFor(const PageSet& set, const QString& text, bool choices) {
    return MergeReportFields(set.pupil, text, choices);
}

}  // namespace qm
