/*
 * Hosts one content widget inset on every side and paints a rounded panel fill with a 1-wide inner
 * hairline behind it.
 */
#include "VavodIdiriz/Inspector/Panels/CropWell.h"

#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QPainter>
#include <QVBoxLayout>

namespace vi::ui {

CropWell::CropWell(QWidget* content, QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->addWidget(content);
    // Height for width lets the well grow with the editor's aspect rather than take a fixed
    // height.
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void CropWell::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF shape = rect();
    fillContinuous(painter, shape, cornerRadius, Theme::panel.resolved());
    strokeInside(painter, shape, cornerRadius, Theme::line.resolved(), 1);
}

} // namespace vi::ui
