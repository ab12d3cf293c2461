#pragma once

#include "Platform/Raster/Geometry.h"
#include "Platform/Raster/Image.h"

#include <array>
#include <cstdint>
#include <vector>

namespace vi {

// The window's picture as the source draws it in the view, kept beside a canvas where known:
// while the view holds, parts of the window repainted only for the overlays over them (a
// camera bubble, the pointer) are copied from here instead of drawn again. The compositor
// says which area it covers and which parts stay true; the stage keeps the pixels in its own
// layout.
struct KeptWindowPicture {
    raster::IntRect area;               // the window's area on the canvas
    raster::Bitmap picture;             // a BGRA stage's: over `area`
    // A 4:2:0 stage's: one plane each of luma and chroma, over the samples touching `area`.
    struct Plane {
        raster::IntRect extent;
        std::vector<std::uint8_t> samples;
    };
    std::array<Plane, 3> planes;
    std::vector<raster::IntRect> known; // where it holds this view of this source, oldest first

    // Whether `part` lies inside a known area; that area becomes the most recently used.
    bool holds(const raster::IntRect& part);
    // `part` has just been drawn into the picture; the least recently used area is forgotten
    // when too many are known.
    void remember(const raster::IntRect& part);
};

// The last stage of composing a frame: the pixels it is made in. The compositor lays the frame
// out (the view of the source, the backdrop through the window's rounded edge, the overlays,
// and which parts of the canvas to redo) and tells its stage what to draw where. The preview
// and snapshots compose in BGRA; the export composes the window straight into 4:2:0 planes,
// where overlays are laid in BGRA on their own small areas.
class CanvasStage {
public:
    virtual ~CanvasStage() = default;

    // The recorded frame's pixels on the source's own canvas.
    virtual raster::IntRect sourceExtent() const = 0;

    // The source's rectangle `from` stretched onto `to` (canvas coordinates), drawn inside
    // `part`, which lies in the window's area. `across`: the part spans the window's width,
    // so that bands of rows may share their column weights.
    virtual void drawWindow(const raster::IntRect& part, const raster::RectF& from, const raster::RectF& to,
                            bool across) = 0;

    // The backdrop inside `within`, with the window's picture (drawn over `drawn`) shown
    // through its rounded shape.
    virtual void composeBackdrop(const raster::IntRect& within, const raster::IntRect& drawn) = 0;

    // The canvas inside `area` (even corners) as BGRA pixels for overlays to be laid on;
    // `overlaysLaid` then puts what they made back into the canvas.
    virtual raster::Bitmap overlayLayer(const raster::IntRect& area) = 0;
    virtual void overlaysLaid(const raster::IntRect& area, raster::Bitmap& layer) = 0;

    // Whether this stage keeps the window's picture while the view holds, and where: the
    // compositor decides which parts of it stay true.
    virtual bool keepsWindowPicture() const { return false; }
    virtual void useKeptWindow(KeptWindowPicture*) {}
};

} // namespace vi
