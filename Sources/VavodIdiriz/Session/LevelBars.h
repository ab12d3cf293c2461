#pragma once

#include <QColor>
#include <QWidget>

namespace vi::ui {

// Five small bars that light with the microphone's level: blue, blue, blue, amber, red.
class LevelBars : public QWidget {
public:
    static constexpr int bars = 5;

    explicit LevelBars(QWidget* parent = nullptr);

    void setLevel(double level);
    double level() const { return level_; }

    // Bar `index` is lit when the level is above index / 5 + 0.04.
    static bool lit(double level, int index);
    // The colour of a lit bar.
    static QColor litColor(int index);
    // "Input level 42 percent".
    static QString accessibleText(double level);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double level_ = 0;
};

} // namespace vi::ui
