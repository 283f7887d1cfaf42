// The transport against the stand-in on loopback: both transports, failover,
// retries, screening, stalls, binary downloads and the exact error texts.

#include "core/http_status.h"
#include "net/http_transport.h"
#include "net/request_envelope.h"
#include "transport_test_support.h"

#include <curl/curl.h>

using namespace qm;
using transport_test::HubTest;

namespace {

// Wording expected inside the second transport's connection error, kept apart from the long
// literal in RefusedConnectionTexts.
const QString kProxyHint = QStringLiteral(
    "If you need to set proxy settings to use the Internet properly then you can find these in 'Options'.");

// The default body for Send. It is never empty, which matters because the header test shows an
// empty body going out as a GET and any other as a POST.
QString HttpEnvelope() { return BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, QString()); }

struct TransportTest : HubTest {
    // Clears the old error first, so a reused record cannot show one from an earlier request. The
    // snapshot is taken anew on each call, so settings must be changed before Send, not after it.
    QString Send(const QString& url, const QString& body, RequestRecord& record) {
        record.error.clear();
        return HttpRequest(url, body, record, TakeTransportSnapshot());
    }

    // Two arguments or fewer come here; a test that must inspect data, dataSize or received passes
    // its own record to the overload above. The local record is gone on return, so its error is
    // copied to lastError.
    QString Send(const QString& url, const QString& body = HttpEnvelope()) {
        RequestRecord record;
        lastReply = Send(url, body, record);
        lastError = record.error;
        return lastReply;
    }

    // Gives an absolute URL, so the host is fixed by the port chosen here and not by the server
    // index.
    QString FileUrl(const QString& name, bool secondary = false) const {
        return "http://127.0.0.1:" + QString::number(secondary ? hub->SecondaryPort() : hub->PrimaryPort()) +
               "/files/" + name;
    }

    // A row of a table run on one transport choice: no faults or attempts left from the row before.
    void StartRow(int choice) {
        // UsingServer is left alone, so a row starts from the index where the row before ended.
        // Tests that check exact indices or hosts must set it themselves.
        hub->ClearFaults();
        ClearAttempts();
        connectionSettings.ServerConnection = choice;
    }

    // Server indices in the order they were tried, ready to compare with an expected walk.
    std::vector<int> Indices() {
        std::vector<int> out;
        for (const auto& a : Attempts()) out.push_back(a.index);
        return out;
    }

    // Set only by the Send without a record argument; after the other overload these still hold
    // the values of an earlier request.
    QString lastReply;
    QString lastError;
};

// The low bit of the index picks the host: even is primary, odd is secondary. https needs both
// ServerSSL and the caller's allowSecure. The second edition has its own pair of hosts, but
// "version" goes to the main pair whatever the edition.
TEST_F(TransportTest, BaseUrlFollowsSecurityHostBitAndEdition) {
    serverHosts.mainPrimary = "main-a.example.org";
    serverHosts.mainSecondary = "main-b.example.org";
    serverHosts.secondPrimary = "second-a.example.org";
    serverHosts.secondSecondary = "second-b.example.org";
    // For example, index 5 is binary 101, so its low bit is 1 and the main edition gets main-b;
    // index 3 in the second edition likewise gets second-b.
    const struct {
        int ssl, allowSecure, secondEdition, index;
        const char* command;
        const char* expected;
    } rows[] = {
        {1, 1, 0, 0, "getusers", "https://main-a.example.org/live/"},
        {1, 0, 0, 0, "getusers", "http://main-a.example.org/live/"},
        {0, 1, 0, 1, "getusers", "http://main-b.example.org/live/"},
        {1, 1, 0, 5, "getusers", "https://main-b.example.org/live/"},
        {1, 1, 1, 0, "getusers", "https://second-a.example.org/live/"},
        {1, 1, 1, 3, "getusers", "https://second-b.example.org/live/"},
        {1, 1, 1, 0, "version", "https://main-a.example.org/live/"},
        {1, 1, 1, 1, "version", "https://main-b.example.org/live/"},
    };
    for (const auto& row : rows) {
        connectionSettings.ServerSSL = row.ssl;
        programIdentity.secondEditionFlag = row.secondEdition;
        // The edition is held in two flags, so both are set on each row and always as opposites.
        programIdentity.mainEditionFlag = !row.secondEdition;
        EXPECT_EQ(ServerBaseUrl(row.index, row.allowSecure, row.command), row.expected)
            << row.command << " index " << row.index << " edition " << row.secondEdition;
    }
}

