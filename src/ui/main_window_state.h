#pragma once

// Global state of the main window's layout, its timers and the dialogs the
// main loop serves, and what its drawing needs from the editor. Plain structs
// with a reset() that tests call.

#include "core/wired.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <array>

namespace qm {

// ---- main window layout (main_window_layout.cpp) ----
struct MainWindowLayout {
    int arrangedWidth = 0;  // inner size ArrangeMainWindow last laid out for
    int arrangedHeight = 0;
    int clueOffsetX = 0;    // the Clue window's place in the main window's content
    int clueOffsetY = 0;
    void reset() { *this = MainWindowLayout(); }
};
inline MainWindowLayout mainWindowLayout;

// ---- dialogs the main loop serves (window_state.cpp) ----
struct DialogFlags {
    int quickstartAutoOpened = 0;  // the loop opened the teacher set-up window itself
    // The window that uses the Images window as a picker: 0, 7, or the
    // dialog that asked for an image. The one record of it; closing the
    // Images window clears it.
    int imagesWindowOwner = 0;
    int statusGridShown = 0;       // window 56 shows its grid
    int assessmentGridShown = 0;   // window 57 shows its grid
    // Set by the commands that open the School Details (12), the Fonts and
    // Colours (19) and the Format and page (20) windows with their Cancel
    // copies; the idle work watches the options of 12 and 19.
    int schoolDetailsWindowOpen = 0;
    int fontsAndColoursWindowOpen = 0;
    int formatWindowOpen = 0;
    // Windows a dialog disabled without blanking their title (the
    // spellchecker's 56, 57, 58 and 67; the picker's owner of window 21),
    // by dialog, so that closing it gives back exactly those.
    QHash<int, QList<int>> heldWindows;
    void reset() { *this = DialogFlags(); }
};
inline DialogFlags dialogFlags;

// ---- the main window's timers (app/main_window_timers.cpp) ----
struct TimerWorkState {
    qint32 customSurfaceZoom = 0;     // custom surface editor's zoom control 695
    qint32 shownCustomSurfaceZoom = 0;
    int updateBlinkOn = 0;
    // The "WordCount" setting, total and current words last written.
    qint64 shownWordCountSetting = 0;
    qint64 shownWordTotal = 0;
    qint64 shownCurrentWords = 0;
    int tutorialActive = 0;
    int tutorialPlaying = 0;  // the Tutorial window's Play, not the requester's own
    void reset() { *this = TimerWorkState(); }
};
inline TimerWorkState timerWorkState;

// ---- what the main window's drawing needs from the editor ----
// A heading group of the open statement bank: 21 slots of "name|tooltip"
// (empty = no heading) and the statement count of each.
struct HeadingGroup {
    std::array<QString, 21> slots{};
    std::array<qint32, 21> statementCounts{};
};
// The views the layout and the bound callbacks redraw, drawn by the editor
// above this layer.
class MainWindowDrawing {
public:
    virtual ~MainWindowDrawing() = default;
    virtual void DrawPupilGrid() = 0;        // the pupil grid on canvas 15
    virtual void DrawStatements() = 0;       // the list on canvas 74
    // The group of heading tab `tab` of control 51; false when it has none.
    virtual bool FillHeadingGroup(int tab, HeadingGroup& group) = 0;
    virtual void ShowChosenPreviewPage() = 0;  // the page scroll bar 197 selects
    virtual void RedrawStatusGrid() = 0;       // window 56, for the open pupil
    virtual void RedrawAssessmentGrid() = 0;   // window 57, for the open pupil
};
inline Wired<MainWindowDrawing> mainWindowDrawing;

}  // namespace qm
