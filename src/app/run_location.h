#pragma once

// Two checks of where and on what the program runs, made once at start-up
// before the login window shows: too old a system is warned about, and a
// copy run from a disc, a memory stick with the welcome pack or a downloads
// folder offers to copy itself somewhere better (window 2).

#include <QString>

namespace qm {

// Warns when `osVersionCode` (major * 1000 + minor * 10) is below 10060 and
// then has button faces drawn on grey; start-up always goes on.
void CheckOperatingSystem(int osVersionCode);

// The caption of the offer for a program at `programPath`, or empty when it
// runs from a place that needs none. `volumeRoot` is the removable volume
// the program is on ("" for none); on a writable one (storage type 1) its
// "ReadMe.txt" beginning "quillmark" marks the welcome pack.
QString RunLocationCaption(const QString& programPath, int storageType, const QString& volumeRoot);

// The fourth button's headline for the dialog's header text.
QString ContinueRunningCaption(const QString& header);

// Window 2 with its own event loop: 0 closed, 1 Desktop, 2 Applications,
// 3 Browse, 4 continue where it is.
int RunLocationDialog(const QString& header);

// Copies the running program to `target` (a file path) whole, executable,
// and starts the copy: true then, and the program ends. On failure asks
// `question` whether to try again next time; No turns the offer off.
bool CopyProgramBundle(const QString& target, const QString& question);

// The start-up step: records a store installation, then makes the offer
// when "MoveProgram" is on and the place is temporary. True when the program
// must end (a copy was started, or the window was closed).
bool CheckRunLocation();

}  // namespace qm
