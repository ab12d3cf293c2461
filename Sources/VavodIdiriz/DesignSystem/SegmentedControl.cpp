/*
 * Paints a row of labelled segments in a sunken track, with a raised indicator behind the selected
 * one, and turns clicks and arrow keys into picked() with an option's value. The selection changes
 * only through setSelected, which finds the option by value and moves a Tween toward its index.
 * paintEvent reads the tween's fractional position and interpolates between neighbouring segments,
 * so the indicator glides. segmentRect supplies the geometry for painting, hit-testing and the
 * indicator alike.
 */
#include "VavodIdiriz/DesignSystem/SegmentedControl.h"

#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr double trackPadding = 3;
constexpr double segmentSpacing = 2;
constexpr double trackRadius = 12;
constexpr double indicatorRadius = 9;
constexpr double labelSize = 12.5;
constexpr double labelPadding = 10;

QFont segmentLabelFont() { return Theme::font(labelSize, Weight::Semibold); }

} // namespace

SegmentedControl::SegmentedControl(std::vector<Option> options, double segmentHeight, QWidget* parent)
    : PaintedControl(parent), options_(std::move(options)), segmentHeight_(segmentHeight),
      indicator_(new Tween(this, 0)) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    QStringList labels;
    for (const auto& option : options_) {
        labels << option.second;
    }
    // The accessible name lists every label, joined by commas.
    setAccessibleName(labels.join(QStringLiteral(", ")));
}