// An index packs transport and host together as transport * 2 + host. Choice 0 walks all six
// values, the other choices only the pair of their own transport, and each request gives up after
// eleven attempts. From index 3 the walk is 3, 4, 5, 0 and so on, ending on 1.
TEST_F(TransportTest, FailoverWalkWithBothHostsRefusing) {
    BothHostsDown();
    const struct {
        int choice;
        qint64 start;
        std::vector<int> indices;
    } rows[] = {
        {0, 0, {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4}},
        {0, -1, {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4}},  // offline marker counts as 0
        {0, 3, {3, 4, 5, 0, 1, 2, 3, 4, 5, 0, 1}},
        {1, 0, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
        {3, 4, {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},   // "Direct (Via IE on Win)" is Direct
        {2, 0, {2, 3, 2, 3, 2, 3, 2, 3, 2, 3, 2}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("choice " + std::to_string(row.choice) + " from " + std::to_string(row.start));
        ClearAttempts();
        connectionSettings.ServerConnection = row.choice;
        // Set on every row because the request before has moved it. A start outside the chosen
        // pair is brought into it: with choice 2, a start of 0 becomes 2.
        connectionSettings.UsingServer = row.start;
        EXPECT_EQ(Send("getusers"), QString());
        EXPECT_EQ(Indices(), row.indices);
        // The stored index is that of the last attempt made, not the one that would come next.
        EXPECT_EQ(connectionSettings.UsingServer.load(), row.indices.back());
        const auto seen = Attempts();
        for (const auto& a : seen) {
            // Dropping the host bit leaves the transport: 0 and 1 give 0, 2 and 3 give 1, 4 and 5
            // give 2.
            EXPECT_EQ(a.transport, a.index >> 1);
            // Half a second's pause before the fifth and later attempts only.
            EXPECT_EQ(a.pausedMs > 0, a.attempt >= 4) << "attempt " << a.attempt;
            // A refused connection means nothing was delivered, the same condition under which a
            // write may be sent again.
            EXPECT_FALSE(a.reached);
        }
    }
}

// With only the primary stopped, index 0 fails and index 1 answers. Success leaves the index where
// it is, so the next request goes straight to the working host instead of trying the dead one
// again.
TEST_F(TransportTest, IndexStaysOnTheHostThatAnswered) {
    ASSERT_TRUE(hub->SetListener("primary", false));
    EXPECT_TRUE(Send("getusers").startsWith("{"));
    EXPECT_EQ(Indices(), (std::vector<int>{0, 1}));
    EXPECT_EQ(Attempts()[0].error, "Request failed.");

    ClearAttempts();
    EXPECT_TRUE(Send("getusers").startsWith("{"));
    EXPECT_EQ(Indices(), (std::vector<int>{1}));  // starts where the last request ended
    EXPECT_EQ(Received("getusers").back().host, "secondary");
}

// A request that failed altogether also leaves its last index behind, and the next one resumes
// there instead of going back to 0.
TEST_F(TransportTest, IndexPersistsIntoTheNextRequest) {
    BothHostsDown();
    Send("getusers");
    // Eleven attempts from index 0 make ten steps, and 10 mod 6 is 4. This is asserted because the
    // expected walk below starts from it.
    ASSERT_EQ(connectionSettings.UsingServer.load(), 4);
    // Both hosts are brought back, so refusals cannot explain the two attempts that fail below.
    ASSERT_TRUE(hub->SetListener("primary", true));
    ASSERT_TRUE(hub->SetListener("secondary", true));

    ClearAttempts();
    EXPECT_TRUE(Send("getusers").startsWith("{"));
    // Index 4 and 5 send nothing; the walk comes round to the first transport.
    EXPECT_EQ(Indices(), (std::vector<int>{4, 5, 0}));
}

TEST_F(TransportTest, EachTransportSendsItsOwnHeaders) {
    hub->AddDownload("notes.txt", "plain notes");
    const std::string json = "application/json; charset=UTF-8";
    const struct {
        int choice, compression;
        bool get;
        std::string agent, contentType, encoding;
    } rows[] = {
        {1, 0, false, "Firefox 54.0", json, "<none>"},
        {1, 1, false, "Firefox 54.0", json, "gzip"},
        {1, 0, true, "Firefox 54.0", json, "<none>"},  // every text request, GET included
        {2, 0, false, "Quillmark", json, "<none>"},
        {2, 1, false, "Quillmark", json, "gzip"},
        {2, 1, true, "Quillmark", "<none>", "<none>"},  // no custom lines without a body
    };
    for (const auto& row : rows) {
        SCOPED_TRACE("choice " + std::to_string(row.choice) + " compression " + std::to_string(row.compression) +
                     (row.get ? " GET" : " POST"));
        // Without this the requests of earlier rows would still be counted, and the check for
        // exactly one would fail.
        hub->ClearLog();
        connectionSettings.ServerConnection = row.choice;
        connectionSettings.Compression = row.compression;
        // The log is searched by command for a POST and by file name for a download.
        const std::string command = row.get ? "notes.txt" : "getpackages";
        // The body is written with single quotes for JSON's double quotes and a backtick for an
        // apostrophe, so {'from':'it`s'} must arrive as {"from":"it's"}.
        const QString reply = row.get ? Send(FileUrl("notes.txt"), QString()) : Send("getpackages", "{'from':'it`s'}");
        EXPECT_FALSE(reply.isEmpty());
        const auto got = Received(command);
        // Stops the test here when nothing arrived, since the lines below index got[0].
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].method, row.get ? "GET" : "POST");
        EXPECT_EQ(got[0].userAgent, row.agent);
        EXPECT_EQ(Header(got[0], "Content-Type"), row.contentType);
        EXPECT_EQ(Header(got[0], "Accept-Encoding"), row.encoding);
        EXPECT_EQ(Header(got[0], "Authorization"), "<none>");
        if (!row.get) {
            EXPECT_EQ(got[0].body, R"({"from":"it's"})");  // quotes swapped before sending
        }
    }
}

// The key belongs to requests for aiHost alone. Each row sends one request there and one to the
// ordinary service, to show that the key does not go along with the second.
TEST_F(TransportTest, AiServiceGetsKeyAndOrganisation) {
    serverHosts.aiHost = "127.0.0.1:" + QString::number(hub->SecondaryPort());
    aiServiceAccess.key = "sk-test-key";
    // The spaces around the name are deliberate: the header is expected without them.
    aiServiceAccess.organisation = "  org-larkspur ";
    const QString aiUrl = "http://" + serverHosts.aiHost + "/live/getpackages";
    const struct {
        int choice;
        // Only the first transport sends the organisation header; the second sends the key without
        // it.
        std::string organisation;
    } rows[] = {{1, "org-larkspur"}, {2, "<none>"}};
    for (const auto& row : rows) {
        SCOPED_TRACE("choice " + std::to_string(row.choice));
        hub->ClearLog();
        connectionSettings.ServerConnection = row.choice;
        EXPECT_TRUE(Send(aiUrl, "{}").startsWith("{"));
        EXPECT_TRUE(Send("getpackages", "{}").startsWith("{"));  // the service itself: no key
        const auto got = Received("getpackages");
        // Exactly two also proves that neither request was repeated, so got[0] is the AI request
        // and got[1] the ordinary one.
        ASSERT_EQ(got.size(), 2u);
        EXPECT_EQ(got[0].host, "secondary");
        EXPECT_EQ(Header(got[0], "Authorization"), "Bearer ***");  // the stand-in hides the key
        EXPECT_EQ(Header(got[0], "OpenAI-Organization"), row.organisation);
        EXPECT_EQ(Header(got[0], "Content-Type"), "application/json; charset=UTF-8");
        EXPECT_EQ(Header(got[1], "Authorization"), "<none>");
        EXPECT_EQ(Header(got[1], "OpenAI-Organization"), "<none>");
    }
}

// A reply that is an HTML page, an application server page or not JSON counts as a failed attempt
// for a read such as getusers. One bad reply therefore costs two attempts, and a lasting fault
// uses up all eleven. What remains at the end differs: "*" for an HTML page, nothing for an
// application server page, and the text itself when it is merely not JSON.
TEST_F(TransportTest, RepliesAreScreenedAndRetried) {
    const std::string unavailable = "Service temporarily unavailable";
    const struct {
        const char* name;
        const char* mode;
        // How many requests the fault spoils; -1 keeps it in force for all of them.
        int count;
        std::string text;
        int status;
        size_t attempts;
        QString reply;  // "{" = the real reply
        // Only as many characters as the prefix has are compared, so a row with an empty prefix
        // makes no demand on the error text.
        QString error;  // prefix of the final error
    } rows[] = {
        {"html page once", "html", 1, "", 0, 2, "{", ""},
        {"application server page once", "passenger", 1, "", 0, 2, "{", ""},
        {"non-JSON once", "text", 1, unavailable, 0, 2, "{", ""},
        {"html page always", "html", -1, "", 0, 11, "*", ""},
        {"application server page always", "passenger", -1, "", 0, 11, "", ""},
        {"non-JSON always: the last attempt keeps it", "text", -1, unavailable, 0, 11,
         QString::fromStdString(unavailable), ""},
        {"upper-case doctype", "body", -1, "<!DOCTYPE HTML><p>x</p>", 0, 11, "*", ""},
        {"line ends become CR", "body", 1, "{\"status\":\"ok\",\r\n\"a\":\"x\ny\"}", 0, 1,
         "{\"status\":\"ok\",\r\"a\":\"x\ry\"}", ""},
        {"HTTP error always", "http", -1, "busy", 503, 11, "", "503\r\n"},
    };
    // Screening must not depend on the transport, so the same table runs on both.
    for (int choice : {1, 2}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " on transport choice " + std::to_string(choice));
            StartRow(choice);
            AddFault("getusers", row.mode, row.count, row.text, row.status);
            const QString reply = Send("getusers");
            // The real reply is recognised by its opening only; other rows are compared whole. In
            // the line-end row CR LF becomes a single CR and a lone LF becomes CR too.
            if (row.reply == "{") EXPECT_TRUE(reply.startsWith("{\"status\":\"ok\"")) << reply.toStdString();
            else EXPECT_EQ(reply, row.reply);
            EXPECT_EQ(Attempts().size(), row.attempts);
            EXPECT_EQ(lastError.left(row.error.size()), row.error) << lastError.toStdString();
        }
    }
}

