/*
 * Keeps the list of microphones, the user's saved choice and a live level meter for the active
 * one, where the active microphone is the chosen one while present, else the system default. The
 * constructor restores the choice, scans once and starts a sound-server watch whose bursts of
 * events collapse into one rescan posted through gui_. refresh() drops a choice that vanished and
 * restarts a running meter whose device is no longer the active one. The meter's sound thread only
 * stores a smoothed value in measured_, and the publisher_ timer copies it into level_ at its own
 * pace.
 */
#include "RecordCore/Session/Microphones.h"

#include "Platform/Capture/AudioCapture.h"
#include "Platform/Capture/AudioDevices.h"
#include "Platform/Capture/AudioSourceWatch.h"
#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/PulseContext.h"
#include "Platform/Desktop/Settings.h"
#include "RecordCore/Session/GuiCalls.h"
#include "RecordCore/Session/Loudness.h"

#include <QSettings>

namespace vi {

Microphones::Microphones(QSettings& settings, QObject* parent)
    : QObject(parent), settings_(settings), gui_(std::make_unique<GuiCalls>()) {
    // Level signals are bounded by this timer, not by how often sound arrives.
    publisher_.setInterval(publishIntervalMs);
    connect(&publisher_, &QTimer::timeout, this, &Microphones::publishLevel);
    const QVariant saved = settings_.value(settingsKey);
    // A missing key means no choice, so the system default is followed; select() writes the value
    // back and emits.
    select(saved.isValid() ? std::optional<QString>(saved.toString()) : std::nullopt);
    refresh();
    try {
        watch_ = std::make_unique<capture::AudioSourceWatch>([this] {
            // The server reports a burst of events for one plug; one rescan answers them all.
            if (refreshQueued_.exchange(true)) return;
            gui_->post([this] {
                // Cleared before the rescan, so events arriving during it queue one more.
                refreshQueued_ = false;
                refresh();
            });
        });
    } catch (const capture::CaptureError&) {
        // No sound server: nothing to watch; requestAccess() says so when the user asks.
    }
}

Microphones::~Microphones() {
    // Both are dropped here, before the other members go, so none of their callbacks can reach a
    // half-destroyed object.
    watch_.reset();
    meter_.reset();
}

Microphones& Microphones::shared() {
    // Made once; the choice is carried over from the default QSettings store before the first
    // read.
    static Microphones* instance = [] {
        QSettings old;
        carryOverChoice(old, platform::settings());
        return new Microphones(platform::settings()); // lives as long as the process
    }();
    return *instance;
}

// The store's value wins when both have one: old "A", store "B" leaves "B", and "A" is removed
// from old either way.
void Microphones::carryOverChoice(QSettings& old, QSettings& store) {
    const QVariant choice = old.value(settingsKey);
    if (!choice.isValid()) return;
    if (!store.contains(settingsKey)) store.setValue(settingsKey, choice);
    old.remove(settingsKey);
    store.sync();
    old.sync();
}

void Microphones::setSelectedID(std::optional<QString> id) {
    select(std::move(id));
    // A running meter is restarted so that it listens to the newly active device.
    if (metering_) {
        stopMeter();
        startMeter();
    }
}

void Microphones::select(std::optional<QString> id) {
    if (id) {
        settings_.setValue(settingsKey, *id);
    } else {
        // No choice removes the key rather than storing an empty value.
        settings_.remove(settingsKey);
    }
    settings_.sync();
    selectedID_ = std::move(id);
    emit selectedIDChanged();
}

std::optional<Microphones::Device> Microphones::systemDefault() const {
    for (const auto& device : devices_) {
        if (device.id == defaultID_) return device;
    }
    return std::nullopt;
}

std::optional<Microphones::Device> Microphones::active() const {
    if (selectedID_) {
        for (const auto& device : devices_) {
            if (device.id == *selectedID_) return device;
        }
    }
    return systemDefault();
}

void Microphones::refresh() {
    std::vector<Device> found;
    QString defaultID;
    try {
        const auto sources = capture::listAudioSources();
        for (const auto& source : sources.microphones) {
            found.push_back({QString::fromStdString(source.id), QString::fromStdString(source.description)});
        }
        defaultID = QString::fromStdString(sources.defaultMicrophone);
    } catch (const capture::CaptureError&) {
        // No server: no microphones.
    }
    const bool defaultChanged = defaultID != defaultID_;
    defaultID_ = defaultID;
    // Listeners hear of a change in the list or in the default, not of every rescan.
    if (found != devices_ || defaultChanged) {
        devices_ = std::move(found);
        emit devicesChanged();
    }
    if (selectedID_) {
        const bool present = std::any_of(devices_.begin(), devices_.end(), [&](const Device& d) { return d.id == *selectedID_; });
        // setSelectedID already restarts a running meter, so the check below would be redundant.
        if (!present) return setSelectedID(std::nullopt);
    }
    // The default input went away or changed under a running meter: follow it.
    const auto now = active();
    if (metering_ && (!now || now->id != meterDevice_)) {
        stopMeter();
        startMeter();
    }
}

void Microphones::startMeter() {
    if (metering_) return;
    const auto device = active();
    if (!device) return;
    try {
        capture::AudioCapture::Delegate delegate;
        // Samples are taken as 32-bit float: 480 frames of 2 channels make 3840 bytes.
        delegate.onAudio = [this](const capture::AudioChunk& chunk) {
            const std::size_t bytes = static_cast<std::size_t>(chunk.frames) * chunk.channels * sizeof(float);
            if (const auto value = loudness(chunk.samples, bytes, {true, 32})) {
                measured_.store(smoothedLevel(measured_.load(), *value));
            }
        };
        capture::AudioCapture::Options options;
        options.fragmentMicroseconds = meterFragmentMicroseconds;
        options.threadName = "vi.miclevel";
        measured_ = 0;
        auto meter = std::make_unique<capture::AudioCapture>(device->id.toStdString(), std::move(delegate), options);
        meter->start();
        // Kept only once start() succeeded, so a failure leaves meter_ and meterDevice_ as they
        // were.
        meter_ = std::move(meter);
        meterDevice_ = device->id;
    } catch (const capture::CaptureError&) {
        return; // the half-made stream is gone; the meter stays off, as the user sees
    }
    metering_ = true;
    publisher_.start();
    emit meteringChanged();
}

void Microphones::stopMeter() {
    if (!metering_) return;
    metering_ = false;
    publisher_.stop();
    meter_.reset(); // no sound callback runs after this
    measured_ = 0;
    level_ = 0;
    emit meteringChanged();
    emit levelChanged();
}

void Microphones::publishLevel() {
    if (!metering_) return;
    const double value = measured_.load();
    // An unchanged value emits nothing, so a silent room sends no signals.
    if (value == level_) return;
    level_ = value;
    emit levelChanged();
}

bool Microphones::requestAccess() {
    try {
        // Success only means a sound-server connection could be made; it closes again at once.
        capture::PulseContext context("vi-access");
        return true;
    } catch (const capture::CaptureError&) {
        return false;
    }
}

} // namespace vi
