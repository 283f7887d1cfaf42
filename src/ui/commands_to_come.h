#pragma once

// The commands and buttons whose features are not built yet: the one list.
// Their menu items and buttons are greyed with a tip that says so, and the
// dispatcher gives them a row that does nothing. A feature that lands leaves
// the list, which ungreys it everywhere.

#include <QString>

#include <span>

namespace qm {

struct NumberRange {
    int first;
    int last;
};

// Menu command numbers (toolbar buttons that post a menu event included).
std::span<const NumberRange> MenusToCome();
// Buttons of built windows whose features are to come.
std::span<const NumberRange> ButtonsToCome();

bool MenuToCome(int menu);
bool ButtonToCome(int control);

// "<what>: not available yet"; `what` empty: the sentence alone.
QString NotAvailableYetTip(const QString& what = QString());

// Greys item `number` of `popup` with the tip when its command is to come;
// true then.
bool GreyMenuToCome(int popup, int number);

// Greys the button with the tip when it is to come; true then.
bool GreyButtonToCome(int control);

}  // namespace qm
