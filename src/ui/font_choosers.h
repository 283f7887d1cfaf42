#pragma once

// A school font setting ("name,size,styles,#RRGGBB") changed through the
// font or the colour requester.

#include <QString>

namespace qm {

// The setting after the font requester: opened on its name, its size (10 when
// 0 or missing) rounded, its b/i/u letters and its colour when it has one.
// The answer is written as "family,size,letters" with b, i, u in that order
// and ",#RRGGBB" when the requester gave a colour; a strike letter is lost.
// The setting's own name stays when the family chosen is the one that name
// stands for here, so that other computers read the name they know.
// Cancel returns the setting unchanged.
QString ChooseFontSpec(const QString& spec);

// The setting after the colour requester, opened on its colour: its first three
// fields trimmed (letters lower-cased, missing fields empty) and ",#RRGGBB"
// unless the colour chosen is black, which drops the colour part. Cancel
// returns the setting unchanged.
QString ChooseFontColour(const QString& spec);

}  // namespace qm
