/*
 * Serves a JSON command service over two HTTP listeners, and a control listener that sets faults,
 * the clock, the data and the listeners' state. A POST to /live/<command> is logged with secrets
 * masked, matched against the queued faults and passed to HandleCommand, which checks credentials
 * and access and picks one handler; a matched fault then decides how the reply is spoiled. mutex_
 * guards the store, log, faults, downloads and pinned clock while requests run, and the command
 * handlers run with it already held, so they must not lock it again. Fault waits use waitMutex_
 * instead, so other requests carry on. Start opens and seeds the store before it binds a port, and
 * Stop winds the listeners down before it closes the store.
 */
#include "hub.h"

#include "hub_request.h"
#include "json_util.h"
#include "wire_text.h"

#include <httplib.h>
#include <zlib.h>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace localhub {

// One service endpoint, kept when its server is stopped so that SetListener can bring it back on
// the same port.
struct Hub::Listener {
    std::string name;
    // 0 asks for any free port; StartListener then writes the bound one back here.
    int port = 0;
    std::unique_ptr<httplib::Server> server;
    // Runs the server's listen loop. It must be joined before the listener is started again or
    // destroyed, since dropping or overwriting a running std::thread ends the program.
    std::thread thread;
};

namespace {

const char* kBadCredentials = "Incorrect username or password.";

// Commands that answer without the teacher's credentials.
bool IsOpenCommand(const std::string& command) {
    return command == "getusernames" || command == "getpackages" || command == "version" || command == "subscribe";
}

// Works on the raw text, so a body that is not valid JSON is masked too. The first group keeps the
// member's name and the opening quote: "password":"abc" becomes "password":"***".
std::string RedactSecrets(const std::string& body) {
    static const std::regex secret(R"re(("(?:password|pass|openaikey|sortno|accountno)"\s*:\s*")[^"]*")re", std::regex::icase);
    // The school's AI key is one line of the settings block.
    static const std::regex settingsKey(R"re((openaikey=)[^\\"]*)re", std::regex::icase);
    // The settings value ends at a backslash as well as a quote, because a line break inside JSON
    // text is written as an escape. So openaikey=abc\nfoo=1 becomes openaikey=***\nfoo=1 and the
    // later settings stay readable.
    return std::regex_replace(std::regex_replace(body, secret, "$1***\""), settingsKey, "$1***");
}

// Keys in Authorization headers are shown as "Bearer ***".
std::string RedactHeader(const std::string& name, const std::string& value) {
    if (ToLower(name) != "authorization" && ToLower(name) != "proxy-authorization") return value;
    // The scheme word before the first space is kept; a value without a space has none, so it
    // becomes just ***.
    const size_t space = value.find(' ');
    return (space == std::string::npos ? std::string() : value.substr(0, space + 1)) + "***";
}

// Always UTC, to match timegm in ParseTime: a time written here reads back as the same second. The
// fields have fixed widths, so stamps with four-digit years also sort as text in time order.
std::string FormatTime(std::time_t t) {
    std::tm tm{};
    gmtime_r(&t, &tm);
    char buffer[32];
    std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
    return buffer;
}

// Empty or unreadable text gives 0, the start of 1970. NextStamp relies on this for an account
// that has no last stamp yet.
std::time_t ParseTime(const std::string& text) {
    std::tm tm{};
    if (!strptime(text.c_str(), "%Y-%m-%d %H:%M:%S", &tm)) return 0;
    return timegm(&tm);
}

// The listener's workers, counting the connections handed to them (one task
// each, kept while the client keeps the connection open).
class CountingQueue : public httplib::TaskQueue {
public:
    // The counter belongs to the Hub and is shared by both service listeners, so it must outlive
    // this queue.
    explicit CountingQueue(std::atomic<int>& accepted) : accepted_(accepted) {}
    // Runs once per connection, not per request: three requests over one kept connection add 1.
    void enqueue(std::function<void()> task) override {
        ++accepted_;
        pool_.enqueue(std::move(task));
    }
    // The pool joins its workers here, so a worker still waiting on an idle connection holds up
    // the whole stop. That is why a stop also calls EndConnectionsTo.
    void shutdown() override { pool_.shutdown(); }

private:
    // Atomic because each listener adds to it from its own accept loop.
    std::atomic<int>& accepted_;
    httplib::ThreadPool pool_{CPPHTTPLIB_THREAD_POOL_COUNT};
};

// Other address families give 0, which no bound listener has as its port, so such sockets are
// passed over.
int LocalPort(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6) return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    return 0;
}

// Ends the connections clients hold open to `port` once its listener has
// stopped: its worker waits on an idle one for the whole keep-alive time,
// and so would the stop. Only shut down, never closed: the worker closes it.
void EndConnectionsTo(int port) {
    // Finds the sockets through the process's own descriptor table, which Linux lists in
    // /proc/self/fd. Matching on the local port leaves alone a client in this same process, since
    // its socket has the listener's port at the far end.
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr) return;
    while (const dirent* entry = readdir(folder)) {
        const int fd = std::atoi(entry->d_name);
        // Skips the standard streams, and also "." and "..", for which atoi gives 0.
        if (fd <= 2) continue;
        sockaddr_storage local{}, peer{};
        socklen_t length = sizeof local;
        // getsockname fails on files and pipes, which drops them here.
        if (getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length) != 0 || LocalPort(local) != port) continue;
        // getsockname has overwritten the length, so it is set again before the next call.
        length = sizeof peer;
        if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0) continue;  // the listening socket
        // The worker's blocked read returns at once with end of stream. The descriptor number
        // stays taken until the worker closes it, so it cannot meanwhile come to mean another
        // file.
        shutdown(fd, SHUT_RDWR);
    }
    closedir(folder);
}

