/*
 * Paints one frame of the sample's desktop: four rounded terminal panes laid out two by two on a
 * dark background, each showing what panesAt gives for that time. A pane has a title bar with
 * three dots and its title, then monospaced lines with the newest at the bottom, the oldest
 * dropped when they do not fit. The busy wheel and the blinking cursor depend only on the frame's
 * time, so any frame can be drawn on its own.
 */
#include "SampleFrame.h"

#include "Platform/Raster/Fonts.h"
#include "SampleScript.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace vi::sample {

namespace {

const QColor desktop(0x0B, 0x0F, 0x18);
const QColor paneFill(0x11, 0x17, 0x23);
const QColor paneBar(0x16, 0x1D, 0x2B);
const QColor paneEdge(0x25, 0x2D, 0x3D);
const QColor titleText(0x9C, 0xA3, 0xAF);
const QColor busyText(0x81, 0x8C, 0xF8);
const QColor dots[] = {{0xFF, 0x5F, 0x57}, {0xFE, 0xBC, 0x2E}, {0x28, 0xC8, 0x40}};

constexpr double margin = 36;
constexpr double gap = 24;
constexpr double radius = 12;
constexpr double barHeight = 40;
constexpr double padding = 22;
constexpr double textSize = 22;
constexpr double lineSpacing = 1.45;
// The busy wheel turns ten steps a second; the cursor blinks twice a second.
constexpr double wheelSteps = 10;
constexpr double blinkRate = 2;

const QString wheel = QStringLiteral("|/-\\");

void drawPane(QPainter& painter, const QRectF& area, const Pane& pane, double seconds) {
    QPainterPath shape;
    shape.addRoundedRect(area, radius, radius);
    painter.fillPath(shape, paneFill);
    painter.save();
    // The bar is filled under the rounded clip so its top corners follow the pane's curve; restore
    // drops the clip before the outline is stroked.
    painter.setClipPath(shape);
    painter.fillRect(QRectF(area.left(), area.top(), area.width(), barHeight), paneBar);
    painter.restore();
    painter.setPen(QPen(paneEdge, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    for (int i = 0; i < 3; ++i) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(dots[i]);
        painter.drawEllipse(QPointF(area.left() + 22 + i * 20, area.top() + barHeight / 2), 6, 6);
    }
    const QFont title = raster::Fonts::words(17, raster::FontWeight::Semibold);
    painter.setFont(title);
    painter.setPen(titleText);
    painter.drawText(QRectF(area.left(), area.top(), area.width(), barHeight), Qt::AlignCenter, pane.title);

    const QFont mono = raster::Fonts::digits(textSize, raster::FontWeight::Medium);
    painter.setFont(mono);
    const double step = QFontMetricsF(mono, raster::Fonts::measuringDevice()).height() * lineSpacing;
    const QRectF body = area.adjusted(padding, barHeight + padding * 0.8, -padding, -padding);
    const int fits = std::max(1, static_cast<int>(body.height() / step));
    std::vector<Line> lines = pane.lines;
    if (pane.busy) {
        // Four glyphs at ten steps a second: at 1.25 s, floor(12.5) = 12 and 12 % 4 = 0, giving
        // "|".
        const int turn = static_cast<int>(std::floor(seconds * wheelSteps)) % static_cast<int>(wheel.size());
        lines.push_back({wheel.at(turn) + QStringLiteral(" working"), busyText});
    }
    // Keeps the newest lines: 15 lines with room for 12 start at index 3.
    const std::size_t first = lines.size() > static_cast<std::size_t>(fits) ? lines.size() - fits : 0;
    double y = body.top();
    for (std::size_t i = first; i < lines.size(); ++i) {
        painter.setPen(lines[i].color);
        const QRectF row(body.left(), y, body.width(), step);
        painter.drawText(row, Qt::AlignLeft | Qt::AlignVCenter, lines[i].text);
        const bool last = i + 1 == lines.size();
        // The cursor shows in the first half of each half-second: at 0.3 s, fmod(0.6, 1) = 0.6, so
        // it is off; at 0.6 s, 0.2, so it is on.
        if (last && pane.cursor && std::fmod(seconds * blinkRate, 1.0) < 0.5) {
            const double end = QFontMetricsF(mono, raster::Fonts::measuringDevice()).horizontalAdvance(lines[i].text);
            painter.fillRect(QRectF(body.left() + end + 3, y + step * 0.18, textSize * 0.55, step * 0.64), lines[i].color);
        }
        y += step;
    }
}

} // namespace

void drawFrame(QImage& frame, double seconds) {
    frame.setDotsPerMeterX(raster::Fonts::textDotsPerMeter);
    frame.setDotsPerMeterY(raster::Fonts::textDotsPerMeter);
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.fillRect(frame.rect(), desktop);
    const auto panes = panesAt(seconds);
    // The outer margins and one gap leave (1920 − 72 − 24) / 2 = 912 px per pane across and (1080
    // − 72 − 24) / 2 = 492 px down.
    const double paneWidth = (width - 2 * margin - gap) / 2;
    const double paneHeight = (height - 2 * margin - gap) / 2;
    for (int i = 0; i < paneCount; ++i) {
        // Pane i goes to column i % 2 and row i / 2, so pane 0 is top left and pane 3 bottom
        // right.
        const QRectF area(margin + (i % 2) * (paneWidth + gap), margin + (i / 2) * (paneHeight + gap), paneWidth,
                          paneHeight);
        drawPane(painter, area, panes[static_cast<std::size_t>(i)], seconds);
    }
}

} // namespace vi::sample
