#include "render/page_set.h"

#include <utility>

#include "model/page_items_state.h"
#include "model/page_range.h"
#include "model/report_page_state.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "render/page_item_release.h"
#include "render/page_item_widgets.h"
#include "render/page_layout.h"
#include "render/report_page.h"
#include "text/field_merge.h"

namespace qm {

namespace {

// The page builder and the renderers read the open page's globals. While a
// set is made they hold the set's values, and the editor's come back when
// this ends: the editor's items are moved aside whole, never copied or
// rebuilt, so their canvases, carets and undo steps stay theirs. Nothing
// in between may handle events, or a timer would find the set's page.
class SetInPlace {
public:
    explicit SetInPlace(PageSet& set) : set_(set) {
        std::swap(pageItemList, set_.items);
        std::swap(openPupil, set_.pupil);
        std::swap(pupilPictures, set_.pictures);
        reportPage.currentStudentId = set_.pupilId;
        reportPage.screenRendering = 0;
        reportPage.batchscribeMode = 0;
    }
    ~SetInPlace() {
        set_.pageWidth = startupState.pageWidth;
        set_.pageHeight = startupState.pageHeight;
        std::swap(pageItemList, set_.items);
        std::swap(openPupil, set_.pupil);
        std::swap(pupilPictures, set_.pictures);
        set_.pupilId = reportPage.currentStudentId;
        reportPage = saved_.page;
        workingValues.renderWidth = saved_.renderWidth;
        startupState.pageWidth = saved_.pageWidth;
        startupState.pageHeight = saved_.pageHeight;
    }
    SetInPlace(const SetInPlace&) = delete;
    SetInPlace& operator=(const SetInPlace&) = delete;

private:
    struct Saved {
        ReportPageState page = reportPage;
        int renderWidth = workingValues.renderWidth;
        int pageWidth = startupState.pageWidth;
        int pageHeight = startupState.pageHeight;
    };
    PageSet& set_;
    const Saved saved_;
};

// Returns the items left undrawn.
int Draw(PageSet& set, const RenderWidthRule& renderWidth) {
    // The layout just built chose the page's orientation.
    workingValues.renderWidth = renderWidth(startupState.pageWidth);
    int undrawn = 0;
    set.lastPage = ComposePupilForOutput(undrawn);
    return undrawn;
}

// Told only once the editor's page is back: a message handles events, and
// with them the editor's timers and drawing.
void TellUndrawn(int undrawn) {
    if (undrawn != 0) ReportItemsLeftUndrawn(undrawn);
}

PageSet MakeSet(qint32 pupilId, PupilPictures pictures, const RenderWidthRule& renderWidth) {
    PageSet set;
    set.pictures = std::move(pictures);
    if (pupilId == 0) return set;
    set.pupilId = pupilId;
    int undrawn = 0;
    {
        const SetInPlace inPlace(set);
        BuildReportPage();
        if (pageItemList.IsEmpty()) {
            reportPage.currentStudentId = 0;
        } else if (renderWidth) {
            undrawn = Draw(set, renderWidth);
        }
    }
    TellUndrawn(undrawn);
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
    int undrawn = 0;
    {
        const SetInPlace inPlace(set);
        undrawn = Draw(set, renderWidth);
    }
    TellUndrawn(undrawn);
    return set;
}

PageSet BuildPageSet(qint32 pupilId, PupilPictures pictures) {
    return MakeSet(pupilId, std::move(pictures), nullptr);
}

QString MergeFieldsFor(const PageSet& set, const QString& text, bool choices) {
    OpenPupilValues open = std::exchange(openPupil, set.pupil);
    const QString merged = MergeReportFields(text, choices);
    openPupil = std::move(open);
    return merged;
}

}  // namespace qm
