#pragma once

#include <QWidget>

#include <functional>

namespace vi::ui {

class PaintedControl;

// The heading of a panel group: the title in capitals and, when the caller gives a reset
// action, a text button at the trailing end that runs it.
class PanelTitle : public QWidget {
public:
    PanelTitle(const QString& title, std::function<void()> reset = {}, const QString& resetLabel = QStringLiteral("Reset"),
               QWidget* parent = nullptr);

    // The reset button, or null when there is no reset action.
    PaintedControl* resetButton() const { return reset_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString title_;
    PaintedControl* reset_ = nullptr;
};

} // namespace vi::ui
