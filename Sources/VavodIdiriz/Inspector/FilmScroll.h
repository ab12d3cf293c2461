#pragma once

#include <QWidget>

class QScrollArea;

namespace vi::ui {

// The container of a section's panel: a vertical scroll view; while the film runs, the bare
// panel at its full height for the width, from the top, as a picture of a window shows a panel
// (what does not fit is cut by the window's bottom edge, never squeezed).
class FilmScroll : public QWidget {
public:
    explicit FilmScroll(QWidget* content, QWidget* parent = nullptr);

    QWidget* content() const { return content_; }
    // The scroll view, or null in the film.
    QScrollArea* scrollArea() const { return scroll_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeContent();

    QWidget* content_;
    QScrollArea* scroll_ = nullptr;
};

} // namespace vi::ui
