/*
 * Keeps the list's recordings and, per row, a preview record that follows its recording across
 * reloads. A view reading the thumbnail or duration role starts a request on the thumbnail queue.
 * The answer finds its row again by value and reports it through dataChanged. loadFirst moves the
 * requests of visible rows to the front of that queue.
 */
#include "RecordCore/Session/RecordingListModel.h"

#include "RecordCore/Session/Library.h"

#include <QString>

#include <algorithm>

namespace vi {

RecordingListModel::RecordingListModel(QObject* parent)
    : RecordingListModel(ThumbnailCache::shared(), ThumbnailQueue::defaultThreads(), parent) {}

RecordingListModel::RecordingListModel(ThumbnailCache& cache, int threads, QObject* parent)
    : QAbstractListModel(parent), queue_(threads, cache) {}

RecordingListModel::~RecordingListModel() = default;

void RecordingListModel::reload() { setRecordings(Library::recordings()); }

void RecordingListModel::setRecordings(std::vector<Recording> recordings) {
    beginResetModel();
    // Every new row starts with an empty preview; only a row equal in all three fields to an old
    // one inherits its preview, ticket included, so a pending answer still lands on the moved row.
    std::vector<Preview> kept(recordings.size());
    for (std::size_t row = 0; row < recordings_.size(); ++row) {
        const auto same = std::find(recordings.begin(), recordings.end(), recordings_[row]);
        if (same != recordings.end()) {
            kept[static_cast<std::size_t>(same - recordings.begin())] = previews_[row];
        } else if (previews_[row].ticket && !previews_[row].done) {
            queue_.cancel(*previews_[row].ticket);
        }
    }
    recordings_ = std::move(recordings);
    previews_ = std::move(kept);
    endResetModel();
}

void RecordingListModel::loadFirst(int first, int last) {
    std::vector<ThumbnailQueue::Ticket> tickets;
    // ask() gives every row in range a ticket first, so the ticket is set whenever the row is not
    // done.
    for (int row = std::max(0, first); row <= last && row < rowCount(); ++row) {
        ask(row);
        const Preview& preview = previews_[static_cast<std::size_t>(row)];
        if (!preview.done) {
            tickets.push_back(*preview.ticket);
        }
    }
    queue_.startFirst(tickets);
}

int RecordingListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(recordings_.size());
}

QVariant RecordingListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const auto row = static_cast<std::size_t>(index.row());
    switch (role) {
    case FolderNameRole: return QString::fromStdString(recordings_[row].folder.filename().string());
    case VideoRole: return QString::fromStdString(recordings_[row].video.string());
    case ThumbnailRole:
        ask(index.row());
        return previews_[row].thumbnail;
    case DurationRole:
        ask(index.row());
        // An empty QVariant until the answer arrives, so a view can tell an unknown length from
        // zero seconds.
        return previews_[row].done ? QVariant(previews_[row].duration) : QVariant();
    default: return {};
    }
}

void RecordingListModel::ask(int row) const {
    Preview& preview = previews_[static_cast<std::size_t>(row)];
    if (preview.ticket) {
        return;
    }
    // A copy, since recordings_ may be replaced before the answer comes.
    const Recording recording = recordings_[static_cast<std::size_t>(row)];
    // ask() is reached from const data(); the cast lets the answer write the preview and emit
    // dataChanged on this model.
    auto* self = const_cast<RecordingListModel*>(this);
    preview.ticket = queue_.request(recording.video, [self, recording](const ThumbnailQueue::Preview& made) {
        // Rows may have moved since the request: find the recording again.
        const auto at = std::find(self->recordings_.begin(), self->recordings_.end(), recording);
        if (at == self->recordings_.end()) {
            // The recording left the list in a reload, so the answer is dropped.
            return;
        }
        const int found = static_cast<int>(at - self->recordings_.begin());
        Preview& target = self->previews_[static_cast<std::size_t>(found)];
        target.done = true;
        target.thumbnail = made.thumbnail.value_or(QImage());
        target.duration = made.duration;
        const QModelIndex changed = self->index(found);
        emit self->dataChanged(changed, changed, {ThumbnailRole, DurationRole});
    });
}

} // namespace vi
