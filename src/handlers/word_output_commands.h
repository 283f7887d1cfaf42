#pragma once

// Text to Word (menus 93 selected, 94 all listed): the report texts as RTF,
// one document for all or one per pupil; and the merge of the report texts
// into a school's own RTF document (95, 96), one file per pupil. Both run in
// the shared output frame. User-interface thread only.

#include <QtGlobal>

namespace tk {
struct Event;
}

namespace qm {

inline constexpr int kTextToWordSelectedMenu = 93;
inline constexpr int kTextToWordAllMenu = 94;
inline constexpr int kMergeRtfSelectedMenu = 95;
inline constexpr int kMergeRtfAllMenu = 96;

// A merge template larger than this is refused before it is read.
inline constexpr qint64 kMaxRtfTemplateBytes = 64LL * 1024 * 1024;

void TextToWord(bool allListed);
void MergeWithRtfDocument(bool allListed);

// Menus 93 to 96.
void HandleWordOutputMenu(const tk::Event& event);

}  // namespace qm
