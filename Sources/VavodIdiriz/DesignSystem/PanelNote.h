#pragma once

#include <QWidget>

namespace vi::ui {

// A small explanatory note under a panel's controls. It wraps within the width it gets and
// always takes the height of all its lines.
class PanelNote : public QWidget {
public:
    explicit PanelNote(const QString& text, QWidget* parent = nullptr);

    QString text() const { return text_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};

} // namespace vi::ui
