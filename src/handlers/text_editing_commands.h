#pragma once

// The menu commands that change the open page's subject text: raw edit, cut,
// copy and the pastes, text size, the placeholder forms, characters,
// symbols and bullets, the spelling commands and the search history's
// deletions. They act on the active text item as typing does (through
// InsertTextAtCaret and its kin). User-interface thread only.

namespace tk {
struct Event;
}

namespace qm {

// The numbers the commands take.
inline constexpr int kRawEditCommand = 183;
inline constexpr int kCutCommand = 184;
inline constexpr int kCopyCommand = 185;
inline constexpr int kLegacyCopyCommand = 186;
inline constexpr int kPasteAiCommand = 187;
inline constexpr int kLastPasteCommand = 192;
inline constexpr int kSmallerCommand = 193;
inline constexpr int kLargerCommand = 194;
inline constexpr int kAutoPlaceholderCommand = 195;
inline constexpr int kLastPlaceholderCommand = 199;
inline constexpr int kFirstCharacterCommand = 211;
inline constexpr int kLastCharacterCommand = 294;
inline constexpr int kFirstSymbolCommand = 338;
inline constexpr int kLastBulletCommand = 367;
inline constexpr int kSpellcheckerCommand = 368;
inline constexpr int kAddToDictionaryCommand = 369;
inline constexpr int kFirstWordChoiceCommand = 370;  // suggestions, then alternatives to 411
inline constexpr int kLastWordChoiceCommand = 411;
inline constexpr int kDeleteSearchCommand = 412;
inline constexpr int kDeleteAllSearchesCommand = 413;

// Runs the command of the event's menu number (183-199 but 186, 211-294,
// 338-413); any other number does nothing.
void HandleTextEditingCommand(const tk::Event& event);

}  // namespace qm
