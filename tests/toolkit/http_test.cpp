// The HTTP facility against loopback servers: plain, and TLS with a
// certificate made for the test.

#define CPPHTTPLIB_OPENSSL_SUPPORT
#include <httplib.h>

#include "toolkit/http.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

using namespace tk;

namespace {

// Polls like the program: a step at a time until the transfer ends.
HttpState RunToEnd(HttpHandle handle, int maxPolls = 300) {
    HttpState state = kHttpRunning;
    for (int i = 0; i < maxPolls && state == kHttpRunning; ++i) HttpWait(handle, 100, &state);
    return state;
}

class LoopbackServer {
public:
    explicit LoopbackServer(httplib::Server* server) : server_(server) {
        port_ = server_->bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_->listen_after_bind(); });
        while (!server_->is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_->stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    httplib::Server* server_;
    std::thread thread_;
    int port_ = 0;
};

void AddRoutes(httplib::Server& server) {
    server.Get("/data", [](const httplib::Request&, httplib::Response& res) {
        res.set_content(std::string(200000, 'q'), "application/octet-stream");
    });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.set_content(req.get_header_value("X-Mailer") + "|" + req.body, "text/plain");
    });
    server.Get("/missing", [](const httplib::Request&, httplib::Response& res) {
        res.status = 404;
        res.set_content("no", "text/plain");
    });
    server.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        res.set_chunked_content_provider("application/octet-stream", [](size_t offset, httplib::DataSink& sink) {
            if (offset > 5000000) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            sink.write(std::string(1000, 's').data(), 1000);
            return true;
        });
    });
}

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
    HttpState state = kHttpRunning;
    EXPECT_EQ(HttpProgress(h, &state), -1);
    EXPECT_EQ(state, kHttpFailed);

    HttpRequest post;
    post.url = base + QStringLiteral("/echo");
    post.body = QStringLiteral("name=Zoë").toUtf8();
    post.headers = {{"X-Mailer", "Quillmark\r\nInjected: yes"}};
    post.synchronous = true;
    const HttpHandle p = HttpStart(post);
    HttpProgress(p, &state);
    EXPECT_EQ(state, kHttpFinished);
    EXPECT_EQ(QString::fromUtf8(HttpReplyBytes(p)), QStringLiteral("Quillmark  Injected: yes|name=Zoë"));
    HttpFree(p);

    HttpRequest missing;
    missing.url = base + QStringLiteral("/missing");
    const HttpHandle m = HttpStart(missing);
    EXPECT_EQ(RunToEnd(m), kHttpFinished);
    EXPECT_EQ(HttpStatusCode(m), 404);
    HttpFree(m);

    EXPECT_EQ(HttpHead(base + QStringLiteral("/data")), 200);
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
    for (int i = 0; i < 100 && received == 0; ++i) received = HttpWait(h, 50, &state);
    EXPECT_GT(received, 0);
    EXPECT_EQ(state, kHttpRunning);
    HttpAbort(h);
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

TEST(Http, RefusesAnUnverifiedCertificateAndTrustsTheExtraCaFile) {
    QTemporaryDir dir;
    const QString cert = dir.filePath(QStringLiteral("cert.pem"));
    const QString key = dir.filePath(QStringLiteral("key.pem"));
    QProcess openssl;
    openssl.setStandardOutputFile(QProcess::nullDevice());
    openssl.setStandardErrorFile(QProcess::nullDevice());
    openssl.start(QStringLiteral("openssl"),
                                     {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                                      QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-keyout"), key,
                                      QStringLiteral("-out"), cert, QStringLiteral("-days"), QStringLiteral("1"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=localhost"), QStringLiteral("-addext"),
                                      QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost")});
    ASSERT_TRUE(openssl.waitForFinished(60000));
    ASSERT_EQ(openssl.exitCode(), 0) << "openssl is needed to make the test certificate";
    httplib::SSLServer server(cert.toUtf8().constData(), key.toUtf8().constData());
    AddRoutes(server);
    LoopbackServer running(&server);
    HttpRequest request;
    request.url = QStringLiteral("https://127.0.0.1:%1/data").arg(running.port());

    unsetenv("QUILLMARK_CA_FILE");
    HttpHandle h = HttpStart(request);
    EXPECT_EQ(RunToEnd(h), kHttpFailed);
    EXPECT_TRUE(HttpReplyBytes(h).isEmpty());
    HttpFree(h);
    EXPECT_EQ(HttpHead(request.url), 0);

    setenv("QUILLMARK_CA_FILE", cert.toUtf8().constData(), 1);
    h = HttpStart(request);
    EXPECT_EQ(RunToEnd(h), kHttpFinished) << HttpError(h).toStdString();
    EXPECT_EQ(HttpReplyBytes(h).size(), 200000);
    HttpFree(h);
    EXPECT_EQ(HttpHead(request.url), 200);

    // Trusting the CA does not waive the host-name check.
    request.url = QStringLiteral("https://127.0.0.2:%1/data").arg(running.port());
    h = HttpStart(request);
    EXPECT_EQ(RunToEnd(h), kHttpFailed);
    HttpFree(h);
    unsetenv("QUILLMARK_CA_FILE");
}

TEST(Http, WorksFromAWorkerThread) {
    httplib::Server server;
    AddRoutes(server);
    LoopbackServer running(&server);
    HttpState state = kHttpRunning;
    qint64 size = 0;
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

}  // namespace
