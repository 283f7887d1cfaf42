/*
 * Carries one request through its worker, the wait and the parse, and sorts the result into a
 * RequestOutcome. RunServerRequest owns the record, starts a worker for the lane asked for and
 * waits while events are pumped. ReadRequestOutcome then tests for a transport error, no reply,
 * bad JSON and a refusing status, in that order. It needs only a finished record, so RequestFlight
 * uses it for its own workers too.
 */
#include "net/request_pipeline.h"

#include "core/reply_helpers.h"
#include "core/sinks.h"
#include "net/net_state.h"
#include "net/request_threads.h"
#include "toolkit/threads.h"

namespace qm {

const QString kCannotCreateRequestThread = QStringLiteral("Cannot create Quillhub request thread.");
const QString kNoServiceReply =
    QStringLiteral("No reply from Quillhub, please try again later or check your Internet connection.");

namespace {

bool IsOk(const QString& status) { return status.toLower() == QLatin1String("ok"); }

// Callers pass cancellable only for ends that a Cancel could have caused; a worker that did not
// start or a reply that did not parse stays kFailed even with the flag set.
RequestOutcome Failed(RequestFailure failure, const QString& reason, bool cancellable) {
    RequestOutcome out;
    out.result = cancellable && TransferCancelled() ? RequestEnd::kCancelled : RequestEnd::kFailed;
    out.failure = failure;
    out.reason = reason;
    return out;
}

}  // namespace

bool ReplyStatus::LastIsOk() const { return IsOk(Last()); }

ReplyStatus ReadReplyStatus(const JsonValue& root) {
    ReplyStatus status;
    if (root.type != JsonValue::Object) return status;
    for (const auto& member : root.Members())
        if (member.first.toLower() == QLatin1String("status")) status.texts.append(GetJsonMemberText(member));
    return status;
}

RequestOutcome RunServerRequest(const QString& command, const QString& body, int statusBar) {
    RequestOptions options;
    options.statusBar = statusBar;
    return RunServerRequest(command, body, options);
}

RequestOutcome RunServerRequest(const QString& command, const QString& body, const RequestOptions& options) {
    tk::AssertUiThread("RunServerRequest");  // it pumps the interface while it waits
    RequestRecord record;
    record.command = command;
    record.body = body;
    record.lane = options.lane;
    record.resend = options.resend;
    if (!options.progressLine.isEmpty()) ShowTransferProgress(options.progressLine, options.progressSteps, 1);
    // The reserved lane runs one request at a time: saves go one after
    // another from one worker, over its kept connection.
    const RequestThread thread = options.lane == RequestLane::kReserved
                                     ? StartOnKeptWorker(&ServerRequestThread, record)
                                     : StartRequestThread(&ServerRequestThread, record);
    // This return has to come before the wait: with no worker nothing would set done, and
    // WaitForRequest loops until it is 1.
    if (thread == 0) return Failed(RequestFailure::kNoThread, kCannotCreateRequestThread, false);
    WaitForRequest(record, thread, options.statusBar);
    return ReadRequestOutcome(record);
}

RequestOutcome ReadRequestOutcome(const RequestRecord& record) {
    // Cancel stops the transport between attempts, so it shows only as a
    // request that ended without a reply.
    const bool answered = record.error.isEmpty() && !record.reply.isEmpty() && record.reply != QLatin1String("*");
    // The connection shown follows the service's last request, whichever way it went.
    signInState.connectionFailed = answered ? 0 : 1;
    if (!record.error.isEmpty()) return Failed(RequestFailure::kTransport, record.error, true);
    if (!answered) return Failed(RequestFailure::kNoReply, kNoServiceReply, true);

    RequestOutcome out;
    JsonError error;
    if (!ParseJson(record.reply, out.root, error))
        return Failed(RequestFailure::kNotJson,
                       QStringLiteral("Cannot open JSON data.\r\r") + DescribeJsonError(error, record.reply), false);
    out.status = ReadReplyStatus(out.root);
    // The last status decides: "ok" then "Busy" is kRefused with the reason "Busy", "Busy" then
    // "OK" is kOk, and a reply with no status is kOk as well. All the texts stay in out.status for
    // callers with another rule, such as ReadWriteVerdict.
    if (out.status.Seen() && !out.status.LastIsOk()) {
        out.result = RequestEnd::kRefused;
        out.reason = out.status.Last();
    } else {
        out.result = RequestEnd::kOk;
    }
    return out;
}

}  // namespace qm
