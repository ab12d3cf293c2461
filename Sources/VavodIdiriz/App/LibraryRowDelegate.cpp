/*
 * Draws each library row by hand: a rounded row fill, a rounded thumbnail well on the left, the
 * duration right-aligned in a fixed-width column, and the folder name between them, elided in the
 * middle. Colours are read from the view passed at construction on every paint, so setColours
 * takes effect on the next repaint. Every row has the height rowHeight, whatever it shows.
 */
#include "VavodIdiriz/App/LibraryRowDelegate.h"

#include "RecordCore/Session/RecordingListModel.h"
#include "VavodIdiriz/App/LibraryView.h"
#include "VavodIdiriz/Theme/Fonts.h"

#include <QPainter>
#include <QPainterPath>

namespace vi::app {

namespace {

constexpr int padding = 12;
constexpr double corner = 8;
constexpr double nameSize = 14;
constexpr double durationSize = 13;

} // namespace

LibraryRowDelegate::LibraryRowDelegate(const LibraryView* view, QObject* parent)
    : QStyledItemDelegate(parent), view_(view) {}

QSize LibraryRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), rowHeight};
}

void LibraryRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
    const LibraryColours& colours = view_->colours();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Inset by half a pixel so the antialiased rounded outline lands on pixel centres instead of
    // being cut at the rect's edges.
    const QRectF row = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath rowShape;
    rowShape.addRoundedRect(row, corner, corner);
    painter->fillPath(rowShape, colours.row);

    // The well sits padding in from the left and is centred vertically: for a 76-px row at top 0,
    // center().y() is 37, so the box spans y 5 to 69.
    const QRect box(option.rect.left() + padding, option.rect.center().y() - thumbnailBox.height() / 2,
                    thumbnailBox.width(), thumbnailBox.height());
    QPainterPath boxShape;
    boxShape.addRoundedRect(box, corner / 2, corner / 2);
    painter->fillPath(boxShape, colours.placeholder);
    const QImage thumbnail = index.data(RecordingListModel::ThumbnailRole).value<QImage>();
    if (!thumbnail.isNull()) {
        // Scaled to fit inside the box while keeping its aspect ratio. A 320×200 image becomes
        // exactly 104×65; a taller image comes out narrower and is centred horizontally by the
        // target rect.
        const QSize shown = thumbnail.size().scaled(box.size(), Qt::KeepAspectRatio);
        const QRect target(box.center().x() - shown.width() / 2 + 1, box.center().y() - shown.height() / 2 + 1,
                           shown.width(), shown.height());
        // Clipped to the rounded well so the image's corners follow its rounding. Clipping is
        // turned off again before any text is drawn.
        painter->setClipPath(boxShape);
        painter->setRenderHint(QPainter::SmoothPixmapTransform);
        painter->drawImage(target, thumbnail);
        painter->setClipping(false);
    }

    const QVariant duration = index.data(RecordingListModel::DurationRole);
    const QString durationText = duration.isValid() ? minutesAndSeconds(duration.toDouble()) : QString();
    const QFont durationFont = ui::Fonts::font(raster::InterfaceFamily::Digits, durationSize, QFont::Medium);
    // The column is sized for "000:00" rather than for this row's text, so the name area has the
    // same width on every row. A row without a duration still reserves the column and draws an
    // empty string.
    const int durationWidth = QFontMetrics(durationFont).horizontalAdvance(QStringLiteral("000:00"));
    const QRect durationRect(option.rect.right() - padding - durationWidth, option.rect.top(), durationWidth,
                             option.rect.height());
    painter->setFont(durationFont);
    painter->setPen(colours.dim);
    painter->drawText(durationRect, Qt::AlignRight | Qt::AlignVCenter, durationText);

    // QRect::right is inclusive, hence the +1. The name runs from one padding past the well to one
    // padding before the duration column.
    const QRect nameRect(box.right() + 1 + padding, option.rect.top(),
                         durationRect.left() - padding - (box.right() + 1 + padding), option.rect.height());
    const QFont nameFont = ui::Fonts::font(raster::InterfaceFamily::Words, nameSize, QFont::DemiBold);
    painter->setFont(nameFont);
    painter->setPen(colours.text);
    const QString name = index.data(RecordingListModel::FolderNameRole).toString();
    painter->drawText(nameRect, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(nameFont).elidedText(name, Qt::ElideMiddle, nameRect.width()));
    painter->restore();
}

} // namespace vi::app
