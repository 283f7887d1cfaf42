/*
 * Sends one request to the server and repeats it over two hosts and two transports until a usable
 * reply arrives or repeating is no longer allowed. HttpRequest runs SendWithRetries, which picks a
 * server index for each round, lets FirstTransportAttempt or SecondTransportAttempt do the
 * transfer and then screens the reply. Hosts, proxy and keys come from a snapshot that must be
 * taken on the UI thread, while the current server index and the timing values are read from
 * shared globals. Errors, binary data and progress go into the caller's RequestRecord. Text comes
 * back as the return value.
 */
#include "net/http_transport.h"

#include "core/core_state.h"
#include "core/text_utilities.h"
#include "model/session_state.h"
#include "net/net_state.h"
#include "net/request_envelope.h"
#include "net/request_threads.h"
#include "toolkit/curl_library.h"
#include "toolkit/http.h"
#include "toolkit/threads.h"


#include <QStringList>

#include <new>

namespace qm {

namespace {

const QString kFirstUserAgent = QStringLiteral("Firefox 54.0");
const QByteArray kJsonContentType = QByteArrayLiteral("application/json; charset=UTF-8");
// CurlErrorText puts this hint after every libcurl error text, and adds kBackupNote only when the
// connection could not be made.
const QString kProxyHint = QStringLiteral(
    "If you need to set proxy settings to use the Internet properly then you can find these in 'Options'.");
const QString kBackupNote = QStringLiteral(
    "We perform a full database backup between 3AM and 5AM UK time.  We are 'offline' at some point during this "
    "time or it could be that our server is temporarily unavailable for some other reason.  You could try again "
    "later... ~black ");
const QString kBinaryMemoryError = QStringLiteral("Unable to allocate memory for binary data.");

// Multiplies the silence allowed before a transfer is given up when the AI host is addressed: a
// limit of 60000 ms becomes 300000 ms.
constexpr int kAiStallFactor = 5;

struct UrlParts {
    // The parts are held without their separators: no "://", no ":" before the port, no "/" before
    // the path and no "?" before the query. JoinUrl puts these back.
    QString scheme;
    QString host;
    QString port;
    QString path;
    QString query;
};

UrlParts SplitUrl(const QString& url) {
    UrlParts parts;
    QString rest = url;
    const qsizetype schemeEnd = url.indexOf(QStringLiteral("://"));
    if (schemeEnd > 0) {
        parts.scheme = url.left(schemeEnd);
        rest = url.mid(schemeEnd + 3);
    } else {
        parts.scheme = QStringLiteral("http");
    }
    const qsizetype slash = rest.indexOf(QLatin1Char('/'));
    const QString authority = slash < 0 ? rest : rest.left(slash);
    QString pathAndQuery = slash < 0 ? QString() : rest.mid(slash + 1);
    const qsizetype question = pathAndQuery.indexOf(QLatin1Char('?'));
    parts.path = question < 0 ? pathAndQuery : pathAndQuery.left(question);
    parts.query = question < 0 ? QString() : pathAndQuery.mid(question + 1);
    qsizetype colon = -1;
    // A bracketed IPv6 address contains colons of its own, so only a colon directly after "]"
    // starts the port. For "[::1]:8080" the bracket closes at 4 and the colon is at 5, which gives
    // host "[::1]" and port "8080".
    if (authority.startsWith(QLatin1Char('['))) {
        const qsizetype close = authority.indexOf(QLatin1Char(']'));
        if (close > 0 && authority.mid(close + 1).startsWith(QLatin1Char(':'))) colon = close + 1;
    } else {
        colon = authority.lastIndexOf(QLatin1Char(':'));
    }
    parts.host = colon < 0 ? authority : authority.left(colon);
    parts.port = colon < 0 ? QString() : authority.mid(colon + 1);
    return parts;
}

// The URL put back together, the port only when it is not 80, with bytes
// outside the URL character set percent-encoded.
QByteArray JoinUrl(const UrlParts& parts) {
    QString url = parts.scheme + QStringLiteral("://") + parts.host;
    if (!parts.port.isEmpty() && parts.port != QLatin1String("80")) url += QLatin1Char(':') + parts.port;
    url += QLatin1Char('/') + parts.path;
    if (!parts.query.isEmpty()) url += QLatin1Char('?') + parts.query;
    // "%" is not in this set, so escapes already present in the address pass through and are not
    // encoded twice.
    static const QByteArray unsafe = QByteArrayLiteral("\"<>\\^`{|}");
    QByteArray out;
    for (const char c : url.toUtf8()) {
        // Plain char may be signed; without the cast a byte such as 0xC3 would reach
        // QByteArray::number as a negative value.
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F || unsafe.contains(c)) {
            out += '%';
            // Two digits are needed for every byte: a TAB becomes "%09" and "é", two bytes in
            // UTF-8, becomes "%C3%A9". The result is pure ASCII, which lets later code read it
            // back with fromLatin1 without loss.
            out += QByteArray::number(byte, 16).rightJustified(2, '0').toUpper();
        } else {
            out += c;
        }
    }
    return out;
}

bool ProxyInUse(const ConnectionSettings& connection) {
    // Both conditions are needed: switching the proxy on without naming a host still means a
    // direct connection.
    return connection.UseProxy == 1 && !connection.Proxy.isEmpty();
}

// Scheme + host + "/live/"; see ServerBaseUrl.
QString BaseUrl(const TransportSnapshot& settings, int index, int allowSecure, const QString& command) {
    // https needs both the user's setting and the caller's consent; either one alone gives plain
    // http.
    const bool secure = settings.connection.ServerSSL && allowSecure;
    // The "version" command goes to the main hosts in both editions.
    const bool secondEdition = settings.secondEdition && command != QLatin1String("version");
    // The lowest bit of the server index chooses the host, odd meaning the secondary one. The
    // remaining bits choose the transport and do not matter here.
    const bool secondary = (index & 1) != 0;
    const ServerHosts& hosts = settings.hosts;
    const QString host = secondEdition ? (secondary ? hosts.secondSecondary : hosts.secondPrimary)
                                       : (secondary ? hosts.mainSecondary : hosts.mainPrimary);
    return (secure ? QStringLiteral("https://") : QStringLiteral("http://")) + host + QStringLiteral("/live/");
}

// The user's proxy, in the toolkit's terms; no type when none is in use.
tk::HttpProxy Proxy(const ConnectionSettings& connection) {
    tk::HttpProxy proxy;
    if (!ProxyInUse(connection)) return proxy;
    const qint64 type = connection.Type;
    // Type 1 is SOCKS4 and 2 is SOCKS5; other values fall back to an HTTP proxy.
    proxy.type = type == 1 ? QStringLiteral("socks4") : type == 2 ? QStringLiteral("socks5") : QStringLiteral("http");
    proxy.host = connection.Proxy;
    proxy.port = int(connection.Port);
    proxy.user = connection.Username;
    proxy.password = connection.Password;
    return proxy;
}

// "404 Not Found" -> "404" CR LF "Not Found".
QString HttpErrorText(const QString& statusLine, const QString& message) {
    // With a message the second line grows: "404 Not Found" and "no such form" give "404", CR LF,
    // "Not Found: no such form". An empty status line leaves the first line empty, so the message
    // then stands alone on the second.
    const QString code = statusLine.section(QLatin1Char(' '), 0, 0);
    QString text = statusLine.section(QLatin1Char(' '), 1).trimmed();
    if (!message.isEmpty()) text = text.isEmpty() ? message : text + QStringLiteral(": ") + message;
    return code + QStringLiteral("\r\n") + text;
}

// A failure in connecting or resolving means the request never went out.
bool NeverSent(const QString& error) {
    // The test goes by error wording, so an empty or unfamiliar text returns false and the request
    // counts as possibly sent. For a write that means it is not repeated, which is the cautious
    // side; a new wording must be added here to allow the retry.
    static const char* const kinds[] = {"Failed to connect", "Couldn't connect", "Could not connect",
                                        "Could not resolve", "Couldn't resolve", "Connection refused"};
    for (const char* kind : kinds)
        if (error.contains(QLatin1String(kind), Qt::CaseInsensitive)) return true;
    return false;
}

struct Call {
    // Both pointers are borrowed from the caller of SendWithRetries and must outlive all its
    // attempts. Most of the other fields are fixed before the first attempt, while url and
    // finalAttempt are set anew for each one.
    const TransportSnapshot* settings = nullptr;
    RequestRecord* record = nullptr;
    bool reservedLane = false;
    QByteArray url;
    QByteArray body;       // after the quote swap, UTF-8
    bool binary = false;
    bool aiService = false;
    qint64 stallMs = 0;
    bool write = false;         // no attempt after one that reached the server
    bool finalAttempt = false;  // libcurl errors are kept only then
    // Set by SecondTransportAttempt after a failed TLS connection and not cleared again, so it
    // holds for the later attempts of the same request.
    bool ipv4Only = false;
    qint64 maxReplyBytes = kDefaultMaxReplyBytes;
};

struct Outcome {
    // Empty or "*" means no usable answer and asks for another attempt. After the last attempt a
    // "*" is returned to the caller as it is.
    QString reply;
    bool reached = false;  // the request may have reached the server
    bool noMore = false;   // no further attempt, whatever the reply
};

// A reply over the limit is as long on the other host: no further attempt.
Outcome RefusedAsTooLarge(const Call& call) {
    call.record->error = ReplyTooLargeText(call.maxReplyBytes);
    // The bytes counted so far are thrown away, so the progress figure goes back to zero with
    // them.
    if (call.binary) call.record->received.store(0);
    Outcome out;
    out.reached = true;
    out.noMore = true;
    return out;
}

// ---- first transport: the toolkit's HTTP facility ----

QList<QPair<QByteArray, QByteArray>> FirstTransportHeaders(const Call& call) {
    const TransportSnapshot& settings = *call.settings;
    QList<QPair<QByteArray, QByteArray>> headers;
    // An empty value stops the facility from asking for encodings itself; it
    // still decodes whatever comes back compressed.
    headers.append({"Accept-Encoding", settings.connection.Compression ? QByteArray("gzip") : QByteArray()});
    if (call.aiService) {
        // The key goes out only when SendWithRetries has matched the address with the AI host. The
        // organisation line is left out when the setting is blank.
        headers.append({"Authorization", "Bearer " + settings.aiService.key.toUtf8()});
        const QString organisation = settings.aiService.organisation.trimmed();
        if (!organisation.isEmpty()) headers.append({"OpenAI-Organization", organisation.toUtf8()});
    }
    if (!call.binary) headers.append({"Content-Type", kJsonContentType});
    return headers;
}

// Waits one poll period, returning early when the transfer ends.
qint64 WaitOnePoll(tk::HttpHandle handle, tk::HttpState* state) {
    // At least one millisecond, so that a setting of 0 cannot turn the caller's poll loop into a
    // busy one.
    const int period = qMax(1, transportSettings.pollMs);
    const qint64 deadline = tk::MonotonicMs() + period;
    qint64 bytes = 0;
    for (;;) {
        const qint64 left = deadline - tk::MonotonicMs();
        // HttpWait can return early with the transfer still running, so the loop waits again for
        // the rest of the period. When no time is left it is still called with 0, which refreshes
        // the state and the byte count.
        bytes = tk::HttpWait(handle, int(qMax<qint64>(left, 0)), state);
        if (*state != tk::kHttpRunning || left <= 0) return bytes;
        if (deadline - tk::MonotonicMs() <= 0) return bytes;
    }
}

// Frees the facility's transfer however the attempt ends.
struct HttpHandleOwner {
    tk::HttpHandle handle = 0;
    ~HttpHandleOwner() {
        // A handle of 0 means that the transfer never started and there is nothing to free.
        if (handle) tk::HttpFree(handle);
    }
};

// Runs one attempt through the toolkit. Binary requests are done when HttpStart returns and are
// judged at once, while text requests are polled so that a stalled server can be cut off. The
// result is split: text goes into the Outcome, binary data and errors go into the record.
Outcome FirstTransportAttempt(const Call& call) {
    Outcome out;
    RequestRecord& record = *call.record;
    tk::HttpRequest request;
    request.url = QString::fromLatin1(call.url);
    request.headers = FirstTransportHeaders(call);
    request.body = call.body;
    request.proxy = Proxy(call.settings->connection);
    request.userAgent = kFirstUserAgent;
    // The binary branch below reads the status straight after the start, without polling, and so
    // depends on this.
    request.synchronous = call.binary;
    request.maxReplyBytes = call.maxReplyBytes;
    request.repeatable = !call.write;
    // The owner frees the transfer on every return below, so status, error and reply bytes must be
    // read before the function ends.
    const HttpHandleOwner owner{tk::HttpStart(request)};
    const tk::HttpHandle handle = owner.handle;
    if (handle == 0) {
        record.error = QStringLiteral("Direct internet request creation failed.");
        // With a ServerConnection above 0, NextServerIndex stays with one transport, so a further
        // attempt would start the same way. With 0 the retries can move on to the other transport.
        out.noMore = call.settings->connection.ServerConnection > 0;
        return out;
    }
    if (call.binary) {
        if (tk::HttpReplyTooLarge(handle)) return RefusedAsTooLarge(call);
        const QString status = tk::HttpStatus(handle);
        // A status line proves that the server answered. Without one, only a connecting or
        // resolving error shows that nothing was sent.
        out.reached = !status.isEmpty() || !NeverSent(tk::HttpError(handle));
        if (status.left(3) == QLatin1String("200")) {
            record.data = tk::HttpReplyBytes(handle);
            record.dataSize = qint32(record.data->size());
            record.received.store(record.dataSize);
            record.error.clear();
            // Binary replies leave the reply text empty, which the retry loop takes for a failure;
            // this flag is what ends the loop after a success.
            out.noMore = true;
        } else {
            record.error = HttpErrorText(status, tk::HttpError(handle));
        }
        return out;
    }
    qint64 last = 0;
    qint64 lastChange = tk::MonotonicMs();
    for (;;) {
        tk::HttpState state = tk::kHttpRunning;
        const qint64 bytes = WaitOnePoll(handle, &state);
        if (state == tk::kHttpFinished) break;
        if (state == tk::kHttpFailed) {
            if (tk::HttpReplyTooLarge(handle)) return RefusedAsTooLarge(call);
            record.error = QStringLiteral("Request failed.");
            // The state alone does not tell whether the request went out, so the error text
            // decides whether a write may be repeated.
            out.reached = !NeverSent(tk::HttpError(handle));
            return out;
        }
        if (state == tk::kHttpAborted) {
            record.error = QStringLiteral("Request aborted.");
            // An abort comes after the request was started, so the server may already have acted
            // on it and a write must not go out again.
            out.reached = true;
            return out;
        }
        const qint64 now = tk::MonotonicMs();
        // Every change in the byte count restarts the clock, so a slow transfer may last as long
        // as it keeps moving. Only silence longer than stallMs ends it.
        if (bytes != last) {
            last = bytes;
            lastChange = now;
        } else if (now - lastChange > call.stallMs) {
            tk::HttpAbort(handle);  // the next poll reports it aborted
        }
    }
    out.reached = true;
    const QString status = tk::HttpStatus(handle);
    if (status.left(3) == QLatin1String("200")) {
        // An earlier attempt may have left its error in the record, so success has to wipe it.
        record.error.clear();
        out.reply = QString::fromUtf8(tk::HttpReplyBytes(handle));
    } else {
        record.error = HttpErrorText(status, tk::HttpError(handle));
    }
    return out;
}

// ---- second transport: libcurl's easy interface ----

// Whether `bytes` more would take the buffer over its limit; notes it when so.
bool OverLimit(const QByteArray& buffer, size_t bytes, qint64 limit, bool& overLimit) {
    // A limit of zero or less does not mean unlimited; the default applies instead.
    if (limit <= 0) limit = kDefaultMaxReplyBytes;
    // Comparing with the room left avoids a sum that could overflow. A reply may fill the limit
    // exactly: with a limit of 100 and 90 bytes held, 10 more fit and 11 do not.
    if (qint64(bytes) <= limit - buffer.size()) return false;
    overLimit = true;
    return true;
}

size_t AppendText(QByteArray& buffer, qint64 limit, bool& overLimit, const char* data, size_t size, size_t count) {
    const size_t bytes = size * count;
    if (bytes == 0) return 0;
    // Returning fewer bytes than were offered makes libcurl end the transfer with a write error.
    // The overLimit flag lets SecondTransportAttempt tell this case from other write errors.
    if (OverLimit(buffer, bytes, limit, overLimit)) return 0;
    try {
        buffer.append(data, qsizetype(bytes));
    } catch (const std::bad_alloc&) {
        // The exception must not travel through libcurl's C code, so it is turned into a refused
        // chunk.
        return 0;
    }
    return bytes;
}

// A chunk that cannot be kept releases what came before, so that a transfer
// that lost data is never delivered.
size_t AppendBinary(QByteArray& buffer, bool& lost, qint64 limit, bool& overLimit, const char* data, size_t size,
                    size_t count, void* user) {
    const size_t bytes = size * count;
    // Once a chunk is lost, later ones are refused as well; appending them would leave a file with
    // a hole in it.
    if (bytes == 0 || lost) return 0;
    bool kept = !OverLimit(buffer, bytes, limit, overLimit);
    if (kept) {
        try {
            buffer.append(data, qsizetype(bytes));
        } catch (const std::bad_alloc&) {
            kept = false;
        }
    }
    if (!kept) {
        buffer = QByteArray();
        lost = true;
        return 0;
    }
    // Progress for the waiting side, capped because the counter is 32 bits wide. Without a record
    // the data is still kept and only the count is skipped.
    if (user) static_cast<RequestRecord*>(user)->received.store(qint32(qMin<qsizetype>(buffer.size(), INT32_MAX)));
    return bytes;
}

QString TakeText(QByteArray& buffer) {
    // Decoding waits until the whole reply is there, because a chunk may end in the middle of a
    // multi-byte character.
    const QString text = QString::fromUtf8(buffer);
    buffer = QByteArray();
    return text;
}

// Moves the collected bytes into `block` and returns true. An empty or lost buffer returns false
// and leaves `block` untouched; in both cases the buffer and the lost flag are ready for the next
// transfer.
bool TakeBinary(QByteArray& buffer, bool& lost, std::optional<QByteArray>& block) {
    if (buffer.isEmpty() || lost) {
        buffer = QByteArray();
        lost = false;
        return false;
    }
    block = std::move(buffer);
    // A moved-from QByteArray has no promised content, so it is emptied explicitly.
    buffer = QByteArray();
    return true;
}

// The reply buffers of a request's lane: shared per lane, or the record's own.
struct LaneBuffers {
    // These are references: clearing or filling them changes the lane's real buffers, and for an
    // own lane the record must outlive them. Two requests running at once on the same shared lane
    // would overwrite each other's reply.
    QByteArray& text;
    QByteArray& binary;
    bool& binaryLost;
    qint64& limit;
    bool& overLimit;
};

LaneBuffers BuffersOf(RequestRecord& record) {
    TransportBuffers& b = transportBuffers;
    switch (record.lane) {
    case RequestLane::kOwn: {
        OwnReplyBuffers& o = record.own;
        return {o.text, o.binary, o.binaryLost, o.limit, o.overLimit};
    }
    case RequestLane::kReserved: return {b.saveText, b.saveBinary, b.saveBinaryLost, b.saveLimit, b.saveOverLimit};
    // The common lane, and a value outside the enumeration, use the request buffers returned
    // below.
    case RequestLane::kCommon: break;
    }
    return {b.requestText, b.requestBinary, b.requestBinaryLost, b.requestLimit, b.requestOverLimit};
}

void ClearBuffers(const LaneBuffers& buffers) {
    // The limit is left alone here; SecondTransportAttempt sets it before each transfer.
    buffers.text = QByteArray();
    buffers.binary = QByteArray();
    buffers.binaryLost = false;
    buffers.overLimit = false;
}

size_t WriteOwnTextChunk(char* data, size_t size, size_t count, void* user) {
    // The user pointer must be the request's record. The text writers of the shared lanes ignore
    // theirs and go to the global buffers.
    OwnReplyBuffers& o = static_cast<RequestRecord*>(user)->own;
    return AppendText(o.text, o.limit, o.overLimit, data, size, count);
}

size_t WriteOwnBinaryChunk(char* data, size_t size, size_t count, void* user) {
    OwnReplyBuffers& o = static_cast<RequestRecord*>(user)->own;
    return AppendBinary(o.binary, o.binaryLost, o.limit, o.overLimit, data, size, count, user);
}

struct CurlWatch {
    // Starting at -1 makes the first progress call count as a change even with 0 bytes, so the
    // silence is measured from that call.
    qint64 lastBytes = -1;
    qint64 lastChange = 0;
    qint64 stallMs = 0;
};

// The same stall rule as the first transport, so a silent server cannot hold
// a worker for ever.
int OnCurlProgress(void* user, curl_off_t, curl_off_t downloaded, curl_off_t, curl_off_t uploaded) {
    auto* watch = static_cast<CurlWatch*>(user);
    // Both directions are added, so a long upload counts as activity while nothing is coming back
    // yet.
    const qint64 bytes = qint64(downloaded) + qint64(uploaded);
    const qint64 now = tk::MonotonicMs();
    if (bytes != watch->lastBytes) {
        watch->lastBytes = bytes;
        watch->lastChange = now;
        return 0;
    }
    // A non-zero result makes libcurl abort the transfer. With stallMs at 60000, a silence of
    // 60000 ms still passes and 60001 ms ends it.
    return now - watch->lastChange > watch->stallMs ? 1 : 0;
}

QString CurlErrorText(CURLcode code) {
    QString text = QString::fromUtf8(tk::Curl().easy_strerror(code));
    // Adds the full stop only when it is missing: "Timeout was reached" becomes "Timeout was
    // reached." before the proxy hint.
    if (!text.endsWith(QLatin1Char('.'))) text += QLatin1Char('.');
    text += QStringLiteral("\r\r") + kProxyHint;
    if (code == CURLE_COULDNT_CONNECT)
        text += QStringLiteral("\r~grey \r") + kBackupNote;
    return text;
}

struct CurlHandles {
    tk::KeptEasy* kept = nullptr;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    tk::RequestBody body;
    ~CurlHandles() {
        // The handle goes back before the header list is freed, because libcurl keeps using the
        // list it was given and does not copy it. The body is a member and is destroyed later
        // still.
        tk::GiveBackKeptEasy(kept);
        if (headers) tk::Curl().slist_free_all(headers);
    }
};

// At most two custom lines, only on requests with a body. Encodings are never
// asked for otherwise; the "Accept-Encoding:" line without a value only stops
// libcurl from adding its own.
bool BuildCurlHeaders(const Call& call, CurlHandles& handles) {
    const bool compress = call.settings->connection.Compression != 0;
    bool asksGzip = false;
    if (!call.body.isEmpty()) {
        QByteArray first;
        // Text requests announce JSON first and add the key or the gzip line second. Binary ones
        // have no content type, so gzip moves up to the first line and leaves the second free for
        // the key.
        if (!call.binary) first = "Content-Type: " + kJsonContentType;
        else if (compress) first = "Accept-Encoding: gzip";
        asksGzip = first.startsWith("Accept-Encoding");
        handles.headers = tk::Curl().slist_append(nullptr, first.constData());
        if (handles.headers == nullptr) return false;
        QByteArray second;
        if (call.aiService) second = "Authorization: Bearer " + call.settings->aiService.key.toUtf8();
        else if (!call.binary && compress) second = "Accept-Encoding: gzip";
        if (second.startsWith("Accept-Encoding")) asksGzip = true;
        if (!second.isEmpty()) handles.headers = tk::Curl().slist_append(handles.headers, second.constData());
    }
    if (!asksGzip) {
        // The append returns null when it fails, so its result is checked before it replaces the
        // list that must still be freed. For a request without a body the list is null and this
        // starts a new one.
        curl_slist* more = tk::Curl().slist_append(handles.headers, "Accept-Encoding:");
        if (more) handles.headers = more;
    }
    return true;
}

using CurlWriter = size_t (*)(char*, size_t, size_t, void*);

// Runs one attempt through libcurl: empties the lane's buffers, sets up a kept handle, performs
// the transfer and sorts the result into too large, failed, wrong status, text or binary. `call`
// is not const because a TLS failure changes how later attempts connect.
Outcome SecondTransportAttempt(Call& call) {
    Outcome out;
    RequestRecord& record = *call.record;
    const ConnectionSettings& connection = call.settings->connection;
    const LaneBuffers buffers = BuffersOf(record);
    ClearBuffers(buffers);
    tk::EasyOptions options;
    options.url = call.url;
    options.userAgent = call.settings->programTitle.toUtf8();
    options.proxy = Proxy(connection);
    options.proxy.tunnel = connection.Tunnel != 0;
    options.proxy.connectTimeoutSeconds = 30;
    // The shared set-up verifies certificates and host names; plain http is
    // the user's choice.
    tk::EasyState easyState;
    // Declared after easyState and therefore destroyed before it, so the handle is given back
    // while its state still exists.
    CurlHandles handles;
    handles.kept = tk::TakeKeptEasy(options, easyState);
    if (handles.kept != nullptr) handles.easy = static_cast<CURL*>(tk::KeptEasyHandle(handles.kept));
    if (handles.easy == nullptr) {
        record.error = QStringLiteral(
            "Unable to start cURL, you should (re)install LibCurl and/or restart your computer.");
        // The retry loop treats "*" as no answer, so other attempts may follow; nothing was sent,
        // so this holds for writes too.
        out.reply = QStringLiteral("*");
        return out;
    }
    if (!BuildCurlHeaders(call, handles)) {
        record.error = QStringLiteral("Unable to allocate memory for header string.");
        out.reply = QStringLiteral("*");
        return out;
    }
    CURL* e = handles.easy;
    CurlWatch watch;
    watch.stallMs = call.stallMs;
    watch.lastChange = tk::MonotonicMs();

    tk::Curl().easy_setopt(e, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (call.ipv4Only) tk::Curl().easy_setopt(e, CURLOPT_IPRESOLVE, long(CURL_IPRESOLVE_V4));
    tk::Curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");  // decode what arrives compressed
    if (handles.headers) tk::Curl().easy_setopt(e, CURLOPT_HTTPHEADER, handles.headers);
    if (!call.body.isEmpty()) {
        // The bytes are kept in `handles` so that they stay alive until the transfer is over and
        // the handle has been given back.
        handles.body.bytes = call.body;
        handles.body.repeatable = !call.write;
        tk::SetRequestBody(e, handles.body);
    }
    // The writers check against this value chunk by chunk, which catches replies that announce no
    // length.
    buffers.limit = call.maxReplyBytes;
    // A length announced over the limit ends the transfer before any body.
    tk::Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(call.maxReplyBytes));
    const bool own = record.lane == RequestLane::kOwn;
    // The writer must match the lane that BuffersOf chose above; otherwise the reply would land in
    // one buffer and be read from another.
    CurlWriter writer = own                ? (call.binary ? &WriteOwnBinaryChunk : &WriteOwnTextChunk)
                        : call.reservedLane ? (call.binary ? &WriteSaveBinaryChunk : &WriteSaveTextChunk)
                                            : (call.binary ? &WriteRequestBinaryChunk : &WriteRequestTextChunk);
    tk::Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, writer);
    // Own-lane writers find their buffers through the record and binary writers report progress to
    // it. The shared text writers need neither and get null.
    tk::Curl().easy_setopt(e, CURLOPT_WRITEDATA, call.binary || own ? static_cast<void*>(&record) : nullptr);
    // Progress calls are off by default in libcurl; without this line OnCurlProgress would not run
    // and the stall rule would have no effect.
    tk::Curl().easy_setopt(e, CURLOPT_NOPROGRESS, 0L);
    tk::Curl().easy_setopt(e, CURLOPT_XFERINFOFUNCTION, &OnCurlProgress);
    tk::Curl().easy_setopt(e, CURLOPT_XFERINFODATA, &watch);

