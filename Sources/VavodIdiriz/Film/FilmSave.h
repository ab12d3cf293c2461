#pragma once

#include "VavodIdiriz/Theme/Appearance.h"

#include <QSize>

#include <filesystem>

class QWidget;

namespace vi::app::Film {

// The film's pictures are drawn at twice their size in points (1440 x 900 gives 2880 x 1800).
inline constexpr double pictureScale = 2.0;
// JPEG quality of the opaque pictures: sharp interface text at a few hundred kilobytes.
inline constexpr double jpegQuality = 0.9;

// Draws `view` at `size` points in `appearance` and writes it to `file`: opaque, as a JPEG; not
// opaque, as a PNG with its transparency, the file's extension replaced by ".png". The picture
// is written under a temporary name and renamed when whole. False, with one line on standard
// error, when it cannot be drawn or written.
bool save(QWidget& view, QSize size, const std::filesystem::path& file, bool opaque, ui::Appearance appearance);

} // namespace vi::app::Film
