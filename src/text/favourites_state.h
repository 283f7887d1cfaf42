#pragma once

// What the favourites need of the statement list in the main window, which
// the editor above this layer draws: installed by the wiring.

#include "core/wired.h"

#include <QString>

namespace qm {

// The view switches of the statement list (the main window's controls 44 to
// 48, ui/main_window_controls.h).
inline constexpr int kFavouritesSwitch = 44;
inline constexpr int kCurriculumSwitch = 45;
inline constexpr int kGeneralSwitch = 46;
inline constexpr int kSearchSwitch = 48;

// How the statement list lists a bank; the defaults list it unless it is the
// one listed.
struct StatementListing {
    bool reload = false;  // list even the bank listed, its text read again
    // A heading change alone selects its tab without relisting, and the bank
    // combo is left alone in the Favourites and Search views.
    bool selectHeadingTab = true;
    // Leave the tabs and heading buttons; refresh the view switches in every
    // view.
    bool keepList = false;
};

// ---- the statement list, seen from the favourites (favourites.cpp) ----
class StatementListNeeds {
public:
    virtual ~StatementListNeeds() = default;
    // Lists `bank` ("*favourites" for the favourites) at heading or search
    // text `heading`.
    virtual void ListBank(const QString& bank, const QString& heading, const StatementListing& how) = 0;
    virtual bool SwitchPressed(int control) = 0;
    virtual void SetSwitch(int control, bool pressed) = 0;
};
inline Wired<StatementListNeeds> statementListNeeds;

}  // namespace qm
