#pragma once

// The Print and Report-as-PDF menus of the main window: the print and PDF
// options (97 to 107, 109), Preview (86), Print and Booklet (87 to 90) and
// Report as PDF (91, 92). User-interface thread only.

namespace tk {
struct Event;
}

namespace qm {

enum OutputMenu : int {
    kPreviewCommand = 86,
    kBookletSelectedCommand = 87,
    kBookletListedCommand = 88,
    kPrintSelectedCommand = 89,
    kPrintListedCommand = 90,
    kPdfSelectedCommand = 91,
    kPdfListedCommand = 92,
    kSpareBlankOption = 97,
    kOpenPdfOption = 98,
    kPdfPreviewOption = 99,
    kLowPreviewQualityOption = 100,
    kHighPreviewQualityOption = 101,
    kLowPdfQualityOption = 102,
    kHighestPdfQualityOption = 104,
    kSkipBlankOption = 105,
    kRotateLandscapeOption = 106,
    kSeparateJobsOption = 107,
    kPageSelectionOption = 109,
};

// A print or PDF option: the setting changed, its menu items ticked and the
// setting written to the teacher's settings file; 109 asks for the pages.
void HandleOutputOption(const tk::Event& event);

// Preview, Print, Booklet and Report as PDF by menu number.
void HandleOutputCommand(const tk::Event& event);

// "Preview as PDF" (Preview with "PDFPreview" on), "Report as PDF" for the
// chosen pupils or for all listed; the file or files written, each PDF that
// could not be saved reported in one warning afterwards.
void PreviewAsPdf();
void ReportAsPdf(bool allListed);

}  // namespace qm
