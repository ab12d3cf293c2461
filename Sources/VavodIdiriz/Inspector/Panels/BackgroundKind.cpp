/*
 * Names the four Background pages, parses a segment's value back to a kind, and picks the page a
 * project opens on. parseKind relies on kindName, so each name doubles as its segment's value.
 */
#include "VavodIdiriz/Inspector/Panels/BackgroundKind.h"

#include "RecordCore/Documents/Project.h"

namespace vi::ui {

QString kindName(BackgroundKind kind) {
    switch (kind) {
    case BackgroundKind::wallpaper:
        return QStringLiteral("Wallpaper");
    case BackgroundKind::gradient:
        return QStringLiteral("Gradient");
    case BackgroundKind::color:
        return QStringLiteral("Color");
    case BackgroundKind::image:
        return QStringLiteral("Image");
    }
    return {};
}

std::optional<BackgroundKind> parseKind(const QString& name) {
    for (BackgroundKind kind : allBackgroundKinds) {
        if (kindName(kind) == name) {
            return kind;
        }
    }
    return std::nullopt;
}

BackgroundKind kindOf(const Project& project) {
    // A built-in preset wins even when an image or a solid colour is also set.
    if (project.wallpaperPreset) {
        return BackgroundKind::wallpaper;
    }
    if (project.wallpaper) {
        return BackgroundKind::image;
    }
    if (project.solidColor) {
        return BackgroundKind::color;
    }
    // A project with none of the three set falls through to the gradient page.
    return BackgroundKind::gradient;
}

} // namespace vi::ui
