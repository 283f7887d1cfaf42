#pragma once

// Building the report page: the open pupil's layout turned into the page
// items of pageItemList, with the page furniture, the paragraph values, the
// read-only marks and the values that fill names and pronouns.

namespace qm {

struct PageContext;

// Empties pageItemList (ClearPageItems) and fills it for the Batchscribe page,
// or for reportPage.currentStudentId in the report set shown: the pupil's
// layout profile (the pupil's own in the school's current report set, else
// the document's, else the form's for the season), an automatic Header before
// the first section and a Footer at the end, texts from the queue of unsent
// edits, else the paragraph, else the layout's default. Sets the page size by
// the layout's orientation and the open pupil's merge values. With no report
// set, pupil or profile the list stays empty. Returns 0. User-interface
// thread only.
int BuildReportPage();

// The same into `page`: its items, pupil values and page size, for pupil
// page.pupilId or the Batchscribe page as its mode says.
int BuildReportPage(PageContext& page);

}  // namespace qm
