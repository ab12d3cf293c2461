/*
 * Fades its widget through the base opacity effect, holding an InactiveText object throughout the
 * base draw.
 */
#include "VavodIdiriz/Inspector/Panels/InertFade.h"

#include "VavodIdiriz/Theme/TextPainter.h"

namespace vi::ui {

InertFade::InertFade(double opacity, QObject* parent) : QGraphicsOpacityEffect(parent) { setOpacity(opacity); }

void InertFade::draw(QPainter* painter) {
    const InactiveText inactive(true);
    QGraphicsOpacityEffect::draw(painter);
}

} // namespace vi::ui
