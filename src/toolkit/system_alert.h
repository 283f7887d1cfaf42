#pragma once

#include <QString>

namespace tk {

// A plain system alert with one OK button, for messages shown before any
// window of the program exists. On a platform without a screen (offscreen,
// minimal) it writes the title and text to standard error instead of waiting
// for a click that can never come.
void ShowSystemAlert(const QString& title, const QString& text);

}  // namespace tk
