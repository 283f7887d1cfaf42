// The net layer's readers of replies, one target per reader (fuzz::kChoice
// names it): the member readers of the "version", "validate",
// "getusernames" and "getpackages" replies on any JSON, and the transport
// on any raw reply bytes a server could send.

#include "fuzz_support.h"

#include "core/json.h"
#include "model/session_state.h"
#include "net/http_transport.h"
#include "net/known_accounts.h"
#include "net/known_accounts_state.h"
#include "net/net_state.h"
#include "net/package_catalogue.h"
#include "net/package_catalogue_state.h"
#include "net/request_threads.h"
#include "net/sign_in_validation.h"
#include "net/update_check.h"
#include "net/update_check_state.h"

#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>

using namespace qm;

namespace {

const QString kRunningVersion = QStringLiteral("2024r6.5.74");

bool Parsed(const QByteArray& bytes, JsonDocument& document) {
    JsonError error;
    return ParseJson(bytes, document, error);
}

// Only revisions newer than the running one are kept, and the newest
// version named is the last revision's.
void VersionReply(const QByteArray& bytes) {
    JsonDocument root;
    if (!Parsed(bytes, root)) return;
    versionLists.reset();
    signInState.reset();
    for (const int betas : {0, 1}) {
        connectionSettings.GetBetas = betas;
        versionLists.versionRevisions.clear();
        versionLists.versionChanges.clear();
        ReadVersionReply(root, kRunningVersion);
        for (const VersionRevision& revision : versionLists.versionRevisions)
            fuzz::FuzzCheck(CompareVersions(revision.version, kRunningVersion) > 0, "a kept revision is newer");
        const auto& revisions = versionLists.versionRevisions;
        fuzz::FuzzCheck(signInState.newestVersion == (revisions.isEmpty() ? QString() : revisions.last().version),
                        "the newest version is the last revision's");
        UpdateMessage(false);
        UpdateMessage(true);
    }
}

void ValidateReply(const QByteArray& bytes) {
    JsonDocument root;
    if (!Parsed(bytes, root)) return;
    signInState.reset();
    const RequestResult verdict = ReadValidateReply(root);
    fuzz::FuzzCheck(!verdict.ok || verdict.reason.isEmpty(), "an accepted reply gives no reason");
}

void UserNamesReply(const QByteArray& bytes) {
    JsonDocument root;
    if (!Parsed(bytes, root)) return;
    knownAccountsState.accountUserList.clear();
    const int count = ReadUserNamesReply(root);
    fuzz::FuzzCheck(count == knownAccountsState.accountUserList.size(), "each user counted is listed");
    BuildUserListView(QStringLiteral("HILL"), QStringLiteral("jdoe"), false);
}

// Every package kept has a name that makes a file of the packages folder,
// and the list is in id order.
void PackagesReply(const QByteArray& bytes) {
    JsonDocument root;
    if (!Parsed(bytes, root)) return;
    QList<PackageEntry> list;
    MergePackageReply(root, list);
    for (qsizetype i = 0; i < list.size(); ++i) {
        fuzz::FuzzCheck(!PackageFilePath(list[i].Name, list[i].Ext).isEmpty(), "a kept package names a safe file");
        fuzz::FuzzCheck(i == 0 || list[i - 1].id <= list[i].id, "packages are in id order");
    }
}

// ---- the transport ----

// A server on loopback that answers every connection with the same bytes,
// after reading the request, and then closes it.
class RawServer {
public:
    bool Start() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        if (listener_ < 0) return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener_, 8) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return false;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
        thread_.detach();  // serves until the process ends
        return true;
    }
    int Port() const { return port_; }
    void SetReply(const QByteArray& reply) {
        std::lock_guard<std::mutex> lock(mutex_);
        reply_ = reply;
    }

