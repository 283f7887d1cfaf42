/*
 * Answers whether a command or button is still to come and greys those that are. The two range
 * tables drive everything: the greying functions ask them first and leave the control or item
 * alone when the number is not listed. Both tables are empty now, so the tests answer false and
 * nothing is greyed.
 */
#include "ui/commands_to_come.h"

#include "toolkit/controls.h"
#include "toolkit/menus.h"

#include <algorithm>
#include <array>

namespace qm {

namespace {

// The array size must match the ranges listed: one too small does not compile, one too large adds
// a {0, 0} range that matches number 0.
constexpr std::array<NumberRange, 0> kMenusToCome{};

constexpr std::array<NumberRange, 0> kButtonsToCome{};

bool InRanges(std::span<const NumberRange> ranges, int number) {
    // Both ends belong to a range: {3, 5} matches 3, 4 and 5, and a single number needs first
    // equal to last.
    return std::any_of(ranges.begin(), ranges.end(),
                       [number](const NumberRange& r) { return number >= r.first && number <= r.last; });
}

}  // namespace

std::span<const NumberRange> MenusToCome() { return kMenusToCome; }
std::span<const NumberRange> ButtonsToCome() { return kButtonsToCome; }

bool MenuToCome(int menu) { return InRanges(kMenusToCome, menu); }
bool ButtonToCome(int control) { return InRanges(kButtonsToCome, control); }

QString NotAvailableYetTip(const QString& what) {
    const QString sentence = QStringLiteral("not available yet");
    return what.isEmpty() ? QStringLiteral("Not available yet") : what + QStringLiteral(": ") + sentence;
}

bool GreyMenuToCome(int popup, int number) {
    if (!MenuToCome(number)) return false;
    tk::HoldMenuItemDisabled(popup, number);
    tk::SetMenuItemTip(popup, number, NotAvailableYetTip(tk::MenuItemText(popup, number)));
    return true;
}

bool GreyButtonToCome(int control) {
    if (!ButtonToCome(control)) return false;
    tk::EnableControl(control, false);
    tk::SetTooltip(control, NotAvailableYetTip(tk::GetText(control)));
    return true;
}

}  // namespace qm
