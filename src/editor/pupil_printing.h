#pragma once

// Printing a pupil's pages: composed at the printer's width beside the open
// pupil, the teacher's page selection applied, the pages printed; the
// editor's page is not touched.

class QString;

namespace qm {

struct PageSet;

// Prints the pages `pageList` names on the open print job as
// PrintReportPagesOn (render/print_pages.h) does. progressBar: a progress bar
// control (or status bar) that moves with each side; 0 none. Returns 0.
int PrintReportPages(const QString& pageList, int progressBar);

// Prints the selected pages of `pages` (composed at the printer's width) on
// the open print job, starting on its current page; progressBar as
// PrintReportPages takes it (the printing window's 199, or 0). Returns 0.
int PrintPupilPages(const PageSet& pages, int progressBar);

// The Preview window's Print: the open pupil printed plainly (not as a
// booklet) in a job of its own, named after the report set shown, on the
// printer the teacher chooses, or with "SeparateJobs" on the default printer
// ("No default printer!" when there is none). False when no printer was
// taken or the job could not start.
bool PrintOpenPupilInOwnJob();

}  // namespace qm
