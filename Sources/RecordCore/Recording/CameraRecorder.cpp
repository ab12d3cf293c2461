/*
 * Records a camera into an H.264 file whose writer opens only when the first usable frame arrives,
 * so the track takes that frame's size. start() makes the camera through the factory and hands it
 * onFrame plus a callback that adds to diagnostics_. Every later frame runs through onFrame on the
 * camera's thread: it opens the writer, starts the session at that frame's host time and appends
 * each frame. NV12 frames pass straight through, and packed YUYV frames are first converted to
 * planar 4:2:0. stop() ends the camera before it touches the writer, then finishes the file or
 * cancels it.
 */
#include "RecordCore/Recording/CameraRecorder.h"

#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/V4l2Camera.h"
#include "Platform/Media/AssetWriter.h"
#include "Platform/Media/MediaError.h"
#include "RecordCore/Documents/RecordError.h"

#include <unistd.h>

namespace vi {

namespace {

// A recording loses at most this much of the camera on a crash, like the screen recording.
constexpr double cameraFragmentSeconds = 0.5;
// The screen recording asks for 60; a camera delivers 30 at most, usually.
constexpr double nominalCameraRate = 30;

// Packed 4:2:2 to planar 4:2:0: chroma of each pair of rows is averaged.
media::ImageView yuyvToYuv420(const capture::CameraFrame& frame, int width, int height, std::vector<std::uint8_t>& out) {
    // Width and height arrive already even, so the quarter is exact: 640x480 gives 307200 luma
    // bytes and 76800 per chroma plane, 460800 in all.
    const std::size_t lumaSize = static_cast<std::size_t>(width) * height;
    const std::size_t chromaSize = lumaSize / 4;
    out.resize(lumaSize + 2 * chromaSize);
    std::uint8_t* y = out.data();
    std::uint8_t* u = y + lumaSize;
    std::uint8_t* v = u + chromaSize;
    for (int row = 0; row < height; ++row) {
        const std::uint8_t* source = frame.planes[0] + static_cast<std::ptrdiff_t>(row) * frame.strides[0];
        // Luma is every even byte of the repeating Y0 U Y1 V group.
        for (int column = 0; column < width; ++column) y[static_cast<std::size_t>(row) * width + column] = source[column * 2];
        // Only even rows write chroma, and since height is even the row below always lies inside
        // the frame.
        if (row % 2 == 0) {
            const std::uint8_t* below = source + frame.strides[0];
            for (int pair = 0; pair < width / 2; ++pair) {
                const std::size_t at = static_cast<std::size_t>(row / 2) * (width / 2) + pair;
                // Each 4-byte group covers two pixels, with U at offset 1 and V at offset 3. The
                // +1 rounds the average up, so 100 and 101 give 101.
                u[at] = static_cast<std::uint8_t>((source[pair * 4 + 1] + below[pair * 4 + 1] + 1) / 2);
                v[at] = static_cast<std::uint8_t>((source[pair * 4 + 3] + below[pair * 4 + 3] + 1) / 2);
            }
        }
    }
    media::ImageView view;
    view.format = media::PixelFormat::yuv420p;
    view.width = width;
    view.height = height;
    view.data = {y, u, v};
    // The planes sit back to back in `out` with tight strides, so the view stays valid only until
    // `out` is next resized or overwritten.
    view.stride = {width, width / 2, width / 2};
    return view;
}

} // namespace

CameraRecorder::CameraRecorder()
    : CameraRecorder([]() -> std::unique_ptr<capture::CameraSource> { return capture::V4l2Camera::openDefault(); }) {}

CameraRecorder::CameraRecorder(CameraFactory camera) : factory_(std::move(camera)) {}

CameraRecorder::~CameraRecorder() { stop(); }

bool CameraRecorder::requestAccess() {
    for (const auto& device : capture::V4l2Camera::list()) {
        // True at the first listed device this process may both read and write; false when none is
        // listed.
        if (access(device.path.c_str(), R_OK | W_OK) == 0) return true;
    }
    return false;
}

void CameraRecorder::start(const std::filesystem::path& file) {
    // A missing factory and a factory returning nullptr both end in "no camera".
    camera_ = factory_ ? factory_() : nullptr;
    if (!camera_) throw RecordError::writeFailed("no camera");
    std::error_code ignored;
    // Any earlier file at the path is removed, and an error such as the file not existing is
    // ignored.
    std::filesystem::remove(file, ignored);
    file_ = file;
    try {
        // Both callbacks capture this and run on the camera's thread until stop() stops the
        // camera, which is why the destructor calls stop().
        camera_->start({[this](const capture::CameraFrame& frame) { onFrame(frame); },
                        [this](const std::string& reason) { diagnostics_.push_back("Camera: " + reason); }});
    } catch (const capture::CaptureError& error) {
        camera_.reset();
        const std::string what = error.what();
        // Only these two reasons become RecordError; every other capture error is rethrown
        // unchanged.
        if (what == "camera busy" || what == "camera output") throw RecordError::writeFailed(what);
        throw;
    }
}

void CameraRecorder::openWriter(int width, int height) {
    // Without a file from start(), or after an earlier failure, writer_ stays null and onFrame
    // returns.
    if (file_.empty() || failed_) return;
    try {
        auto writer = std::make_unique<media::AssetWriter>(file_, media::WriterOptions{true, cameraFragmentSeconds});
        media::VideoTrackSettings video;
        video.codec = media::VideoCodec::h264;
        video.width = width;
        video.height = height;
        video.averageBitRate = bitRate;
        video.expectedFrameRate = nominalCameraRate;
        writer->addVideoTrack(video);
        writer->start();
        writer_ = std::move(writer);
    } catch (const media::MediaError& error) {
        // failed_ makes every later frame return at once, so a writer that cannot open is tried
        // only once.
        failed_ = true;
        diagnostics_.push_back("Camera not recorded: " + error.message());
    }
}

void CameraRecorder::onFrame(const capture::CameraFrame& frame) {
    if (failed_) return;
    // Clearing the lowest bit makes the size even, as 4:2:0 chroma needs: 1281x721 becomes
    // 1280x720, and the extra column and row are left out.
    const int width = frame.width & ~1;
    const int height = frame.height & ~1;
    if (!writer_) {
        // Frames with no pixels, or with a size of zero after rounding (a width of 1, say), are
        // skipped while waiting for a usable first frame.
        if (width <= 0 || height <= 0 || !frame.planes[0]) return;
        openWriter(width, height);
        if (!writer_) return;
        try {
            writer_->startSession(media::MediaTime::fromSeconds(frame.time));
        } catch (const media::MediaError& error) {
            failed_ = true;
            diagnostics_.push_back("Camera not recorded: " + error.message());
            return;
        }
        // Set only after the session has started, so a writer that failed to start leaves it
        // empty.
        firstFrameTime_ = frame.time;
    }
    // Once an append has failed the writer is no longer writing, and every later frame is dropped
    // here.
    if (writer_->status() != media::AssetWriter::Status::writing) return;
    media::ImageView view;
    if (frame.format == capture::CameraFrame::Format::nv12) {
        view.format = media::PixelFormat::nv12;
        view.width = width;
        view.height = height;
        view.data = {frame.planes[0], frame.planes[1], nullptr};
        view.stride = {frame.strides[0], frame.strides[1], 0};
    } else {
        // converted_ is reused from frame to frame, so the conversion allocates only when the size
        // grows.
        view = yuyvToYuv420(frame, width, height, converted_);
    }
    try {
        writer_->appendVideo(0, view, media::MediaTime::fromSeconds(frame.time));
    } catch (const media::MediaError& error) {
        // The writer is failed now; stop() cancels it.
        diagnostics_.push_back("Camera: " + error.message());
    }
}

void CameraRecorder::stop() {
    // Stopping the camera first ends its thread; after that writer_ is touched only here.
    if (camera_) camera_->stop();
    camera_.reset();
    if (!writer_) return;
    auto writer = std::move(writer_);
    // A writer that is not writing (an append failed) is cancelled and reports no first frame
    // time.
    if (writer->status() != media::AssetWriter::Status::writing) {
        writer->cancel();
        firstFrameTime_.reset();
        return;
    }
    try {
        writer->finish();
    } catch (const media::MediaError& error) {
        // A file that could not be finished is not a camera recording: say so and leave none.
        diagnostics_.push_back("Camera recording could not be finished: " + error.message());
        writer->cancel();
        std::error_code ignored;
        // After the cancel the partial file is deleted, ignoring errors.
        std::filesystem::remove(file_, ignored);
        firstFrameTime_.reset();
    }
}

} // namespace vi
