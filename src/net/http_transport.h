#pragma once

// One logical request to the service, the AI service or an absolute URL, with
// retries over two hosts and two transports (the toolkit's HTTP facility and
// libcurl's easy interface). Runs on a request worker; never shows anything.

#include "model/session_state.h"
#include "net/net_state.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <optional>

namespace qm {

struct RequestRecord;

// What a request reads of the connection settings, the service's hosts, the
// school's AI key and the program's identity: copied on the user-interface
// thread when the request starts, so that settings changed while it runs never
// reach the worker half-way. The failover index is not part of it: requests
// move the live connectionSettings.UsingServer on (an atomic), so the next
// request starts where the last one ended.
struct TransportSnapshot {
    ConnectionSettings connection;  // its UsingServer is not read
    ServerHosts hosts;
    AiServiceAccess aiService;
    QString programTitle;
    bool secondEdition = false;
    qint64 maxReplyBytes = kDefaultMaxReplyBytes;            // transportSettings'
    qint64 maxImageReplyBytes = kDefaultMaxImageReplyBytes;
};

// On the user-interface thread.
TransportSnapshot TakeTransportSnapshot();

// Returns the reply text; empty or "*" when there is none. Failures leave their
// text in record.error; a binary transfer (record.data set) fills data,
// dataSize and received. The record's lane selects the second transport's
// reply buffers; its resend rule, whether an attempt follows a failed one.
// Reads the settings only from `settings`. Running out of memory ends the
// request with kRequestMemoryError, never with an exception.
QString HttpRequest(const QString& url, const QString& body, RequestRecord& record,
                    const TransportSnapshot& settings);

// The failure text of a request that ran out of memory.
inline constexpr char kRequestMemoryError[] = "Unable to allocate memory for the request.";

// The failure text of a reply refused for being longer than `limit` bytes.
QString ReplyTooLargeText(qint64 limit);

// Scheme + host + "/live/" for failover index `index` (bit 0: secondary host).
// The second edition sends "version" to the main edition's hosts.
QString ServerBaseUrl(int index, int allowSecure, const QString& command);

// The next failover index: stepped (from the second attempt) by 2 for an
// absolute URL and 1 for a server command, then fitted to the connection
// choice (0 Auto Detect, 1 Direct, 2 cURL; 3 counts as 1).
int NextServerIndex(int index, int connectionChoice, bool step, bool absoluteUrl);

// The first transport's proxy as a URL ("socks5://host:1080"), empty when no
// proxy is in use.
QString FirstTransportProxyUrl();

// Commands that only read: retried after a failed attempt. Any other server
// command may create or change a record, so it is sent again only when the
// failed attempt never reached the server (RequestResend::kByCommand).
bool IsReadCommand(const QString& command);

// Second-transport write callbacks (libcurl signature; `user` is the record or
// null) and buffer takers, one family per lane: "Request" for the common
// lane, "Save" for the reserved one.
size_t WriteRequestTextChunk(char* data, size_t size, size_t count, void* user);
size_t WriteRequestBinaryChunk(char* data, size_t size, size_t count, void* user);
size_t WriteSaveTextChunk(char* data, size_t size, size_t count, void* user);
size_t WriteSaveBinaryChunk(char* data, size_t size, size_t count, void* user);
QString TakeRequestTextReply();
QString TakeSaveTextReply();
// Moves the buffer into `block`; false (block untouched) when the buffer is
// empty or lost data.
bool TakeRequestBinaryReply(std::optional<QByteArray>& block);
bool TakeSaveBinaryReply(std::optional<QByteArray>& block);

}  // namespace qm
