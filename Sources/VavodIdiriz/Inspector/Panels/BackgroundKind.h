#pragma once

#include <QString>

#include <array>
#include <optional>

namespace vi {
struct Project;
}

namespace vi::ui {

// The four pages of the Background panel; a page's name is also its segment's label.
enum class BackgroundKind { wallpaper, gradient, color, image };

inline constexpr std::array<BackgroundKind, 4> allBackgroundKinds{BackgroundKind::wallpaper, BackgroundKind::gradient,
                                                                  BackgroundKind::color, BackgroundKind::image};

QString kindName(BackgroundKind kind);
// The kind named exactly `name`; nothing for any other text.
std::optional<BackgroundKind> parseKind(const QString& name);
// The page a project opens on, in the order the renderer gives way: a built-in wallpaper,
// then an image file, then a solid colour, else the gradient.
BackgroundKind kindOf(const Project& project);

} // namespace vi::ui
