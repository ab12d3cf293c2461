#include "Platform/Capture/AudioCapture.h"

#include "Platform/Capture/AudioDevices.h"
#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/HostClock.h"
#include "Platform/Capture/PulseContext.h"

#include <pulse/error.h>
#include <pulse/stream.h>
#include <pulse/timeval.h>

#include <optional>

namespace vi::capture {

namespace {
constexpr int bytesPerFrame = AudioCapture::channels * static_cast<int>(sizeof(float));
// How often the server is asked for a fresh account of the stream while it records (the library's
// own updates come only every second or so).
constexpr double accountInterval = 0.05;
} // namespace

AudioCapture::AudioCapture(std::string source, Delegate delegate)
    : AudioCapture(std::move(source), std::move(delegate), Options{}) {}

AudioCapture::AudioCapture(std::string source, Delegate delegate, const Options& options)
    : source_(std::move(source)), delegate_(std::move(delegate)), fragmentMicroseconds_(options.fragmentMicroseconds),
      context_(std::make_unique<PulseContext>("vi-capture", options.threadName)) {}

AudioCapture::~AudioCapture() { stop(); }

void AudioCapture::start() {
    PulseContext::Lock lock(*context_);
    if (stream_) return;
    const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, sampleRate, channels};
    pa_stream* stream = pa_stream_new(context_->get(), "recording", &spec, nullptr);
    if (!stream) throw CaptureError("cannot make a sound stream: " + context_->lastError());
    {
        std::lock_guard guard(mutex_);
        stream_ = stream;
    }
    pa_stream_set_state_callback(stream, onState, this);
    pa_stream_set_read_callback(stream, onRead, this);
    pa_buffer_attr attributes{};
    attributes.maxlength = static_cast<std::uint32_t>(-1);
    attributes.fragsize = static_cast<std::uint32_t>(pa_usec_to_bytes(fragmentMicroseconds_, &spec));
    auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY | PA_STREAM_AUTO_TIMING_UPDATE);
    // A microphone that goes away ends its stream (reported through onError) rather than being
    // swapped by the server for another input behind the user's back. The system sound follows
    // whatever the default output becomes.
    if (source_ != systemSoundSource) flags = static_cast<pa_stream_flags_t>(flags | PA_STREAM_DONT_MOVE);
    const char* device = source_.empty() ? nullptr : source_.c_str();
    std::string failure;
    if (pa_stream_connect_record(stream, device, &attributes, flags) < 0) {
        failure = context_->lastError();
    } else {
        failure = context_->waitUntilReady(stream);
    }
    if (!failure.empty()) {
        pa_stream_set_state_callback(stream, nullptr, nullptr);
        pa_stream_set_read_callback(stream, nullptr, nullptr);
        {
            std::lock_guard guard(mutex_);
            stream_ = nullptr;
        }
        pa_stream_unref(stream);
        throw CaptureError("cannot record from " + (source_.empty() ? std::string("the default microphone") : source_) +
                           ": " + failure);
    }
    std::lock_guard guard(mutex_);
    ready_ = true;
}

void AudioCapture::stop() {
    PulseContext::Lock lock(*context_);
    pa_stream* stream = nullptr;
    {
        std::lock_guard guard(mutex_);
        ready_ = false;
        std::swap(stream, stream_);
    }
    if (!stream) return;
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    pa_stream_set_read_callback(stream, nullptr, nullptr);
    pa_stream_disconnect(stream);
    pa_stream_unref(stream);
}

void AudioCapture::onState(pa_stream* stream, void* userdata) {
    auto* self = static_cast<AudioCapture*>(userdata);
    const auto state = pa_stream_get_state(stream);
    std::lock_guard guard(self->mutex_);
    if (self->ready_ && !PA_STREAM_IS_GOOD(state)) {
        self->ready_ = false;
        if (self->delegate_.onError) {
            self->delegate_.onError("the sound input stopped: " + self->context_->lastError());
        }
    }
    self->context_->signal();
}

void AudioCapture::onRead(pa_stream*, std::size_t, void* userdata) {
    auto* self = static_cast<AudioCapture*>(userdata);
    std::lock_guard guard(self->mutex_);
    if (self->stream_) self->read();
}

void AudioCapture::read() {
    for (;;) {
        const void* data = nullptr;
        std::size_t bytes = 0;
        if (pa_stream_peek(stream_, &data, &bytes) < 0 || bytes == 0) return;
        const int frames = static_cast<int>(bytes / bytesPerFrame);
        // A hole (data lost by the server) carries no samples but keeps its place in time.
        if (!data && frames > 0) clock_.skip(frames);
        if (data && frames > 0) {
            // The chunk is placed by the server's latest account of the stream: how much it had
            // received by when, and how long that had waited since it was captured (in the device,
            // and within the server). The server's overall latency figure is not used: for monitors
            // and virtual sources it counts output buffering that the captured sound never waited
            // through.
            const double now = HostClock::now();
            const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
            std::optional<double> measured;
            if (timing && !timing->read_index_corrupt) {
                const double age = static_cast<double>(pa_timeval_age(&timing->timestamp)) * 1e-6;
                const RecordAccount account{now - age, timing->write_index,
                                            static_cast<double>(timing->source_usec) * 1e-6};
                // The read index is this chunk's place in the stream: the library moves it on as
                // chunks are dropped.
                measured = capturedAt(account, timing->read_index, bytesPerFrame * sampleRate, now);
                lastLatency_ = account.latency;
                if (age > accountInterval && now - accountAsked_ > accountInterval) {
                    accountAsked_ = now;
                    if (pa_operation* asked = pa_stream_update_timing_info(stream_, nullptr, nullptr))
                        pa_operation_unref(asked);
                }
            }
            if (!measured) {
                // Without a recent account: as long ago as everything still unread lasts, and the
                // latency last known.
                const double unread =
                    static_cast<double>(pa_stream_readable_size(stream_)) / (bytesPerFrame * sampleRate);
                measured = now - unread - lastLatency_;
            }
            const double time = clock_.stamp(frames, *measured);
            if (delegate_.onAudio) delegate_.onAudio({static_cast<const float*>(data), frames, channels, time});
        }
        pa_stream_drop(stream_);
    }
}

} // namespace vi::capture
