// The AI chat-completions fake: a TLS listener with a certificate made at
// start, the bearer key checked against the keys the accounts store, and
// replies fixed by the prompt. The key is compared here and never kept.

#include "hub.h"

#include "hub_request.h"
#include "json_util.h"
#include "wire_text.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>

namespace localhub {

namespace {

const char* kAiPath = "/v1/chat/completions";

// Lets unique_ptr release the OpenSSL object on every return path of MakeCertificate.
struct PkeyFree {
    void operator()(EVP_PKEY* p) const { EVP_PKEY_free(p); }
};
struct X509Free {
    void operator()(X509* x) const { X509_free(x); }
};

// Builds an extension from its text form and appends it, -1 meaning at the end. The certificate is
// passed as both issuer and subject because it signs itself. X509_add_ext stores a copy, so the
// extension built here is freed whether or not adding it worked. A value that OpenSSL cannot parse
// gives false.
bool AddExtension(X509* cert, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

// A P-256 key and a self-signed certificate for `host`, valid for a week,
// written as PEM files; the key file readable by its owner only.
bool MakeCertificate(const std::string& host, const std::string& certPath, const std::string& keyPath,
                     std::string& error) {
    std::unique_ptr<EVP_PKEY, PkeyFree> key(EVP_EC_gen("P-256"));
    std::unique_ptr<X509, X509Free> cert(X509_new());
    if (!key || !cert) {
        error = "cannot make the AI listener's key";
        return false;
    }
    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    // Versions are numbered from 0, so 2 means X.509 v3, the version that allows the extensions
    // added below.
    X509_set_version(cert.get(), 2);
    // Three bytes plus 1 give a serial from 1 to 16777216, which keeps it from being 0. Bytes 1, 2
    // and 3 give 66051 + 1 = 66052.
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), long((uint64_t(serial[0]) << 16 | serial[1] << 8 | serial[2]) + 1));
    // Starting an hour in the past lets a client whose clock runs a little behind accept the
    // certificate.
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), 7 * 24 * 3600);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("localhub AI stand-in"),
                               -1, -1, 0);
    // A self-signed certificate names itself as issuer. `name` points into the certificate and
    // must not be freed.
    X509_set_issuer_name(cert.get(), name);
    const bool numeric = host.find_first_not_of("0123456789.") == std::string::npos;
    const std::string altName = (numeric ? "IP:" : "DNS:") + host;
    // Signing comes last because the signature covers the fields and extensions set before it.
    // CA:TRUE lets a client load this same certificate as its CA file.
    if (!AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE") ||
        !AddExtension(cert.get(), NID_subject_alt_name, altName) ||
        X509_sign(cert.get(), key.get(), EVP_sha256()) == 0) {
        error = "cannot sign the AI listener's certificate";
        return false;
    }
    FILE* keyFile = std::fopen(keyPath.c_str(), "wb");
    if (!keyFile) {
        error = "cannot write " + keyPath;
        return false;
    }
    // Set while the file is still empty, before the key is written into it.
    chmod(keyPath.c_str(), 0600);
    const bool keyWritten = PEM_write_PrivateKey(keyFile, key.get(), nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(keyFile);
    FILE* certFile = std::fopen(certPath.c_str(), "wb");
    const bool certWritten = certFile && PEM_write_X509(certFile, cert.get()) == 1;
    if (certFile) std::fclose(certFile);
    if (!keyWritten || !certWritten) {
        error = "cannot write the AI listener's certificate";
        return false;
    }
    return true;
}

// Words between white space stand in for tokens in the usage figures, so a given prompt gives the
// same counts each time.
size_t WordCount(const std::string& text) {
    std::istringstream in(text);
    size_t n = 0;
    for (std::string word; in >> word;) ++n;
    return n;
}

bool StartsWith(const std::string& text, const std::string& start) { return text.rfind(start, 0) == 0; }

std::string ErrorReply(const char* message) {
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("error");
    w.StartObject();
    w.Key("message"); w.String(message);
    w.EndObject();
    w.EndObject();
    return buffer.GetString();
}

// A rewrite gives "[AI] " and the text after the first line break; any other
// prompt a fixed paragraph about the pupil it names after " called ".
std::string FakeContent(const std::string& prompt) {
    // A rewrite prompt without a line break has no text to give back and falls through to the
    // paragraph below.
    const size_t lineEnd = prompt.find('\n');
    if ((StartsWith(prompt, "rewrite the text below") ||
         StartsWith(prompt, "Using easy to understand words, rewrite the text below")) &&
        lineEnd != std::string::npos)
        return "[AI] " + prompt.substr(lineEnd + 1);
    std::string forename = "the pupil";
    const size_t called = prompt.find(" called ");
    if (called != std::string::npos) {
        // 8 is the length of " called ". Only a space ends the name: "a pupil called Ann in year
        // 3" gives "Ann". When no space follows, find returns npos and the count is large enough
        // for substr to take the rest.
        const size_t start = called + 8;
        forename = prompt.substr(start, prompt.find(' ', start) - start);
    }
    return forename + " has settled well this year and takes pride in the work.";
}

