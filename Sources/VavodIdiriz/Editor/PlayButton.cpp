#include "VavodIdiriz/Editor/PlayButton.h"

#include "VavodIdiriz/Editor/PressScale.h"
#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shadows.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vi::ui {

namespace {

const Shadow discShadow{QColor(0, 0, 0, 77), 10, QPointF(0, 4)};
constexpr double glyphSide = 16;
// The play triangle's weight sits left of its box; this puts it optically in the middle.
constexpr double playNudge = 1.5;

} // namespace

PlayButton::PlayButton(QWidget* parent) : PaintedControl(parent), scale_(new PressScale(this)) {
    // A click leaves the keyboard focus where it was, so Space toggles playback, never the button.
    setFocusPolicy(Qt::NoFocus);
    setToolTip(QStringLiteral("Play or pause (Space)"));
    setAccessibleName(QStringLiteral("Play or pause"));
    const int side = static_cast<int>(diameter) + 2 * margin();
    setFixedSize(side, side);
}

int PlayButton::margin() { return static_cast<int>(std::ceil(shadowReach(discShadow) + discShadow.offset.y())); }

QRectF PlayButton::disc() const { return {double(margin()), double(margin()), diameter, diameter}; }

double PlayButton::pressScale() const { return scale_->scale(); }

QString PlayButton::icon() const { return playing_ ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"); }

void PlayButton::setPlaying(bool playing) {
    if (playing == playing_) return;
    playing_ = playing;
    update();
}

void PlayButton::pressedChanged() { scale_->setPressed(isPressed()); }

void PlayButton::mousePressEvent(QMouseEvent* event) {
    const QPointF offset = event->position() - disc().center();
    if (std::hypot(offset.x(), offset.y()) > diameter / 2) {
        // Beside the disc (the shadow's room): not this button's click.
        event->ignore();
        return;
    }
    PaintedControl::mousePressEvent(event);
}

void PlayButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = disc();
    scale_->apply(painter, face);
    drawShadow(painter, face, diameter / 2, discShadow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::text.resolved());
    painter.drawEllipse(face);
    QRectF glyph(face.center().x() - glyphSide / 2, face.center().y() - glyphSide / 2, glyphSide, glyphSide);
    if (!playing_) glyph.translate(playNudge, 0);
    drawIcon(painter, icon(), glyph, Theme::ink, 1.0, Weight::Bold);
}

} // namespace vi::ui
