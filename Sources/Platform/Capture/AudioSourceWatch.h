#pragma once

#include <functional>
#include <memory>

namespace vi::capture {

class PulseContext;

// Tells when the sound server's inputs or its defaults change (a microphone plugged in or out, another
// default chosen). The callback runs on the watch's own event thread, once per change the server
// reports; it should only hand the news on.
class AudioSourceWatch {
public:
    // Throws CaptureError when no sound server answers.
    explicit AudioSourceWatch(std::function<void()> onChange);
    ~AudioSourceWatch();
    AudioSourceWatch(const AudioSourceWatch&) = delete;
    AudioSourceWatch& operator=(const AudioSourceWatch&) = delete;

private:
    std::function<void()> onChange_;
    std::unique_ptr<PulseContext> context_; // last: its thread starts once the callback exists
};

} // namespace vi::capture
