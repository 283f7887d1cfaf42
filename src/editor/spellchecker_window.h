#pragma once

// The Spellchecker window (window 51): walks the misspelt words of the
// subject being edited, of the selected pupils or of every listed pupil,
// with suggestions and the teacher's own words, and skips, replaces,
// deletes or adds each word. Changes reach only a text the teacher may edit
// in the school's current report set. User-interface thread only.

#include "ui/window_numbers.h"

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kSpellStatusBar = 51;  // status bars have numbers of their own

inline constexpr int kSpellWordField = 843;
inline constexpr int kSpellVerdictLabel = 844;
inline constexpr int kSpellSuggestionList = 845;
inline constexpr int kSpellAddButton = 846;
inline constexpr int kSpellUserWordList = 847;
inline constexpr int kSpellPaneArea = 848;
inline constexpr int kSpellFirstPane = 849;  // 849 to 852
inline constexpr int kSpellHelpButton = 853;
inline constexpr int kSpellDeleteButton = 854;
inline constexpr int kSpellSkipButton = 855;
inline constexpr int kSpellReplaceButton = 856;
inline constexpr int kSpellDeleteUserWordButton = 857;
inline constexpr int kCheckSubjectButton = 858;
inline constexpr int kCheckSelectedButton = 859;
inline constexpr int kCheckAllListedButton = 860;

// Opens the window over `owner` (0 = the window it was last opened over), or
// shows it again; refuses while it is open over a window. Starts with the
// editor's selection or the active text's first misspelling. Returns 0.
int OpenSpellcheckerWindow(int owner);

// "Correct" or "Incorrect" for the word field, and with withSuggestions the
// suggestion list refilled.
void CheckWordSpelling(int withSuggestions);
// Hides the check buttons while a check runs (running), and the two pupil
// checks in Batchscribe; then the hint.
void SetSpellButtons(int running);
// The selected misspelling into the word field, and the window refreshed.
void ShowSpellWord();
// Own words, verdict with suggestions and the panes; nothing while the
// window does not exist.
void RefreshSpellcheckerWindow();
void ShowSpellOptionHint();
// On to the next misspelling after an action on one: in the subject (with
// the offer to start again at its end) or through the queued pupils.
void ContinueSpellcheck();

// The control events of window 51; false for any other event.
bool HandleSpellcheckerControl(const tk::Event& event);

}  // namespace qm
