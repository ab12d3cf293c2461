#pragma once

#include "VavodIdiriz/Theme/Theme.h"
#include "VavodIdiriz/Theme/ThemeColor.h"

#include <QWidget>

namespace vi::ui {

// A text in one font and colour, centred, wrapped to the width it is given and never wider than
// `maxWidth` (0: as wide as the layout allows).
class CentredText : public QWidget {
public:
    CentredText(QString text, QFont font, const ThemeColor& color, double maxWidth = 0, QWidget* parent = nullptr);

    QString text() const { return text_; }
    void setText(QString text);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QFont font_;
    const ThemeColor& color_;
    double maxWidth_;
};

} // namespace vi::ui
