/*
 * Appends one text to the waiting edits of many pupils, reworded by the AI service for each if
 * asked. ApplyGroupText takes the page's text item into groupTextValues, then walks the pupil
 * rows; AddToPupil tests the pupil's layout, refreshes the stored paragraphs, finds or makes an
 * edit in pendingParagraphList and joins the text to it. A GroupRun is carried through the walk
 * with the token sums, the first AI error and the layout answers already found. Messages wait
 * until the last row is done, so they cover the whole run.
 */
#include "editor/group_text.h"

#include <QHash>
#include <QList>
#include <QString>

#include <algorithm>

#include "core/clock.h"
#include "core/icon_numbers.h"
#include "core/messages.h"
#include "core/sinks.h"
#include "core/text_utilities.h"
#include "editor/batchscribe.h"
#include "editor/group_text_state.h"
#include "editor/save_list_window.h"
#include "model/content_state.h"
#include "model/editor_choices_state.h"
#include "model/layout_subject_texts.h"
#include "model/page_items_state.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_details.h"
#include "model/school_records.h"
#include "model/section_list.h"
#include "model/session_state.h"
#include "model/signed_in.h"
#include "sync/ai_chat_requests.h"
#include "sync/pupil_document.h"
#include "text/ai_chat_text.h"
#include "text/generalise.h"
#include "text/placeholders.h"
#include "text/text_state.h"
#include "toolkit/status_bar.h"
#include "ui/main_window_controls.h"

