// The speed pill and the real-time clock badge.
#include "RecordCore/Composing/Overlays.h"

#include "Platform/Raster/Fonts.h"
#include "Platform/Raster/Paragraph.h"
#include "RecordCore/Composing/OverlayCanvas.h"

#include <QPainterPath>
#include <QPolygonF>

namespace vi::Overlays {

namespace {

using raster::Color;
using raster::FontWeight;
namespace Fonts = raster::Fonts;

// Both badges are designed at 1080 lines and grow with the render scale by these factors.
constexpr double kPillUnit = 1.6;
// Both units give the design size in pixels per design unit; at scale 2 the clock's factor k
// becomes 2.8, and its 46-unit height rounds up from 128.8 to 129 pixels.
constexpr double kClockUnit = 1.4;

// Only the hue is shared, since each badge replaces the alpha (0.88 for the pill, 0.86 for the
// clock).
const Color kBadgeFill{0.06, 0.07, 0.12, 1};

// Callers measure the returned paragraph with size() before the image exists, because the badge's
// width depends on the text widths.
raster::Paragraph oneLine(const QFont& font, const QString& text, const Color& color) {
    raster::Paragraph paragraph(font, Qt::AlignLeft);
    paragraph.add(text, overlay::qt(color));
    return paragraph;
}

// Draws a one-line text whose box has its bottom-left corner at (x, y) from the bottom-left.
void drawAt(QPainter& painter, const raster::Paragraph& text, double imageHeight, double x, double y) {
    const QSizeF size = text.size();
    // Restoring afterwards brings back the flipping transform for any shapes drawn later.
    painter.save();
    // Under the bottom-left transform the glyphs would come out mirrored, so text is placed in
    // plain image coordinates instead.
    painter.resetTransform();
    text.drawLine(painter, overlay::flipped(imageHeight, x, y, size.width(), size.height()).topLeft());
    painter.restore();
}

} // namespace

raster::Image pill(int speed, std::string_view label, double scale) {
    // At scale 1 k is 1.6, so the 52-unit height is ceil(83.2) = 84 pixels.
    const double k = kPillUnit * scale;
    const auto speedText =
        oneLine(Fonts::words(26 * k, FontWeight::Bold), QString::number(speed) + QChar(0x00D7), Color::gray(1));
    const auto labelText =
        oneLine(Fonts::words(21 * k, FontWeight::Medium), overlay::text(label), Color::gray(1, 0.72));
    const QSizeF speedSize = speedText.size();
    const QSizeF labelSize = labelText.size();
    // Padding, icon slot, gap, speed, gap, label, padding.
    const int width =
        overlay::wholePixels(20 * k + 26 * k + 10 * k + speedSize.width() + 10 * k + labelSize.width() + 20 * k);
    const int height = overlay::wholePixels(52 * k);

    return overlay::paint(width, height, [&](QPainter& painter) {
        // From here on, y = 0 is the pill's bottom edge.
        painter.setTransform(overlay::bottomLeftOrigin(height));
        const double radius = 26 * k;
        QPainterPath body;
        body.addRoundedRect(QRectF(0, 0, width, height), radius, radius);
        painter.fillPath(body, overlay::qt(kBadgeFill.withAlpha(0.88)));

        QPainterPath rim;
        // Inset by half the 1.5-pixel pen so that the stroke stays inside the body.
        rim.addRoundedRect(QRectF(0.75, 0.75, width - 1.5, height - 1.5), radius - 0.75, radius - 0.75);
        painter.strokePath(rim, QPen(overlay::qt(Color{0.55, 0.62, 1.0, 0.45}), 1.5));

        // Fast-forward icon: two triangles in the icon slot, centred on the pill's mid-line.
        const double half = 13 * k;
        // Half of the unrounded 52k height.
        const double cy = 26 * k;
        QPainterPath icon;
        icon.setFillRule(Qt::WindingFill);
        // The second triangle starts at 0.95 of the first's width, so the two overlap slightly;
        // WindingFill keeps the overlap filled. Its tip ends at 45.35k, inside the slot that ends
        // at 46k.
        for (const double x : {20 * k, 20 * k + 0.95 * half}) {
            icon.addPolygon(
                QPolygonF{{QPointF(x, cy - 0.62 * half), QPointF(x + half, cy), QPointF(x, cy + 0.62 * half)}});
            icon.closeSubpath();
        }
        painter.fillPath(icon, overlay::qt(Color{0.49, 0.6, 1.0, 1}));

        // 56k is the 20k padding, plus the 26k icon slot, plus the 10k gap; each text is centred
        // vertically against 52k.
        drawAt(painter, speedText, height, 56 * k, (52 * k - speedSize.height()) / 2);
        drawAt(painter, labelText, height, 56 * k + speedSize.width() + 10 * k, (52 * k - labelSize.height()) / 2 + 1);
    });
}

raster::Image clockBadge(std::string_view time, double scale) {
    const double k = kClockUnit * scale;
    const auto timeText = oneLine(Fonts::digits(24 * k, FontWeight::Semibold), overlay::text(time), Color::gray(1));
    const auto labelText =
        oneLine(Fonts::words(17 * k, FontWeight::Medium), QStringLiteral("real time"), Color::gray(1, 0.6));
    const QSizeF timeSize = timeText.size();
    const QSizeF labelSize = labelText.size();
    // Padding, dot, gap, time, gap, label, padding.
    const int width =
        overlay::wholePixels(16 * k + 9 * k + 9 * k + timeSize.width() + 9 * k + labelSize.width() + 16 * k);
    const int height = overlay::wholePixels(46 * k);

    return overlay::paint(width, height, [&](QPainter& painter) {
        painter.setTransform(overlay::bottomLeftOrigin(height));
        QPainterPath body;
        body.addRoundedRect(QRectF(0, 0, width, height), 23 * k, 23 * k);
        painter.fillPath(body, overlay::qt(kBadgeFill.withAlpha(0.86)));

        painter.setPen(Qt::NoPen);
        painter.setBrush(overlay::qt(Color{1.0, 0.3, 0.37, 1}));
        // The dot sits 16k from the left, and its bottom is at (46k − 9k) / 2 = 18.5k, which
        // centres it vertically.
        painter.drawEllipse(QRectF(16 * k, (46 * k - 9 * k) / 2, 9 * k, 9 * k));

        // 34k is the 16k padding, plus the 9k dot, plus the 9k gap.
        drawAt(painter, timeText, height, 34 * k, (46 * k - timeSize.height()) / 2);
        drawAt(painter, labelText, height, 34 * k + timeSize.width() + 9 * k, (46 * k - labelSize.height()) / 2);
    });
}

} // namespace vi::Overlays
