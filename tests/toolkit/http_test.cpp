// The HTTP facility against loopback servers: plain, and TLS with a
// certificate made for the test.

#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include "toolkit/http.h"

#include <curl/curl.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>

using namespace tk;

namespace {

// Polls like the program: a step at a time until the transfer ends.
HttpState RunToEnd(HttpHandle handle, int maxPolls = 300) {
    // Starts as running so that the loop makes its first wait. A transfer that never ends stops
    // the loop after maxPolls waits and the function returns kHttpRunning, so the caller's
    // comparison fails instead of the test hanging.
    HttpState state = kHttpRunning;
    for (int i = 0; i < maxPolls && state == kHttpRunning; ++i) HttpWait(handle, 100, &state);
    return state;
}

// Runs a server the test owns on a thread of its own for one scope. When the constructor returns,
// the port is known and the server answers; when the destructor returns, the thread is gone. The
// tests declare the server first, so it is destroyed after this object and the thread never uses a
// dead server.
class LoopbackServer {
public:
    // Binding happens here, on the caller's thread, so the port is settled before the serving
    // thread starts. The wait that follows matters to stop() as well as to requests: both need a
    // server that is already listening.
    explicit LoopbackServer(httplib::Server* server) : server_(server) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // The order counts: kept connections go first, then the server is told to stop, then the
    // thread is joined.
    ~LoopbackServer() {
        // Its workers would wait out the idle time of connections kept open.
        CloseKeptConnections();
        // Makes listen_after_bind() return on the other thread; without it the join below would
        // wait for ever.
        server_->stop();
        // A std::thread destroyed while still joinable ends the whole process, so the join may not
        // be left out.
        thread_.join();
    }
    int port() const { return port_; }

private:
    // Borrowed, not owned: it must outlive this object.
    httplib::Server* server_;
    std::thread thread_;
    int port_ = 0;
};

// Fills a server with the paths the tests ask for. The handlers capture nothing, so the same set
// serves the plain and the TLS server alike.
void AddRoutes(httplib::Server& server) {
    // The length is what callers compare with: 200000 bytes must show up both as the progress and
    // as the size of the reply.
    server.Get("/data", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(200000, 'q'), "application/octet-stream");
    });
    // Puts the received header and body into one reply with a bar between them, so a single
    // comparison shows how both arrived.
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("X-Mailer") + "|" + req.body, "text/plain");
    });
    // An error status with a body, for the case where the transfer itself succeeds and only the
    // answer is negative.
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no", "text/plain");
    });
    // Sends 1000 bytes about every 20 ms until the offset passes 5000000, which is some 5000
    // pieces or more than a minute and a half. A test can therefore count on the transfer still
    // running when it aborts it.
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            if (offset > 5000000) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            sink.write(std::string(1000, 's').data(), 1000);
            return true;
        });
    });
}

// What one easy transfer left behind. The result starts as a failure because CURLE_OK is zero: a
// handle that could not be made must not read as a success.
struct EasyRun {
    CURLcode result = CURLE_FAILED_INIT;
    QString status;
    QByteArray body;
};

// Body writer in the form libcurl calls: the data has no terminating zero, and its length is size
// times count. It must return that full length, since libcurl takes any other number as a write
// error and ends the transfer.
size_t KeepBody(char* data, size_t size, size_t count, void* user) {
    static_cast<QByteArray*>(user)->append(data, qsizetype(size * count));
    return size * count;
}

