/*
 * Puts an earlier copy back into a text or grid on the page: recovery data, the last downloaded
 * paragraph, a listed backup file or the item's default. Each command takes its item from the
 * popup shown last, finds the copy if it needs one, asks for confirmation and only then changes
 * the item. All of them end in PutRestoredText, which lays the item out again and has the page
 * redrawn.
 */
#include "editor/text_restores.h"

#include <QString>

#include "core/date_masks.h"
#include "core/messages.h"
#include "core/server_text.h"
#include "editor/context_menu_state.h"
#include "editor/editor_area.h"
#include "editor/editor_state.h"
#include "editor/local_backup_state.h"
#include "editor/page_drawing.h"
#include "editor/text_insertion.h"
#include "model/content_state.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/support_recovery_state.h"
#include "render/section_render.h"
#include "render/word_positions_state.h"
#include "sync/paragraph_backups.h"

namespace qm {

namespace {

// The item whose popup was shown last, when it is still on the page and the
// teacher may change it.
PageItem* RestorableItem() {
    // The popup's item is remembered by key and searched for again, so an item that has left the
    // page gives nullptr. A key of 0 means there is none.
    const quint64 key = contextMenuState.popupItemKey;
    if (key == 0) return nullptr;
    for (PageItem& item : pageItemList)
        if (item.key.value() == key) return MayEditText(item) ? &item : nullptr;
    return nullptr;
}

bool RestoresText(const PageItem& item) { return item.type == kReportTextSection; }
bool RestoresGrid(const PageItem& item) { return item.type == kGridSection; }

// "text" or "grid" in a question; empty for an item of another type.
QString RestoreNoun(const PageItem& item) {
    // The callers that build their question from this noun stop when it is empty, before anything
    // is asked or changed.
    if (RestoresText(item)) return QStringLiteral("text");
    if (RestoresGrid(item)) return QStringLiteral("grid");
    return QString();
}

void WarnNoTextFound(const QString& body) {
    ShowWarningMessage(Headlined(QStringLiteral("No text found."), body));
}

}  // namespace

// Without caretToEnd, as for grids, the caret, selection and recorded word positions are left
// alone. The text may be another member of the same item, such as its default.
void PutRestoredText(PageItem& item, const QString& text, bool caretToEnd) {
    item.text = text;
    if (caretToEnd) {
        item.caret = item.selectionStart = item.selectionEnd = qint32(item.text.size());
        wordPositions.wordPositionList.clear();
    }
    RenderSection(item, {.draw = false, .recordWords = true});
    item.drawn = 0;
    ++item.editCount;
    ArrangeEditorArea(1);
    MarkPageItemsForRedraw();
}

void PutRestoredBackup(PageItem& item, const ParagraphValues& backup, qint32 subject) {
    // Put aside because the next assignment takes over the backup's values; the item keeps the
    // scaler it has on the page.
    const qint32 scaler = item.scaler;
    ValuesOf(item) = backup;
    item.scaler = scaler;
    // The grade is carried to each item of the subject on the page, and these are marked to be
    // drawn again.
    for (PageItem& other : pageItemList) {
        if (other.subjectId != subject) continue;
        other.grade = backup.grade;
        other.drawn = 0;
    }
    // A backup with an empty text shows the item's default fill instead.
    PutRestoredText(item, backup.text.isEmpty() ? item.defaultFill : backup.text, RestoresText(item));
}

void RecoverText() {
    PageItem* item = RestorableItem();
    if (item == nullptr) return;
    for (const SupportRecoveryEntry& entry : std::as_const(supportRecovery.supportRecoveryList)) {
        if (entry.subjectId != item->subjectId || entry.studentId != reportPage.currentStudentId) continue;
        // Asked only once a matching entry is found; a refusal ends the command without trying
        // later entries.
        if (ConfirmLoss(QStringLiteral("restore the text from recovery data")) == 0) return;
        PutRestoredText(*item, DecodeServerText(entry.text), true);
        return;
    }
    WarnNoTextFound(QStringLiteral("Unable to find recovery data for that subject for that [student]."));
}

// The copy as the service last gave it: the paragraph's own text (which the
// queue replaces with the teacher's edits) with its subject filled in.
void RestoreDownloadedText() {
    PageItem* item = RestorableItem();
    if (item == nullptr) return;
    for (const ParagraphRecord& paragraph : std::as_const(reportContent.paragraphMap)) {
        if (paragraph.subject_id != item->subjectId || paragraph.report_id != schoolRecords.currentReportId ||
            paragraph.student_id != reportPage.currentStudentId ||
            paragraph.document_id != openDocument.currentDocumentId)
            continue;
        const QString noun = RestoreNoun(*item);
        if (noun.isEmpty()) return;
        if (ConfirmLoss(QStringLiteral("restore the ") + noun + QStringLiteral(" from the last downloaded copy")) == 0)
            return;
        // Worked on as a copy, so the display text derived next does not alter the stored
        // paragraph.
        ParagraphRecord downloaded = paragraph;
        DeriveParagraphDisplay(downloaded);
        PutRestoredText(*item, downloaded.text, RestoresText(*item));
        return;
    }
    WarnNoTextFound(QStringLiteral("Unable to find original data for that subject for that [student] in that report."));
}

void RestoreListedBackup(int k) {
    const QList<LocalBackupEntry>& backups = localBackups.localBackupList;
    if (k < 0 || k >= backups.size()) return;
    PageItem* item = RestorableItem();
    if (item == nullptr) return;
    // The list is held by reference; this copy keeps the path and date through the file reading
    // and the question.
    const LocalBackupEntry entry = backups.at(k);
    PendingParagraph backup;
    // Read before the question, so the user is not asked about a backup that cannot be loaded.
    if (!ReadParagraphBackup(entry.path, backup)) return;
    const QString noun = RestoreNoun(*item);
    if (noun.isEmpty()) return;
    if (ConfirmLoss(QStringLiteral("reset the ") + noun + QStringLiteral(" to ") + FormatRelativeTime(entry.date)) == 0)
        return;
    // The subject comes from the popup's state and decides which other items receive the grade.
    PutRestoredBackup(*item, backup, qint32(contextMenuState.backupSubjectId));
}

void ResetText() {
    PageItem* item = RestorableItem();
    if (item == nullptr) return;
    const QString noun = RestoreNoun(*item);
    if (noun.isEmpty()) return;
    if (ConfirmLoss(QStringLiteral("reset the ") + noun) == 0) return;
    // Only the text is reset; grade and other values stay as they are.
    PutRestoredText(*item, item->defaultText, RestoresText(*item));
}

}  // namespace qm
