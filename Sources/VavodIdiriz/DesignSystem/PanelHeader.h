#pragma once

#include <QWidget>

#include <functional>

namespace vi::ui {

class ToolButton;

// The title row of a block panel: the title in capitals over a detail line (times, in the
// number font) and a close button at the trailing end that runs `close`. The header does not
// listen for Escape itself: the button's tooltip names the editor's shortcut.
class PanelHeader : public QWidget {
public:
    static constexpr double closeSide = 28;

    PanelHeader(const QString& title, const QString& detail, std::function<void()> close, QWidget* parent = nullptr);

    QString title() const { return title_; }
    QString detail() const { return detail_; }
    // Shown in capitals, like the title given at construction.
    void setTitle(const QString& title);
    void setDetail(const QString& detail);
    ToolButton* closeButton() const { return close_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString title_;
    QString detail_;
    ToolButton* close_;
};

} // namespace vi::ui