// The status number is the first line of the error text, and HttpStatusBody takes that whole text
// to find its explanation. The status decides the wording, not the "gone" sent by the server.
TEST_F(TransportTest, HttpErrorTextCarriesTheStatusForItsExplanation) {
    connectionSettings.ServerConnection = 1;
    AddFault("getusers", "http", -1, "gone", 404);
    Send("getusers");
    // Five characters are the three digits plus CR LF.
    EXPECT_EQ(lastError.left(5), "404\r\n");
    EXPECT_EQ(HttpStatusBody(lastError),
              "The server cannot find the requested resource.  You may be out of date?");
}

// An absolute URL gets three attempts instead of eleven. Choice 0 spends one on each transport,
// while choices 1 and 2 try their own three times. Transports are compared and not indices,
// because the URL already fixes the host.
TEST_F(TransportTest, AbsoluteUrlsMakeAtMostThreeAttempts) {
    const struct {
        int choice;
        std::vector<int> transports;
    } rows[] = {{0, {0, 1, 2}}, {1, {0, 0, 0}}, {2, {1, 1, 1}}};
    for (const auto& row : rows) {
        SCOPED_TRACE("choice " + std::to_string(row.choice));
        ClearAttempts();
        connectionSettings.ServerConnection = row.choice;
        connectionSettings.UsingServer = 0;
        EXPECT_EQ(Send(FileUrl("missing.bin"), QString()), QString());
        std::vector<int> transports;
        for (const auto& a : Attempts()) transports.push_back(a.transport);
        EXPECT_EQ(transports, row.transports);
        EXPECT_EQ(lastError.left(5), "404\r\n");
    }
}

