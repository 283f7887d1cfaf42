#pragma once

#include <QString>

namespace qm {

// Shows a message while start-up runs and no requester window exists yet: a
// plain system alert titled `title`. Tests (and later the requester) take the
// messages over through startupMessages.hook in app/state.h.
void ShowStartupMessage(const QString& title, const QString& text);

// The start-up form of ShowErrorMessage: a text holding ESC (27) is split there
// into the alert's title and its text; without ESC the title is programTitle.
void ShowStartupError(const QString& text);

}  // namespace qm
