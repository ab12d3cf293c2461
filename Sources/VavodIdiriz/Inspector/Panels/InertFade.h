#pragma once

#include <QGraphicsOpacityEffect>

namespace vi::ui {

// Draws a disabled part of a panel faded to `opacity`; its texts count as those of inactive
// controls, which contrast rules exempt.
class InertFade : public QGraphicsOpacityEffect {
public:
    explicit InertFade(double opacity, QObject* parent = nullptr);

protected:
    void draw(QPainter* painter) override;
};

} // namespace vi::ui
