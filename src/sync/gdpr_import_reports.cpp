/*
 * Carries archived documents and paragraphs into the signed-in account in two steps that must run
 * in order. ImportGdprDocuments swaps archived ids for the account's through run.maps, writes what
 * differs from reportContent.documentMap and then fills the documents map, which the paragraph
 * step reads. It also downloads the account's paragraphs, so that PrepareImportedParagraphs can
 * compare without asking the service. ImportGdprParagraphs sends the result, then restores
 * documents from run.documents, the list the first step left behind.
 */
#include "sync/gdpr_import_reports.h"

#include <QHash>
#include <QSet>

#include <utility>

#include "core/crc.h"
#include "model/content_state.h"
#include "model/data_lookups.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/school_records.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "sync/document_downloads.h"
#include "sync/gdpr_import.h"
#include "sync/import_writes.h"
#include "sync/other_downloads.h"
#include "sync/paragraph_request.h"
#include "sync/report_set_paragraphs.h"

namespace qm {

namespace {

constexpr int kImportNoBar = 0;

// ---- documents ----

bool SameArchivedDocument(const DocumentRecord& a, const DocumentRecord& b) {
    // The id is left out because archive and account number their documents differently, and
    // report set and pupil because AccountDocument has already matched on them.
    return a.state_id == b.state_id && a.profile_id == b.profile_id && a.form_id == b.form_id &&
           a.attended == b.attended && a.unauthorised == b.unauthorised && a.total == b.total && a.late == b.late &&
           a.app1 == b.app1 && a.app2 == b.app2 && a.app3 == b.app3 && a.app4 == b.app4;
}

// The pointer leads into documentMap itself, so take what is needed from it before a write or
// download can change that map.
const DocumentRecord* AccountDocument(const DocumentRecord& d) {
    const auto found = reportContent.documentMap.constFind(DocumentKey(d.report_id, d.student_id));
    return found == reportContent.documentMap.cend() ? nullptr : &found.value();
}

QString ArchivedDocumentIds(const DocumentRecord& d) {
    return QString::number(d.report_id) + QLatin1Char('-') + QString::number(d.student_id);
}

// kNot limits WriteArchivedDocument to updating documents the account already holds.
enum class DocumentMaking { kAllowed, kNot };

// Writes the archived document over the stored one when they differ, or
// makes it when the account has none. The archived year is never sent: the
// pupil's year on this account stands.
void WriteArchivedDocument(GdprImportRun& run, const DocumentRecord& d, DocumentMaking making = DocumentMaking::kAllowed) {
    const QString from = GetReportNameById(d.report_id) + QStringLiteral(": ") + ArchivedDocumentIds(d);
    if (const DocumentRecord* stored = AccountDocument(d)) {
        if (SameArchivedDocument(*stored, d)) return;
        DocumentRecord sent = d;
        // `d` still carries its archived id, and the update has to name the account's document.
        // Only the copy is changed, since `d` lives on in run.documents.
        sent.id = stored->id;
        run.Line(QStringLiteral("  Updating from ") + from);
        run.Written(UpdateImportedDocument(run.credentials, sent, kImportNoBar));
        return;
    }
    if (making == DocumentMaking::kNot) return;
    run.Line(QStringLiteral("  Adding from ") + from);
    run.Written(CreateImportedDocument(run.credentials, d, kImportNoBar));
}

// The report sets' documents downloaded again, logged per set. The report
// sets come first: a set that had no documents before the writes would
// otherwise still count as empty and be skipped.
void RefreshImportedDocuments(GdprImportRun& run, const QSet<qint32>* only) {
    DownloadReports(run.credentials.user, run.credentials, kImportNoBar, 1);
    const QList<ReportRecord> reports = schoolRecords.reportList;
    for (const ReportRecord& report : reports) {
        if (only && !only->contains(report.id)) continue;
        run.Line(QStringLiteral("  Refreshing: ") + report.name);
        DownloadDocuments(run.credentials.user, run.credentials, report.id, {.statusBar = kImportNoBar, .force = true});
        run.Mark(true);
    }
}

// ---- paragraphs ----

struct AccountParagraph {
    // `record` points into paragraphMap and is good only while that map stays unchanged;
    // PrepareImportedParagraphs is done with it before the first paragraph is sent.
    qint32 id = 0;
    const ParagraphRecord* record = nullptr;
};

// The account's paragraph of each report set, pupil and subject; of two,
// the one with the lower id.
QHash<ParagraphPlace, AccountParagraph> AccountParagraphPlaces() {
    QHash<ParagraphPlace, AccountParagraph> places;
    const auto& map = reportContent.paragraphMap;
    places.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const ParagraphRecord& p = it.value();
        const qint32 id = it.key().toInt();
        AccountParagraph& slot = places[ParagraphPlace{p.report_id, p.student_id, p.subject_id}];
        // A new slot has id 0, which no positive id undercuts, so the null record marks it as
        // free. With 57 and 41 in one place, 41 ends up in the slot whichever comes first.
        if (slot.record == nullptr || id < slot.id) slot = {id, &p};
    }
    return places;
}

// The archived body is compared with `original` and the archived grade with `ograde`. `checksum`
// belongs to the archived body, so a stored checksum that does not fit equal text still counts as
// a difference.
bool SameAsAccountParagraph(const ParagraphRecord& stored, const ArchivedParagraph& p, qint32 checksum) {
    return stored.state == p.state && stored.assessment == p.assessment && stored.assesstext == p.assesstext &&
           stored.words == p.words && stored.original == p.body && stored.ograde == p.grade &&
           stored.checksum == checksum;
}

// The reply's verdict on the paragraph's line: the service's "ok" ticks it;
// anything else crosses it, with the reason beneath where there is one.
// True for "ok".
bool TakeImportedParagraphReply(GdprImportRun& run, const RequestOutcome& outcome) {
    QString reason;
    // In the default case the reply must be an object whose last status, trimmed and lower-cased,
    // is exactly "ok": " OK " passes, "ok, saved" does not and becomes the reason.
    switch (outcome.failure) {
    case RequestFailure::kTransport: reason = outcome.reason; break;
    case RequestFailure::kNoReply: reason = QStringLiteral("Unexpected reply from Quillhub."); break;
    case RequestFailure::kNotJson: reason = QStringLiteral("Cannot open JSON Data."); break;
    default:
        if (outcome.root.type != JsonValue::Object) {
            reason = QStringLiteral("Unable to decode reply from Quillhub.");
        } else if (outcome.status.Last().trimmed().toLower() == QLatin1String("ok")) {
            run.Mark(true);
            return true;
        } else {
            reason = outcome.status.Last().trimmed();
        }
        break;
    }
    run.Mark(false);
    ++run.failedWrites;
    if (!reason.isEmpty()) run.Line(QStringLiteral("  ") + reason, -1);
    return false;
}

// Saving a paragraph makes the service work out its document's state anew:
// the documents of the report sets written to are given their archived
// values again where that changed them. A document the documents step could
// not make is not tried again.
void RestoreImportedDocuments(GdprImportRun& run, const QSet<qint32>& reports) {
    // The download has to come first: documentMap still holds the values from before the paragraph
    // saves, and against those the archived document could look equal and be passed over.
    RefreshImportedDocuments(run, &reports);
    for (const ImportedDocument& imported : std::as_const(run.documents))
        if (reports.contains(imported.document.report_id)) WriteArchivedDocument(run, imported.document, DocumentMaking::kNot);
}

}  // namespace

