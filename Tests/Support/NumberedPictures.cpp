#include "Support/NumberedPictures.h"

#include "Platform/Capture/HostClock.h"
#include "Support/FrameBarcode.h"

#include <cstdlib>
#include <stdexcept>
#include <vector>

namespace vi::test {

namespace {
// The band lies below the code, away from the edges where a window manager might draw.
constexpr double bandTopOfHeight = 0.4;
constexpr double bandHeightOfHeight = 0.1;

xcb_rectangle_t rectangle(int x, int y, int width, int height) {
    return {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y), static_cast<std::uint16_t>(width),
            static_cast<std::uint16_t>(height)};
}
} // namespace

NumberedPictures::NumberedPictures(int width, int height)
    : width_(width), height_(height), canvas_({{0, 0, width, height}, 0x000000, "Numbered pictures", "Numbered", 0, true}) {
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("no X server for the numbered pictures");
    }
    gc_ = xcb_generate_id(connection_);
    xcb_create_gc(connection_, gc_, canvas_.id(), 0, nullptr);
}

NumberedPictures::~NumberedPictures() { xcb_disconnect(connection_); }

double NumberedPictures::showNext() {
    const int number = shown_;
    auto fill = [&](std::uint32_t colour, const std::vector<xcb_rectangle_t>& rectangles) {
        if (rectangles.empty()) return;
        xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &colour);
        xcb_poly_fill_rectangle(connection_, canvas_.id(), gc_, static_cast<std::uint32_t>(rectangles.size()),
                                rectangles.data());
    };
    const auto shade = static_cast<std::uint32_t>((number * 7) % 200 + 30);
    fill((shade << 16) | ((255 - shade) << 8) | (shade / 2),
         {rectangle(0, static_cast<int>(height_ * bandTopOfHeight), width_, static_cast<int>(height_ * bandHeightOfHeight))});
    std::vector<xcb_rectangle_t> ones, zeros;
    for (int bit = 0; bit < FrameBarcode::kBits; ++bit) {
        const auto place = FrameBarcode::blockPlace(bit, height_);
        ((number >> bit) & 1 ? ones : zeros).push_back(rectangle(place.x, place.y, place.size, place.size));
    }
    fill(0xffffff, ones);
    fill(0x000000, zeros);
    // A round trip: when its reply comes, the server has drawn the picture.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    ++shown_;
    return capture::HostClock::now();
}

} // namespace vi::test
