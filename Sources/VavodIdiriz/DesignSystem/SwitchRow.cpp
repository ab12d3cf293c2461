/*
 * Paints a card row whose child Switch sits at the trailing end, while the row draws the title and
 * the optional wrapped detail. Clicks on the row arrive through activate(), and the switch's
 * changed() is forwarded. Both emit the opposite of the switch's current state, and setOn() passes
 * the answer on to the switch. The detail wraps to a width derived from the row's width, so the
 * row reports its height through heightForWidth and relayouts when the detail changes.
 */
#include "VavodIdiriz/DesignSystem/SwitchRow.h"

#include "VavodIdiriz/DesignSystem/Switch.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace vi::ui {

namespace {

constexpr double switchRowSidePadding = 14;
constexpr double verticalPadding = 10;
constexpr double textSwitchGap = 12 + 8; // the stack's spacing and the spacer's least width
constexpr double titleDetailGap = 2;
constexpr double switchRowCornerRadius = 12;
constexpr int switchRowPreferredWidth = 280;

QFont titleFont() { return Theme::font(13, Weight::Semibold); }
QFont detailFont() { return Theme::font(11.5, Weight::Medium); }

} // namespace

SwitchRow::SwitchRow(const QString& title, const QString& detail, QWidget* parent)
    : PaintedControl(parent), title_(title), detail_(detail), switch_(new Switch(this)) {
    // The switch takes no focus, so the row is the single focus stop and draws the ring.
    switch_->setFocusPolicy(Qt::NoFocus);
    switch_->setAccessibleName(title);
    // A signal-to-signal connection forwards the switch's request unchanged.
    connect(switch_, &Switch::changed, this, &SwitchRow::changed);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Layouts ask heightForWidth, because the wrapped detail's height depends on the width.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(title);
    setAccessibleDescription(detail);
}

bool SwitchRow::isOn() const { return switch_->isOn(); }

void SwitchRow::setOn(bool on) { switch_->setOn(on); }

void SwitchRow::setDetail(const QString& detail) {
    // An unchanged detail skips the relayout.
    if (detail == detail_) return;
    detail_ = detail;
    setAccessibleDescription(detail_);
    // The wrapped detail may now need a different height.
    updateGeometry();
    update();
}

void SwitchRow::activate() { emit changed(!switch_->isOn()); }

double SwitchRow::textWidth(int rowWidth) const {
    // For example, a 280-wide row gives 280 − 28 − 20 − 36 = 196 px of text. The floor of 1 keeps
    // a very narrow row measurable.
    return std::max(1.0, rowWidth - 2 * switchRowSidePadding - textSwitchGap - Switch::size.width());
}

int SwitchRow::heightForWidth(int width) const {
    double content = textSize(title_, titleFont()).height();
    if (!detail_.isEmpty()) {
        content += titleDetailGap + textSize(detail_, detailFont(), Qt::TextWordWrap, textWidth(width)).height();
    }
    // Rounding up keeps fractional text heights from clipping, and the result never goes below
    // minimumHeight.
    return std::max(minimumHeight, static_cast<int>(std::ceil(content + 2 * verticalPadding)));
}

// The preferred width, together with the height its text needs at that width.
QSize SwitchRow::sizeHint() const { return {switchRowPreferredWidth, heightForWidth(switchRowPreferredWidth)}; }

QSize SwitchRow::minimumSizeHint() const { return {120, minimumHeight}; }

void SwitchRow::resizeEvent(QResizeEvent* event) {
    // The switch sits at the trailing padding and is centred vertically. For example, a 280 × 44
    // row puts it at x = 230, y = 11.
    switch_->move(width() - static_cast<int>(switchRowSidePadding) - Switch::size.width(), (height() - Switch::size.height()) / 2);
    PaintedControl::resizeEvent(event);
}

void SwitchRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds = rect();
    // The card is drawn before the opacity drops, so it stays opaque when disabled.
    fillContinuous(painter, bounds, switchRowCornerRadius, Theme::panel.resolved());
    strokeInside(painter, bounds, switchRowCornerRadius, Theme::line.resolved(), 1);
    // A row that takes no click fades its words (its switch fades itself); the card stays, so
    // the group keeps its shape.
    if (!isEnabled()) painter.setOpacity(Theme::disabledOpacity);

    const double width = textWidth(this->width());
    const double titleHeight = textSize(title_, titleFont()).height();
    double block = titleHeight;
    double detailHeight = 0;
    if (!detail_.isEmpty()) {
        detailHeight = textSize(detail_, detailFont(), Qt::TextWordWrap, width).height();
        block += titleDetailGap + detailHeight;
    }
    // Centred; a row squeezed below its text's height shows the text from the top.
    const double top = std::max(std::min(verticalPadding, bounds.height() / 2), (bounds.height() - block) / 2);
    // For example, at height 44 a 20 px block gets top 12 (centred), a 30 px block gets top 10
    // because the padding wins, and a row squeezed to 16 px gets top 8.
    drawText(painter, QRectF(switchRowSidePadding, top, width, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, title_,
             titleFont(), Theme::text);
    if (!detail_.isEmpty()) {
        // The detail starts below the title and the gap, top-aligned, and wraps within the same
        // width.
        drawText(painter, QRectF(switchRowSidePadding, top + titleHeight + titleDetailGap, width, detailHeight),
                 Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, detail_, detailFont(), Theme::faint);
    }
    paintFocusRing(painter, bounds, switchRowCornerRadius);
}

} // namespace vi::ui
