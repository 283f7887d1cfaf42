#pragma once

// Asynchronous HTTP(S) requests over libcurl, usable from any thread and
// independent of the UI event loop: the caller drives a request by polling
// HttpProgress (every 100 ms or so). Certificates and host names are always
// verified; QUILLMARK_CA_FILE may name an extra CA file to trust.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace tk {

using HttpHandle = quint64;

struct HttpProxy {
    QString type;  // "socks4", "socks5", "http"; empty = no proxy
    QString host;
    int port = 0;
    QString user;
    QString password;
    bool tunnel = false;         // CONNECT through an HTTP proxy
    int connectTimeoutSeconds = 0;  // 0 = libcurl's own
};

struct HttpRequest {
    QString url;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;            // POST when not empty, GET otherwise
    HttpProxy proxy;
    QString userAgent;
    bool synchronous = false;   // HttpStart returns once the transfer ended
    int timeoutSeconds = 0;     // 0 = none; the caller counts stalls itself
    // 0 = none. A reply that announces or reaches more bytes (after any
    // decompression) ends the transfer as failed before it is held whole.
    qint64 maxReplyBytes = 0;
    // The body may go again on a fresh connection when a kept one turns out
    // closed after part of it left. Off, such a transfer fails instead: a
    // request that may have reached the server is not sent twice.
    bool repeatable = false;
};

enum HttpState : int { kHttpRunning = 0, kHttpFinished = 1, kHttpFailed = 2, kHttpAborted = 3 };

// 0 when the request could not be created.
HttpHandle HttpStart(const HttpRequest& request);
// Moves the transfer on without blocking; returns the reply bytes received so
// far and sets *state. A missing handle gives -1 and kHttpFailed.
qint64 HttpProgress(HttpHandle handle, HttpState* state = nullptr);
// Waits up to ms for network activity, then moves the transfer on.
qint64 HttpWait(HttpHandle handle, int ms, HttpState* state = nullptr);
void HttpAbort(HttpHandle handle);
// Status line after the protocol, e.g. "200 OK"; "" before any reply.
QString HttpStatus(HttpHandle handle);
int HttpStatusCode(HttpHandle handle);
QByteArray HttpReplyBytes(HttpHandle handle);
QString HttpError(HttpHandle handle);
// True when the transfer failed because its reply was over maxReplyBytes.
bool HttpReplyTooLarge(HttpHandle handle);
void HttpFree(HttpHandle handle);

// Status code of a HEAD request, 0 when the server could not be reached.
int HttpHead(const QString& url, int timeoutMs = 10000);

// The one set-up of a libcurl easy handle that every transfer of the program
// starts from: http and https only (mail narrows it to SMTP), no signals,
// certificates and host names verified (plus the extra CA file), the proxy,
// and the status line read into EasyState. The caller adds what is its own
// (body, headers, writer, waits).
struct EasyOptions {
    QByteArray url;
    QByteArray userAgent;  // none when empty
    HttpProxy proxy;       // no type or host: a direct connection
    // Without a proxy, the environment's proxy variables are ignored unless
    // this is set.
    bool environmentProxy = false;
};

// What a set-up handle's callbacks keep; outlives the handle's transfers.
struct EasyState {
    QString statusLine;  // after the protocol, e.g. "200 OK"; "" before any reply
    QByteArray caFile;   // the extra CA file trusted, from ExtraCaFile()
};

// A new easy handle (a CURL*) set up from `options`, its callbacks writing to
// `state`; null when libcurl could not make one. Free with curl_easy_cleanup.
void* NewEasyHandle(const EasyOptions& options, EasyState& state);

// Kept connections: transfers take a handle from a small pool and give it
// back, so the next request to the same host goes over the connection the
// last one left open (and new connections resume TLS sessions). A handle is
// used by one transfer at a time, on any thread.
struct KeptEasy;

// A handle from the pool set up as NewEasyHandle would; null when libcurl
// could not make one. Give it back with GiveBackKeptEasy, never cleaned up.
KeptEasy* TakeKeptEasy(const EasyOptions& options, EasyState& state);
void* KeptEasyHandle(KeptEasy* kept);  // its CURL*
// Runs the transfer to its end, as curl_easy_perform would (a CURLcode).
int PerformKept(KeptEasy* kept);
void GiveBackKeptEasy(KeptEasy* kept);
// Closes the connections idle handles keep open.
void CloseKeptConnections();

// A POST body read by libcurl as it sends it, so that what left is known.
struct RequestBody {
    QByteArray bytes;
    qint64 sent = 0;
    bool repeatable = false;  // as HttpRequest::repeatable
};
// Makes `easy` (a CURL*) POST `body`, which must outlive the transfer.
void SetRequestBody(void* easy, RequestBody& body);

// QUILLMARK_CA_FILE: a CA file trusted besides the system's; empty when none.
QByteArray ExtraCaFile();

}  // namespace tk