// One transfer on a handle with only the shared set-up and a body writer.
EasyRun PerformEasy(const EasyOptions& options) {
    // Both run and state stay in this frame until the handle is cleaned up, because the transfer
    // writes the body into one and the status line is read from the other.
    EasyRun run;
    EasyState state;
    CURL* easy = static_cast<CURL*>(NewEasyHandle(options, state));
    // Without a handle the result stays CURLE_FAILED_INIT, with status and body empty.
    if (easy == nullptr) return run;
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &KeepBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &run.body);
    run.result = curl_easy_perform(easy);
    curl_easy_cleanup(easy);
    run.status = state.statusLine;
    return run;
}

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnvironment {
public:
    // A null value removes the variable for the scope instead of setting it to an empty string.
    ScopedEnvironment(const char* name, const char* value) : name_(name) {
        // Copied before the change, since the pointer from getenv may no longer hold the old text
        // after setenv or unsetenv.
        if (const char* old = getenv(name)) old_ = std::string(old);
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    // A variable that was set but empty goes back to empty, and one that was not set is removed
    // again; the optional keeps the two apart.
    ~ScopedEnvironment() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass string
    // literals.
    const char* name_;
    std::optional<std::string> old_;
};

// Walks through a polled download, a freed handle, a synchronous post, an error page and HEAD
// requests, all against one server.
TEST(Http, FetchesWithProgressAndStatus) {
    httplib::Server server;
    AddRoutes(server);
    LoopbackServer running(&server);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(running.port());

    HttpRequest get;
    get.url = base + QStringLiteral("/data");
    get.userAgent = QStringLiteral("Quillmark");
    const HttpHandle h = HttpStart(get);
    ASSERT_NE(h, 0u);
    EXPECT_EQ(RunToEnd(h), kHttpFinished);
    EXPECT_EQ(HttpProgress(h), 200000);
    EXPECT_EQ(HttpStatus(h), QStringLiteral("200 OK"));
    EXPECT_EQ(HttpReplyBytes(h).size(), 200000);
    HttpFree(h);
    // Set back to running so that the check below proves the call on the freed handle wrote the
    // state itself.
    HttpState state = kHttpRunning;
    EXPECT_EQ(HttpProgress(h, &state), -1);
    EXPECT_EQ(state, kHttpFailed);

    HttpRequest post;
    post.url = base + QStringLiteral("/echo");
    post.body = QStringLiteral("name=Zoë").toUtf8();
    // The value carries a line break that would start a second header if sent as it is. The
    // expected echo has two spaces where CR and LF stood, so the text after them is still part of
    // X-Mailer.
    post.headers = {{"X-Mailer", "Quillmark\r\nInjected: yes"}};
    // A synchronous transfer is over when HttpStart returns, so one look at the state is enough
    // and no polling follows.
    post.synchronous = true;
    const HttpHandle p = HttpStart(post);
    HttpProgress(p, &state);
    EXPECT_EQ(state, kHttpFinished);
    EXPECT_EQ(QString::fromUtf8(HttpReplyBytes(p)), QStringLiteral("Quillmark  Injected: yes|name=Zoë"));
    HttpFree(p);

    HttpRequest missing;
    missing.url = base + QStringLiteral("/missing");
    const HttpHandle m = HttpStart(missing);
    // A 404 still counts as finished: the state speaks of the transfer, the status code of the
    // server's answer.
    EXPECT_EQ(RunToEnd(m), kHttpFinished);
    EXPECT_EQ(HttpStatusCode(m), 404);
    HttpFree(m);

    EXPECT_EQ(HttpHead(base + QStringLiteral("/data")), 200);
    // Nothing is expected to listen on port 1, so no answer comes and the result is 0 in place of
    // a status.
    EXPECT_EQ(HttpHead(QStringLiteral("http://127.0.0.1:1/")), 0);
}

TEST(Http, AbortStopsARunningTransfer) {
    httplib::Server server;
    AddRoutes(server);
    LoopbackServer running(&server);
    HttpRequest slow;
    slow.url = QStringLiteral("http://127.0.0.1:%1/slow").arg(running.port());
    const HttpHandle h = HttpStart(slow);
    HttpState state = kHttpRunning;
    qint64 received = 0;
    // Waits for the first bytes, so that the abort meets a transfer in full flow and not one still
    // connecting. After 100 waits it gives up, and the check on received fails.
    for (int i = 0; i < 100 && received == 0; ++i) received = HttpWait(h, 50, &state);
    EXPECT_GT(received, 0);
    EXPECT_EQ(state, kHttpRunning);
    HttpAbort(h);
    // The handle stays usable after the abort: state and message can be read until HttpFree.
    HttpProgress(h, &state);
    EXPECT_EQ(state, kHttpAborted);
    EXPECT_FALSE(HttpError(h).isEmpty());
    HttpFree(h);
}

TEST(Http, UnreachableHostFailsWithAMessage) {
    HttpRequest request;
    request.url = QStringLiteral("http://127.0.0.1:1/");
    const HttpHandle h = HttpStart(request);
    EXPECT_EQ(RunToEnd(h), kHttpFailed);
    EXPECT_FALSE(HttpError(h).isEmpty());
    HttpFree(h);
}

// Takes one self-signed certificate through four situations: not trusted, trusted, no longer
// trusted, and trusted but reached under another name. The environment variable is changed between
// transfers in the same process, so each new transfer has to heed its present value.
TEST(Http, RefusesAnUnverifiedCertificateAndTrustsTheExtraCaFile) {
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    // With -x509 the certificate signs itself and can serve as its own CA file; -nodes leaves the
    // key without a passphrase, so the server can load it unattended. The only name it carries for
    // matching is the address 127.0.0.1.
    openssl.start(QStringLiteral("openssl"),
                                     {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                      QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                                      QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=Quillmark test"), QStringLiteral("-addext"),
                                      QStringLiteral("subjectAltName=IP:127.0.0.1")});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << "openssl is needed to make the test certificate";
    httplib::SSLServer server(cert.toUtf8().constData(), key.toUtf8().constData());
    AddRoutes(server);
    LoopbackServer running(&server);
    HttpRequest request;
    request.url = QStringLiteral("https://127.0.0.1:%1/data").arg(running.port());

    EasyOptions easy;
    easy.url = request.url.toUtf8();

    // A value inherited from the shell that runs the tests could otherwise change the outcome.
    unsetenv("QUILLMARK_CA_FILE");
    HttpHandle h = HttpStart(request);
    EXPECT_EQ(RunToEnd(h), kHttpFailed);
    // The handshake fails before any request is sent, so not one byte of the body may arrive.
    EXPECT_TRUE(HttpReplyBytes(h).isEmpty());
    HttpFree(h);
    EXPECT_EQ(HttpHead(request.url), 0);
    // The easy handle gives libcurl's own code, which shows that verification was the cause;
    // kHttpFailed alone could mean any failure.
    EXPECT_EQ(PerformEasy(easy).result, CURLE_PEER_FAILED_VERIFICATION);

    setenv("QUILLMARK_CA_FILE", cert.toUtf8().constData(), 1);
    h = HttpStart(request);
    EXPECT_EQ(RunToEnd(h), kHttpFinished) << HttpError(h).toStdString();
    EXPECT_EQ(HttpReplyBytes(h).size(), 200000);
    HttpFree(h);
    EXPECT_EQ(HttpHead(request.url), 200);
    EXPECT_EQ(PerformEasy(easy).status, QStringLiteral("200 OK"));

    // A connection kept open from a trusted transfer is not used once the
    // CA file is no longer trusted.
    unsetenv("QUILLMARK_CA_FILE");
    h = HttpStart(request);
    EXPECT_EQ(RunToEnd(h), kHttpFailed);
    HttpFree(h);
    setenv("QUILLMARK_CA_FILE", cert.toUtf8().constData(), 1);

    // Trusting the CA does not waive the host-name check: the certificate
    // names 127.0.0.1, not localhost.
    request.url = QStringLiteral("https://localhost:%1/data").arg(running.port());
    h = HttpStart(request);
    EXPECT_EQ(RunToEnd(h), kHttpFailed);
    HttpFree(h);
    easy.url = request.url.toUtf8();
    // The exact code matters here too: a localhost that did not resolve or refused the connection
    // would also end as kHttpFailed, but not with this result.
    EXPECT_EQ(PerformEasy(easy).result, CURLE_PEER_FAILED_VERIFICATION);
    // The environment belongs to the whole process, so the variable is removed for the tests that
    // follow.
    unsetenv("QUILLMARK_CA_FILE");
}

TEST(Http, EasySetUpReadsTheStatusAndUsesOnlyTheProxyItIsGiven) {
    httplib::Server server;
    AddRoutes(server);
    LoopbackServer running(&server);
    // A forward proxy answers for any address it is asked for.
    httplib::Server proxyServer;
    // Matches whatever address is asked for and sends back the credentials it received. The body
    // thus proves both that the request went through the proxy and what login it carried.
    proxyServer.Get(".*", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content("proxied " + req.get_header_value("Proxy-Authorization"), "text/plain");
    });
    LoopbackServer proxy(&proxyServer);
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(running.port());
    const QString refusing = QStringLiteral("http://127.0.0.1:1");

    HttpProxy working;
    working.type = QStringLiteral("http");
    working.host = QStringLiteral("127.0.0.1");
    working.port = proxy.port();
    working.user = QStringLiteral("staff");
    working.password = QStringLiteral("pass:word");  // a ":" stays in the password
    // Differs from the working proxy in its port alone, so a failure can only come from the
    // refused connection.
    HttpProxy closed = working;
    closed.port = 1;
    // Basic credentials are user and password joined by a colon, in base64. The first colon ends
    // the user name, so staff:pass:word reads as user staff with password pass:word.
    const QByteArray basic = "proxied Basic " + QByteArray("staff:pass:word").toBase64();

    // Each row pairs a proxy setting and an environment with the expected outcome. Where the
    // environment's proxy must be ignored, success is the proof by itself: that address refuses
    // connections, so a transfer that used it could not end with CURLE_OK.
    const struct {
        const char* name;
        const char* path;
        HttpProxy proxy;
        const char* environmentProxy;  // the http_proxy variable; null = unset
        bool followEnvironment;
        CURLcode result;
        QString status;
        QByteArray body;  // checked when not empty
    } rows[] = {
        {"direct", "/data", HttpProxy(), nullptr, false, CURLE_OK, "200 OK", QByteArray(200000, 'q')},
        {"status of a missing page", "/missing", HttpProxy(), nullptr, false, CURLE_OK, "404 Not Found", "no"},
        {"through the given proxy", "/data", working, nullptr, false, CURLE_OK, "200 OK", basic},
        {"a given proxy that refuses", "/data", closed, nullptr, false, CURLE_COULDNT_CONNECT, "", ""},
        {"the environment's proxy is ignored", "/data", HttpProxy(), "http://127.0.0.1:1", false, CURLE_OK,
         "200 OK", ""},
        {"the environment's proxy when asked", "/data", HttpProxy(), "http://127.0.0.1:1", true,
         CURLE_COULDNT_CONNECT, "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Lives for one pass of the loop, so every row starts from the environment as it was
        // before the test. The lower-case name is the one libcurl reads for http addresses.
        const ScopedEnvironment proxyVariable("http_proxy", row.environmentProxy);
        const ScopedEnvironment noProxy("no_proxy", nullptr);
        const ScopedEnvironment noProxyUpper("NO_PROXY", nullptr);
        EasyOptions options;
        options.url = (base + QLatin1String(row.path)).toUtf8();
        options.proxy = row.proxy;
        options.environmentProxy = row.followEnvironment;
        const EasyRun run = PerformEasy(options);
        EXPECT_EQ(run.result, row.result) << curl_easy_strerror(run.result);
        EXPECT_EQ(run.status, row.status);
        if (!row.body.isEmpty()) {
            EXPECT_EQ(run.body, row.body);
        }
    }
    EasyOptions other;
    other.url = "ftp://127.0.0.1:1/";
    // The scheme is refused before any connection is tried; otherwise port 1 would give
    // CURLE_COULDNT_CONNECT.
    EXPECT_EQ(PerformEasy(other).result, CURLE_UNSUPPORTED_PROTOCOL) << "http and https only";
}

TEST(Http, WorksFromAWorkerThread) {
    httplib::Server server;
    AddRoutes(server);
    LoopbackServer running(&server);
    HttpState state = kHttpRunning;
    qint64 size = 0;
    // The handle is started, polled, read and freed on this one thread. The results go out through
    // captured variables, which the main thread reads only after the join.
    std::thread worker([&] {
        HttpRequest request;
        request.url = QStringLiteral("http://127.0.0.1:%1/data").arg(running.port());
        const HttpHandle h = HttpStart(request);
        state = RunToEnd(h);
        size = HttpReplyBytes(h).size();
        HttpFree(h);
    });
    worker.join();
    EXPECT_EQ(state, kHttpFinished);
    EXPECT_EQ(size, 200000);
}

// GnuTLS, which libcurl brings for protocols the program never speaks, asks
// the program at load whether to skip setting itself up. The answer must bind
// to the program's own hook, not to GnuTLS's default: this executable is
// linked as the program is and loads libcurl, so the dynamic linker's record
// of its start shows where GnuTLS's question went.
TEST(Http, GnuTlsBroughtByCurlTakesTheProgramsAnswerToSkipItsSetUp) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The resolved path is used both to start the child and to recognise it in the record, so the
    // two spellings agree.
    const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Makes the dynamic linker write down which library's symbol was bound to which file.
    // LD_DEBUG_OUTPUT is only the start of a file name: the linker adds the process number, which
    // is why the folder is listed below.
    environment.insert(QStringLiteral("LD_DEBUG"), QStringLiteral("bindings"));
    environment.insert(QStringLiteral("LD_DEBUG_OUTPUT"), dir.filePath(QStringLiteral("bindings")));
    child.setProcessEnvironment(environment);
    child.setStandardOutputFile(QProcess::nullDevice());
    // Listing the tests loads the libraries as a normal start does but runs no test, so this one
    // does not start itself again and again.
    child.start(self, {QStringLiteral("--gtest_list_tests")});
    ASSERT_TRUE(child.waitForFinished(60000));
    ASSERT_EQ(child.exitCode(), 0);
    QStringList answers;
    // Tells a libcurl without GnuTLS, where the test is skipped, from a GnuTLS that never looked
    // for the hook, where it fails.
    bool gnutlsLoaded = false;
    for (const QString& name : QDir(dir.path()).entryList(QDir::Files)) {
        QFile record(dir.filePath(name));
        ASSERT_TRUE(record.open(QIODevice::ReadOnly));
        for (const QByteArray& line : record.readAll().split('\n')) {
            if (!line.contains("libgnutls")) continue;
            gnutlsLoaded = true;
            // A binding line names the asking file, then "to" and the file that supplied the
            // symbol. The check below wants this executable after the "to"; any other file there
            // means that another definition was taken.
            if (line.contains("`_gnutls_global_init_skip'")) answers << QString::fromUtf8(line.simplified());
        }
    }
    if (!gnutlsLoaded) GTEST_SKIP() << "this libcurl brings no GnuTLS";
    ASSERT_FALSE(answers.isEmpty()) << "GnuTLS asked nothing";
    for (const QString& answer : answers)
        EXPECT_TRUE(answer.contains(QStringLiteral("to ") + self + QStringLiteral(" [0]"))) << answer.toStdString();
}

}  // namespace
