#pragma once

// The local stand-in of the school's online service: two listeners that play
// the primary and secondary hosts, speaking the service's request envelope, and
// a control listener through which tests pin the clock, inject faults and read
// the request log.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "store.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}

namespace localhub {

struct Options {
    std::string database;          // SQLite file; ":memory:" for a throw-away hub
    std::string fixture;           // demo-school JSON used to seed an empty database
    std::string host = "127.0.0.1";
    int primaryPort = 0;           // 0 = any free port
    int secondaryPort = 0;
    int controlPort = 0;
    std::string clientVersion = "2025r1.2.03";  // what "validate" reports as newest
    // PBKDF2 rounds of the stored password hashes; long soak tests lower it.
    int passwordHashIterations = 20000;
    // The AI chat-completions fake listens over TLS only when a folder is
    // given: its self-signed certificate (ai-cert.pem, which clients trust)
    // and key are made there at start.
    std::string tlsDir;
    int aiPort = 0;
};

// The demo school's JSON beside the stand-in's sources, for tests that seed from it.
std::string DemoFixturePath();

struct LogEntry {
    std::string host;      // "primary", "secondary" or "ai"
    std::string method;
    std::string path;
    std::string command;   // the /live/ command, lower case; "chat/completions" for the AI fake
    std::string userAgent;
    std::map<std::string, std::string> headers;
    std::string body;      // passwords redacted; the AI fake's as received (it holds no key)
};

// Members of a record kind that travel as server text values.
bool IsTextMember(const std::string& kind, const std::string& member);

struct Fault {
    std::string endpoint = "*";  // command or "*"
    std::string host = "*";      // "primary", "secondary" or "*"
    std::string mode;            // http, html, passenger, text, truncated, empty, nostatus, upperok,
                                 // statustext (the work done), refused (the status text,
                                 // the work not done), array, delay, stall, cut, body, gzip, noid,
                                 // drop (not handled, no reply), lost (handled, no reply),
                                 // damaged (the text's checksum spoilt on the way in)
    int count = 1;               // -1 = for ever
    int delayMs = 0;
    int status = 0;              // http status for "http"
    std::string text;            // status text or raw body
};

class Hub {
public:
    explicit Hub(Options options);
    ~Hub();
    Hub(const Hub&) = delete;
    Hub& operator=(const Hub&) = delete;

    bool Start(std::string& error);
    void Stop();
    void Wait();  // until Stop() or a shutdown request

    int PrimaryPort() const { return primaryPort_; }
    int SecondaryPort() const { return secondaryPort_; }
    int ControlPort() const { return controlPort_; }
    int AiPort() const { return aiPort_; }            // 0 without a TLS folder
    const std::string& AiCaFile() const { return aiCaFile_; }  // the certificate to trust

    // AI tokens reported by the teachers of an account ("updatetokens").
    int64_t AccountTokens(const std::string& accountCode);

    // Test hooks, the same as the control listener's.
    std::vector<LogEntry> Log();
    void ClearLog();
    // Connections the primary and secondary listeners accepted since start:
    // a client that keeps its connection open asks many times over one.
    int ConnectionsAccepted() const { return connectionsAccepted_.load(); }
    void AddFault(const Fault& fault);
    void ClearFaults();
    void PinClock(const std::string& now);  // "" = the real clock
    bool Reseed(std::string& error);
    bool SetListener(const std::string& host, bool up);
    // A help page ("quillmark/AI_Copy", "tandaro" for the home page) answers
    // 404 while not present; every page the program opens is present at start.
    void SetHelpPage(const std::string& page, bool present);
    // Serves `bytes` at GET /files/<name> on both listeners (update downloads)
    // and on the AI fake's TLS listener, where `name` may hold folders
    // ("downloads/Quillmark.linux").
    void AddDownload(const std::string& name, std::string bytes);
    void ClearDownloads();

    // Edits one member of one record as another teacher would: the record's
    // updated_on and its list's stamp move, and so does the details stamp. A
    // text member takes the plain text and stores its wire form. `number`
    // stores the value as an integer. A document moves its report set's
    // "documents" stamp and the report sets' list stamp.
    bool MutateRecord(const std::string& accountCode, const std::string& kind, int64_t id,
                      const std::string& member, const std::string& value, bool number, std::string& error);

    // Paragraph and document objects are sent with their members in reverse
    // order while on, so that tests see readers that depend on member order.
    void ReverseMemberOrder(bool on);

    // Strict (the default): the access table refuses what a teacher who is
    // not the administrator may not write. Off: every signed-in teacher may
    // write every record of their own account.
    void SetStrictAccess(bool strict);

