/*
 * Switches the report page between one pupil's report and a text written for several pupils, and
 * back. SwitchBatchscribe checks the conditions and asks; EnterBatchscribe and LeaveBatchscribe do
 * the change without asking. Entering stores the open pupil in batchscribeEntry and leaving reads
 * it back, so leaving relies on an earlier entry. Both set batchscribeMode before they rebuild the
 * page, then arrange the editor area and go to the last subject.
 */
#include "editor/batchscribe.h"

#include "core/messages.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "editor/editor_area.h"
#include "editor/editor_panes.h"
#include "editor/group_buttons.h"
#include "editor/pupil_list.h"
#include "editor/text_insertion.h"
#include "model/editor_choices_state.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "render/page_item_widgets.h"
#include "render/report_page.h"
#include "text/text_state.h"
#include "toolkit/controls.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"

#include <algorithm>

namespace qm {

namespace {

constexpr qint32 kBatchscribeReportTextType = 6;
const QString kTitle = QStringLiteral("Batchscribe:");

QString Message(const QString& title, const QString& text) { return title + QChar(kHeadlineSeparator) + text; }

// The pupil rows on the list: marks as `mark` says for each row.
template <typename Mark>
void MarkRows(Mark mark) {
    auto& rows = schoolRecords.studentRows;
    // The stated count and the length of the list can differ, so the smaller one bounds the loop:
    // with a count of 30 and 28 rows, 28 are visited. Rows beyond the count keep their marks.
    const qint64 count = std::min<qint64>(schoolRecords.studentRowCount, qint64(rows.size()));
    for (qint64 i = 0; i < count; ++i) mark(rows[size_t(i)]);
}

// Only adds a mark, and to the first row with the open pupil's id, so pupils already selected stay
// selected for the shared text.
void MarkOpenPupil() {
    bool marked = false;
    MarkRows([&marked](StudentRecord& row) {
        if (!marked && row.id == reportPage.currentStudentId) {
            row.selected = 1;
            marked = true;
        }
    });
}

}  // namespace

void SwitchBatchscribe() {
    // In another report set the command does nothing and shows no message.
    if (schoolRecords.currentReportId != schoolDetails.report) return;
    if (schoolDetails.dumb != 0) {
        ShowWarningMessage(Message(kTitle, QStringLiteral(
            "Smart mode has been turned off for your school.\r\n\r\nBatchscribe won't function whilst Smart mode is "
            "turned off, please contact your administrator.\r\n\r\n(The setting is in 'Admin>Format and page settings')")));
        return;
    }
    if (reportPage.batchscribeMode != 0) {
        const QString question =
            Message(kTitle, QStringLiteral("You are already in Batchscribe.\r\rWould you like to leave Batchscribe?"));
        // Leaving drops the text written here, so then No is the default.
        const int style = kMessageQuestion | (BatchscribeHoldsText() ? kMessageNoByDefault : 0);
        if (AskYesNo(question, 0, style) == kAnswerYes) LeaveBatchscribe();
        return;
    }
    // Tested only on the way in, since the mode writes for one subject; leaving has already been
    // handled above.
    if (editorChoices.currentSubjectId == 0) {
        ShowWarningMessage(
            Message(kTitle, QStringLiteral("You need to click within a subject before you can enter Batchscribe!")));
        return;
    }
    EnterBatchscribe();
}

void EnterBatchscribe() {
    RefreshGroupButtons(-1, 1);
    MarkOpenPupil();
    BatchscribeEntry& entry = batchscribeEntry;
    // The names and pronoun are stored along with the id, so leaving can restore openPupil without
    // looking the pupil up in the list.
    entry.batchscribeReturnStudentId = reportPage.currentStudentId;
    entry.batchscribeReturnForename = openPupil.currentStudentForename;
    entry.batchscribeReturnSurname = openPupil.currentStudentSurname;
    entry.batchscribeReturnKnownAs = openPupil.currentStudentKnownAs;
    entry.batchscribeReturnPronoun = openPupil.currentStudentGender;
    // Kept in step with the page's selection by the keys, the mouse and every edit.
    reportPage.batchscribeText = editorChoices.selectedText;
    entry.batchscribeSubjectId = editorChoices.currentSubjectId;
    reportPage.batchscribeSubjectName = GetMarkedSubjectName(editorChoices.currentSubjectId);
    // The page being left is queued before it is replaced.
    QueueChangedParagraphs();
    // Set after the edits are queued and before the page is built, so that the queue still sees
    // the pupil's page and the build sees the new mode.
    reportPage.batchscribeMode = 1;
    for (int control : {kFormCombo, kReportSetCombo, kAttendanceToggle}) tk::EnableControl(control, false);
    DisableToolbarButtons(1);
    BuildReportPage();
    ArrangeEditorArea(1);
    GoToSubjectText(editorChoices.lastSubject);
}

void LeaveBatchscribe() {
    const BatchscribeEntry& entry = batchscribeEntry;
    // The pupil has to be back in place before BuildReportPage runs below, or the page would be
    // built for the wrong one.
    reportPage.currentStudentId = entry.batchscribeReturnStudentId;
    openPupil.currentStudentForename = entry.batchscribeReturnForename;
    openPupil.currentStudentSurname = entry.batchscribeReturnSurname;
    openPupil.currentStudentKnownAs = entry.batchscribeReturnKnownAs;
    openPupil.currentStudentGender = entry.batchscribeReturnPronoun;
    RefreshGroupButtons(-1, 1);
    // Writes every counted row, unlike MarkOpenPupil: with 3, 7 and 9 marked and 7 to return to, 3
    // and 9 lose their marks.
    MarkRows([](StudentRecord& row) { row.selected = row.id == reportPage.currentStudentId ? 1 : 0; });
    reportPage.batchscribeMode = 0;
    DrawStudentOverviewGrid();
    tk::EnableControl(kFormCombo, true);
    tk::EnableControl(kAttendanceToggle, true);
    DisableToolbarButtons(0);
    // The one control that isn't simply enabled again: it comes back only when loginMode is 0.
    tk::EnableControl(kReportSetCombo, startupState.loginMode == 0);
    BuildReportPage();
    ArrangeEditorArea(1);
    GoToSubjectText(editorChoices.lastSubject);
}

bool BatchscribeHoldsText() {
    // The first item of this type decides, and later ones aren't looked at. Text of blanks and
    // line ends alone counts as none, and so does a page without such an item.
    for (const PageItem& item : pageItemList)
        if (item.type == kBatchscribeReportTextType) return !item.text.trimmed().isEmpty();
    return false;
}

QString LeaveBatchscribeQuestion() {
    return Message(QStringLiteral("Leave Batchscribe?"),
                   QStringLiteral("The text you wrote has not been added to any [students]. Leave Batchscribe and "
                                  "lose it?"));
}

bool LeaveBatchscribeAsking() {
    // The question is asked only when there is text to lose; otherwise the mode is left at once
    // and the result is true.
    if (BatchscribeHoldsText() &&
        AskYesNo(LeaveBatchscribeQuestion(), 0, kMessageQuestion | kMessageNoByDefault) != kAnswerYes)
        return false;
    LeaveBatchscribe();
    return true;
}

void FocusBatchscribeText() {
    if (reportPage.batchscribeMode == 0) return;
    // There may be no active text item, or its widget may have no canvas yet; in both cases the
    // focus stays where it is.
    const PageItem* text = ActiveTextItem();
    if (text == nullptr) return;
    const int canvas = WidgetOf(*text).gadget;
    if (canvas != 0 && tk::ControlExists(canvas)) tk::SetFocus(canvas);
}

}  // namespace qm
