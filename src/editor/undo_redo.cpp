/*
 * Keeps two lists of text snapshots, shared by all pupils and subjects, and moves the page between
 * them. A push stores a text with its caret under report set, pupil and subject. A step takes the
 * newest matching snapshot out of one list, pushes the item's present text onto the other and
 * shows the snapshot. The open typing run decides whether a typed edit begins a new snapshot or
 * belongs to the last one.
 */
#include "editor/undo_redo.h"

#include <QList>
#include <QString>

#include <algorithm>

#include "core/clock.h"
#include "core/field_table.h"
#include "core/preference_file.h"
#include "editor/editor_area.h"
#include "editor/page_drawing.h"
#include "editor/text_insertion.h"
#include "editor/undo_steps_state.h"
#include "model/edit_file_readers.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/undo_lists_state.h"
#include "render/section_render.h"
#include "render/word_positions_state.h"

namespace qm {

namespace {

// PushEntry trims before it appends, so a list can stand at 2001 entries until the next push.
constexpr qsizetype kUndoLimit = 2000;

// Lists are kept oldest first, so that the newest entry of equal keys is the
// later one. Cost: linear when already in order (the usual case).
void OrderOldestFirst(QList<UndoEntry>& list) {
    const auto older = [](const UndoEntry& a, const UndoEntry& b) { return a.sortKey < b.sortKey; };
    if (!std::is_sorted(list.cbegin(), list.cend(), older)) std::stable_sort(list.begin(), list.end(), older);
}

bool UndoSameText(const UndoEntry& entry, qint32 report, qint32 student, qint32 subject) {
    return entry.report == report && entry.student == student && entry.subject == subject;
}

bool PushEntry(QList<UndoEntry>& list, qint32 student, qint32 subject, const QString& text, qint32 cursor) {
    OrderOldestFirst(list);
    if (list.size() > kUndoLimit) list.remove(0, list.size() - kUndoLimit);
    const qint32 report = schoolRecords.currentReportId;
    // Only the newest entry with this key is compared: after the texts A and B, a push of A is
    // added again, while a second push of B is refused.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        if (!UndoSameText(list[i], report, student, subject)) continue;
        if (list[i].text == text) return false;
        break;
    }
    UndoEntry entry;
    entry.time = qint32(NowSeconds());
    // Only the low 32 bits are kept, so a reading above 2147483647, about 24.8 days, turns
    // negative here.
    entry.elapsed = qint32(quint32(quint64(ElapsedMilliseconds()) & 0xFFFFFFFFu));
    entry.sortKey = BuildUndoSortKey(entry.time, entry.elapsed);
    entry.report = report;
    entry.student = student;
    entry.subject = subject;
    entry.text = text;
    entry.cursor = cursor;
    list.append(entry);
    return true;
}

int WriteEntries(const char* fileName, const QList<UndoEntry>& list) {
    if (dataFolders.userFolder.isEmpty()) return 0;
    PreferenceFile file;
    CreatePreferences(file, dataFolders.userFolder + QLatin1String(fileName));
    file.groupSeparator = true;
    qsizetype group = 0;
    for (const UndoEntry& entry : list) {
        PreferenceGroup(file, QString::number(++group));
        WritePreferenceFields(file, entry, UndoFileFields());
    }
    return ClosePreferences(file) ? 1 : 0;
}

// The pointer leads into pageItemList, so it must not be kept across a change of that list. Null
// when the subject has no active Report Text.
PageItem* ActiveTextOfSubject(qint32 subject) {
    for (PageItem& item : pageItemList)
        if (item.type == kReportTextSection && item.active == 1 && item.subjectId == subject) return &item;
    return nullptr;
}

void ShowEntryText(PageItem& item, const UndoEntry& entry) {
    item.text = entry.text;
    // The stored cursor is held to the text: cursor 25 with a text of 10 characters puts the caret
    // at 10, with nothing selected.
    item.caret = item.selectionStart = item.selectionEnd =
        std::clamp<qint32>(entry.cursor, 0, qint32(entry.text.size()));
    wordPositions.wordPositionList.clear();
    RenderSection(item, {.draw = false, .recordWords = true});
    item.drawn = 0;
    FollowSelection(item);
    ArrangeEditorArea(1);
    MarkPageItemsForRedraw();
}

// Undo (fromUndo true) or Redo: the newest entry of the open pupil and the
// focused subject, of any report set, replaces the active item's text, whose
// own text goes onto the other list.
int StepThrough(QList<UndoEntry>& from, bool fromUndo) {
    if (schoolRecords.currentReportId != schoolDetails.report) return 0;
    if (const PageItem* active = ActiveTextItem()) editorChoices.currentSubjectId = active->subjectId;
    const qint32 student = reportPage.currentStudentId;
    const qint32 subject = editorChoices.currentSubjectId;
    PageItem* item = ActiveTextOfSubject(subject);
    if (item == nullptr || !MayEditText(*item)) return 0;
    // PushRedoEntry does not end the typing run itself, so it is ended here for both directions.
    EndTypingRun();
    OrderOldestFirst(from);
    for (qsizetype i = from.size() - 1; i >= 0; --i) {
        if (from[i].student != student || from[i].subject != subject) continue;
        // Taking entry i out moves only newer entries, which were already looked at, so the loop
        // may go on with i - 1 after a dropped entry.
        const UndoEntry entry = from.takeAt(i);
        // A step that would change nothing is no step.
        if (entry.text == item->text) continue;
        const qint32 caret = std::clamp<qint32>(item->caret, 0, qint32(item->text.size()));
        // Redo pushes with dropRedo 0: with 1, the first redo would delete the later redo entries
        // of the same text.
        if (fromUndo)
            PushRedoEntry(student, subject, item->text, caret);
        else
            PushUndoEntry(student, subject, item->text, caret, 0);
        ShowEntryText(*item, entry);
        return 1;
    }
    return 0;
}

}  // namespace

