#pragma once

#include "VavodIdiriz/Inspector/WallpaperSource.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QString>

#include <memory>

namespace vi::ui {

// The thumbnails of the built-in wallpapers for the Background panel, and, once they are all
// in, the full-size wallpaper files the renderer reads. One store serves the process; its
// work starts at the first load() and runs once. Thumbnails kept from an earlier run are read
// instead of drawn. GUI thread only; the work runs on a thread of its own at a lower
// priority and hands each thumbnail back in catalogue order.
class WallpaperStore : public QObject {
    Q_OBJECT

public:
    static WallpaperStore& shared();
    // What the shared store will work on, for a process that keeps its thumbnails elsewhere (a
    // test's folder); only before the shared store is first used, and false after.
    static bool prepareShared(WallpaperSource source);

    explicit WallpaperStore(WallpaperSource source, QObject* parent = nullptr);
    ~WallpaperStore() override;

    // Starts the work the first time; later calls return at once.
    void load();
    bool started() const { return started_; }
    // Both passes are done (or were cut short by the application quitting).
    bool finished() const { return finished_; }

    // The thumbnail of a wallpaper, or a null image while it is not ready or could not be drawn.
    QImage thumb(const QString& id) const { return thumbs_.value(id); }
    int thumbCount() const { return static_cast<int>(thumbs_.size()); }
    int total() const { return static_cast<int>(source_.ids.size()); }
    // "Preparing wallpapers… 7 of 18" while thumbnails are being drawn, empty otherwise (and
    // when every one was read from the kept files).
    QString progressText() const;

signals:
    void thumbAdded(const QString& id);
    void progressChanged();
    void finishedChanged();

private:
    struct Inbox;
    void beganDrawing();
    void passed(const std::string& id, const QImage& thumb);
    void thumbPassEnded();
    void workEnded();

    WallpaperSource source_;
    std::shared_ptr<Inbox> inbox_;
    QHash<QString, QImage> thumbs_;
    int passedCount_ = 0;
    bool drawing_ = false;
    bool thumbPassDone_ = false;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace vi::ui
