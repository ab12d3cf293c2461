#pragma once

#include "Platform/Raster/FontRegistry.h"

#include <QFont>

namespace vi::ui::Fonts {

// Registers the two interface families (shared with the drawing code, so no face is added
// twice). A call after a partial failure tries again; once ready, calls return at once.
void registerFonts();

// Both families registered. While false every interface text uses the system font.
bool ready();

// The text style rule: the family at the given pixel size and weight while ready, otherwise
// the system font at the same size and weight.
QFont font(raster::InterfaceFamily family, double pixelSize, QFont::Weight weight);

} // namespace vi::ui::Fonts
