#pragma once

// The Layouts window (28): the school's layout profiles, which the
// administrator adds, clones, edits, hides, tidies and deletes, and carries
// between schools as layout files (".pfl").

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kLayoutsWindow = 28;
inline constexpr int kLayoutsHelpButton = 583;
inline constexpr int kLayoutsRefreshButton = 584;
inline constexpr int kLayoutsAddButton = 585;
inline constexpr int kLayoutsCloneButton = 586;
inline constexpr int kLayoutsEditButton = 587;
inline constexpr int kLayoutsImportButton = 588;
inline constexpr int kLayoutsExportButton = 589;
inline constexpr int kLayoutsDeleteButton = 590;
inline constexpr int kLayoutsTidyButton = 591;
inline constexpr int kLayoutsWizardButton = 593;  // never enabled
inline constexpr int kFirstLayoutsControl = 582;
inline constexpr int kLastLayoutsControl = 593;

inline constexpr int kLayoutsCommand = 129;  // menu

// Sends the page's typed changes first, then builds window 28 over `owner`
// when needed (0: the last owner), refills its list and shows it.
void OpenLayoutsWindow(int owner);

// The Layouts command: the window over the main window, for the
// administrator only; anyone else's command does nothing.
void RunLayoutsCommand();

// The window's buttons and list.
void HandleLayoutsWindowControl(const tk::Event& event);

}  // namespace qm
