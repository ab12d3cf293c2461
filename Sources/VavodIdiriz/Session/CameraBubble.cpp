#include "VavodIdiriz/Session/CameraBubble.h"

#include "RecordCore/Session/CameraPreview.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QPainterPath>

namespace vi::ui {

namespace {
constexpr double borderWidth = 2;
constexpr double borderOpacity = 0.25;
} // namespace

CameraBubble::CameraBubble(CameraPreview& preview, int size, QWidget* parent) : QWidget(parent), preview_(preview) {
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("Camera"));
    connect(&preview_, &CameraPreview::pictureChanged, this, qOverload<>(&QWidget::update));
    connect(&preview_, &CameraPreview::hasCameraChanged, this, qOverload<>(&QWidget::update));
    connect(&preview_, &CameraPreview::runningChanged, this, qOverload<>(&QWidget::update));
}

void CameraBubble::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle = QRectF(rect()).adjusted(borderWidth / 2, borderWidth / 2, -borderWidth / 2, -borderWidth / 2);
    QPainterPath clip;
    clip.addEllipse(circle);
    painter.setClipPath(clip);
    painter.fillRect(rect(), Theme::well.resolved());
    const QImage picture = preview_.picture();
    if (!picture.isNull()) {
        // Mirrored, and filling the circle (the picture is already square).
        painter.save();
        painter.translate(width(), 0);
        painter.scale(-1, 1);
        painter.drawImage(QRectF(rect()), picture);
        painter.restore();
    } else if (!preview_.hasCamera()) {
        drawText(painter, circle, Qt::AlignCenter, QStringLiteral("No camera"), Theme::font(12, Weight::Medium),
                 Theme::dim);
    }
    painter.setClipping(false);
    painter.setPen(QPen(QColor::fromRgbF(1, 1, 1, borderOpacity), borderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
}

} // namespace vi::ui
