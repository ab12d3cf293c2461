/*
 * Draws a widget into an image and writes it to disk, as a JPEG when opaque or as a transparent
 * PNG otherwise. draw hands the caller's canvas to ui::renderSnapshot and reports a failure under
 * the name the picture would have had. write encodes to a ".part" sibling, renames it onto the
 * target, and removes the partial file on any failure. save chains the two. pictureFile gives
 * draw's report and write's target the same name.
 */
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

// Opaque pictures keep the given name; transparent ones become PNGs, e.g. "out/count-0.jpg" gives
// "out/count-0.png".
std::filesystem::path pictureFile(const std::filesystem::path& file, bool opaque) {
    std::filesystem::path target = file;
    if (!opaque) target.replace_extension(".png");
    return target;
}

} // namespace

std::optional<raster::Image> draw(QWidget& view, QSize size, const std::filesystem::path& file, bool opaque,
                                  ui::Appearance appearance, QImage* canvas) {
    QString renderError;
    ui::SnapshotRequest request{size, appearance, pictureScale};
    request.transparent = !opaque;
    // Moved out, so that while it is drawn into nothing else holds it.
    QImage reused = canvas != nullptr ? std::move(*canvas) : QImage{};
    const auto snapshot = ui::renderSnapshot(view, request, &renderError, std::move(reused));
    if (!snapshot) {
        report(pictureFile(file, opaque), renderError.toStdString());
        return std::nullopt;
    }
    // The caller's canvas gets the drawn image back, ready to be moved into the next
    // renderSnapshot call.
    if (canvas != nullptr) *canvas = snapshot->image;
    return raster::imageFromQImage(snapshot->image);
}

bool write(const raster::Image& picture, const std::filesystem::path& file, bool opaque) {
    const std::filesystem::path target = pictureFile(file, opaque);
    // A reader of the folder (the film's joiner, a person) never sees half a picture.
    const std::filesystem::path partial = target.string() + ".part";
    std::string error;
    const bool written = opaque ? raster::writeJpeg(picture, partial, jpegQuality, &error)
                                : raster::writePng(picture, partial, &error);
    std::error_code renamed;
    // The rename runs only after a successful encode, so `renamed` stays clear when encoding
    // failed.
    if (written) std::filesystem::rename(partial, target, renamed);
    if (!written || renamed) {
        std::error_code ignored;
        std::filesystem::remove(partial, ignored);
        // The message is the encoder's error when encoding failed, otherwise the rename's.
        report(target, written ? renamed.message() : error);
        return false;
    }
    return true;
}

bool save(QWidget& view, QSize size, const std::filesystem::path& file, bool opaque, ui::Appearance appearance) {
    const auto picture = draw(view, size, file, opaque, appearance);
    // Short-circuits: nothing is written when draw fails, and draw has already printed the line.
    return picture && write(*picture, file, opaque);
}

} // namespace vi::app::Film
