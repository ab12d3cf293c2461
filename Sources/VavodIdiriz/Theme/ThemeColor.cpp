#include "VavodIdiriz/Theme/ThemeColor.h"

#include "VavodIdiriz/Theme/Theme.h"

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
    color.setAlphaF(static_cast<float>(color.alphaF() * opacity));
    return color;
}

QColor mixColors(const QColor& from, const QColor& to, double t) {
    const auto channel = [t](float a, float b) { return static_cast<float>(a + (b - a) * t); };
    return QColor::fromRgbF(channel(from.redF(), to.redF()), channel(from.greenF(), to.greenF()),
                            channel(from.blueF(), to.blueF()), channel(from.alphaF(), to.alphaF()));
}

bool ThemeColor::operator==(const ThemeColor& other) const {
    return std::strcmp(name, other.name) == 0 && dark == other.dark && light == other.light &&
           darkAlpha == other.darkAlpha && lightAlpha == other.lightAlpha;
}

} // namespace vi::ui
