#pragma once

#include "Platform/Desktop/BackgroundWork.h"

#include <QImage>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace vi::ui {

// What the wallpaper store works on: the catalogue's ids in order, how one thumbnail is drawn,
// how one full-size file is made sure of, and the folder of the thumbnail files. Tests hand
// in their own.
struct WallpaperSource {
    std::vector<std::string> ids;
    // A thumbnail of `thumbWidth` x `thumbHeight`, or a null image when drawing fails.
    std::function<QImage(const std::string& id)> draw;
    // Writes the full-size file when it is missing; failures are left for the next ask.
    std::function<void(const std::string& id)> fillCache;
    // Where thumbnails are kept between runs; empty keeps none.
    std::filesystem::path folder;

    static constexpr int thumbWidth = 288;
    static constexpr int thumbHeight = 180;

    // The built-in catalogue, drawn and cached in the wallpaper folder. A full-size render
    // takes seconds: it is given up, and nothing written, once `quitting` answers true.
    static WallpaperSource builtIn(std::function<bool()> quitting = platform::backgroundWorkStopping);

    // The file a thumbnail is kept in. The version changes whenever the drawing does, so a
    // thumbnail of an older drawing is never shown.
    std::filesystem::path thumbFile(const std::string& id) const;
    // The kept thumbnail, or a null image when the file is missing, unreadable, cut short or
    // of another size.
    QImage readKept(const std::string& id) const;
    // Keeps a thumbnail for the next run; a failure only means it is drawn again then.
    void keep(const std::string& id, const QImage& thumb) const;
};

} // namespace vi::ui
