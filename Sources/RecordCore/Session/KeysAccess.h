#pragma once

#include <QObject>

#include <chrono>
#include <functional>

namespace vi {

// Agent mode's permission: whether key presses of other applications can be seen, and the polling
// that follows each request until they can. On X11 there is nobody to ask; keys are seen once the
// X server lets raw XInput 2 key events be selected. Lives on the GUI thread.
class KeysAccess : public QObject {
    Q_OBJECT
public:
    // A reading a second, for about a minute: long enough for a person to enable the extension
    // or restart the X server's session, short enough that a forgotten request ends.
    static constexpr std::chrono::milliseconds readingInterval{1000};
    static constexpr int readingsPerRequest = 60;

    // `read` tells whether keys are seen now; it is read once here and on every polling tick.
    explicit KeysAccess(std::function<bool()> read, std::chrono::milliseconds interval = readingInterval,
                        QObject* parent = nullptr);
    // Reads the input recorder's answer.
    explicit KeysAccess(QObject* parent = nullptr);

    bool seesKeys() const { return seesKeys_; }

    // While keys are not seen: asks the system (nothing on X11) and starts a polling of its own,
    // which reads every interval and ends at its first true reading or after its 60th. Several
    // requests poll side by side. Nothing while keys are seen.
    void request();

    // How many pollings still run.
    int pollings() const { return pollings_; }

signals:
    void seesKeysChanged();

private:
    std::function<bool()> read_;
    std::chrono::milliseconds interval_;
    bool seesKeys_ = false;
    int pollings_ = 0;
};

} // namespace vi
