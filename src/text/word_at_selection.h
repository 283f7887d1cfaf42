#pragma once

// The word around the selection of the active subject text: the run of
// letters "a" to "z" (any case) and "-" that touches the selection.

#include <QString>
#include <QtGlobal>

namespace qm {

// The selection widened over the word characters on either side: the
// characters from `start` up to but not including `end`.
struct WordBounds {
    qint32 start = 0;
    qint32 end = 0;
};

// The selection's ends are taken in either order and held within the text.
// Cost: linear in the word's length.
WordBounds WordBoundsAtSelection(const QString& text, qint32 selectionStart, qint32 selectionEnd);

// The word around the selection of the active Report Text item; empty when
// there is no active item, or it is read-only, or an empty selection
// touches no word character.
QString GetWordAtSelection();

}  // namespace qm
