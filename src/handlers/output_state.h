#pragma once

// What the print and PDF commands keep between runs: the PDF folder last
// chosen, the file-name pattern of one PDF per pupil, and the way to the
// default printer. User-interface thread only.

#include <QString>

#include <functional>

namespace qm {

inline constexpr char16_t kDefaultPdfFileNameTemplate[] = u"[upn] - [name] - [report]";

struct OutputCommandState {
    QString lastPdfFolder;  // offered as the folder requester's start
    QString pdfFileNameTemplate = QString::fromUtf16(kDefaultPdfFileNameTemplate);
    // Takes the system's default printer for separate print jobs; true when
    // there is one. Empty: tk::UseDefaultPrinter.
    std::function<bool()> useDefaultPrinter;
    void reset() { *this = OutputCommandState(); }
};
inline OutputCommandState outputCommands;

}  // namespace qm
