#pragma once

#include "VavodIdiriz/Theme/Appearance.h"

#include <QColor>

#include <cstdint>

namespace vi::ui {

// One named colour of the palette: an sRGB value and an alpha for each appearance. A constant
// never changes; which value it paints with is decided each time it is resolved, so nothing
// keeps a resolved colour across an appearance change.
struct ThemeColor {
    const char* name;
    std::uint32_t dark;  // 0xRRGGBB
    std::uint32_t light; // 0xRRGGBB
    double darkAlpha = 1.0;
    double lightAlpha = 1.0;

    QColor resolved(Appearance appearance) const;
    // In the appearance in effect (Theme::appearance()).
    QColor resolved() const;
    // Resolved, with its alpha multiplied by `opacity` (taken within 0...1).
    QColor withOpacity(double opacity) const;

    bool operator==(const ThemeColor& other) const;
};

// The colour a fraction `t` of the way from `from` to `to` (cross-fades between two states); a
// fraction past 0 or 1 gives the colour at that end.
QColor mixColors(const QColor& from, const QColor& to, double t);

} // namespace vi::ui
