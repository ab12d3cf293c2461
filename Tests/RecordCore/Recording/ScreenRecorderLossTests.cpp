#include "Platform/Capture/Displays.h"
#include "Platform/Capture/XConnection.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/AssetWriter.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Recording/RecordingWriter.h"
#include "RecordCore/Recording/ScreenRecorder.h"
#include "Support/FrameBarcode.h"
#include "Support/NumberedPictures.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace vi;
using namespace std::chrono_literals;

namespace {

// Far more than a look at the server's events takes on a loaded machine under the sanitizers.
constexpr auto captureGuard = std::chrono::seconds(30);

// The real capture of the screen, whose frames a stalled consumer keeps: while stalled, every frame
// delivered is held back from the capture's buffers, as a writer that stopped writing would hold it,
// so that the capture soon finds no buffer to grab into.
class StallingConsumer {
public:
    ScreenRecorder::StreamFactory factory() const {
        return [state = state_](const ScreenRecorder::Source& source, int fps, capture::ScreenStream::Delegate delegate) {
            delegate.onFrame = [state, deliver = std::move(delegate.onFrame)](capture::ScreenFramePtr frame) {
                {
                    std::lock_guard lock(state->mutex);
                    if (state->stalled) state->held.push_back(frame);
                }
                deliver(std::move(frame));
            };
            auto stream = std::make_unique<capture::ScreenStream>(source, fps, std::move(delegate));
            std::lock_guard lock(state->mutex);
            state->stream = stream.get();
            return stream;
        };
    }
    // Returns once the capture thread has read every change the X server reported before the call.
    // Work posted to the stream runs at the top of its loop, before it reads the server's events, so
    // the second of two posted jobs runs after a whole look at them. A capture thread kept from its
    // core sees two pictures shown meanwhile as one change, which no count of losses can tell apart:
    // the pictures must each be seen to be counted.
    bool waitUntilTheCaptureLooked() {
        capture::ScreenStream* stream = nullptr;
        {
            std::lock_guard lock(state_->mutex);
            stream = state_->stream;
        }
        if (!stream) return false;
        for (int pass = 0; pass < 2; ++pass) {
            auto ran = std::make_shared<std::promise<void>>();
            auto looked = ran->get_future();
            stream->post([ran] { ran->set_value(); });
            if (looked.wait_for(captureGuard) != std::future_status::ready) return false;
        }
        return true;
    }
    void stall() {
        std::lock_guard lock(state_->mutex);
        state_->stalled = true;
    }
    void resume() {
        std::lock_guard lock(state_->mutex);
        state_->stalled = false;
        state_->held.clear();
    }

private:
    struct State {
        std::mutex mutex;
        bool stalled = false;
        std::vector<capture::ScreenFramePtr> held;
        capture::ScreenStream* stream = nullptr; // owned by the recorder, until it stops
    };
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

std::set<int> numbersIn(const std::filesystem::path& file) {
    std::set<int> numbers;
    const auto asset = media::Asset::open(file);
    media::VideoTrackReader reader(asset, {0, media::VideoOutput::native});
    while (auto frame = reader.next()) {
        if (auto number = test::FrameBarcode::read(frame->picture.view())) numbers.insert(*number);
    }
    return numbers;
}

} // namespace

// Pictures shown while the writer holds every buffer are lost; the recorder says how many, and
// that is how many numbers the file lacks.
TEST(ScreenRecorderLosses, PicturesLostBehindAStalledWriterAreCountedAsTheFileLacksThem) {
    test::TempDir folder;
    const auto file = folder / "recording.mp4";
    capture::XConnection x;
    const auto display = capture::listDisplays(x).front();
    test::NumberedPictures pictures(display.frame.width, display.frame.height);
    StallingConsumer consumer;
    // Each picture stays at least this long after the capture saw it: far more than the half frame
    // period within which two changes count as one picture, and than the frame period the capture
    // may wait before it grabs. A picture replaced sooner is lost all the same, and counted.
    const auto pause = 100ms;
    auto show = [&](int count) {
        for (int i = 0; i < count; ++i) {
            pictures.showNext();
            if (!consumer.waitUntilTheCaptureLooked()) return false;
            std::this_thread::sleep_for(pause);
        }
        return true;
    };
    const auto notLooked = "the capture did not look at a picture within its guard";
    pictures.showNext();

    ScreenRecorder recorder(consumer.factory());
    recorder.start({ScreenRecorder::Source::display(display.frame, {}), false, false, std::nullopt, 30}, file);
    ASSERT_TRUE(show(8)) << notLooked;
    const int lastStalled = pictures.shown() + 19;
    consumer.stall();
    ASSERT_TRUE(show(20)) << notLooked;
    consumer.resume();
    ASSERT_TRUE(show(8)) << notLooked;
    recorder.stop();

    const auto numbers = numbersIn(file);
    ASSERT_FALSE(numbers.empty());
    int lacking = 0;
    std::string which;
    for (int number = *numbers.begin(); number < pictures.shown(); ++number) {
        if (numbers.count(number)) continue;
        ++lacking;
        which += " " + std::to_string(number);
    }
    EXPECT_GT(recorder.lostFrames(), 0);
    EXPECT_EQ(recorder.lostFrames(), lacking) << "the file lacks" << which << "; stalled from 9 to 28";
    // Pictures are taken again once the writer lets go; the last ones are in the file, or counted
    // above when a writer that fell behind dropped them.
    EXPECT_GT(*numbers.rbegin(), lastStalled);
}

// A picture the writer dropped for being behind is lost, unless the screen then stood still and
// the picture taken again reached the file: it was shown late, not lost.
TEST(RecordingWriterLosses, ADroppedPictureIsLostUnlessItsRepeatReachesTheFile) {
    constexpr int width = 1920;
    constexpr int height = 1080;
    constexpr int bytesPerPixel = 4;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * bytesPerPixel, 0x40);
    double time = 0;
    const auto frame = [&](bool repeated) {
        time += 1.0 / 30;
        return std::make_shared<const capture::ScreenFrame>(
            capture::ScreenFrame{pixels.data(), width, height, width * bytesPerPixel, time, repeated});
    };
    for (const bool thenRepeated : {true, false}) {
        SCOPED_TRACE(thenRepeated ? "the screen stands still after the drop" : "the screen changes after the drop");
        test::TempDir folder;
        auto file = std::make_unique<media::AssetWriter>(folder / "recording.mp4", media::WriterOptions{true, 0.5});
        file->addVideoTrack({media::VideoCodec::h264, width, height, 8'000'000, 30});
        RecordingWriter writer(std::move(file), nullptr, 2);
        writer.startSession(0);
        // Given back to back, far faster than pictures of this size encode: the queue fills, and
        // pictures are dropped. A busy machine's encoder can make room in between, so the burst goes
        // on until the last picture given was dropped: only that one can a repeat show late.
        constexpr int kBurst = 8;
        constexpr int kLongestBurst = 240;
        int dropped = 0;
        bool lastDropped = false;
        for (int i = 0; i < kLongestBurst && (i < kBurst || !lastDropped); ++i) {
            lastDropped = !writer.appendVideo(0, frame(false));
            if (lastDropped) ++dropped;
        }
        ASSERT_TRUE(lastDropped) << "the writer kept up with pictures given back to back";
        // The next frame is given again, as the capture would give later ones, until there is room.
        const auto giveUpAt = std::chrono::steady_clock::now() + captureGuard;
        bool queued = false;
        while (!queued && std::chrono::steady_clock::now() < giveUpAt) {
            queued = writer.appendVideo(0, frame(thenRepeated));
            if (!queued && !thenRepeated) ++dropped;
            if (!queued) std::this_thread::sleep_for(1ms); // a poll for room: the state is checked each time
        }
        ASSERT_TRUE(queued) << "the writer never had room again";
        writer.drain();
        EXPECT_FALSE(writer.failure()) << *writer.failure();
        EXPECT_EQ(writer.droppedFrames(), thenRepeated ? dropped - 1 : dropped);
    }
}
