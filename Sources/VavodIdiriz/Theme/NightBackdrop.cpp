#include "VavodIdiriz/Theme/NightBackdrop.h"

#include "Platform/Desktop/ThreadPriority.h"
#include "RecordCore/Session/SerialWorker.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QDateTime>
#include <QPainter>
#include <QPaintDevice>
#include <QPaintEvent>
#include <QRadialGradient>

#include <cmath>

namespace vi::ui {

namespace {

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
    ticker_.setInterval(stepMilliseconds);
    connect(&ticker_, &QTimer::timeout, this, &NightBackdrop::step);
    shownTime_ = clock_();
}

NightBackdrop::~NightBackdrop() = default;

void NightBackdrop::setClock(Clock clock) {
    clock_ = std::move(clock);
    jumpToNow();
}

void NightBackdrop::jumpToNow() {
    shownTime_ = clock_();
    picture_ = QImage();
    update();
}

QImage NightBackdrop::render(QSizeF area, double ratio, double t, Appearance appearance) {
    QImage picture((area * ratio).toSize(), QImage::Format_RGB32);
    picture.setDevicePixelRatio(ratio);
    {
        QPainter painter(&picture);
        paint(painter, area, t, appearance);
    }
    return picture;
}

void NightBackdrop::step() {
    // Without a picture the next paint draws one anyway; a step still being drawn is not
    // overtaken.
    if (picture_.isNull() || stepping_) {
        return;
    }
    if (!painter_) {
        painter_ = std::make_unique<SerialWorker>("vi.backdrop");
        painter_->post([] { platform::yieldToInterface(); });
    }
    stepping_ = true;
    const double t = clock_();
    const Appearance appearance = Theme::appearance();
    const double ratio = devicePixelRatioF();
    const QSizeF area(size());
    painter_->post([this, t, appearance, ratio, area] {
        drawn_.post([this, t, appearance, picture = render(area, ratio, t, appearance)] {
            stepping_ = false;
            // A resize or a change of appearance meanwhile leaves it to the next paint.
            if (picture.size() != picture_.size() || appearance != Theme::appearance()) {
                return;
            }
            picture_ = picture;
            shownTime_ = t;
            update();
        });
    });
}

double NightBackdrop::referenceSeconds() {
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return static_cast<double>(reference.msecsTo(QDateTime::currentDateTimeUtc())) / 1000.0;
}

void NightBackdrop::paint(QPainter& painter, QSizeF size, double t, Appearance appearance) {
    const double w = size.width();
    const double h = size.height();
    painter.fillRect(QRectF(QPointF(), size), Theme::ink.resolved(appearance));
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
                blueRadius * w, Theme::blue.resolved(appearance), blueOpacity);
        addGlow(glowPainter, middle + QPointF(0.3 * w + 60 * std::sin(t / 13), 0.35 * h), violetRadius * w,
                Theme::violet.resolved(appearance), violetOpacity);
    }
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, glows.width() / scale, glows.height() / scale), glows);
    painter.restore();
}

void NightBackdrop::paintEvent(QPaintEvent* event) {
    const double ratio = devicePixelRatioF();
    if (picture_.size() != (QSizeF(size()) * ratio).toSize() || picture_.devicePixelRatio() != ratio ||
        pictureAppearance_ != Theme::appearance()) {
        pictureAppearance_ = Theme::appearance();
        picture_ = render(QSizeF(size()), ratio, shownTime_, pictureAppearance_);
    }
    // Parts repainted between steps (a scrolled list, a button) copy the picture, so they
    // match the rest of the window and cost no glow drawing.
    QPainter painter(this);
    for (const QRect& part : event->region()) {
        painter.drawImage(part, picture_, QRectF(QPointF(part.topLeft()) * ratio, QSizeF(part.size()) * ratio));
    }
}

void NightBackdrop::showEvent(QShowEvent* event) {
    // A backdrop that comes back shows the phase of the time it comes back.
    jumpToNow();
    ticker_.start();
    QWidget::showEvent(event);
}

void NightBackdrop::hideEvent(QHideEvent* event) {
    ticker_.stop();
    QWidget::hideEvent(event);
}

} // namespace vi::ui
