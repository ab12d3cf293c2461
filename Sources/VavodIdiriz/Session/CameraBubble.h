#pragma once

#include <QWidget>

namespace vi {
class CameraPreview;
}

namespace vi::ui {

class Overhang;
class Tween;

// The camera's live picture in a round bubble with its shadow, mirrored as a person expects to
// see themselves; "No camera" when the computer has none. It comes and goes on a spring, fading
// in while it grows from 0.8 of its size about its centre, and out the same way back.
class CameraBubble : public QWidget {
public:
    // The size it grows from and shrinks to, as a share of its own.
    static constexpr double awayScale = 0.8;

    // Starts in, as a plain widget shows.
    CameraBubble(CameraPreview& preview, int size, QWidget* parent = nullptr);

    // Springs the bubble in, or out and then hides it. Where nothing is on screen, or motion
    // jumps to its end (tests and pictures), it is in or out at once.
    void setPresent(bool present);
    bool isPresent() const { return present_; }
    // How it is drawn now: its scale about its centre and its opacity (1 and 1 once in).
    double scale() const;
    double opacity() const;
    // The coming and going, for tests that step it along its own clock.
    Tween* presence() const { return presence_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The bubble at its full size and opacity.
    void paintFace(QPainter& painter) const;

    CameraPreview& preview_;
    bool present_ = true;
    Tween* presence_; // 0 away … 1 in; the spring may pass either end a little
    Overhang* shadow_;
};

} // namespace vi::ui