int SegmentedControl::selectedIndex() const {
    for (std::size_t i = 0; i < options_.size(); ++i) {
        if (options_[i].first == selected_) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SegmentedControl::setSelected(const QVariant& value) {
    selected_ = value;
    const int index = selectedIndex();
    // A value that matches no option hides the indicator. The next valid value then jumps there
    // instead of springing, so the indicator does not sweep in from a stale place.
    if (index < 0) {
        hasIndicator_ = false;
    } else if (!hasIndicator_) {
        hasIndicator_ = true;
        indicator_->jumpTo(index);
    } else {
        indicator_->springTo(index, snappy);
    }
    // The description uses the option's label, not its value, and is empty when nothing matches.
    const int shown = selectedIndex();
    setAccessibleDescription(shown >= 0 ? options_[static_cast<std::size_t>(shown)].second : QString());
    update();
}

QRectF SegmentedControl::segmentRect(int index) const {
    const int count = std::max<int>(1, static_cast<int>(options_.size()));
    // inner is the width the segments share after the track padding and the gaps. count is at
    // least 1, so an empty control does not divide by zero.
    const double inner = width() - 2 * trackPadding - segmentSpacing * (count - 1);
    // Equal segments while every label fits its equal share; in a narrower control each segment
    // gets a share of the room in proportion to its label, so a long label is not cut while a
    // short one has room to spare.
    std::vector<double> natural;
    double widest = 0;
    double total = 0;
    for (const auto& option : options_) {
        natural.push_back(textSize(option.second, segmentLabelFont()).width() + 2 * labelPadding);
        widest = std::max(widest, natural.back());
        total += natural.back();
    }
    // Example: inner 150 with labels of natural width 50, 60 and 90. The widest, 90, exceeds 150 /
    // 3 = 50, so the widths become proportional: 37.5, 45 and 67.5.
    const bool equal = natural.empty() || widest <= inner / count || total <= 0;
    double left = trackPadding;
    // left adds each earlier segment's width, split the same way as below, plus one gap each, so
    // neighbours sit exactly segmentSpacing apart.
    for (int i = 0; i < index && i < static_cast<int>(natural.size()); ++i) {
        left += (equal ? inner / count : natural[static_cast<std::size_t>(i)] * inner / total) + segmentSpacing;
    }
    // An index past the last option gets the equal share.
    const double segment = equal || index >= static_cast<int>(natural.size())
                               ? inner / count
                               : natural[static_cast<std::size_t>(index)] * inner / total;
    return {left, trackPadding, segment, segmentHeight_};
}

QSize SegmentedControl::sizeHint() const {
    double widest = 0;
    for (const auto& option : options_) {
        widest = std::max(widest, textSize(option.second, segmentLabelFont()).width());
    }
    const auto count = static_cast<double>(options_.size());
    // Asks for equal segments as wide as the widest label plus padding, which is exactly the case
    // in which segmentRect uses equal shares.
    return {static_cast<int>(std::ceil(count * (widest + 2 * labelPadding) + (count - 1) * segmentSpacing +
                                       2 * trackPadding)),
            static_cast<int>(std::ceil(segmentHeight_ + 2 * trackPadding))};
}

// The minimum is 24 per option. Below the hint's width, the widest label no longer fits an equal
// share, and segmentRect switches to proportional widths.
QSize SegmentedControl::minimumSizeHint() const { return {static_cast<int>(options_.size()) * 24, sizeHint().height()}; }

int SegmentedControl::indexAt(QPointF point) const {
    // The first and last segments also take the track padding at their outer ends, and every
    // segment takes it above and below, so a release anywhere on the track hits a segment.
    for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
        // A point in the gap between two segments belongs to the nearer one.
        if (segmentRect(i).adjusted(-segmentSpacing / 2 - trackPadding * (i == 0), -trackPadding,
                                    segmentSpacing / 2 + trackPadding * (i + 1 == static_cast<int>(options_.size())),
                                    trackPadding)
                .contains(point)) {
            return i;
        }
    }
    return -1;
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    // Read before the base handler runs, since that handler may clear the pressed state.
    const bool wasPressed = isPressed();
    PaintedControl::mouseReleaseEvent(event);
    if (wasPressed && event->button() == Qt::LeftButton) {
        const int index = indexAt(event->position());
        if (index >= 0) {
            emit picked(options_[static_cast<std::size_t>(index)].first);
        }
    }
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    const int count = static_cast<int>(options_.size());
    const int index = selectedIndex();
    int next = -1;
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Up) {
        // With no selection, either direction picks the first option; at the ends the move clamps
        // rather than wraps.
        next = index < 0 ? 0 : std::max(0, index - 1);
    } else if (event->key() == Qt::Key_Right || event->key() == Qt::Key_Down) {
        next = index < 0 ? 0 : std::min(count - 1, index + 1);
    } else if ((event->key() == Qt::Key_Space || event->key() == Qt::Key_Return) && index >= 0) {
        next = index;
    }
    // count > 0 guards an empty control, where the no-selection branch above still sets next to 0.
    if (next >= 0 && count > 0) {
        emit picked(options_[static_cast<std::size_t>(next)].first);
        event->accept();
        return;
    }
    // Unhandled keys go to the base handler, so a parent can still receive them.
    QWidget::keyPressEvent(event);
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF track = rect();
    fillContinuous(painter, track, trackRadius, Theme::well.resolved());
    strokeInside(painter, track, trackRadius, Theme::line.resolved(), 1);
    const int index = selectedIndex();
    if (index >= 0 && hasIndicator_) {
        const double place = indicator_->value();
        // Between two segments the indicator takes the place and width of both in proportion.
        const int last = static_cast<int>(options_.size()) - 1;
        // The spring may pass the ends, so from is clamped to a real segment. Example: a place of
        // 1.4 gives from 1, to 2 and along 0.4, so the left edge and width sit 40% of the way from
        // segment 1's to segment 2's.
        const int from = std::clamp(static_cast<int>(std::floor(place)), 0, last);
        const int to = std::min(from + 1, last);
        const double along = std::clamp(place - from, 0.0, 1.0);
        const QRectF a = segmentRect(from);
        const QRectF b = segmentRect(to);
        const QRectF indicator(a.left() + (b.left() - a.left()) * along, a.top(),
                               a.width() + (b.width() - a.width()) * along, a.height());
        drawShadow(painter, indicator, indicatorRadius, {QColor::fromRgbF(0, 0, 0, 0.18F), 1.5, {0, 1}});
        fillContinuous(painter, indicator, indicatorRadius, Theme::raised.resolved());
        strokeInside(painter, indicator, indicatorRadius, Theme::line2.resolved(), 1);
    }
    for (int i = 0; i < static_cast<int>(options_.size()); ++i) {
        // Labels are inset 4 on each side of their segment; the selected one uses the text colour
        // and the others the dim one.
        drawText(painter, segmentRect(i).adjusted(4, 0, -4, 0), Qt::AlignCenter,
                 options_[static_cast<std::size_t>(i)].second, segmentLabelFont(), i == index ? Theme::text : Theme::dim);
    }
    paintFocusRing(painter, track, trackRadius);
}

} // namespace vi::ui
