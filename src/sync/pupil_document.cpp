/*
 * Fetches one pupil's document and keeps the local paragraph cache in step with the outcome.
 * DownloadDocument builds the body, sends it through RunParagraphRequest, which sorts the
 * pipeline's outcomes into a parsed reply or a reason, and then either merges and saves or falls
 * back to the cache. The report set shown, the login mode and the connection flag are shared
 * state.
 */
#include "sync/pupil_document.h"

#include "core/credentials.h"
#include "model/paragraph_cache.h"
#include "model/records_state.h"
#include "model/report_documents.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/request_pipeline.h"
#include "sync/list_downloads.h"

namespace qm {

// Starts with two line breaks because it is appended directly to a reason.
const QString kOfflineNotice = QStringLiteral(
    "\r\rOffline mode has been activated.  If you are a jobshare or edit other teachers reports then the text "
    "you edit might not be up to date.\r\rIdeally you should restore your Internet connection before editing "
    "any more reports.");

namespace {

// Numbers are sent as quoted text: ("form", 12) gives 'form':'12'.
QString PupilQuoted(const char* key, qint64 value) {
    return QLatin1Char('\'') + QLatin1String(key) + QStringLiteral("':'") + QString::number(value) + QLatin1Char('\'');
}

// The fields after the credentials, in the order the service expects them.
QString DocumentFields(int idOnly, qint32 documentId, qint32 studentId, qint32 formId, qint32 reportId,
                       qint32 profileId, qint32 yearId) {
    QStringList fields;
    // Left out when 0, so the list then starts with idonly or student; -1 is sent like any other
    // id.
    if (documentId != 0) fields.append(PupilQuoted("document", documentId));
    if (idOnly == 1) fields.append(QStringLiteral("'idonly':'1'"));
    fields.append(PupilQuoted("student", studentId));
    fields.append(PupilQuoted("form", formId));
    fields.append(PupilQuoted("report", reportId));
    fields.append(PupilQuoted("profile", profileId));
    fields.append(PupilQuoted("year", yearId));
    return fields.join(QLatin1Char(','));
}

}  // namespace

ParagraphReply RunParagraphRequest(const QString& command, const QString& body, int statusBar) {
    ParagraphReply out;
    RequestOutcome outcome = RunServerRequest(command, body, statusBar);
    switch (outcome.failure) {
    case RequestFailure::kNoThread:
        out.error = kCannotCreateRequestThread;
        out.noAnswer = true;
        break;
    case RequestFailure::kTransport:
        out.error = outcome.reason;
        out.noAnswer = true;
        break;
    case RequestFailure::kNoReply:
        out.error = kNoServiceReply;
        out.noAnswer = true;
        break;
    // Something did arrive, so noAnswer stays false and the connection is not marked as failed.
    case RequestFailure::kNotJson:
        out.error = kCannotOpenJson;
        break;
    case RequestFailure::kNone:
        // A reply can parse and still hold nothing; it is turned into an error so that `parsed`
        // guarantees a usable root.
        if (outcome.root.type == JsonValue::Null) {
            out.error = kProblemWithJson;
        } else {
            out.parsed = true;
            out.root = std::move(outcome.root);
        }
        break;
    }
    // Set here but not cleared: a later reply that succeeds leaves the flag as it is.
    if (out.noAnswer) signInState.connectionFailed = 1;
    return out;
}

CountedResult DownloadDocument(const Credentials& credentials, int idOnly, qint32 documentId,
                               qint32 studentId, qint32 formId, qint32 reportId, qint32 profileId, qint32 yearId,
                               int statusBar) {
    // The cache read below is always of the report set shown, whatever was asked.
    const qint32 shownReport = schoolRecords.currentReportId;
    if (shownReport == 0) return {};
    QString lastError;
    bool unclear = false;
    const QString body = BuildRequestEnvelope(
        credentials, DocumentFields(idOnly, documentId, studentId, formId, reportId, profileId, yearId));
    const bool offline = startupState.loginMode == 1;

    int count = 0;
    if (!offline) {
        const ParagraphReply reply = RunParagraphRequest(QStringLiteral("downloaddocument"), body, statusBar);
        if (reply.parsed) count = MergeDocumentReply(reply.root);
        else {
            // The offline notice is added only when no answer came. An unreadable reply keeps its
            // bare reason, though the cache is read in both cases.
            lastError = reply.noAnswer ? reply.error + kOfflineNotice : reply.error;
            unclear = true;
        }
    }
    // Load and save exclude each other: the cache is rewritten only after a merged reply, so a
    // failed request does not overwrite the copies it falls back on. Offline, lastError stays
    // empty and the result is ok with a count of 0.
    if (offline || !lastError.isEmpty()) LoadParagraphCache(shownReport);
    else SaveParagraphCache(0);
    if (lastError.isEmpty()) return {count, RequestResult::Ok()};
    return {count, RequestResult::Failed(lastError, unclear)};
}

}  // namespace qm
