/*
 * Moves changes made on the page into the queue of unsent edits. An item is compared with the
 * values it was loaded with; if it differs, its values go into a queue entry, then into the
 * paragraph map and the status, and last they become the loaded values, so the same change is not
 * queued twice. QueueChangedParagraphs walks the whole page and finds or adds the entries, while
 * QueueItemInto fills an entry its caller has chosen.
 */
#include "editor/edit_queue.h"

#include <QString>

#include "core/clock.h"
#include "editor/save_list_window.h"
#include "editor/editor_state.h"
#include "editor/status_grids.h"
#include "model/content_state.h"
#include "model/edit_queue_file.h"
#include "model/page_items.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/section_list.h"
#include "model/signed_in.h"

namespace qm {

namespace {

// A default text standing in for an empty paragraph is no text.
QString CurrentText(const PageItem& item) { return item.text == item.defaultFill ? QString() : item.text; }

// Words follow from the text: they are never a change of their own.
bool HasChanged(const PageItem& item, const QString& text) {
    ParagraphValues now = ValuesOf(item);
    now.text = text;
    now.words = item.loaded.words;
    return now != item.loaded;
}

// Holds also when nothing changed at all, as text, grade and words are set equal before the
// comparison.
bool OnlyTextOrGradeChanged(const PageItem& item) {
    ParagraphValues now = ValuesOf(item);
    now.text = item.loaded.text;
    now.grade = item.loaded.grade;
    now.words = item.loaded.words;
    return now == item.loaded;
}

// The map is keyed by the id in decimal, and 0 stands for a paragraph without an id. The pointer
// leads into the map, so it should not be kept across insertions or removals.
ParagraphRecord* FindParagraph(qint32 id) {
    if (id == 0) return nullptr;
    const auto found = reportContent.paragraphMap.find(QString::number(id));
    return found == reportContent.paragraphMap.end() ? nullptr : &found.value();
}

void AdoptStoredParagraphId(PageItem& item) {
    if (item.paragraphId != 0) return;
    for (auto it = reportContent.paragraphMap.cbegin(); it != reportContent.paragraphMap.cend(); ++it) {
        const ParagraphRecord& p = it.value();
        if (p.report_id == schoolRecords.currentReportId && p.student_id == reportPage.currentStudentId &&
            p.subject_id == item.subjectId) {
            item.paragraphId = it.key().toInt();
            return;
        }
    }
}

// The index of the entry that takes the item's change, or -1. Entries of the
// same paragraph that were already sent are marked invalid on the way.
qsizetype ReusableEntry(const PageItem& item) {
    QList<PendingParagraph>& queue = reportContent.pendingParagraphList;
    if (item.paragraphId != 0)
        for (qsizetype i = 0; i < queue.size(); ++i)
            if (queue.at(i).invalid == 0 && queue.at(i).id == item.paragraphId) return i;
    // Finds entries by report, pupil and subject, which also works for an item without an id. With
    // a sent entry at 0 and an unsent one at 1, the first is marked invalid and 1 is returned.
    for (qsizetype i = 0; i < queue.size(); ++i) {
        PendingParagraph& entry = queue[i];
        if (entry.invalid != 0 || entry.report != schoolRecords.currentReportId ||
            entry.student != reportPage.currentStudentId || entry.subject != item.subjectId)
            continue;
        if (entry.status == 0) return i;
        entry.invalid = 1;
    }
    return -1;
}

// The page merely shows the server's text again.
bool ShowsStoredParagraph(const PageItem& item, const QString& text) {
    if (!OnlyTextOrGradeChanged(item)) return false;
    const ParagraphRecord* paragraph = FindParagraph(item.paragraphId);
    return paragraph != nullptr && paragraph->text == text && paragraph->grade == item.grade;
}

// Leaves status, original and checksum alone, so a reused entry keeps them.
void FillEntry(PendingParagraph& entry, const PageItem& item, const QString& text) {
    entry.id = item.paragraphId;
    entry.user = signedIn.currentUserId;
    entry.report = schoolRecords.currentReportId;
    entry.document = openDocument.currentDocumentId;
    entry.student = reportPage.currentStudentId;
    entry.subject = item.subjectId;
    ValuesOf(entry) = ValuesOf(item);
    // Must follow the copy of the values, which brings along the item's raw text, possibly the
    // default fill.
    entry.text = text;
    entry.date = qint32(NowSeconds());
}

// The server's values are taken before the paragraph shows the edit, so
// that "original" and "ograde" stay the server's.
void UpdateParagraph(PendingParagraph& entry, bool isNew) {
    if (entry.id <= 0) return;
    ParagraphRecord* paragraph = FindParagraph(entry.id);
    if (paragraph == nullptr) return;
    // For a reused entry the map already shows the earlier edit. If the server has "A" and the
    // teacher writes "B" and then "C", the first pass stores "A" as the original and the second
    // must not replace it with "B".
    if (isNew) {
        entry.oscaler = paragraph->oscaler;
        entry.original = paragraph->text;
        entry.checksum = paragraph->checksum;
    }
    entry.ograde = paragraph->ograde;
    // Replaces the open document that FillEntry put there, so FillEntry has to run first.
    entry.document = paragraph->document_id;
    ValuesOf(*paragraph) = ValuesOf(entry);
}

// True when the item's change went into the queue.
bool QueueItem(PageItem& item) {
    const QString text = CurrentText(item);
    if (!HasChanged(item, text)) return false;
    // Comes before the search and FillEntry, as both use the paragraph id.
    AdoptStoredParagraphId(item);
    QList<PendingParagraph>& queue = reportContent.pendingParagraphList;
    qsizetype index = ReusableEntry(item);
    const bool isNew = index < 0;
    if (isNew) {
        // Asked only when no entry can be reused: a waiting entry still holds the older edit and
        // has to be overwritten even if the text is back to the server's.
        if (ShowsStoredParagraph(item, text)) return false;
        queue.append(PendingParagraph());
        index = queue.size() - 1;
    }
    // Taken after the append, which may move the entries in memory.
    PendingParagraph& entry = queue[index];
    FillEntry(entry, item, text);
    UpdateParagraph(entry, isNew);
    UpdateStatusFromEdit(entry);
    TakeAsLoaded(item, text);
    return true;
}

}  // namespace

// Does not search the queue, rebuild the grids or write the file; that is left to the caller.
bool QueueItemInto(PageItem& item, PendingParagraph& entry) {
    const QString text = CurrentText(item);
    if (!HasChanged(item, text)) return false;
    FillEntry(entry, item, text);
    UpdateParagraph(entry, false);
    UpdateStatusFromEdit(entry);
    TakeAsLoaded(item, text);
    return true;
}

int QueueChangedParagraphs() {
    if (reportPage.batchscribeMode != 0) return 0;
    bool queued = false;
    // QueueItem stands left of the || so that it runs for the remaining items too, once one has
    // been queued.
    for (PageItem& item : pageItemList)
        if (item.type == kReportTextSection || item.type == kGridSection) queued = QueueItem(item) || queued;
    if (queued) {
        BuildStatusGrid(reportPage.currentStudentId);
        BuildAssessmentGrid(reportPage.currentStudentId);
        FillSaveList();
    }
    // Written even when nothing was queued, because the search for an entry may have marked old
    // ones invalid.
    WriteIstackFile();
    return 0;
}

}  // namespace qm
