#pragma once

#include <QWidget>

namespace vi::ui {

// A click effect's face on its tile: the effect's symbol over its name, centred, in the
// foreground colour the tile gives (primary when chosen or hovered, secondary otherwise).
class EffectFace : public QWidget {
public:
    static constexpr double symbolSize = 16;
    static constexpr double labelSize = 11;
    static constexpr double gap = 5;

    EffectFace(const QString& icon, const QString& label, QWidget* parent = nullptr);

    QString icon() const { return icon_; }
    QString label() const { return label_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QString label_;
};

} // namespace vi::ui
