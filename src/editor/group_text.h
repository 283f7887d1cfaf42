#pragma once

// Batchscribe's "Add" and "Add using AI": the text written on the
// Batchscribe page added to the subject text of every chosen pupil.

namespace qm {

// For every ticked pupil (and the open one) whose layout writes the
// Batchscribe subject: appends the page's text, or with `useAi` 1 the AI
// service's rewording of it for that pupil, to the pupil's waiting edit of
// the subject, or to a new edit that takes over the pupil's stored text.
// Then reports the AI tokens used, shows the AI messages, leaves Batchscribe
// and refreshes the save list. Sends no paragraph and writes no file. Cost:
// rows x queue, plus one document download and one AI request per pupil.
void ApplyGroupText(int useAi);

}  // namespace qm
