#pragma once

#include <atomic>
#include <memory>
#include <string>

namespace vi::capture {
class PulseContext;
}

typedef struct pa_stream pa_stream;

namespace vi::test {

// Plays a sine tone into a sink of the private test sound server, from a stream of this process, and
// notes on the host clock when the server was told to play it and when the server had done so (for
// the test server's virtual outputs, it shows up in their monitors in between).
class TonePlayer {
public:
    TonePlayer(const std::string& sink, double frequency, double amplitude, double seconds);
    ~TonePlayer();
    TonePlayer(const TonePlayer&) = delete;
    TonePlayer& operator=(const TonePlayer&) = delete;

    // Waits until the tone has been played to its end.
    void wait();
    // Host-clock time before which the tone cannot have started: when the server was told to play
    // it (after wait(), or once playing has begun).
    double startedAt();
    // Host-clock time by which the server had taken the first sample: the answer to a request sent
    // right behind it. On a busy machine the server may take the sample well after it was sent;
    // the tone starts between startedAt() and this. After wait().
    double serverHadItBy();

private:
    static void onWrite(pa_stream* stream, std::size_t bytes, void* userdata);
    static void onDrained(pa_stream* stream, int success, void* userdata);
    static void onFirstAnswered(pa_stream* stream, int success, void* userdata);

    double frequency_;
    double amplitude_;
    long total_;
    long written_ = 0;
    // Atomic: written on the sound library's thread, whose locking race checkers cannot see.
    std::atomic<double> startedAt_{-1};
    std::atomic<double> answeredAt_{-1};
    std::atomic<bool> done_{false};
    std::atomic<bool> allWritten_{false};
    pa_stream* stream_ = nullptr;
    std::unique_ptr<capture::PulseContext> context_; // last: its thread starts after the rest exists
};

} // namespace vi::test
