/*
 * Paints the red record capsule and animates the halo around its dot. A looping QVariantAnimation
 * runs from 0 to 2, and haloScale folds that value into two eased halves, a breath in and a breath
 * out; each new value repaints the button. The glow is an Overhang painted below the button, given
 * room by the margins of a glowRadius shadow, and it draws from the same fill and glow opacities
 * as the capsule, which hover raises. showEvent marks breathe_ and starts or resumes the breath,
 * hideEvent pauses it, and under Motion::instant the animation is stopped so the halo holds at its
 * full scale.
 */
#include "VavodIdiriz/Home/RecordButton.h"

#include "VavodIdiriz/DesignSystem/Overhang.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QEasingCurve>
#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double buttonHeight = 40;
constexpr double leadingPadding = 12;
constexpr double trailingPadding = 16;
constexpr double spacing = 10;

constexpr double haloSide = 22;
constexpr double haloOpacity = 0.28;
constexpr double haloRestScale = 0.9;
constexpr double haloFullScale = 1.25;
// One breath in, one out: each half eases in and out over this long.
constexpr int breathHalfMs = 1400;

constexpr double coreSide = 13;
constexpr double coreGlowRadius = 6;

constexpr double fillRest = 0.16;
// Hover raises the fill from 0.16 to 0.24 and the glow from 0.25 to 0.45.
constexpr double fillHover = 0.24;
constexpr double edgeOpacity = 0.55;
constexpr double glowRest = 0.25;
constexpr double glowHover = 0.45;
constexpr double glowRadius = 16;

QFont recordTitleFont() { return Theme::font(14, Weight::Semibold); }
QFont hintFont() { return Theme::font(11, Weight::Medium); }
// The hint is the label's colour, quieter. The faint and dim colours on the red tint (light
// appearance, hovered) stay below a readable contrast.
constexpr double hintOpacity = 0.72;

const QString title = QStringLiteral("Record");

// The glow is the shadow of what the button paints: strong along its opaque-ish edge, faint
// under its translucent fill.
void drawGlow(QPainter& painter, const QRectF& capsule, double glow, double fill) {
    // Half the height makes the capsule's ends fully round.
    const double radius = capsule.height() / 2;
    // Each shadow's strength is the glow times what it shadows: at rest the fill's is 0.25 × 0.16
    // = 0.04 and the edge's 0.25 × 0.55 ≈ 0.14.
    drawShadow(painter, capsule, radius, {Theme::red.withOpacity(glow * fill), glowRadius, {}});
    drawBorderShadow(painter, capsule, radius, 1, {Theme::red.withOpacity(glow * edgeOpacity), glowRadius, {}});
}

} // namespace

QString RecordButton::hotKeyHint() { return QStringLiteral("Ctrl+Alt+R"); }

RecordButton::RecordButton(QWidget* parent) : PaintedControl(parent) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(title);
    // 0 … 1 is the breath in, 1 … 2 the breath out, each eased on its own.
    breathing_.setStartValue(0.0);
    breathing_.setEndValue(2.0);
    // Two halves of 1400 ms each make one 2800 ms breath.
    breathing_.setDuration(2 * breathHalfMs);
    // A loop count of -1 repeats until the animation is stopped or paused.
    breathing_.setLoopCount(-1);
    // qOverload picks the argument-less update(), so every animation step schedules a full
    // repaint.
    connect(&breathing_, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    // The lambda reads the opacities at paint time, so the glow follows hover without being
    // rebuilt.
    glow_ = new Overhang(this, shadowMargins({Theme::red.resolved(), glowRadius, {}}), Overhang::Stacking::BelowOwner,
                         [this](QPainter& painter) { drawGlow(painter, QRectF(rect()), glowOpacity(), fillOpacity()); });
}

QSize RecordButton::sizeHint() const {
    // Halo slot, spacing, title, spacing and hint side by side; the height stays fixed at 40.
    const double content = haloSide + spacing + textSize(title, recordTitleFont()).width() + spacing +
                           textSize(hotKeyHint(), hintFont()).width();
    return {static_cast<int>(std::ceil(leadingPadding + content + trailingPadding)), static_cast<int>(buttonHeight)};
}

