// make-sample: writes the sample recording the application offers to people who have none yet.
// Usage: make-sample <output.mp4>. The same frames on every run.
#include "Platform/Media/AssetWriter.h"
#include "Platform/Raster/Fonts.h"
#include "SampleFrame.h"
#include "SampleScript.h"

#include <QGuiApplication>
#include <QImage>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>

namespace {

// A screen of text compresses well: this keeps the sample a few megabytes with sharp letters.
constexpr std::int64_t bitRate = 400'000;
// A key frame every two seconds, so the editor seeks quickly anywhere.
constexpr int keyFrameInterval = 2 * vi::sample::framesPerSecond;

int make(const std::filesystem::path& output) {
    using namespace vi;
    raster::Fonts::registerInterfaceFonts();
    const std::filesystem::path partial = output.string() + ".partial";
    {
        media::AssetWriter writer(partial);
        media::VideoTrackSettings video;
        video.width = sample::width;
        video.height = sample::height;
        video.averageBitRate = bitRate;
        video.expectedFrameRate = sample::framesPerSecond;
        video.maxKeyFrameInterval = keyFrameInterval;
        const int track = writer.addVideoTrack(video);
        writer.start();
        writer.startSession(media::MediaTime::fromSeconds(0));
        QImage frame(sample::width, sample::height, QImage::Format_ARGB32_Premultiplied);
        const int frames = static_cast<int>(std::lround(sample::duration * sample::framesPerSecond));
        for (int i = 0; i < frames; ++i) {
            const double t = static_cast<double>(i) / sample::framesPerSecond;
            sample::drawFrame(frame, t);
            writer.appendVideo(track, media::ImageView::bgra(frame.constBits(), frame.width(), frame.height(),
                                                             static_cast<int>(frame.bytesPerLine())),
                               media::MediaTime::fromSeconds(t));
        }
        writer.finish(media::MediaTime::fromSeconds(sample::duration));
    }
    // Only a whole file takes the name: a build stopped halfway makes it again next time.
    std::filesystem::rename(partial, output);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: make-sample <output.mp4>\n", stderr);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QGuiApplication application(argc, argv);
    try {
        return make(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "make-sample: %s\n", error.what());
        return 1;
    }
}
