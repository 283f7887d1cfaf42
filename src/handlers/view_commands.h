#pragma once

// The View menu's switches and choices (4 to 30, 620 to 622), the automatic
// page breaks (31, 32 and F5) and the pupil list's fourteen sort orders (33
// to 46). Each stored choice is written to the teacher's settings at once.
// User-interface thread only.

namespace tk {
struct Event;
}

namespace qm {

enum ViewMenu : int {
    kShowCommandsMenu = 4,
    kShowImageBorderMenu = 12,
    kFirstBankTypeMenu = 13,
    kLastBankTypeMenu = 15,
    kFirstZoomMenu = 16,
    kLastZoomMenu = 24,
    kFirstAutoSaveMenu = 25,
    kLastAutoSaveMenu = 30,
    kRemovePageBreaksMenu = 31,
    kRefreshPageBreaksMenu = 32,
    kFirstSortMenu = 33,
    kLastSortMenu = 46,
    kShowSpeedMenu = 620,
    kHighVisibilityMenu = 621,
    kWordCountMenu = 622,
};

// Every command of 4 to 46 and 620 to 622 by menu number.
void HandleViewCommand(const tk::Event& event);

}  // namespace qm
