#pragma once

// What the report text renderer reads and writes for the editor's overlays on
// screen (caret_selection.cpp, typed_word_highlights.cpp). Plain structs with
// a reset() that tests call.

#include <QHash>
#include <QString>
#include <QtGlobal>

namespace qm {

// ---- the caret's place in the editor's scroll area (caret_selection.cpp) ----
// Written only on the user-interface thread, when a drawing of the focused
// item finds its caret outside the middle of the visible area; the editor's
// timer applies each target once to scroll area 34, so that the wheel's
// scrolling afterwards stands.
struct CaretScroll {
    qint32 editorScrollTarget = 0;
    bool targetWaiting = false;
    void reset() { *this = CaretScroll(); }
};
inline CaretScroll caretScroll;

// ---- words the editor marks on the page (typed_word_highlights.cpp) ----
// The renderer's copy of the quick-replace words (word -> its group), filled
// with the teacher's list; the renderer only asks whether a word is a key.
struct HighlightWords {
    QHash<QString, qint32> quickReplaceWords;
    void reset() { *this = HighlightWords(); }
};
inline HighlightWords highlightWords;

}  // namespace qm
