#include "RecordCore/Session/AppModel.h"

#include "Platform/Capture/CaptureError.h"
#include "Platform/Capture/ScreenAccess.h"
#include "Platform/Capture/XConnection.h"
#include "RecordCore/Session/LivePreview.h"
#include "RecordCore/Session/GuiCalls.h"
#include "RecordCore/Session/SerialWorker.h"

#include <QTimer>

#include <unistd.h>

namespace vi {

void AppModel::startLivePreview() { previewPass(++previewGeneration_); }

void AppModel::stopLivePreview() { ++previewGeneration_; }

void AppModel::schedulePreview(unsigned generation, std::chrono::milliseconds wait) {
    QTimer::singleShot(wait, this, [this, generation] { previewPass(generation); });
}

void AppModel::previewPass(unsigned generation) {
    if (generation != previewGeneration_) return; // a newer loop runs
    // Nothing is taken while a recording starts: the home screen is hidden, and the recorders'
    // start has the worker and the processor to itself.
    if (screen_.kind != Screen::Kind::home || isRecording_ || starting_) {
        return schedulePreview(generation, previewIdleInterval);
    }
    if (!hasScreenAccess_) {
        if (capture::canCaptureScreen()) return refreshDisplays(); // which starts a new loop
        return schedulePreview(generation, previewIdleInterval);
    }
    std::optional<capture::ScreenSource> source;
    if (windowID_) {
        source = capture::ScreenSource::ofWindow(*windowID_);
    } else {
        for (const auto& display : displays_) {
            // A display without an area has nothing to show (and nothing to divide by).
            if (displayID_ && display.id == *displayID_ && !display.frame.empty()) {
                source = capture::ScreenSource::display(display.frame, {static_cast<std::uint32_t>(getpid())});
            }
        }
    }
    if (!source) return schedulePreview(generation, previewInterval);
    const auto target = windowID_;
    const auto display = displayID_;
    preview_->capture(*source, [this, generation, target, display](QImage picture) {
        gui_->post([this, generation, target, display, picture = std::move(picture)] {
            // A picture of a target no longer chosen is dropped.
            if (generation != previewGeneration_ || target != windowID_ || display != displayID_) return;
            if (!picture.isNull()) {
                livePreview_ = picture;
                emit livePreviewChanged();
            }
            // The window list is read again with every picture, so a closed window leaves it.
            worker_->post([this] {
                try {
                    capture::XConnection connection;
                    auto windows = capture::listWindows(connection);
                    gui_->post([this, windows = std::move(windows)] { updateWindows(windows); });
                } catch (const capture::CaptureError&) {
                }
            });
            schedulePreview(generation, previewInterval);
        });
    });
}

} // namespace vi
