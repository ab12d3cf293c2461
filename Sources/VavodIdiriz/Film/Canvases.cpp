#include "VavodIdiriz/Film/Canvases.h"

#include <atomic>

namespace vi::app::Film {

QImage* Canvases::free() {
    for (QImage& canvas : kept_) {
        if (canvas.isNull()) return &canvas;
        if (canvas.isDetached()) {
            // The writer's last reads of these pixels come before its release of them.
            std::atomic_thread_fence(std::memory_order_acquire);
            return &canvas;
        }
    }
    return nullptr;
}

} // namespace vi::app::Film
