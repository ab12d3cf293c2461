/*
 * Reads and writes image files through Qt's image reader and writer, converting to and from Image
 * with the bridge helpers. Each failure returns nullopt or false, and writes a readable message
 * through `error` when the caller passes a non-null pointer. A null pointer just drops the
 * message.
 */
#include "Platform/Raster/ImageFile.h"

#include "Platform/Desktop/RegularFile.h"
#include "Platform/Raster/QtBridge.h"

#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QString>

#include <algorithm>
#include <cmath>

namespace vi::raster {

namespace {

QString qtPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

void setError(std::string* error, const std::string& message) {
    if (error != nullptr) {
        *error = message;
    }
}

bool write(const QImage& qimage, const std::filesystem::path& path, const char* format, int quality,
           std::string* error) {
    if (qimage.isNull()) {
        setError(error, "there is no picture to write");
        return false;
    }
    QImageWriter writer(qtPath(path), format);
    // A negative quality keeps the writer's default, which is what writePng asks for with -1.
    if (quality >= 0) {
        writer.setQuality(quality);
    }
    if (!writer.write(qimage)) {
        setError(error, writer.errorString().toStdString());
        return false;
    }
    return true;
}

} // namespace

std::optional<Image> readImageFile(const std::filesystem::path& path, std::string* error) {
    QFile file;
    if (!platform::openRegular(file, path)) {
        setError(error, "it is not a file that can be read");
        return std::nullopt;
    }
    QImageReader reader(&file);
    // Applies the orientation stored in the file, so pictures come out the way they are meant to
    // be viewed.
    reader.setAutoTransform(true);
    QImage qimage = reader.read();
    if (qimage.isNull()) {
        setError(error, reader.errorString().toStdString());
        return std::nullopt;
    }
    return imageFromQImage(qimage);
}

bool writePng(const Image& image, const std::filesystem::path& path, std::string* error) {
    return write(qimageView(image), path, "png", -1, error);
}

bool writeJpeg(const Image& image, const std::filesystem::path& path, double quality, std::string* error) {
    // Quality is clamped to 0..1 and rounded to a percent. For example, 0.856 becomes 86, and 1.4
    // becomes 100.
    const int percent = int(std::lround(std::clamp(quality, 0.0, 1.0) * 100.0));
    // JPEG has no alpha channel, so the picture is converted to an opaque format before it is
    // written.
    const QImage opaque = qimageView(image).convertToFormat(QImage::Format_RGB32);
    return write(opaque, path, "jpeg", percent, error);
}

} // namespace vi::raster
