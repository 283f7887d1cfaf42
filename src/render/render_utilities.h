#pragma once

// Small operations the renderers are built from: Roman page numbers, the
// grey of a dimmed colour, setting a font slot only when it changes, and the
// subject name of a page item.

#include <QString>
#include <QtGlobal>

namespace qm {

struct PageItem;

// Units, tens, hundreds and thousands digits in Roman numerals, thousands
// first; a thousands digit above 3 and digits from ten-thousands up give
// nothing, 0 and below an empty text. 1994 gives "MCMXCIV".
QString ToRomanNumerals(int number);

// RGB(a, a, a) with a = (R + G + B) div 3 of the 0xBBGGRR colour; bits above
// the colour are dropped.
quint32 GreyColour(quint32 colour);

// The font slot and scaler last applied in one renderer call; a new record
// matches nothing, so the first apply always sets the font.
struct AppliedFont {
    int slot = -1;
    int scaler = 0;
};

// Makes the slot's font current on the calling thread's text output at
// 1.333 x its recorded size + scaler / 50, unless `slot` and `scaler` equal
// the last ones; an empty slot leaves the font as it was. Returns `slot`,
// which the caller records with `scaler` as applied either way.
int ApplyVectorFont(int slot, int scaler, int lastSlot, int lastScaler);
// The same over a record, which it updates. Cost: nothing when unchanged.
void ApplyVectorFont(AppliedFont& applied, int slot, int scaler);

// The page item's subject name as stored ("!" kept; "- - -" for none).
QString PageItemSubjectName(const PageItem& item);

}  // namespace qm
