#pragma once

#include "RecordCore/Session/Recording.h"
#include "RecordCore/Session/ThumbnailQueue.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace vi {

// The library's recordings as a list, newest first, with each row's thumbnail and duration
// made on the thumbnail queue's threads the first time a view asks for them (so only rows
// that are shown cost a decode), or taken from the cache when the video was made before as it
// is now. Reloading cancels the previews of rows that are gone; a row that stays keeps its own.
class RecordingListModel : public QAbstractListModel {
public:
    enum Role {
        FolderNameRole = Qt::DisplayRole,
        ThumbnailRole = Qt::UserRole + 1, // QImage; null until made, and when it cannot be
        DurationRole,                     // double seconds; absent until known
        VideoRole,                        // QString path of "recording.mp4"
    };

    explicit RecordingListModel(QObject* parent = nullptr);
    // A list with its own cache and number of decoding threads (tests).
    RecordingListModel(ThumbnailCache& cache, int threads, QObject* parent = nullptr);
    ~RecordingListModel() override;

    // Lists the library again (Library::recordings()).
    void reload();
    void setRecordings(std::vector<Recording> recordings);

    const std::vector<Recording>& recordings() const { return recordings_; }

    // Asks for the previews of rows first to last (the rows in sight) ahead of every other
    // row waiting, top to bottom; rows already made or out of range are passed over.
    void loadFirst(int first, int last);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    struct Preview {
        std::optional<ThumbnailQueue::Ticket> ticket;
        bool done = false;
        QImage thumbnail;
        double duration = 0;
    };

    void ask(int row) const;

    std::vector<Recording> recordings_;
    mutable std::vector<Preview> previews_;
    // Last, so it ends its threads before anything it answers into is gone.
    mutable ThumbnailQueue queue_;
};

} // namespace vi
