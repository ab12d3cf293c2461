#include "VavodIdiriz/Home/CentredText.h"

#include "VavodIdiriz/Theme/TextPainter.h"

#include <QPainter>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vi::ui {

namespace {

constexpr int wrapFlags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap;
constexpr int spokes = 12;
// One turn a second, as the desktop's own wheels go.
constexpr int spokeIntervalMs = 1000 / spokes;
constexpr double faintestSpoke = 0.2;

} // namespace

CentredText::CentredText(QString text, QFont font, const ThemeColor& color, double maxWidth, QWidget* parent)
    : QWidget(parent), text_(std::move(text)), font_(std::move(font)), color_(color), maxWidth_(maxWidth) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    if (maxWidth_ > 0) setMaximumWidth(static_cast<int>(maxWidth_));
    setAccessibleName(text_);
}

void CentredText::setText(QString text) {
    text_ = std::move(text);
    setAccessibleName(text_);
    updateGeometry();
    update();
}

int CentredText::heightForWidth(int width) const {
    // A layout that aligns the block asks with the width it has, not the narrower one the block
    // takes, so the block answers for the width it will really wrap to.
    const double wraps = maxWidth_ > 0 ? std::min<double>(width, maxWidth_) : width;
    return static_cast<int>(std::ceil(textSize(text_, font_, wrapFlags, wraps).height()));
}

QSize CentredText::sizeHint() const {
    const double whole = std::ceil(textSize(text_, font_).width()) + 1;
    const int width = static_cast<int>(maxWidth_ > 0 ? std::min(whole, maxWidth_) : whole);
    return {width, heightForWidth(width)};
}

QSize CentredText::minimumSizeHint() const {
    // Narrower than this, a headline would break inside its words.
    constexpr int narrowest = 120;
    const int width = std::min(narrowest, sizeHint().width());
    return {width, heightForWidth(width)};
}

void CentredText::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    drawText(painter, QRectF(rect()), wrapFlags, text_, font_, color_);
}

Spinner::Spinner(QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
    setAccessibleName(QStringLiteral("Loading"));
}

void Spinner::paint(QPainter& painter, const QRectF& rect, int step) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.center());
    const double radius = std::min(rect.width(), rect.height()) / 2;
    QPen pen(Theme::dim.resolved(), radius * 0.18, Qt::SolidLine, Qt::RoundCap);
    for (int i = 0; i < spokes; ++i) {
        const int behind = (step - i + spokes) % spokes;
        QColor color = Theme::dim.resolved();
        color.setAlphaF(static_cast<float>(1.0 - (1.0 - faintestSpoke) * behind / (spokes - 1)));
        pen.setColor(color);
        painter.setPen(pen);
        const double angle = 2 * std::numbers::pi * i / spokes;
        const QPointF direction(std::sin(angle), -std::cos(angle));
        painter.drawLine(direction * radius * 0.45, direction * radius * 0.9);
    }
    painter.restore();
}

void Spinner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, QRectF(rect()), step_);
}

void Spinner::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (timer_ == 0) timer_ = startTimer(spokeIntervalMs);
}

void Spinner::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    if (timer_ != 0) killTimer(timer_);
    timer_ = 0;
}

void Spinner::timerEvent(QTimerEvent* event) {
    if (event->timerId() != timer_) return QWidget::timerEvent(event);
    step_ = (step_ + 1) % spokes;
    update();
}

} // namespace vi::ui
