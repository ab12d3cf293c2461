#pragma once

#include <QImage>
#include <QPixmap>
#include <QSizeF>

namespace vi::ui {

// A picture as a view shows it in a rounded box with continuous corners: fitted (`fit`) or
// filling the box (`fill`, the overflow cut), centred, in device pixels. Made once for a
// picture and a box, it is drawn on every repaint with no scaling or clipping.
enum class PictureMode { fit, fill };

QPixmap roundedPicture(const QImage& picture, QSizeF box, double radius, double devicePixelRatio, PictureMode mode);

} // namespace vi::ui
