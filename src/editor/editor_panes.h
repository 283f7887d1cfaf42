#pragma once

// The subject being written: bringing its text into view with the caret, and
// the Spellchecker window's preview panes of it.

class QString;

namespace qm {

struct PageItem;

// Makes `text` the only active item, with the focus and the caret at its end,
// and draws it.
void ActivateText(PageItem& text);
int GoToSubjectText(const QString& subject);
int RefreshEditorPanes();

}  // namespace qm