std::string CompletionReply(const std::string& prompt) {
    const std::string content = FakeContent(prompt);
    const int64_t promptTokens = int64_t(WordCount(prompt));
    const int64_t completionTokens = int64_t(WordCount(content));
    rapidjson::StringBuffer buffer;
    JsonWriter w(buffer);
    w.StartObject();
    w.Key("id"); w.String("chatcmpl-standin");
    w.Key("object"); w.String("chat.completion");
    w.Key("model"); w.String("gpt-4");
    w.Key("choices");
    w.StartArray();
    w.StartObject();
    w.Key("index"); w.Int(0);
    w.Key("message");
    w.StartObject();
    w.Key("role"); w.String("assistant");
    // The length is passed along so that a zero byte in the text does not cut the content short.
    w.Key("content"); w.String(content.c_str(), rapidjson::SizeType(content.size()));
    w.EndObject();
    w.Key("finish_reason"); w.String("stop");
    w.EndObject();
    w.EndArray();
    w.Key("usage");
    w.StartObject();
    w.Key("prompt_tokens"); w.Int64(promptTokens);
    w.Key("completion_tokens"); w.Int64(completionTokens);
    w.Key("total_tokens"); w.Int64(promptTokens + completionTokens);
    w.EndObject();
    w.EndObject();
    return buffer.GetString();
}

// The key line of an account's settings block: a text value of a text value.
std::string StoredAiKey(const std::string& details) {
    Json doc;
    if (!ParseObject(details, doc)) return {};
    const std::string block = MemberText(doc, "variables");
    const std::string name = "openaikey=";
    size_t start = 0;
    // Splits on '\r' and '\n' alike; a "\r\n" pair gives an empty line in between, which matches
    // nothing. The first matching line ends the search.
    while (start < block.size()) {
        size_t end = block.find_first_of("\r\n", start);
        if (end == std::string::npos) end = block.size();
        const std::string line = block.substr(start, end - start);
        // The setting's name matches in upper or lower case, while the value keeps its own case.
        if (ToLower(line.substr(0, name.size())) == name) return DecodeText(DecodeText(Trim(line.substr(name.size()))));
        start = end + 1;
    }
    return {};
}

// Equal texts, compared without an early exit.
bool SameSecret(const std::string& a, const std::string& b) {
    // The loop below indexes both texts by the length of `a`, so texts of unequal length have to
    // leave here.
    if (a.size() != b.size()) return false;
    unsigned char diff = 0;
    // Gathers the differing bits of all positions, so `diff` is 0 only when each pair of bytes is
    // equal.
    for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}

}  // namespace

// Takes no lock itself; AiReply calls it with mutex_ held. An empty key is refused and accounts
// without a stored key are skipped, so two empty texts do not count as a match.
bool Hub::KnownAiKey(const std::string& key) {
    if (key.empty()) return false;
    bool known = false;
    for (const Account& account : store_.Accounts()) {
        const std::string stored = StoredAiKey(account.details);
        // The comparison stands left of `||` so that it still runs after an earlier account has
        // matched.
        known = (!stored.empty() && SameSecret(stored, key)) || known;
    }
    return known;
}

// Locks mutex_, a plain std::mutex, so a caller must not already hold it. Refusals come back as
// JSON error text, since this method has no way to set a status.
std::string Hub::AiReply(const std::string& authorization, const std::string& body) {
    std::lock_guard<std::mutex> lock(mutex_);
    const std::string bearer = "Bearer ";
    if (!StartsWith(authorization, bearer) || !KnownAiKey(authorization.substr(bearer.size())))
        return ErrorReply("Incorrect API key provided.");
    Json doc;
    if (!ParseObject(body, doc)) return ErrorReply("We could not parse the JSON body of your request.");
    // Only the first message is read. Without a message the prompt stays empty, and the reply is
    // the paragraph about "the pupil".
    std::string prompt;
    const auto messages = doc.FindMember("messages");
    if (messages != doc.MemberEnd() && messages->value.IsArray() && !messages->value.Empty())
        prompt = MemberText(messages->value[0], "content");
    return CompletionReply(prompt);
}

