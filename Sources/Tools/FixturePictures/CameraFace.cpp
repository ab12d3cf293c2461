#include "CameraFace.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vi::fixture {

namespace {

constexpr Bgr wall{170, 160, 150};
constexpr Bgr face{120, 160, 220};
// The disc sways this many times a second, slow enough to read as a person at rest.
constexpr double swayRate = 0.5;

} // namespace

void drawCameraFace(const BgraPicture& picture, double seconds) {
    const int width = picture.width;
    const int height = picture.height;
    fillRect(picture, 0, 0, width, height, wall);
    const double centreX = width / 2.0 + std::sin(2 * std::numbers::pi * swayRate * seconds) * width / 8.0;
    const double centreY = height / 2.0;
    const double radius = height / 4.0;
    for (int y = static_cast<int>(centreY - radius); y <= static_cast<int>(centreY + radius); ++y) {
        const double half = std::sqrt(std::max(0.0, radius * radius - (y - centreY) * (y - centreY)));
        fillRect(picture, static_cast<int>(centreX - half), y, static_cast<int>(2 * half), 1, face);
    }
}

} // namespace vi::fixture
