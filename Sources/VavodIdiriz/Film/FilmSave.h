#pragma once

#include "Platform/Raster/Image.h"
#include "VavodIdiriz/Theme/Appearance.h"

#include <QImage>
#include <QSize>

#include <filesystem>
#include <optional>

class QWidget;

namespace vi::app::Film {

// The editor window and the home screen as the film shows them, in points.
inline constexpr QSize pictureSize{1440, 900};
// The film's pictures are drawn at twice their size in points (1440 x 900 gives 2880 x 1800).
inline constexpr double pictureScale = 2.0;
// JPEG quality of the opaque pictures: sharp interface text at a few hundred kilobytes.
inline constexpr double jpegQuality = 0.9;

// Draws `view` at `size` points in `appearance`, opaque or with its transparency. None, with one
// line on standard error naming `file`, when it cannot be drawn. A given `canvas` is drawn into
// when it fits (see ui::renderSnapshot) and afterwards shares the picture, to be drawn into
// again once the picture is let go.
std::optional<raster::Image> draw(QWidget& view, QSize size, const std::filesystem::path& file, bool opaque,
                                  ui::Appearance appearance, QImage* canvas = nullptr);

// Writes a drawn picture to `file`: opaque, as a JPEG; not opaque, as a PNG with its
// transparency, the file's extension replaced by ".png". The picture is written under a
// temporary name and renamed when whole. False, with one line on standard error, when it
// cannot be written. Any thread.
bool write(const raster::Image& picture, const std::filesystem::path& file, bool opaque);

// Both: draws `view` and writes it to `file`.
bool save(QWidget& view, QSize size, const std::filesystem::path& file, bool opaque, ui::Appearance appearance);

} // namespace vi::app::Film
