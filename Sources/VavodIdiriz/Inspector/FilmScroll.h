#pragma once

#include <QWidget>

class QScrollArea;

namespace vi::ui {

// The container of a section's panel: a vertical scroll view; while the film runs, the bare
// panel laid out from the top at its full height, so a picture of the window shows all of it.
class FilmScroll : public QWidget {
public:
    explicit FilmScroll(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // The scroll view, or null in the film.
    QScrollArea* scrollArea() const { return scroll_; }

private:
    QWidget* content_;
    QScrollArea* scroll_ = nullptr;
};

} // namespace vi::ui
