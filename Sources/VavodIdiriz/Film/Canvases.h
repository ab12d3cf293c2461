#pragma once

#include <QImage>

#include <array>
#include <functional>

namespace vi::app::Film {

// The pictures the film draws into, kept from one picture to the next so that drawing never
// touches fresh memory: a canvas is drawn into again once the writer has let go of the picture
// it shares. GUI thread.
class Canvases {
public:
    // A canvas that nothing else holds now (empty before its first picture), or none while the
    // writer holds them all. `synchronise`, when given, orders this thread after the one that let
    // the canvas go (the writer's lock), so its last reads of the pixels come before the drawing.
    QImage* free(const std::function<void()>& synchronise = {});

private:
    // One picture drawn, one waiting for the writer and one being written.
    static constexpr std::size_t count = 3;
    std::array<QImage, count> kept_;
};

} // namespace vi::app::Film
