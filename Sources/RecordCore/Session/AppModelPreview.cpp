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

void AppModel::startLivePreview() {
    previewRuns_ = true;
    previewPass(++previewGeneration_);
}

void AppModel::stopLivePreview() {
    previewRuns_ = false;
    ++previewGeneration_;
    preview_->release();
}

void AppModel::setLivePreviewSize(QSize pixels) {
    if (pixels == previewSize_) return;
    previewSize_ = pixels;
    // The picture shown would be scaled on this thread at every change: one of the new size comes
    // at once instead, composed again from the last grab unless the screen changed.
    if (previewRuns_ && !livePreview_.isNull() && livePreview_.size() != pixels) startLivePreview();
}

void AppModel::schedulePreview(unsigned generation, std::chrono::milliseconds wait) {
    QTimer::singleShot(wait, this, [this, generation] { previewPass(generation); });
}

void AppModel::previewPass(unsigned generation) {
    if (generation != previewGeneration_) return; // a newer loop runs
    // Nothing is taken while a recording starts: the home screen is hidden, and the recorders'
    // start has the worker and the processor to itself.
    // Its grabber is let go meanwhile: it keeps every window redirected and the screen watched.
    if (screen_.kind != Screen::Kind::home || isRecording_ || starting_) {
        preview_->release();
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
    const QSize size = previewSize_;
    preview_->capture(*source, size, [this, generation, target, display, size](QImage picture) {
        gui_->post([this, generation, target, display, size, picture = std::move(picture)] {
            // A picture of a target no longer chosen is dropped.
            if (generation != previewGeneration_ || target != windowID_ || display != displayID_) return;
            // The view changed size meanwhile (it tells its first size as it is laid out): this
            // one would be scaled here, so the next is made at once.
            if (size != previewSize_) return previewPass(generation);
            // The same picture again: nothing on screen changed.
            if (!picture.isNull() && picture.cacheKey() != livePreview_.cacheKey()) {
                livePreview_ = picture;
                emit livePreviewChanged();
            }
            // The window list is read again with every pass, so a closed window leaves it.
            worker_->post([this] {
                try {
                    if (!windowsConnection_ || windowsConnection_->hasError()) {
                        windowsConnection_ = std::make_unique<capture::XConnection>();
                    }
                    auto windows = capture::listWindows(*windowsConnection_);
                    gui_->post([this, windows = std::move(windows)] { updateWindows(windows); });
                } catch (const capture::CaptureError&) {
                    windowsConnection_.reset();
                }
            });
            schedulePreview(generation, previewInterval);
        });
    });
}

} // namespace vi