TEST_F(TransportTest, BinaryDownloadDeliversExactBytes) {
    std::string bytes;
    // A mixed pattern in which all 256 byte values occur, so a NUL, a line end or a byte above 127
    // that was changed on the way would show. Text replies have their line ends rewritten; a
    // download must not.
    for (int i = 0; i < 70000; ++i) bytes += char((i * 7919 + i / 3) & 0xFF);
    bytes += "\r\n\n\0tail";
    hub->AddDownload("update.bin", bytes);
    hub->AddDownload("empty.bin", "");
    const struct {
        int choice;
        const char* file;
        // What the record must hold afterwards. The failing row expects "untouched", since an
        // error may not overwrite the caller's data.
        QByteArray data;
        QString error;
        size_t attempts;
    } rows[] = {
        {1, "update.bin", QByteArray::fromStdString(bytes), "", 1},
        {2, "update.bin", QByteArray::fromStdString(bytes), "", 1},
        // An empty file is an empty block on both transports, never a memory failure.
        {1, "empty.bin", QByteArray(), "", 1},
        {2, "empty.bin", QByteArray(), "", 1},
        {1, "missing.bin", QByteArray("untouched"), "404\r\nNot Found", 3},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.file) + " on choice " + std::to_string(row.choice));
        ClearAttempts();
        connectionSettings.ServerConnection = row.choice;
        RequestRecord record;
        // Filled beforehand so that the two outcomes can be told apart: a good download replaces
        // it, even with an empty block, and a failed one leaves it.
        record.data = QByteArray("untouched");
        const QString reply = Send(FileUrl(row.file), QString(), record);
        // The bytes are delivered through the record, so the returned text is empty on success as
        // well as on failure.
        EXPECT_EQ(reply, QString());
        EXPECT_EQ(record.error, row.error);
        ASSERT_TRUE(record.data.has_value());
        // Compared inside EXPECT_TRUE so that a mismatch prints the size and not 70,000 bytes.
        EXPECT_TRUE(*record.data == row.data) << record.data->size() << " bytes";
        if (row.error.isEmpty()) {
            EXPECT_EQ(record.dataSize, row.data.size());
            EXPECT_EQ(record.received.load(), row.data.size());
        } else {
            // A failed download must not leave a progress count behind.
            EXPECT_EQ(record.received.load(), 0);
        }
        EXPECT_EQ(Attempts().size(), row.attempts);
    }
}