private:
    void Serve() {
        for (;;) {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            ReadRequest(connection);
            QByteArray reply;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                reply = reply_;
            }
            for (qsizetype sent = 0; sent < reply.size();) {
                const ssize_t n = send(connection, reply.constData() + sent, size_t(reply.size() - sent), MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += n;
            }
            shutdown(connection, SHUT_RDWR);
            close(connection);
        }
    }
    // Up to the blank line and the body it announces, or a short quiet.
    static void ReadRequest(int connection) {
        QByteArray request;
        char buffer[4096];
        for (;;) {
            pollfd ready{connection, POLLIN, 0};
            if (poll(&ready, 1, 200) <= 0) return;
            const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            request.append(buffer, n);
            const qsizetype end = request.indexOf("\r\n\r\n");
            if (end < 0) continue;
            qsizetype body = 0;
            for (const QByteArray& line : request.left(end).split('\n'))
                if (line.toLower().startsWith("content-length:")) body = line.mid(15).trimmed().toLongLong();
            if (request.size() >= end + 4 + body) return;
        }
    }

    int listener_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    QByteArray reply_;
};

RawServer& Server() {
    static RawServer server;
    return server;
}

constexpr qint64 kFuzzReplyLimit = 2048;

// The first byte chooses the transport, text or binary, a body or none and
// the lane; the rest is what the server sends, status line and headers
// included. Whatever arrives, a reply has only CR line ends, and a binary
// transfer delivers exactly what it counts.
void TransportReply(const QByteArray& bytes) {
    const quint8 choice = bytes.isEmpty() ? 0 : quint8(bytes.at(0));
    Server().SetReply(bytes.mid(1));
    TransportSnapshot settings = TakeTransportSnapshot();
    settings.connection.ServerConnection = (choice & 1) ? 2 : 1;
    settings.maxReplyBytes = settings.maxImageReplyBytes = kFuzzReplyLimit;
    RequestRecord record;
    record.lane = (choice & 2) ? RequestLane::kReserved : RequestLane::kCommon;
    if (choice & 4) record.data = QByteArray();
    const QString body = (choice & 8) ? QStringLiteral("{\"a\":1}") : QString();
    const QString url = QStringLiteral("http://127.0.0.1:%1/reply").arg(Server().Port());
    const QString reply = HttpRequest(url, body, record, settings);
    fuzz::FuzzCheck(!reply.contains(u'\n'), "a reply's lines end in CR");
    if (record.data.has_value() && record.error.isEmpty()) {
        fuzz::FuzzCheck(record.dataSize == record.data->size() && record.received.load() == record.dataSize,
                        "a binary transfer counts what it delivers");
        fuzz::FuzzCheck(record.dataSize <= kFuzzReplyLimit, "a binary transfer is within the limit");
    }
    fuzz::FuzzCheck(reply.size() <= kFuzzReplyLimit, "a reply is within the limit");
}

void StartTransport() {
    fuzz::FuzzCheck(Server().Start(), "a loopback listener");
    connectionSettings.reset();
    connectionSettings.ServerSSL = 0;
    connectionSettings.UseProxy = 0;
    programIdentity.programTitle = QStringLiteral("Quillmark");
    transportSettings.reset();
    transportSettings.pollMs = 1;
    transportSettings.retryPauseMs = 0;
    transportSettings.errorPageWaitMs = 0;
}

struct Reader {
    const char* name;
    void (*run)(const QByteArray& bytes);
    void (*start)();
};

constexpr Reader kReaders[] = {
    {"version", VersionReply, nullptr},
    {"validate", ValidateReply, nullptr},
    {"user_names", UserNamesReply, nullptr},
    {"packages", PackagesReply, nullptr},
    {"transport", TransportReply, StartTransport},
};

const Reader* chosen = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::StartLogicLayers();
    chosen = fuzz::ChosenEntry(kReaders, "the target names a reader");
    if (chosen->start) chosen->start();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    chosen->run(fuzz::Bytes(data, size));
    return 0;
}
