#pragma once

// The subject being written: bringing its text into view with the caret, and
// the Spellchecker window's preview panes of it.

class QString;

namespace qm {

int GoToSubjectText(const QString& subject);
int RefreshEditorPanes();

}  // namespace qm
