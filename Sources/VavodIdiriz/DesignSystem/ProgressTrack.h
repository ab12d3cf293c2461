#pragma once

#include <QVariantAnimation>
#include <QWidget>

namespace vi::ui {

// A thin progress bar: a sunken capsule track with the accent fill from its leading edge. A
// known fraction fills that share of the track, never less than a short stub so a start at 0
// still shows; while the amount is unknown (busy), a short segment slides along the track.
class ProgressTrack : public QWidget {
public:
    static constexpr int defaultHeight = 6;

    explicit ProgressTrack(QWidget* parent = nullptr);
    // A track `trackHeight` tall (the title bar's export progress is slimmer).
    ProgressTrack(int trackHeight, QWidget* parent);

    // Clamped to 0...1; anything not a number counts as 0. Ends the busy look.
    void setFraction(double fraction);
    void setBusy();
    double fraction() const { return fraction_; }
    bool busy() const { return busy_; }

    // Where the fill lies on a track of `width`: the fraction's share, at least the stub.
    static double fillWidth(double fraction, double width);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateMotion();

    int trackHeight_ = defaultHeight;
    double fraction_ = 0;
    bool busy_ = false;
    QVariantAnimation slide_;
};

} // namespace vi::ui