// The order of steps matters: the certificate files must exist before the server is built from
// them, and routes are added before it listens. The port is bound here and not in the thread, so a
// failure reaches the caller through `error`. The handlers hold `this`, so the hub must outlive
// the server.
bool Hub::StartAiListener(std::string& error) {
    const std::string certPath = options_.tlsDir + "/ai-cert.pem";
    const std::string keyPath = options_.tlsDir + "/ai-key.pem";
    if (!MakeCertificate(options_.host, certPath, keyPath, error)) return false;
    auto server = std::make_unique<httplib::SSLServer>(certPath.c_str(), keyPath.c_str());
    if (!server->is_valid()) {
        error = "cannot start the AI listener's TLS";
        return false;
    }
    server->Post(kAiPath, [this](const httplib::Request& req, httplib::Response& res) {
        LogEntry entry;
        entry.host = "ai";
        entry.method = req.method;
        entry.path = req.path;
        entry.command = "chat/completions";
        entry.userAgent = req.get_header_value("User-Agent");
        for (const auto& [key, value] : req.headers) {
            const bool secret = ToLower(key) == "authorization";
            // Keeps the scheme and hides the key: "Bearer abc" is logged as "Bearer ***". Without
            // a space, find returns npos, npos + 1 wraps to 0, and only "***" is left.
            entry.headers[key] = secret ? value.substr(0, value.find(' ') + 1) + "***" : value;
        }
        entry.body = req.body;
        Fault fault;
        bool faulted = false;
        {
            // Covers just the log and the fault lookup. It has to be released before Pause, so
            // that a delay does not hold up others waiting for mutex_, and before AiReply, which
            // locks it again.
            std::lock_guard<std::mutex> lock(mutex_);
            log_.push_back(entry);
            faulted = TakeFault(entry.command, entry.host, fault) != nullptr;
        }
        if (faulted && fault.mode == "delay") Pause(fault.delayMs);
        // Errors come with status 200, as the client reads no text from another.
        if (!faulted || fault.mode == "delay") {
            res.set_content(AiReply(req.get_header_value("Authorization"), req.body), "application/json");
        } else if (fault.mode == "http") {
            // A fault whose status is 0 is sent as 503.
            res.status = fault.status ? fault.status : 503;
            res.set_content(fault.text.empty() ? "Service error" : fault.text, "text/plain");
        } else if (fault.mode == "empty") {
            res.set_content("", "application/json");
        } else if (fault.mode == "html") {
            res.set_content("<!DOCTYPE html><html><body>Maintenance</body></html>", "text/html");
        } else {
            res.set_content(fault.text, "application/json");  // "body": the raw reply
        }
    });
    AddHelpRoutes(*server);
    // Update downloads over TLS, as the program fetches them from its site.
    server->Get(R"(/files/((?:[A-Za-z0-9_-][A-Za-z0-9_.-]*/)*[A-Za-z0-9_.-]+))",
                [this](const httplib::Request& req, httplib::Response& res) { ServeDownload("ai", req, res); });
    // bind_to_port only tells whether it worked, while bind_to_any_port returns the port it got or
    // a negative number. Both are brought to a port or -1, so one test below covers them.
    aiPort_ = options_.aiPort > 0 ? (server->bind_to_port(options_.host, options_.aiPort) ? options_.aiPort : -1)
                                  : server->bind_to_any_port(options_.host);
    if (aiPort_ <= 0) {
        error = "cannot bind the AI listener's port";
        aiPort_ = 0;
        return false;
    }
    ai_ = std::move(server);
    // The thread works on the server through this reference, so ai_ must not be reset or replaced
    // until the thread has ended.
    httplib::Server& running = *ai_;
    aiThread_ = std::thread([&running] { running.listen_after_bind(); });
    // Waits for the server to run, at most 2000 steps of 1 ms, or roughly two seconds. Running out
    // of steps is not treated as a failure.
    for (int i = 0; i < 2000 && !running.is_running(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The certificate signs itself, so a client that should accept the listener needs this very
    // file as its CA file.
    aiCaFile_ = certPath;
    return true;
}

// Adds to two totals: one in the user's record and one for the account in the store's metadata.
// When the user has no record, the account's total still grows. Unlike AccountTokens it takes no
// lock, so locking is up to the caller.
std::string Hub::UpdateTokens(const Request& r) {
    const auto increment = r.body.FindMember("increment");
    // A bare number, as the client sends it.
    if (increment == r.body.MemberEnd() || !increment->value.IsInt64()) return StatusReply("Invalid request.");
    const int64_t tokens = increment->value.GetInt64();
    // Zero and negative amounts are answered with "ok" but change nothing, so a report cannot
    // lower the totals.
    if (tokens <= 0) return StatusReply("ok");
    if (auto record = store_.Record(r.accountId, "users", r.userId)) {
        Json user;
        ParseObject(*record, user);
        // Comes before the Stamp call below, so that updated_on carries the stamp as it is after
        // the move.
        MoveStamp(r.accountId, "users");
        std::string updated = WithMember(*record, "tokens", MemberInt(user, "tokens") + tokens);
        updated = WithMember(updated, "updated_on", store_.Stamp(r.accountId, "users"));
        store_.PutRecord(r.accountId, "users", r.userId, updated);
    }
    // AccountTokens builds the same key, so the two must change together; account 7 gives
    // "tokens:7".
    const std::string key = "tokens:" + std::to_string(r.accountId);
    // atoll reads an empty text as 0. With "40" stored and an increment of 25, "65" is written.
    store_.SetMeta(key, std::to_string(std::atoll(store_.Meta(key).c_str()) + tokens));
    return StatusReply("ok");
}

// An unknown account code gives 0, the same as an account that has used no tokens.
int64_t Hub::AccountTokens(const std::string& accountCode) {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto account = store_.AccountByCode(ToLower(accountCode));
    return account ? std::atoll(store_.Meta("tokens:" + std::to_string(account->id)).c_str()) : 0;
}

}  // namespace localhub