    tk::SleepMs(transportSettings.curlStartDelayMs);
    const auto result = CURLcode(tk::PerformKept(handles.kept));
    long requestSize = 0;
    tk::Curl().easy_getinfo(e, CURLINFO_REQUEST_SIZE, &requestSize);
    // Counts the request bytes that libcurl sent. Zero means that the connection failed earlier,
    // so even a write may be tried again.
    out.reached = requestSize > 0;

    if (result != CURLE_OK) {
        // An announced length over the limit has its own error code, but a refusal by the writer
        // shows up as a general write error, which is why the flag is checked as well.
        const bool overLimit = result == CURLE_FILESIZE_EXCEEDED || buffers.overLimit;
        if (overLimit) {
            ClearBuffers(buffers);
            return RefusedAsTooLarge(call);
        }
        if (result == CURLE_SSL_CONNECT_ERROR) call.ipv4Only = true;
        // A write that reached the server is not sent again: its error is the last.
        if (call.finalAttempt || (call.write && out.reached)) record.error = CurlErrorText(result);
        ClearBuffers(buffers);
        return out;
    }
    const QString status = easyState.statusLine;
    // CURLE_OK only says that the transfer worked; an error page arrives that way too. `reached`
    // stays set, so a write answered with 500 is not repeated.
    if (status.left(3) != QLatin1String("200")) {
        record.error = HttpErrorText(status, QString());
        ClearBuffers(buffers);
        return out;
    }
    if (!call.binary) {
        out.reply = TakeText(buffers.text);
        record.error.clear();
        return out;
    }
    // Ends the retries for binary requests, whose reply text stays empty even on success.
    out.noMore = true;
    // libcurl hands over nothing for an empty body: that is an empty file,
    // delivered as the first transport does, for the caller to judge.
    if (buffers.binary.isEmpty() && !buffers.binaryLost) {
        // TakeBinary reports an empty buffer as a failure, so the empty file has to be delivered
        // before it is called.
        record.data = QByteArray();
        record.dataSize = 0;
        record.received.store(0);
        record.error.clear();
        return out;
    }
    std::optional<QByteArray> block = record.data;
    const bool taken = TakeBinary(buffers.binary, buffers.binaryLost, block);
    if (!taken) {
        record.received.store(0);
        record.error = kBinaryMemoryError;
        return out;
    }
    // Replaced only after a successful take; on the failure path above, the record keeps the data
    // value it came in with.
    record.data = std::move(block);
    record.dataSize = qint32(record.data->size());
    record.received.store(record.dataSize);
    record.error.clear();
    return out;
}

