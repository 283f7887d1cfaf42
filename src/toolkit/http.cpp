#include "toolkit/http.h"

#include "toolkit/curl_library.h"

#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace tk {

namespace {

struct Transfer {
    std::mutex mutex;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    QByteArray body;
    QByteArray reply;
    EasyState easyState;
    QString error;
    HttpState state = kHttpRunning;
    qint64 maxReplyBytes = 0;  // 0 = none
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (multi && easy) Curl().multi_remove_handle(multi, easy);
        if (easy) Curl().easy_cleanup(easy);
        if (multi) Curl().multi_cleanup(multi);
        if (headers) Curl().slist_free_all(headers);
    }
};

std::mutex tableMutex;
std::map<HttpHandle, std::shared_ptr<Transfer>> transfers;
HttpHandle httpNextHandle = 1;

std::shared_ptr<Transfer> HttpLookup(HttpHandle handle) {
    std::lock_guard lock(tableMutex);
    auto it = transfers.find(handle);
    return it == transfers.end() ? nullptr : it->second;
}

// Callbacks run inside libcurl's C code, which no exception may cross: a
// chunk that cannot be kept ends the transfer as failed instead.
size_t OnData(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    if (t->maxReplyBytes > 0 && qint64(bytes) > t->maxReplyBytes - t->reply.size()) {
        t->tooLarge = true;
        return 0;
    }
    try {
        t->reply.append(data, qsizetype(bytes));
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return bytes;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    try {
        const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
        if (line.startsWith("HTTP/")) {
            const qsizetype space = line.indexOf(' ');
            static_cast<EasyState*>(user)->statusLine =
                space < 0 ? QString() : QString::fromLatin1(line.mid(space + 1));
        }
    } catch (const std::bad_alloc&) {
        return 0;
    }
    return size * count;
}

// Adds the extra CA file to the certificates curl already trusts.
CURLcode OnSslContext(CURL*, void* context, void* user) {
    const auto* state = static_cast<const EasyState*>(user);
    X509_STORE* store = Curl().SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(context));
    if (!state->caFile.isEmpty() && Curl().X509_STORE_load_locations(store, state->caFile.constData(), nullptr) != 1)
        return CURLE_SSL_CACERT_BADFILE;
    return CURLE_OK;
}

long ProxyType(const QString& type) {
    if (type == QLatin1String("socks4")) return CURLPROXY_SOCKS4;
    if (type == QLatin1String("socks5")) return CURLPROXY_SOCKS5;
    return CURLPROXY_HTTP;
}

void SetProxy(CURL* e, const EasyOptions& options) {
    const HttpProxy& proxy = options.proxy;
    if (proxy.type.isEmpty() || proxy.host.isEmpty()) {
        // The connection settings decide; proxy variables of the environment do not.
        if (!options.environmentProxy) Curl().easy_setopt(e, CURLOPT_PROXY, "");
        return;
    }
    Curl().easy_setopt(e, CURLOPT_PROXY, proxy.host.toUtf8().constData());
    Curl().easy_setopt(e, CURLOPT_PROXYPORT, long(proxy.port));
    Curl().easy_setopt(e, CURLOPT_PROXYTYPE, ProxyType(proxy.type));
    if (proxy.connectTimeoutSeconds > 0)
        Curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT, long(proxy.connectTimeoutSeconds));
    if (!proxy.user.isEmpty()) {
        // Separate options, so a ":" in either part cannot split them wrongly.
        Curl().easy_setopt(e, CURLOPT_PROXYUSERNAME, proxy.user.toUtf8().constData());
        Curl().easy_setopt(e, CURLOPT_PROXYPASSWORD, proxy.password.toUtf8().constData());
    }
    if (proxy.tunnel) Curl().easy_setopt(e, CURLOPT_HTTPPROXYTUNNEL, 1L);
}

bool Configure(Transfer* t, const HttpRequest& request) {
    CURL* e = t->easy;
    Curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->errorBuffer);
    Curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, &OnData);
    Curl().easy_setopt(e, CURLOPT_WRITEDATA, t);
    Curl().easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
    if (request.timeoutSeconds > 0) Curl().easy_setopt(e, CURLOPT_TIMEOUT, long(request.timeoutSeconds));
    t->maxReplyBytes = request.maxReplyBytes;
    // A length announced over the limit ends the transfer before any body.
    if (request.maxReplyBytes > 0) Curl().easy_setopt(e, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(request.maxReplyBytes));
    for (const auto& [name, value] : request.headers) {
        // A header value never carries a line break into the request.
        QByteArray line = name + ": " + value;
        line.replace('\r', ' ').replace('\n', ' ');
        t->headers = Curl().slist_append(t->headers, line.constData());
    }
    if (t->headers) Curl().easy_setopt(e, CURLOPT_HTTPHEADER, t->headers);
    if (!request.body.isEmpty()) {
        t->body = request.body;
        Curl().easy_setopt(e, CURLOPT_POST, 1L);
        Curl().easy_setopt(e, CURLOPT_POSTFIELDS, t->body.constData());
        Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(t->body.size()));
    }
    return Curl().multi_add_handle(t->multi, e) == CURLM_OK;
}

