/*
 * Renders a picture once into a transparent image of the box's device-pixel size, clipped to a
 * continuous rounded rectangle, scaled to fit or fill and centred. It is returned as a pixmap
 * tagged with the device pixel ratio.
 */
#include "VavodIdiriz/Theme/RoundedPicture.h"

#include "VavodIdiriz/Theme/Shapes.h"

#include <QPainter>

namespace vi::ui {

QPixmap roundedPicture(const QImage& picture, QSizeF box, double radius, double devicePixelRatio, PictureMode mode) {
    const QSize pixels = (box * devicePixelRatio).toSize();
    QImage shown(pixels, QImage::Format_ARGB32_Premultiplied);
    shown.fill(Qt::transparent);
    {
        QPainter painter(&shown);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF area(QPointF(0, 0), QSizeF(pixels));
        // Fit: a 400x200 picture in a 100x100 box becomes 100x50; fill makes it 200x100, and the
        // clip cuts the sides.
        const QSizeF sized = QSizeF(picture.size())
                                 .scaled(area.size(), mode == PictureMode::fit ? Qt::KeepAspectRatio
                                                                               : Qt::KeepAspectRatioByExpanding);
        painter.setClipPath(continuousRect(area, radius * devicePixelRatio));
        painter.drawImage(QRectF(area.center() - QPointF(sized.width() / 2, sized.height() / 2), sized), picture);
    }
    QPixmap result = QPixmap::fromImage(std::move(shown));
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace vi::ui
