/*
 * Draws each numbered picture into an off-screen pixmap and then copies it to the window in one
 * request. The constructor opens a connection of its own, makes a pixmap as wide as the window but
 * only as tall as the rows that change, and clears it with a black graphics context. showNext
 * reuses that pixmap for every picture: it paints the band in a colour taken from the number,
 * paints each barcode block white or black by its bit, copies the rows onto the window, waits for
 * the server to finish, and then counts the picture and reads the host clock.
 */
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
    // With null arguments xcb_connect uses the DISPLAY of the environment, so the pictures go to
    // the same server as the rest of the test.
    connection_ = xcb_connect(nullptr, nullptr);
    // A constructor that throws runs no destructor, so this disconnect is the only thing that
    // frees a failed connection.
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        throw std::runtime_error("no X server for the numbered pictures");
    }
    // For example, a height of 480 gives 240 rows; the pixmap and each copy cover only these rows,
    // so anything drawn lower never reaches the window.
    changedHeight_ = static_cast<int>(height * (bandTopOfHeight + bandHeightOfHeight));
    auto* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    picture_ = xcb_generate_id(connection_);
    xcb_create_pixmap(connection_, screen->root_depth, picture_, canvas_.id(), static_cast<std::uint16_t>(width),
                      static_cast<std::uint16_t>(changedHeight_));
    gc_ = xcb_generate_id(connection_);
    // The pixmap starts with undefined contents, so it is filled black here before the first copy
    // can show it.
    xcb_create_gc(connection_, gc_, picture_, 0, nullptr);
    const std::uint32_t black = 0x000000;
    xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &black);
    const auto all = rectangle(0, 0, width, changedHeight_);
    xcb_poly_fill_rectangle(connection_, picture_, gc_, 1, &all);
}

NumberedPictures::~NumberedPictures() {
    xcb_free_pixmap(connection_, picture_);
    xcb_disconnect(connection_);
}

double NumberedPictures::showNext() {
    // Read before the increment at the end, so the first call shows picture 0.
    const int number = shown_;
    auto fill = [&](std::uint32_t colour, const std::vector<xcb_rectangle_t>& rectangles) {
        if (rectangles.empty()) return;
        xcb_change_gc(connection_, gc_, XCB_GC_FOREGROUND, &colour);
        xcb_poly_fill_rectangle(connection_, picture_, gc_, static_cast<std::uint32_t>(rectangles.size()),
                                rectangles.data());
    };
    // The shade stays between 30 and 229. For number 5 it is 35 + 30 = 65, which gives red 65,
    // green 190 and blue 32; neighbouring numbers differ by 7 steps.
    const auto shade = static_cast<std::uint32_t>((number * 7) % 200 + 30);
    fill((shade << 16) | ((255 - shade) << 8) | (shade / 2),
         {rectangle(0, static_cast<int>(height_ * bandTopOfHeight), width_, static_cast<int>(height_ * bandHeightOfHeight))});
    std::vector<xcb_rectangle_t> ones, zeros;
    // Only the low kBits bits of the number are drawn; higher bits are dropped.
    for (int bit = 0; bit < FrameBarcode::kBits; ++bit) {
        const auto place = FrameBarcode::blockPlace(bit, height_);
        ((number >> bit) & 1 ? ones : zeros).push_back(rectangle(place.x, place.y, place.size, place.size));
    }
    fill(0xffffff, ones);
    fill(0x000000, zeros);
    // Drawn off the screen and put on it in one request, so that no grab and no damage report ever
    // sees half a picture.
    xcb_copy_area(connection_, picture_, canvas_.id(), gc_, 0, 0, 0, 0, static_cast<std::uint16_t>(width_),
                  static_cast<std::uint16_t>(changedHeight_));
    // A round trip: when its reply comes, the server has drawn the picture.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    ++shown_;
    // The time is read after the round trip, so it is no earlier than the moment the server
    // finished drawing.
    return capture::HostClock::now();
}

} // namespace vi::test
