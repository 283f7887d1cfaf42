#pragma once

// The frame every pupil output command shares (print, booklet, PDF, Text to
// Word, the RTF merge): the refusals, the pupils to output, the preparation,
// and the loop over the pupils with progress and Cancel, each pupil's pages
// composed beside the open pupil, which the editor keeps as it was.
// User-interface thread only.

#include <QString>
#include <QtGlobal>

#include <functional>
#include <vector>

namespace qm {

struct PageSet;

struct OutputFrameState {
    std::vector<qint32> outputStudentIds;  // in list order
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

// Queues the changed texts, so that the pages show them, clears the progress
// window's Cancel and starts a new progress count.
void PrepareOutput();

// The folder requester of the file outputs, starting at `lastFolder`: the
// chosen folder, which becomes `lastFolder`, or empty when the command ends
// (cancelled, or "/" or "\" refused with "Invalid location!").
QString ChooseOutputFolder(const QString& title, QString& lastFolder);

// The pupil's display name as the pages have it (forename, surname).
QString OutputDisplayName(const PageSet& pages);

// For each id while Cancel is not pressed: the pupil's pages composed
// (drawn as wide as `renderWidth` says; empty builds them undrawn), the progress
// stepped on with the display name, `perPupil`(index, pages), then the
// events that arrived meanwhile handled, so Cancel can act. `index` counts
// the pupils done before. Returns the number of pupils done.
int RunOutputLoop(const std::function<int(int pageWidth)>& renderWidth,
                  const std::function<void(int index, const PageSet& pages)>& perPupil);

// After the loop: the progress hidden.
void EndOutput();

}  // namespace qm
