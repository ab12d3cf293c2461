/*
 * Forwards registration and its readiness check to the raster font registry, and builds each
 * interface QFont from that registry's family name or, before registration, the system font.
 */
#include "VavodIdiriz/Theme/Fonts.h"

#include "Platform/Raster/Fonts.h"

#include <QFontDatabase>

namespace vi::ui::Fonts {

void registerFonts() { raster::Fonts::registerInterfaceFonts(); }

bool ready() { return raster::Fonts::interfaceFontsRegistered(); }

QFont font(raster::InterfaceFamily family, double pixelSize, QFont::Weight weight) {
    QFont result = ready() ? QFont(QString::fromUtf8(raster::familyName(family)))
                           : QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    // Rounded to whole pixels and kept at least 1, so 0.4 becomes 1 rather than 0.
    result.setPixelSize(qMax(1, qRound(pixelSize)));
    result.setWeight(weight);
    return result;
}

} // namespace vi::ui::Fonts