// The transports report a refusal differently. The first gives a short fixed text; the second
// leaves the error empty on every attempt but the last, where libcurl's message is joined with the
// proxy hint and the notice about the backup.
TEST_F(TransportTest, RefusedConnectionTexts) {
    BothHostsDown();
    connectionSettings.ServerConnection = 1;
    Send("getusers");
    EXPECT_EQ(lastError, "Request failed.");

    ClearAttempts();
    connectionSettings.ServerConnection = 2;
    Send("getusers");
    const auto seen = Attempts();
    ASSERT_EQ(seen.size(), 11u);
    // Written as i + 1 < size to stop one short of the last attempt, the only one that may carry
    // an error.
    for (size_t i = 0; i + 1 < seen.size(); ++i) EXPECT_EQ(seen[i].error, QString()) << "attempt " << i;
    // libcurl's own wording is fetched at run time, because it may vary with the library the
    // program is linked to.
    const QString expected = QString::fromUtf8(curl_easy_strerror(CURLE_COULDNT_CONNECT)) + ".\r\r" + kProxyHint +
                             "\r~grey \rWe perform a full database backup between 3AM and 5AM UK time.  We are "
                             "'offline' at some point during this time or it could be that our server is "
                             "temporarily unavailable for some other reason.  You could try again later... ~black ";
    EXPECT_EQ(lastError, expected);
}

// Attempt 0 fails on the second transport, but it is not the last one allowed, so its libcurl
// error is not kept. Cancelling then prevents any further attempt, and the request ends with
// neither reply nor error.
TEST_F(TransportTest, CurlErrorIsKeptOnlyOnTheLastAllowedAttempt) {
    BothHostsDown();
    connectionSettings.ServerConnection = 2;
    // Assigning an observer replaces the one before, so this one must add to attempts itself or
    // Attempts() would stay empty.
    transportSettings.attemptObserver = [this](const TransportAttempt& a) {
        // The list is guarded by this mutex, so the push is made under it.
        std::lock_guard<std::mutex> lock(attemptsMutex);
        attempts.push_back(a);
        progressState.transferCancelled = 1;  // Cancel pressed during the first attempt
    };
    EXPECT_EQ(Send("getusers"), QString());
    EXPECT_EQ(Attempts().size(), 1u);  // the attempt ran to its end, no other started
    EXPECT_EQ(lastError, QString());
}

