#pragma once

// The format commands of the active subject text: Bold, Italic, Underline,
// Strike, the six colours and Clear formatting edit the markup tags of the
// text directly (text/format_tags.h). They act only on a text the teacher may
// change (not read-only, the school's report set shown), replace the
// selection through InsertTextAtCaret with the editing area arranged anew,
// and make no undo entry. User-interface thread only.

class QString;

namespace qm {

// The menu numbers of the commands.
inline constexpr int kBoldCommand = 204;
inline constexpr int kItalicCommand = 205;
inline constexpr int kUnderlineCommand = 206;
inline constexpr int kStrikeCommand = 207;
inline constexpr int kClearFormattingCommand = 208;
inline constexpr int kFirstColourCommand = 295;  // Black, Red, Green, Blue, Purple, Pink to 300
inline constexpr int kLastColourCommand = 300;

// The tests of the active item's selection: whether going back from its
// start the open tag comes before the close tag, and whether going forward
// from just before its end the close tag comes before the open tag. False
// without an active Report Text or for a read-only one.
bool IsCursorAfterOpenMarker(const QString& openTag, const QString& closeTag);
bool IsCursorBeforeCloseMarker(const QString& closeTag, const QString& openTag);

// Remove every style and colour tag, or only the redundant style tags, from
// the active item's text; a changed text is measured again and the area
// arranged when its height changed. The caret and selection are kept within
// the shorter text.
void RemoveFormatTags();
void TidyFormatTags();

// Widens the active item's selection to whole tags (start the smaller).
void ExtendSelectionToTags();

// Runs command `menu` (204 to 208, 295 to 300) on the active item and the
// editor's selected text. Returns 1 when the menu number is one of them.
int RunFormatCommand(int menu);

}  // namespace qm
