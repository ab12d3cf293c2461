/*
 * Paints a button as a filled capsule with a centred label and a same-coloured glow. The glow is
 * drawn by an Overhang placed below the button. The button's size comes from the label's width
 * plus padding on both sides, at a fixed height. The fill drops from 0.9 to 0.7 opacity while the
 * button is pressed.
 */
#include "VavodIdiriz/Home/PillButton.h"

#include "VavodIdiriz/DesignSystem/Overhang.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double pillButtonHeight = 34;
constexpr double pillButtonPadding = 16;
constexpr double fillRest = 0.9;
constexpr double fillPressed = 0.7;
constexpr double glow = 0.4;
constexpr double glowRadius = 12;

QFont pillButtonFont() { return Theme::font(13, Weight::Semibold); }

} // namespace

PillButton::PillButton(const QString& label, const ThemeColor& color, QWidget* parent)
    : PaintedControl(parent), label_(label), color_(color) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    // shadowMargins gives the overhang room beyond the button's edges for the glow's radius. The
    // callback draws the glow with the same half-height corner radius as the capsule.
    glow_ = new Overhang(this, shadowMargins({color_.resolved(), glowRadius, {}}), Overhang::Stacking::BelowOwner,
                         [this](QPainter& painter) {
                             drawShadow(painter, QRectF(rect()), height() / 2.0,
                                        {color_.withOpacity(glow), glowRadius, {}});
                         });
}

QSize PillButton::sizeHint() const {
    // For example, a label 60 wide gives ceil(60 + 2 × 16) = 92 by 34.
    return {static_cast<int>(std::ceil(textSize(label_, pillButtonFont()).width() + 2 * pillButtonPadding)),
            static_cast<int>(pillButtonHeight)};
}

double PillButton::fillOpacity() const { return isPressed() ? fillPressed : fillRest; }

double PillButton::glowOpacity() { return glow; }

void PillButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    glow_->repaintFor(0);
    const QRectF capsule(rect());
    fillContinuous(painter, capsule, capsule.height() / 2, color_.withOpacity(fillOpacity()));
    // The text box is inset by the padding, so the label stays off the rounded ends.
    drawText(painter, capsule.adjusted(pillButtonPadding, 0, -pillButtonPadding, 0), Qt::AlignCenter, label_, pillButtonFont(),
             Theme::white);
    paintFocusRing(painter, capsule, capsule.height() / 2);
}

} // namespace vi::ui
