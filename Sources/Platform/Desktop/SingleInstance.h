#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

namespace vi::platform {

// Keeps one running copy of the application per user session: the first launch listens on a
// local socket, and a later launch hands its request to it over the socket and leaves once the
// running copy has answered. A socket left behind by a crash is removed; a lock file makes the
// check and the listening one step, so two launches at the same moment leave exactly one
// listening. A running copy that takes the request but neither answers nor works (stuck in the
// kernel, or stopped) is told apart from one that is busy starting, so a later launch can say so.
class SingleInstance {
public:
    // How this launch took part.
    enum class Role {
        primary,    // this process listens: it is the running copy
        delivered,  // another copy runs and has taken the message
        unanswered, // another copy listens but does not answer, and does no work while it is waited for
        failed,     // neither worked (no runtime folder, say): run on alone
    };

    // A message is bytes, any but NUL, as a file's path on Linux can be: it arrives whole.
    using Receiver = std::function<void(const QByteArray& message)>;

    // `socketPath`: where the socket lies; its folder also holds the lock file.
    explicit SingleInstance(QString socketPath);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Delivers `message` to a running copy, or becomes the running copy. Needs a
    // QCoreApplication; messages for a primary arrive on the GUI thread through `receiver`, each
    // answered before `receiver` runs.
    Role claim(const QByteArray& message, Receiver receiver);

    // The process id of the running copy that did not answer, or 0 when it cannot be told.
    qint64 silentCopy() const { return silentCopy_; }

    // $XDG_RUNTIME_DIR/vavod-idiriz.socket (a private folder of the temporary one without it).
    static QString defaultSocketPath();

private:
    enum class Delivery { taken, nobody, gone, silent };
    Delivery deliver(const QByteArray& message);
    bool listen();

    QString socketPath_;
    Receiver receiver_;
    std::unique_ptr<QLocalServer> server_;
    qint64 silentCopy_ = 0;
};

} // namespace vi::platform
