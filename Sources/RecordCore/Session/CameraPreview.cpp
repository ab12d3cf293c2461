/*
 * Turns camera frames into the small square RGB pictures of the home screen's live preview, and
 * opens and closes the camera for it. start() and stop() flip `running_` on the calling thread and
 * queue the device work on the serial worker, so the camera opens and closes in the order asked.
 * Each frame arrives through take(), which stores the newest picture under `pictureMutex_` and
 * wakes the GUI thread through `gui_` with at most one call pending at a time. picture() hands the
 * view a copy under the same lock.
 */
#include "RecordCore/Session/CameraPreview.h"

#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/V4l2Camera.h"
#include "RecordCore/Session/GuiCalls.h"
#include "RecordCore/Session/SerialWorker.h"

#include <algorithm>

namespace vi {

namespace {

// Video-range BT.601 to full-range RGB, in integers.
QRgb rgbOf(int y, int cb, int cr) {
    const int c = y - 16;
    const int d = cb - 128;
    const int e = cr - 128;
    // Adding 128 before the shift rounds the division by 256 to the nearest value: y=16 with
    // cb=cr=128 gives 0 for each channel (black), and y=235 gives (298·219+128)>>8 = 255 (white).
    const int r = (298 * c + 409 * e + 128) >> 8;
    const int g = (298 * c - 100 * d - 208 * e + 128) >> 8;
    const int b = (298 * c + 516 * d + 128) >> 8;
    return qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
}

QRgb sampleAt(const capture::CameraFrame& frame, int x, int y) {
    // NV12 has a full-size luma plane and a half-size chroma plane of Cb,Cr byte pairs, one pair
    // for each 2×2 block of pixels.
    if (frame.format == capture::CameraFrame::Format::nv12) {
        const int luma = frame.planes[0][y * frame.strides[0] + x];
        const std::uint8_t* chroma = frame.planes[1] + (y / 2) * frame.strides[1] + (x / 2) * 2;
        return rgbOf(luma, chroma[0], chroma[1]);
    }
    // Any other format is read as packed pairs of pixels in four bytes: luma at bytes 0 and 2, Cb
    // at 1, Cr at 3.
    const std::uint8_t* pair = frame.planes[0] + y * frame.strides[0] + (x / 2) * 4;
    return rgbOf(pair[(x % 2) * 2], pair[1], pair[3]);
}

} // namespace

QImage squarePicture(const capture::CameraFrame& frame, int side) {
    const int square = std::min(frame.width, frame.height);
    if (square <= 0 || side <= 0) return {};
    // The picture is never scaled up. A 640×480 frame at side 320 gives square 480, out 320, left
    // 80, top 0, and output row y reads source row y·480/320.
    const int out = std::min(square, side);
    const int left = (frame.width - square) / 2;
    const int top = (frame.height - square) / 2;
    QImage image(out, out, QImage::Format_RGB32);
    for (int y = 0; y < out; ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const int sy = top + y * square / out;
        for (int x = 0; x < out; ++x) row[x] = sampleAt(frame, left + x * square / out, sy);
    }
    return image;
}

CameraPreview::CameraPreview(CameraFactory camera, QObject* parent)
    : QObject(parent), factory_(std::move(camera)), gui_(std::make_unique<GuiCalls>()),
      worker_(std::make_unique<SerialWorker>("vi.campreview")) {}

CameraPreview::~CameraPreview() {
    // The stop is queued before the worker goes, and the explicit reset ends the worker before the
    // members its jobs touch.
    stop();
    worker_.reset();
}

CameraPreview& CameraPreview::shared() {
    // The instance is never deleted, so it lasts until the process ends.
    static CameraPreview* instance = new CameraPreview([] { return capture::V4l2Camera::openDefault(); });
    return *instance;
}

QImage CameraPreview::picture() const {
    std::lock_guard lock(pictureMutex_);
    return picture_;
}

void CameraPreview::start() {
    if (running_) return;
    running_ = true;
    emit runningChanged();
    worker_->post([this] {
        auto camera = factory_ ? factory_() : nullptr;
        // `found` records only that the factory gave a device. A camera that then fails to start
        // still counts as present, with no picture.
        bool found = camera != nullptr;
        if (camera) {
            try {
                camera->start({[this](const capture::CameraFrame& frame) { take(frame); }, {}});
                camera_ = std::move(camera);
            } catch (const capture::CaptureError&) {
                // Busy or unusable: the bubble stays empty, as a preview without a picture.
            }
        }
        gui_->post([this, found] { setHasCamera(found); });
    });
}

void CameraPreview::stop() {
    if (!running_) return;
    running_ = false;
    emit runningChanged();
    worker_->post([this] {
        // This runs after any earlier start on the same worker, so a start followed at once by a
        // stop still closes the device.
        if (camera_) camera_->stop();
        camera_.reset();
        std::lock_guard lock(pictureMutex_);
        picture_ = {};
    });
}

void CameraPreview::waitClosed() { worker_->waitIdle(); }

void CameraPreview::take(const capture::CameraFrame& frame) {
    QImage image = squarePicture(frame, pictureSide);
    {
        std::lock_guard lock(pictureMutex_);
        picture_ = std::move(image);
    }
    // One note at a time: a slow GUI thread sees the newest picture, not a queue of old ones.
    if (notePending_.exchange(true)) return;
    gui_->post([this] {
        notePending_ = false;
        emit pictureChanged();
    });
}

void CameraPreview::setHasCamera(bool value) {
    if (hasCamera_ == value) return;
    hasCamera_ = value;
    emit hasCameraChanged();
}

} // namespace vi
