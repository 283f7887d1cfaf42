// The data folder's lock and the local socket a second start speaks to.
//
// A plain Unix socket with the event loop's notifiers: Qt's own local socket
// brings its network library, and that library's proxy and Kerberos ones, into
// every start for this one request.
//
// The lock is the kernel's lock on an open file: it ends with its holder
// however the holder ends, and taking it writes nothing to the disk (a lock
// file that holds a process number is synced to it, a wait at every start).

#include "toolkit/single_instance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace tk {

namespace {

constexpr char kLockName[] = ".running.lock";
constexpr char kRequest[] = "forward\n";

// One connection from a second start, read until its request's line ends.
struct Caller {
    int fd = -1;
    QByteArray read;
    std::unique_ptr<QSocketNotifier> notifier;
    ~Caller() {
        notifier.reset();
        if (fd >= 0) close(fd);
    }
};

struct FolderHold {
    int lock = -1;
    int listening = -1;
    QByteArray socketPath;
    std::unique_ptr<QSocketNotifier> accepting;
    std::map<int, std::unique_ptr<Caller>> callers;
    QString folder;
    void (*forward)() = nullptr;
    int requests = 0;
};

FolderHold& Hold() {
    static FolderHold hold;
    return hold;
}

// The socket's name: the folder's hash and the user, so that two folders
// never share one and the name fits a socket path however deep the folder.
// In the temporary folder, where programs of earlier versions look too.
QByteArray SocketPath(const QString& folder) {
    const QByteArray path = QDir(folder).canonicalPath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(24);
    return QFile::encodeName(QDir::tempPath() + QStringLiteral("/quillmark-%1-%2")
                                                     .arg(uint(getuid()))
                                                     .arg(QString::fromLatin1(hash)));
}

bool AddressOf(const QByteArray& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= qsizetype(sizeof address.sun_path)) return false;
    std::memcpy(address.sun_path, path.constData(), size_t(path.size()));
    return true;
}

void StopListening() {
    FolderHold& hold = Hold();
    hold.callers.clear();
    hold.accepting.reset();
    if (hold.listening >= 0) {
        close(hold.listening);
        hold.listening = -1;
        unlink(hold.socketPath.constData());
    }
    hold.socketPath.clear();
}

void ReadCaller(int fd) {
    FolderHold& hold = Hold();
    const auto found = hold.callers.find(fd);
    if (found == hold.callers.end()) return;
    Caller& caller = *found->second;
    char buffer[256];
    const ssize_t got = read(fd, buffer, sizeof buffer);
    if (got < 0 && (errno == EAGAIN || errno == EINTR)) return;
    if (got > 0) caller.read.append(buffer, qsizetype(got));
    // A caller that hung up, or sent more than a request, is let go.
    if (got > 0 && !caller.read.contains('\n') && caller.read.size() < 1024) return;
    const bool request = caller.read.contains('\n');
    caller.notifier->setEnabled(false);
    if (request) {
        ++hold.requests;
        if (hold.forward) hold.forward();
    }
    // Hanging up tells the caller it was heard. Looked up again: the handler
    // may have let the folder go.
    hold.callers.erase(fd);
}

void AcceptCallers() {
    FolderHold& hold = Hold();
    for (;;) {
        const int fd = accept4(hold.listening, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) return;
        auto caller = std::make_unique<Caller>();
        caller->fd = fd;
        caller->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(caller->notifier.get(), &QSocketNotifier::activated, [fd] { ReadCaller(fd); });
        hold.callers[fd] = std::move(caller);
    }
}

void Listen(const QByteArray& path) {
    FolderHold& hold = Hold();
    sockaddr_un address;
    if (!AddressOf(path, address)) return;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return;
    // A socket left by a holder that ended: the lock is ours, so it is stale.
    unlink(path.constData());
    // Only this user may ask: the socket is made without access for others.
    const mode_t before = umask(S_IRWXG | S_IRWXO);
    const bool bound = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    umask(before);
    if (!bound || listen(fd, 8) != 0) {
        close(fd);
        return;
    }
    hold.listening = fd;
    hold.socketPath = path;
    hold.accepting = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    QObject::connect(hold.accepting.get(), &QSocketNotifier::activated, [] { AcceptCallers(); });
}

// Waits at most until `deadline` for `fd` to have `events`.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0) return false;
        pollfd wait{fd, events, 0};
        const int ready = poll(&wait, 1, int(std::min<qint64>(left, 1000)));
        if (ready > 0) return true;
        if (ready < 0 && errno != EINTR) return false;
    }
}

// Asks the holder to come forward; true when it took the request.
bool AskHolder(const QByteArray& path, int waitMs) {
    sockaddr_un address;
    if (!AddressOf(path, address)) return false;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) return false;
    const QDeadlineTimer deadline(waitMs);
    bool asked = false;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 ||
        (errno == EAGAIN && WaitFor(fd, POLLOUT, deadline))) {
        int error = 0;
        socklen_t size = sizeof error;
        asked = getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0 &&
                send(fd, kRequest, sizeof kRequest - 1, MSG_NOSIGNAL) == ssize_t(sizeof kRequest - 1);
    }
    // The holder hangs up once it has taken the request.
    char ignored;
    while (asked && WaitFor(fd, POLLIN, deadline) && read(fd, &ignored, 1) > 0) {
    }
    close(fd);
    return asked;
}

}  // namespace

FolderClaim ClaimFolder(const QString& folder, int waitMs) {
    ReleaseFolder();
    FolderHold& hold = Hold();
    const QByteArray lockPath = QFile::encodeName(folder + QLatin1String(kLockName));
    const int lock = open(lockPath.constData(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600);
    if (lock < 0) return FolderClaim::NotLockable;
    const QByteArray path = SocketPath(folder);
    if (flock(lock, LOCK_EX | LOCK_NB) == 0) {
        hold.lock = lock;
        hold.folder = folder;
        Listen(path);
        return FolderClaim::Claimed;
    }
    const int error = errno;
    close(lock);
    if (error != EWOULDBLOCK) return FolderClaim::NotLockable;
    AskHolder(path, waitMs);
    return FolderClaim::HeldByAnother;
}

// The lock file stays: removing it would let a start that opened it a moment
// before lock a file no later start can see.
void ReleaseFolder() {
    FolderHold& hold = Hold();
    StopListening();
    if (hold.lock >= 0) {
        close(hold.lock);
        hold.lock = -1;
    }
    hold.folder.clear();
}

void SetForwardRequestHandler(void (*handler)()) { Hold().forward = handler; }

QString HeldFolder() { return Hold().folder; }

int BringForwardRequests() { return Hold().requests; }

}  // namespace tk
