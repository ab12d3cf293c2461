#pragma once

#include <QWidget>

#include <initializer_list>
#include <memory>

class QGridLayout;

namespace vi::test {

// A board of controls for the picture gallery: rows of a caption and one or more widgets,
// laid out with the spacing of an inspector panel.
class GalleryBoard : public QWidget {
public:
    explicit GalleryBoard(int columns = 1);

    // Adds a caption and the widgets beside each other under it; returns the last widget.
    QWidget* row(const QString& caption, std::initializer_list<QWidget*> widgets);
    // Puts the pointer over the widget (as the window system reports it).
    static void hover(QWidget* widget);
    // Holds the left button down on the widget.
    static void press(QWidget* widget, QPoint at = QPoint(-1, -1));

private:
    QGridLayout* grid_;
    int columns_;
    int next_ = 0;
};

} // namespace vi::test