double RecordButton::haloScale() const {
    // Before any showing the halo keeps its resting size.
    if (!breathe_) {
        return haloRestScale;
    }
    // Pictures and tests show the breath at its fullest.
    if (Motion::instant() || breathing_.state() != QAbstractAnimation::Running) {
        return haloFullScale;
    }
    const double phase = breathing_.currentValue().toDouble();
    // Folds the out-breath back onto 0 … 1: phase 1.5 gives 0.5, the same as phase 0.5.
    const double half = phase <= 1 ? phase : 2 - phase;
    const double eased = QEasingCurve(QEasingCurve::InOutSine).valueForProgress(half);
    // Half 0.5 eases to 0.5, giving 0.9 + 0.35 × 0.5 = 1.075.
    return haloRestScale + (haloFullScale - haloRestScale) * eased;
}

double RecordButton::fillOpacity() const { return isHovered() ? fillHover : fillRest; }

double RecordButton::glowOpacity() const { return isHovered() ? glowHover : glowRest; }

void RecordButton::hoverChanged() {
    // The glow's opacities depend on hover, so the overhang must repaint along with the button.
    glow_->refresh();
    update();
}

void RecordButton::showEvent(QShowEvent* event) {
    // Stays true from the first showing on, even after the button is hidden.
    breathe_ = true;
    if (Motion::instant()) {
        breathing_.stop();
    } else if (breathing_.state() == QAbstractAnimation::Paused) {
        // A paused breath carries on from where it stopped rather than starting over.
        breathing_.resume();
    } else if (breathing_.state() == QAbstractAnimation::Stopped) {
        breathing_.start();
    }
    PaintedControl::showEvent(event);
}

// A hidden button does not keep the animation's timer busy.
void RecordButton::hideEvent(QHideEvent* event) {
    // Only a running breath pauses; a stopped one stays stopped until the next showEvent starts
    // it.
    if (breathing_.state() == QAbstractAnimation::Running) {
        breathing_.pause();
    }
    PaintedControl::hideEvent(event);
}

void RecordButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    glow_->repaintFor(fillOpacity());
    const QRectF capsule(rect());
    const double radius = capsule.height() / 2;
    fillContinuous(painter, capsule, radius, Theme::red.withOpacity(fillOpacity()));
    strokeInside(painter, capsule, radius, Theme::red.withOpacity(edgeOpacity), 1);

    // The dot sits in the middle of the halo slot: x = 12 + 11 = 23.
    const QPointF dot(leadingPadding + haloSide / 2, capsule.center().y());
    // At full scale the halo is 27.5 across, spilling past its 22-wide slot into the spacing.
    const double halo = haloSide * haloScale();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::red.withOpacity(haloOpacity));
    painter.drawEllipse(dot, halo / 2, halo / 2);
    const QRectF core(dot.x() - coreSide / 2, dot.y() - coreSide / 2, coreSide, coreSide);
    // The solid core gets its own tight red glow, painted beneath it.
    drawShadow(painter, core, coreSide / 2, {Theme::red.resolved(), coreGlowRadius, {}});
    painter.setBrush(Theme::red.resolved());
    painter.drawEllipse(core);

    const double titleLeft = leadingPadding + haloSide + spacing;
    const double titleWidth = textSize(title, recordTitleFont()).width();
    // One pixel of slack beyond the measured title width.
    drawText(painter, QRectF(titleLeft, 0, titleWidth + 1, capsule.height()), Qt::AlignLeft | Qt::AlignVCenter, title,
             recordTitleFont(), Theme::text);
    const double hintLeft = titleLeft + titleWidth + spacing;
    // The hint takes all the width left after the title.
    drawText(painter, QRectF(hintLeft, 0, capsule.width() - hintLeft, capsule.height()),
             Qt::AlignLeft | Qt::AlignVCenter, hotKeyHint(), hintFont(), Theme::text, hintOpacity);
    paintFocusRing(painter, capsule, radius);
}

} // namespace vi::ui
