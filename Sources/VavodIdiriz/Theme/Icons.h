#pragma once

#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Theme/ThemeColor.h"

#include <QRectF>
#include <QString>

class QPainter;

namespace vi::ui {

// Draws our own SVG symbol `name` (Resources/Icons/<name>.svg), tinted in `color` at
// `opacity`, fitted into `rect` with its aspect kept, its strokes as heavy as `weight` (the
// files are drawn at medium). Tinted pictures are cached by name, weight, size, colour and
// device pixel ratio. An unknown name draws nothing.
void drawIcon(QPainter& painter, const QString& name, const QRectF& rect, const ThemeColor& color,
              double opacity = 1.0, Weight weight = Weight::Medium);

void drawIcon(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color,
              Weight weight = Weight::Medium);

// Whether a symbol of that name exists.
bool hasIcon(const QString& name);

} // namespace vi::ui
