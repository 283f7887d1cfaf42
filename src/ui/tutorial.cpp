/*
 * Leads the user through the toolbars with a balloon that explains one button at a time. The steps
 * stand in a fixed table; ShowTutorialStep moves the current number, wrapping at both ends, until
 * DrawStep finds a step it can show. The position is kept in workingValues, while timerWorkState
 * holds two separate flags for the tour being active and playing by itself. Playing also owns the
 * tip timer, so it has to be stopped through StopPlaying and not by clearing the flag.
 */
#include "ui/tutorial.h"

#include <QString>

#include "core/icon_numbers.h"
#include "core/messages.h"
#include "model/school_details.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/timers.h"
#include "ui/help_balloon.h"
#include "ui/main_window_state.h"
#include "ui/timer_dispatch.h"
#include "ui/window_numbers.h"

namespace qm {

namespace {

enum class TourBar { Main, Student, Editor };
enum class TourShown { Always, Assessment, Administrator };

// One stop of the tour. The button is the label by which its toolbar position is looked up, so it
// must match the toolbar's own. The texts are read as Latin-1, so they should stay within ASCII.
struct TourStep {
    TourBar bar;
    const char* button;
    const char* title;
    const char* text;
    qint32 icon;
    TourShown shown;
};

// The order is the order of the tour, and the index is the step number. Help has to stay first,
// because ToggleTutorial opens with step 0. Entries numbered above kLastTutorialStep are not
// reached, so that constant must follow the table's length.
constexpr TourStep kTourSteps[] = {
    {TourBar::Main, "Help", "Help",
     "Find full instructions, request support, facebook & twitter pages and also to show this tutorial...", kHelpIcon,
     TourShown::Always},
    {TourBar::Main, "Assessment", "Assessment", "View assessment data, Import assessment data from other systems.",
     kAssessmentIcon, TourShown::Assessment},
    {TourBar::Main, "Admin", "Administration", "Add/edit school details, profiles, [students], [forms], and more...",
     kAdminIcon, TourShown::Administrator},
    {TourBar::Student, "Previous", "Previous [student]", "Select the previous [student] in the [student] list.",
     kPlusIcon, TourShown::Always},
    {TourBar::Student, "Next", "Next [student]", "Select the next [student] in the [student] list.", kPlusIcon,
     TourShown::Always},
    {TourBar::Student, "Add", "Add [student]", "Add a new [student] to the [student] list.", kPlusIcon,
     TourShown::Always},
    {TourBar::Student, "Edit", "Edit [student]", "Edit the details of the currently selected [student].", kEditIcon,
     TourShown::Always},
    {TourBar::Student, "Sort", "Sort [students]", "Sort the [student] list by name, [form], year, etc...",
     kEditIcon, TourShown::Always},
    {TourBar::Editor, "Bold", "Bold text", "Set the currently selected text to bold.", kBoldIcon, TourShown::Always},
    {TourBar::Editor, "Italic", "Italic text", "Set the currently selected text to italics.", kItalicIcon,
     TourShown::Always},
    {TourBar::Editor, "Underline", "Underline text", "Underline currently selected text.", kUnderlineIcon,
     TourShown::Always},
    {TourBar::Editor, "Strike", "Strike through text", "Strike though the currently selected text.", kStrikeIcon,
     TourShown::Always},
};

// Asked each time a step is tried, so a changed school setting or another signed-in user counts
// from the next step on.
bool StepShown(const TourStep& step) {
    switch (step.shown) {
    case TourShown::Always: return true;
    case TourShown::Assessment: return schoolDetails.assessment != 0;
    case TourShown::Administrator: return signedIn.isAdministrator != 0;
    }
    return false;
}

// False for an empty step or one whose condition fails.
bool DrawStep(int number) {
    // Guards the table against a number beyond its end; the caller then moves on as for a hidden
    // step.
    if (number < 0 || number >= int(std::size(kTourSteps))) return false;
    const TourStep& step = kTourSteps[number];
    if (!StepShown(step)) return false;
    const QString button = QLatin1String(step.button);
    // The toolbar is built at sign-in: settings read since (an imported
    // school's assessments) may name a button it does not show.
    if (step.bar == TourBar::Main && !MainToolbarButtonShown(button)) return false;
    int x = 0;
    int y = 0;
    switch (step.bar) {
    case TourBar::Main:
        x = MainToolbarButtonX(button);
        y = MainToolbarAnchorY();
        break;
    case TourBar::Student:
        x = StudentToolbarButtonX(button);
        y = StudentToolbarAnchorY();
        break;
    case TourBar::Editor:
        x = EditorToolbarButtonX(button);
        y = EditorToolbarAnchorY();
        break;
    }
    DrawHelpBalloon(x, y, QLatin1String(step.text), QLatin1String(step.title), step.icon, 1);
    return true;
}

// Does nothing when not playing, so callers need not check first. Flag, button state and timer
// change together here and in StartPlaying.
void StopPlaying() {
    if (timerWorkState.tutorialPlaying == 0) return;
    timerWorkState.tutorialPlaying = 0;
    tk::SetState(kTutorialPlayButton, 0);
    tk::RemoveTimer(kMainWindow, kTipTimer);
}

void StartPlaying() {
    timerWorkState.tutorialPlaying = 1;
    tk::SetState(kTutorialPlayButton, 1);
    // Moves on at once, so the user sees a response to the click without waiting for the first
    // interval to pass.
    ShowTutorialStep(-1, 1);
    tk::AddTimer(kMainWindow, kTipTimer, kTutorialInterval);
}

}  // namespace

int ShowTutorialStep(int step, int direction) {
    // A reference, so the number reached is remembered for the next call, passed-over steps
    // included.
    int& current = workingValues.tutorialStep;
    int move = direction;
    // A step of -1 moves from the present one by direction; any number from 0 is tried as it
    // stands first.
    if (step >= 0) {
        current = step;
        move = 0;
    }
    // Every step is tried once at most, so a table with nothing to show ends.
    for (int tries = 0; tries <= kLastTutorialStep + 1; ++tries) {
        // For example, going forward from step 0 in a school without assessments tries 1, which is
        // refused, and then shows 2 to an administrator. Going back from 0 gives -1, which wraps
        // to the last step.
        current += move;
        if (current > kLastTutorialStep) current = 0;
        if (current < 0) current = kLastTutorialStep;
        if (DrawStep(current)) return 0;
        if (move == 0) move = 1;  // a step asked for directly is passed over forward
    }
    return 0;
}

void HandleTutorialControl(const tk::Event& event) {
    if (event.subtype != tk::kSubClick) return;
    switch (event.control) {
    case kTutorialPlayButton:
        if (timerWorkState.tutorialPlaying != 0) StopPlaying();
        else StartPlaying();
        break;
    case kTutorialPreviousButton:
    case kTutorialNextButton:
        // Moving by hand ends automatic play, so no later tick carries the user away from the
        // chosen step.
        StopPlaying();
        ShowTutorialStep(-1, event.control == kTutorialNextButton ? 1 : -1);
        break;
    case kTutorialStopButton:
        // EndTutorial clears only the active flag and the balloon, so the timer has to be stopped
        // separately.
        StopPlaying();
        EndTutorial();
        ShowInfoMessage(QStringLiteral("You can show the tutorial again by clicking the toolbar 'Help' icon and "
                                       "selecting 'Show tutorial'."),
                        kTutorialIcon);
        break;
    default: break;
    }
}

void ToggleTutorial() {
    timerWorkState.tutorialActive = timerWorkState.tutorialActive != 0 ? 0 : 1;
    // Reset on both switching on and off, so each tour begins at the first step.
    workingValues.tutorialStep = 0;
    if (timerWorkState.tutorialActive != 0) {
        // The first step asked for directly: moving on from it would pass over Help.
        ShowTutorialStep(0, 0);
        return;
    }
    // Switching off ends play as the stop button does, but without the message on how to return.
    StopPlaying();
    DrawHelpBalloon(-1, 0, QString(), QString(), 0, 1);
}

// Leaves the playing flag and the timer alone; a caller that may be playing must call StopPlaying
// first, as the stop button's case does.
void EndTutorial() {
    timerWorkState.tutorialActive = 0;
    DrawHelpBalloon(-1, 0, QString(), QString(), 0, 1);
}

}  // namespace qm
