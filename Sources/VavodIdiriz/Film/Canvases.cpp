/*
 * Returns the first kept image that is empty or unshared, calling synchronise before handing back
 * a used one; null while every image is shared.
 */
#include "VavodIdiriz/Film/Canvases.h"


namespace vi::app::Film {

QImage* Canvases::free(const std::function<void()>& synchronise) {
    for (QImage& canvas : kept_) {
        if (canvas.isNull()) return &canvas;
        if (canvas.isDetached()) {
            if (synchronise) synchronise();
            return &canvas;
        }
    }
    return nullptr;
}

} // namespace vi::app::Film
