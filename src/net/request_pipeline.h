#pragma once

// One request to the service from start to parsed reply: the worker thread,
// the wait with progress, the parse and the reading of the reply's status.
// Callers keep their own rule on what the status means; the outcome gives
// them everything that rule needs.

#include <QString>
#include <QStringList>

#include "core/json.h"
#include "net/request_threads.h"

namespace qm {

extern const QString kCannotCreateRequestThread;
extern const QString kNoServiceReply;

// The texts of every "status" member (name in any letter case) of a reply
// object, in document order; none for a root that is not an object.
struct ReplyStatus {
    QStringList texts;
    bool Seen() const { return !texts.isEmpty(); }
    QString Last() const { return texts.isEmpty() ? QString() : texts.constLast(); }
    // The last status is "ok" in any letter case.
    bool LastIsOk() const;
};
ReplyStatus ReadReplyStatus(const JsonValue& root);

enum class RequestEnd {
    kOk,         // a parsed reply whose last status is "ok" or absent
    kRefused,    // a parsed reply whose last status says otherwise; reason holds it
    kFailed,     // no parsed reply; failure and reason say why
    kCancelled,  // as kFailed, but the teacher pressed Cancel during the request
};

enum class RequestFailure {
    kNone,
    kNoThread,   // the worker could not start
    kTransport,  // the transport's error text
    kNoReply,    // nothing, or an error page ("*")
    kNotJson,    // a reply that does not parse
};

struct RequestOutcome {
    RequestEnd result = RequestEnd::kFailed;
    RequestFailure failure = RequestFailure::kNone;  // also set when cancelled
    // Failed or cancelled: the reason as the teacher would be told it
    // (kNoServiceReply for no reply; "Cannot open JSON data." and the parser's
    // report for a reply that does not parse). Refused: the service's text.
    QString reason;
    JsonDocument root;  // the parsed reply when Parsed()
    ReplyStatus status;
    bool Parsed() const { return result == RequestEnd::kOk || result == RequestEnd::kRefused; }
};

// How a request goes, beyond its command and body.
struct RequestOptions {
    int statusBar = 0;  // ticked while the request runs; 0 = none
    RequestLane lane = RequestLane::kCommon;
    RequestResend resend = RequestResend::kByCommand;
    // The connection progress window's line for this request, shown as it
    // starts; `progressSteps` != 0 starts a sequence of that many lines.
    // Nothing is shown for an empty line.
    QString progressLine;
    int progressSteps = 0;
};

// Sends `body` to `command` (sent as given) on a request worker and waits,
// pumping events and ticking the options' status bar. User-interface thread
// only.
RequestOutcome RunServerRequest(const QString& command, const QString& body, const RequestOptions& options);
// The same with the options' defaults and status bar `statusBar`.
RequestOutcome RunServerRequest(const QString& command, const QString& body, int statusBar);
// The outcome of a request whose worker has ended; notes in
// signInState.connectionFailed whether the service answered it.
RequestOutcome ReadRequestOutcome(const RequestRecord& record);

}  // namespace qm
