/*
 * Builds the fonts the drawing code uses. A single registry, over the places derived from the
 * resources folder, is created lazily. The first font request makes one registration attempt.
 * words() and digits() use the interface families only when both are registered, and otherwise use
 * the system's general or fixed font. make() turns antialiasing on, hinting off, sets the weight,
 * and sets a point size that equals the pixel size on the 72-dpi measuring device.
 */
#include "Platform/Raster/Fonts.h"

#include "Platform/Raster/FontRegistry.h"

#include <QFontDatabase>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdlib>
#include <system_error>

namespace vi::raster::Fonts {

namespace {

// The registration is made the first time any text needs a font; registerInterfaceFonts()
// retries what a first attempt missed.
FontRegistry& registry() {
    // A function-local static, so it is built on first use, with initialisation that is safe
    // across threads. The resources folder is read only once.
    static FontRegistry instance(interfaceFontPlaces(resourcesDirectory()));
    return instance;
}

FontRegistry& attemptedRegistry() {
    FontRegistry& shared = registry();
    // Only the first request attempts registration. A later retry needs registerInterfaceFonts().
    if (!shared.attempted()) {
        shared.registerFonts();
    }
    return shared;
}

int qtWeight(FontWeight weight) {
    switch (weight) {
    case FontWeight::Medium: return QFont::Medium;
    case FontWeight::Semibold: return QFont::DemiBold;
    case FontWeight::Bold: return QFont::Bold;
    case FontWeight::Heavy: return QFont::ExtraBold;
    }
    // Reached only for a value outside the four enumerators.
    return QFont::Bold;
}

QFont make(const QString& family, QFont::StyleHint fallback, double pixelSize, FontWeight weight) {
    QFont font(family);
    font.setStyleHint(fallback, QFont::PreferAntialias);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setWeight(static_cast<QFont::Weight>(qtWeight(weight)));
    // Point size on a 72-dpi device is the pixel size, fractions included.
    font.setPointSizeF(pixelSize > 0 ? pixelSize : 0.01);
    return font;
}

} // namespace

std::filesystem::path resourcesDirectory() {
    if (const char* configured = std::getenv("VI_RESOURCES"); configured != nullptr && *configured != '\0') {
        return configured;
    }
    std::error_code error;
    // This link exists only where /proc does. If it cannot be read, the relative path "Resources"
    // is resolved against the working directory.
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return "Resources";
    }
    // For example, <build>/bin/app gives <build>/Resources.
    return executable.parent_path().parent_path() / "Resources";
}

bool registerInterfaceFonts() { return registry().registerFonts(); }

bool interfaceFontsRegistered() { return attemptedRegistry().ready(); }

QFont words(double pixelSize, FontWeight weight) {
    return make(interfaceFontsRegistered() ? QString::fromUtf8(familyName(InterfaceFamily::Words))
                                  : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family(),
                QFont::SansSerif, pixelSize, weight);
}

QFont digits(double pixelSize, FontWeight weight) {
    return make(interfaceFontsRegistered() ? QString::fromUtf8(familyName(InterfaceFamily::Digits))
                                   : QFontDatabase::systemFont(QFontDatabase::FixedFont).family(),
                QFont::Monospace, pixelSize, weight);
}

QPaintDevice* measuringDevice() {
    // Allocated once and never freed, so the pointer stays valid for the whole process.
    static QImage* device = [] {
        auto* image = new QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
        image->setDotsPerMeterX(textDotsPerMeter);
        image->setDotsPerMeterY(textDotsPerMeter);
        return image;
    }();
    return device;
}

} // namespace vi::raster::Fonts
