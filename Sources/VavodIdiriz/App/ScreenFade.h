#pragma once

#include <QPixmap>
#include <QWidget>

#include <functional>

namespace vi::ui {
class Tween;
}

namespace vi::app {

// Cross-fades a view from one screen to the next: a picture of the view as it was, laid over it
// once the change is made and fading out, so the screen that left fades out as the one that came
// fades in. Clicks pass through it to the screen that came.
class ScreenFade : public QWidget {
public:
    static constexpr double seconds = 0.25;

    // Covers `view`, its parent, while a fade runs.
    explicit ScreenFade(QWidget* view);

    // Makes `change` under a fade from what the view showed before it. Where nothing is on
    // screen, or motion jumps to its end (tests and pictures), the change shows at once.
    void crossFade(const std::function<void()>& change);
    // The picture of the screen that left: 1 as the change is made, 0 once it has faded out.
    double opacity() const;
    // The fade, for tests that step it along its own clock.
    ui::Tween* motion() const { return opacity_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finish();

    QPixmap outgoing_;
    ui::Tween* opacity_;
};

} // namespace vi::app
