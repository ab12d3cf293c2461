/*
 * Formats colours as #RRGGBB text, with continuous channels first turned into bytes.
 */
#include "RecordCore/Look/ColorText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace vi {

namespace {

constexpr int kChannelTop = 255; // a stored channel is one byte

int channelByte(double value) {
    // The negated test sends NaN, which fails every comparison, to 0 before any cast.
    if (!(value > 0)) {
        return 0; // also NaN
    }
    if (value >= 1) {
        return kChannelTop;
    }
    return static_cast<int>(std::floor(value * kChannelTop));
}

} // namespace

std::string colorText(int red, int green, int blue) {
    // Eight bytes hold '#', six digits and the terminator; clamping keeps each field to two
    // digits.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", std::clamp(red, 0, kChannelTop),
                  std::clamp(green, 0, kChannelTop), std::clamp(blue, 0, kChannelTop));
    return text;
}

std::string colorText(double red, double green, double blue) {
    return colorText(channelByte(red), channelByte(green), channelByte(blue));
}

} // namespace vi
