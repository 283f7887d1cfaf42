#pragma once

// The report editor's globals: the arrangement of the editor area and the
// pupil whose page was built last. User-interface thread only.

#include <QSet>
#include <QtGlobal>

#include <vector>

#include <functional>
#include "core/credentials.h"


namespace qm {

struct EditorAreaState {
    // The page scroll area's size at the last arrangement (0 at start, so the
    // first call always arranges) and the canvas column's height when the
    // area's inner size was last set, all in pixels.
    qint32 arrangedAreaWidth = 0;
    qint32 arrangedAreaHeight = 0;
    qint32 arrangedPageHeight = 0;
    void reset() { *this = EditorAreaState(); }
};
inline EditorAreaState editorArea;

struct OpenReportState {
    // The pupil whose page OpenStudentDocument built last; -1 after the page
    // was emptied because no pupil is listed; 0 at start.
    qint32 openedStudentId = 0;
    // Pupils whose failed fetch was reported this run: a retry that fails
    // again says nothing more.
    QSet<qint32> fetchFailureShown;
    void reset() { *this = OpenReportState(); }
};
inline OpenReportState openReport;

// ---- the open pupil's document and the caret mark (open_report.cpp, editor_panes.cpp) ----
struct OpenDocumentState {
    // The open pupil's document in the report set shown; 0 when none is known.
    qint32 currentDocumentId = 0;
    // 1 while the caret of the active text item stands at position 0.
    qint32 caretAtTextStart = 0;
    void reset() { *this = OpenDocumentState(); }
};
inline OpenDocumentState openDocument;

// ---- the pupil list (pupil_list.cpp) ----
// A test seam: the list's tests have no server to open a pupil from. Empty,
// the list calls OpenStudentDocument.
struct PupilListHooks {
    std::function<qint32(const Credentials& credentials, int reopen)> openStudentDocument;
    void reset() { *this = PupilListHooks(); }
};
inline PupilListHooks pupilListHooks;

struct PageItem;

struct PageDrawingState {
    // How long DrawPageItems waits for its drawing threads before it asks
    // whether to stop threaded drawing (tests shorten it).
    qint32 threadTimeoutMs = 10000;
    // Items marked for redraw while a drawing thread had them: what the
    // thread draws is stale. Compared by address; entries for items that
    // left the page are dropped on the next drawing.
    std::vector<const PageItem*> redrawWhenDone;
    // What waits for the redraw timer's next tick (AfterTheText, as bits).
    unsigned afterTheText = 0;
    void reset() { *this = PageDrawingState(); }
};
inline PageDrawingState pageDrawing;

// Every global of this folder back to its start value, hooks emptied
// included: a test starts from here.
void ResetEditorState();

}  // namespace qm
