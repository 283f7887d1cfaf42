#pragma once

// The E-Mail Documents window (15): the school's SMTP settings, the message
// templates, the pupils to send to and their results, the status line and
// the log of this run's sends. The settings but the password are saved with
// the school's details; the password stays in memory for this run only.

#include <QString>
#include "core/credentials.h"

namespace tk {
struct Event;
}

namespace qm {

// Builds the window over `owner` (0: the last owner) once, puts the default
// templates into empty settings, fills the controls and the list, shows it.
void OpenEmailDocumentsWindow(const Credentials& credentials, int owner);
// The pupils "Selected" (ticked or open) or "All listed" in the main window,
// with their addresses; nothing when the window was never built.
void FillEmailRecipientList();
// 465 for SSL/TLS, 587 for STARTTLS, 25 otherwise, into the port field.
void SetSmtpPortFromSecurity();
void HandleEmailDocumentsControl(const tk::Event& event);

}  // namespace qm