    // Handles one /live/ command body as the service would; exposed for tests.
    std::string HandleCommand(const std::string& command, const std::string& body);

private:
    struct Listener;
    bool StartListener(Listener& listener, std::string& error);
    void StartControl();
    // The AI fake (ai_fake.cpp).
    bool StartAiListener(std::string& error);
    // The help sites on the same TLS listener (help_pages.cpp).
    void AddHelpRoutes(httplib::Server& server);
    // GET /files/<name>: logged under `host`, faults by name.
    void ServeDownload(const std::string& host, const httplib::Request& req, httplib::Response& res);
    std::string AiReply(const std::string& authorization, const std::string& body);
    bool KnownAiKey(const std::string& key);
    std::string UpdateTokens(const struct Request& r);
    bool Seed(std::string& error);
    std::string Now();
    std::string NextStamp(int64_t account);
    void MoveStamp(int64_t account, const std::string& list);
    const Fault* TakeFault(const std::string& command, const std::string& host, Fault& taken);

    // Endpoints
    std::string Validate(const struct Request& r);
    std::string GetUserNames(const struct Request& r);
    std::string GetPackages();
    std::string Subscribe(const struct Request& r);
    std::string Version(const struct Request& r);
    std::string GetDetails(const struct Request& r);
    std::string GetList(const struct Request& r, const std::string& kind);
    std::string GetDocuments(const struct Request& r);
    std::string DownloadImage(const struct Request& r);
    // Picture writes: "uploadimage" (image_writes.cpp).
    std::string UploadImage(const struct Request& r);
    // Record writes and who may send them (record_writes.cpp).
    std::string AccessRefusal(const std::string& command, const struct Request& r);
    bool IsAdministrator(const struct Request& r);
    std::optional<std::string> LiveRecord(int64_t account, const std::string& kind, int64_t id);
    std::string UploadRecord(const struct Request& r, const std::string& kind);
    std::string DeleteRefusal(const struct Request& r, const std::string& kind, int64_t id);
    std::string DeleteRecord(const struct Request& r, const std::string& kind);
    std::string MarkInactive(const struct Request& r);
    std::string CreateUser(const struct Request& r);
    std::string UpdateUser(const struct Request& r);
    std::string DeleteUser(const struct Request& r);
    std::string UpdateDetails(const struct Request& r);
    std::string AllowBackup(const struct Request& r);
    // The referral scheme (referrals.cpp).
    std::string ReferrerDetails(int64_t accountId);
    std::string GetReferrals(const struct Request& r);
    std::string UpdateReferral(const struct Request& r);
    std::string UpdateDocument(const struct Request& r);
    // One pupil's document with its paragraphs, the paragraphs and the status
    // rows of a report set (paragraph_endpoints.cpp).
    std::string DownloadDocument(const struct Request& r);
    std::string GetParagraphs(const struct Request& r);
    std::string GetStatus(const struct Request& r);
    std::string SaveParagraph(const struct Request& r);
    std::optional<std::string> FindDocument(int64_t account, int64_t documentId, int64_t report, int64_t student);
    std::string CreateDocument(int64_t account, int64_t report, int64_t student, int64_t form, int64_t profile,
                               int64_t year, int64_t userId);
    std::string MoveDocumentsStamp(int64_t account, int64_t report);  // returns the new stamp
    std::string SentForm(const std::string& objectJson);

    Options options_;
    Store store_;
    std::mutex mutex_;  // one request at a time touches the store
    std::unique_ptr<Listener> primary_, secondary_;
    std::unique_ptr<httplib::Server> control_;
    std::thread controlThread_;
    std::unique_ptr<httplib::Server> ai_;
    std::thread aiThread_;
    int aiPort_ = 0;
    std::string aiCaFile_;
    int primaryPort_ = 0, secondaryPort_ = 0, controlPort_ = 0;
    std::vector<LogEntry> log_;
    std::vector<Fault> faults_;
    std::map<std::string, std::string> downloads_;
    std::set<std::string> missingHelpPages_;
    std::string pinnedClock_;
    bool reverseMembers_ = false;
    bool strictAccess_ = true;
    std::string fixtureText_;
    std::atomic<bool> stopped_{false};
    std::atomic<int> connectionsAccepted_{0};
    // A fault's pause ends early when the stand-in stops (a stall's also when
    // the faults are cleared), so that a test that holds a reply far past the
    // client's stall limit does not wait it out.
    void Pause(int ms, bool untilCleared = false);
    void WakePauses(bool stopping);
    std::mutex waitMutex_;
    std::condition_variable wake_;
    uint64_t clearedFaults_ = 0;  // under waitMutex_
};

}  // namespace localhub
