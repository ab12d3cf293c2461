#include "Platform/Desktop/SingleInstance.h"

#include "Platform/Desktop/ThreadTimes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>

namespace vi::platform {

namespace {

// How long a later launch waits to reach the running copy's socket; a listening socket takes a
// connection at once, whatever its process does.
constexpr int connectTimeoutMs = 3000;
// The running copy answers from its event loop, which a busy moment (a recording starting, the
// copy itself starting) may hold a while. It is waited for while it works; once it has neither
// answered nor used the processor for this long, it is stuck (blocked in the kernel, or stopped).
constexpr qint64 quietLimitMs = 5000;
// A copy that keeps working without ever answering is given up on after this.
constexpr qint64 longestWaitMs = 60000;
// How often the waiting launch looks at the copy's processor time.
constexpr int lookEveryMs = 250;
// Connections a launch tries while copies close theirs without answering (each is ending).
constexpr int deliveryAttempts = 10;
// What ends a message: the one byte a path cannot hold.
constexpr char messageEnd = '\0';
// The running copy's answer once it has a whole message.
constexpr char taken = '\x06';
// No message of ours comes near this (a path is at most 4096 bytes); a connection that sends
// more without ending its message is dropped.
constexpr qsizetype longestMessage = 64 * 1024;

// Holds an exclusive lock on a file for the life of the object.
class FileLock {
public:
    explicit FileLock(const QString& path)
        : descriptor_(::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        if (descriptor_ >= 0) {
            ::flock(descriptor_, LOCK_EX);
        }
    }
    ~FileLock() {
        if (descriptor_ >= 0) {
            ::close(descriptor_); // releases the lock
        }
    }
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

private:
    int descriptor_;
};

// The process that listens at the other end of a connected local socket, or 0.
qint64 peerProcess(const QLocalSocket& socket) {
    ucred peer{};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) {
        return 0;
    }
    return peer.pid;
}

// Whether a process does any work while it is waited for: its processor time, looked at again
// and again, and how long it has stood still.
class Progress {
public:
    explicit Progress(qint64 process) : process_(process) { quiet_.start(); }

    // Milliseconds since the process last used the processor (or since the wait began).
    qint64 quietMs() {
        const std::optional<double> used = process_ > 0 ? processCpuSeconds(process_) : std::nullopt;
        if (used && last_ && *used != *last_) {
            quiet_.restart();
        }
        last_ = used;
        return quiet_.elapsed();
    }

private:
    qint64 process_;
    std::optional<double> last_;
    QElapsedTimer quiet_;
};

} // namespace

SingleInstance::SingleInstance(QString socketPath) : socketPath_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::defaultSocketPath() {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) {
        folder = QDir::tempPath() + QStringLiteral("/vavod-idiriz-%1").arg(::getuid());
        QDir().mkpath(folder);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    return folder + QStringLiteral("/vavod-idiriz.socket");
}

SingleInstance::Role SingleInstance::claim(const QByteArray& message, Receiver receiver) {
    receiver_ = std::move(receiver);
    const FileLock lock(socketPath_ + QStringLiteral(".lock"));
    for (int attempt = 0; attempt < deliveryAttempts; ++attempt) {
        switch (deliver(message)) {
        case Delivery::taken: return Role::delivered;
        case Delivery::silent: return Role::unanswered;
        case Delivery::gone: continue; // that copy is ending: once it is gone, nobody answers
        case Delivery::nobody:
            // Whatever socket file is there was left by a copy that is gone.
            QLocalServer::removeServer(socketPath_);
            return listen() ? Role::primary : Role::failed;
        }
    }
    return Role::unanswered;
}

SingleInstance::Delivery SingleInstance::deliver(const QByteArray& message) {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(connectTimeoutMs)) {
        return Delivery::nobody;
    }
    silentCopy_ = peerProcess(socket);
    socket.write(message + messageEnd);
    Progress progress(silentCopy_);
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (socket.bytesAvailable() > 0 || socket.waitForReadyRead(lookEveryMs)) {
            return socket.read(1) == QByteArray(1, taken) ? Delivery::taken : Delivery::gone;
        }
        if (socket.state() != QLocalSocket::ConnectedState) {
            return Delivery::gone; // closed without an answer: the copy was quitting
        }
        if (progress.quietMs() >= quietLimitMs || waited.elapsed() >= longestWaitMs) {
            return Delivery::silent;
        }
    }
}

bool SingleInstance::listen() {
    server_ = std::make_unique<QLocalServer>();
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server_->listen(socketPath_)) {
        server_.reset();
        return false;
    }
    QObject::connect(server_.get(), &QLocalServer::newConnection, server_.get(), [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // What has come of the message so far; a message may arrive in pieces.
            auto received = std::make_shared<QByteArray>();
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket, received] {
                received->append(socket->readAll());
                const qsizetype end = received->indexOf(messageEnd);
                if (end < 0) {
                    if (received->size() > longestMessage) socket->abort();
                    return;
                }
                const QByteArray message = received->left(end);
                received->clear();
                // Answered first: what the message starts may take a while, or open a dialog.
                socket->write(QByteArray(1, taken));
                socket->flush();
                socket->disconnectFromServer();
                if (receiver_) {
                    receiver_(message);
                }
            });
        }
    });
    return true;
}

} // namespace vi::platform
