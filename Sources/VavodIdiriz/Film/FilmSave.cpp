#include "VavodIdiriz/Film/FilmSave.h"

#include "Platform/Raster/ImageFile.h"
#include "Platform/Raster/QtBridge.h"
#include "VavodIdiriz/Entry/SnapshotRenderer.h"

#include <cstdio>
#include <string>
#include <system_error>

namespace vi::app::Film {

namespace {

void report(const std::filesystem::path& file, const std::string& why) {
    std::fprintf(stderr, "film: cannot write %s: %s\n", file.c_str(), why.c_str());
}

} // namespace

bool save(QWidget& view, QSize size, const std::filesystem::path& file, bool opaque, ui::Appearance appearance) {
    std::filesystem::path target = file;
    if (!opaque) target.replace_extension(".png");
    QString renderError;
    ui::SnapshotRequest request{size, appearance, pictureScale};
    request.transparent = !opaque;
    const auto snapshot = ui::renderSnapshot(view, request, &renderError);
    if (!snapshot) {
        report(target, renderError.toStdString());
        return false;
    }
    const raster::Image image = raster::imageFromQImage(snapshot->image);
    // A reader of the folder (the film's joiner, a person) never sees half a picture.
    const std::filesystem::path partial = target.string() + ".part";
    std::string error;
    const bool written = opaque ? raster::writeJpeg(image, partial, jpegQuality, &error)
                                : raster::writePng(image, partial, &error);
    std::error_code renamed;
    if (written) std::filesystem::rename(partial, target, renamed);
    if (!written || renamed) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        report(target, written ? renamed.message() : error);
        return false;
    }
    return true;
}

} // namespace vi::app::Film
