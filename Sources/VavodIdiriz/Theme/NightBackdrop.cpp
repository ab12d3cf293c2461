#include "VavodIdiriz/Theme/NightBackdrop.h"

#include "VavodIdiriz/Theme/Theme.h"

#include <QDateTime>
#include <QPainter>
#include <QPaintDevice>
#include <QRadialGradient>

#include <cmath>

namespace vi::ui {

namespace {

constexpr int frameMilliseconds = 50; // 20 updates a second at most
// The glows are smooth, so they are drawn at a fraction of the device's resolution and
// scaled up, which costs a small part of drawing them at full size.
constexpr double glowScale = 0.125;

constexpr double blueOpacity = 0.2;
constexpr double blueRadius = 0.55;
constexpr double violetOpacity = 0.16;
constexpr double violetRadius = 0.5;

void addGlow(QPainter& painter, QPointF centre, double radius, QColor color, double opacity) {
    QColor clear = color;
    clear.setAlphaF(0);
    color.setAlphaF(static_cast<float>(opacity));
    QRadialGradient gradient(centre, radius);
    gradient.setColorAt(0, color);
    gradient.setColorAt(1, clear);
    painter.fillRect(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius), gradient);
}

} // namespace

NightBackdrop::NightBackdrop(QWidget* parent) : QWidget(parent), clock_(&NightBackdrop::referenceSeconds) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    ticker_.setInterval(frameMilliseconds);
    connect(&ticker_, &QTimer::timeout, this, qOverload<>(&QWidget::update));
}

void NightBackdrop::setClock(Clock clock) {
    clock_ = std::move(clock);
    update();
}

double NightBackdrop::referenceSeconds() {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return static_cast<double>(reference.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
}

void NightBackdrop::paint(QPainter& painter, QSizeF size, double t) {
    const double w = size.width();
    const double h = size.height();
    painter.fillRect(QRectF(QPointF(), size), Theme::ink.resolved());
    const double ratio = painter.device() != nullptr ? painter.device()->devicePixelRatioF() : 1.0;
    const double scale = glowScale * ratio;
    QImage glows(static_cast<int>(std::ceil(w * scale)) + 1, static_cast<int>(std::ceil(h * scale)) + 1,
                 QImage::Format_ARGB32_Premultiplied);
    glows.fill(Qt::transparent);
    {
        QPainter glowPainter(&glows);
        glowPainter.scale(scale, scale);
        const QPointF middle(w / 2, h / 2);
        addGlow(glowPainter, middle + QPointF(0.12 * w * std::cos(t / 9), -0.25 * h + 40 * std::sin(t / 11)),
                blueRadius * w, Theme::blue.resolved(), blueOpacity);
        addGlow(glowPainter, middle + QPointF(0.3 * w + 60 * std::sin(t / 13), 0.35 * h), violetRadius * w,
                Theme::violet.resolved(), violetOpacity);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, glows.width() / scale, glows.height() / scale), glows);
    painter.restore();
}

void NightBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, size(), clock_());
}

void NightBackdrop::showEvent(QShowEvent* event) {
    ticker_.start();
    QWidget::showEvent(event);
}

void NightBackdrop::hideEvent(QHideEvent* event) {
    ticker_.stop();
    QWidget::hideEvent(event);
}

} // namespace vi::ui
