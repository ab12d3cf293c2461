#pragma once

#include <QColor>
#include <QWidget>

#include <filesystem>

class QLabel;
class QListView;
class QStackedLayout;

namespace vi {
class RecordingListModel;
}

namespace vi::app {

// The colours of the library list, dark and light. Stands in until the home screen, painted
// from the design system's theme, replaces the list.
struct LibraryColours {
    QColor background;
    QColor row;
    QColor text;
    QColor dim;
    QColor placeholder;

    static LibraryColours dark();
    static LibraryColours light();
};

// The recordings library as the window shows it: one row per recording, newest first, with its
// thumbnail, folder name and duration ("m:ss"); with none, a line saying where they will be kept.
class LibraryView : public QWidget {
public:
    LibraryView(RecordingListModel* model, std::filesystem::path root, QWidget* parent = nullptr);

    void setColours(const LibraryColours& colours);
    const LibraryColours& colours() const { return colours_; }

    // Shows the list or the empty text, whichever the model's rows call for.
    void refresh();

    static QString emptyText(const std::filesystem::path& root);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    RecordingListModel* model_;
    LibraryColours colours_ = LibraryColours::dark();
    QListView* list_;
    QLabel* empty_;
    QStackedLayout* stack_;
};

// "m:ss": whole minutes (any number of them), a colon and two-digit seconds.
QString minutesAndSeconds(double seconds);

} // namespace vi::app
