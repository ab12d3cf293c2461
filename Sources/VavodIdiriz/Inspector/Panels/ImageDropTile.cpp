/*
 * Paints a dashed card that holds either the chosen preview, cropped to fill a rounded frame, or a
 * placeholder icon, with a caption below it. The card's fixed height is worked out again from this
 * content whenever the preview changes. Drags are accepted only when their first URL is a local
 * file, and a drop emits that file's path. Clicks and key activation come through PaintedControl's
 * activate, which emits clicked. setCopying changes only the caption and its colour.
 */
#include "VavodIdiriz/Inspector/Panels/ImageDropTile.h"

#include "VavodIdiriz/Theme/Icons.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QUrl>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double dropTileCornerRadius = 12;
constexpr double previewRadius = 10;
constexpr double sideInset = 14;
constexpr double dash = 5;
constexpr double gap = 4;

QFont captionFont() { return Theme::font(12.5, Weight::Semibold); }

// The first thing dropped, when it is a file on this machine.
QString firstLocalFile(const QMimeData* data) {
    // A null payload, a payload without URLs, or an empty URL list all give an empty string, and
    // the drag handlers treat that as a refusal.
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return {};
    }
    const QUrl first = data->urls().constFirst();
    // Only the first URL is checked, so a drag that starts with a remote URL is refused even if
    // later URLs are local files.
    return first.isLocalFile() ? first.toLocalFile() : QString();
}

} // namespace

ImageDropTile::ImageDropTile(QWidget* parent) : PaintedControl(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(QStringLiteral("Background image"));
    // The height is fixed and depends on the content, so setPreview sets it again each time.
    setFixedHeight(naturalHeight());
}

void ImageDropTile::setPreview(const QImage& preview) {
    preview_ = preview;
    setFixedHeight(naturalHeight());
    update();
}

void ImageDropTile::setCopying(bool copying) {
    // The tile repaints only on a real change.
    if (copying != copying_) {
        copying_ = copying;
        update();
    }
}

QString ImageDropTile::caption() const {
    if (copying_) {
        return QStringLiteral("Copying…");
    }
    return showsPreview() ? QStringLiteral("Choose another image") : QStringLiteral("Drop an image, or click to choose");
}

int ImageDropTile::naturalHeight() const {
    const double picture = showsPreview() ? previewHeight : iconSize;
    const double text = textSize(caption(), captionFont()).height();
    // With a preview and a 16 px caption the height is 2 × 22 + 120 + 8 + 16 = 188. Without a
    // preview it is 44 + 22 + 8 + 16 = 90. Any fraction is rounded up.
    return static_cast<int>(std::ceil(2 * verticalPadding + picture + spacing + text));
}

QSize ImageDropTile::sizeHint() const { return {240, naturalHeight()}; }

QSize ImageDropTile::minimumSizeHint() const { return {80, naturalHeight()}; }

void ImageDropTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF bounds = rect();
    fillContinuous(painter, bounds, dropTileCornerRadius, Theme::panel.resolved());
    QPen border(Theme::line2.resolved(), 1);
    border.setDashPattern({dash, gap});
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    // The border path is inset by half a pixel, so the 1 px dashed stroke sits on pixel centres
    // inside the bounds.
    painter.drawPath(continuousRect(bounds.adjusted(0.5, 0.5, -0.5, -0.5), dropTileCornerRadius));

    double top = verticalPadding;
    if (showsPreview()) {
        const QRectF frame(sideInset, top, bounds.width() - 2 * sideInset, previewHeight);
        // The image is scaled to cover the frame. For example, a 400×200 image in a 212×120 frame
        // becomes 240×120, and after centring 14 px is clipped from each side.
        const QSizeF fill = QSizeF(preview_.size()).scaled(frame.size(), Qt::KeepAspectRatioByExpanding);
        // save and restore limit the rounded clip to the image, so the caption and the focus ring
        // are not clipped.
        painter.save();
        painter.setClipPath(continuousRect(frame, previewRadius));
        painter.drawImage(QRectF(frame.center().x() - fill.width() / 2, frame.center().y() - fill.height() / 2,
                                 fill.width(), fill.height()),
                          preview_);
        painter.restore();
        top += previewHeight;
    } else {
        drawIcon(painter, QStringLiteral("photo.badge.plus"),
                 QRectF(bounds.center().x() - iconSize / 2, top, iconSize, iconSize), Theme::dim);
        top += iconSize;
    }
    top += spacing;
    // The accent colour is used only for "Choose another image". While copying, and in the empty
    // state, the caption is dim.
    const ThemeColor& captionColor = showsPreview() && !copying_ ? Theme::accentLight : Theme::dim;
    drawText(painter, QRectF(sideInset, top, bounds.width() - 2 * sideInset, bounds.height() - top),
             Qt::AlignHCenter | Qt::AlignTop, caption(), captionFont(), captionColor);
    // The focus ring is painted last so it sits on top of the image and the text.
    paintFocusRing(painter, bounds, dropTileCornerRadius);
}

void ImageDropTile::dragEnterEvent(QDragEnterEvent* event) {
    if (!firstLocalFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ImageDropTile::dragMoveEvent(QDragMoveEvent* event) {
    // Move events are checked as well as enter events, so the drop stays accepted for the whole
    // drag.
    if (!firstLocalFile(event->mimeData()).isEmpty()) {
        event->acceptProposedAction();
    } else {
        event->ignore();
    }
}

void ImageDropTile::dropEvent(QDropEvent* event) {
    const QString path = firstLocalFile(event->mimeData());
    // The payload is checked again at drop time, and fileDropped is emitted only with a non-empty
    // local path.
    if (path.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    emit fileDropped(path);
}

} // namespace vi::ui
