#pragma once

// Printing a pupil and the preview window: the window the preview was last
// opened over, the page-break view option the outputs put back, and the
// printer choice the Preview's Print button asks for. User-interface thread
// only.

#include <QtGlobal>

#include <functional>

namespace qm {

struct PrintingState {
    qint32 previewOwner = 0;    // window the preview was last opened over
    qint32 disabledOwner = 0;   // the owner the shown preview disabled; 0 none
    qint32 autoPageBreaks = 0;  // 1 after "Refresh auto pagebreaks", 0 after "Remove auto pagebreaks"
    // Chooses the printer for the Preview's Print button; true when one was
    // chosen. Empty: the print dialog.
    std::function<bool()> choosePrinter;
    void reset() { *this = PrintingState(); }
};
inline PrintingState printingState;

}  // namespace qm
