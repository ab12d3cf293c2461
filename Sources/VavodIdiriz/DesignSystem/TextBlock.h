#pragma once

#include "VavodIdiriz/Theme/ThemeColor.h"

#include <QFont>
#include <QWidget>

#include <functional>

namespace vi::ui {

// A painted text of a few lines in one palette colour: it wraps within the width it gets and
// always takes the height of all its lines. The font is asked for at each use, so a change of
// the interface fonts reaches it.
class TextBlock : public QWidget {
public:
    TextBlock(std::function<QFont()> font, const ThemeColor& color, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(const QString& text);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::function<QFont()> font_;
    ThemeColor color_;
    QString text_;
};

} // namespace vi::ui