// ---- screening ----

void Wait(int ms) {
    if (ms > 0) tk::SleepMs(ms);
}

// CR LF and LF become CR, in one pass: QString::replace moves the rest of the
// text for each batch of matches, which a long reply of short lines makes slow.
QString WithCrLineEnds(const QString& text) {
    // The common case of a text without LF returns at once and builds no second string.
    if (!text.contains(QLatin1Char('\n'))) return text;
    QString out;
    out.reserve(text.size());
    const QChar* in = text.constData();
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Skips the CR of a CR LF pair so that the LF alone writes one CR: "a", CR LF, "b", LF,
        // "c" becomes "a", CR, "b", CR, "c". A CR on its own is kept.
        if (in[i] == QLatin1Char('\r') && i + 1 < text.size() && in[i + 1] == QLatin1Char('\n')) ++i;
        out.append(in[i] == QLatin1Char('\n') ? QChar(QLatin1Char('\r')) : in[i]);
    }
    return out;
}

}  // namespace

void ServerHosts::reset() {
    mainPrimary = QStringLiteral("live.quillmark.example.org");
    mainSecondary = QStringLiteral("live.quillmark-backup.example.org");
    secondPrimary = QStringLiteral("live.tandaro.example.org");
    secondSecondary = QStringLiteral("live.tandaro-backup.example.org");
    aiHost = QStringLiteral("api.openai.com");

    // Host names are pasted between the scheme and the path, so characters that would start a
    // path, query, fragment or user part are refused. ":" is allowed, which makes "localhost:8080"
    // possible.
    auto acceptable = [](const QString& host) {
        static const QString forbidden = QStringLiteral("/\\@?# \t\r\n");
        if (host.isEmpty()) return false;
        for (const QChar c : host)
            if (forbidden.contains(c)) return false;
        return true;
    };
    const QStringList hosts = qEnvironmentVariable("QUILLMARK_HOSTS").split(QLatin1Char(','));
    // Both hosts must be given and acceptable or the pair is ignored as a whole. A valid pair
    // replaces the hosts of both editions.
    if (hosts.size() == 2 && acceptable(hosts[0].trimmed()) && acceptable(hosts[1].trimmed())) {
        mainPrimary = secondPrimary = hosts[0].trimmed();
        mainSecondary = secondSecondary = hosts[1].trimmed();
    }
    const QString ai = qEnvironmentVariable("QUILLMARK_AI_HOST").trimmed();
    if (acceptable(ai)) aiHost = ai;
}

