#pragma once

#include "Platform/Media/AudioOutput.h"
#include "Platform/Media/Composition.h"
#include "Platform/Media/CompositionSound.h"
#include "Platform/Media/FrameScheduler.h"
#include "Platform/Media/FrameSink.h"
#include "Platform/Media/PixelBufferPool.h"
#include "Platform/Media/PlaybackClock.h"
#include "Platform/Media/PlayerNotifier.h"
#include "Platform/Media/TrackFeed.h"
#include "Platform/Media/VideoComposition.h"

#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace vi::media {

struct PlayerOptions {
    int workers = 0;        // composing threads; 0 picks by core count
    int ahead = 0;          // frames made ahead of the clock; 0 picks by workers
    bool sound = true;      // false plays silently on the system clock
    std::string soundSink;  // empty: the default output
};

// Plays a composition: a decoding thread per video track reads ahead, worker threads compose
// every output frame through the video composition ahead of the clock, and the frames reach
// the sink when the clock gets to them (late ones are dropped). The sound is the clock when
// there is any and a sound server to play it; otherwise the system clock is. Time observers and
// the end notice run on the GUI thread.
//
// The public operations are meant for one thread (the GUI thread); they return at once.
class Player {
public:
    using Options = PlayerOptions;

    explicit Player(FrameSink& sink, PlayerOptions options = {});
    ~Player();
    Player(const Player&) = delete;
    Player& operator=(const Player&) = delete;

    // Plays this composition from now on, keeping the time (within the new duration) and
    // whether it plays. While paused the frame at the time is shown.
    void replaceItem(std::shared_ptr<const Composition> composition, VideoComposition video);
    // The same from output time `seconds` of the new composition (clamped to it): one jump
    // where a replacement and then a seek would make two.
    void replaceItem(std::shared_ptr<const Composition> composition, VideoComposition video, double seconds);
    // Another way of composing the same item (a new look or render size): used from the next
    // frame made on; while paused the frame at the time is made again, from the source frames
    // it was last made from when they are at hand (no seek, no decoding).
    void setVideoComposition(VideoComposition video);

    void play();
    void pause();
    // A rate above 0 plays at that speed (when playing); 0 or less pauses.
    void setRate(double rate);
    // Goes to the output frame at or before `seconds` (clamped to the item); while paused that
    // frame is shown as soon as it is made.
    void seek(double seconds);

    // The loudness of the played sound, clamped to 0 (silent) .. 1 (as recorded); a NaN leaves
    // it as it was. Heard once the sound already handed to the server has played (about 0.1 s).
    void setVolume(float volume);
    float volume() const { return volume_; }

    double currentTime() const;
    double duration() const;
    double rate() const;
    bool isPlaying() const;
    // True when the sound is the clock (false: no sound in the item, no server, or sound off).
    bool playsSound() const;

    // Observers run on the GUI thread (see PlayerNotifier).
    int addPeriodicTimeObserver(PlayerNotifier::TimeObserver observer);
    int addEndObserver(std::function<void()> observer);
    void removeObserver(int token);

    FrameScheduler::Counts counts() const;

private:
    struct Composer;
    // The source frames an output frame was made from, by track.
    struct Inputs {
        int64_t index = 0;
        std::vector<int> tracks; // the tracks asked for
        std::vector<std::pair<int, PixelBuffer>> frames;
    };
    // The clock the scheduler reads: the sound's or the system's, whichever the item uses.
    class ActiveClock final : public PlaybackClock {
    public:
        void use(PlaybackClock* clock) { clock_ = clock; }
        PlaybackClock* current() const { return clock_; }
        void begin(double seconds, double rate) override { clock_.load()->begin(seconds, rate); }
        void halt() override { clock_.load()->halt(); }
        double now() const override { return clock_.load()->now(); }
        double rate() const override { return clock_.load()->rate(); }

    private:
        std::atomic<PlaybackClock*> clock_{nullptr};
    };

    std::unique_ptr<FrameScheduler> makeScheduler();
    std::optional<PixelBuffer> compose(int64_t index, double seconds, const FrameScheduler::StillWanted& stillWanted);
    // Makes the frame of `request` (its source frames in place) into a buffer of the composer's.
    PixelBuffer composeInto(Composer& composer, VideoCompositionRequest& request);
    void start(double seconds);
    void showAt(double seconds);
    // The frame shown while paused at `seconds`: the last one at the end.
    int64_t shownIndex(double seconds) const;
    void finished();
    int64_t indexAt(double seconds) const;
    int64_t endIndex() const;

    Options options_;
    FrameSink* sink_;

    // Read by the composing threads; swapped whole by the public operations.
    mutable std::mutex shared_;
    std::shared_ptr<Composer> composer_;
    // The inputs of the last frame made while paused (of the item in place).
    std::optional<Inputs> pausedInputs_;

    std::shared_ptr<const Composition> composition_;
    double duration_ = 0;
    double fps_ = 60;
    std::atomic<bool> playing_{false};
    std::atomic<double> rate_{1};
    std::atomic<double> pausedAt_{0};
    std::atomic<bool> ended_{false};
    float volume_ = 1;

    SteadyPlaybackClock steady_;
    std::unique_ptr<CompositionSound> sound_;
    std::unique_ptr<AudioOutput> audio_;
    ActiveClock clock_;
    std::unique_ptr<PlayerNotifier> notifier_;
    std::unique_ptr<FrameScheduler> scheduler_; // last: its threads stop first
};

} // namespace vi::media
