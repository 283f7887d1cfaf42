#pragma once

// The Raw Edit dialog (window 67): the markup of one subject text edited as
// it stands, the page following the typing live. Built on first use, hidden
// afterwards and reused; it runs an event loop of its own while the main
// window is disabled. User-interface thread only.

#include <QString>
#include <QtGlobal>


#include "ui/window_numbers.h"

namespace qm {

struct PageItem;

inline constexpr int kRawEditText = 201;
inline constexpr int kRawEditHelp = 202;
inline constexpr int kRawEditOk = 203;
inline constexpr int kRawEditCancel = 204;

// Shows `text` under the header (title, icon code) and waits: Ok returns the
// edited text with LF line ends only, Cancel, the close box or a close of the
// main window return `text`. While it runs, each tick of the redraw timer
// puts a changed text into `item` (when given and not read-only) and refits
// it. The item is left as the loop left it: the caller decides what it keeps.
QString RunRawEditDialog(const QString& text, PageItem* item, const QString& title, qint32 headerIcon,
                         const QString& helpTopic);

// A changed text goes into the item as it stands, its caret and selection
// kept within it, and the item is refitted and drawn.
void PutRawText(PageItem& item, const QString& text);

}  // namespace qm
