#pragma once

// The program's own message requester (window 0): every message, warning,
// error and question is shown there and waited for with an event loop of its
// own, which keeps the timers going.

#include <QString>
#include <QtGlobal>

#include "core/sinks.h"

namespace qm {

// Fields shown under the message: none, name and position, name and e-mail.
enum MessageFields : int { kNoFields = 0, kNameAndPosition = 1, kNameAndEmail = 2 };

// Controls of window 0.
enum RequesterControl : int {
    kRequesterScrollArea = 867,
    kRequesterCanvas = 868,
    kRequesterHelp = 869,
    kRequesterNameCaption = 861,
    kRequesterName = 862,
    kRequesterPositionCaption = 863,
    kRequesterPosition = 864,
    kRequesterEmailCaption = 865,
    kRequesterEmail = 866,
    kRequesterOk = 870,
    kRequesterYes = 871,
    kRequesterNo = 872,
    kRequesterCancel = 879,
    kRequesterCheckBox = 880,  // lives only during a call that offers it
};

inline constexpr int kRequesterWidth = 756;
inline constexpr int kRequesterReturnMenu = 2;  // Return arrives as this menu event
inline constexpr int kRequesterEscapeMenu = 3;  // and Escape as this one

// Chooses `parent` as the window that window 0 stands over (none when it
// does not exist now). Window 0 is built over it, hidden, at the first
// message; one built over an earlier owner goes.
void PlaceRequesterWindow(int parent);
// Builds window 0 over its chosen owner unless it is there already; false
// while no owner has been chosen. Whoever fills or reads its fields before
// a message calls this first.
bool EnsureRequesterWindow();

// Marks an answer button as offered (shown) or withdrawn (hidden); the
// layout and the Return key go by this mark.
void SetRequesterButton(int control, int offered);
bool RequesterButtonOffered(int control);

// Shows `text` (terminology placeholders, "*" first to offer "Don't show me
// this again.", an optional headline before ESC, markup codes) and returns
// the answer. headerIcon 0 takes the style's icon. Before an owner is chosen
// the platform's plain box is used. A message asked for while another is on
// screen waits until that one is answered, then shows.
int ShowMessageRequester(const QString& text, int style, qint32 headerIcon = 0, int fieldsMode = kNoFields);

}  // namespace qm