namespace qm {

namespace {

constexpr int kGroupProgressField = 2;
constexpr int kGroupDocumentBar = 8;

struct GroupRun {
    QString aiError;  // the first AI failure; no request is made after it
    qint64 promptTotal = 0;
    qint64 completionTotal = 0;
    qint64 tokenTotal = 0;
    // Set once an edit has received text; while it is false the save list is not refilled.
    bool queued = false;
    QHash<qint32, bool> layoutWrites;  // layout id: writes the subject
};

void ShowGroupProgress(int percent) {
    // Also handed to the AI request as its progress callback, so it may be called many times
    // within one pupil.
    if (tk::StatusBarExists(kMainStatusBar)) tk::SetStatusProgress(kMainStatusBar, kGroupProgressField, percent);
}

void TakeGroupValues() {
    for (const PageItem& item : pageItemList) {
        if (item.type != kReportTextSection) continue;
        GroupTextValues& values = groupTextValues;
        values.groupText = item.text;
        values.state = item.state;
        values.assessment = item.assessment;
        values.assesstext = item.assesstext;
        values.words = item.words;
        // Leaving at the first report text item keeps a later one of the same type from
        // overwriting its values.
        return;
    }
}

// The names the AI prompt is written with: those of the pupil open when
// Batchscribe began, whichever pupil a group has opened since.
void UseEntryPupilNames() {
    const BatchscribeEntry& entry = batchscribeEntry;
    openPupil.currentStudentForename = entry.batchscribeReturnForename;
    openPupil.currentStudentSurname = entry.batchscribeReturnSurname;
    openPupil.currentStudentKnownAs = entry.batchscribeReturnKnownAs;
    openPupil.currentStudentGender = entry.batchscribeReturnPronoun;
}

// The pupil's own layout wins over the form's. With profile_id 0 and a form that is listed, season
// 1 gives the form's profile1_id, season 2 its profile2_id and any other season its profile_id.
// Without a form, or with one that is not listed, the result is 0, which AddToPupil takes as
// nothing to write.
qint32 GroupLayoutIdOf(const StudentRecord& row) {
    if (row.profile_id > 0) return row.profile_id;
    if (row.form_id <= 0) return 0;
    for (const FormRecord& form : std::as_const(schoolRecords.formList)) {
        if (form.id != row.form_id) continue;
        switch (schoolRecords.currentSeason) {
        case 1: return form.profile1_id;
        case 2: return form.profile2_id;
        default: return form.profile_id;
        }
    }
    return 0;
}

bool GroupLayoutWritesSubject(GroupRun& run, qint32 layoutId, qint32 subject) {
    const auto known = run.layoutWrites.constFind(layoutId);
    if (known != run.layoutWrites.cend()) return known.value();
    bool writes = false;
    for (const ProfileRecord& profile : std::as_const(schoolRecords.profileList))
        if (profile.id == layoutId) {
            writes = LayoutHasSubjectText(profile, subject);
            break;
        }
    // The answer is kept whether or not the layout was found, so pupils sharing a layout cost one
    // search of profileList per run. An id that is not listed is remembered as false, which leaves
    // its pupils out.
    run.layoutWrites.insert(layoutId, writes);
    return writes;
}

// Fresh paragraphs of the pupil, when the pupil has a document and the
// teacher is online; a failure leaves the ones there were.
void RefreshGroupPupilDocument(const StudentRecord& row) {
    if (row.documentId == 0 || startupState.loginMode != 0) return;
    // The key joins report and pupil, so a document the pupil has in another report does not count
    // here.
    const auto document = reportContent.documentMap.constFind(DocumentKey(schoolRecords.currentReportId, row.id));
    if (document == reportContent.documentMap.cend()) return;
    // A named object, so that it lives until the function returns; an unnamed one would be
    // destroyed before the download starts.
    const ScopedTransferProgress progress(QStringLiteral("Loading document from the Internet."), 1);
    DownloadDocument(signedIn.credentials, 0, document->id, row.id, row.form_id,
                     schoolRecords.currentReportId, row.profile_id, row.year_id, kGroupDocumentBar);
}

// The pupil's waiting edit of the subject; the edits met before it that were
// already sent are replaced by it. -1 when none waits.
qsizetype GroupWaitingEntry(qint32 pupil, qint32 subject) {
    QList<PendingParagraph>& queue = reportContent.pendingParagraphList;
    for (qsizetype i = 0; i < queue.size(); ++i) {
        PendingParagraph& entry = queue[i];
        // Report, user, pupil and subject must all match, so an edit by another user or for
        // another report is neither extended nor retired.
        if (entry.invalid != 0 || entry.report != schoolRecords.currentReportId ||
            entry.user != signedIn.currentUserId || entry.student != pupil || entry.subject != subject)
            continue;
        if (entry.status == 0) return i;
        // Any status but 0 counts as sent. With two matching edits of status 2 and 0, the first is
        // made invalid and the index of the second is returned; edits behind the returned one are
        // not looked at.
        entry.invalid = 1;
    }
    return -1;
}

// A new edit, holding the pupil's stored paragraph of the subject when there
// is one, so that the group text follows what the pupil already has.
qsizetype NewGroupEntry(const StudentRecord& row, qint32 subject) {
    QList<PendingParagraph>& queue = reportContent.pendingParagraphList;
    queue.append(PendingParagraph());
    const qsizetype index = queue.size() - 1;
    // Without a document there is no stored paragraph to take over: the entry stays blank and
    // AddToPupil fills in whose it is.
    if (row.documentId == 0) return index;
    const auto& paragraphs = reportContent.paragraphMap;
    // The map is keyed by paragraph id, so pupil and subject can be found only by walking it; the
    // first match ends the walk.
    for (auto it = paragraphs.cbegin(); it != paragraphs.cend(); ++it) {
        const ParagraphRecord& p = it.value();
        if (p.report_id != schoolRecords.currentReportId || p.student_id != row.id || p.subject_id != subject)
            continue;
        PendingParagraph& entry = queue[index];
        ValuesOf(entry) = ValuesOf(p);
        // The map key is the paragraph's id as text. Carrying it over ties the new edit to the
        // stored paragraph.
        entry.id = it.key().toInt();
        entry.report = schoolRecords.currentReportId;
        entry.student = row.id;
        entry.subject = subject;
        entry.original = p.original;
        entry.ograde = p.ograde;
        entry.checksum = p.checksum;
        entry.document = row.documentId;
        entry.oscaler = p.oscaler;
        UpdateStatusFromEdit(entry);
        break;
    }
    return index;
}

// The group text reworded for the pupil; the plain text when no usable
// content came or the report set shown is not the school's current one.
QString RewordedText(GroupRun& run, const QString& groupText) {
    QString lines = groupText;
    // Two steps, so that mixed line ends come out alike: "\r\n" first shrinks to "\n", then each
    // "\n" grows to "\r\n". The second step alone would turn an existing "\r\n" into "\r\r\n".
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(u'\n', QLatin1String("\r\n"));
    const QString prompt = QStringLiteral("rewrite the text below with different text that has the same meaning "
                                          "whilst using easy to understand words") +
                           u'\r' + ExpandPlaceholders(lines, true);
    const AiChatReading reading = ReadAiChatReply(SendAiChatRequest(prompt, &ShowGroupProgress));
    if (reading.kind == AiChatReading::Kind::Error) run.aiError = reading.text;
    // Counted before the content is tested, so tokens spent on a reply that is then dropped still
    // show up in the totals.
    if (reading.tokensRead) {
        run.promptTotal += reading.promptTokens;
        run.completionTotal += reading.completionTokens;
        run.tokenTotal += reading.totalTokens;
    }
    if (!reading.hasContent || schoolRecords.currentReportId != schoolDetails.report) return groupText;
    // The closing newline belongs to reworded text; the plain group text is returned just as the
    // page held it.
    return GeneraliseText(AiContentLines(reading.content), true) + u'\n';
}

// The order matters. The layout test comes first, so no download or AI request is spent on a pupil
// whose layout does not write the subject. The refresh comes before the search for an entry,
// because NewGroupEntry copies from paragraphMap and would otherwise take over an older paragraph.
void AddToPupil(GroupRun& run, const StudentRecord& row, qint32 subject, int useAi) {
    const qint32 layoutId = GroupLayoutIdOf(row);
    if (layoutId <= 0 || !GroupLayoutWritesSubject(run, layoutId, subject)) return;
    RefreshGroupPupilDocument(row);
    qsizetype index = GroupWaitingEntry(row.id, subject);
    if (index < 0) index = NewGroupEntry(row, subject);
    const GroupTextValues& values = groupTextValues;
    PendingParagraph& entry = reportContent.pendingParagraphList[index];
    entry.user = signedIn.currentUserId;
    entry.report = schoolRecords.currentReportId;
    entry.student = row.id;
    entry.subject = subject;
    // These four replace what the entry held, also when it was filled from a stored paragraph; the
    // text alone is added to, not replaced.
    entry.state = values.state;
    entry.assessment = values.assessment;
    entry.assesstext = values.assesstext;
    entry.words = values.words;
    // The AI request waits with events pumped, which may move the queue: the
    // entry is found again by its index afterwards.
    const QString added =
        useAi == 1 && run.aiError.isEmpty() ? RewordedText(run, values.groupText) : values.groupText;
    PendingParagraph& filled = reportContent.pendingParagraphList[index];
    // The old text is read here, after the request, so a change made to this entry during the wait
    // is kept.
    filled.text = JoinSentence(filled.text, added);
    filled.date = qint32(NowSeconds());
    run.queued = true;
}

void ReportGroupRun(const GroupRun& run) {
    if (run.tokenTotal > 0)
        ReportTokenUsage(signedIn.credentials, run.tokenTotal, 0);
    const QString ai = QStringLiteral("AI");
    // This notice and the cost message do not exclude each other: if the third request of a run
    // fails, the teacher sees the error first and then the cost of the two that worked.
    if (!run.aiError.isEmpty())
        ShowNotice(Headlined(ai, QStringLiteral("Some actions may not have used AI due to an error.\r\r") + run.aiError),
                   kMessageError, kAiIcon);
    // The last figure is the sum of the totals the service reported, not a sum of the two figures
    // before it.
    if (run.promptTotal != 0 || run.completionTotal != 0)
        ShowInfoMessage(Headlined(ai, QStringLiteral("Action completed ok.  Cost in AI tokens: original text (") +
                                          QString::number(run.promptTotal) + QStringLiteral(") + completion (") +
                                          QString::number(run.completionTotal) + QStringLiteral(") = ") +
                                          QString::number(run.tokenTotal)),
                        kAiIcon);
}

}  // namespace

void ApplyGroupText(int useAi) {
    GroupRun run;
    TakeGroupValues();
    // Has to come before the walk, since the prompt's placeholders are expanded for each pupil
    // inside it.
    if (useAi == 1 && reportPage.batchscribeMode != 0) UseEntryPupilNames();
    const qint32 subject = batchscribeEntry.batchscribeSubjectId;
    // The smaller of the stated count and the real size, so the index stays inside the vector.
    // With 0 rows the loop body, and its division by rows, is not reached.
    const qint64 rows = std::min<qint64>(schoolRecords.studentRowCount, qint64(schoolRecords.studentRows.size()));
    for (qint64 i = 0; i < rows; ++i) {
        // Shows the share done before this row: with 8 rows, the third gives 25 and the last 87.
        // The bar goes back to 0 after the run.
        ShowGroupProgress(int(i * 100 / rows));
        const StudentRecord& listed = schoolRecords.studentRows[size_t(i)];
        if (listed.selected == 0 && listed.id != reportPage.currentStudentId) continue;
        // A copy: a document download may rebuild the rows.
        AddToPupil(run, StudentRecord(listed), subject, useAi);
    }
    ReportGroupRun(run);
    LeaveBatchscribe();
    if (run.queued) FillSaveList();
    ShowGroupProgress(0);
}

}  // namespace qm
