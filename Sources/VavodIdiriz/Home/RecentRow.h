#pragma once

#include "RecordCore/Session/Recording.h"
#include "VavodIdiriz/DesignSystem/PaintedControl.h"

#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QPointer>

namespace vi::ui {

// One recording of the home screen's column: its thumbnail (a plain panel until it is made),
// its title and its length. A click, Return or Space opens it; the context menu (right click
// or the Menu key) offers "Open", "Show in Files" and "Move to Trash".
class RecentRow : public PaintedControl {
    Q_OBJECT

public:
    explicit RecentRow(Recording recording, QWidget* parent = nullptr);

    // The title of a recording: the date and time of one the application made (its folder is
    // named "Recording …"), in the locale's abbreviated date and short time; otherwise the
    // folder's name. A made recording whose date is unknown also shows its folder's name.
    static QString title(const Recording& recording, const QLocale& locale = QLocale::system());

    const Recording& recording() const { return recording_; }
    void setRecording(Recording recording);
    QString title() const { return title_; }

    // What the loading made of the video; a null image or a length of 0 keep the placeholders.
    void setThumbnail(const QImage& thumbnail);
    void setDuration(double seconds);
    const QImage& thumbnail() const { return thumbnail_; }
    double duration() const { return duration_; }

    // The context menu while it is open.
    QMenu* openMenu() const { return menu_; }
    // A new context menu of the row, not yet shown: what the Menu key and a right click open.
    QMenu* makeMenu();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void openRequested();
    void showInFilesRequested();
    void trashRequested();

protected:
    void activate() override { emit openRequested(); }
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // The thumbnail as the row shows it: scaled to its box in device pixels and cut to the
    // rounded corners once, so a frame of a scrolling list only copies pixels.
    const QPixmap& shownThumbnail(const QRectF& box);

    Recording recording_;
    QString title_;
    QImage thumbnail_;
    QPixmap shownThumbnail_;
    double duration_ = 0;
    QPointer<QMenu> menu_;
};

} // namespace vi::ui
