#pragma once

#include "RecordCore/Session/Recording.h"
#include "RecordCore/Session/ThumbnailQueue.h"

#include <QAbstractListModel>

#include <optional>
#include <vector>

namespace vi {

// The library's recordings as a list, newest first, with each row's thumbnail and duration
// made on the thumbnail queue's threads the first time a view asks for them (so only rows
// that are shown cost a decode). Reloading cancels the previews of rows that are gone.
class RecordingListModel : public QAbstractListModel {
public:
    enum Role {
        FolderNameRole = Qt::DisplayRole,
        ThumbnailRole = Qt::UserRole + 1, // QImage; null until made, and when it cannot be
        DurationRole,                     // double seconds; absent until known
        VideoRole,                        // QString path of "recording.mp4"
    };

    explicit RecordingListModel(QObject* parent = nullptr);
    ~RecordingListModel() override;

    // Lists the library again (Library::recordings()).
    void reload();
    void setRecordings(std::vector<Recording> recordings);

    const std::vector<Recording>& recordings() const { return recordings_; }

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
