#pragma once

#include <cstdint>
#include <optional>

namespace vi::capture {

// The sound server's account of a record stream at one moment.
struct RecordAccount {
    double hostTime = 0;       // host time at which the account was current
    std::int64_t received = 0; // bytes of the stream the server had taken from the source by then
    // How long the last of those bytes had already waited since it was captured: in the device, and
    // on its way inside the server while the server's own threads lag behind one another.
    double latency = 0;
};

// When the first frame of the chunk at byte `index` of a record stream was captured, as measured
// by the server's `account` of the stream: the frames follow one another at the sample rate, so
// the account holds for every later chunk, however long after it the chunk is read. An account is
// only believed while it is recent (a source that stopped meanwhile would break its count) and
// once the stream flows; otherwise nothing (std::nullopt).
//
// The moment a chunk is read says little on a busy machine: the reading thread can be kept from
// running for a tenth of a second while the sound waits in the socket, where nothing counts it, so
// chunks measured by when they were read come out that much late, pull the stamps after them and
// leave holes and overlaps in a recording. The account counts every byte wherever it waits.
std::optional<double> capturedAt(const RecordAccount& account, std::int64_t index, int bytesPerSecond,
                                 double hostNow);

// Stamps a continuous sound stream on the host clock. The sound card's clock and the host clock
// drift apart slowly, and each measurement of "when was this sample captured" jitters by a few
// milliseconds. Counting samples alone accumulates the drift; trusting each measurement passes on the
// jitter. So stamps follow the sample count and a smoothed correction that tracks the measured
// offset: the drift is corrected continuously and never accumulates.
//
// A measurement far off the count is either a real break in the stream (the source was suspended)
// or the reading thread running late on a busy machine. Moving the stamps for the latter would
// overlap the next chunks with sound already stamped, and the writer would drop it, so a moderate
// jump moves the stamps only once it has held for a while; a huge one moves them at once. Sound the
// server reports as lost is counted through skip() and needs no new anchor.
class AudioClock {
public:
    explicit AudioClock(int sampleRate) : rate_(sampleRate) {}

    // `measuredStart`: the host time at which the chunk's first sample was captured, as measured.
    // Returns the host time to stamp the chunk with.
    double stamp(int frames, double measuredStart);

    // Frames the stream lost (a hole): they keep their place in time but carry no sound.
    void skip(int frames) { frames_ += frames; }

    // Beyond this the measurement is no longer jitter.
    static constexpr double discontinuity = 0.1;
    // A scheduling stall never lasts this long: beyond it the stream really broke.
    static constexpr double certainBreak = 1.0;
    // How much sound must measure off the count before a moderate jump is believed.
    static constexpr double confirmation = 0.3;

private:
    void anchorAt(double measuredStart);

    int rate_;
    bool anchored_ = false;
    double anchor_ = 0;
    std::int64_t frames_ = 0;
    double correction_ = 0;
    std::int64_t offFrames_ = 0; // consecutive frames measured beyond the discontinuity
};

} // namespace vi::capture
