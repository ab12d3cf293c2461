#pragma once

#include <QWidget>

namespace vi::ui {

// The thin upright rule between groups of a bar (title bar, format bar): 1 × 18 points of the
// stronger line colour.
class BarDivider : public QWidget {
public:
    static constexpr int width = 1;
    static constexpr int height = 18;

    explicit BarDivider(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vi::ui
