/*
 * Paints two push buttons: AccentButton, a filled blue button with an optional icon and a drop
 * shadow, and QuietButton, a raised outlined one. Both animate a press value with a Tween that
 * eases toward 1 on press and 0 on release over pressSeconds. Paint code reads that value to
 * shrink the face about its centre; the accent button also darkens its fill and shrinks its shadow
 * with it. The accent shadow is drawn by an Overhang stacked below the owner, sized by the
 * shadow's margins.
 */
#include "VavodIdiriz/DesignSystem/AccentButton.h"

#include "VavodIdiriz/DesignSystem/Overhang.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double pressSeconds = 0.1;

constexpr double accentPadding = 16;
constexpr double accentRadius = 10;
constexpr double accentEdgeOpacity = 0.14;
constexpr double accentPressedScale = 0.97;
constexpr double accentPressedDarkening = 0.04;
constexpr double accentShadowOpacity = 0.35;
constexpr double accentShadowRadius = 9;
constexpr double accentShadowDrop = 4;
constexpr double accentIconSide = 12.5;
constexpr double accentIconGap = 7;

constexpr double quietPadding = 14;
constexpr double quietRadius = 11;
constexpr double quietPressedScale = 0.98;

QFont accentFont() { return Theme::font(13, Weight::Bold); }
QFont quietFont() { return Theme::font(13, Weight::Semibold); }

Shadow accentShadow() {
    QColor color = Theme::blue.resolved();
    color.setAlphaF(static_cast<float>(accentShadowOpacity));
    return {color, accentShadowRadius, {0, accentShadowDrop}};
}

// The face scaled about its centre by `scale`.
QRectF scaled(const QRectF& face, double scale) {
    // For example, a 100×40 face at scale 0.97 becomes 97×38.8 with the same centre, inset by 1.5
    // and 0.6 on each side.
    const QSizeF size = face.size() * scale;
    return {face.center().x() - size.width() / 2, face.center().y() - size.height() / 2, size.width(), size.height()};
}

QColor darkened(QColor color, double amount) {
    // Subtracts `amount` from each of red, green and blue in the 0–1 range, clamping at 0, and
    // keeps alpha. At full press with amount 0.04, a channel of 0.5 becomes 0.46.
    const auto channel = [amount](float v) { return static_cast<float>(std::max(0.0, v - amount)); };
    return QColor::fromRgbF(channel(color.redF()), channel(color.greenF()), channel(color.blueF()), color.alphaF());
}

} // namespace

AccentButton::AccentButton(const QString& label, int height, QWidget* parent)
    : PaintedControl(parent), label_(label), height_(height), press_(new Tween(this, 0)) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
    shadow_ = new Overhang(this, shadowMargins(accentShadow()), Overhang::Stacking::BelowOwner,
                           [this](QPainter& painter) {
                               if (castsShadow()) {
                                   // The shadow shrinks with the face. At press 1 the scale is 1 −
                                   // 0.03 = 0.97, the same factor paintEvent uses for the face.
                                   const double scale = 1 - (1 - accentPressedScale) * press_->value();
                                   drawShadow(painter, scaled(face(), scale), accentRadius, accentShadow());
                               }
                           });
}

void AccentButton::setLabel(const QString& label) {
    if (label == label_) return;
    label_ = label;
    setAccessibleName(label);
    updateGeometry();
    update();
}

void AccentButton::setIcon(const QString& icon) {
    icon_ = icon;
    updateGeometry();
    update();
}

QSize AccentButton::sizeHint() const {
    // The width is the label plus padding on both sides, plus the icon side and gap when an icon
    // is set. For example, a 60-pixel label with an icon gives ceil(12.5 + 7 + 60 + 32) = 112.
    const double icon = icon_.isEmpty() ? 0 : accentIconSide + accentIconGap;
    return {static_cast<int>(std::ceil(icon + textSize(label_, accentFont()).width() + 2 * accentPadding)), height_};
}

QRectF AccentButton::face() const { return QRectF(rect()); }

