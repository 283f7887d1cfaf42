#include "toolkit/http.h"

#include "toolkit/curl_library.h"

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

namespace tk {

struct KeptEasy {
    CURLM* multi = nullptr;  // its connection cache is what is kept
    CURL* easy = nullptr;
    // The extra CA file its connections and TLS sessions were verified with.
    QByteArray caFile;
};

namespace {

// Idle handles kept, each with at most one open connection: enough for the
// few lanes that run at once, few enough not to hold a server's threads.
constexpr size_t kKeptIdle = 4;
constexpr long kConnectionsPerHandle = 1;

std::mutex keptMutex;
// Lives to the end of the process, never destroyed: a transfer may still give
// its handle back while the program's statics go, and the handles stay in
// reach of the leak check.
std::vector<KeptEasy*>& keptIdle = *new std::vector<KeptEasy*>;

// DNS answers are shared by every handle; connections and TLS sessions are
// not shared between threads, only handed on with their handle.
std::array<std::mutex, CURL_LOCK_DATA_LAST> shareMutexes;

void LockShare(CURL*, curl_lock_data data, curl_lock_access, void*) {
    shareMutexes[size_t(data) % shareMutexes.size()].lock();
}

void UnlockShare(CURL*, curl_lock_data data, void*) { shareMutexes[size_t(data) % shareMutexes.size()].unlock(); }

// Made once, kept for the rest of the process, as the handles using it are.
CURLSH* SharedCaches() {
    static CURLSH* const share = [] {
        CURLSH* s = Curl().share_init();
        if (s == nullptr) return s;
        Curl().share_setopt(s, CURLSHOPT_LOCKFUNC, &LockShare);
        Curl().share_setopt(s, CURLSHOPT_UNLOCKFUNC, &UnlockShare);
        Curl().share_setopt(s, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
        return s;
    }();
    return share;
}

void FreeKept(KeptEasy* kept) {
    if (kept->easy) Curl().easy_cleanup(kept->easy);
    if (kept->multi) Curl().multi_cleanup(kept->multi);
    delete kept;
}

// libcurl sends a body again by itself when a kept connection closes before
// any reply, which it takes for a connection closed while idle; a body that
// left in part may have reached the server, so it is rewound only when it
// may be repeated.
size_t ReadBody(char* buffer, size_t size, size_t count, void* user) {
    auto* body = static_cast<RequestBody*>(user);
    const qint64 left = body->bytes.size() - body->sent;
    const qint64 bytes = qMin<qint64>(left, qint64(size * count));
    if (bytes <= 0) return 0;
    memcpy(buffer, body->bytes.constData() + body->sent, size_t(bytes));
    body->sent += bytes;
    return size_t(bytes);
}

int SeekBody(void* user, curl_off_t offset, int origin) {
    auto* body = static_cast<RequestBody*>(user);
    if (origin != SEEK_SET || offset != 0) return CURL_SEEKFUNC_CANTSEEK;
    if (body->sent > 0 && !body->repeatable) return CURL_SEEKFUNC_FAIL;
    body->sent = 0;
    return CURL_SEEKFUNC_OK;
}

struct Transfer {
    std::mutex mutex;
    KeptEasy* kept = nullptr;
    CURL* easy = nullptr;
    CURLM* multi = nullptr;
    curl_slist* headers = nullptr;
    RequestBody body;
    QByteArray reply;
    EasyState easyState;
    QString error;
    HttpState state = kHttpRunning;
    qint64 maxReplyBytes = 0;  // 0 = none
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    ~Transfer() {
        if (multi && easy) Curl().multi_remove_handle(multi, easy);
        if (kept) GiveBackKeptEasy(kept);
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
        t->body.bytes = request.body;
        t->body.repeatable = request.repeatable;
        SetRequestBody(e, t->body);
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

namespace {

void SetUpEasy(CURL* e, const EasyOptions& options, EasyState& state) {
    Curl().easy_setopt(e, CURLOPT_URL, options.url.constData());
    Curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    Curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    if (!options.userAgent.isEmpty()) Curl().easy_setopt(e, CURLOPT_USERAGENT, options.userAgent.constData());
    // Certificates and host names are always checked; plain http is the caller's choice.
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    // Each connection builds its trusted store anew, as when every transfer
    // had handles of its own: a store cached by a kept handle would keep an
    // extra CA file no longer named.
    Curl().easy_setopt(e, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    state.caFile = ExtraCaFile();
    if (!state.caFile.isEmpty()) {
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
        Curl().easy_setopt(e, CURLOPT_SSL_CTX_DATA, &state);
    }
    SetProxy(e, options);
    Curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, &OnHeader);
    Curl().easy_setopt(e, CURLOPT_HEADERDATA, &state);
}

}  // namespace

void* NewEasyHandle(const EasyOptions& options, EasyState& state) {
    if (OpenCurl() == nullptr) return nullptr;
    CURL* e = Curl().easy_init();
    if (e != nullptr) SetUpEasy(e, options, state);
    return e;
}

KeptEasy* TakeKeptEasy(const EasyOptions& options, EasyState& state) {
    if (OpenCurl() == nullptr) return nullptr;
    KeptEasy* kept = nullptr;
    {
        std::lock_guard lock(keptMutex);
        if (!keptIdle.empty()) {
            // The last given back: the likeliest to hold a live connection.
            kept = keptIdle.back();
            keptIdle.pop_back();
        }
    }
    // A connection verified against other certificates than those trusted
    // now is not used again.
    if (kept != nullptr && kept->caFile != ExtraCaFile()) {
        FreeKept(kept);
        kept = nullptr;
    }
    if (kept == nullptr) {
        kept = new (std::nothrow) KeptEasy;
        if (kept == nullptr) return nullptr;
        kept->multi = Curl().multi_init();
        kept->easy = kept->multi ? Curl().easy_init() : nullptr;
        if (kept->easy == nullptr) {
            FreeKept(kept);
            return nullptr;
        }
        Curl().multi_setopt(kept->multi, CURLMOPT_MAXCONNECTS, kConnectionsPerHandle);
    }
    SetUpEasy(kept->easy, options, state);
    kept->caFile = state.caFile;
    if (CURLSH* share = SharedCaches()) Curl().easy_setopt(kept->easy, CURLOPT_SHARE, share);
    return kept;
}

void* KeptEasyHandle(KeptEasy* kept) { return kept->easy; }

int PerformKept(KeptEasy* kept) {
    if (Curl().multi_add_handle(kept->multi, kept->easy) != CURLM_OK) return CURLE_FAILED_INIT;
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done) {
        int running = 0;
        if (Curl().multi_perform(kept->multi, &running) != CURLM_OK) {
            result = CURLE_FAILED_INIT;
            break;
        }
        int left = 0;
        while (CURLMsg* message = Curl().multi_info_read(kept->multi, &left)) {
            if (message->msg != CURLMSG_DONE) continue;
            result = message->data.result;
            done = true;
        }
        if (!done && running == 0) {
            result = CURLE_GOT_NOTHING;  // ended without a word: taken as failed
            break;
        }
        // As curl_easy_perform waits: callbacks (the stall rule) still run each second.
        if (!done) Curl().multi_poll(kept->multi, nullptr, 0, 1000, nullptr);
    }
    Curl().multi_remove_handle(kept->multi, kept->easy);
    return result;
}

void GiveBackKeptEasy(KeptEasy* kept) {
    if (kept == nullptr) return;
    // Nothing of the finished transfer stays pointed at; the connection does.
    Curl().easy_reset(kept->easy);
    {
        std::lock_guard lock(keptMutex);
        if (keptIdle.size() < kKeptIdle) {
            try {
                keptIdle.push_back(kept);
                return;
            } catch (const std::bad_alloc&) {
            }
        }
    }
    FreeKept(kept);
}

void CloseKeptConnections() {
    std::vector<KeptEasy*> idle;
    {
        std::lock_guard lock(keptMutex);
        idle.swap(keptIdle);
    }
    for (KeptEasy* kept : idle) FreeKept(kept);
}

void SetRequestBody(void* easy, RequestBody& body) {
    CURL* e = static_cast<CURL*>(easy);
    body.sent = 0;
    Curl().easy_setopt(e, CURLOPT_POST, 1L);
    Curl().easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.bytes.size()));
    Curl().easy_setopt(e, CURLOPT_READFUNCTION, &ReadBody);
    Curl().easy_setopt(e, CURLOPT_READDATA, &body);
    Curl().easy_setopt(e, CURLOPT_SEEKFUNCTION, &SeekBody);
    Curl().easy_setopt(e, CURLOPT_SEEKDATA, &body);
}

QByteArray ExtraCaFile() { return qgetenv("QUILLMARK_CA_FILE"); }

HttpHandle HttpStart(const HttpRequest& request) {
    auto transfer = std::make_shared<Transfer>();
    EasyOptions options;
    options.url = request.url.toUtf8();
    options.userAgent = request.userAgent.toUtf8();
    options.proxy = request.proxy;
    transfer->kept = TakeKeptEasy(options, transfer->easyState);
    if (transfer->kept == nullptr) return 0;
    transfer->easy = transfer->kept->easy;
    transfer->multi = transfer->kept->multi;
    if (!Configure(transfer.get(), request)) return 0;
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
