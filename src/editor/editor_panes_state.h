#pragma once

// The items the editor's extra panes show beside the page (editor_panes.cpp).
// User-interface thread only.

#include <vector>

#include "model/page_items.h"

namespace qm {

inline constexpr int kEditorPanes = 4;

struct EditorPanes {
    std::vector<PageItem> editorPaneItems = std::vector<PageItem>(kEditorPanes);
    void reset() { *this = EditorPanes(); }
};
inline EditorPanes editorPanes;

}  // namespace qm
