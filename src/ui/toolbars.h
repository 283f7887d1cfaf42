#pragma once

// The three toolbars of the main window, drawn by the program on canvases:
// the main toolbar (canvas 4, icons with captions), the editor toolbar
// (canvas 19) and the pupil toolbar (canvas 8), both icon-only and framed.
// Buttons are found by label in any letter case. User-interface thread only.

#include <QString>
#include <QtGlobal>

template <typename T> class QList;

namespace qm {

struct ToolbarItem;

// Commands of a button: kToolbarMenuCommand + n posts menu event n of the
// main window; kSeparatorCommand marks a separator; any other value opens
// that drop-down menu.
inline constexpr qint32 kToolbarMenuCommand = 0x1000;
inline constexpr qint32 kSeparatorCommand = -1;
inline constexpr qint64 kSeparatorImage = 109;
inline constexpr quint32 kToolbarTextColour = 0;
inline constexpr quint32 kToolbarBackColour = 0xFFFFFF;

// Append a button to its list: `image` takes the low 12 bits of the icon
// code, an empty tooltip becomes the label, and in dark mode a text colour of
// 0 turns white and a background of white turns black. Return 0.
int AddMainToolbarItem(qint64 iconCode, const QString& label, qint32 command, const QString& tooltip,
                       quint32 textColour = kToolbarTextColour, quint32 backColour = kToolbarBackColour);
int AddEditorToolbarItem(qint64 iconCode, const QString& label, qint32 command, const QString& tooltip,
                         quint32 textColour = kToolbarTextColour, quint32 backColour = kToolbarBackColour);
int AddStudentToolbarItem(qint64 iconCode, const QString& label, qint32 command, const QString& tooltip,
                          quint32 textColour = kToolbarTextColour, quint32 backColour = kToolbarBackColour);

// Draw a toolbar with item `hover` (from 1) highlighted: 0 none, -1 the one of
// the last drawing. Without `force` nothing is done when the canvas size and
// the hovered item are those of the last drawing, which costs a few lookups;
// a full drawing blits cached scaled icons. The canvas's tooltip follows the
// hovered button, with terminology applied. Return 0.
int DrawMainToolbar(int hover, int force);
int DrawEditorToolbar(int hover, int force);
int DrawStudentToolbar(int hover, int force);

// The least width at which the editor toolbar still shows every shown
// button: a narrower strip than its buttons at full size shrinks their
// icons, down to a size still easy to hit.
int EditorToolbarLeastWidth();

// Whether the main toolbar's drawing would change now: its canvas has
// another size than when last drawn, or its splitter has moved. A few lookups.
bool MainToolbarOutOfDate();

// The main toolbar's splitter position, once the window has laid it out,
// becomes userSettings.ToolbarHeight; the main toolbar's drawing does this
// first.
void RememberToolbarHeight();

// Give the first button labelled `label` another image and/or disabled state
// (-1 keeps either) and repaint only its icon square. A missing image, an
// unknown label or no change does nothing. Return 0.
int UpdateMainToolbarButton(const QString& label, qint64 image, int disabled);
int UpdateEditorToolbarButton(const QString& label, qint64 image, int disabled);
int UpdateStudentToolbarButton(const QString& label, qint64 image, int disabled);

// Show (1) or hide (0) the first main-toolbar button labelled `label` and
// redraw the main toolbar with nothing hovered. Return 0.
int SetMainToolbarButtonPressed(const QString& label, int flag);

// The Assessment button for the school details' `assessment` setting: the
// assessment window's icon is set, and with `apply` the button is shown
// exactly while the setting is not 0. Return 0.
int SetAssessmentButton(qint32 setting, int apply);

// The number (from 1) of the first item whose slot of the last drawing holds
// x strictly inside its edges; 0 when none does. Hidden items never match.
int ToolbarItemAt(const QList<ToolbarItem>& items, int x);

}  // namespace qm