TransportSnapshot TakeTransportSnapshot() {
    // The settings belong to the UI thread, so the snapshot is taken there and passed to the
    // request, which can then run elsewhere.
    tk::AssertUiThread("TakeTransportSnapshot");
    return TransportSnapshot{connectionSettings,
                             serverHosts,
                             aiServiceAccess,
                             programIdentity.programTitle,
                             programIdentity.secondEditionFlag != 0,
                             transportSettings.maxReplyBytes,
                             transportSettings.maxImageReplyBytes};
}

QString ServerBaseUrl(int index, int allowSecure, const QString& command) {
    // Takes a fresh snapshot, so this too may be called only on the UI thread.
    return BaseUrl(TakeTransportSnapshot(), index, allowSecure, command);
}

// The index is transport times two plus host: 0 and 1 are the first transport, 2 and 3 the second.
// With choice 0 and single steps it runs 0, 1, 2, 3, 4, 5 and back to 0.
int NextServerIndex(int index, int connectionChoice, bool step, bool absoluteUrl) {
    if (connectionChoice == 3) connectionChoice = 1;
    if (index < 0) index = 0;
    // The host bit means nothing for an absolute address, so a step of two goes straight to the
    // next transport and does not repeat the same one.
    if (step) index += absoluteUrl ? 2 : 1;
    switch (connectionChoice) {
    case 1:
        return index & 1;
    case 2:
        // Stays with the second transport and switches only the host: from 2 a step gives 3, and
        // from 3 it gives (4 & 1) + 2 = 2.
        return (index & 1) + 2;
    default:
        return index > 5 ? 0 : index;
    }
}

