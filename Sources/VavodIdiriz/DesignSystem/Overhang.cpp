/*
 * A sibling widget that paints outside its owner's rectangle. It sits in the owner's parent, grows
 * by `reach`, copies the owner's visibility and is stacked either just under the owner or above
 * every sibling. An event filter on the owner repositions it on each move, resize, show, hide,
 * parent change or restacking. repaintFor lets the owner ask for a repaint only when its drawn
 * state changes. The paint callback draws with the owner's top-left corner as its origin.
 */
#include "VavodIdiriz/DesignSystem/Overhang.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace vi::ui {

// A parentless owner gets the overhang as its own child for now, and follow() hides it there until
// the owner gains a parent.
Overhang::Overhang(QWidget* owner, QMarginsF reach, Stacking stacking, std::function<void(QPainter&)> paint)
    : QWidget(owner->parentWidget() != nullptr ? owner->parentWidget() : owner), owner_(owner), reach_(reach),
      stacking_(stacking), paint_(std::move(paint)) {
    // Until the owner has a parent the overhang waits inside it, hidden; it goes with its owner.
    connect(owner, &QObject::destroyed, this, &QObject::deleteLater);
    // Mouse events go through to whatever is underneath, so the overhang never takes clicks meant
    // for its neighbours.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    owner->installEventFilter(this);
    follow();
}

void Overhang::setReach(QMarginsF reach) {
    reach_ = reach;
    follow();
}

void Overhang::refresh() {
    follow();
    update();
}

// The first call always repaints, because paintedState_ starts at -1.
void Overhang::repaintFor(double state) {
    if (state != paintedState_) {
        paintedState_ = state;
        update();
    }
}

void Overhang::follow() {
    if (owner_ == nullptr) {
        return;
    }
    QWidget* home = owner_->parentWidget() != nullptr ? owner_->parentWidget() : owner_.data();
    if (parentWidget() != home) {
        setParent(home);
    }
    // An overhang living inside its owner could not draw beyond it, so it stays hidden until the
    // owner has a parent.
    if (home == owner_) {
        hide();
        return;
    }
    // Fractional reach is rounded outward, so a reach of 2.5 becomes 3 pixels and the drawing is
    // not clipped.
    const QMargins whole(static_cast<int>(std::ceil(reach_.left())), static_cast<int>(std::ceil(reach_.top())),
                         static_cast<int>(std::ceil(reach_.right())), static_cast<int>(std::ceil(reach_.bottom())));
    setGeometry(owner_->geometry().marginsAdded(whole));
    // isVisibleTo(home) ignores whether home itself is shown, so the overhang follows only the
    // owner's own state.
    setVisible(owner_->isVisibleTo(home));
    if (stacking_ == Stacking::AboveAll) {
        raise();
    } else {
        // stackUnder is applied again on every follow, because the owner can be raised on its own.
        stackUnder(owner_);
    }
}

bool Overhang::eventFilter(QObject* watched, QEvent* event) {
    if (watched == owner_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void Overhang::paintEvent(QPaintEvent*) {
    if (owner_ == nullptr || !paint_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // With a reach of 4 on the left and top, this moves the origin by (4, 4) to the owner's
    // corner.
    painter.translate(owner_->geometry().topLeft() - geometry().topLeft());
    paint_(painter);
}

} // namespace vi::ui
