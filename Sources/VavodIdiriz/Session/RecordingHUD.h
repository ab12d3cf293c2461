#pragma once

#include <QVariantAnimation>
#include <QRegion>
#include <QWidget>

namespace vi {
class AppModel;
}

namespace vi::ui {

class HudButton;

// The panel while recording: a capsule with a breathing red dot, the time recorded, Stop and a
// discard button. The buttons call the model directly; one click works while another application
// has the focus.
class RecordingHUD : public QWidget {
public:
    static constexpr QSize panelSize{320, 82};

    explicit RecordingHUD(AppModel& model, QWidget* parent = nullptr);

    QWidget* stopButton() const;
    QWidget* discardButton() const;
    // The capsule, in the widget's coordinates, and as the panel's shape.
    static QRectF capsule();
    // Where Stop ends on the right, in the widget's coordinates: its text's width moves only its
    // left end.
    static double stopRight();
    static QRegion shape();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
    HudButton* stop_;
    HudButton* discard_;
    QVariantAnimation pulse_;
};

} // namespace vi::ui