void ImportGdprDocuments(GdprImportRun& run) {
    QList<DocumentRecord> archived;
    for (const ArchivedDocuments& set : std::as_const(run.archive.documents)) {
        run.Line(QStringLiteral("Importing Documents for ") + set.reportName + QLatin1Char(':'));
        if (!set.found) {
            run.Line(GdprEntryFaultLine(GdprEntryKind::kDocuments, GdprEntryFault::kMissing, set.reportName), -1);
            continue;
        }
        archived += set.documents;
        run.Mark(true);
    }

    const QList<ReportRecord> reports = schoolRecords.reportList;
    for (const ReportRecord& report : reports) {
        run.Line(QStringLiteral("  Checking: ") + report.name);
        DownloadDocuments(run.credentials.user, run.credentials, report.id, {.statusBar = kImportNoBar, .force = true});
        // The paragraphs are for the next step, which compares against paragraphMap and downloads
        // none itself.
        DownloadParagraphs(run.credentials, report.id, kImportNoBar);
        run.Mark(true);
        run.Line(QStringLiteral("  Cached ") + QString::number(reportContent.documentMap.size()) +
                 QStringLiteral(" documents and ") + QString::number(reportContent.paragraphMap.size()) +
                 QStringLiteral(" paragraphs so far."));
    }

    run.documents.clear();
    for (const DocumentRecord& a : std::as_const(archived)) {
        ImportedDocument imported{a.id, a};
        DocumentRecord& d = imported.document;
        d.report_id = run.maps.reports.Look(a.report_id);
        d.student_id = run.maps.pupils.Look(a.student_id);
        // A 0 from Look means no counterpart on this account. Without a report set or pupil the
        // document has no place and is dropped without a log line; form and layout are mapped
        // after this test and do not hold it back.
        if (d.report_id == 0 || d.student_id == 0) continue;
        d.form_id = run.maps.forms.Look(a.form_id);
        d.profile_id = run.maps.layouts.Look(a.profile_id);
        // Documents are remembered even when they turn out equal or their write fails, because
        // saving paragraphs may change them later.
        run.documents.append(imported);
        WriteArchivedDocument(run, d);
    }

    // Documents just made get their account ids into documentMap through this download; the
    // documents map below is built from those.
    RefreshImportedDocuments(run, nullptr);
    GdprImportMap& map = run.maps.documents;
    map.Clear();
    // An archived document 70 that the account now holds as 512 is entered as 70 to 512. One the
    // account still lacks gets no entry.
    for (const ImportedDocument& imported : std::as_const(run.documents))
        if (const DocumentRecord* stored = AccountDocument(imported.document)) map.Set(imported.archivedId, stored->id);
    run.EndStep();
}

