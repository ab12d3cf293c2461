/*
 * Stacks the format bar, the player area and a transport slot in a column with no margins or
 * spacing, painted over a radial gradient. Only the player area stretches. The slot starts as a
 * placeholder, and setTransport swaps a real bar into its place.
 */
#include "VavodIdiriz/Editor/EditorStage.h"

#include "VavodIdiriz/Editor/FormatBar.h"
#include "VavodIdiriz/Editor/PlayerArea.h"
#include "VavodIdiriz/Editor/SlotPlaceholder.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QRadialGradient>
#include <QVBoxLayout>

namespace vi::ui {

EditorStage::EditorStage(std::shared_ptr<EditorModel> model, std::function<void()> crop, QWidget* parent)
    : QWidget(parent), column_(new QVBoxLayout(this)), formatBar_(new FormatBar(model, std::move(crop))),
      player_(new PlayerArea(model)), transport_(new SlotPlaceholder(nullptr)) {
    setObjectName(QStringLiteral("stage"));
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(formatBar_);
    column_->addWidget(player_, 1);
    // Each widget placed in the slot gets the same fixed height, so the column keeps 62 for it
    // before and after a swap.
    transport_->setFixedHeight(transportHeight);
    column_->addWidget(transport_);
}

void EditorStage::setTransport(QWidget* transport) {
    transport->setFixedHeight(transportHeight);
    replaceSlot(*column_, transport_, transport);
    // The new widget is kept so that a later call replaces it in turn.
    transport_ = transport;
}

void EditorStage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPointF centre(width() * centreX, height() * centreY);
    QRadialGradient gradient(centre, outerRadius);
    // The inner stop lands at 10 / 900 ≈ 0.011, so the top colour fills that small core and
    // padding keeps the bottom colour beyond 900. In a 1200×800 stage the centre is at (600, 304).
    gradient.setColorAt(innerRadius / outerRadius, Theme::stageTop.resolved());
    gradient.setColorAt(1, Theme::stageBottom.resolved());
    painter.fillRect(rect(), gradient);
}

} // namespace vi::ui
