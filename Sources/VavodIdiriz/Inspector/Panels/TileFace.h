#pragma once

#include <QWidget>

namespace vi::ui {

// A tile's words: a bold label over a detail that wraps, from the top left.
class TileFace : public QWidget {
public:
    TileFace(const QString& label, const QString& detail, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The height its words take at `width`, padding included.
    int neededHeight(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString label_;
    QString detail_;
};

} // namespace vi::ui