QString FirstTransportProxyUrl() {
    if (!ProxyInUse(connectionSettings)) return QString();
    const qint64 type = connectionSettings.Type;
    QString url = type == 1 ? QStringLiteral("socks4://") : type == 2 ? QStringLiteral("socks5://") : QStringLiteral("http://");
    url += connectionSettings.Proxy;
    if (connectionSettings.Port != 80) url += QLatin1Char(':') + QString::number(connectionSettings.Port);
    return url;
}

bool IsReadCommand(const QString& command) {
    // A command missing from this list is treated as a write and is not repeated once it has
    // reached the server. Add a command only if running it twice changes nothing.
    static const QStringList reads = {
        QStringLiteral("validate"),     QStringLiteral("getusernames"),    QStringLiteral("getpackages"),
        QStringLiteral("version"),      QStringLiteral("getdetails"),      QStringLiteral("getusers"),
        QStringLiteral("getforms"),     QStringLiteral("getprofiles"),     QStringLiteral("getstudents"),
        QStringLiteral("getsubjects"),  QStringLiteral("getreports"),      QStringLiteral("getimages"),
        QStringLiteral("getdocuments"), QStringLiteral("downloaddocument"), QStringLiteral("getparagraphs"),
        QStringLiteral("getstatus"),    QStringLiteral("downloadimage"),   QStringLiteral("getreferrals"),
        QStringLiteral("allowbackup")};
    return reads.contains(command.toLower());
}

