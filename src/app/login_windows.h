#pragma once

// The teacher login window (window 1), built once and hidden at start-up.

#include "ui/timer_dispatch.h"
#include "ui/window_numbers.h"

#include <QString>

class QFont;

namespace qm {

inline constexpr int kShowPasswordSwitch = 81;
inline constexpr int kStorageNote = 83;
inline constexpr int kConnectionLabel = 90;
inline constexpr int kProxyLabel = 94;
inline constexpr int kPortLabel = 95;
inline constexpr int kProxyUserLabel = 96;
inline constexpr int kProxyPasswordLabel = 97;
inline constexpr int kLoginReturnMenu = 2;    // Return, for the focused control
inline constexpr int kOpenDataFolderMenu = 611;  // Control+D
inline constexpr int kSlateTimer = 2;         // every 1000 ms
// kAppearanceTimer (ui/timer_dispatch.h) runs every 2000 ms here as well.
inline constexpr int kLoginWindowWidth = 662;
inline constexpr int kLoginWindowHeight = 582;

// The font of every text of the login window: font 106 at its size in
// pixels, as the button faces are drawn (Qt's default font when not loaded).
QFont LoginWindowFont();

// "Dropbox cloud storage detected." and the like; empty for an install.
QString StorageNoteText(int storageType);

// The tooltip of the user list for the chosen user's full name.
QString UserListTooltipFor(const QString& fullName);

// Builds the connection options of window 1 (Options), unless they are
// there: the Options switch shows them the first time.
void BuildConnectionOptions();

// Builds window 1 with its controls but the connection options, its timers
// and shortcuts, and fills it from the known accounts and the command line;
// it stays hidden. Window 6's
// header and the message requester's owner are chosen here, and those
// windows are built when first shown.
void BuildLoginWindows();

}  // namespace qm
