#pragma once

// What the text editing commands keep between commands. User-interface
// thread only.

#include <QString>

namespace qm {

struct TextEditingState {
    // The last Copy or Cut as written, placeholders unexpanded: what PasteAI
    // inserts. The clipboard holds the expanded form.
    QString copiedText;
    void reset() { *this = TextEditingState(); }
};
inline TextEditingState textEditing;

}  // namespace qm
