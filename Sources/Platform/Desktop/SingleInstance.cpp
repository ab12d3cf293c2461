#include "Platform/Desktop/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace vi::platform {

namespace {

// How long a later launch waits for the running copy to take its message. The running copy
// answers from its event loop, which a busy moment (a recording starting) may hold a little.
constexpr int deliveryTimeoutMs = 3000;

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

SingleInstance::Role SingleInstance::claim(const QString& message, Receiver receiver) {
    receiver_ = std::move(receiver);
    const FileLock lock(socketPath_ + QStringLiteral(".lock"));
    if (deliver(message)) {
        return Role::delivered;
    }
    // Nobody answers: whatever socket file is there was left by a copy that is gone.
    QLocalServer::removeServer(socketPath_);
    return listen() ? Role::primary : Role::failed;
}

bool SingleInstance::deliver(const QString& message) const {
    QLocalSocket socket;
    socket.connectToServer(socketPath_);
    if (!socket.waitForConnected(deliveryTimeoutMs)) {
        return false;
    }
    socket.write((message + QLatin1Char('\n')).toUtf8());
    if (!socket.waitForBytesWritten(deliveryTimeoutMs)) {
        return false;
    }
    // The running copy closes the connection once it has read the line.
    socket.waitForDisconnected(deliveryTimeoutMs);
    return true;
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
            QObject::connect(socket, &QLocalSocket::readyRead, socket, [this, socket] {
                while (socket->canReadLine()) {
                    const QString line = QString::fromUtf8(socket->readLine()).chopped(1);
                    if (receiver_) {
                        receiver_(line);
                    }
                    socket->disconnectFromServer();
                }
            });
        }
    });
    return true;
}

} // namespace vi::platform
