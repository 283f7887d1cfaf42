#pragma once

// Copying from the Legacy Past Reports window (55): the selected characters
// of its grid as report text with pronoun placeholders.

namespace tk {
struct Event;
}

namespace qm {

// The selection to copiedText as written and to the clipboard expanded for
// the pupil open now, the name in place of the first pronoun; nothing while
// the window's canvas does not exist.
void CopyLegacyReportText();

// The events of window 55's controls: its Copy button here, the others in
// the window's own handler.
void HandleLegacyReportsWindowEvent(const tk::Event& event);

}  // namespace qm
