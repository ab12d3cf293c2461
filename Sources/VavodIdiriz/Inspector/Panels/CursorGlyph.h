#pragma once

#include <QWidget>

class QPainter;

namespace vi::ui {

// One pointer style drawn as a small picture for the Cursor panel's tiles: "dot" is a dark disc
// with a white ring; "light" a white arrow with a dark edge; "outline" a hollow white arrow with
// dark edges; "arrow" and any other name a dark arrow with a white edge. The same colours in
// both appearances, as the pointer in the video has them.
class CursorGlyph : public QWidget {
public:
    // The tiles' glyph box, in points.
    static constexpr int side = 26;

    explicit CursorGlyph(const QString& style, QWidget* parent = nullptr);

    QString style() const { return style_; }
    // Draws `style` into the rectangle (0, 0, size); the arrow may reach just past its bottom.
    static void paint(QPainter& painter, const QString& style, QSizeF size);

    // Draws its style at `side` x `side`, centred in the widget.
    QSize sizeHint() const override { return {side, side}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString style_;
};

} // namespace vi::ui