int PushUndoEntry(qint32 student, qint32 subject, const QString& text, qint32 cursor, int dropRedo) {
    EndTypingRun();
    if (!PushEntry(undoLists.undoList, student, subject, text, cursor)) return 0;
    // Reached only when an entry was added; a push refused as a duplicate leaves the redo list as
    // it was.
    if (dropRedo == 1) {
        const qint32 report = schoolRecords.currentReportId;
        undoLists.redoList.removeIf(
            [&](const UndoEntry& entry) { return UndoSameText(entry, report, student, subject); });
    }
    return 1;
}

int PushRedoEntry(qint32 student, qint32 subject, const QString& text, qint32 cursor) {
    return PushEntry(undoLists.redoList, student, subject, text, cursor) ? 1 : 0;
}

int WriteUndoFile() { return WriteEntries("undo.txt", undoLists.undoList); }

int WriteRedoFile() { return WriteEntries("redo.txt", undoLists.redoList); }

int UndoLastEdit() { return StepThrough(undoLists.undoList, true); }

int RedoLastEdit() { return StepThrough(undoLists.redoList, false); }

int StartTypingStep(const PageItem& item) {
    const TypingRun& run = typingRun;
    // Comparing the whole text and caret also catches changes made by other means than typing. If
    // the last key left the caret at 6 and it now stands at 3, a new step starts.
    const bool goesOn = run.open && run.report == schoolRecords.currentReportId &&
                        run.student == reportPage.currentStudentId && run.subject == item.subjectId &&
                        run.caret == item.caret && item.selectionStart == item.caret &&
                        item.selectionEnd == item.caret && run.text == item.text;
    if (goesOn) return 0;
    const qint32 caret = std::clamp<qint32>(item.caret, 0, qint32(item.text.size()));
    // The push closes the run, so ContinueTypingRun must follow the edit to open it again. The
    // result is 1 even when the push was refused as a duplicate.
    PushUndoEntry(reportPage.currentStudentId, item.subjectId, item.text, caret, 1);
    return 1;
}

void ContinueTypingRun(const PageItem& item) {
    TypingRun& run = typingRun;
    run.open = true;
    run.report = schoolRecords.currentReportId;
    run.student = reportPage.currentStudentId;
    run.subject = item.subjectId;
    run.text = item.text;
    run.caret = item.caret;
}

// The other fields may stay as they are, because StartTypingStep tests the flag first.
void EndTypingRun() { typingRun.open = false; }

}  // namespace qm
