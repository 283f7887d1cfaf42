#pragma once

// Printing the open pupil: the page items drawn at the printer's width, the
// teacher's page selection applied, the pages printed, and the editor put
// back as it was.

class QString;

namespace qm {

// Prints the pages `pageList` names on the open print job as
// PrintReportPagesOn (render/print_pages.h) does. progressBar: a progress bar
// control (or status bar) that moves with each side; 0 none. Returns 0.
int PrintReportPages(const QString& pageList, int progressBar);

// Puts the editor back after an output drew the page for itself: the
// continuation items go unless automatic page breaks are shown, the page is
// arranged again, drawing is for the screen again and every item is redrawn.
// Returns 0. User-interface thread only.
int RestoreEditorAfterOutput();

// Calls RestoreEditorAfterOutput when it goes out of scope, so that the
// editor is put back on every way out of an output.
struct EditorPutBack {
    EditorPutBack() = default;
    EditorPutBack(const EditorPutBack&) = delete;
    EditorPutBack& operator=(const EditorPutBack&) = delete;
    ~EditorPutBack() { RestoreEditorAfterOutput(); }
};

// Prints the open pupil's selected pages on the open print job, starting on
// its current page; progressBar as PrintReportPages takes it (the printing
// window's 199, or 0). The editor is put back whatever happened. Returns 0.
// Cost: drawing every item at the printer's width, then the pages.
int PrintOpenPupil(int progressBar);

// The Preview window's Print: the open pupil printed plainly (not as a
// booklet) in a job of its own, named after the report set shown, on the
// printer the teacher chooses, or with "SeparateJobs" on the default printer
// ("No default printer!" when there is none). False when no printer was
// taken or the job could not start.
bool PrintOpenPupilInOwnJob();

}  // namespace qm