// One non-blocking step; the caller holds t->mutex.
void Step(Transfer* t, int waitMs) {
    if (t->state != kHttpRunning) return;
    if (waitMs > 0) Curl().multi_poll(t->multi, nullptr, 0, waitMs, nullptr);
    int running = 0;
    if (Curl().multi_perform(t->multi, &running) != CURLM_OK) {
        t->state = kHttpFailed;
        t->error = QStringLiteral("The transfer failed.");
        return;
    }
    int left = 0;
    while (CURLMsg* message = Curl().multi_info_read(t->multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        const CURLcode result = message->data.result;
        if (result == CURLE_OK) {
            t->state = kHttpFinished;
        } else {
            t->state = kHttpFailed;
            if (result == CURLE_FILESIZE_EXCEEDED) t->tooLarge = true;
            t->error = t->tooLarge ? QStringLiteral("The reply is larger than the limit.")
                                   : QString::fromUtf8(t->errorBuffer[0] ? t->errorBuffer : Curl().easy_strerror(result));
        }
    }
}

}  // namespace

void* NewEasyHandle(const EasyOptions& options, EasyState& state) {
    if (OpenCurl() == nullptr) return nullptr;
    CURL* e = Curl().easy_init();
    if (e == nullptr) return nullptr;
    Curl().easy_setopt(e, CURLOPT_URL, options.url.constData());
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    if (!options.userAgent.isEmpty()) Curl().easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.constData());
    // Certificates and host names are always checked; plain http is the caller's choice.
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    state.caFile = ExtraCaFile();
    if (!state.caFile.isEmpty()) {
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_DATA, &state);
    }
    SetProxy(e, options);
    Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    Curl().easy_setopt(e, CURLOPT_HEADERDATA, &state);
    return e;
}

QByteArray ExtraCaFile() { return qgetenv("QUILLMARK_CA_FILE"); }

HttpHandle HttpStart(const HttpRequest& request) {
    auto transfer = std::make_shared<Transfer>();
    EasyOptions options;
    options.url = request.url.toUtf8();
    options.userAgent = request.userAgent.toUtf8();
    options.proxy = request.proxy;
    transfer->easy = static_cast<CURL*>(NewEasyHandle(options, transfer->easyState));
    if (transfer->easy != nullptr) transfer->multi = Curl().multi_init();
    if (transfer->easy == nullptr || transfer->multi == nullptr || !Configure(transfer.get(), request)) return 0;
    HttpHandle handle = 0;
    {
        std::lock_guard lock(tableMutex);
        handle = httpNextHandle++;
        transfers.emplace(handle, transfer);
    }
    if (request.synchronous) {
        std::lock_guard lock(transfer->mutex);
        while (transfer->state == kHttpRunning) Step(transfer.get(), 100);
    }
    return handle;
}

qint64 HttpWait(HttpHandle handle, int ms, HttpState* state) {
    std::shared_ptr<Transfer> t = HttpLookup(handle);
    if (t == nullptr) {
        if (state) *state = kHttpFailed;
        return -1;
    }
    std::lock_guard lock(t->mutex);
    Step(t.get(), ms);
    if (state) *state = t->state;
    return t->reply.size();
}

qint64 HttpProgress(HttpHandle handle, HttpState* state) { return HttpWait(handle, 0, state); }

void HttpAbort(HttpHandle handle) {
    std::shared_ptr<Transfer> t = HttpLookup(handle);
    if (t == nullptr) return;
    std::lock_guard lock(t->mutex);
    if (t->state != kHttpRunning) return;
    Curl().multi_remove_handle(t->multi, t->easy);
    t->state = kHttpAborted;
    t->error = QStringLiteral("The request was cancelled.");
}

QString HttpStatus(HttpHandle handle) {
    std::shared_ptr<Transfer> t = HttpLookup(handle);
    if (t == nullptr) return QString();
    std::lock_guard lock(t->mutex);
    return t->easyState.statusLine;
}

int HttpStatusCode(HttpHandle handle) { return HttpStatus(handle).section(QLatin1Char(' '), 0, 0).toInt(); }

QByteArray HttpReplyBytes(HttpHandle handle) {
    std::shared_ptr<Transfer> t = HttpLookup(handle);
    if (t == nullptr) return QByteArray();
    std::lock_guard lock(t->mutex);
    return t->reply;
}

QString HttpError(HttpHandle handle) {
    std::shared_ptr<Transfer> t = HttpLookup(handle);
    if (t == nullptr) return QString();
    std::lock_guard lock(t->mutex);
    return t->error;
}

bool HttpReplyTooLarge(HttpHandle handle) {
    std::shared_ptr<Transfer> t = HttpLookup(handle);
    if (t == nullptr) return false;
    std::lock_guard lock(t->mutex);
    return t->tooLarge;
}

void HttpFree(HttpHandle handle) {
    std::shared_ptr<Transfer> t;
    {
        std::lock_guard lock(tableMutex);
        auto it = transfers.find(handle);
        if (it == transfers.end()) return;
        t = std::move(it->second);
        transfers.erase(it);
    }
    std::lock_guard lock(t->mutex);  // waits for a poll in progress on another thread
}

int HttpHead(const QString& url, int timeoutMs) {
    EasyOptions options;
    options.url = url.toUtf8();
    options.environmentProxy = true;
    EasyState state;
    CURL* easy = static_cast<CURL*>(NewEasyHandle(options, state));
    if (easy == nullptr) return 0;
    Curl().easy_setopt(easy, CURLOPT_NOBODY, 1L);
    Curl().easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(timeoutMs));
    long code = 0;
    if (Curl().easy_perform(easy) == CURLE_OK) Curl().easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
    Curl().easy_cleanup(easy);
    return int(code);
}

}  // namespace tk
