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
    return ComposePageSet(pupilId, renderWidth, std::move(pictures));
}

PageSet BuildPupilPages(const Credentials& credentials, qint32 pupilId) {
    if (reportPage.batchscribeMode == 0) QueueChangedParagraphs();
    PupilPictures pictures = FetchPupilForOutput(credentials, pupilId);
    return BuildPageSet(pupilId, std::move(pictures));
}

}  // namespace qm
