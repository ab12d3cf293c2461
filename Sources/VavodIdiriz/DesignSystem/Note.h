#pragma once

#include <QWidget>

namespace vi::ui {

// An explanatory note in a panel: a symbol and a text on a faint accent box. The text wraps
// within the width the note gets and the note grows to hold every line (height for width).
class Note : public QWidget {
public:
    Note(const QString& icon, const QString& text, QWidget* parent = nullptr);

    QString icon() const { return icon_; }
    QString text() const { return text_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QString text_;
};

} // namespace vi::ui