size_t WriteRequestTextChunk(char* data, size_t size, size_t count, void*) {
    TransportBuffers& b = transportBuffers;
    return AppendText(b.requestText, b.requestLimit, b.requestOverLimit, data, size, count);
}

size_t WriteRequestBinaryChunk(char* data, size_t size, size_t count, void* user) {
    // `user` is the request's record, or null when no progress is wanted.
    TransportBuffers& b = transportBuffers;
    return AppendBinary(b.requestBinary, b.requestBinaryLost, b.requestLimit, b.requestOverLimit, data, size, count,
                        user);
}

size_t WriteSaveTextChunk(char* data, size_t size, size_t count, void*) {
    TransportBuffers& b = transportBuffers;
    return AppendText(b.saveText, b.saveLimit, b.saveOverLimit, data, size, count);
}

size_t WriteSaveBinaryChunk(char* data, size_t size, size_t count, void* user) {
    TransportBuffers& b = transportBuffers;
    return AppendBinary(b.saveBinary, b.saveBinaryLost, b.saveLimit, b.saveOverLimit, data, size, count, user);
}

QString ReplyTooLargeText(qint64 limit) {
    return QStringLiteral("The reply is larger than %1, more than this program accepts.")
        .arg(FormatByteSize(double(limit)));
}

