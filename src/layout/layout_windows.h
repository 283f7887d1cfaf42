#pragma once

// The two layout editor windows: window 29 edits a layout in the normal
// form (front pages, subjects, texts, grids, breaks and one border style),
// window 30 the advanced form section by section from a palette of section
// types. Both are built once, then refilled and shown again; each edits
// layoutEdit until its Ok (handlers/layout_editor_controls.h).

#include <QString>
#include <QtGlobal>
#include "core/credentials.h"

namespace qm {

inline constexpr int kLayoutEditorWindow = 29;
inline constexpr int kAdvancedLayoutWindow = 30;

// Window 29.
inline constexpr int kLayoutAdvancedButton = 598;
inline constexpr int kLayoutNameField = 599;
inline constexpr int kLayoutOrientationToggle = 600;
inline constexpr int kLayoutGridButton = 601;
inline constexpr int kLayoutHintLine = 604;
inline constexpr int kLayoutHelpButton = 605;
inline constexpr int kLayoutUpButton = 606;
inline constexpr int kLayoutDownButton = 607;
inline constexpr int kLayoutFrontButton = 608;
inline constexpr int kLayoutPreButton = 609;
inline constexpr int kLayoutPostButton = 610;
inline constexpr int kLayoutBreakButton = 611;
inline constexpr int kLayoutCopyButton = 612;
inline constexpr int kLayoutPasteButton = 613;
inline constexpr int kLayoutAddButton = 614;
inline constexpr int kLayoutEditButton = 615;
inline constexpr int kLayoutDeleteButton = 616;
inline constexpr int kLayoutBorderNone = 617;  // 618 Square, 619 Round
inline constexpr int kLayoutOkButton = 620;
inline constexpr int kLayoutCancelButton = 621;
// Window 30.
inline constexpr int kAdvancedNameField = 622;
inline constexpr int kAdvancedOrientationToggle = 623;
inline constexpr int kSectionPalette = 624;
inline constexpr int kAdvancedAddButton = 625;
inline constexpr int kAdvancedHintLine = 627;
inline constexpr int kAdvancedHelpButton = 628;
inline constexpr int kAdvancedUpButton = 629;
inline constexpr int kAdvancedDownButton = 630;
inline constexpr int kAdvancedSubjectButton = 631;
inline constexpr int kAdvancedCopyButton = 632;
inline constexpr int kAdvancedPasteButton = 633;
inline constexpr int kAdvancedEditButton = 634;
inline constexpr int kAdvancedDeleteButton = 635;
inline constexpr int kAdvancedBorderNone = 636;  // 637 Square, 638 Round
inline constexpr int kAdvancedOkButton = 639;
inline constexpr int kAdvancedCancelButton = 640;
inline constexpr int kLastLayoutEditorControl = 640;
inline constexpr int kAdvancedLayoutReturnMenu = 596;  // Return in window 30

inline constexpr int kPortraitPageWidth = 2100;
inline constexpr int kPortraitPageHeight = 2970;

// Opens the window for layout `profileId` of profileList (-1: a new
// layout): window 30 for an advanced profile, else window 29. The caller
// sets layoutEdit.layoutEditMode first; clone opens a copy.
void OpenLayoutEditor(const Credentials& credentials, qint32 profileId, int owner, bool clone);
// Window 29 for the profile (`found` false: a new layout, "F,,2500,1" with
// Square borders, portrait). Refused with a message while either window is
// open for an owner and `owner` is not 0.
void OpenLayoutEditorWindow(const Credentials& credentials, qint32 profileId, bool found,
                            int owner, bool clone);
// Window 30 for the profile, or, when `text` is not empty, for that section
// list under `name` and `id` (the Advanced command of window 29).
void OpenAdvancedLayoutWindow(const Credentials& credentials, qint32 profileId, bool found,
                              int owner, const QString& text, const QString& name, qint32 id, bool clone);

// The page size of an orientation (0 portrait) into startupState.
void SetLayoutPageSize(int orientation);
// Window 29's border toggles: the one of `border` down, the others up.
void ShowLayoutBorder(int border);

}  // namespace qm
