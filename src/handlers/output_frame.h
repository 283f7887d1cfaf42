#pragma once

// The frame every pupil output command shares (print, booklet, PDF, Text to
// Word, the RTF merge): the refusals, the pupils to output, the preparation,
// the loop over the pupils with progress and Cancel, and the editor put back
// on the pupil who was open before. User-interface thread only.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace qm {

struct OutputFrameState {
    std::vector<qint32> outputStudentIds;  // in list order
    qint32 savedStudentId = 0;
    int firstOfSequence = 0;  // the next progress call starts a new count
    void reset() { *this = OutputFrameState(); }
};
inline OutputFrameState outputFrame;

// In Batchscribe: the warning "Batchscribe restriction:" with `text`, and
// true (the command stops).
bool RefuseOutputInBatchscribe(const QString& text);

// No listed pupil: the warning `text` (terminology applied), and true.
bool RefuseOutputWithoutPupils(const QString& text);

// Fills outputFrame.outputStudentIds: every listed row, or (allListed false)
// the selected rows and the open pupil's, in list order.
void ChooseOutputPupils(bool allListed);

// Queues the changed texts, remembers the open pupil, clears the progress
// window's Cancel and starts a new progress count.
void PrepareOutput();

// The folder requester of the file outputs, starting at `lastFolder`: the
// chosen folder, which becomes `lastFolder`, or empty when the command ends
// (cancelled, or "/" or "\" refused with "Invalid location!").
QString ChooseOutputFolder(const QString& title, QString& lastFolder);

// The open pupil's display name as the page has it (forename, surname).
QString OutputDisplayName();

// For each id while Cancel is not pressed: the pupil's report opened for
// output (screen drawing off, the editor's canvases left alone), the
// progress stepped on with the display name, `perPupil`(index, id), then the
// events that arrived meanwhile handled, so Cancel can act.
// `index` counts the pupils done before. Returns the number of pupils done.
int RunOutputLoop(const std::function<void(int index, qint32 pupilId)>& perPupil);

// After the loop: the progress hidden, `endWork` run, the continuation items
// removed when `removeContinuation` and page breaks are not shown, the
// editor arranged, screen drawing back on, and the pupil who was open before
// opened again and redrawn.
void FinishOutput(const std::function<void()>& endWork, bool removeContinuation);

}  // namespace qm
