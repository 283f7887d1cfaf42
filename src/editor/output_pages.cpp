#include "editor/output_pages.h"

#include <utility>

#include "core/credentials.h"
#include "editor/edit_queue.h"
#include "editor/open_report.h"
#include "model/pupil_pictures_state.h"
#include "model/report_page_state.h"

namespace qm {

PageSet ComposePupilPages(const Credentials& credentials, qint32 pupilId, const RenderWidthRule& renderWidth) {
    if (reportPage.batchscribeMode == 0) QueueChangedParagraphs();
    PupilPictures pictures = FetchPupilForOutput(credentials, pupilId);
    // A newer text of the open pupil goes onto the page before any output shows it.
    TakeServiceTextsOntoPage();
    return ComposePageSet(pupilId, renderWidth, std::move(pictures));
}

PageSet BuildPupilPages(const Credentials& credentials, qint32 pupilId) {
    if (reportPage.batchscribeMode == 0) QueueChangedParagraphs();
    PupilPictures pictures = FetchPupilForOutput(credentials, pupilId);
    TakeServiceTextsOntoPage();
    return BuildPageSet(pupilId, std::move(pictures));
}

}  // namespace qm
