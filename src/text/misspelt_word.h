#pragma once

// Finding the next word of a text that the spelling dictionary does not know.
// Pure text work: no page items. User-interface thread only.

#include <QString>
#include <QtGlobal>

namespace qm {

// The bounds of the word the last FindMisspeltWord found (misspeltStart up
// to but not including misspeltEnd); its scan position when it found nothing.
struct MisspeltWordState {
    qint32 misspeltStart = 0;
    qint32 misspeltEnd = 0;
    void reset() { *this = MisspeltWordState(); }
};
inline MisspeltWordState misspeltWord;

// Scans `text` from position `pos` (counted from 1) for the first word of
// spelling letters the dictionary knows neither as written nor lower-cased,
// skipping "[...]" placeholders that stand where a word would start. Returns
// 0 when none is found (always while the dictionary loads), else a non-zero
// position with misspeltWord bounding the word. The last word of the text
// is checked too. Cost: linear in the text, two hash lookups per word.
int FindMisspeltWord(const QString& text, int pos);

}  // namespace qm
