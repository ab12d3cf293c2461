#pragma once

#include "RecordCore/Session/Recording.h"

#include <QWidget>

#include <filesystem>
#include <functional>
#include <vector>

class QScrollArea;
class QStackedLayout;
class QVBoxLayout;

namespace vi {
class RecordingListModel;
}

namespace vi::ui {

class RecentRow;
class SampleCard;
class PaintedControl;

// The home screen's column of recordings, newest first, under a "Recordings" heading with an
// "Open a video" button. With no recordings it says where they will be kept and offers the
// sample. It shows the library's list model and passes the user's choices on; a row keeps its
// loaded thumbnail and length while the list changes around it (rows are told apart by folder).
class RecentsColumn : public QWidget {
    Q_OBJECT

public:
    // `root` is the library's folder, named in the empty state's text.
    RecentsColumn(RecordingListModel* model, std::filesystem::path root, QWidget* parent = nullptr);

    // "Your recordings land here, in Videos › Vavod Idiriz." for a root ~/Videos/Vavod Idiriz.
    static QString emptyText(const std::filesystem::path& root);

    // What "Show in Files" does with a recording's video; the desktop's file manager (or a
    // message with its folder where there is none) unless replaced (tests).
    void setRevealer(std::function<void(const std::filesystem::path&)> reveal);

    bool showsList() const;
    // The rows in the list's order.
    const std::vector<RecentRow*>& rows() const { return rows_; }
    QWidget* openVideoButton() const;
    QWidget* sampleCard() const;

signals:
    void openFileRequested();
    void openSampleRequested();
    void openRequested(const vi::Recording& recording);
    void trashRequested(const vi::Recording& recording);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild();
    void refreshPreviews(int first, int last);
    // Has the model make the previews of the rows in sight before the others.
    void loadVisibleFirst();
    RecentRow* makeRow(const Recording& recording);

    RecordingListModel* model_;
    std::function<void(const std::filesystem::path&)> reveal_;
    PaintedControl* openVideo_;
    QWidget* emptyPage_;
    SampleCard* sample_;
    QScrollArea* scroll_;
    QVBoxLayout* list_;
    QStackedLayout* pages_;
    std::vector<RecentRow*> rows_;
};

} // namespace vi::ui