// The fault is placed once and on the primary only. The first attempt hangs past the stall limit
// and is aborted, and the second moves to the other host and gets a real reply.
TEST_F(TransportTest, StalledRequestIsAbortedAndRetried) {
    const struct {
        int choice;
        const char* mode;
        QString firstError;
    } rows[] = {
        {1, "stall", "Request aborted."},  // first byte, then silence
        {1, "delay", "Request aborted."},  // silence before the headers
        {2, "stall", ""},                  // libcurl: kept only on the last attempt
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.mode) + " on choice " + std::to_string(row.choice));
        ClearAttempts();
        connectionSettings.ServerConnection = row.choice;
        // The row before ended on a secondary index. Starting there would miss the fault, and the
        // request would succeed at the first attempt.
        connectionSettings.UsingServer = 0;
        transportSettings.stallMs = transport_test::kTestStallMs;
        AddFault("getusers", row.mode, 1, "", 0, transport_test::kPastTheStallMs, "primary");
        EXPECT_TRUE(Send("getusers").startsWith("{\"status\":\"ok\""));
        const auto seen = Attempts();
        ASSERT_EQ(seen.size(), 2u);
        EXPECT_EQ(seen[0].error, row.firstError);
        // The server had the request although no full reply came back. For a read that does not
        // matter; for a write it forbids a second try.
        EXPECT_TRUE(seen[0].reached);
        EXPECT_EQ(seen[1].index & 1, 1);  // answered by the secondary host
    }
}

// Repeating a write that the server may already have carried out could do it twice. A write is
// therefore tried again after a refused connection but not after a bad page, an HTTP error or a
// stall, where the outcome is unknown. With the primary refusing there are two attempts but one
// request received.
TEST_F(TransportTest, WritesAreSentAgainOnlyWhenNothingReachedTheServer) {
    const struct {
        const char* name;
        const char* command;
        const char* mode;  // "" = no fault; "down" = both hosts refuse; "primary down"
        int choice;
        // Received counts requests that arrived at either host, attempts counts tries by the
        // client; with both hosts refusing they are 0 and 11.
        size_t received;
        size_t attempts;
    } rows[] = {
        {"read after an HTML page", "getusers", "html", 1, 2, 2},
        {"write after an HTML page", "uploadsubject", "html", 1, 1, 1},
        {"write after non-JSON text", "uploadsubject", "text", 2, 1, 1},
        {"write after an HTTP error", "deletesubject", "http", 2, 1, 1},
        {"write after a stall", "uploadsubject", "stall", 1, 1, 1},
        {"write with the primary refusing", "uploadsubject", "primary down", 1, 1, 2},
        {"write with both refusing", "uploadsubject", "down", 2, 0, 11},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        hub->ClearFaults();
        hub->ClearLog();
        ClearAttempts();
        // An earlier row may have stopped a listener, so both are started again before this row's
        // own condition is set.
        hub->SetListener("primary", true);
        hub->SetListener("secondary", true);
        connectionSettings.ServerConnection = row.choice;
        connectionSettings.UsingServer = 0;
        const std::string mode = row.mode;
        // The two "down" modes stop listeners and are not faults, so they must be caught before
        // AddFault is called.
        if (mode == "down") BothHostsDown();
        else if (mode == "primary down") hub->SetListener("primary", false);
        else AddFault(row.command, mode, 1, "", 503, transport_test::kPastTheStallMs);
        // Only the stall row gets the short limit. The others take the value of a default
        // TransportSettings, which undoes the change if a stall row ran before them.
        transportSettings.stallMs = mode == "stall" ? transport_test::kTestStallMs : TransportSettings().stallMs;
        RequestRecord record;
        const QString reply = Send(row.command, HttpEnvelope(), record);
        EXPECT_EQ(Received(row.command).size(), row.received);
        EXPECT_EQ(Attempts().size(), row.attempts);
        // With no second try allowed, the first attempt is also the last, so the text is handed on
        // just as it is after eleven failed reads.
        if (mode == "text") {
            EXPECT_EQ(reply, "Service temporarily unavailable");  // shown as a JSON error
        }
    }
}

