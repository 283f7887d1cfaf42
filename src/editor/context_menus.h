#pragma once

// The popup menus of the page canvases: a right click on a subject text, a
// grid or a graded item, and the AI button beside a subject text. Each menu
// is built afresh and shown at the pointer over window 7; a chosen item
// arrives later as a menu event of window 7 with the item's number. An item
// that does not apply is left out. User-interface thread only.

namespace qm {

struct PageItem;

inline constexpr int kCanvasContextMenu = 9;
inline constexpr int kAiActionMenu = 14;

// For a Report Text whose caret and selection the right click has just set:
// the pronoun choices of a selected placeholder, or the other words or the
// spelling items of the word at the selection, then the clipboard,
// favourite, colour, character, grade, undo, format and restore commands.
// An item the teacher may not change gets "Copy" and "Add favourite" only.
void ShowTextContextMenu(PageItem& item);

// "Download restore", the item's local backups and "Reset".
void ShowGridContextMenu(PageItem& item);

// The school's grades; shown also when there are none. The grade items act
// on the item's subject.
void ShowGradeMenu(PageItem& item);

// The enabled AI actions: for an empty text the ability words (580 + n), for
// any other the rewriting actions (557 + n), n counting the items added.
// With none enabled: a beep and no menu.
void ShowAiActionMenu(PageItem& item);

}  // namespace qm
