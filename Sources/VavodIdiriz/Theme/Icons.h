#pragma once

#include "VavodIdiriz/Theme/ThemeColor.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace vi::ui {

// Draws our own SVG symbol `name` (Resources/Icons/<name>.svg), tinted in `color` at
// `opacity`, fitted into `rect` with its aspect kept. Tinted pictures are cached by name,
// size, colour and device pixel ratio. An unknown name draws nothing.
void drawIcon(QPainter& painter, const QString& name, const QRectF& rect, const ThemeColor& color,
              double opacity = 1.0);

void drawIcon(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);

// Whether a symbol of that name exists.
bool hasIcon(const QString& name);

} // namespace vi::ui
