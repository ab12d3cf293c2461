#pragma once

#include <QRegion>
#include <QWidget>

namespace vi {
class AppModel;
}

namespace vi::ui {

// The number before a recording starts (3, 2, 1), large and white in a dark disc with a red ring.
// The widget is the disc's shape, so it floats without a box around it.
class Countdown : public QWidget {
public:
    static constexpr int side = 240;
    static constexpr int disc = 180;

    explicit Countdown(AppModel& model, QWidget* parent = nullptr);

    // The disc, for the panel's shape.
    static QRegion shape();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppModel& model_;
};

} // namespace vi::ui
