#pragma once

// Requests run on short-lived worker threads, or one after another on a kept
// worker, while the user-interface thread pumps events. The caller owns the
// record and keeps it alive until `done`.

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <memory>
#include <optional>

namespace qm {

struct TransportSnapshot;

// The worker slot and reply buffers a request uses. A request on the reserved
// lane may run while one on the common lane waits (and so the other way
// round): they never share a buffer. One request per lane at a time, but for
// the own lane, whose buffers are the record's: any number of those at once.
enum class RequestLane { kCommon, kReserved, kOwn };

// The second transport's reply buffers of a request on the own lane.
struct OwnReplyBuffers {
    QByteArray text;
    QByteArray binary;
    bool binaryLost = false;
    qint64 limit = 0;
    bool overLimit = false;
};

// When a failed attempt is followed by another.
enum class RequestResend {
    kByCommand,            // a command that only reads after any failed attempt, the rest as below
    kWhileNothingReached,  // only when the failed attempt never reached the server, so nothing is done twice
};

struct RequestRecord {
    // None: a text transfer. A block (any size): a binary transfer; on success
    // the transport replaces it with exactly the bytes received.
    std::optional<QByteArray> data;
    qint32 dataSize = 0;
    std::atomic<qint32> received{0};  // readable while the transfer runs
    QString command;  // lower-case server command or an absolute "http..." URL
    QString body;     // empty for a GET
    QString reply;    // empty or "*" = no reply
    QString error;    // empty on success
    RequestLane lane = RequestLane::kCommon;
    RequestResend resend = RequestResend::kByCommand;
    OwnReplyBuffers own;  // the own lane's
    // The worker's last write (release); the caller reads the other fields
    // only after seeing 1 (acquire).
    std::atomic<int> done{0};
    // The settings the worker uses, taken by StartRequestThread.
    std::shared_ptr<const TransportSnapshot> transport;
};

// The thread procedure of every request, on the record's lane.
int ServerRequestThread(RequestRecord* record);

using RequestProcedure = int (*)(RequestRecord*);
using RequestThread = quint64;  // 0 = not started

// What every starter does on the user-interface thread: clears the cancel
// flag, enables the Cancel button, sets done to 0 and starts the procedure.
RequestThread StartRequestThread(RequestProcedure procedure, RequestRecord& record);

// The handle of a request given to the kept worker.
inline constexpr RequestThread kKeptWorker = ~RequestThread(0);

// As StartRequestThread, but the procedure runs on a worker kept for the
// rest of the process, one request after another in the order given: a queue
// of requests pays for no thread each, and the worker's transfers go over the
// connection its last one left open. Returns kKeptWorker, or 0 when the
// worker could not be started.
RequestThread StartOnKeptWorker(RequestProcedure procedure, RequestRecord& record);

// Waits up to 250 ms for the thread (or the kept worker's request), then pumps events in slices of sliceMs
// until done, at least once, showing the step count modulo 100 as progress in
// the first field of `statusBar` when that bar exists. A slice ends as soon
// as the request does; one that starts after it handles what is pending and
// returns.
void WaitForRequest(RequestRecord& record, RequestThread thread, int statusBar, int sliceMs = 31);


}  // namespace qm