double AccentButton::fillOpacity() const { return isEnabled() ? 1.0 : Theme::disabledOpacity; }

void AccentButton::pressedChanged() { press_->easeOutTo(isPressed() ? 1 : 0, pressSeconds); }

void AccentButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double pressed = press_->value();
    // A disabled button passes -2, a value outside the 0–1 range the press value takes, so it
    // differs from every enabled state.
    shadow_->repaintFor(isEnabled() ? pressed : -2);
    const QRectF shape = scaled(face(), 1 - (1 - accentPressedScale) * pressed);
    const QColor fill = darkened(Theme::blue.withOpacity(fillOpacity()), accentPressedDarkening * pressed);
    fillContinuous(painter, shape, accentRadius, fill);
    strokeInside(painter, shape, accentRadius, QColor::fromRgbF(1, 1, 1, static_cast<float>(accentEdgeOpacity)), 1);
    painter.save();
    // Text and icon are laid out in unscaled widget coordinates. This scaling about the centre
    // then shrinks them with the face by the same factor.
    painter.translate(shape.center());
    painter.scale(shape.width() / width(), shape.height() / height());
    painter.translate(-QRectF(rect()).center());
    const InactiveText inactive(!isEnabled());
    if (icon_.isEmpty()) {
        drawText(painter, rect(), Qt::AlignCenter, label_, accentFont(), Theme::white);
    } else {
        // Symbol and label centred together as one row.
        const double labelWidth = std::min(textSize(label_, accentFont()).width() + 1,
                                           width() - 2 * accentPadding - accentIconSide - accentIconGap);
        // left centres icon, gap and label as one row. For example, width 112 and label width 61
        // give (112 − 12.5 − 7 − 61) / 2 = 15.75.
        const double left = (width() - accentIconSide - accentIconGap - labelWidth) / 2;
        drawIcon(painter, icon_, QRectF(left, (height() - accentIconSide) / 2, accentIconSide, accentIconSide),
                 Theme::white, isEnabled() ? 1.0 : Theme::disabledOpacity, Weight::Bold);
        drawText(painter, QRectF(left + accentIconSide + accentIconGap, 0, labelWidth, height()),
                 Qt::AlignLeft | Qt::AlignVCenter, label_, accentFont(), Theme::white);
    }
    painter.restore();
    paintFocusRing(painter, face(), accentRadius);
}

QuietButton::QuietButton(const QString& label, int height, QWidget* parent)
    : PaintedControl(parent), label_(label), height_(height), press_(new Tween(this, 0)) {
    // Expands horizontally to the space the layout gives it, unlike the fixed-size accent button.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(label);
}

QSize QuietButton::sizeHint() const {
    return {static_cast<int>(std::ceil(textSize(label_, quietFont()).width() + 2 * quietPadding)), height_};
}

// A long label is shortened rather than widening the row.
QSize QuietButton::minimumSizeHint() const { return {static_cast<int>(4 * quietPadding), height_}; }

void QuietButton::pressedChanged() { press_->easeOutTo(isPressed() ? 1 : 0, pressSeconds); }

void QuietButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // An action that cannot run now is drawn faded, as disabled controls are everywhere.
    if (!isEnabled()) painter.setOpacity(Theme::disabledOpacity);
    const InactiveText inactive(!isEnabled());
    // The quiet button shrinks only to 0.98 at full press and has no darkening or shadow. Its
    // focus ring follows the unscaled rect.
    const QRectF shape = scaled(QRectF(rect()), 1 - (1 - quietPressedScale) * press_->value());
    fillContinuous(painter, shape, quietRadius, Theme::raised.resolved());
    strokeInside(painter, shape, quietRadius, Theme::line2.resolved(), 1);
    drawText(painter, shape.adjusted(quietPadding, 0, -quietPadding, 0), Qt::AlignCenter, label_, quietFont(),
             Theme::text);
    paintFocusRing(painter, rect(), quietRadius);
}

} // namespace vi::ui
