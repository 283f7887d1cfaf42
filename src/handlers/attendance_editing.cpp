/*
 * Lets the attendance figures of the listed pupils be typed in the overview grid and sent to the
 * server in one go. Pressing the toggle copies every listed row's figures as saved ones; typing
 * then changes only the rows, after a check against the pupil's other figures. Releasing it
 * compares the two sets, asks, and either uploads the changed rows or puts the saved figures back.
 * The listed rows must stay the same in between, so the controls that change the list are off
 * during editing. Authorised absences are not stored: they are the total less attended and
 * unauthorised.
 */
#include "handlers/attendance_editing.h"

#include "core/messages.h"
#include "core/preference_file.h"
#include "core/sinks.h"
#include "editor/edit_queue.h"
#include "editor/open_report.h"
#include "editor/pupil_list.h"
#include "editor/pupil_overview_state.h"
#include "handlers/attendance_editing_state.h"
#include "model/content_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "sync/record_writes.h"
#include "sync/document_downloads.h"
#include "toolkit/controls.h"
#include "toolkit/events.h"
#include "toolkit/field_entry.h"
#include "toolkit/requesters.h"
#include "ui/documents_list.h"
#include "ui/main_window_controls.h"
#include "ui/main_window_layout.h"
#include "ui/toolbars.h"

#include <QString>
#include <QStringList>

#include <limits>

