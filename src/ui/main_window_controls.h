#pragma once

// The fixed numbers of the main window's controls (window 7). Every part of
// the program that shows, fills, moves or dispatches on them uses these.

#include "ui/window_numbers.h"

namespace qm {

enum MainWindowControl : int {
    kToolbarSplitter = 2,      // main toolbar above, the rest below
    kToolbarFrame = 3,
    kMainToolbarCanvas = 4,
    kStatementSplitter = 5,    // pupil and editor sides above, statements below
    kSideSplitter = 6,         // pupil side left, editor side right
    kPupilSide = 7,
    kPupilToolbarCanvas = 8,
    kPupilChoices = 9,
    kReportSetCombo = 10,
    kFormCaption = 11,
    kFormCombo = 12,
    kAttendanceToggle = 13,
    kPupilGridFrame = 14,
    kPupilGrid = 15,
    kGridCellField = 16,
    kPupilGridScroll = 17,
    kEditorSide = 18,
    kEditorToolbarCanvas = 19,
    kGroupBar = 20,
    kFirstGroupButton = 21,    // to 30
    kSelectAllButton = 31,
    kDeleteGroupButton = 32,
    kAddGroupButton = 33,
    kReportPageArea = 34,
    kBatchscribeBar = 35,
    kExitBatchscribeButton = 36,
    kBatchscribeHelpButton = 37,
    kAddUsingAiButton = 38,    // main edition only
    kAddGroupTextButton = 39,
    kPupilGridSideScroll = 40,  // under the pupil grid while its columns do not fit
    kBankSplitter = 41,        // bank area left, statement list right
    kBankArea = 42,
    kBankCombo = 43,
    kFavouritesToggle = 44,
    kCurriculumToggle = 45,
    kGeneralToggle = 46,
    kStatementSearchField = 47,
    kStatementSearchButton = 48,
    kSearchHistoryList = 49,
    kStatementArea = 50,
    kHeadingTabs = 51,
    kHeadingOptionsFrame = 52,
    kFirstHeadingOption = 53,  // to 73
    kStatementCanvas = 74,
    kStatementScroll = 75,
};

// The pupil grid's columns: the names, then ten data columns of one width,
// the attendance figures the last five. Columns scroll sideways, the names stay.
inline constexpr int kPupilGridNamesWidth = 180;
inline constexpr int kPupilGridColumnWidth = 60;
inline constexpr int kPupilGridColumns = 10;
inline constexpr int kPupilGridFirstAttendanceColumn = 5;
inline constexpr int kPupilGridSideScrollHeight = 17;
// The least height of the pupil side over the statements: its toolbar, the
// report and form choices and "Edit Attendance" on three rows, the list's
// header and two pupils, and the bar that scrolls its columns sideways.
inline constexpr int kLeastPupilSideHeight = 33 + 91 + 100 + 2 * 27 + kPupilGridSideScrollHeight;

inline constexpr int kGroupButtons = 10;
inline constexpr int kHeadingOptions = 21;
inline constexpr int kMainStatusBar = 0;  // the main window's status bar

// The least width of the pupil side: its report choice whole.
inline constexpr int kLeastPupilSideWidth = 286;
// The least width of the report page's side: the page fits it at the least
// zoom at which its text reads easily (a line of the school's text about 13
// px high). A narrower window takes the room from the pupil side first.
inline constexpr int kLeastPageSideWidth = 620;

// The preview window and its controls.
inline constexpr int kPreviewHelpButton = 192;
inline constexpr int kPreviewPrintButton = 193;
inline constexpr int kPreviewExitButton = 194;
inline constexpr int kPreviewScrollArea = 195;
inline constexpr int kPreviewPageCanvas = 196;
inline constexpr int kPreviewPageScroll = 197;

}  // namespace qm
