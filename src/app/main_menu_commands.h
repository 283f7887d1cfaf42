#pragma once

// The head of every menu command of the main loop and the first four
// commands: 111 (the Slate window), 200 (Full page), 3 (Return in the
// statement search field) and 149 (Batchscribe on or off). Every other number
// goes to the event dispatch. The command's window is not looked at.

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kSlateCommand = 111;
inline constexpr int kFullPageCommand = 200;
inline constexpr int kSearchReturnCommand = 3;
inline constexpr int kBatchscribeCommand = 149;
// The report page area keeps this much below it outside the full-page view.
inline constexpr int kStatementAreaReserve = 290;

// eventMenuNumber, the inactivity deadline, then the command.
void HandleMainMenuEvent(const tk::Event& event);

// Splitter 5 to the full height of its area, or back to the window's inner
// height less 290; then the areas are laid out again.
void FullPageCommand();

// The trimmed search text; a beep when empty, otherwise the Search view of
// the statements that match it.
void SearchByReturnKey();

}  // namespace qm
