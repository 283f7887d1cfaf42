#pragma once

// The guided tour's overlays over the main window: the Clue window (52), a
// speech balloon drawn into image 273 whose tail touches a toolbar button,
// and the Tutorial window (53) with Play/Pause, Prev., Next and Stop
// tutorial. Both are frameless children of window 7, so they follow it
// everywhere. User-interface thread only.

#include <QString>
#include <QtGlobal>

namespace qm {

inline constexpr int kBalloonImage = 273;
inline constexpr int kTutorialCanvas = 144;
inline constexpr int kTutorialPlayButton = 145;
inline constexpr int kTutorialPreviousButton = 146;
inline constexpr int kTutorialNextButton = 147;
inline constexpr int kTutorialStopButton = 148;

// Opens window 52 with image 273 as its see-through background, once, while
// window 7 is open.
int OpenClueWindow();

// Opens window 53 once (while windows 7 and 52 are open), then shows it for
// show >= 0 or hides it.
int ShowTutorialWindow(int show);

// Draws the balloon into image 273 (made at `width` by `height` when
// missing): body, tail to (0, 0), icon disc, the title and the text, each
// over its shadow. Icon 0 is the warning icon, an empty title "Information".
// Returns the balloon's bottom edge.
int RenderHelpBalloon(const QString& text, const QString& title, qint32 icon);

// With x < 0 hides the Clue window (and the Tutorial window when
// `withTutorial`); else draws the balloon with its tail at (x, y) of window
// 7's content and shows it there.
int DrawHelpBalloon(int x, int y, const QString& text, const QString& title, qint32 icon, int withTutorial);

// The centre of the first button labelled `label` (any case, trimmed) in
// window 7's content; the toolbar's left edge when none matches.
int MainToolbarButtonX(const QString& label);
// Whether the main toolbar shows a button labelled `label` (any case, trimmed).
bool MainToolbarButtonShown(const QString& label);
int StudentToolbarButtonX(const QString& label);
int EditorToolbarButtonX(const QString& label);
// The middle of each toolbar's height in window 7's content.
int MainToolbarAnchorY();
int StudentToolbarAnchorY();
int EditorToolbarAnchorY();

}  // namespace qm
