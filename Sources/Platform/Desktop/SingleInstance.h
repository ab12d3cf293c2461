#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace vi::platform {

// Keeps one running copy of the application per user session: the first launch listens on a
// local socket, and a later launch hands its request to it over the socket and leaves. A socket
// left behind by a crash is removed; a lock file makes the check and the listening one step, so
// two launches at the same moment leave exactly one listening.
class SingleInstance {
public:
    // How this launch took part.
    enum class Role {
        primary,   // this process listens: it is the running copy
        delivered, // another copy runs and has the message
        failed,    // neither worked (no runtime folder, say): run on alone
    };

    using Receiver = std::function<void(const QString& message)>;

    // `socketPath`: where the socket lies; its folder also holds the lock file.
    explicit SingleInstance(QString socketPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Delivers `message` (one line, no line feed) to a running copy, or becomes the running copy.
    // Needs a QCoreApplication; messages for a primary arrive on the GUI thread through `receiver`.
    Role claim(const QString& message, Receiver receiver);

    // $XDG_RUNTIME_DIR/vavod-idiriz.socket (a private folder of the temporary one without it).
    static QString defaultSocketPath();

private:
    bool deliver(const QString& message) const;
    bool listen();

    QString socketPath_;
    Receiver receiver_;
    std::unique_ptr<QLocalServer> server_;
};

} // namespace vi::platform
