#include "VavodIdiriz/Theme/ThemeColor.h"

#include "VavodIdiriz/Theme/Theme.h"

#include <algorithm>
#include <cstring>

namespace vi::ui {

namespace {

QColor fromHex(std::uint32_t value, double alpha) {
    return QColor::fromRgbF(static_cast<float>((value >> 16) & 0xFF) / 255.0F,
                            static_cast<float>((value >> 8) & 0xFF) / 255.0F,
                            static_cast<float>(value & 0xFF) / 255.0F, static_cast<float>(alpha));
}

} // namespace

QColor ThemeColor::resolved(Appearance appearance) const {
    return appearance == Appearance::Dark ? fromHex(dark, darkAlpha) : fromHex(light, lightAlpha);
}

QColor ThemeColor::resolved() const { return resolved(Theme::appearance()); }

QColor ThemeColor::withOpacity(double opacity) const {
    QColor color = resolved();
    // An opacity that an animation carries past its end counts as the end.
    color.setAlphaF(static_cast<float>(color.alphaF() * std::clamp(opacity, 0.0, 1.0)));
    return color;
}

QColor mixColors(const QColor& from, const QColor& to, double t) {
    // A spring carries `t` a little past its ends; the colour stays at the end it passed, since a
    // channel (the alpha above all) past 0...1 is no colour.
    const double within = std::clamp(t, 0.0, 1.0);
    const auto channel = [within](float a, float b) { return static_cast<float>(a + (b - a) * within); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

bool ThemeColor::operator==(const ThemeColor& other) const {
    return std::strcmp(name, other.name) == 0 && dark == other.dark && light == other.light &&
           darkAlpha == other.darkAlpha && lightAlpha == other.lightAlpha;
}

} // namespace vi::ui
