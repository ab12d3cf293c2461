/*
 * Builds the default wallpaper source from the `Wallpapers` catalogue, and reads and writes kept
 * thumbnails as PNG files in the source's folder. `builtIn` lists the ids in catalogue order and
 * sets the `draw` and `fillCache` callbacks. `thumbFile` names each file from the id and the
 * suffix, and `readKept` and `keep` both go through it. Both do nothing when the folder is empty.
 */
#include "VavodIdiriz/Inspector/WallpaperSource.h"

#include "Platform/Desktop/AtomicFile.h"
#include "Platform/Raster/QtBridge.h"
#include "RecordCore/Look/Wallpapers.h"

#include <QBuffer>
#include <QImageReader>

namespace vi::ui {

namespace {

constexpr const char* thumbSuffix = "-v1-thumb.png";

} // namespace

WallpaperSource WallpaperSource::builtIn(std::function<bool()> quitting) {
    WallpaperSource source;
    for (const Wallpapers::Item& item : Wallpapers::all()) {
        source.ids.push_back(item.id);
    }
    source.draw = [](const std::string& id) {
        // Rendered straight at the thumbnail size, 288×180.
        const auto image = Wallpapers::render(id, thumbWidth, thumbHeight);
        // A copy: the view shares the image's memory, which goes with `image`.
        return image ? raster::qimageView(*image).copy() : QImage();
    };
    // The next run makes a file given up at a quit.
    source.fillCache = [quitting = std::move(quitting)](const std::string& id) { (void)Wallpapers::url(id, quitting); };
    source.folder = Wallpapers::folder();
    return source;
}

std::filesystem::path WallpaperSource::thumbFile(const std::string& id) const { return folder / (id + thumbSuffix); }

QImage WallpaperSource::readKept(const std::string& id) const {
    if (folder.empty()) {
        return {};
    }
    QImageReader reader(QString::fromStdString(thumbFile(id).string()), "png");
    // The header's size is checked before decoding, so a file of another size is rejected without
    // reading its pixels.
    if (reader.size() != QSize(thumbWidth, thumbHeight)) {
        return {};
    }
    QImage image;
    // Checked again after decoding, since a file cut short can fail or come out of another size.
    if (!reader.read(&image) || image.size() != QSize(thumbWidth, thumbHeight)) {
        return {};
    }
    return image;
}

void WallpaperSource::keep(const std::string& id, const QImage& thumb) const {
    if (folder.empty()) {
        return;
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The PNG is encoded into memory first, so the file is written in one atomic step. A failed
    // encode writes nothing, and the result of the atomic write is ignored.
    buffer.open(QIODevice::WriteOnly);
    if (thumb.save(&buffer, "png")) {
        (void)platform::writeFileAtomically(thumbFile(id), std::string_view(bytes.constData(), bytes.size()));
    }
}

} // namespace vi::ui
