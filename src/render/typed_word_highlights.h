#pragma once

// Colours of the words the editor marks on the page as they are typed: the
// pupil's names and gendered words written as plain words, quick-replace
// words and words missing from the dictionary (HighlightTypedWord,
// report_text_hooks.h). Colours are 0xBBGGRR.

#include <QtGlobal>

namespace qm {

inline constexpr quint32 kTypedNameColour = 0x0000A0;     // RGB(160, 0, 0)
inline constexpr quint32 kQuickReplaceColour = 0xAF6010;  // RGB(16, 96, 175)
inline constexpr quint32 kMisspeltColour = 0x0000A0;      // RGB(160, 0, 0)

// The quick-replace words the page marks become the words that have
// alternatives (rendererWordAlternatives); start-up calls it once the
// vocabulary tables are filled. User-interface thread, before any drawing.
void FillQuickReplaceWords();

}  // namespace qm
