#pragma once

// The administrator's layout commands of the pupil overview's menu: "Set
// layout to..." (85, 66 to 84) gives the chosen pupils a layout profile or
// their form's, "Force old document layout to" (47 to 65) gives their
// documents of a past report set one. The chosen pupils are the selected
// rows and the open pupil. User-interface thread only.

namespace tk {
struct Event;
}

namespace qm {

struct ProfileRecord;

enum LayoutMenu : int {
    kFirstOldDocumentLayoutMenu = 47,
    kFirstPupilLayoutMenu = 66,
    kFormLayoutSettingMenu = 85,
    kLayoutMenuItems = 19,  // profiles offered in each submenu
};

// The profile an item of either submenu names: 66 to 84 count only the
// profiles whose name does not begin with "!", 47 to 65 every profile, both
// in profileList order. Null for any other number and past the list. The
// menu's builder and the command both ask here, so that a command takes the
// profile its item showed.
const ProfileRecord* ProfileOfLayoutItem(int menu);

// 47 to 85 by menu number; only the administrator's events act.
void HandleLayoutCommand(const tk::Event& event);

}  // namespace qm
