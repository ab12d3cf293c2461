#include "VavodIdiriz/Inspector/Panels/Inert.h"

#include <QGraphicsOpacityEffect>
#include <QWidget>

namespace vi::ui {

void setInert(QWidget* part, bool inert) {
    part->setEnabled(!inert);
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(part->graphicsEffect());
    if (!inert) {
        // No effect at full opacity: it would only cost a picture of the part on every paint.
        if (effect != nullptr) part->setGraphicsEffect(nullptr);
        return;
    }
    if (effect == nullptr) {
        effect = new QGraphicsOpacityEffect(part);
        part->setGraphicsEffect(effect);
    }
    effect->setOpacity(inertOpacity);
}

} // namespace vi::ui
