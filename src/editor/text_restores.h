#pragma once

// Bringing an earlier version of a subject text back onto the page: the page
// popup's Recover, Download restore, Local restore and Reset, and the one
// step every restore ends with. A restore changes only the item whose popup
// was shown, never a locked one, and records no undo entry; the restored
// text is queued like a typed change. User-interface thread only.

#include <QtGlobal>

namespace qm {

struct PageItem;
struct ParagraphValues;

// Puts `text` on the item: for a Report Text (`caretToEnd`) the caret and the
// selection at its end and the word positions forgotten; then the item
// rendered and marked edited, the editor area laid out and every item marked
// for redrawing.
void PutRestoredText(PageItem& item, const QString& text, bool caretToEnd);

// Puts a backup's values on the item (its scaler stays the teacher's), the
// item's starting text for an empty backup text, and the backup's grade on
// every item of `subject`, so the subject's other sections show it too.
void PutRestoredBackup(PageItem& item, const ParagraphValues& backup, qint32 subject);

// The popup's commands: 152, 153, 154 + k and 175.
void RecoverText();
void RestoreDownloadedText();
void RestoreListedBackup(int k);
void ResetText();

}  // namespace qm
