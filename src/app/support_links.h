#pragma once

// Handing things to the system: pages, mail links and folders, the online
// help at a topic, the pre-filled support request, and the switch of a
// password field between masked and plain text.

#include <QString>

namespace qm {

// Opens a URL, mail link, folder or file. With a fallback, a target that
// answers with a status other than 200 is replaced by the fallback. A target
// that cannot be handed over shows "Unable to perform action.  Please check
// your system.".
void OpenWithSystem(const QString& target, const QString& fallback);

// Opens the edition's help site at `topic` (its home page for an empty topic
// or a topic page that does not answer).
void OpenHelpTopic(const QString& topic);

// The support request as a link: messaging 0 an e-mail to the edition's
// support address, 1 the chat link.
QString SupportMessageLink(const QString& accountCode, const QString& userName, int messaging);
// Builds the link and opens it.
void ComposeSupportMessage(const QString& accountCode, const QString& userName, int messaging);

// Shows the text field's characters (visible != 0) or masks them, keeping its
// number, place, text and data; the data value is its disabled state, and an
// enabled field takes the focus.
void SetPasswordVisible(int window, int control, int visible);

}  // namespace qm