// Taking empties the lane's buffer, so a second call returns an empty string.
QString TakeRequestTextReply() { return TakeText(transportBuffers.requestText); }

QString TakeSaveTextReply() { return TakeText(transportBuffers.saveText); }

bool TakeRequestBinaryReply(std::optional<QByteArray>& block) {
    return TakeBinary(transportBuffers.requestBinary, transportBuffers.requestBinaryLost, block);
}

bool TakeSaveBinaryReply(std::optional<QByteArray>& block) {
    return TakeBinary(transportBuffers.saveBinary, transportBuffers.saveBinaryLost, block);
}

namespace {

// Whether only an attempt that never reached the server may be followed by another.
bool SentOnceReached(const RequestRecord& record, const QString& url, bool absolute) {
    // The record can demand the strict rule for any address. Otherwise absolute addresses and the
    // read commands may be repeated even after the server was reached.
    if (record.resend == RequestResend::kWhileNothingReached) return true;
    return !absolute && !IsReadCommand(url);
}

QString SendWithRetries(const QString& url, const QString& body, RequestRecord& record,
                        const TransportSnapshot& settings) {
    const bool absolute = url.left(4) == QLatin1String("http");
    // Attempts count from 0 up to and including this limit, so an absolute address gets at most 3
    // attempts and a server command 11.
    const int limit = absolute ? 2 : 10;
    Call call;
    call.settings = &settings;
    call.write = SentOnceReached(record, url, absolute);
    call.record = &record;
    call.reservedLane = record.lane == RequestLane::kReserved;
    // Converted once before the loop, so every attempt sends the same bytes.
    call.body = body.isEmpty() ? QByteArray() : SwapRequestQuotes(body).toUtf8();
    // The caller asks for binary data by giving record.data a value before the call, even an empty
    // one.
    call.binary = record.data.has_value();
    // Every string contains the empty string, so without the first test an empty AI host would
    // match all addresses and send the key to them.
    call.aiService = !settings.hosts.aiHost.isEmpty() && url.contains(settings.hosts.aiHost);
    call.stallMs = qint64(qMax(1, transportSettings.stallMs)) * (call.aiService ? kAiStallFactor : 1);
    call.maxReplyBytes = url.compare(QLatin1String("downloadimage"), Qt::CaseInsensitive) == 0
                             ? settings.maxImageReplyBytes
                             : settings.maxReplyBytes;

    QString reply;
    for (int attempts = 0;; ++attempts) {
        int paused = 0;
        if (attempts > 3) {
            // The first four attempts follow each other directly and the pause starts with the
            // fifth. Absolute addresses end before that.
            paused = transportSettings.retryPauseMs;
            Wait(paused);
        }
        if (call.binary) record.received.store(0);
        // The first attempt does not step, so it starts with the server that the last request
        // ended on. Later attempts step from the stored index, which all requests share.
        const int index = NextServerIndex(int(connectionSettings.UsingServer.load()),
                                          int(settings.connection.ServerConnection), attempts > 0, absolute);
        connectionSettings.UsingServer.store(index);
        // Index 3, for example, is transport 1 with the secondary host.
        const int transport = index >> 1;
        const QString target = absolute ? url : BaseUrl(settings, index, 1, url) + url;
        call.url = JoinUrl(SplitUrl(target));
        call.finalAttempt = attempts >= limit;

        Outcome out;
        // Indexes 4 and 5 give transport 2, for which neither branch runs; the round ends with an
        // empty Outcome and the loop moves on.
        if (transport == 0) out = FirstTransportAttempt(call);
        else if (transport == 1) out = SecondTransportAttempt(call);

        // A write that may have reached the server is never sent again, so
        // no record is created twice.
        const bool writeStops = call.write && out.reached;

        reply = WithCrLineEnds(out.reply);
        if (reply.contains(QStringLiteral("\"Phusion Passenger\""))) {
            // An error page of the application server is not an answer. Emptying the reply asks
            // for another attempt, after a wait that gives the server time to recover.
            reply.clear();
            Wait(transportSettings.errorPageWaitMs);
        }
        // Nine characters are just enough for "<!doctype", and lower case makes the test work for
        // either spelling.
        const QString head = reply.left(9).toLower();
        if (head.startsWith(QLatin1String("<!doctype")) || head.startsWith(QLatin1String("<html"))) {
            reply = QStringLiteral("*");
            Wait(transportSettings.errorPageWaitMs);
        }
        // A request with a body expects a JSON object, so other text is dropped to force a retry.
        // When no retry can follow, it is kept for the caller to see.
        if (!call.body.isEmpty() && !reply.isEmpty() && reply[0] != QLatin1Char('{') && attempts < limit &&
            !writeStops)
            reply.clear();

        // Called after the screening and on the thread that runs the request, so it sees the reply
        // as the loop is about to judge it.
        if (transportSettings.attemptObserver) {
            TransportAttempt seen;
            seen.attempt = attempts;
            seen.index = index;
            seen.transport = transport;
            seen.url = QString::fromLatin1(call.url);
            seen.pausedMs = paused;
            seen.reached = out.reached;
            seen.reply = reply;
            seen.error = record.error;
            transportSettings.attemptObserver(seen);
        }
        // Cancelling is noticed only here, between attempts. A usable reply, the last allowed
        // attempt, noMore and a write that reached the server end the loop as well.
        if ((!reply.isEmpty() && reply != QLatin1String("*")) || attempts + 1 > limit ||
            progressState.transferCancelled.load() != 0 || out.noMore || writeStops)
            break;
    }
    return reply;
}

}  // namespace

QString HttpRequest(const QString& url, const QString& body, RequestRecord& record,
                    const TransportSnapshot& settings) {
    // Catches memory shortage from any stage of the request and turns it into an error text in the
    // record with an empty reply.
    try {
        return SendWithRetries(url, body, record, settings);
    } catch (const std::bad_alloc&) {
        // Memory is short: what the reply buffers hold goes, and no attempt follows.
        ClearBuffers(BuffersOf(record));
        if (record.data.has_value()) record.received.store(0);
        record.error = QString::fromLatin1(kRequestMemoryError);
        return QString();
    }
}

}  // namespace qm
