/*
 * Paints the countdown disc: a translucent dark circle centred in the square widget, a red ring
 * just inside its edge and the model's current count in the middle. Each countdownChanged from the
 * model schedules a repaint, so the number follows the model.
 */
#include "VavodIdiriz/Session/Countdown.h"

#include "RecordCore/Session/AppModel.h"
#include "VavodIdiriz/Session/PanelLook.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QRegion>

namespace vi::ui {

namespace {
constexpr double ringWidth = 2;
constexpr double numberSize = 92;
} // namespace

Countdown::Countdown(AppModel& model, QWidget* parent) : QWidget(parent), model_(model) {
    setFixedSize(side, side);
    connect(&model_, &AppModel::countdownChanged, this, qOverload<>(&QWidget::update));
}

QRegion Countdown::shape() {
    // The inset is (240 - 180) / 2 = 30 on every side, which centres the disc in the square
    // widget.
    const int inset = (side - disc) / 2;
    return QRegion(inset, inset, disc, disc, QRegion::Ellipse);
}

void Countdown::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double inset = (side - disc) / 2.0;
    const QRectF circle(inset, inset, disc, disc);
    painter.setPen(Qt::NoPen);
    painter.setBrush(panel::discFill());
    painter.drawEllipse(circle);
    painter.setPen(QPen(Theme::red.withOpacity(0.6), ringWidth));
    painter.setBrush(Qt::NoBrush);
    // Stepping in by half the 2-point pen keeps the whole stroke inside the disc that shape() cuts
    // out.
    painter.drawEllipse(circle.adjusted(ringWidth / 2, ringWidth / 2, -ringWidth / 2, -ringWidth / 2));
    drawText(painter, circle, Qt::AlignCenter, QString::number(model_.countdown()),
             Theme::font(numberSize, Weight::Bold), Theme::white);
}

} // namespace vi::ui
