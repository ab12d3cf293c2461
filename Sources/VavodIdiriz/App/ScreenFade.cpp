/*
 * A cover widget over its parent. It paints a snapshot of the parent, taken before the screen
 * change, at an opacity that a tween eases from 1 down to 0. Once the tween settles at 0 it hides
 * and drops the snapshot. The parent's resize events keep the cover sized to the parent.
 */
#include "VavodIdiriz/App/ScreenFade.h"

#include "VavodIdiriz/Theme/Motion.h"

#include <QEvent>
#include <QPainter>

#include <algorithm>

namespace vi::app {

ScreenFade::ScreenFade(QWidget* view) : QWidget(view), opacity_(new ui::Tween(this, 0)) {
    setObjectName(QStringLiteral("screenFade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    hide();
    view->installEventFilter(this);
    connect(opacity_, &ui::Tween::settled, this, [this] {
        // Only a settle at or below zero ends the fade and frees the snapshot.
        if (opacity_->value() <= 0) finish();
    });
}

void ScreenFade::crossFade(const std::function<void()>& change) {
    QWidget& view = *parentWidget();
    if (ui::Motion::instant() || !view.isVisible()) {
        change();
        opacity_->jumpTo(0);
        return;
    }
    // Taken with this cover on it while an earlier fade runs: the new fade starts from what showed.
    QPixmap before = view.grab();
    change();
    outgoing_ = std::move(before);
    // Sized and shown only after the change, so the cover lies over the screen the change brought
    // in.
    setGeometry(view.rect());
    show();
    // Above the screen that came, which the change raised.
    raise();
    opacity_->jumpTo(1);
    opacity_->easeOutTo(0, seconds);
}

// Clamped so the painter's opacity stays within 0 to 1, whatever value the tween reports.
double ScreenFade::opacity() const { return std::clamp(opacity_->value(), 0.0, 1.0); }

void ScreenFade::finish() {
    hide();
    outgoing_ = QPixmap();
}

bool ScreenFade::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void ScreenFade::paintEvent(QPaintEvent*) {
    if (outgoing_.isNull()) return;
    QPainter painter(this);
    painter.setOpacity(opacity());
    painter.drawPixmap(QPointF(0, 0), outgoing_);
}

} // namespace vi::app
