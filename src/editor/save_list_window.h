#pragma once

// The Save list (window 47): the queue of unsent paragraph edits, one row per
// entry, sent with Save and thinned with the list's Delete.

#include "ui/window_numbers.h"

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kSaveList = 742;
inline constexpr int kSaveListHelpButton = 743;
inline constexpr int kSaveListSaveButton = 744;
inline constexpr int kSaveListPopup = 15;
inline constexpr int kDeleteQueueEntriesMenu = 201;

// Opens or refreshes window 47 over `owner` (0 = the last owner). Returns 0.
int OpenSaveListWindow(int owner);

// Refills list 742 from the queue (every entry, in queue order); each row's
// item data is its entry's key. Nothing while the list does not exist.
void FillSaveList();

// The control events of 742 (right click: the Delete popup), 743 and 744,
// and menu 201. The control handler returns false for other controls.
bool HandleSaveListControl(const tk::Event& event);
void DeleteSelectedQueueEntries(const tk::Event& event);

}  // namespace qm