QList<ImportedParagraphWrite> PrepareImportedParagraphs(const QList<ArchivedParagraphEntry>& paragraphs,
                                                        GdprImportMaps& maps) {
    QList<ImportedParagraphWrite> writes;
    writes.reserve(paragraphs.size());
    const QHash<ParagraphPlace, AccountParagraph> stored = AccountParagraphPlaces();
    // Names asked for again and again: each looked up once.
    QHash<qint32, QString> reportNames, subjectNames, pupilNames;
    // The returned reference lasts until the next insert into the same hash. The label below draws
    // on three separate hashes, so an insert for one name leaves the references to the others
    // intact.
    const auto named = [](QHash<qint32, QString>& names, qint32 id, QString (*lookUp)(qint32)) -> const QString& {
        auto found = names.find(id);
        if (found == names.end()) found = names.insert(id, lookUp(id));
        return *found;
    };
    const QString count = QString::number(paragraphs.size());
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        const ArchivedParagraph& p = paragraphs[i].paragraph;
        SaveParagraphMembers m;
        m.report = maps.reports.Look(p.report);
        m.student = maps.pupils.Look(p.student);
        // Negative subject ids pass through unmapped: -3 stays -3, while 12 becomes whatever the
        // subjects map gives for it.
        m.subject = p.subject < 0 ? p.subject : maps.subjects.Look(p.subject);
        if (m.report == 0 || m.student == 0 || m.subject == 0) continue;
        m.body = p.body;
        m.state = p.state;
        m.assessment = p.assessment;
        m.assesstext = p.assesstext;
        m.words = p.words;
        m.grade = p.grade;
        // Relies on the documents map filled by ImportGdprDocuments, so that step has to have run.
        // A document without a match does not hold the paragraph back.
        m.document = maps.documents.Look(p.document);
        m.scaler = p.scaler;

        QString line;
        const auto found = stored.constFind(ParagraphPlace{m.report, m.student, m.subject});
        if (found != stored.cend()) {
            const ParagraphRecord& s = *found->record;
            if (SameAsAccountParagraph(s, p, ComputeTextChecksum(p.body))) continue;
            // An update names the account's paragraph and the checksum stored there, not the
            // archive's. A new paragraph leaves both members at their defaults.
            m.paragraph = found->id;
            m.oldcheck = s.checksum;
            line = QStringLiteral("Updating: ");
        } else {
            line = QStringLiteral("Creating: ");
        }
        line += named(reportNames, m.report, GetReportNameById) + QLatin1Char(' ') +
                named(subjectNames, m.subject, GetMarkedSubjectName) + QStringLiteral(" for ") +
                named(pupilNames, m.student, GetStudentNameById) + QStringLiteral(" (") +
                QString::number(i + 1) + QLatin1Char('/') + count + QLatin1Char(')');
        writes.append({line, WriteSaveParagraphMembers(m, SaveParagraphOrder::kImport), m.report, m.student});
    }
    return writes;
}

void ImportGdprParagraphs(GdprImportRun& run) {
    run.Line(QStringLiteral("Importing paragraphs:"));
    const QList<ArchivedParagraphEntry>& paragraphs = run.archive.paragraphs;
    if (!paragraphs.isEmpty()) {
        run.Mark(true);
        run.Line(QStringLiteral("Read ") + QString::number(paragraphs.size()) + QStringLiteral(" paragraphs from file."));
    }
    const QList<ImportedParagraphWrite> writes = PrepareImportedParagraphs(paragraphs, run.maps);

    // Paragraph saves keep a lane of their own, and one that reached the
    // service is never sent again: a create could make a second paragraph.
    RequestOptions options;
    options.lane = RequestLane::kReserved;
    options.resend = RequestResend::kWhileNothingReached;
    QSet<qint32> written;
    for (const ImportedParagraphWrite& write : writes) {
        const RequestOutcome outcome = RunServerRequest(
            QStringLiteral("saveparagraph"), BuildRequestEnvelope(run.credentials, write.members), options);
        if (outcome.failure == RequestFailure::kNoThread) continue;
        run.Line(write.line);
        if (TakeImportedParagraphReply(run, outcome)) written.insert(write.report);
    }
    if (!written.isEmpty()) RestoreImportedDocuments(run, written);
    // Moves the step on without EndStep, so the last log line keeps the mark it has: with nothing
    // to send, "Read 5 paragraphs from file." stays unticked.
    ++run.step;
}

}  // namespace qm
