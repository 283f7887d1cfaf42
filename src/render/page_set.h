#pragma once

// One pupil's report pages composed as a value for an output: the page
// items laid out and drawn into their images, the pages they fall on, and
// the pictures and merge values they were drawn with. Composed beside the
// open pupil, from the pupil's document, paragraphs and queued edits and
// the layout: the editor's page, open pupil and page size stay as they are.

#include <QString>
#include <QtGlobal>

#include <functional>

#include "model/page_items.h"
#include "model/pupil_pictures_state.h"
#include "render/page_composition.h"
#include "text/text_state.h"

namespace qm {

struct PageSet {
    qint32 pupilId = 0;  // 0: no page could be built
    PageItemList items;
    OpenPupilValues pupil;  // names, dates and the like the pages were merged with
    PupilPictures pictures;
    int pageWidth = 2100;   // tenths of a millimetre, as the layout's orientation gives
    int pageHeight = 2970;
    qint32 orientation = 0;  // the layout's, which the page size follows
    int lastPage = -1;      // pages from 0; -1 none

    PageSet() = default;
    PageSet(PageSet&&) = default;
    PageSet& operator=(PageSet&&) = default;
    PageSet(const PageSet&) = delete;
    PageSet& operator=(const PageSet&) = delete;
    // Lets go of the items' images and widget records.
    ~PageSet();

    bool IsEmpty() const { return items.IsEmpty(); }
    OutputPages Pages() const { return {items, pageWidth, pageHeight}; }
    // The pages the teacher's page selection names (ParsePageRange's form).
    QString SelectedPages() const;
};

// How many dots wide an output draws each item, given the width of the
// pupil's report page (tenths of a millimetre): a share of it for the PDF's
// quality or the preview, the paper's for a printer.
using RenderWidthRule = std::function<int(int pageWidth)>;

// Pupil `pupilId`'s pages in the report set shown, drawn as wide as
// `renderWidth` says with `pictures`: paginated, laid out and drawn as every output needs
// them. The texts are those the service sent and the teacher's queued edits
// (unsent typing must be queued first), else the layout's defaults.
// Items left undrawn are reported as the editor reports them. With no such
// pupil or layout the set is empty. User-interface thread only. Cost: one
// page build, pagination's measuring and one drawing of each item.
PageSet ComposePageSet(qint32 pupilId, const RenderWidthRule& renderWidth, PupilPictures pictures);

// The open page's pages, composed as ComposePageSet composes them from a
// copy of its items as they stand (what the teacher sees, typing not yet
// queued included), with the open pupil's pictures and merge values. The
// editor's items are only read.
PageSet ComposeOpenPageSet(const RenderWidthRule& renderWidth);

// The page as built, neither laid out nor drawn, for the outputs that write
// words rather than pictures.
PageSet BuildPageSet(qint32 pupilId, PupilPictures pictures);

// MergeReportFields (text/field_merge.h) for the set's pupil.
QString MergeFieldsFor(const PageSet& set, const QString& text, bool choices);

}  // namespace qm
