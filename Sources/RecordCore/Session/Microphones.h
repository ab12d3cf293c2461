#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

class QSettings;

namespace vi {

namespace capture {
class AudioCapture;
class AudioSourceWatch;
}
class GuiCalls;

// The microphones of the sound server, the user's choice among them (kept across launches under
// "microphoneID") and a level meter of the chosen one for the home screen. Lives on the GUI thread;
// the meter's sound arrives on the thread "vi.miclevel", where only its level is worked out.
class Microphones : public QObject {
    Q_OBJECT
public:
    struct Device {
        QString id;   // the sound server's source name
        QString name; // its description
        friend bool operator==(const Device&, const Device&) = default;
    };

    static constexpr const char* settingsKey = "microphoneID";
    // The meter reads the microphone in 20 ms pieces and shows its level at most this often.
    static constexpr unsigned meterFragmentMicroseconds = 20'000;
    static constexpr int publishIntervalMs = 20;

    // Reads the saved choice from `settings` (which must outlive the service), lists the devices and
    // watches the server for devices coming and going.
    explicit Microphones(QSettings& settings, QObject* parent = nullptr);
    ~Microphones() override;

    // The application's one instance, on the application's one settings store.
    static Microphones& shared();

    // Earlier versions kept the choice in the default per-user settings: a choice found in `old`
    // moves to `store` (unless the store has one of its own) and leaves `old`, so it moves once.
    static void carryOverChoice(QSettings& old, QSettings& store);

    const std::vector<Device>& devices() const { return devices_; }
    const std::optional<QString>& selectedID() const { return selectedID_; }
    // Every assignment is saved and moves a running meter to the new device.
    void setSelectedID(std::optional<QString> id);
    // The chosen device while it is connected, else the server's default input; none without either.
    std::optional<Device> active() const;
    // The server's default input, when it is a microphone.
    std::optional<Device> systemDefault() const;
    double level() const { return level_; }
    bool metering() const { return metering_; }

    // Lists the devices again; a chosen device that is gone is forgotten.
    void refresh();
    void startMeter();
    void stopMeter();

    // Whether the microphone can be used: the sound server answers.
    static bool requestAccess();

signals:
    void devicesChanged();
    void selectedIDChanged();
    void levelChanged();
    void meteringChanged();

private:
    void select(std::optional<QString> id);
    void publishLevel();

    QSettings& settings_;
    std::unique_ptr<GuiCalls> gui_; // before the watch that posts to it
    std::vector<Device> devices_;
    QString defaultID_;
    std::optional<QString> selectedID_;
    double level_ = 0;
    bool metering_ = false;
    // The meter's smoothed level, written on its sound thread and read by the GUI thread's timer.
    std::atomic<double> measured_{0};
    std::unique_ptr<capture::AudioCapture> meter_;
    QString meterDevice_; // the device meter_ listens to
    QTimer publisher_;
    std::atomic<bool> refreshQueued_{false};
    std::unique_ptr<capture::AudioSourceWatch> watch_; // last: its thread calls into what is above
};

} // namespace vi
