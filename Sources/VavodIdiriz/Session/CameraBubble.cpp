/*
 * Paints the round camera preview that springs into view and out again. setPresent drives a tween
 * whose value gives both the scale and the opacity of the face and of its shadow, which an
 * Overhang draws below the widget. The widget is shown before a spring in and hidden only when the
 * spring out settles. Each paint draws the mirrored camera picture clipped to a circle over a dark
 * well, or "No camera", and then a faint border.
 */
#include "VavodIdiriz/Session/CameraBubble.h"

#include "RecordCore/Session/CameraPreview.h"
#include "VavodIdiriz/DesignSystem/Overhang.h"
#include "VavodIdiriz/Theme/Motion.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

namespace vi::ui {

namespace {

constexpr double borderWidth = 2;
constexpr double borderOpacity = 0.25;
// The bubble floats above whatever it sits on.
const Shadow bubbleShadow{QColor::fromRgbF(0, 0, 0, 0.5f), 12, {0, 6}};

// Scales what is painted next by `scale` about the centre of `rect`.
void scaleAbout(QPainter& painter, const QRectF& rect, double scale) {
    painter.translate(rect.center());
    painter.scale(scale, scale);
    painter.translate(-rect.center());
}

} // namespace

CameraBubble::CameraBubble(CameraPreview& preview, int size, QWidget* parent)
    : QWidget(parent), preview_(preview), presence_(new Tween(this, 1)) {
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("Camera"));
    // The shadow uses the same opacity and scale as the face, so it grows and fades with the
    // bubble.
    shadow_ = new Overhang(this, shadowMargins(bubbleShadow), Overhang::Stacking::BelowOwner, [this](QPainter& painter) {
        const double shown = opacity();
        if (shown <= 0) return;
        painter.setOpacity(shown);
        scaleAbout(painter, QRectF(rect()), scale());
        drawShadow(painter, QRectF(rect()), width() / 2.0, bubbleShadow);
    });
    connect(&preview_, &CameraPreview::pictureChanged, this, qOverload<>(&QWidget::update));
    connect(&preview_, &CameraPreview::hasCameraChanged, this, qOverload<>(&QWidget::update));
    connect(&preview_, &CameraPreview::runningChanged, this, qOverload<>(&QWidget::update));
    // Hiding waits for the spring to settle, so the way out is seen before the widget goes.
    connect(presence_, &Tween::settled, this, [this] {
        if (!present_) hide();
    });
}

void CameraBubble::setPresent(bool present) {
    // An unchanged value returns early and leaves a spring that is already running as it is.
    if (present == present_) return;
    present_ = present;
    // Shown first: a bubble that is not visible has nothing to animate and lands at once.
    if (present_) show();
    presence_->springTo(present_ ? 1 : 0, bubbleSpring);
}

// The value 0 gives awayScale, 1 gives full size, and 0.5 lies midway between them.
double CameraBubble::scale() const { return awayScale + (1 - awayScale) * presence_->value(); }

// Any tween value outside 0 to 1 is clamped into the range an opacity accepts.
double CameraBubble::opacity() const { return std::clamp(presence_->value(), 0.0, 1.0); }

void CameraBubble::paintEvent(QPaintEvent*) {
    // The shadow is repainted on every paint, so it keeps pace with the tween.
    shadow_->repaintFor(presence_->value());
    const double shown = opacity();
    if (shown <= 0) return;
    QPainter painter(this);
    // At exactly 1 the scale and opacity are both 1, so the face is painted directly without the
    // offscreen layer.
    if (presence_->value() == 1) {
        paintFace(painter);
        return;
    }
    // Coming or going, the bubble fades as one picture, so its dark well never shows through the
    // camera's picture.
    const double ratio = devicePixelRatioF();
    // The layer is sized in device pixels, so the faded face stays sharp on a high-density screen.
    QPixmap layer(size() * ratio);
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    {
        // This painter ends at the closing brace, so the layer is complete before it is drawn.
        QPainter face(&layer);
        paintFace(face);
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setOpacity(shown);
    scaleAbout(painter, QRectF(rect()), scale());
    painter.drawPixmap(QPointF(0, 0), layer);
}

void CameraBubble::paintFace(QPainter& painter) const {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The circle is inset by half the border width, so the stroke drawn on it stays inside the
    // widget.
    const QRectF circle = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath clip;
    clip.addEllipse(circle);
    painter.setClipPath(clip);
    painter.fillRect(rect(), Theme::well.resolved());
    const QImage picture = preview_.picture();
    if (!picture.isNull()) {
        // Mirrored, and filling the circle (the picture is already square).
        painter.save();
        // Flipping about the right edge mirrors the picture horizontally while keeping it inside
        // rect().
        painter.translate(width(), 0);
        painter.scale(-1, 1);
        painter.drawImage(QRectF(rect()), picture);
        painter.restore();
    } else if (!preview_.hasCamera()) {
        drawText(painter, circle, Qt::AlignCenter, QStringLiteral("No camera"), Theme::font(12, Weight::Medium),
                 Theme::dim);
    }
    // Clipping is turned off so the half of the border that lies outside the circle is not cut
    // away.
    painter.setClipping(false);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, borderOpacity), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}

} // namespace vi::ui