// The forced rows send gzip although Compression is off, so decoding must follow what the reply is
// and not what the request asked for.
TEST_F(TransportTest, CompressedRepliesAreDecodedOnBothTransports) {
    const struct {
        int choice, compression;
        bool forced;
    } rows[] = {{1, 0, true}, {2, 0, true}, {1, 1, false}, {2, 1, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE("choice " + std::to_string(row.choice) + (row.forced ? " gzip not asked" : " gzip asked"));
        connectionSettings.ServerConnection = row.choice;
        connectionSettings.Compression = row.compression;
        if (row.forced) AddFault("getusers", "gzip");
        EXPECT_TRUE(Send("getusers").startsWith("{\"status\":\"ok\",\"users\":["));
    }
}

// Over the limit, a reply is refused as it arrives, whether its length is
// announced or only found while it is decompressed, and not asked for again.
TEST_F(TransportTest, RepliesOverTheLimitAreRefusedBeforeTheyAreHeldWhole) {
    // Fetched once without a fault, to learn the decoded size from which the two limits for the
    // compressed rows are derived.
    const QString students = Send("getstudents");
    ASSERT_TRUE(students.startsWith("{\"status\":\"ok\""));
    const qint64 decoded = students.toUtf8().size();
    // 26 characters before the padding, 3000 of padding and 2 after make 3028 bytes: over the
    // limit of 2000 and within that of 4000.
    const std::string announced = "{\"status\":\"ok\",\"padding\":\"" + std::string(3000, 'x') + "\"}";
    const struct {
        const char* name;
        const char* command;
        const char* mode;
        std::string text;
        qint64 limit;       // transportSettings.maxReplyBytes
        qint64 imageLimit;  // transportSettings.maxImageReplyBytes
        bool refused;
    } rows[] = {
        {"announced length over the limit", "getusers", "body", announced, 2000, kDefaultMaxImageReplyBytes, true},
        {"announced length within the limit", "getusers", "body", announced, 4000, kDefaultMaxImageReplyBytes, false},
        {"compressed, outgrows the limit as it is decoded", "getstudents", "gzip", "", decoded - 1,
         kDefaultMaxImageReplyBytes, true},
        {"compressed, decodes to exactly the limit", "getstudents", "gzip", "", decoded, kDefaultMaxImageReplyBytes,
         false},
        {"one image has its own limit", "downloadimage", "", "", kDefaultMaxReplyBytes, 100, true},
        {"other replies do not", "getusers", "", "", kDefaultMaxReplyBytes, 100, false},
    };
    for (int choice : {1, 2}) {
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + " on transport choice " + std::to_string(choice));
            StartRow(choice);
            // StartRow does not touch the limits, so both are set on every row, including the one
            // the row is not about.
            transportSettings.maxReplyBytes = row.limit;
            transportSettings.maxImageReplyBytes = row.imageLimit;
            if (*row.mode) AddFault(row.command, row.mode, -1, row.text);
            const QString body = QString::fromLatin1(row.command) == "downloadimage"
                                     ? BuildRequestEnvelope(qm::Credentials{"jpatel", "Bluebell2024"}, "'image':'50'")
                                     : HttpEnvelope();
            const QString reply = Send(row.command, body);
            if (row.refused) {
                EXPECT_EQ(reply, QString());
                // The error must name the limit that was applied, so the image request expects the
                // image limit. One side is made a std::string because comparing two char pointers
                // would compare addresses.
                EXPECT_EQ(lastError, ReplyTooLargeText(row.command == std::string("downloadimage") ? row.imageLimit
                                                                                                  : row.limit));
                // One attempt, even for reads that would otherwise be retried: asking again would
                // only bring the same oversized reply.
                EXPECT_EQ(Attempts().size(), 1u);
            } else {
                EXPECT_TRUE(reply.startsWith("{\"status\":\"ok\"")) << reply.left(80).toStdString();
                EXPECT_EQ(lastError, QString());
            }
        }
    }
    EXPECT_EQ(ReplyTooLargeText(kDefaultMaxReplyBytes), "The reply is larger than 256 MB, more than this program accepts.");
}

