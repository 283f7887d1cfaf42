// The data folder's lock and the local socket a second start speaks to.

#include "toolkit/single_instance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>

#include <memory>

#include <unistd.h>


namespace tk {

namespace {

constexpr char kLockName[] = ".running.lock";
constexpr char kRequest[] = "forward\n";

struct FolderHold {
    std::unique_ptr<QLockFile> lock;
    std::unique_ptr<QLocalServer> server;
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
QString SocketName(const QString& folder) {
    const QByteArray path = QDir(folder).canonicalPath().toUtf8();
    const QByteArray hash = QCryptographicHash::hash(path, QCryptographicHash::Sha1).toHex().left(24);
    return QStringLiteral("quillmark-%1-%2").arg(uint(getuid())).arg(QString::fromLatin1(hash));
}

void Listen(const QString& name) {
    FolderHold& hold = Hold();
    hold.server = std::make_unique<QLocalServer>();
    hold.server->setSocketOptions(QLocalServer::UserAccessOption);
    // A socket left by a holder that ended: the lock is ours, so it is stale.
    QLocalServer::removeServer(name);
    if (!hold.server->listen(name)) return;
    QObject::connect(hold.server.get(), &QLocalServer::newConnection, [] {
        FolderHold& h = Hold();
        while (QLocalSocket* socket = h.server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [socket] {
                if (!socket->readAll().contains('\n')) return;
                ++Hold().requests;
                if (Hold().forward) Hold().forward();
                socket->disconnectFromServer();
            });
        }
    });
}

// Asks the holder to come forward; true when it took the request.
bool AskHolder(const QString& name, int waitMs) {
    QLocalSocket socket;
    socket.connectToServer(name);
    if (!socket.waitForConnected(waitMs)) return false;
    socket.write(kRequest);
    if (!socket.waitForBytesWritten(waitMs)) return false;
    // The holder hangs up once it has acted.
    if (socket.state() == QLocalSocket::ConnectedState) socket.waitForDisconnected(waitMs);
    return true;
}

}  // namespace

FolderClaim ClaimFolder(const QString& folder, int waitMs) {
    ReleaseFolder();
    FolderHold& hold = Hold();
    auto lock = std::make_unique<QLockFile>(folder + QLatin1String(kLockName));
    // Only a holder that has ended makes a lock stale, however old it is.
    lock->setStaleLockTime(0);
    const QString name = SocketName(folder);
    if (lock->tryLock(0)) {
        hold.lock = std::move(lock);
        hold.folder = folder;
        Listen(name);
        return FolderClaim::Claimed;
    }
    if (lock->error() != QLockFile::LockFailedError) return FolderClaim::NotLockable;
    AskHolder(name, waitMs);
    return FolderClaim::HeldByAnother;
}

void ReleaseFolder() {
    FolderHold& hold = Hold();
    if (hold.server) {
        hold.server->close();
        hold.server.reset();
    }
    if (hold.lock) {
        hold.lock->unlock();
        hold.lock.reset();
    }
    hold.folder.clear();
}

void SetForwardRequestHandler(void (*handler)()) { Hold().forward = handler; }

QString HeldFolder() { return Hold().folder; }

int BringForwardRequests() { return Hold().requests; }

}  // namespace tk
