#include "sync/paragraph_saving.h"

#include <QList>

#include "core/crash_points.h"
#include "core/crc.h"
#include "core/credentials.h"
#include "core/file_writer.h"
#include "core/http_status.h"
#include "core/json.h"
#include "core/markers.h"
#include "core/messages.h"
#include "core/preference_file.h"
#include "core/reply_helpers.h"
#include "core/server_text.h"
#include "core/sinks.h"
#include "model/auto_save.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/edit_queue_file.h"
#include "model/paragraph_cache.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/report_page_state.h"
#include "model/school_records.h"
#include "model/session_state.h"
#include "model/settings_state.h"
#include "model/signed_in.h"
#include "model/user_settings.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "sync/paragraph_backups.h"
#include "sync/paragraph_request.h"
#include "sync/paragraph_saving_state.h"
#include "sync/pupil_document.h"

namespace qm {

namespace {

QList<PendingParagraph>& Queue() { return reportContent.pendingParagraphList; }

// Entries are followed by key: answers and removals move the others.
qsizetype IndexOfKey(qint32 key) {
    const QList<PendingParagraph>& queue = Queue();
    for (qsizetype i = 0; i < queue.size(); ++i)
        if (queue.at(i).key == key) return i;
    return -1;
}

bool SameParagraph(const PendingParagraph& a, const PendingParagraph& b) {
    return a.report == b.report && a.student == b.student && a.subject == b.subject;
}

// A newer entry of the same paragraph carries the teacher's text; sending the
// older one could only create the paragraph twice or raise a conflict against
// the teacher's own words. Without a newer entry it is all there is, and goes.
bool Superseded(const PendingParagraph& entry) {
    if (entry.invalid == 0) return false;
    for (const PendingParagraph& other : Queue())
        if (&other != &entry && other.invalid == 0 && SameParagraph(other, entry)) return true;
    return false;
}

// The stored text is one this queue sent for the paragraph, by the entry or
// by an older one it replaced: the teacher's own words, not another's.
bool SentFromHere(const PendingParagraph& entry, qint32 storedChecksum) {
    for (const PendingParagraph& other : Queue())
        if (other.user == entry.user && SameParagraph(other, entry) && other.sentchecks.contains(storedChecksum))
            return true;
    return false;
}

bool WaitsForTeacher(const PendingParagraph& entry) {
    return entry.user == signedIn.currentUserId && (entry.status == 0 || entry.status == 1);
}

void FillSaveListIfOpen() { saveOutcomeViews->ShowSaveList(); }

void ShowSaveProgress(int position, int length) { saveOutcomeViews->ShowSaveProgress(position, length); }

// ---- the document id ----

const DocumentRecord* FindDocument(qint32 report, qint32 student) {
    const auto found = reportContent.documentMap.constFind(DocumentKey(report, student));
    return found == reportContent.documentMap.cend() ? nullptr : &found.value();
}

// The pupil's document in the report set, asked for (and so created) only in
// the school's current set, for a pupil listed there; 0 when none is known.
qint32 LookUpDocumentId(const Credentials& credentials, qint32 report, qint32 student) {
    if (const DocumentRecord* document = FindDocument(report, student)) return document->id;
    if (report != schoolRecords.currentReportId) return 0;
    for (const StudentRecord& row : ListedStudentRows()) {
        if (row.id != student) continue;
        const qint32 form = row.form_id, profile = row.profile_id, year = row.year_id;
        CrashPoint("save.document.request.before");
        DownloadDocument(credentials, 1, 0, student, form, schoolRecords.currentReportId, profile, year,
                         kTransferStatusBar);
        CrashPoint("save.document.request.after");
        const DocumentRecord* document = FindDocument(report, student);
        return document != nullptr ? document->id : 0;
    }
    return 0;
}

// ---- one request ----

struct SaveRun {
    Credentials credentials;
    bool reopenOpenPupil = false;
    // "istack.bak" holds the queue as this save found it once the first
    // write is done: later writes of the save leave it, a write less each.
    bool backupTaken = false;
};

// The checksum of the text about to go is in the queue file before the
// request leaves: should the reply be lost, or the program killed once the
// service stored it, the stored text is still known as the teacher's own.
// Every text sent is remembered (the last few), as any of them may be the
// one stored: a request can be lost before the service sees it or after.
// Returns whether the entry learnt a checksum it did not hold.
bool NoteSending(PendingParagraph& entry) {
    constexpr qsizetype kRemembered = 8;
    const qint32 check = ComputeTextChecksum(entry.text);
    if (entry.sentchecks.contains(check)) return false;
    entry.sentchecks.append(check);
    if (entry.sentchecks.size() > kRemembered) entry.sentchecks.removeFirst();
    return true;
}

void WriteQueueBeforeSending(SaveRun& run) {
    CrashPoint("save.sent.write.before");
    if (WriteIstackFileDuringSave(run.backupTaken ? IstackBackup::kKeep : IstackBackup::kTakePrevious))
        run.backupTaken = true;
    CrashPoint("save.sent.write.after");
}

// Whether the pass sends the entry: not sent yet, and not replaced by a
// newer entry of the same paragraph.
bool Goes(const PendingParagraph& entry) { return entry.status == 0 && !Superseded(entry); }

// A checksum of a text that never leaves does no harm (the service can hold
// that text only if it came from here), so every text the pass may send is
// noted at its start and the queue written once: rewriting the whole queue
// before each request made a long save quadratic in it.
void NoteTextsOfPass(SaveRun& run) {
    bool learnt = false;
    for (PendingParagraph& entry : Queue())
        if (Goes(entry) && NoteSending(entry)) learnt = true;
    if (learnt) WriteQueueBeforeSending(run);
}

// The text is noted already, unless the entry changed since the pass began.
void RecordSending(SaveRun& run, qint32 key) {
    if (NoteSending(Queue()[IndexOfKey(key)])) WriteQueueBeforeSending(run);
}

// A save may have to go while another request waits for its reply, so it
// keeps a lane of its own; and one that reached the service is never sent
// again, as it could create the paragraph twice.
RequestOptions SaveRequestOptions(const PendingParagraph& entry, int progressSteps) {
    RequestOptions options;
    options.statusBar = kTransferStatusBar;
    options.lane = RequestLane::kReserved;
    options.resend = RequestResend::kWhileNothingReached;
    options.progressLine = (entry.id != 0 ? QStringLiteral("Updating ") : QStringLiteral("Creating ")) +
                           GetMarkedSubjectName(entry.subject) + QStringLiteral(" for ") +
                           GetStudentNameById(entry.student);
    options.progressSteps = progressSteps;
    return options;
}

struct SaveReply {
    bool accepted = false;  // "status" "ok"
    qint32 id = 0;          // 0: none given
    QString otherText;      // another teacher's newer text
    qint32 otherUser = 0;
    qint32 otherChecksum = 0;
    qint32 lengthCheck = 0;
};

SaveReply ReadSaveReply(const JsonValue& root) {
    SaveReply reply;
    for (const JsonMember& member : root.Members()) {
        const QString key = member.first.toLower();
        const QString text = GetJsonMemberText(member);
        if (key == QLatin1String("id")) reply.id = qint32(LeadingInteger(text));
        else if (key == QLatin1String("status")) reply.accepted = text.trimmed().toLower() == QLatin1String("ok");
        else if (key == QLatin1String("body")) reply.otherText = StripMarkers(DecodeServerText(text));
        else if (key == QLatin1String("olduser")) reply.otherUser = qint32(LeadingInteger(text));
        else if (key == QLatin1String("checksum")) reply.otherChecksum = qint32(LeadingInteger(text));
        else if (key == QLatin1String("lencheck")) reply.lengthCheck = qint32(LeadingInteger(text));
    }
    return reply;
}

// ---- what an answer changes ----

// The values both a saved text and the other teacher's text take from the
// entry; the text is the caller's to set.
void TakeEntryValues(ParagraphRecord& paragraph, const PendingParagraph& entry, const QString& text) {
    paragraph.report_id = entry.report;
    paragraph.document_id = entry.document;
    paragraph.student_id = entry.student;
    paragraph.subject_id = entry.subject;
    ValuesOf(paragraph) = ValuesOf(entry);
    paragraph.text = text;
    paragraph.original = text;
    paragraph.ograde = entry.grade;
    paragraph.oscaler = entry.scaler;
    paragraph.cached = 0;  // the cache file is written anew
}

// The local copy takes the paragraph as the service now holds it; false when
// it could not be written (the record is then written again at the next
// cache write).
bool WriteLocalCopy(qint32 id, ParagraphRecord& paragraph) {
    CrashPoint("save.copy.write.before");
    const bool written = WriteParagraphCacheFile(ParagraphCachePath(paragraph, id), paragraph);
    CrashPoint("save.copy.write.after");
    paragraph.cached = written ? 1 : 0;
    return written;
}

// The paragraph is settled on the service: the entry goes, and so do the
// older entries it replaced; any entry of the same paragraph still waiting
// is measured against the stored text from now on, so it neither creates a
// second paragraph nor meets the teacher's own text as a conflict. With
// `keep` the entry stays too, measured the same way: the local copy could
// not take the text, and only the queue explains it until it can.
void SettleParagraph(qint32 key, const QString& storedText, qint32 storedChecksum, bool keep = false) {
    const qsizetype index = IndexOfKey(key);
    if (index < 0) return;
    const PendingParagraph settled = Queue().at(index);
    if (keep) Queue()[index].status = 0;
    else Queue().removeAt(index);
    Queue().removeIf([&](const PendingParagraph& e) { return e.invalid != 0 && SameParagraph(e, settled); });
    for (PendingParagraph& e : Queue()) {
        if (!SameParagraph(e, settled)) continue;
        e.id = settled.id;
        e.original = storedText;
        e.checksum = storedChecksum;
    }
}

void AcceptSave(qint32 key) {
    const PendingParagraph entry = Queue().at(IndexOfKey(key));
    ParagraphRecord& paragraph = reportContent.paragraphMap[QString::number(entry.id)];
    TakeEntryValues(paragraph, entry, entry.text);
    paragraph.checksum = ComputeTextChecksum(entry.text);
    paragraph.user_id = signedIn.currentUserId;
    UpdateStatusFromEdit(entry);
    // The copy first, the queue after: a kill in between leaves the entry,
    // which the next save finds stored (its own text), never an older text.
    const bool copied = WriteLocalCopy(entry.id, paragraph);
    SettleParagraph(key, entry.text, paragraph.checksum, !copied);
}

void TakeOtherText(qint32 key, const SaveReply& reply) {
    const PendingParagraph entry = Queue().at(IndexOfKey(key));
    ParagraphRecord& paragraph = reportContent.paragraphMap[QString::number(entry.id)];
    TakeEntryValues(paragraph, entry, reply.otherText);
    paragraph.checksum = reply.otherChecksum;
    paragraph.user_id = reply.otherUser;
    UpdateStatusFromEdit(entry);
    WriteLocalCopy(entry.id, paragraph);
    SettleParagraph(key, reply.otherText, reply.otherChecksum);
}

// Neither answer drops typed words unseen: the text not chosen becomes the
// newest local backup of the paragraph, the first that Local restore offers.
// "Decide later" keeps the entry itself.
void KeepTextNotChosen(const PendingParagraph& entry, const SaveReply& reply, int answer) {
    if (answer == 2) {
        BackupParagraph(entry);
    } else if (answer == 1) {
        PendingParagraph stored = entry;
        stored.text = reply.otherText;
        BackupParagraph(stored);
    }
}

// The stored text is the teacher's own, sent from this queue before its
// reply was lost: no conflict; the entry goes again against that text.
void GoOnAgainstOwnText(PendingParagraph& entry, const SaveReply& reply) {
    entry.original = reply.otherText;
    entry.checksum = reply.otherChecksum;
    entry.status = 0;
    entry.retry = 1;
}

void AnswerConflict(SaveRun& run, qint32 key, const SaveReply& reply) {
    int answer = 0;
    {
        // The teacher decides on the text as it stands, with what was typed
        // while the save waited.
        saveOutcomeViews->TypeWaitingKeysInto(Queue().at(IndexOfKey(key)));
        const qsizetype typedInto = IndexOfKey(key);
        if (typedInto < 0) {
            saveOutcomeViews->WaitingKeysAnswered(false);
            return;
        }
        const PendingParagraph& entry = Queue().at(typedInto);
        answer = saveOutcomeViews->AskAboutConflict(entry.student, entry.subject, reply.otherUser, entry.text,
                                                    reply.otherText);
    }
    const qsizetype index = IndexOfKey(key);
    if (index < 0) {
        saveOutcomeViews->WaitingKeysAnswered(false);
        return;
    }
    PendingParagraph& entry = Queue()[index];
    const bool replaced = answer == 2 && entry.id != 0 && entry.student == reportPage.currentStudentId;
    saveOutcomeViews->WaitingKeysAnswered(replaced);
    KeepTextNotChosen(entry, reply, answer);
    if (answer == 1) {
        // Sent again in the second pass, against the version now stored.
        entry.original = reply.otherText;
        entry.checksum = reply.otherChecksum;
        entry.status = 0;
        entry.retry = 1;
    } else if (entry.id == 0) {
        entry.status = 0;
        entry.retry = 1;
    } else if (answer == 2) {
        if (entry.student == reportPage.currentStudentId) run.reopenOpenPupil = true;
        TakeOtherText(key, reply);
    } else {
        entry.status = 0;
    }
}

enum class PassGoes { kOn, kEnds };

// Steps 6 to 13 of one entry, once its request came back.
PassGoes TakeOutcome(SaveRun& run, qint32 key, const RequestOutcome& outcome) {
    Queue()[IndexOfKey(key)].status = 1;  // until the reply proves otherwise
    if (outcome.failure == RequestFailure::kTransport) {
        DescribeHttpStatus(outcome.reason);
        return PassGoes::kEnds;
    }
    if (outcome.failure == RequestFailure::kNoReply) {
        const int answer = AskYesNo(QStringLiteral("Unexpected reply from Quillhub.") + QChar(kHeadlineSeparator) +
                                        QStringLiteral("Do you want to carry on trying to send data to Quillhub?"),
                                    0, kMessageError);
        return answer == kAnswerYes ? PassGoes::kOn : PassGoes::kEnds;
    }
    if (outcome.failure == RequestFailure::kNotJson) {
        ShowWarningMessage(outcome.reason);
        return PassGoes::kEnds;
    }
    if (outcome.root.type == JsonValue::Null) {
        ShowErrorMessage(QStringLiteral("Unable to decode reply from Quillhub."));
        return PassGoes::kEnds;
    }

    // Read here rather than from the outcome's verdict: a refusal still names
    // the paragraph, and another teacher's text comes with an accepted status.
    const SaveReply reply = ReadSaveReply(outcome.root);
    PendingParagraph& entry = Queue()[IndexOfKey(key)];
    // An id of 0 names nothing; the one the entry knows stays.
    if (reply.id != 0) entry.id = reply.id;
    if (!reply.accepted) return PassGoes::kOn;  // stays at "Error"; nothing shown
    entry.status = 2;
    if (!reply.otherText.isEmpty() && SentFromHere(entry, reply.otherChecksum)) {
        GoOnAgainstOwnText(entry, reply);
    } else if (!reply.otherText.isEmpty()) {
        AnswerConflict(run, key, reply);
    } else if (reply.lengthCheck == -1 && !entry.text.isEmpty()) {
        // The service did not take the text whole: the second pass sends it again.
        entry.status = 0;
        entry.retry = 1;
    } else if (entry.id == 0) {
        // Taken, but without the id the paragraph cannot be found again:
        // kept for the second pass rather than dropped.
        entry.status = 0;
        entry.retry = 1;
    } else {
        AcceptSave(key);
    }
    return PassGoes::kOn;
}

// One entry of a pass; false ends the pass.
PassGoes SaveEntry(SaveRun& run, qint32 key, bool& firstRequest, int length) {
    const qsizetype index = IndexOfKey(key);
    if (index < 0) return PassGoes::kOn;
    if (!Goes(Queue().at(index))) {
        FillSaveListIfOpen();
        return PassGoes::kOn;
    }
    {
        const PendingParagraph& entry = Queue().at(index);
        if (entry.document == 0) {
            const qint32 report = entry.report, student = entry.student;
            const qint32 document = LookUpDocumentId(run.credentials, report, student);
            Queue()[IndexOfKey(key)].document = document;
        }
    }
    RecordSending(run, key);
    const PendingParagraph& entry = Queue().at(IndexOfKey(key));
    const QString body = BuildSaveParagraphBody(run.credentials, entry);
    const RequestOptions options = SaveRequestOptions(entry, firstRequest ? length : 0);
    firstRequest = false;

    CrashPoint("save.request.before");
    const RequestOutcome outcome = RunServerRequest(QStringLiteral("saveparagraph"), body, options);
    if (outcome.failure == RequestFailure::kNoThread) {
        FillSaveListIfOpen();
        return PassGoes::kOn;
    }
    CrashPoint("save.request.after");
    const PassGoes goes = TakeOutcome(run, key, outcome);
    FillSaveListIfOpen();
    return goes;
}

void RunPass(SaveRun& run) {
    QList<qint32> keys;
    for (PendingParagraph& entry : Queue()) keys.append(QueueEntryKey(entry));
    const int length = int(keys.size());
    NoteTextsOfPass(run);
    bool firstRequest = true;
    for (int position = 0; position < length; ++position) {
        ShowSaveProgress(position, length);
        if (SaveEntry(run, keys.at(position), firstRequest, length) == PassGoes::kEnds) break;
    }
    ShowSaveProgress(0, 0);
}

bool SendAgain() {
    for (const PendingParagraph& entry : Queue())
        if (WaitsForTeacher(entry) && entry.retry != 0) return true;
    return false;
}

}  // namespace

QString BuildSaveParagraphBody(const Credentials& credentials, const PendingParagraph& entry) {
    SaveParagraphMembers members;
    members.body = entry.text;
    members.report = entry.report;
    members.state = entry.state;
    members.assessment = entry.assessment;
    members.assesstext = entry.assesstext;
    members.words = entry.words;
    members.grade = entry.grade;
    members.document = entry.document;
    members.subject = entry.subject;
    members.student = entry.student;
    members.scaler = entry.scaler;
    members.paragraph = entry.id;
    members.oldcheck = entry.id != 0 ? entry.checksum : 0;
    return BuildRequestEnvelope(credentials, WriteSaveParagraphMembers(members, SaveParagraphOrder::kEditor));
}

int SaveParagraphs(const Credentials& credentials, int tellWhenNothing) {
    if (reportPage.batchscribeMode != 0) return 0;
    saveOutcomeViews->QueuePageEdits();

    bool nothing = Queue().isEmpty();
    if (!nothing) {
        int waiting = 0;
        for (PendingParagraph& entry : Queue()) {
            entry.retry = 0;
            if (WaitsForTeacher(entry)) ++waiting;
        }
        nothing = waiting == 0;
    }
    if (!nothing) {
        // The page's edits are on the disk already; what the pass writes
        // again and again (the queue, the backups) is synced once at its end,
        // and a kill meanwhile loses nothing the system was given.
        const SyncBatch batch;
        for (const PendingParagraph& entry : Queue())
            if (entry.status == 0) BackupParagraph(entry);
        if (startupState.loginMode != 1) {
            SaveRun run{credentials};
            RunPass(run);
            if (SendAgain()) RunPass(run);
            ShowTransferProgress(QString(), 0, 0);
            FillSaveListIfOpen();
            CrashPoint("save.queue.write.before");
            WriteIstackFile();
            CrashPoint("save.queue.write.after");
            if (run.reopenOpenPupil) saveOutcomeViews->ReopenOpenPupil(credentials);
        }
    }
    if (nothing && tellWhenNothing != 0) ShowInfoMessage(QStringLiteral("Nothing to save."));
    ScheduleNextAutoSave(userSettings.AutoSave);
    return 0;
}

}  // namespace qm
