#pragma once

#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <QVariant>

#include <utility>
#include <vector>

namespace vi::ui {

class Tween;

// A picker of one value among a few, shown as equal segments on a sunken track with a raised
// indicator behind the selected one. A click asks for its segment's value with picked() (also
// when it is selected already); the caller hands the selection back with setSelected(), and
// the indicator slides there. A selection matching no option shows no indicator.
class SegmentedControl : public PaintedControl {
    Q_OBJECT

public:
    using Option = std::pair<QVariant, QString>; // value, label

    SegmentedControl(std::vector<Option> options, double segmentHeight, QWidget* parent = nullptr);

    QVariant selected() const { return selected_; }
    void setSelected(const QVariant& value);
    const std::vector<Option>& options() const { return options_; }
    // Whether the indicator shows (the selection matches an option).
    bool showsIndicator() const { return hasIndicator_ && selectedIndex() >= 0; }
    // The rectangle of segment `index` in the control's coordinates.
    QRectF segmentRect(int index) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void picked(const QVariant& value);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int selectedIndex() const;
    int indexAt(QPointF point) const;

    std::vector<Option> options_;
    double segmentHeight_;
    QVariant selected_;
    Tween* indicator_;  // the indicator's place, as a fractional segment index
    bool hasIndicator_ = false;
};

} // namespace vi::ui
