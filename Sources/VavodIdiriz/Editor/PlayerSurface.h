#pragma once

#include "Platform/Media/FrameSink.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <mutex>

namespace vi {
class EditorModel;
}

namespace vi::ui {

// The editor's picture of its player: the newest frame the player presented, fitted over black
// inside a rounded frame, and the model's frozen still above it while there is one. Frames come
// on the player's presenting thread, which never waits for the GUI thread: each one replaces
// the frame waiting to be painted (that one counts as superseded) and asks for one repaint.
// Attached to the model's player for as long as the surface exists.
// No meta-object of its own: it has no signals, and the code generator cannot read the
// standard headers the media types bring in.
class PlayerSurface final : public QWidget, public media::FrameSink {
public:
    // The rounded frame around the picture; its border is drawn inside the same shape.
    static constexpr double cornerRadius = 14;

    explicit PlayerSurface(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);
    ~PlayerSurface() override;

    // Any thread.
    void present(const media::PixelBuffer& frame, media::MediaTime time) override;

    struct Counts {
        std::uint64_t presented = 0;  // frames the player handed over
        std::uint64_t shown = 0;      // frames painted
        std::uint64_t superseded = 0; // frames replaced by a newer one before they were painted
    };
    Counts counts() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Takes the waiting frame, if any, as the one to paint.
    media::PixelBuffer takeFrame();

    std::shared_ptr<EditorModel> model_;
    mutable std::mutex mutex_;
    media::PixelBuffer waiting_; // presented, not painted yet
    bool repaintAsked_ = false;
    Counts counts_;
    media::PixelBuffer shown_; // GUI thread only
};

} // namespace vi::ui
