/*
 * Draws and drives one row of the recordings list: a rounded thumbnail, with a title above a
 * length to its right, a hover fill and a focus ring. setRecording derives the title once. It uses
 * the folder's name, or for a made recording with a known date, the locale's date and time. The
 * thumbnail and the length arrive later through setters that ignore empty values. The scaled,
 * rounded pixmap is cached and rebuilt only when its box size or the device pixel ratio changes. A
 * right click and the menu keys both go through contextMenuEvent, which shows a self-deleting menu
 * whose actions emit the row's signals.
 */
#include "VavodIdiriz/Home/RecentRow.h"

#include "VavodIdiriz/Theme/Clock.h"
#include "VavodIdiriz/Theme/RoundedPicture.h"
#include "VavodIdiriz/Theme/Shapes.h"
#include "VavodIdiriz/Theme/TextPainter.h"
#include "VavodIdiriz/Theme/Theme.h"

#include <QContextMenuEvent>
#include <QDateTime>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QRegularExpression>

#include <cmath>

namespace vi::ui {

namespace {

constexpr double rowPadding = 8;
constexpr double rowRadius = 10;
constexpr double rowItemSpacing = 12;
constexpr double thumbWidth = 72;
constexpr double thumbHeight = 45;
constexpr double thumbRadius = 6;
constexpr double textSpacing = 3;

QFont recentTitleFont() { return Theme::font(12.5, Weight::Medium); }
QFont clockFont() { return Theme::mono(11, Weight::Medium); }

// The folders the library names after their moment start so.
const QString madePrefix = QStringLiteral("Recording ");

// The locale's long date without its weekday and with the month's short name: the abbreviated
// date ("Dec 11, 2026", "11. Dez. 2026"), which QLocale has no format of its own for.
QString abbreviatedDateFormat(const QLocale& locale) {
    // For a long format such as "dddd, MMMM d, yyyy", the weekday is removed first, leaving "MMMM
    // d, yyyy", and then "MMMM" becomes "MMM", giving "MMM d, yyyy".
    QString format = locale.dateFormat(QLocale::LongFormat);
    // Matches the four-letter weekday and any following characters that are not date fields, such
    // as its comma and space.
    static const QRegularExpression weekday(QStringLiteral("d{4}[^dMy]*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    // Trims the space left behind when the weekday came last.
    return format.trimmed();
}

// The locale's short time without seconds (some locales, the C one among them, keep them).
QString shortTimeFormat(const QLocale& locale) {
    QString format = locale.timeFormat(QLocale::ShortFormat);
    // Removes a seconds field together with its separator, so "HH:mm:ss" becomes "HH:mm".
    static const QRegularExpression seconds(QStringLiteral("[:.]s{1,2}"));
    format.remove(seconds);
    return format;
}

} // namespace

QString RecentRow::title(const Recording& recording, const QLocale& locale) {
    const QString name = QString::fromStdString(recording.folder.filename().string());
    // distantPast marks an unknown date, so the folder's name is shown instead.
    if (!name.startsWith(madePrefix) || recording.date == Recording::distantPast) {
        return name;
    }
    // The date is turned into milliseconds since the epoch. fromMSecsSinceEpoch reads that as
    // local time.
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(recording.date.time_since_epoch()).count();
    const QDateTime moment = QDateTime::fromMSecsSinceEpoch(ms);
    // The date and the time are joined with a comma, for example "Dec 11, 2026, 3:04 PM".
    return locale.toString(moment.date(), abbreviatedDateFormat(locale)) + QStringLiteral(", ") +
           locale.toString(moment.time(), shortTimeFormat(locale));
}

RecentRow::RecentRow(Recording recording, QWidget* parent) : PaintedControl(parent) {
    // The row fills the column's width and keeps its hinted height.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    // Goes through setRecording, so the constructor sets the title and the accessible name the
    // same way a later change does.
    setRecording(std::move(recording));
}

void RecentRow::setRecording(Recording recording) {
    recording_ = std::move(recording);
    // Made once: the locale's formats are looked up and applied on every call.
    title_ = title(recording_);
    setAccessibleName(title_);
    update();
}

void RecentRow::setThumbnail(const QImage& thumbnail) {
    // A null image is ignored, so the current thumbnail or the panel placeholder stays.
    if (!thumbnail.isNull()) {
        thumbnail_ = thumbnail;
        // An empty pixmap has size 0×0, which never equals a real box size, so the next paint
        // rebuilds the cache from the new image.
        shownThumbnail_ = QPixmap();
        update();
    }
}

void RecentRow::setDuration(double seconds) {
    // A length of zero or less is ignored, and the previous length stays.
    if (seconds > 0) {
        duration_ = seconds;
        update();
    }
}

QSize RecentRow::sizeHint() const {
    // Leaves 120 for the text, so the hint is 16 + 72 + 12 + 120 = 220 by 16 + 45 = 61.
    return {static_cast<int>(2 * rowPadding + thumbWidth + rowItemSpacing + 120),
            static_cast<int>(2 * rowPadding + thumbHeight)};
}

// A long title is cut to one line rather than widening the column.
QSize RecentRow::minimumSizeHint() const {
    // The minimum keeps only the thumbnail and its spacing: 100 wide.
    return {static_cast<int>(2 * rowPadding + thumbWidth + rowItemSpacing), sizeHint().height()};
}

void RecentRow::keyPressEvent(QKeyEvent* event) {
    // The keyboard's ways to a context menu, delivered to the focused row itself.
    const bool menuKey = event->key() == Qt::Key_Menu ||
                         (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier);
    if (menuKey) {
        const QPoint centre(width() / 2, height() / 2);
        // A keyboard-reason event at the row's centre makes contextMenuEvent place the menu just
        // as it does for the Menu key.
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, centre, mapToGlobal(centre), event->modifiers());
        contextMenuEvent(&menu);
        event->accept();
        return;
    }
    PaintedControl::keyPressEvent(event);
}

QMenu* RecentRow::makeMenu() {
    // The menu is parented to the row, so it cannot outlive the row.
    auto* menu = new QMenu(this);
    menu->addAction(QStringLiteral("Open"), this, &RecentRow::openRequested);
    menu->addAction(QStringLiteral("Show in Files"), this, &RecentRow::showInFilesRequested);
    menu->addSeparator();
    // No confirmation: the Trash itself is the way back.
    menu->addAction(QStringLiteral("Move to Trash"), this, &RecentRow::trashRequested);
    return menu;
}

void RecentRow::contextMenuEvent(QContextMenuEvent* event) {
    QMenu* menu = makeMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // menu_ is a QPointer, so openMenu returns null once the closed menu has been deleted.
    menu_ = menu;
    // A right click opens the menu at the pointer. Keyboard requests open it at the row's centre.
    const QPoint at = event->reason() == QContextMenuEvent::Mouse ? event->globalPos()
                                                                  : mapToGlobal(QPoint(width() / 2, height() / 2));
    menu->popup(at);
    event->accept();
}

const QPixmap& RecentRow::shownThumbnail(const QRectF& box) {
    const double ratio = devicePixelRatioF();
    // For example, a 72×45 box at ratio 2 needs a 144×90 pixmap at ratio 2. Any other cache is
    // rebuilt.
    if (shownThumbnail_.size() != (box.size() * ratio).toSize() || shownThumbnail_.devicePixelRatio() != ratio) {
        shownThumbnail_ = roundedPicture(thumbnail_, box.size(), thumbRadius, ratio, PictureMode::fill);
    }
    return shownThumbnail_;
}

void RecentRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF face(rect());
    if (isHovered()) {
        fillContinuous(painter, face, rowRadius, Theme::hover.resolved());
    }
    // The thumbnail is centred vertically: in a 61-high row its top is at (61 − 45) / 2 = 8.
    const QRectF thumb(rowPadding, (face.height() - thumbHeight) / 2, thumbWidth, thumbHeight);
    if (thumbnail_.isNull()) {
        fillContinuous(painter, thumb, thumbRadius, Theme::panel.resolved());
    } else {
        painter.drawPixmap(thumb.topLeft(), shownThumbnail(thumb));
    }
    // The outline is drawn over both the placeholder and the picture.
    strokeInside(painter, thumb, thumbRadius, Theme::line.resolved(), 1);

    const double textLeft = thumb.right() + rowItemSpacing;
    // The width is clamped at zero when the row is narrower than the thumbnail area.
    const double textWidth = std::max(0.0, face.width() - textLeft - rowPadding);
    const QString& shownTitle = title_;
    const double titleHeight = textSize(shownTitle, recentTitleFont()).height();
    const double clockHeight = textSize(clock(duration_), clockFont()).height();
    // The title, the spacing and the length are centred together as one block.
    const double top = (face.height() - titleHeight - textSpacing - clockHeight) / 2;
    drawText(painter, QRectF(textLeft, top, textWidth, titleHeight), Qt::AlignLeft | Qt::AlignVCenter, shownTitle,
             recentTitleFont(), Theme::text);
    drawText(painter, QRectF(textLeft, top + titleHeight + textSpacing, textWidth, clockHeight),
             Qt::AlignLeft | Qt::AlignVCenter, clock(duration_), clockFont(), Theme::faint);
    // The focus ring is painted last, so it sits above the hover fill and the thumbnail.
    paintFocusRing(painter, face, rowRadius);
}

} // namespace vi::ui
