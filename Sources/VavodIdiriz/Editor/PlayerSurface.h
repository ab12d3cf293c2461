#pragma once

#include "Platform/Media/FrameSink.h"

#include <QTimer>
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
// Attached to the model's player for as long as the surface exists. Once a resize has settled
// it asks the model for frames of its own pixel size, and meanwhile draws the last frame fitted.
// No meta-object of its own: it has no signals, and the code generator cannot read the
// standard headers the media types bring in.
class PlayerSurface final : public QWidget, public media::FrameSink {
public:
    // The rounded frame around the picture; its border is drawn inside the same shape.
    static constexpr double cornerRadius = 14;
    // How long the size must stay before frames are asked for at it: a window dragged larger
    // would otherwise change the player's render size on every step of the drag.
    static constexpr int resizeSettleMs = 100;

    explicit PlayerSurface(std::shared_ptr<EditorModel> model, QWidget* parent = nullptr);
    ~PlayerSurface() override;

    // Any thread.
    void present(const media::PixelBuffer& frame, media::MediaTime time) override;

    struct Counts {
        std::uint64_t presented = 0;  // frames the player handed over
        std::uint64_t shown = 0;      // frames painted
        std::uint64_t superseded = 0; // frames replaced by a newer one before they were painted
        std::uint64_t paints = 0;     // paint events, a frame new or not
        double paintSeconds = 0;      // GUI time spent in them, by the wall clock
        double paintCpuSeconds = 0;   // the same by the GUI thread's processor time (a busy
                                      // machine's waits for a core left out)
    };
    Counts counts() const;
    // The pixel size of the frame painted last (GUI thread); empty before the first.
    QSize shownFrameSize() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // Takes the waiting frame, if any, as the one to paint.
    media::PixelBuffer takeFrame();

    // Asks the model for frames of the surface's size in device pixels.
    void applyRenderSize();

    std::shared_ptr<EditorModel> model_;
    QTimer resizeSettle_;
    mutable std::mutex mutex_;
    media::PixelBuffer waiting_; // presented, not painted yet
    bool repaintAsked_ = false;
    Counts counts_;
    media::PixelBuffer shown_; // GUI thread only
};

} // namespace vi::ui