namespace qm {

namespace {

// These are grid data columns, not positions in Figures, whose order differs and which has no
// authorised entry.
constexpr int kAttendedColumn = 5;
constexpr int kAuthorisedColumn = 6;
constexpr int kUnauthorisedColumn = 7;
constexpr int kLateColumn = 8;
constexpr int kTotalColumn = 9;


// The four figures in one order, with their saved copies.
struct Figures {
    // The fields are filled by position in several places, entryFigures in
    // TakeTypedAttendanceFigure among them. All four have the same type, so a change of order here
    // would swap figures without a compiler error.
    qint32 attended, late, unauthorised, total;
    bool operator==(const Figures&) const = default;
};
Figures CurrentFigures(const StudentRecord& row) { return {row.attended, row.late, row.unauthorised, row.total}; }
Figures SavedFigures(const StudentRecord& row) {
    return {row.savedAttended, row.savedLate, row.savedUnauthorised, row.savedTotal};
}
void SetFigures(StudentRecord& row, const Figures& f) {
    row.attended = f.attended;
    row.late = f.late;
    row.unauthorised = f.unauthorised;
    row.total = f.total;
}
void SetSavedFigures(StudentRecord& row, const Figures& f) {
    row.savedAttended = f.attended;
    row.savedLate = f.late;
    row.savedUnauthorised = f.unauthorised;
    row.savedTotal = f.total;
}

bool SchoolReportSetShown() { return schoolRecords.currentReportId == schoolDetails.report; }

// The form combo and the commands that would change the listed rows are off
// while editing is on; the report-set combo stays off while working offline.
void EnableListChanges(bool enable) {
    // The toolbar functions take a disable flag, the opposite sense of EnableControl.
    const int disable = enable ? 0 : 1;
    tk::EnableControl(kFormCombo, enable);
    tk::EnableControl(kReportSetCombo, enable && startupState.loginMode != 1);
    DisableToolbarButtons(disable);
    UpdateMainToolbarButton(QStringLiteral("batchscribe"), -1, disable);
}

constexpr quint32 kNoteInk = 0x0000A0;    // dark red
constexpr quint32 kNotePaper = 0xD8F4FF;  // pale yellow
constexpr int kNoteGap = 2;

void StartAttendanceEditing() {
    QueueChangedParagraphs();
    // Starting empty keeps a cell entry from an earlier round of editing from supplying old
    // figures as the base of a new one.
    attendanceEditingState.reset();
    pupilOverview.attendanceEditing = 1;
    pupilOverview.refused = false;
    tk::SelectTextOnEntry(kGridCellField);
    // The caption is a child of the grid's window, so its position uses the same coordinates as
    // the cell field. Creation may give 0, and the note functions then skip the control while the
    // editing goes on.
    const int note = tk::AddCaption(tk::Place{tk::ControlWindow(kPupilGrid), 0, 0, 10, 10, kPupilGrid}, QString());
    if (note != 0) {
        tk::SetTextColour(note, kNoteInk);
        tk::SetBackColour(note, kNotePaper);
        tk::ShowControl(note, false);
    }
    pupilOverview.attendanceNote = note;
    EnableListChanges(false);
    // This copy is the base for counting changes and for restoring after a No, so it must be taken
    // before the first figure is typed.
    for (StudentRecord& row : ListedStudentRows()) SetSavedFigures(row, CurrentFigures(row));
    // The figures to type are scrolled into view in a narrow list.
    ShowPupilGridColumns(kPupilGridFirstAttendanceColumn, kPupilGridColumns - 1);
}

void EndAttendanceNote() {
    if (pupilOverview.attendanceNote != 0) tk::FreeControl(pupilOverview.attendanceNote);
    // The number is cleared along with the control, so that later calls do not reach a freed one.
    pupilOverview.attendanceNote = 0;
    pupilOverview.refused = false;
}

// The note goes just under the field, inside the overview.
void ShowAttendanceNote(const QString& text) {
    const int note = pupilOverview.attendanceNote;
    if (note == 0) return;
    tk::SetText(note, QStringLiteral(" ") + text + QStringLiteral(" "));
    const int width = tk::RequiredWidth(note);
    const int height = tk::RequiredHeight(note);
    const int right = tk::ControlWidth(kPupilGrid);
    // A note that would run over the right edge is moved left: with the field at 300, a grid 400
    // wide and a note of 150, it starts at 250. One wider than the grid starts at 0.
    const int x = qMax(0, qMin(tk::ControlX(kGridCellField), right - width));
    int y = tk::ControlY(kGridCellField) + tk::ControlHeight(kGridCellField) + kNoteGap;
    // Near the lower edge the note goes above the field instead. With the field at 260 and 18
    // high, y is 280; a note 20 high would end at 300 in a grid of 290, so it moves to 238.
    if (y + height > tk::ControlHeight(kPupilGrid)) y = tk::ControlY(kGridCellField) - height - kNoteGap;
    tk::MoveControl(note, x, y, width, height);
    tk::ShowControl(note, true);
}

// The refusal is cleared even when there is no note control, since the flag is kept apart from the
// caption.
void HideAttendanceNote() {
    pupilOverview.refused = false;
    if (pupilOverview.attendanceNote != 0) tk::ShowControl(pupilOverview.attendanceNote, false);
}

// Why `text` cannot stand in data column `column` of a pupil whose other
// figures are `row`'s: every figure a whole number from 0 to the total, and
// no count, the authorised absences included, below 0. Empty when it can;
// `value` then holds the figure.
QString RefusalOf(const StudentRecord& row, int column, const QString& text, qint32& value) {
    const QString typed = text.trimmed();
    const QString range = QStringLiteral("a whole number from 0 to ") + QString::number(row.total);
    if (typed.isEmpty()) return QStringLiteral("Type ") + (column == kTotalColumn ? QStringLiteral("a whole number") : range);
    constexpr int kLongestFigure = 9;  // below 2^31
    // The limit of nine characters keeps toInt from overflowing, and it counts leading zeros too.
    // A sign, a decimal point or a space inside the text fails the digit test, so negative figures
    // never reach the checks below.
    bool digits = typed.size() <= kLongestFigure;
    for (const QChar c : typed) digits = digits && c >= u'0' && c <= u'9';
    if (!digits)
        return typed + QStringLiteral(" refused: ") +
               (column == kTotalColumn ? QStringLiteral("a whole number") : range) + QStringLiteral(" only");
    // From here `value` is set even if the figure is then refused, so callers must go by the
    // returned text and not by `value`.
    value = typed.toInt();
    const QString refused = typed + QStringLiteral(" refused: ");
    const qint32 total = row.total;
    const auto atMost = [&](qint32 limit, const QString& because) {
        return refused + QStringLiteral("at most ") + QString::number(limit) + because;
    };
    switch (column) {
    case kAttendedColumn:
        if (value > total) return atMost(total, QStringLiteral(", the total"));
        // Attended and unauthorised together may not exceed the total, or the authorised absences
        // would fall below 0. With a total of 190 and 4 unauthorised, 186 is the highest attended
        // figure.
        if (value > total - row.unauthorised)
            return atMost(total - row.unauthorised, QStringLiteral(" with ") + QString::number(row.unauthorised) +
                                                        QStringLiteral(" unauthorised of ") + QString::number(total));
        break;
    case kAuthorisedColumn:
    case kUnauthorisedColumn:
        if (value > total) return atMost(total, QStringLiteral(", the total"));
        // Both kinds of absence share what attended leaves over. With 180 of 190 attended either
        // may be 0 to 10, and the other kind takes the rest.
        if (value > total - row.attended)
            return atMost(total - row.attended, QStringLiteral(" with ") + QString::number(row.attended) +
                                                    QStringLiteral(" attended of ") + QString::number(total));
        break;
    case kLateColumn:
        // Late is held against the total alone; it takes no part in the sum of attended and
        // absences.
        if (value > total) return atMost(total, QStringLiteral(", the total"));
        break;
    case kTotalColumn: {
        // A lower total first uses up the authorised absences. With 180 attended and 4
        // unauthorised, 184 is accepted and leaves none authorised, while 183 is refused.
        const qint32 counted = row.attended + row.unauthorised;
        if (value < counted)
            return refused + QStringLiteral("at least ") + QString::number(counted) +
                   QStringLiteral(", attended and unauthorised");
        if (value < row.late) return refused + QStringLiteral("at least ") + QString::number(row.late) + QStringLiteral(", late");
        break;
    }
    default: break;
    }
    return QString();
}

struct ChangeCount {
    int figures = 0;
    int rows = 0;
};

ChangeCount CountChanges() {
    ChangeCount count;
    for (const StudentRecord& row : ListedStudentRows()) {
        // The number of figures goes into the question to the user, and the number of rows sets
        // the length of the upload progress.
        const int changed = ChangedAttendanceFigures(row);
        count.figures += changed;
        count.rows += changed > 0 ? 1 : 0;
    }
    return count;
}

// One line per changed pupil, each changed figure as the overview shows
// it, before and after; a pupil whose report has not been started is
// listed as not to be sent.
QString ChangeList() {
    constexpr int kListedAtMost = 15;
    const qint32 reportId = schoolRecords.currentReportId;
    QStringList lines;
    int more = 0;
    for (const StudentRecord& row : ListedStudentRows()) {
        if (ChangedAttendanceFigures(row) == 0) continue;
        if (lines.size() >= kListedAtMost) {
            ++more;
            continue;
        }
        // Both arrays follow the order of kNames. The derived authorised figure is listed as well,
        // so one stored change can show as two: with 180 of 190 attended, unauthorised going from
        // 4 to 2 also shows authorised 6 to 8, though CountChanges counts one.
        const qint32 before[] = {row.savedAttended, row.savedTotal - row.savedAttended - row.savedUnauthorised,
                                 row.savedUnauthorised, row.savedLate, row.savedTotal};
        const qint32 after[] = {row.attended, row.total - row.attended - row.unauthorised, row.unauthorised, row.late,
                                row.total};
        static const char* const kNames[] = {"attended", "authorised", "unauthorised", "late", "total"};
        QStringList changed;
        for (int i = 0; i < 5; ++i)
            if (before[i] != after[i])
                changed << QLatin1String(kNames[i]) + u' ' + QString::number(before[i]) + QStringLiteral(" to ") +
                               QString::number(after[i]);
        QString line = row.displayName + QStringLiteral(": ") + changed.join(QStringLiteral(", "));
        // UploadRow skips a pupil by this same lookup, so the question already names those who
        // will not be sent.
        if (!reportContent.documentMap.contains(DocumentKey(reportId, row.id)))
            line += QStringLiteral(" (not sent: the report has not been started)");
        lines << line;
    }
    if (more > 0) lines << QStringLiteral("... and ") + QString::number(more) + QStringLiteral(" more");
    return lines.join(u'\r');
}

// This relies on the copies made when editing started, and it touches the listed rows only.
void RestoreSavedFigures() {
    for (StudentRecord& row : ListedStudentRows()) SetFigures(row, SavedFigures(row));
}

// Called only after a successful upload, so the saved figures of a pupil whose upload failed stay
// as they were. The current figures in studentList are not touched here.
void KeepAsSavedInStudentList(qint32 studentId, const Figures& figures) {
    for (StudentRecord& pupil : schoolRecords.studentList)
        if (pupil.id == studentId) SetSavedFigures(pupil, figures);
}

struct UploadCount {
    int skipped = 0;  // no document: the report has not been started
    int failed = 0;
};

// Sends the row's figures when they differ from its document's. The document
// takes them at once; the forced download that follows replaces them either way.
void UploadRow(const StudentRecord& row, UploadCount& count, ScopedTransferProgress& progress) {
    const qint32 reportId = schoolRecords.currentReportId;
    const auto found = reportContent.documentMap.find(DocumentKey(reportId, row.id));
    if (found == reportContent.documentMap.end()) {
        ++count.skipped;
        return;
    }
    DocumentRecord& document = found.value();
    const Figures figures = CurrentFigures(row);
    // A document that already has these figures needs no upload, and the pupil counts neither as
    // skipped nor as failed.
    if (Figures{document.attended, document.late, document.unauthorised, document.total} == figures) return;
    document.attended = figures.attended;
    document.late = figures.late;
    document.unauthorised = figures.unauthorised;
    document.total = figures.total;
    progress.Show(QStringLiteral("Updating Document: ") + row.upn);
    const RequestResult sent =
        UploadAttendance(signedIn.credentials,
                         {.documentId = document.id, .reportId = reportId, .attended = figures.attended,
                          .late = figures.late, .unauthorised = figures.unauthorised, .total = figures.total},
                         kTransferStatusBar);
    if (sent) KeepAsSavedInStudentList(row.id, figures);
    else ++count.failed;
}

// Skipped and failed pupils each get their own message, so two can follow one another; the success
// message appears only when both counts are 0.
void TellOutcome(const UploadCount& count) {
    if (count.skipped > 0)
        ShowWarningMessage(QStringLiteral("Some [students] (") + QString::number(count.skipped) +
                           QStringLiteral(") were skipped because their report has not been started yet."));
    // Failures are counted too, so that success is never claimed for them.
    if (count.failed > 0)
        ShowWarningMessage(QStringLiteral("Some [students] (") + QString::number(count.failed) +
                           QStringLiteral(") could not be saved. Please try again."));
    if (count.skipped == 0 && count.failed == 0) ShowInfoMessage(QStringLiteral("Attendance saved."));
}

void SaveChangedRows(int changedRows) {
    UploadCount count;
    {
        // The inner block ends the progress display before the documents list is refilled and the
        // outcome messages are shown.
        ScopedTransferProgress progress(QStringLiteral("Processing data."), changedRows);
        for (const StudentRecord& row : ListedStudentRows())
            if (ChangedAttendanceFigures(row) > 0) UploadRow(row, count, progress);
        // The download comes after the last upload and is forced, so the documents end with the
        // server's figures and not with those UploadRow wrote into them.
        DownloadDocuments(signedIn.accountCode, signedIn.credentials, schoolRecords.currentReportId,
                          {.statusBar = kTransferStatusBar, .force = true});
    }
    FillDocumentsList();
    TellOutcome(count);
}

// The listed row of the pupil the field was placed for, or null.
StudentRecord* EditedRow() {
    // An id of 0 means that no cell is being edited. The returned pointer leads into the listed
    // rows, so it should be fetched again for each use and not kept while the list may change.
    if (pupilOverview.editedStudentId == 0) return nullptr;
    for (StudentRecord& row : ListedStudentRows())
        if (row.id == pupilOverview.editedStudentId) return &row;
    return nullptr;
}

// The figure goes to every listed pupil it fits, by the cell's own rule; the
// others keep theirs and are named with why, so that a class whose figures
// mostly agree needs no pupil-by-pupil typing and nothing wrong is saved.
void SetForAllListed(const QString& title, const QString& prompt, int column) {
    // Figures typed in the open cell are taken first, so the checks below see the pupil's latest
    // figures.
    TakeTypedAttendanceFigure();
    // The cell's figures before its typing are no longer the pupil's.
    attendanceEditingState.entryStudentId = 0;
    attendanceEditingState.entryColumn = -1;
    const QString answer = tk::AskText(title, prompt, QString()).trimmed();
    if (answer.isEmpty()) return;
    constexpr int kNamedAtMost = 15;
    QStringList skipped;
    int listed = 0;
    int more = 0;
    for (StudentRecord& row : ListedStudentRows()) {
        ++listed;
        qint32 value = 0;
        // Each row is judged by its own figures: an attended value of 185 fits a pupil with a
        // total of 190 and no unauthorised absences, but is refused for one with a total of 180.
        const QString refusal = RefusalOf(row, column, answer, value);
        if (refusal.isEmpty()) {
            ApplyAttendanceFigure(row, column, value);
        } else if (skipped.size() < kNamedAtMost) {
            skipped << row.displayName + QStringLiteral(": ") + refusal;
        } else {
            ++more;
        }
    }
    DrawStudentOverviewGrid();
    if (skipped.isEmpty()) return;
    // The count must be taken before the "more" line is added to the list. With 30 listed and 17
    // refused, 15 are named, `more` is 2 and the headline reads "Attended set for 13 of 30
    // [students]."
    const int count = int(skipped.size()) + more;
    if (more > 0) skipped << QStringLiteral("... and ") + QString::number(more) + QStringLiteral(" more");
    const QString what = column == kTotalColumn ? QStringLiteral("Total") : QStringLiteral("Attended");
    const QString headline = count == listed ? what + QStringLiteral(" not set.")
                                             : what + QStringLiteral(" set for ") + QString::number(listed - count) +
                                                   QStringLiteral(" of ") + QString::number(listed) +
                                                   QStringLiteral(" [students].");
    ShowWarningMessage(Headlined(headline, QStringLiteral("Left as they were:\r") + skipped.join(u'\r')));
}

}  // namespace

// Nothing is checked here, so a figure should first pass RefusalOf for the same row and column.
// Only the row in memory changes; sending waits until editing ends.
void ApplyAttendanceFigure(StudentRecord& row, int column, qint32 value) {
    switch (column) {
    case kAttendedColumn: row.attended = value; break;
    // An authorised figure is stored through its counterpart: with 180 of 190 attended, entering 6
    // sets unauthorised to 4. In the other cases unauthorised keeps its value, so raising the
    // total from 190 to 192 adds 2 to the authorised absences.
    case kAuthorisedColumn: row.unauthorised = row.total - row.attended - value; break;
    case kUnauthorisedColumn: row.unauthorised = value; break;
    case kLateColumn: row.late = value; break;
    case kTotalColumn: row.total = value; break;
    default: break;
    }
}

// The number is read in 64 bits and then held to the 32-bit range, so "3000000000" gives
// 2147483647 and does not wrap to a negative figure.
qint32 AttendanceFigureOf(const QString& text) {
    constexpr qint64 lowest = std::numeric_limits<qint32>::min();
    constexpr qint64 highest = std::numeric_limits<qint32>::max();
    return qint32(qBound(lowest, LeadingInteger(text.trimmed()), highest));
}

// The result runs from 0 to 4. A changed authorised figure is not counted by itself, as it always
// follows from the others.
int ChangedAttendanceFigures(const StudentRecord& row) {
    const Figures now = CurrentFigures(row);
    const Figures saved = SavedFigures(row);
    return (now.attended != saved.attended) + (now.late != saved.late) + (now.unauthorised != saved.unauthorised) +
           (now.total != saved.total);
}

void TakeTypedAttendanceFigure() {
    if (pupilOverview.attendanceEditing == 0 || !SchoolReportSetShown()) return;
    // By the pupil's id: the list may have scrolled since the field was placed.
    StudentRecord* row = EditedRow();
    if (row == nullptr) return;
    AttendanceEditingState& taken = attendanceEditingState;
    const int column = pupilOverview.editedColumn;
    // The field on another cell than last seen: an entry starts there.
    if (taken.entryStudentId != row->id || taken.entryColumn != column) {
        taken.entryStudentId = row->id;
        taken.entryColumn = column;
        // These are the pupil's figures before anything was typed in this cell. They stay fixed
        // while the field remains on it, so that each new text is judged from the same start.
        const Figures now = CurrentFigures(*row);
        taken.entryFigures[0] = now.attended;
        taken.entryFigures[1] = now.late;
        taken.entryFigures[2] = now.unauthorised;
        taken.entryFigures[3] = now.total;
    }
    const QString text = tk::GetText(kGridCellField);
    // The same text in the same cell has already been dealt with, for instance when the focus
    // leaves after the last change. Returning here also leaves a refusal note standing.
    if (taken.takenStudentId == row->id && taken.takenColumn == column && taken.takenText == text) return;
    taken.takenStudentId = row->id;
    taken.takenColumn = column;
    taken.takenText = text;

    // The row goes back to its starting figures before the text is tried. If attended was 180 of
    // 190, typing 185 is taken, but going on to 1855 is refused and leaves 180, not 185.
    SetFigures(*row, {taken.entryFigures[0], taken.entryFigures[1], taken.entryFigures[2], taken.entryFigures[3]});
    qint32 value = 0;
    const QString refusal = RefusalOf(*row, column, text, value);
    if (refusal.isEmpty()) {
        ApplyAttendanceFigure(*row, column, value);
        HideAttendanceNote();
        return;
    }
    // The row already holds its starting figures again, so only the refused text and the note
    // remain of the entry.
    pupilOverview.refused = true;
    pupilOverview.refusedText = text;
    ShowAttendanceNote(refusal);
}

// Does nothing when editing is off, so it can be called without checking first. The steps run in a
// fixed order: the open cell is taken, the changes are saved or undone, and only then are the note
// and the editing state cleared.
void FinishAttendanceEditing(bool reopenPupil) {
    if (pupilOverview.attendanceEditing == 0) return;
    // The field may still hold a figure that has not been taken, and it must be in the row before
    // the changes are counted.
    TakeTypedAttendanceFigure();
    const ChangeCount changes = CountChanges();
    if (changes.figures == 0) {
        ShowInfoMessage(QStringLiteral("No changes to attendance detected."));
    } else if (AskYesNo(Headlined(QStringLiteral("Sure?"), QStringLiteral("Are you sure you want to save ") +
                                                              QString::number(changes.figures) +
                                                              QStringLiteral(" change(s) to attendance?\r\r") +
                                                              ChangeList()),
                        0, kMessageQuestion) == kAnswerYes) {
        SaveChangedRows(changes.rows);
    } else {
        // Any answer but Yes drops every change made since editing started, including those set
        // for all listed pupils.
        RestoreSavedFigures();
    }
    EndAttendanceNote();
    pupilOverview.attendanceEditing = 0;
    // The button is released here as well, because editing can be ended by a call that did not
    // come from the toggle.
    tk::SetState(kAttendanceToggle, 0);
    EnableListChanges(true);
    if (reopenPupil) OpenStudentDocument(signedIn.credentials, 1);
    DrawStudentOverviewGrid();
}

void HandleAttendanceToggle(const tk::Event&) {
    // Bit 0 of the state is the pressed one. Pressing during editing changes nothing, so the saved
    // copies are not overwritten by half-edited figures.
    const bool pressed = (tk::GetState(kAttendanceToggle) & 1) != 0;
    if (pressed && pupilOverview.attendanceEditing == 0) StartAttendanceEditing();
    else if (!pressed) FinishAttendanceEditing(true);
}

void HandleAttendanceField(const tk::Event& event) {
    if (event.subtype == tk::kSubLostFocus) {
        // Leaving the cell (Tab, Shift+Tab, a click elsewhere) takes its figure.
        TakeTypedAttendanceFigure();
        DrawStudentOverviewGrid();
        return;
    }
    // While typing goes on, the figure is taken at each change but the grid is not redrawn from
    // here; that waits until the field loses the focus.
    if (event.subtype == tk::kSubChange) TakeTypedAttendanceFigure();
}

void HandleAttendanceMenu(const tk::Event& event) {
    // Offered only while editing; figures set otherwise would never be saved.
    if (pupilOverview.attendanceEditing == 0) return;
    if (event.menu == kAttendanceSetAttendedMenu)
        SetForAllListed(QStringLiteral("Set attended for all listed."),
                        QStringLiteral("Enter attended value (blank to cancel)"), kAttendedColumn);
    else if (event.menu == kAttendanceSetTotalMenu)
        SetForAllListed(QStringLiteral("Set total for all listed."),
                        QStringLiteral("Enter total value (blank to cancel)"), kTotalColumn);
}

}  // namespace qm
