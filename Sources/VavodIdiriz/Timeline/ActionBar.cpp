/*
 * Lays out and paints a capsule bar showing the selected range's output length and a fixed row of
 * buttons that act on the stored range through the shared EditorModel. setRange stores the range,
 * formats the length and lays the buttons out again, which also resizes the widget to the bar plus
 * room for its shadow. Mouse events in that room go to the lanes widget at the matching position;
 * the choice is made on a press and held until the release, so a drag begun outside the bar keeps
 * reaching the lanes.
 */
#include "VavodIdiriz/Timeline/ActionBar.h"

#include "RecordCore/Editor/EditorModel.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Timeline/ActionChip.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace vi::ui::timeline {

namespace {

QFont lengthFont() { return Theme::mono(11, Weight::Semibold); }

} // namespace

// A 40% black shadow; layoutButtons and barRect both take their room from shadowMargins of this
// same value, so the size and the bar's place agree.
Shadow ActionBar::shadow() { return {QColor(0, 0, 0, int(255 * 0.4)), 10, QPointF(0, 4)}; }

ActionBar::ActionBar(std::shared_ptr<EditorModel> model, QWidget* lanes, QWidget* parent)
    : QWidget(parent), model_(std::move(model)), lanes_(lanes) {
    // The selection is cleared after the cut.
    delete_ = new ActionChip({QStringLiteral("trash"), QStringLiteral("Delete"), QStringLiteral("⌫")}, [this] {
        model_->cut(range_);
        model_->setSelection(EditorSelection::none());
    }, this);
    // Created without a parent; the ActionChip constructor that takes a menu reparents it to the
    // chip.
    auto* menu = new QMenu;
    // Each speed is shown as a whole number, so 2 reads "2× faster".
    for (double speed : speeds)
        menu->addAction(QString::asprintf("%lld× faster", static_cast<long long>(speed)),
                        [this, speed] { model_->setSpeed(range_, speed); });
    faster_ = new ActionChip({QStringLiteral("forward.fill"), QStringLiteral("Faster"), std::nullopt}, menu, this);
    zoom_ = new ActionChip({QStringLiteral("plus.magnifyingglass"), QStringLiteral("Zoom"), std::nullopt},
                           [this] { model_->addZoom(range_); }, this);
    realTime_ = new ActionChip({QStringLiteral("play"), QStringLiteral("Real time"), std::nullopt},
                               [this] { model_->setSpeed(range_, 1); }, this);
    close_ = new IconButton(QStringLiteral("xmark"), QStringLiteral("Close"),
                            [this] { model_->setSelection(EditorSelection::none()); }, this);
}

QMenu* ActionBar::fasterMenu() const { return faster_->menu(); }

void ActionBar::setRange(TimeRange range, double outputLength) {
    range_ = range;
    // One decimal place: 3.14159 seconds reads "3.1 s".
    length_ = QString::asprintf("%.1f s", outputLength);
    layoutButtons();
    update();
}

void ActionBar::layoutButtons() {
    const QMarginsF room = shadowMargins(shadow());
    // The first button starts after the shadow room, the inset, the length's inset, its width
    // rounded up and one gap; with 10 px of room and a 30.2 px length that is 10 + 4 + 6 + 31 + 6
    // = 57.
    double x = room.left() + inset + lengthInset + std::ceil(textSize(length_, lengthFont()).width()) + spacing;
    const double top = room.top() + inset;
    for (QWidget* button : std::initializer_list<QWidget*>{delete_, faster_, zoom_, realTime_, close_}) {
        button->move(int(std::lround(x)), int(std::lround(top)));
        x += button->width() + spacing;
    }
    // Drops the gap counted after the last button and closes with the end inset.
    x += inset - spacing;
    resize(int(std::ceil(x + room.right())), int(std::ceil(room.top() + barHeight + room.bottom())));
}

QRectF ActionBar::barRect() const {
    const QMarginsF room = shadowMargins(shadow());
    return QRectF(rect()).marginsRemoved(room);
}

void ActionBar::centreOn(QPointF centre) {
    // The bar's own centre, which differs from the widget's when the shadow's room is uneven.
    const QPointF offset = barRect().center();
    move(int(std::lround(centre.x() - offset.x())), int(std::lround(centre.y() - offset.y())));
}

void ActionBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bar = barRect();
    // A radius of half the height makes the bar a capsule.
    drawShadow(painter, bar, barHeight / 2, shadow());
    fillContinuous(painter, bar, barHeight / 2, Theme::raised.resolved());
    strokeInside(painter, bar, barHeight / 2, Theme::line2.resolved(), 1);
    // One pixel wider than the measured length, so drawText's fit check never elides it.
    drawText(painter, QRectF(bar.left() + inset + lengthInset, bar.top(), textSize(length_, lengthFont()).width() + 1, bar.height()),
             Qt::AlignLeft | Qt::AlignVCenter, length_, lengthFont(), Theme::dim);
}

bool ActionBar::forward(QMouseEvent* event) {
    // Only a press or double-click decides; moves and the release follow that choice.
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        forwarding_ = !barRect().contains(event->position());
    if (!forwarding_) return false;
    // The event is rebuilt at the lanes' own coordinates of the same global point, since the lanes
    // lie at a different place.
    const QPointF at = lanes_->mapFromGlobal(event->globalPosition());
    QMouseEvent copy(event->type(), at, event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers());
    QApplication::sendEvent(lanes_, &copy);
    // The release is forwarded first and then ends the forwarding.
    if (event->type() == QEvent::MouseButtonRelease) forwarding_ = false;
    return true;
}

void ActionBar::mousePressEvent(QMouseEvent* event) {
    // Events on the bar are accepted, so they do not pass on to the parent.
    if (!forward(event)) event->accept();
}

void ActionBar::mouseMoveEvent(QMouseEvent* event) {
    if (!forward(event)) event->accept();
}

void ActionBar::mouseReleaseEvent(QMouseEvent* event) {
    if (!forward(event)) event->accept();
}

void ActionBar::mouseDoubleClickEvent(QMouseEvent* event) {
    if (!forward(event)) event->accept();
}

} // namespace vi::ui::timeline
