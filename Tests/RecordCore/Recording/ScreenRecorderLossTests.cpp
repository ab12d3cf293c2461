#include "Platform/Capture/Displays.h"
#include "Platform/Capture/XConnection.h"
#include "Platform/Media/Asset.h"
#include "Platform/Media/VideoTrackReader.h"
#include "RecordCore/Recording/ScreenRecorder.h"
#include "Support/FrameBarcode.h"
#include "Support/NumberedPictures.h"
#include "Support/TestOutput.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace vi;
using namespace std::chrono_literals;

namespace {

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
            return std::make_unique<capture::ScreenStream>(source, fps, std::move(delegate));
        };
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
    // Slow enough for the capture to take each picture while it has buffers, even on a busy machine.
    const auto pause = 100ms;
    auto show = [&](int count) {
        for (int i = 0; i < count; ++i) {
            pictures.showNext();
            std::this_thread::sleep_for(pause);
        }
    };
    show(1);

    StallingConsumer consumer;
    ScreenRecorder recorder(consumer.factory());
    recorder.start({ScreenRecorder::Source::display(display.frame, {}), false, false, std::nullopt, 30}, file);
    show(8);
    consumer.stall();
    show(20);
    consumer.resume();
    show(8);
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
    EXPECT_EQ(*numbers.rbegin(), pictures.shown() - 1);
}
