#pragma once

// Keys typed into a text while its save waited, taken before a conflict
// about that text is asked: the teacher decides on the text as it stands,
// and whichever answer comes keeps them. User-interface thread only.

#include <QList>

#include "toolkit/events.h"

namespace qm {

struct PendingParagraph;

struct HeldKeysState {
    // Typed into the text of the conflict being asked about.
    QList<tk::Event> typedBeforeAnswer;
    // Typed into a text that gave way to the stored one: typed again once
    // the page is built anew.
    QList<tk::Event> typeAgain;
    void reset() { *this = HeldKeysState(); }
};
inline HeldKeysState heldKeys;

// The keys at the head of the queue that the main loop would type into the
// open page's text of `entry` (its caret showing there) are typed into it
// now, and its edit goes into the entry, found again by its key; the first
// key that would go elsewhere stops them and stays queued with the rest.
// True when the entry took them.
bool TypeHeldKeysInto(const PendingParagraph& entry);

// The conflict is answered. With `replaced` the text took the stored one,
// and the keys typed into it are typed again at the caret of the page built
// anew (TypeHeldKeysAgain); else they stay where they went.
void HeldKeysAnswered(bool replaced);

// The keys of a replaced text go back to the head of the queue, for the text
// that shows the caret when they are taken.
void TypeHeldKeysAgain();

}  // namespace qm