// The listen loop starts on its own thread; until it runs, stop() would be lost.
void WaitRunning(httplib::Server& server) {
    // Polls each millisecond for at most 2000 rounds, about two seconds, then returns whether or
    // not the server runs.
    for (int i = 0; i < 2000 && !server.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A gzip member holding `text`, for replies compressed whether asked or not.
std::string Gzip(const std::string& text) {
    z_stream z{};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
    if (deflateInit2(&z, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // deflateBound is the largest size the result can have, so the single Z_FINISH call below has
    // room to complete without a loop.
    std::string out(deflateBound(&z, uLong(text.size())) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    z.avail_in = uInt(text.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    const int rc = deflate(&z, Z_FINISH);
    // Trims the buffer to the bytes written; total_out is read before deflateEnd releases the
    // stream.
    out.resize(z.total_out);
    deflateEnd(&z);
    // Empty means compression failed, as it does when deflateInit2 fails above.
    return rc == Z_STREAM_END ? out : std::string();
}

// The body with its "newcheck" no longer the checksum of its text.
std::string WithWrongTextCheck(const std::string& body) {
    // A body that is not a JSON object goes on unchanged, and HandleCommand refuses it itself.
    Json doc;
    if (!ParseObject(body, doc)) return body;
    // Flipping the lowest bit always gives a different number: 10 becomes 11, and 11 becomes 10.
    // The result is written as text, not as a number.
    return WithMember(body, "newcheck", std::to_string(MemberInt(doc, "newcheck") ^ 1));
}

// Opened as binary so the bytes come through unchanged. A file that cannot be opened gives an
// empty string, with no error.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Writes {"status":"ok", <extra members...>, "<arrayName>":[raw records]}.
std::string ListReply(const std::string& arrayName, const std::vector<std::string>& records) {
    // The records are JSON text already and are joined as they stand, without escaping. Records
    // {"id":1} and {"id":2} under "forms" give {"status":"ok","forms":[{"id":1},{"id":2}]}, and no
    // records give an empty array.
    std::string out = "{\"status\":\"ok\",\"" + arrayName + "\":[";
    for (size_t i = 0; i < records.size(); ++i) {
        if (i) out += ',';
        out += records[i];
    }
    out += "]}";
    return out;
}

}  // namespace

Hub::Hub(Options options) : options_(std::move(options)) {}

// The server threads and route handlers hold `this`, so they must have ended before the members
// go. Stop does nothing when it has already run.
Hub::~Hub() { Stop(); }

// Failures before the first listener starts return directly, since no thread runs yet. Later ones
// go through Stop, which joins what was started. `error` then says what failed.
bool Hub::Start(std::string& error) {
    if (!store_.Open(options_.database, error)) return false;
    store_.SetHashIterations(options_.passwordHashIterations);
    // Read even when the store already has data, because GetPackages and Version answer from this
    // text on each call.
    if (!options_.fixture.empty()) fixtureText_ = ReadFile(options_.fixture);
    // Only an empty store is seeded, so an existing database keeps the changes made to it.
    if (store_.IsEmpty() && !Seed(error)) return false;
    // Read after seeding, so a clock value kept in the store, whether from Seed or from PinClock,
    // takes effect.
    pinnedClock_ = store_.Meta("clock");

    primary_ = std::make_unique<Listener>();
    primary_->name = "primary";
    primary_->port = options_.primaryPort;
    secondary_ = std::make_unique<Listener>();
    secondary_->name = "secondary";
    secondary_->port = options_.secondaryPort;
    // If the first listener fails, the second has no server yet; Stop checks for that and passes
    // over it.
    if (!StartListener(*primary_, error) || !StartListener(*secondary_, error)) {
        Stop();
        return false;
    }
    // Read back from the listeners, since a requested port of 0 has been replaced by the one
    // bound.
    primaryPort_ = primary_->port;
    secondaryPort_ = secondary_->port;
    StartControl();
    // StartControl returns nothing; a port of 0 or below is its sign of failure.
    if (controlPort_ <= 0) {
        error = "cannot bind the control port";
        Stop();
        return false;
    }
    if (!options_.tlsDir.empty() && !StartAiListener(error)) {
        Stop();
        return false;
    }
    return true;
}

// Builds a new server with its routes, binds it and starts its thread. The routes go in before the
// thread starts, because the workers read the route table without a lock. SetListener calls this
// again for a restart, so everything a server needs must be set up here.
bool Hub::StartListener(Listener& listener, std::string& error) {
    listener.server = std::make_unique<httplib::Server>();
    httplib::Server& server = *listener.server;
    // 64 MiB, or 67,108,864 bytes; httplib refuses a larger body itself, before the route runs.
    server.set_payload_max_length(64 * 1024 * 1024);
    // As a web server in front of the service would: many requests over one
    // connection, which closes after a few idle seconds.
    server.set_keep_alive_max_count(100);
    // A reply's header and body leave in two writes; over a kept connection
    // Nagle would hold the body for the client's delayed acknowledgement.
    server.set_tcp_nodelay(true);
    // httplib calls this when listening begins and deletes the queue when it ends, so the bare
    // `new` has an owner.
    server.new_task_queue = [this] { return new CountingQueue(connectionsAccepted_); };
    const std::string name = listener.name;
    // The command is lowered so that it compares with the lowered names in HandleCommand and with
    // a fault's lowered endpoint. The handlers hold `name` by value and do not depend on the
    // Listener.
    server.Post(R"(/live/([A-Za-z0-9_]+))", [this, name](const httplib::Request& req, httplib::Response& res) {
        const std::string command = ToLower(req.matches[1].str());
        LogEntry entry;
        entry.host = name;
        entry.method = req.method;
        entry.path = req.path;
        entry.command = command;
        entry.userAgent = req.get_header_value("User-Agent");
        // Request headers may repeat; a name sent twice leaves its last value in the entry.
        for (const auto& [key, value] : req.headers) entry.headers[key] = RedactHeader(key, value);
        entry.body = RedactSecrets(req.body);

        Fault fault;
        bool faulted = false;
        {
            // Logging and taking the fault share one lock, so a fault with a count of 1 goes to a
            // single request even when two arrive together. The lock must end with this block:
            // HandleCommand locks mutex_ itself, and a fault wait under it would hold up other
            // requests.
            std::lock_guard<std::mutex> lock(mutex_);
            log_.push_back(entry);
            faulted = TakeFault(command, name, fault) != nullptr;
        }
        // "delay" waits before the work, so the store changes only after the pause; "stall" does
        // the work first and waits in the middle of the reply.
        if (faulted && fault.mode == "delay") Pause(fault.delayMs);
        // "damaged" spoils the text's checksum on the way in, as a broken
        // transfer would; "drop" loses the request before the service sees it,
        // and "refused" answers with the status text without doing the work.
        const std::string body = faulted && fault.mode == "damaged" ? WithWrongTextCheck(req.body) : req.body;
        // With these two modes HandleCommand is not called, so the store is unchanged and the
        // reply is empty.
        const bool unhandled = faulted && (fault.mode == "drop" || fault.mode == "refused");
        std::string reply = unhandled ? std::string() : HandleCommand(command, body);
        // The announced length is one more than the reply, so it stays above zero even for the
        // empty reply of "drop". With a length of zero the headers alone would be a complete
        // answer.
        if (faulted && (fault.mode == "drop" || fault.mode == "lost")) {
            // The connection closes after the headers, before any byte of the
            // reply; with "lost" the service has done the work.
            res.set_content_provider(reply.size() + 1, "application/json",
                                     [](size_t, size_t, httplib::DataSink&) { return false; });
            return;
        }
        // The request has been spoiled already; what the service answers to it goes back as it is.
        if (faulted && fault.mode == "damaged") faulted = false;
        if (!faulted || fault.mode == "delay") {
            res.set_content(reply, "application/json; charset=UTF-8");
            return;
        }
        if (fault.mode == "http") {
            res.status = fault.status ? fault.status : 503;
            res.set_content(fault.text.empty() ? "Service error" : fault.text, "text/plain");
        } else if (fault.mode == "html") {
            res.set_content("<!DOCTYPE html><html><body>Maintenance</body></html>", "text/html");
        } else if (fault.mode == "passenger") {
            res.set_content("<h1>\"Phusion Passenger\" is starting</h1>", "text/html");
        } else if (fault.mode == "text") {
            res.set_content(fault.text.empty() ? "Service temporarily unavailable" : fault.text, "text/plain");
        } else if (fault.mode == "truncated") {
            // The length header matches the cut text, so the client gets a complete HTTP response
            // holding broken JSON. The 15 bytes of {"status":"ok"} become the 7 bytes {"statu.
            res.set_content(reply.substr(0, reply.size() / 2), "application/json");
        } else if (fault.mode == "empty") {
            res.set_content("", "application/json");
        } else if (fault.mode == "noid") {
            // Like the other modes that edit the reply, this leaves the work done and changes just
            // what the client is told.
            res.set_content(WithoutMember(reply, "id"), "application/json");
        } else if (fault.mode == "nostatus") {
            res.set_content(WithoutMember(reply, "status"), "application/json");
        } else if (fault.mode == "upperok") {
            res.set_content(WithMember(reply, "status", std::string("OK")), "application/json");
        } else if (fault.mode == "statustext") {
            res.set_content(WithMember(reply, "status", fault.text), "application/json");
        } else if (fault.mode == "refused") {
            // Built from an empty object because no work was done and there is no reply to edit;
            // "statustext" above keeps the reply's other members.
            res.set_content(WithMember("{}", "status", fault.text), "application/json");
        } else if (fault.mode == "array") {
            res.set_content("[1,2,3]", "application/json");
        } else if (fault.mode == "body") {
            res.set_content(fault.text, "application/json");
        } else if (fault.mode == "gzip") {
            // Compressed even when the client did not ask; a type the server
            // itself never compresses, so it is not compressed twice.
            res.set_header("Content-Encoding", "gzip");
            res.set_content(Gzip(reply), "application/octet-stream");
        } else if (fault.mode == "stall") {
            // Headers and the first bytes go out, then nothing until the delay ends.
            const int delay = fault.delayMs;
            // httplib calls the provider after this handler has returned, so the reply is held by
            // value. The call at offset 0 sends one byte and waits; the next sends the rest and
            // ends the body. The wait is cut short by ClearFaults as well as by Stop.
            res.set_chunked_content_provider("application/json", [this, reply, delay](size_t offset, httplib::DataSink& sink) {
                if (offset == 0) {
                    sink.write(reply.data(), std::min<size_t>(1, reply.size()));
                    Pause(delay, true);
                    return true;
                }
                sink.write(reply.data() + 1, reply.size() - 1);
                sink.done();
                return true;
            });
        } else if (fault.mode == "cut") {
            // Headers and the first byte go out, then the connection closes.
            res.set_chunked_content_provider("application/json", [reply](size_t offset, httplib::DataSink& sink) {
                // Returning false drops the connection without the closing chunk, so the client
                // can tell that the body is incomplete.
                if (offset > 0) return false;
                sink.write(reply.data(), std::min<size_t>(1, reply.size()));
                return true;
            });
        } else {
            // A mode not named above leaves the reply as it is, though the fault has still been
            // taken from the queue's count.
            res.set_content(reply, "application/json; charset=UTF-8");
        }
    });
    server.Get(R"(/files/([A-Za-z0-9_.-]+))", [this, name](const httplib::Request& req, httplib::Response& res) {
        ServeDownload(name, req, res);
    });
    // Binding here rather than on the thread lets a failure reach the caller, and the port is
    // known before anyone connects.
    if (listener.port > 0) {
        if (!server.bind_to_port(options_.host, listener.port)) {
            error = "cannot bind " + options_.host + ":" + std::to_string(listener.port);
            return false;
        }
    } else {
        // Keeping the chosen port means a later restart takes the fixed-port branch above, so
        // clients find the listener at the same address.
        listener.port = server.bind_to_any_port(options_.host);
        if (listener.port <= 0) {
            error = "cannot bind a free port on " + options_.host;
            return false;
        }
    }
    // The thread refers to the server owned by the listener, which must stay in place until the
    // thread is joined.
    listener.thread = std::thread([&server] { server.listen_after_bind(); });
    WaitRunning(server);
    return true;
}

// Returns true when the listener is already in the wanted state, and false for an unknown host or
// a failed bind. It must not be called with mutex_ held: the join waits for workers, and a worker
// may be waiting for that lock.
bool Hub::SetListener(const std::string& host, bool up) {
    Listener* listener = host == "primary" ? primary_.get() : host == "secondary" ? secondary_.get() : nullptr;
    if (!listener) return false;
    const bool running = listener->server && listener->server->is_running();
    if (running == up) return true;
    if (!up) {
        // The order matters. stop() ends the accepting of connections, ending the open ones frees
        // their workers, and only then can the join return promptly.
        listener->server->stop();
        EndConnectionsTo(listener->port);
        if (listener->thread.joinable()) listener->thread.join();
        return true;
    }
    std::string error;
    return StartListener(*listener, error);  // the same port again
}

// Sets up the control routes, binds them and starts their thread. A refusal is told in the JSON
// status while the HTTP status stays 200. These requests are not added to the log, so reading the
// log does not change it.
void Hub::StartControl() {
    control_ = std::make_unique<httplib::Server>();
    httplib::Server& c = *control_;
    auto json = [](httplib::Response& res, const std::string& body) { res.set_content(body, "application/json"); };
    c.Post("/__standin/fault", [this, json](const httplib::Request& req, httplib::Response& res) {
        Json doc;
        if (!ParseObject(req.body, doc)) return json(res, StatusReply("Invalid request."));
        Fault f;
        // Members left out keep the defaults of Fault. The endpoint is lowered to compare with the
        // lowered command name.
        if (HasMember(doc, "endpoint")) f.endpoint = ToLower(MemberText(doc, "endpoint"));
        if (HasMember(doc, "host")) f.host = MemberText(doc, "host");
        f.mode = MemberText(doc, "mode");
        if (HasMember(doc, "count")) f.count = int(MemberInt(doc, "count"));
        f.delayMs = int(MemberInt(doc, "delay_ms"));
        f.status = int(MemberInt(doc, "status"));
        f.text = MemberText(doc, "text");
        AddFault(f);
        json(res, StatusReply("ok"));
    });
    c.Post("/__standin/helppage", [this, json](const httplib::Request& req, httplib::Response& res) {
        Json doc;
        if (!ParseObject(req.body, doc) || !HasMember(doc, "page")) return json(res, StatusReply("Invalid request."));
        SetHelpPage(MemberText(doc, "page"), MemberInt(doc, "present") != 0);
        json(res, StatusReply("ok"));
    });
    c.Post("/__standin/mutate", [this, json](const httplib::Request& req, httplib::Response& res) {
        Json doc;
        if (!ParseObject(req.body, doc)) return json(res, StatusReply("Invalid request."));
        const auto value = doc.FindMember("value");
        // Keeps the JSON type through to the record: 7 is stored as a number and "7" as text.
        const bool number = value != doc.MemberEnd() && value->value.IsInt64();
        std::string error;
        const bool ok = MutateRecord(MemberText(doc, "account"), ToLower(MemberText(doc, "kind")), MemberInt(doc, "id"),
                                     MemberText(doc, "member"), MemberText(doc, "value"), number, error);
        json(res, StatusReply(ok ? "ok" : error));
    });
    c.Post("/__standin/access", [this, json](const httplib::Request& req, httplib::Response& res) {
        Json doc;
        if (!ParseObject(req.body, doc) || !HasMember(doc, "strict")) return json(res, StatusReply("Invalid request."));
        SetStrictAccess(MemberInt(doc, "strict") != 0);
        json(res, StatusReply("ok"));
    });
    c.Post("/__standin/faults/clear", [this, json](const httplib::Request&, httplib::Response& res) {
        ClearFaults();
        json(res, StatusReply("ok"));
    });
    c.Post("/__standin/clock", [this, json](const httplib::Request& req, httplib::Response& res) {
        Json doc;
        if (!ParseObject(req.body, doc)) return json(res, StatusReply("Invalid request."));
        PinClock(MemberText(doc, "now"));
        json(res, StatusReply("ok"));
    });
    c.Post("/__standin/reset", [this, json](const httplib::Request&, httplib::Response& res) {
        std::string error;
        json(res, StatusReply(Reseed(error) ? "ok" : error));
    });
    c.Post("/__standin/listener", [this, json](const httplib::Request& req, httplib::Response& res) {
        Json doc;
        if (!ParseObject(req.body, doc)) return json(res, StatusReply("Invalid request."));
        json(res, StatusReply(SetListener(MemberText(doc, "host"), MemberInt(doc, "up") != 0) ? "ok" : "Unknown host."));
    });
    c.Get("/__standin/log", [this, json](const httplib::Request&, httplib::Response& res) {
        rapidjson::StringBuffer buffer;
        JsonWriter w(buffer);
        w.StartArray();
        // Log returns a copy, so mutex_ is not held while the JSON is written.
        for (const LogEntry& e : Log()) {
            w.StartObject();
            w.Key("host"); w.String(e.host.c_str());
            w.Key("method"); w.String(e.method.c_str());
            w.Key("command"); w.String(e.command.c_str());
            w.Key("user_agent"); w.String(e.userAgent.c_str());
            w.Key("headers");
            w.StartObject();
            for (const auto& [k, v] : e.headers) { w.Key(k.c_str()); w.String(v.c_str()); }
            w.EndObject();
            // Given with its length, so a zero byte in the body does not end the text early.
            w.Key("body"); w.String(e.body.c_str(), rapidjson::SizeType(e.body.size()));
            w.EndObject();
        }
        w.EndArray();
        json(res, buffer.GetString());
    });
    c.Post("/__standin/memberorder", [this, json](const httplib::Request& req, httplib::Response& res) {
        Json doc;
        if (!ParseObject(req.body, doc)) return json(res, StatusReply("Invalid request."));
        ReverseMemberOrder(MemberInt(doc, "reverse") != 0);
        json(res, StatusReply("ok"));
    });
    c.Get("/__standin/connections", [this, json](const httplib::Request&, httplib::Response& res) {
        json(res, "{\"status\":\"ok\",\"accepted\":" + std::to_string(ConnectionsAccepted()) + "}");
    });
    c.Post("/__standin/log/clear", [this, json](const httplib::Request&, httplib::Response& res) {
        ClearLog();
        json(res, StatusReply("ok"));
    });
    c.Post("/__standin/shutdown", [this, json](const httplib::Request&, httplib::Response& res) {
        json(res, StatusReply("ok"));
        // Stop must run on another thread. It joins the control thread, which waits for its
        // workers, and this handler is running on one of them; it has to return first.
        std::thread([this] { Stop(); }).detach();
    });
    // A fixed port that cannot be bound gives -1, the same sign of failure as for a free port.
    controlPort_ = options_.controlPort > 0 ? (c.bind_to_port(options_.host, options_.controlPort) ? options_.controlPort : -1)
                                            : c.bind_to_any_port(options_.host);
    if (controlPort_ <= 0) return;
    controlThread_ = std::thread([&c] { c.listen_after_bind(); });
    WaitRunning(c);
}

// Sleeps for up to `ms`, but ends early on Stop, and on ClearFaults too when `untilCleared` is
// set.
void Hub::Pause(int ms, bool untilCleared) {
    std::unique_lock<std::mutex> lock(waitMutex_);
    // The count is noted under the lock, so only a clear that comes after this point ends the
    // wait.
    const uint64_t cleared = clearedFaults_;
    wake_.wait_for(lock, std::chrono::milliseconds(ms),
                   [&] { return stopped_.load() || (untilCleared && clearedFaults_ != cleared); });
}

void Hub::WakePauses(bool stopping) {
    {
        // The lock is taken even when stopping changes nothing under it. A Pause is then either
        // yet to test its condition, and sees the new state, or already asleep, and gets the
        // notify; without it the wake could fall between the two.
        std::lock_guard<std::mutex> lock(waitMutex_);
        if (!stopping) ++clearedFaults_;
    }
    wake_.notify_all();
}

// The exchange lets one caller through, so a failed Start, the shutdown route and the destructor
// can each call this.
void Hub::Stop() {
    if (stopped_.exchange(true)) return;
    // Comes before the joins, which would otherwise wait for the full length of a fault's delay.
    WakePauses(true);
    for (Listener* l : {primary_.get(), secondary_.get()}) {
        if (!l || !l->server) continue;
        l->server->stop();
        // Must come between stop() and the join, as in SetListener, or an idle kept connection
        // holds the join up.
        EndConnectionsTo(l->port);
        if (l->thread.joinable()) l->thread.join();
    }
    if (ai_) ai_->stop();
    if (ai_) EndConnectionsTo(aiPort_);
    if (aiThread_.joinable()) aiThread_.join();
    if (control_) control_->stop();
    // A thread cannot join itself, so the join is left out when Stop runs on the control thread.
    if (controlThread_.joinable() && controlThread_.get_id() != std::this_thread::get_id()) controlThread_.join();
    // The store is closed after the service listeners' threads have ended, and under the lock that
    // the handlers use it with.
    std::lock_guard<std::mutex> lock(mutex_);
    store_.Close();
}

void Hub::Wait() {
    while (!stopped_) std::this_thread::sleep_for(std::chrono::milliseconds(50));
}

// Returns a copy, so the caller can read it while requests go on adding entries.
std::vector<LogEntry> Hub::Log() {
    std::lock_guard<std::mutex> lock(mutex_);
    return log_;
}

void Hub::ClearLog() {
    std::lock_guard<std::mutex> lock(mutex_);
    log_.clear();
}

void Hub::AddFault(const Fault& fault) {
    std::lock_guard<std::mutex> lock(mutex_);
    faults_.push_back(fault);
}

// Serves a file from the downloads_ map, not from disk. The file name stands in the command's
// place in the log entry and in the fault match. Of the fault modes only "http" changes the
// answer; another mode is used up and the file goes out as usual.
void Hub::ServeDownload(const std::string& host, const httplib::Request& req, httplib::Response& res) {
    const std::string file = req.matches[1].str();
    LogEntry entry;
    entry.host = host;
    entry.method = req.method;
    entry.path = req.path;
    entry.command = file;
    entry.userAgent = req.get_header_value("User-Agent");
    for (const auto& [key, value] : req.headers) entry.headers[key] = RedactHeader(key, value);
    Fault fault;
    bool faulted = false;
    std::string bytes;
    bool found = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        log_.push_back(entry);
        faulted = TakeFault(file, host, fault) != nullptr;
        const auto it = downloads_.find(file);
        found = it != downloads_.end();
        // Copied under the lock, so AddDownload or ClearDownloads on another thread cannot pull
        // the bytes away while they are sent.
        if (found) bytes = it->second;
    }
    // Tested before the lookup result, so the fault also answers for a file that is not there.
    if (faulted && fault.mode == "http") {
        res.status = fault.status ? fault.status : 503;
        res.set_content(fault.text.empty() ? "Service error" : fault.text, "text/plain");
    } else if (!found) {
        res.status = 404;
        res.set_content("Not found", "text/plain");
    } else {
        res.set_content(bytes, "application/octet-stream");
    }
}

// A name already present has its bytes replaced.
void Hub::AddDownload(const std::string& name, std::string bytes) {
    std::lock_guard<std::mutex> lock(mutex_);
    downloads_[name] = std::move(bytes);
}

void Hub::ClearDownloads() {
    std::lock_guard<std::mutex> lock(mutex_);
    downloads_.clear();
}

// Emptying the queue does not reach a request that has already taken its fault, so the sleepers
// are woken as well. mutex_ is released before waitMutex_ is taken.
void Hub::ClearFaults() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        faults_.clear();
    }
    WakePauses(false);
}

// The caller must hold mutex_. The first match in the order added wins, and "*" matches any
// command or host. The fault is copied into `taken` and the result points there, since the queued
// one may be erased.
const Fault* Hub::TakeFault(const std::string& command, const std::string& host, Fault& taken) {
    for (auto it = faults_.begin(); it != faults_.end(); ++it) {
        if ((it->endpoint != "*" && it->endpoint != command) || (it->host != "*" && it->host != host)) continue;
        taken = *it;
        // A count of 2 goes to 1 on the first match and the fault is erased on the second. A count
        // of 0 or below is not counted down, so the fault stays until it is cleared. Erasing ends
        // the use of `it`, which is why the method returns next.
        if (it->count > 0 && --it->count == 0) faults_.erase(it);
        return &taken;
    }
    return nullptr;
}

// Kept in the store as well as in memory, so Start can read it back. Empty text unpins the clock,
// as Now then uses the system time.
void Hub::PinClock(const std::string& now) {
    std::lock_guard<std::mutex> lock(mutex_);
    pinnedClock_ = now;
    store_.SetMeta("clock", now);
}

// Holds mutex_ throughout, so no command sees a half-filled store, and Seed must not take the lock
// itself. Strict access is switched back on, while files added by AddDownload are not touched
// here.
bool Hub::Reseed(std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    store_.Wipe();
    faults_.clear();
    log_.clear();
    strictAccess_ = true;
    const bool ok = Seed(error);
    pinnedClock_ = store_.Meta("clock");
    return ok;
}

// Reads pinnedClock_ without locking, so once requests run the caller must hold mutex_. A pinned
// text is returned exactly as it was given.
std::string Hub::Now() {
    if (!pinnedClock_.empty()) return pinnedClock_;
    return FormatTime(std::time(nullptr));
}

// Stamps come from one clock per account and never repeat, even within a second.
std::string Hub::NextStamp(int64_t account) {
    const std::string key = "laststamp:" + std::to_string(account);
    std::time_t t = ParseTime(Now());
    const std::time_t last = ParseTime(store_.Meta(key));
    // With the clock pinned at 10:00:00, three calls give 10:00:00, 10:00:01 and 10:00:02. Pinning
    // an earlier time does not take the stamps back; they go on from the last one.
    if (t <= last) t = last + 1;
    const std::string stamp = FormatTime(t);
    // Kept in the store under the account's own key, so the next call can compare with it.
    store_.SetMeta(key, stamp);
    return stamp;
}

// A list's stamp lives inside the details reply, so moving it moves the
// details stamp too, or clients would keep using a stale cache.
void Hub::MoveStamp(int64_t account, const std::string& list) {
    const std::string stamp = NextStamp(account);
    store_.SetStamp(account, list, stamp);
    store_.SetStamp(account, "details", stamp);
}

// Changes one member of a stored record and moves the stamps that tell clients about it. `number`
// may be set only when `value` reads as an integer, since std::stoll throws otherwise.
bool Hub::MutateRecord(const std::string& accountCode, const std::string& kind, int64_t id,
                       const std::string& member, const std::string& value, bool number, std::string& error) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto account = store_.AccountByCode(ToLower(Trim(accountCode)));
    if (!account) {
        error = "Unable to find licence code.";
        return false;
    }
    const auto record = store_.Record(account->id, kind, id);
    // "id" is refused because the record is stored under it, and a changed one would no longer
    // match its place.
    if (!record || member.empty() || member == "id") {
        error = "Record not found.";
        return false;
    }
    const bool document = kind == "documents";
    Json current;
    ParseObject(*record, current);
    const int64_t reportId = MemberInt(current, "report_id");
    // A document moves the stamp of the reports list, and its own report is marked further down.
    MoveStamp(account->id, document ? "reports" : kind);
    const std::string stamp = store_.Stamp(account->id, document ? "reports" : kind);

    // Text members are stored encoded, so the plain value must pass through EncodeText here.
    std::string updated = number ? WithMember(*record, member, int64_t(std::stoll(value)))
                                 : WithMember(*record, member, IsTextMember(kind, member) ? EncodeText(value) : value);
    updated = WithMember(updated, "updated_on", stamp);
    Json doc;
    ParseObject(updated, doc);
    // deleted_id is read from the updated text, so an edit to that very member also reaches the
    // store's separate argument.
    store_.PutRecord(account->id, kind, id, updated, MemberInt(doc, "deleted_id"));
    if (document) {
        // The report's "documents" member takes the same stamp as the document, which shows that
        // its set changed. Its own deleted_id is passed on so that this write leaves it as it was.
        // Without a report the document's change still stands.
        if (const auto report = store_.Record(account->id, "reports", reportId)) {
            Json reportDoc;
            ParseObject(*report, reportDoc);
            store_.PutRecord(account->id, "reports", reportId, WithMember(*report, "documents", stamp),
                             MemberInt(reportDoc, "deleted_id"));
        }
    }
    return true;
}

// Holds mutex_ for the whole command, so commands run one at a time and a handler's read and later
// write cannot be split by another. The order is the open commands, the credentials, the commands
// answered without the access table, then the checked writes.
std::string Hub::HandleCommand(const std::string& command, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    Request r;
    if (!ParseObject(body, r.body)) return StatusReply("Invalid request.");
    if (command == "getusernames") return GetUserNames(r);
    if (command == "getpackages") return GetPackages();
    if (command == "version") return Version(r);
    if (command == "subscribe") return Subscribe(r);
    if (IsOpenCommand(command)) return StatusReply("Unknown command.");

    // Every other command carries the teacher's credentials.
    r.login = ToLower(MemberText(r.body, "username"));
    const auto user = store_.UserByLogin(r.login);
    // An unknown or deleted user, a wrong digest and a wrong password get the same reply, so it
    // does not tell which was wrong. The digest is taken over the lowered name. `user` is tested
    // first because the later parts read through it.
    if (!user || user->deleted || MemberText(r.body, "check") != CheckDigest(r.login) ||
        !store_.CheckPassword(user->id, MemberText(r.body, "password")))
        return StatusReply(kBadCredentials);
    // The account comes from the user's record, not from the request, so handlers that use
    // accountId stay within the teacher's own data.
    r.userId = user->id;
    r.accountId = user->account;

    if (command == "validate") return Validate(r);
    if (command == "getdetails") return GetDetails(r);
    if (command == "getusers") return GetList(r, "users");
    if (command == "getforms") return GetList(r, "forms");
    if (command == "getprofiles") return GetList(r, "profiles");
    if (command == "getstudents") return GetList(r, "students");
    if (command == "getsubjects") return GetList(r, "subjects");
    if (command == "getreports") return GetList(r, "reports");
    if (command == "getimages") return GetList(r, "images");
    if (command == "getdocuments") return GetDocuments(r);
    if (command == "downloadimage") return DownloadImage(r);
    if (command == "downloaddocument") return DownloadDocument(r);
    if (command == "getparagraphs") return GetParagraphs(r);
    if (command == "getstatus") return GetStatus(r);
    if (command == "saveparagraph") return SaveParagraph(r);
    if (command == "allowbackup") return AllowBackup(r);
    if (command == "updatetokens") return UpdateTokens(r);
    if (command == "getreferrals") return GetReferrals(r);
    if (command == "updatereferral") return UpdateReferral(r);

    // The writes below are checked against the access table first.
    static const std::map<std::string, std::string> uploads = {
        {"uploadstudent", "students"}, {"uploadform", "forms"},       {"uploadprofile", "profiles"},
        {"uploadsubject", "subjects"}, {"uploadreport", "reports"}};
    static const std::map<std::string, std::string> deletes = {
        {"deletestudent", "students"}, {"deleteform", "forms"},       {"deleteprofile", "profiles"},
        {"deletesubject", "subjects"}, {"deletereport", "reports"},   {"deleteimage", "images"}};
    static const std::set<std::string> others = {"uploadimage", "updatedocument", "markinactive", "createuser",
                                                 "updateuser",  "deleteuser",     "updatedetails"};
    // Unknown names are turned away first, so AccessRefusal is asked just about the commands
    // listed above. A new write must be added to one of these tables to be reached.
    if (!uploads.count(command) && !deletes.count(command) && !others.count(command))
        return StatusReply("Unknown command.");
    const std::string refusal = AccessRefusal(command, r);
    if (!refusal.empty()) return StatusReply(refusal);
    if (const auto it = uploads.find(command); it != uploads.end()) return UploadRecord(r, it->second);
    if (const auto it = deletes.find(command); it != deletes.end()) return DeleteRecord(r, it->second);
    if (command == "uploadimage") return UploadImage(r);
    if (command == "updatedocument") return UpdateDocument(r);
    if (command == "markinactive") return MarkInactive(r);
    if (command == "createuser") return CreateUser(r);
    if (command == "updateuser") return UpdateUser(r);
    if (command == "deleteuser") return DeleteUser(r);
    // Only "updatedetails" is left by now. Another name added to `others` needs its own line
    // above, or it would end up here.
    return UpdateDetails(r);
}

// Signs a teacher in once HandleCommand has passed the credentials. The licence is compared
// trimmed and lowered, and must belong to the teacher's own account.
std::string Hub::Validate(const Request& r) {
    const auto account = store_.AccountById(r.accountId);
    if (!account || account->code != ToLower(Trim(MemberText(r.body, "licence"))))
        return StatusReply("Unable to find licence code.");
    // Sign-ins are recorded on the teacher without moving the teachers' stamp.
    if (auto record = store_.Record(r.accountId, "users", r.userId)) {
        Json user;
        ParseObject(*record, user);
        std::string updated = WithMember(*record, "weblogincount", MemberInt(user, "weblogincount") + 1);
        updated = WithMember(updated, "weblastlogin", Now());
        store_.PutRecord(r.accountId, "users", r.userId, updated);
    }
    Json details;
    ParseObject(account->details, details);
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("status"); w.String("ok");
    w.Key("id"); w.Int64(r.userId);
    w.Key("customer"); w.Int64(account->customer);
    w.Key("beta"); w.Int(0);
    w.Key("version"); w.String(options_.clientVersion.c_str());
    w.Key("forced"); w.Int(0);
    w.Key("hebrew"); w.Int(0);
    // MoveStamp moves the details stamp with each list it moves, so this one value shows that some
    // list has changed.
    w.Key("schoolupdate"); w.String(store_.Stamp(r.accountId, "details").c_str());
    w.Key("serverdate"); w.String(Now().c_str());
    const std::string backup = MemberText(details, "gdprbackup");
    const std::string gdprDate = MemberText(details, "gdprdate");
    w.Key("gdprbackup"); w.String(backup.c_str());
    w.Key("gdprdate"); w.String(gdprDate.c_str());
    w.EndObject();
    return buffer.GetString();
}

// Answers without a password. An unknown licence and a wrong digest both give an empty list with
// status "ok". The digest is taken over the trimmed, lowered licence.
std::string Hub::GetUserNames(const Request& r) {
    const std::string licence = ToLower(Trim(MemberText(r.body, "licence")));
    const auto account = store_.AccountByCode(licence);
    std::vector<std::string> results;
    if (account && MemberText(r.body, "check") == CheckDigest(licence)) {
        for (const std::string& record : store_.Records(account->id, "users")) {
            Json user;
            ParseObject(record, user);
            rapidjson::StringBuffer buffer;
            JsonWriter w(buffer);
            // Built member by member rather than sent as stored, so the rest of the user's record
            // does not go out to a caller without credentials.
            w.StartObject();
            w.Key("id"); w.Int64(MemberInt(user, "id"));
            const std::string login = MemberText(user, "login");
            const std::string last = MemberText(user, "weblastlogin");
            const std::string fullname = MemberText(user, "fullname");
            w.Key("login"); w.String(login.c_str());
            w.Key("weblastlogin"); w.String(last.c_str());
            w.Key("fullname"); w.String(fullname.c_str());
            w.Key("weblogincount"); w.Int64(MemberInt(user, "weblogincount"));
            w.Key("tokens"); w.Int64(MemberInt(user, "tokens"));
            w.Key("avatar_id"); w.Int64(MemberInt(user, "image_id"));
            w.EndObject();
            results.emplace_back(buffer.GetString());
        }
    }
    return ListReply("results", results);
}

// A fixture without a "packages" array gives an empty list, not an error.
std::string Hub::GetPackages() {
    Json fixture;
    ParseObject(fixtureText_, fixture);
    std::vector<std::string> packages;
    const auto it = fixture.FindMember("packages");
    if (it != fixture.MemberEnd() && it->value.IsArray())
        for (const auto& p : it->value.GetArray()) packages.push_back(ToJson(p));
    return ListReply("packages", packages);
}

// The newsletter request carries no password; the check digest is taken over
// the user name exactly as sent. The request log keeps what was asked for.
std::string Hub::Subscribe(const Request& r) {
    if (MemberText(r.body, "check") != CheckDigest(MemberText(r.body, "username")))
        return StatusReply(kBadCredentials);
    // Trimmed first, so an address made of spaces counts as missing.
    if (Trim(MemberText(r.body, "email")).empty()) return StatusReply("No e-mail address.");
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("status"); w.String("ok");
    w.Key("reply"); w.String("Thank you, you are now subscribed.");
    w.EndObject();
    return buffer.GetString();
}

// Lists the revisions that follow the client's version `from` in the fixture's order, which is
// taken as oldest first.
std::string Hub::Version(const Request& r) {
    Json fixture;
    ParseObject(fixtureText_, fixture);
    const bool betas = MemberText(r.body, "beta") == "1";
    const bool changes = MemberText(r.body, "changes") == "1";
    const std::string from = ToLower(MemberText(r.body, "from"));

    // These point into `fixture`, which must stay alive and unchanged until the reply is written.
    std::vector<const rapidjson::Value*> revisions;
    if (auto it = fixture.FindMember("revisions"); it != fixture.MemberEnd() && it->value.IsArray()) {
        // An empty `from` lists everything, and so does one the fixture does not know, through
        // `known`.
        bool after = from.empty();
        bool known = false;
        for (const auto& rev : it->value.GetArray()) known = known || ToLower(MemberText(rev, "version")) == from;
        for (const auto& rev : it->value.GetArray()) {
            if (after || !known) {
                if (betas || MemberInt(rev, "beta") == 0) revisions.push_back(&rev);
            }
            // Set after the revision has been considered, so the client's own version is left out:
            // with 1, 2, 3, 4 and `from` 2, the list is 3 and 4. A beta still marks the starting
            // point when betas are not asked for.
            if (ToLower(MemberText(rev, "version")) == from) after = true;
        }
    }
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("status"); w.String("ok");
    int forced = 0;
    // One forced revision among those listed is enough, even if the newest is not forced itself.
    for (const auto* rev : revisions) forced |= MemberInt(*rev, "forced") != 0;
    // With nothing newer to list, the configured client version is reported instead.
    const std::string newest = revisions.empty() ? options_.clientVersion : MemberText(*revisions.back(), "version");
    w.Key("beta"); w.Int(!revisions.empty() && MemberInt(*revisions.back(), "beta") != 0);
    w.Key("revision"); w.String(newest.c_str());
    w.Key("forced"); w.Int(forced);
    w.Key("revisions");
    w.StartArray();
    for (const auto* rev : revisions) rev->Accept(w);
    w.EndArray();
    if (changes) {
        w.Key("changes");
        w.StartArray();
        if (auto it = fixture.FindMember("changes"); it != fixture.MemberEnd() && it->value.IsArray()) {
            // Grouped by kind: the client numbers each kind from 1.
            for (int kind = 1; kind <= 4; ++kind)
                for (const auto& change : it->value.GetArray()) {
                    bool listed = false;
                    for (const auto* rev : revisions) listed = listed || MemberInt(*rev, "id") == MemberInt(change, "liverevision_id");
                    // Each kind is a separate pass, so changes of kinds 2, 1, 2 go out as 1, 2, 2,
                    // in fixture order within a kind. A kind outside 1 to 4 is not sent, nor is a
                    // change whose revision is not listed.
                    if (listed && MemberInt(change, "changetype_id") == kind) change.Accept(w);
                }
        }
        w.EndArray();
    }
    w.EndObject();
    return buffer.GetString();
}

// Joins the account's stored details with the stamp of each list, all as members of one object. If
// the account is not found the stamps are still sent.
std::string Hub::GetDetails(const Request& r) {
    const auto account = store_.AccountById(r.accountId);
    Json details;
    ParseObject(account ? account->details : std::string("{}"), details);
    std::string out = "{\"status\":\"ok\"";
    for (const auto& m : details.GetObject()) {
        out += ",\"" + std::string(m.name.GetString()) + "\":" + ToJson(m.value);
    }
    // These are the stamps MoveStamp sets. Documents have none here; a change to one shows in the
    // stamp for reports.
    for (const char* list : {"users", "forms", "profiles", "students", "subjects", "reports", "images"})
        out += ",\"" + std::string(list) + "\":\"" + store_.Stamp(r.accountId, list) + "\"";
    out += "}";
    return out;
}

std::string Hub::GetList(const Request& r, const std::string& kind) {
    std::vector<std::string> records = store_.Records(r.accountId, kind);
    if (kind == "images")  // pictures come one at a time through downloadimage
        for (std::string& record : records) record = WithoutMember(record, "graphic");
    // `kind` names both the records in the store and the array in the reply.
    return ListReply(kind, records);
}

// Goes through the account's documents and keeps those of one report. A report with none, or an
// unknown one, gives an empty list.
std::string Hub::GetDocuments(const Request& r) {
    const int64_t report = MemberInt(r.body, "report");
    std::vector<std::string> documents;
    for (const std::string& record : store_.Records(r.accountId, "documents")) {
        Json doc;
        ParseObject(record, doc);
        if (MemberInt(doc, "report_id") == report) documents.push_back(record);
    }
    return ListReply("documents", documents);
}

std::string Hub::DownloadImage(const Request& r) {
    const auto record = store_.Record(r.accountId, "images", MemberInt(r.body, "image"));
    if (!record) return StatusReply("Image not found.");
    // Puts the status in front by dropping the record's opening brace: {"id":3,"graphic":"x"}
    // becomes {"status":"ok","id":3,"graphic":"x"}. This needs a record that starts with the brace
    // and has at least one member, or the comma would be left hanging.
    return "{\"status\":\"ok\"," + record->substr(1);
}

}  // namespace localhub