// The reply limit holds for downloads too. 5000 bytes against 4000 leaves the caller's data and
// the received count as if nothing had come, with no part of the file delivered.
TEST_F(TransportTest, ABinaryDownloadOverTheLimitDeliversNothing) {
    hub->AddDownload("big.bin", std::string(5000, 'b'));
    transportSettings.maxReplyBytes = 4000;
    for (int choice : {1, 2}) {
        SCOPED_TRACE("choice " + std::to_string(choice));
        StartRow(choice);
        RequestRecord record;
        record.data = QByteArray("untouched");
        EXPECT_EQ(Send(FileUrl("big.bin"), QString(), record), QString());
        EXPECT_EQ(record.error, ReplyTooLargeText(4000));
        EXPECT_EQ(*record.data, "untouched");
        EXPECT_EQ(record.received.load(), 0);
        EXPECT_EQ(Attempts().size(), 1u);
    }
}

// Types 1 and 2 give socks4 and socks5, while 0 and 3 both give http. Port 80 is left out of the
// URL whatever the type, and an empty host means no proxy even when it is turned on.
TEST_F(TransportTest, ProxyUrlOfTheFirstTransport) {
    const struct {
        int useProxy;
        const char* host;
        int port, type;
        const char* expected;
    } rows[] = {
        {1, "proxy.school.example", 8080, 0, "http://proxy.school.example:8080"},
        {1, "proxy.school.example", 80, 3, "http://proxy.school.example"},
        {1, "socks.school.example", 1080, 1, "socks4://socks.school.example:1080"},
        {1, "socks.school.example", 80, 2, "socks5://socks.school.example"},
        {1, "", 8080, 0, ""},
        {2, "proxy.school.example", 8080, 0, ""},  // only exactly 1 turns the proxy on
        {0, "proxy.school.example", 8080, 0, ""},
    };
    for (const auto& row : rows) {
        connectionSettings.UseProxy = row.useProxy;
        connectionSettings.Proxy = row.host;
        connectionSettings.Port = row.port;
        connectionSettings.Type = row.type;
        EXPECT_EQ(FirstTransportProxyUrl(), row.expected) << row.host << " " << row.port << " type " << row.type;
    }
}

// Saving and ordinary requests collect their replies in separate buffers, so one can run during
// the other without mixing text. The writes are interleaved here before either buffer is taken,
// which would expose a shared one.
TEST_F(TransportTest, SavingAndRequestBuffersAreSeparate) {
    // An array and not a literal, because the callbacks take a pointer to writable characters.
    char chunk[] = "abc";
    // libcurl requires a write callback to return size times count, here 1 * 3; a smaller number
    // makes it abort the transfer.
    EXPECT_EQ(WriteRequestTextChunk(chunk, 1, 3, nullptr), 3u);
    EXPECT_EQ(WriteSaveTextChunk(chunk, 1, 2, nullptr), 2u);
    // An empty chunk returns 0, which equals its size and so is no error, and adds nothing to the
    // "abc" already held.
    EXPECT_EQ(WriteRequestTextChunk(chunk, 1, 0, nullptr), 0u);
    EXPECT_EQ(TakeSaveTextReply(), "ab");
    EXPECT_EQ(TakeRequestTextReply(), "abc");
    EXPECT_EQ(TakeRequestTextReply(), QString());  // taking empties the buffer

    std::optional<QByteArray> block = QByteArray("old");
    // With nothing collected the call returns false and leaves the caller's block as it was.
    EXPECT_FALSE(TakeSaveBinaryReply(block));
    EXPECT_EQ(*block, "old");
    EXPECT_EQ(WriteSaveBinaryChunk(chunk, 3, 1, nullptr), 3u);
    EXPECT_TRUE(TakeSaveBinaryReply(block));
    EXPECT_EQ(*block, "abc");
    // A successful take empties the buffer, so a second one finds nothing. The binary form reports
    // this by its result, where the text form returns an empty string.
    EXPECT_FALSE(TakeSaveBinaryReply(block));
}

}  // namespace
